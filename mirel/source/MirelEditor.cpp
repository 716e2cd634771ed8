/*
 * Gives the processor JUCE's generic editor, built from its parameters.
 */
#include "MirelProcessor.h"

juce::AudioProcessorEditor* MirelProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}
