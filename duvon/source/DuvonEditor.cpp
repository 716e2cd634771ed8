#include "DuvonProcessor.h"

juce::AudioProcessorEditor* DuvonProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}
