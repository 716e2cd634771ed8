#include "MirelProcessor.h"

void MirelProcessor::prepareToPlay (double, int)
{
}

void MirelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    keyboardState.processNextMidiBuffer (midi, 0, buffer.getNumSamples(), true);
    buffer.clear();
    midi.clear();
}
