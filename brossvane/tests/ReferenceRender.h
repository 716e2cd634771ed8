#pragma once

#include "BrossvaneProcessor.h"

#include <cmath>

// The fixed reference render that levels the built-in programs: a C major triad around
// middle C held for two seconds at 44.1 kHz, measured over its last 1.5 seconds.
inline double referenceRenderLevelDb (int program, float trimOverride = -1.0f)
{
    BrossvaneProcessor processor;
    processor.setCurrentProgram (program);
    if (trimOverride > 0.0f)
        processor.trim = trimOverride;
    processor.prepareToPlay (44100.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    double sum = 0.0;
    long count = 0;
    for (int block = 0; block < 172; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            for (int note : { 60, 64, 67 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        processor.processBlock (buffer, midi);
        if (block < 43)
            continue;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                sum += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);
        count += 1024;
    }
    return 10.0 * std::log10 (std::max (sum / (double) count, 1.0e-30));
}
