#pragma once

#include "VantleProcessor.h"

#include <cmath>

// The fixed render that levels the factory programs: a C major triad around middle C at
// velocity 100, held for 3 s, at 48 kHz in blocks of 256 samples.
namespace VantleReference
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    constexpr int lengthSamples = 144000;

    // RMS of channel 0 of the program at index, played with the given output trim.
    inline double renderRms (VantleProcessor& processor, int programIndex, float trim)
    {
        processor.setCurrentProgram (programIndex);
        processor.trim = trim;
        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        double sum = 0.0;
        for (int start = 0; start < lengthSamples; start += blockSize)
        {
            midi.clear();
            if (start == 0)
                for (int note : { 60, 64, 67 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

            processor.processBlock (buffer, midi);
            const float* out = buffer.getReadPointer (0);
            for (int i = 0; i < blockSize; ++i)
                sum += (double) out[i] * out[i];
        }
        return std::sqrt (sum / lengthSamples);
    }
}
