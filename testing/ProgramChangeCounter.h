#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Counts the changes a processor announces to its host as program changes.
struct ProgramChangeCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        programChanges += details.programChanged ? 1 : 0;
    }

    int programChanges = 0;
};
