#include "VantleProcessor.h"

void VantleProcessor::getStateInformation (juce::MemoryBlock&)
{
}

void VantleProcessor::setStateInformation (const void*, int)
{
}
