// The lanes reverb against juce::Reverb, sample for sample and bit for bit: rates whose
// lines are long and short, odd block sizes that end runs mid-way through four samples,
// settings that glide, freeze, and a reset part way.
#include "ReverbLanes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Builds one juce::Reverb::Parameters from six values in field order, so each case row reads size,
// damping, width, wet, dry, freeze. Freeze 1.0 is used for the freeze case and 0.0 everywhere
// else.
juce::Reverb::Parameters settings (float size, float damp, float width, float wet, float dry, float freeze)
{
    juce::Reverb::Parameters p;
    p.roomSize = size;
    p.damping = damp;
    p.width = width;
    p.wetLevel = wet;
    p.dryLevel = dry;
    p.freezeMode = freeze;
    return p;
}

// Compares raw bytes instead of using ==, so +0 against -0 counts as a difference and two NaNs
// with equal bytes count as the same.
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; }
} // namespace

TEST (BrossvaneReverbLanes, MatchJuceReverbBitForBit)
{
    struct Case
    {
        const char* what;
        double rate;
        int block;
        juce::Reverb::Parameters first, second; // second from a third of the way on
        bool resetHalfway;
    };
    const auto organ = settings (0.666f, 0.128f, 0.513f, 1.0f, 0.0f, 0.0f);
    const Case cases[] = {
        { "the organ's settings, 48 kHz", 48000.0, 256, organ, organ, false },
        { "odd blocks at 44.1 kHz", 44100.0, 61, organ, settings (0.2f, 0.9f, 1.0f, 1.0f, 0.0f, 0.0f), false },
        { "single samples, gliding", 48000.0, 1, settings (1.0f, 0.0f, 0.0f, 0.5f, 0.4f, 0.0f), organ, false },
        { "blocks of three, dry mixed in", 96000.0, 3, settings (0.5f, 0.5f, 1.0f, 0.33f, 0.4f, 0.0f), organ, false },
        { "freeze, then free", 22050.0, 256, settings (0.9f, 0.3f, 0.7f, 1.0f, 0.0f, 1.0f), organ, false },
        { "reset part way", 48000.0, 200, organ, settings (0.0f, 1.0f, 0.25f, 1.0f, 0.2f, 0.0f), true },
        { "lines shorter than four samples", 700.0, 256, organ, organ, false },
    };

    for (const auto& c : cases)
    {
        juce::Reverb expected;
        ReverbLanes lanes;
        expected.setSampleRate (c.rate);
        lanes.setSampleRate (c.rate);
        expected.reset();
        lanes.reset();

        // The fixed seed 5 gives every case the same input noise.
        std::mt19937 random (5);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        const int total = 12000;
        std::vector<float> left (total), right (total);
        for (int i = 0; i < total; ++i)
        {
            // Bursts with silences, so that the tails decay towards denormal range.
            const float envelope = (i / 1500) % 2 == 0 ? 1.0f : 0.0f;
            left[(size_t) i] = envelope * noise (random);
            right[(size_t) i] = envelope * noise (random) * 0.5f;
        }
        // The reference processes its own copy, because processStereo overwrites its buffers in
        // place.
        auto refLeft = left, refRight = right;

        for (int start = 0, b = 0; start < total; start += c.block, ++b)
        {
            // The last block is cut short: with blocks of 61, 12000 = 196 * 61 + 44, so the final
            // call gets 44 samples.
            const int n = std::min (c.block, total - start);
            // Parameters are set before every block. The second settings apply from the first
            // block whose start reaches 4000; with blocks of 61 that is the block starting at
            // 4026.
            const auto& p = start < total / 3 ? c.first : c.second;
            expected.setParameters (p);
            lanes.setParameters (p);
            // Resets once, before the block that holds sample 6000; with blocks of 200, that block
            // starts at 6000 itself.
            if (c.resetHalfway && start <= total / 2 && total / 2 < start + n)
            {
                expected.reset();
                lanes.reset();
            }
            expected.processStereo (refLeft.data() + start, refRight.data() + start, n);
            lanes.processStereo (left.data() + start, right.data() + start, n);
        }

        // Counts every differing sample and keeps the index of the first one for the failure
        // message.
        int moved = 0, first = -1;
        for (int i = 0; i < total; ++i)
            if (! sameBits (left[(size_t) i], refLeft[(size_t) i]) || ! sameBits (right[(size_t) i], refRight[(size_t) i]))
            {
                first = first < 0 ? i : first;
                ++moved;
            }
        EXPECT_EQ (moved, 0) << c.what << ": first differing sample " << first;
    }
}
