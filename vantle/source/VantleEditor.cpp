#include "VantleProcessor.h"

juce::AudioProcessorEditor* VantleProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}
