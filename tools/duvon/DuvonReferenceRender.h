#pragma once

#include "DuvonProcessor.h"

#include <algorithm>
#include <cmath>
#include <memory>

// The fixed render the factory trims are calibrated against: a C major triad around
// middle C (60, 64, 67) held for three seconds from a fresh processor at 48 kHz in
// 256-sample blocks, measured as the RMS of the output's first channel.
namespace DuvonReference
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    constexpr int lengthSamples = 3 * 48000;

    // RMS of program index's reference render; trim < 0 keeps the program's own trim.
    // peak, when given, receives the largest magnitude of the render.
    inline double renderRms (int programIndex, float trim = -1.0f, float* peak = nullptr)
    {
        auto processor = std::make_unique<DuvonProcessor>();
        processor->setPlayConfigDetails (0, 2, sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
        processor->setCurrentProgram (programIndex);
        if (trim >= 0.0f)
            processor->trim = trim;

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        double sum = 0.0;
        float largest = 0.0f;

        for (int start = 0; start < lengthSamples; start += blockSize)
        {
            midi.clear();
            if (start == 0)
                for (int note : { 60, 64, 67 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

            processor->processBlock (buffer, midi);
            for (int i = 0; i < blockSize; ++i)
            {
                const float x = buffer.getSample (0, i);
                sum += (double) x * x;
                largest = std::max (largest, std::abs (x));
            }
        }

        if (peak != nullptr)
            *peak = largest;
        return std::sqrt (sum / lengthSamples);
    }
}
