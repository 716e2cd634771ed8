#pragma once

#include "BrossvaneProcessor.h"

#include <algorithm>
#include <cmath>

// The fixed reference render that levels the built-in programs: a C major triad around
// middle C held at 44.1 kHz, measured on both channels over its first three seconds.
inline double referenceRenderLevelDb (int program, float trimOverride = -1.0f)
{
    constexpr double rate = 44100.0;
    constexpr int blockSize = 512, length = 3 * 44100;

    BrossvaneProcessor processor;
    processor.setCurrentProgram (program);
    if (trimOverride > 0.0f)
        processor.trim = trimOverride;
    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    double sum = 0.0;
    for (int start = 0; start < length; start += blockSize)
    {
        juce::MidiBuffer midi;
        if (start == 0)
            for (int note : { 60, 64, 67 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        processor.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < std::min (blockSize, length - start); ++i)
                sum += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);
    }
    return 10.0 * std::log10 (std::max (sum / (2.0 * length), 1.0e-30));
}
