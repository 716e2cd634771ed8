#include "DuvonProcessor.h"

void DuvonProcessor::getStateInformation (juce::MemoryBlock&)
{
}

void DuvonProcessor::setStateInformation (const void*, int)
{
}
