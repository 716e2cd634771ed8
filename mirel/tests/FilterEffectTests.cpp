#include "engine/MirelDelayLine.h"
#include "engine/MirelEnsemble.h"
#include "engine/MirelFilter.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace mirel;

namespace
{
struct FilterPair
{
    FilterChannel left, right;

    void set (const FilterSettings& settings, float modulation = 0.0f, float rate = 48000.0f)
    {
        setFilterCoefficients (left, right, settings, modulation, rate);
    }
};

// Peak output amplitude of a channel for a sine after it settles.
float sineGain (FilterChannel& channel, float frequency, float rate = 48000.0f)
{
    float peak = 0.0f;
    for (int n = 0; n < 48000; ++n)
    {
        const float y = channel.process ((float) std::sin (2.0 * M_PI * frequency * n / rate), 0.0f, 0.0f);
        if (n > 24000)
            peak = std::max (peak, std::abs (y));
    }
    return peak;
}
}

TEST (MirelFilter, DampingAndCutoffMapping)
{
    EXPECT_FLOAT_EQ (filterDamping (0.0f), 2.0f);
    EXPECT_NEAR (filterDamping (9.8f), 1.0f / (9.8f * 9.8f * 0.4f + 0.5f), 1e-7);
    EXPECT_NEAR (filterDamping (9.8f), 0.026f, 0.001f);

    struct Case { float value; float rate; float hz; };
    const Case cases[] = {
        { 0.0f, 48000.0f, 13.75f }, { 5.0f, 48000.0f, 440.0f }, { 6.0f, 48000.0f, 880.0f },
        { 10.0f, 48000.0f, 14080.0f }, { 10.0f, 31289.0f, 14080.0f }, { 10.0f, 31000.0f, 0.45f * 31000.0f },
        { 10.0f, 22050.0f, 0.45f * 22050.0f }, { -1.0f, 48000.0f, 10.0f }, { 40.0f, 48000.0f, 21600.0f },
        { std::nanf (""), 48000.0f, 10.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (filterCellFrequency (c.value, c.rate), c.hz, c.hz * 1e-5f) << c.value << " at " << c.rate;
}

TEST (MirelFilter, CoefficientsFollowTheCellsAndOnlyCellOneTakesModulation)
{
    FilterPair filter;
    const FilterSettings settings { 5.0f, 6.0f, 4.0f, 3.0f, 0.0f, 0.0f };
    filter.set (settings, 1.0f);

    const float k = filterDamping (3.0f);
    const float expectedHz[3] = { 880.0f, 880.0f, 220.0f };
    for (int c = 0; c < 3; ++c)
    {
        const auto& cell = filter.left.cells[(size_t) c];
        const float g = std::tan (3.14159265f * expectedHz[c] / 48000.0f);
        EXPECT_NEAR (cell.g, g, 1e-6f) << c;
        EXPECT_FLOAT_EQ (cell.k, k);
        EXPECT_NEAR (cell.a1, 1.0f / (1.0f + g * (g + k)), 1e-6f);
        EXPECT_FLOAT_EQ (cell.a2, cell.g * cell.a1);
        EXPECT_FLOAT_EQ (cell.a3, cell.g * cell.a2);
        EXPECT_EQ (cell.g, filter.right.cells[(size_t) c].g); // both sides share one computation
    }
}

TEST (MirelFilter, PlainLowPassPassesDcAndCutsHighs)
{
    for (const float resonance : { 0.0f, 5.0f, 9.8f })
    {
        SCOPED_TRACE (resonance);
        FilterPair filter;
        filter.set ({ 5.0f, 8.0f, 3.0f, resonance, 0.0f, 0.0f });
        float y = 0.0f;
        for (int n = 0; n < 96000; ++n)
            y = filter.left.process (1.0f, 0.0f, 0.0f);
        EXPECT_NEAR (y, 1.0f, 1e-4f);

        FilterChannel fresh;
        setFilterCoefficients (fresh, filter.right, { 5.0f, 8.0f, 3.0f, resonance, 0.0f, 0.0f }, 0.0f, 48000.0f);
        EXPECT_LT (sineGain (fresh, 7040.0f), 0.02f); // four octaves above the cutoff: 12 dB per octave
    }

    // Resonance lifts the response at the cutoff: 1/k there.
    FilterChannel flat, peaked, scratch;
    setFilterCoefficients (flat, scratch, { 5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, 0.0f, 48000.0f);
    setFilterCoefficients (peaked, scratch, { 5.0f, 0.0f, 0.0f, 7.0f, 0.0f, 0.0f }, 0.0f, 48000.0f);
    EXPECT_NEAR (sineGain (flat, 440.0f), 0.5f, 0.01f);
    EXPECT_NEAR (sineGain (peaked, 440.0f), 1.0f / filterDamping (7.0f), 0.1f);
}

TEST (MirelFilter, SaturationFollowsTanh)
{
    double worst = 0.0;
    for (int n = -200000; n <= 200000; ++n)
    {
        const float x = (float) n * 1e-4f;
        worst = std::max (worst, std::abs ((double) saturate (x) - std::tanh ((double) x)));
        ASSERT_EQ (saturate (-x), -saturate (x));
    }
    EXPECT_LT (worst, 3e-7);
    EXPECT_EQ (saturate (0.0f), 0.0f);
    EXPECT_EQ (saturate (1e30f), 1.0f);
    EXPECT_EQ (saturate (-std::numeric_limits<float>::infinity()), -1.0f);
    EXPECT_TRUE (std::isnan (saturate (std::nanf (""))));
}

TEST (MirelFilter, MixesAddSaturatedCopiesDrivenByCellsTwoAndThree)
{
    // At DC cell 2's high-pass and cell 3's band-pass settle to 0: each mix adds 5 tanh(low / 5) x mix / 10.
    struct Case { float mix2, mix3, expected; };
    const Case cases[] = { { 0.0f, 0.0f, 1.0f }, { 10.0f, 0.0f, 1.0f + 5.0f * std::tanh (0.2f) },
                           { 0.0f, 5.0f, 1.0f + 2.5f * std::tanh (0.2f) },
                           { 10.0f, 10.0f, 1.0f + 10.0f * std::tanh (0.2f) } };
    for (const auto& c : cases)
    {
        FilterPair filter;
        filter.set ({ 5.0f, 5.0f, 5.0f, 0.0f, c.mix2, c.mix3 });
        float y = 0.0f;
        for (int n = 0; n < 96000; ++n)
            y = filter.left.process (1.0f, c.mix2, c.mix3);
        EXPECT_NEAR (y, c.expected, 1e-3f) << c.mix2 << " " << c.mix3;
    }

    // A loud input stays bounded by the saturation of the added copies.
    FilterPair hot;
    hot.set ({ 10.0f, 2.0f, 5.0f, 0.0f, 10.0f, 10.0f });
    float peak = 0.0f;
    for (int n = 0; n < 4800; ++n)
    {
        const float x = (n / 24) % 2 == 0 ? 3.0f : -3.0f;
        peak = std::max (peak, std::abs (hot.left.process (x, 10.0f, 10.0f)));
    }
    EXPECT_LT (peak, 3.0f * 1.2f + 10.0f);
}

TEST (MirelDelayLine, ReadRules)
{
    DelayLine line;
    line.resize (8);
    for (int n = 1; n <= 10; ++n) // the last written are 10, 9, 8, ...
        line.write ((float) n);

    struct Case { float delay; float expected; };
    const Case cases[] = {
        { 1.0f, 10.0f }, { 0.5f, 10.0f }, { -3.0f, 10.0f }, { 2.0f, 9.0f }, { 1.25f, 9.75f },
        { 6.0f, 5.0f }, { 6.5f, 5.0f }, { 100.0f, 5.0f }, { std::nanf (""), 5.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (line.read (c.delay), c.expected) << c.delay;

    line.resize (2); // never shorter than 4
    EXPECT_EQ (line.buffer.size(), 4u);
    EXPECT_EQ (line.writePos, 0);
}

TEST (MirelEnsemble, LineLengthsFollowTheRate)
{
    struct Case { double rate; float maxDelay; size_t ensembleLine; size_t phaserLine; };
    const Case cases[] = { { 48000.0, 2880.0f, 2892, 68 }, { 44100.0, 2646.0f, 2658, 68 },
                           { 96000.0, 5760.0f, 5772, 132 }, { 8000.0, 480.0f, 492, 68 } };
    for (const auto& c : cases)
    {
        Ensemble ensemble;
        Phaser phaser;
        ensemble.prepare (c.rate);
        phaser.prepare (c.rate);
        for (const auto& stage : ensemble.stages)
        {
            EXPECT_FLOAT_EQ (stage.maxDelay, c.maxDelay);
            EXPECT_EQ (stage.line.buffer.size(), c.ensembleLine);
            EXPECT_EQ (stage.phases[0], 0.0f);
            EXPECT_EQ (stage.phases[1], 0.5f);
        }
        for (const auto& line : phaser.lines)
            EXPECT_EQ (line.buffer.size(), c.phaserLine) << c.rate;
    }
}

TEST (MirelEnsemble, UnitRatioPassesAWindowedCopyAtAFixedDelay)
{
    EnsembleStage stage;
    stage.prepare (48000.0);
    // Taps at g = 0 (window 0) and g = 0.5 (window 1, delay 1440) for both shifters.
    for (int n = 0; n < 3000; ++n)
    {
        const float y = stage.process (n == 0 ? 1.0f : 0.0f, 1.0f, 1.0f);
        if (n == 1439)
            EXPECT_NEAR (y, 2.0f, 1e-5f);
        else
            ASSERT_NEAR (y, 0.0f, 1e-5f) << n;
    }
    EXPECT_EQ (stage.phases[0], 0.0f);
    EXPECT_EQ (stage.phases[1], 0.5f);
}

TEST (MirelEnsemble, ShiftersSweepAndWindowsSumToOne)
{
    EnsembleStage stage;
    stage.prepare (48000.0);
    const float up = std::exp2 (0.1f / 12.0f);
    stage.process (0.0f, up, 1.0f / up);
    EXPECT_NEAR (stage.phases[0], 1.0f - (up - 1.0f) / 2880.0f, 1e-6f); // wraps below 0
    EXPECT_NEAR (stage.phases[1], 0.5f - (1.0f / up - 1.0f) / 2880.0f, 1e-6f);

    // A constant input, once the line is full, comes out at twice its level: each shifter's two windows sum to 1.
    for (int n = 0; n < 10000; ++n)
    {
        const float y = stage.process (1.0f, up, 1.0f / up);
        if (n > 3000)
            ASSERT_NEAR (y, 2.0f, 1e-4f) << n;
    }

    // The ensemble's shared sweep gives what its stages give one by one.
    mirel::Ensemble together;
    std::array<EnsembleStage, 6> apart;
    together.prepare (44100.0);
    for (auto& s : apart)
        s.prepare (44100.0);
    juce::Random noise (5);
    for (int n = 0; n < 20000; ++n)
    {
        const float inL = noise.nextFloat() - 0.5f, inR = noise.nextFloat() - 0.5f;
        const float ratio = std::exp2 ((n < 10000 ? 0.08f : 0.003f) / 12.0f);
        float l = inL, r = inR;
        for (size_t s = 0; s < 3; ++s)
        {
            l = apart[s].process (l, ratio, 1.0f / ratio);
            r = apart[s + 3].process (r, ratio, 1.0f / ratio);
        }
        const auto [tl, tr] = together.processWithRatio (inL, inR, ratio, 7.0f);
        ASSERT_NEAR (tl, l * 0.75f * 0.7f + inL * 0.3f, 1e-6f) << n;
        ASSERT_NEAR (tr, r * 0.75f * 0.7f + inR * 0.3f, 1e-6f) << n;
    }

    // The ensemble mixes 0.75 of the chain with the dry signal.
    Ensemble ensemble;
    ensemble.prepare (48000.0);
    const auto [dryL, dryR] = ensemble.process (1.0f, -1.0f, 0.05f, 0.0f);
    EXPECT_EQ (dryL, 1.0f);
    EXPECT_EQ (dryR, -1.0f);
    const auto [clampedL, clampedR] = ensemble.process (1.0f, -1.0f, 0.05f, 40.0f);
    EXPECT_NEAR (clampedL, 0.0f, 1e-6f); // mix clamps to 10: all chain, whose line is still empty here
    EXPECT_NEAR (clampedR, 0.0f, 1e-6f);
}

TEST (MirelPhaser, FeedbackClampAndCombDelays)
{
    struct Case { float depth; float feedback; };
    const Case cases[] = { { 0.0f, 0.0f }, { 7.0f, 0.7f }, { 9.0f, 0.9f }, { 9.5f, 0.95f }, { 12.0f, 0.95f },
                           { -12.0f, -0.95f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.depth);
        Phaser phaser;
        phaser.prepare (48000.0);
        // With no sweep the direct comb reads 3 samples back and feeds back every 3 samples;
        // the chain only starts after the 20-sample shift line.
        std::vector<float> left, right;
        for (int n = 0; n < 12; ++n)
        {
            const auto [l, r] = phaser.process (n == 0 ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f, 20.0f, c.depth);
            left.push_back (l);
            right.push_back (r);
        }
        EXPECT_FLOAT_EQ (left[3], 1.0f);
        EXPECT_NEAR (left[6], c.feedback, 1e-6f);
        EXPECT_NEAR (left[9], c.feedback * c.feedback, 1e-6f);
        EXPECT_EQ (left[2], 0.0f);
        EXPECT_EQ (left[4], 0.0f);
        for (float r : right)
            EXPECT_EQ (r, 0.0f);
    }
}

TEST (MirelPhaser, OnlyTheRightShiftLineIsSwept)
{
    Phaser phaser;
    phaser.prepare (48000.0);
    // lfo 10 x mod 5 x 0.1 = sweep 5: both direct and chain combs read 8 back; the left
    // shift line reads 2 back, the right one 5 + 2.
    std::vector<float> left, right;
    for (int n = 0; n < 40; ++n)
    {
        const auto [l, r] = phaser.process (n == 0 ? 1.0f : 0.0f, n == 0 ? 1.0f : 0.0f, 10.0f, 5.0f, 2.0f, 0.0f);
        left.push_back (l);
        right.push_back (r);
    }
    EXPECT_FLOAT_EQ (left[8], 1.0f);   // direct
    EXPECT_FLOAT_EQ (left[10], 1.0f);  // shift, then chain
    EXPECT_FLOAT_EQ (right[8], 1.0f);
    EXPECT_FLOAT_EQ (right[15], 1.0f);
    EXPECT_EQ (right[10], 0.0f);
}

// Runs of any length against one sample at a time, bit for bit: sweeps that clamp at a
// delay of 1 and at the line's length, shifts below 1, feedback, runs across the line's
// end, and taps on either side of 4 samples back.
TEST (MirelPhaser, RunsMatchSampleBySample)
{
    struct Case { double rate; float mod, shift, depth, lfoSpan; };
    const Case cases[] = {
        { 48000.0, 5.0f, 2.0f, 6.0f, 10.0f },   // sweep within the line
        { 48000.0, 7.0f, 0.5f, -7.0f, 10.0f },  // sweep + 3 and sweep + shift below 1: clamped
        { 44100.0, 7.0f, 20.0f, 9.5f, 200.0f }, // lfo out of range: delays clamped at the line's end
        { 96000.0, 0.0f, 11.0f, 3.0f, 10.0f },  // no sweep
        { 48000.0, 6.0f, 6.0f, 8.0f, 10.0f },   // taps crossing 4 back, where four samples run at once
        { 48000.0, 7.0f, 4.0f, 9.5f, 10.0f },   // the left shift's tap exactly 4 back
    };
    const int lengths[] = { 32, 7, 4, 1, 30, 3, 32, 5 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.rate << " Hz, mod " << c.mod << ", shift " << c.shift);
        Phaser run, single;
        run.prepare (c.rate);
        single.prepare (c.rate);
        juce::Random random (3);
        int n = 0;
        for (int call = 0; n < 6000; ++call)
        {
            const int length = lengths[call % 8];
            float inL[32], inR[32], lfo[32], outL[32], outR[32];
            for (int k = 0; k < length; ++k, ++n)
            {
                inL[k] = random.nextFloat() * 2.0f - 1.0f;
                inR[k] = random.nextFloat() * 2.0f - 1.0f;
                lfo[k] = c.lfoSpan * std::sin ((float) n * 0.003f);
            }
            run.process (inL, inR, lfo, outL, outR, length, c.mod, c.shift, c.depth);
            for (int k = 0; k < length; ++k)
            {
                const auto [l, r] = single.process (inL[k], inR[k], lfo[k], c.mod, c.shift, c.depth);
                ASSERT_TRUE (std::memcmp (&l, &outL[k], sizeof (float)) == 0 && std::memcmp (&r, &outR[k], sizeof (float)) == 0)
                    << "sample " << n - length + k << " of a run of " << length;
            }
        }
        EXPECT_EQ (run.lines[0].writePos, single.lines[0].writePos);
    }
}
