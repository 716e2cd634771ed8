// The block-wise reverb against juce::Reverb itself: the same output, bit for bit, over
// sample rates, block lengths, moving settings (the gain smoothing) and freeze.
#include "engine/MirelReverbLanes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Draws every setting uniformly from 0 to 1, with the dry level as the complement of the wet
// level. Freeze is turned on for about one draw in eight, so it both starts and ends within a run.
juce::Reverb::Parameters randomSettings (std::mt19937& random)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    juce::Reverb::Parameters p;
    p.roomSize = unit (random);
    p.damping = unit (random);
    p.width = unit (random);
    p.wetLevel = unit (random);
    p.dryLevel = 1.0f - p.wetLevel;
    p.freezeMode = random() % 8 == 0 ? 1.0f : 0.0f;
    return p;
}
}

TEST (MirelReverbLanes, MatchesJuceReverbBitForBit)
{
    struct Case { double rate; int longestBlock; };
    const Case cases[] = { { 48000.0, 256 }, { 44100.0, 3000 }, { 8000.0, 70 }, { 96000.0, 1 }, { 1000.0, 40 }, { 500.0, 64 } };

    for (const auto& c : cases)
    {
        std::mt19937 random (7);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        juce::Reverb reference;
        mirel::ReverbLanes lanes;
        reference.setSampleRate (c.rate);
        lanes.setSampleRate (c.rate);

        // The run covers 0.6 s of audio plus 5000 samples, so the lines can fill and decay. For
        // example, 500 Hz gives 300 + 5000 = 5300 samples.
        const int total = (int) (c.rate * 0.6) + 5000;
        // 4096 samples hold the longest block in the cases, which is 3000.
        std::vector<float> wantL (4096), wantR (4096), gotL (4096), gotR (4096);
        long differences = 0;
        for (int done = 0, block = 0; done < total; ++block)
        {
            // Each block is 1 to longestBlock samples long, cut short at the end of the run. A
            // longestBlock of 1 gives single-sample blocks.
            const int n = std::min (1 + (int) (random() % (unsigned) c.longestBlock), total - done);
            // Every fifth block gets new settings, so the gain smoothing is still moving when the
            // next change arrives.
            if (block % 5 == 0)
            {
                const auto settings = randomSettings (random);
                reference.setParameters (settings);
                lanes.setParameters (settings);
            }
            if (block == 40)
            {
                // A reset midway checks that both objects clear their lines and smoothing alike.
                reference.reset();
                lanes.reset();
            }
            for (int k = 0; k < n; ++k)
            {
                // Bursts and silences, so the lines both fill and decay.
                const bool sounding = ((done + k) / 3000) % 2 == 0;
                // Both pairs get the same input, because processStereo works in place and
                // overwrites it.
                wantL[(size_t) k] = gotL[(size_t) k] = sounding ? noise (random) : 0.0f;
                wantR[(size_t) k] = gotR[(size_t) k] = sounding ? noise (random) : 0.0f;
            }
            reference.processStereo (wantL.data(), wantR.data(), n);
            lanes.processStereo (gotL.data(), gotR.data(), n);
            // This counts differing blocks per channel, not samples. memcmp compares bits, so any
            // rounding difference counts.
            differences += std::memcmp (wantL.data(), gotL.data(), sizeof (float) * (size_t) n) != 0;
            differences += std::memcmp (wantR.data(), gotR.data(), sizeof (float) * (size_t) n) != 0;
            done += n;
        }
        EXPECT_EQ (differences, 0) << "at " << c.rate << " Hz";
    }
}
