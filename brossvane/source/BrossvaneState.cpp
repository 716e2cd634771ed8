#include "BrossvaneProcessor.h"

void BrossvaneProcessor::getStateInformation (juce::MemoryBlock&)
{
}

void BrossvaneProcessor::setStateInformation (const void*, int)
{
}
