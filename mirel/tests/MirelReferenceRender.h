#pragma once

#include "MirelProcessor.h"

#include <array>
#include <cmath>
#include <vector>

// The level reference of the factory trims: a C major triad around middle C (60, 64, 67,
// velocity 100) held for 3 s at 48 kHz in 256-sample blocks, measured as the RMS of both
// output channels over the whole render.
namespace MirelReference
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr int kLength = 144000;

struct Measurement
{
    double rms = 0.0;        // both channels
    float peak = 0.0f;
    double centroidHz = 0.0; // a rough brightness: mean zero-crossing rate of channel 0 / 2
    double halfRiseSeconds = 0.0; // first block whose level reaches half the loudest block's
    double endToLoudest = 0.0;    // last block's level over the loudest block's
    std::array<double, 12> quarterRms {}; // both channels over each quarter second
};

inline Measurement render (MirelProcessor& processor, int program, float trim)
{
    processor.setCurrentProgram (program);
    processor.prepareToPlay (kRate, kBlock);
    processor.trim.store (trim);

    juce::AudioBuffer<float> block (2, kBlock);
    std::vector<double> blockLevels;
    double sum = 0.0;
    long crossings = 0;
    float previous = 0.0f;
    Measurement m;
    std::array<int, 12> quarterSamples {};

    for (int start = 0; start < kLength; start += kBlock)
    {
        juce::MidiBuffer midi;
        if (start == 0)
            for (const int key : { 60, 64, 67 })
                midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
        processor.processBlock (block, midi);

        double blockSum = 0.0;
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < kBlock; ++k)
            {
                const float y = block.getSample (c, k);
                blockSum += (double) y * y;
                m.peak = std::max (m.peak, std::abs (y));
            }
        for (int k = 0; k < kBlock; ++k)
        {
            const float y = block.getSample (0, k);
            crossings += (previous < 0.0f) != (y < 0.0f) ? 1 : 0;
            previous = y;
        }
        sum += blockSum;
        const auto quarter = (size_t) std::min (11, start * 4 / (int) kRate); // the quarter a block starts in
        m.quarterRms[quarter] += blockSum;
        quarterSamples[quarter] += 2 * kBlock;
        blockLevels.push_back (std::sqrt (blockSum / (2.0 * kBlock)));
    }

    m.rms = std::sqrt (sum / (2.0 * kLength));
    for (size_t q = 0; q < m.quarterRms.size(); ++q)
        m.quarterRms[q] = std::sqrt (m.quarterRms[q] / std::max (1, quarterSamples[q]));
    m.centroidHz = crossings * kRate / (2.0 * kLength);
    const double loudest = *std::max_element (blockLevels.begin(), blockLevels.end());
    for (size_t b = 0; b < blockLevels.size(); ++b)
        if (blockLevels[b] >= 0.5 * loudest)
        {
            m.halfRiseSeconds = (double) b * kBlock / kRate;
            break;
        }
    m.endToLoudest = loudest > 0.0 ? blockLevels.back() / loudest : 0.0;
    return m;
}

inline double decibels (double x) { return 20.0 * std::log10 (std::max (x, 1e-12)); }
}
