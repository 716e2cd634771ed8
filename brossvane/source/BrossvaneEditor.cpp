#include "BrossvaneProcessor.h"

juce::AudioProcessorEditor* BrossvaneProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}
