#include "MirelProcessor.h"

void MirelProcessor::getStateInformation (juce::MemoryBlock&)
{
}

void MirelProcessor::setStateInformation (const void*, int)
{
}
