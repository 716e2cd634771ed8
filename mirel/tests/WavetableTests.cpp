/*
 * Checks the wavetable store, the unison and harmonic oscillators, the LFO shapes and the
 * pink-noise generator against values worked out by hand or by a direct formula. Most tests read
 * the shared store from getWavetables, indexed by wave and mip level, and compare its samples or
 * single DFT bins with expected amplitudes; harmonicAmplitude measures one bin by summing a cycle
 * against a cosine and a sine. The oscillator tests call the render functions one sample at a time
 * with caller-held phases, then check both the output and how the phases moved. The noise tests
 * compare sequences from equal and different seeds, including the seeds a prepared processor gives
 * its voices.
 */
#include "MirelProcessor.h"
#include "engine/MirelLfoWave.h"
#include "engine/MirelNoise.h"
#include "engine/MirelWavetables.h"

#include "SanitizerBuild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

using namespace mirel;

namespace
{
// Amplitude of harmonic k in one 2048-sample cycle (direct DFT of one bin).
double harmonicAmplitude (const float* table, int k)
{
    double re = 0.0, im = 0.0;
    for (int n = 0; n < kWavetableLength; ++n)
    {
        const double angle = 2.0 * M_PI * k * n / kWavetableLength;
        re += table[n] * std::cos (angle);
        im += table[n] * std::sin (angle);
    }
    // Scaling by 2 / N turns the bin's magnitude into a peak amplitude: a sine of peak 1 at
    // harmonic k sums to N / 2 against its own sine, so the result is 1.
    return 2.0 * std::sqrt (re * re + im * im) / kWavetableLength;
}
}

TEST (MirelWavetables, EachLevelHoldsItsHarmonicsAndNoneAbove)
{
    const auto& store = getWavetables();
    // Level 0 keeps 1023 harmonics and each level keeps 2^(10 - level) - 1, down to harmonic 1
    // alone at level 9.
    const int expected[kWavetableLevels] = { 1023, 511, 255, 127, 63, 31, 15, 7, 3, 1 };

    for (int level = 0; level < kWavetableLevels; ++level)
    {
        SCOPED_TRACE (level);
        const int top = expected[level];
        ASSERT_EQ (harmonicsAtLevel (level), top);

        // Saw: every harmonic present, amplitudes falling as 1/k relative to harmonic 1.
        const float* saw = store.level (1, level);
        const double first = harmonicAmplitude (saw, 1);
        // For the saw, the top harmonic divided by the first should be 1 / top, about 0.000978 at
        // level 0; the tolerance 1e-3 / top + 1e-5 shrinks with that ratio.
        EXPECT_NEAR (harmonicAmplitude (saw, top) / first, 1.0 / top, 1e-3 / top + 1e-5);
        // Harmonic top + 1 must be absent; at level 0 it would be 1024, half the table length, the
        // Nyquist bin, so the check is skipped there.
        if (top + 1 < kWavetableLength / 2)
            EXPECT_LT (harmonicAmplitude (saw, top + 1), 1e-5);
    }
}

TEST (MirelWavetables, Level0PeaksAtOneAndTheGuardRepeatsSample0)
{
    const auto& store = getWavetables();
    for (int wave = 0; wave < kWavetableWaves; ++wave)
    {
        float peak = 0.0f;
        const float* level0 = store.level (wave, 0);
        for (int n = 0; n < kWavetableLength; ++n)
            peak = std::max (peak, std::abs (level0[n]));
        EXPECT_FLOAT_EQ (peak, 1.0f) << "wave " << wave;

        for (int level = 0; level < kWavetableLevels; ++level)
        {
            const float* table = store.level (wave, level);
            // Each table holds one sample past kWavetableLength, a guard copy of sample 0, so
            // interpolation from the last sample finds the wrapped value next to it.
            EXPECT_EQ (table[kWavetableLength], table[0]) << "wave " << wave << " level " << level;
            // A coarse sweep of every 97th sample bounds all levels by 1.6, since only level 0 is
            // held to a peak of exactly 1.
            for (int n = 0; n < kWavetableLength; n += 97)
                EXPECT_LT (std::abs (table[n]), 1.6f);
        }
    }
}

TEST (MirelWavetables, SineIsTheSameAtEveryLevelAndSawIsFalling)
{
    const auto& store = getWavetables();
    // Wave 0 has only harmonic 1, so band-limiting removes nothing and every level, guard sample
    // included, must equal level 0 exactly.
    for (int level = 1; level < kWavetableLevels; ++level)
        for (int n = 0; n <= kWavetableLength; ++n)
            ASSERT_EQ (store.level (0, level)[n], store.level (0, 0)[n]) << level << " " << n;

    // The sine table is a sine of peak 1 starting upwards at sample 0.
    EXPECT_NEAR (store.level (0, 0)[512], 1.0f, 1e-6);
    // Sample 512 is a quarter of the 2048-sample cycle, where the sine crests; sample 0 is its
    // upward zero crossing.
    EXPECT_NEAR (store.level (0, 0)[0], 0.0f, 1e-6);
    // The sine sum of 1/k rises just after 0 and falls through the middle of the cycle.
    EXPECT_GT (store.level (1, 0)[1], 0.0f);
    // Index 1024 is half the cycle; 1023 above 1025 shows the saw falling there.
    EXPECT_GT (store.level (1, 0)[1023], store.level (1, 0)[1025]);
}

TEST (MirelWavetables, WaveHarmonicAmplitudes)
{
    struct Case { int wave; int k; float expected; };
    // Each case is an amplitude basicWaveHarmonic must return, in that wave's closed form: wave 1
    // falls as 1/k (k = 4 gives 0.25), waves 2 and 3 as k^-0.85 and k^-1.7, wave 6 as 1/k² with
    // alternating sign on odd k only (k = 3 gives -1/9, k = 2 gives 0).
    const Case cases[] = {
        { 0, 1, 1.0f }, { 0, 2, 0.0f }, { 1, 4, 0.25f }, { 2, 2, 1.0f / std::pow (2.0f, 0.85f) },
        { 3, 3, 1.0f / std::pow (3.0f, 1.7f) }, { 4, 7, 1.0f / 7.0f + 0.5f }, { 5, 3, 1.0f / 3.0f },
        { 5, 4, 0.0f }, { 6, 5, 1.0f / 25.0f }, { 6, 3, -1.0f / 9.0f }, { 6, 2, 0.0f },
        { 7, 1, std::sin (0.12f * (float) M_PI) }, { 8, 2, 1.2f }, { 8, 4, 0.85f }, { 8, 5, 0.2f },
        { 9, 6, 0.4f }, { 9, 1, 0.7f + 0.4f * std::exp (-(25.0f / 2.56f)) / std::sqrt (1.0f / 6.0f) },
        { 10, 13, 0.3f + 0.2f * std::exp (-(64.0f / 6.25f)) },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (basicWaveHarmonic (c.wave, c.k), c.expected, 1e-6f) << "wave " << c.wave << " k " << c.k;
}

TEST (MirelWavetables, BuildIsQuickAndTheStoreIsShared)
{
    WavetableStore fresh;
    const auto started = std::chrono::steady_clock::now();
    buildWavetables (fresh);
    const double ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - started).count();
    // The 50 ms bound applies only outside sanitizer builds.
    if (! kSanitizerBuild)
        EXPECT_LT (ms, 50.0);
    // A fresh build must match the shared store's samples, and repeated getWavetables calls must
    // return the same object.
    EXPECT_EQ (fresh.samples, getWavetables().samples);
    EXPECT_EQ (&getWavetables(), &getWavetables());
}

TEST (MirelWavetables, MipLevelThresholds)
{
    struct Case { float increment; int level; };
    // fit = 0.5 / increment harmonics below half the rate.
    const Case cases[] = {
        { 0.0f, 0 }, { 0.5f / 1024.0f, 0 }, { 0.5f / 1023.0f, 1 }, { 0.5f / 512.0f, 1 }, { 0.5f / 300.0f, 2 },
        { 0.5f / 128.0f, 3 }, { 0.5f / 64.0f, 4 }, { 0.5f / 32.0f, 5 }, { 0.5f / 16.0f, 6 }, { 0.5f / 8.0f, 7 },
        { 0.5f / 4.0f, 8 }, { 0.5f / 3.9f, 9 }, { 0.45f, 9 }, { 3.0f, 9 },
    };
    // Worked cases: 0.5/1024 fits 1024 harmonics, not under 1024, so level 0; 0.5/1023 fits 1023,
    // level 1; 0.5/300 fits 300, under 1024 and 512 but not 256, so level 2; 0.45 and 3.0 stop at
    // the last level, 9.
    for (const auto& c : cases)
        EXPECT_EQ (mipLevelFor (c.increment), c.level) << c.increment;

    // The division-free comparisons agree with the harmonic count formula everywhere,
    // including the floats on either side of every threshold.
    const auto byFormula = [] (float increment)
    {
        const float product = increment * 48000.0f;
        // Same fit as 0.5 / increment, since 24000 / (increment × 48000) reduces to it, but the
        // product is floored at 1 so zero or tiny increments give 24000 instead of a division by
        // zero.
        const float fit = 24000.0f / (product > 1.0f ? product : 1.0f);
        int level = 0;
        // Each halving of the limit that fit still falls under adds one level, capped at 9.
        for (float limit = 1024.0f; level < 9 && fit < limit; limit *= 0.5f)
            ++level;
        return level;
    };
    std::vector<float> increments;
    // 23.4375 Hz gives fit 24000 / 23.4375 = 1024, the level 0 boundary; doubling reaches 6000 Hz
    // (fit 4), one threshold per level boundary.
    for (float threshold = 23.4375f; threshold <= 6000.0f; threshold *= 2.0f)
    {
        const float at = threshold / 48000.0f;
        float below = at, above = at;
        // Eight floats on each side of every threshold probe rounding exactly where the level
        // changes.
        for (int step = 0; step < 8; ++step)
        {
            increments.push_back (below = std::nextafter (below, 0.0f));
            increments.push_back (above = std::nextafter (above, 1.0f));
        }
        increments.push_back (at);
    }
    // Plus a uniform sweep of 20001 increments from 0 to 0.5.
    for (int n = 0; n <= 20000; ++n)
        increments.push_back (0.5f * (float) n / 20000.0f);
    for (const float increment : increments)
        ASSERT_EQ (mipLevelFor (increment), byFormula (increment)) << increment;
}

TEST (MirelWavetables, TableReadInterpolatesAndClamps)
{
    // A ramp whose sample n holds n, so every read returns the fractional index it landed on.
    std::vector<float> table ((size_t) kWavetableStride);
    for (int n = 0; n < kWavetableStride; ++n)
        table[(size_t) n] = (float) n;
    EXPECT_FLOAT_EQ (readWavetableLevel (table.data(), 0.0f), 0.0f);
    // Phase 0.5 + 0.25 / 2048 lands at index 1024.25, which linear interpolation of the ramp
    // returns unchanged.
    EXPECT_FLOAT_EQ (readWavetableLevel (table.data(), 0.5f + 0.25f / 2048.0f), 1024.25f);
    EXPECT_FLOAT_EQ (readWavetableLevel (table.data(), 1.0f), 2048.0f); // index clamps to 2047, reaching the guard
    // Phase 2047.5 / 2048 interpolates halfway between sample 2047 and the guard, 2048.
    EXPECT_FLOAT_EQ (readWavetableLevel (table.data(), 2047.5f / 2048.0f), 2047.5f);

    const auto& sine = getSineTable();
    for (float phase : { 0.0f, 0.1f, 0.25f, 0.33f, 0.5f, 0.77f, 0.999f })
    {
        EXPECT_NEAR (readSine (sine, phase), std::sin (2.0 * M_PI * phase), 1e-6);
        EXPECT_NEAR (readCosine (sine, phase), std::cos (2.0 * M_PI * phase), 1e-6);
    }
}

TEST (MirelUnisonOscillator, SpreadAndGain)
{
    struct Case { int count; float detune; float outerSemitones; };
    const Case cases[] = { { 1, 10.0f, 0.0f }, { 2, 10.0f, 1.0f }, { 7, 10.0f, 1.0f }, { 7, 5.0f, 0.5f },
                           { 0, 10.0f, 0.0f }, { 9, 10.0f, 1.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.count);
        std::array<float, kMaxUnison> phases {};
        const float inc = 0.01f;
        // Rendering once from zero phases leaves each lane's phase equal to its own increment, so
        // the outer lanes show the detune spread in semitones below and above the base.
        renderWavetableOscillator (phases, 0, c.count, c.detune, inc, false);

        // The expectations treat counts outside 1..7 as clamped: 0 behaves as one lane and 9 as
        // seven.
        const int n = std::clamp (c.count, 1, 7);
        EXPECT_NEAR (phases[0], inc * std::exp2 (-c.outerSemitones / 12.0f), 1e-8);
        EXPECT_NEAR (phases[(size_t) n - 1], inc * std::exp2 (c.outerSemitones / 12.0f), 1e-8);
        for (size_t i = (size_t) n; i < phases.size(); ++i)
            EXPECT_EQ (phases[i], 0.0f); // lanes past the count stay still

        // All lanes at a sine's crest: n x 1 x 5 / sqrt(n).
        phases.fill (0.25f);
        // Zero detune and a tiny increment keep each lane at the crest for the read; for seven
        // lanes the sum is 5 × √7 ≈ 13.23.
        EXPECT_NEAR (renderWavetableOscillator (phases, 0, c.count, 0.0f, 1e-6f, false), 5.0f * std::sqrt ((float) n), 1e-4);
    }
}

TEST (MirelUnisonOscillator, CachedLanesGiveTheSameSamples)
{
    // Increments held and changing, wave and unison changes, and a sync reset.
    std::array<float, kMaxUnison> plain { 0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f }, cached = plain;
    // The same samples go through the overload taking cached UnisonLanes and the one taking
    // UnisonRatios; every output and the final phases must match exactly.
    UnisonLanes lanes;
    for (int n = 0; n < 4000; ++n)
    {
        const int wave = n < 2000 ? 1 : 5;
        const int count = n < 1000 ? 7 : (n < 3000 ? 3 : 5);
        const float detune = n < 2500 ? 4.0f : 9.0f;
        // The increment alternates every 350 samples between a fixed 0.01 and a slowly rising
        // value, so the cached path sees held and changing increments.
        const float increment = n % 700 < 350 ? 0.01f : 0.002f + 1e-6f * (float) n;
        // Reset fires at every multiple of 997, including the first sample.
        const bool reset = n % 997 == 0;
        UnisonRatios unison;
        unison.set (count, detune);
        lanes.setUnison (unison);
        ASSERT_EQ (renderWavetableOscillator (cached, wave, lanes, increment, reset),
                   renderWavetableOscillator (plain, wave, unison, increment, reset)) << n;
    }
    EXPECT_EQ (cached, plain);
}

TEST (MirelUnisonOscillator, ResetRestartsEveryLaneAndPhasesWrap)
{
    std::array<float, kMaxUnison> phases { 0.3f, 0.6f, 0.9f, 0.95f, 0.99f, 0.5f, 0.1f };
    // With reset, every lane restarts at phase 0 before its read, where the saw is 0, and each
    // phase has then moved on by its positive increment.
    const float out = renderWavetableOscillator (phases, 1, 7, 3.0f, 0.02f, true);
    EXPECT_NEAR (out, 0.0f, 1e-6); // every lane read at phase 0, where the saw crosses zero
    for (float phase : phases)
        EXPECT_GT (phase, 0.0f);

    // Phase 0.99 plus 0.02 passes 1 and wraps to 0.01.
    std::array<float, kMaxUnison> wrapping { 0.99f };
    renderWavetableOscillator (wrapping, 0, 1, 0.0f, 0.02f, false);
    EXPECT_NEAR (wrapping[0], 0.01f, 1e-6);

    // An increment of 0.45 reads the pure sine level of every wave.
    for (int wave = 0; wave < kWavetableWaves; ++wave)
    {
        // At 0.45 cycles per sample mipLevelFor chooses level 9, so the output is that level's
        // read times the output scale of 5.
        std::array<float, kMaxUnison> a { 0.2f };
        const auto& store = getWavetables();
        EXPECT_FLOAT_EQ (renderWavetableOscillator (a, wave, 1, 0.0f, 0.45f, false),
                         5.0f * readWavetableLevel (store.level (wave, 9), 0.2f));
    }
}

TEST (MirelHarmonicOscillator, StopsBeforeTheFirstAliasingHarmonic)
{
    std::array<float, 16> all;
    all.fill (10.0f);

    struct Case { float increment; int harmonics; };
    // The cases keep harmonic m only while m × increment is below 0.45: at 0.15 harmonic 3 lands
    // on 0.45 and is dropped, at 0.1499 it lands on 0.4497 and is kept, and 0.45 drops even
    // harmonic 1.
    const Case cases[] = { { 0.2f, 2 }, { 0.01f, 16 }, { 0.031f, 14 }, { 0.45f, 0 }, { 0.15f, 2 }, { 0.1499f, 3 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.increment);
        float phase = 0.1f;
        const float out = renderHarmonicOscillator (phase, all.data(), c.increment);
        double expected = 0.0;
        for (int m = 1; m <= c.harmonics; ++m)
            expected += 10.0 * std::sin (2.0 * M_PI * m * 0.1);
        EXPECT_NEAR (out, 0.5 * expected, 2e-3);
        // The phase must advance by the increment and wrap at 1.
        EXPECT_NEAR (phase, 0.1f + c.increment - (0.1f + c.increment >= 1.0f ? 1.0f : 0.0f), 1e-6);
    }
}

TEST (MirelHarmonicOscillator, SingleHarmonicAtTenIsASineOfAmplitudeFive)
{
    std::array<float, 16> levels {};
    levels[0] = 10.0f;
    float phase = 0.0f, peak = 0.0f;
    for (int n = 0; n < 1000; ++n)
    {
        // The expected value uses the phase before the call, so the oscillator reads first and
        // advances afterwards.
        const float expected = 5.0f * (float) std::sin (2.0 * M_PI * phase);
        const float out = renderHarmonicOscillator (phase, levels, 0.001f);
        ASSERT_NEAR (out, expected, 1e-4);
        peak = std::max (peak, std::abs (out));
    }
    EXPECT_NEAR (peak, 5.0f, 1e-3);
}

TEST (MirelLfoWave, ShapesAtKeyPhases)
{
    juce::Random random (1);
    PinkNoise pink;
    struct Case { int wave; float x; float expected; };
    // Waves 9 and -1 give the same crest as wave 0 at 0.25; wave 1 falls as 1 - 2x, wave 2 rises
    // as 2x - 1, wave 3 is a triangle starting at -1, and wave 4 jumps from 1 to -1 at half the
    // cycle.
    const Case cases[] = {
        { 0, 0.0f, 0.0f }, { 0, 0.25f, 1.0f }, { 0, 0.75f, -1.0f }, { 9, 0.25f, 1.0f }, { -1, 0.25f, 1.0f },
        { 1, 0.0f, 1.0f }, { 1, 0.5f, 0.0f }, { 1, 0.75f, -0.5f },
        { 2, 0.0f, -1.0f }, { 2, 0.75f, 0.5f },
        { 3, 0.0f, -1.0f }, { 3, 0.25f, 0.0f }, { 3, 0.5f, 1.0f }, { 3, 0.75f, 0.0f },
        { 4, 0.0f, 1.0f }, { 4, 0.4999f, 1.0f }, { 4, 0.5f, -1.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (lfoWave (c.wave, c.x, random, pink), c.expected, 1e-6f) << c.wave << " at " << c.x;

    // The noise shapes ignore the phase and change at every call.
    juce::Random reference (1);
    for (int n = 0; n < 100; ++n)
    {
        const float white = lfoWave (5, 0.3f, random, pink);
        // White noise is 2 × nextFloat - 1 from the shared generator, so it lies in [-1, 1).
        EXPECT_EQ (white, 2.0f * reference.nextFloat() - 1.0f);
        EXPECT_GE (white, -1.0f);
        EXPECT_LT (white, 1.0f);
    }
    PinkNoise pinkReference;
    for (int n = 0; n < 100; ++n)
        EXPECT_EQ (lfoWave (6, 0.3f, random, pink), pinkReference.step() * 0.2f);
}

TEST (MirelPinkNoise, RepeatablePerSeedAndApartBetweenSeeds)
{
    PinkNoise a, b, c;
    a.reset (808);
    b.reset (808);
    c.reset (839);
    double energy = 0.0, difference = 0.0;
    int equalToOther = 0;
    for (int n = 0; n < 20000; ++n)
    {
        const float x = a.step();
        ASSERT_EQ (x, b.step());
        // Counts exact matches against a different seed; fewer than 5 in 20000 keeps the two
        // sequences apart.
        equalToOther += (x == c.step());
        energy += (double) x * x;
        ASSERT_LT (std::abs (x), 10.0f);
    }
    EXPECT_LT (equalToOther, 5);
    EXPECT_GT (energy / 20000.0, 0.01);

    // Pink: far less energy in sample-to-sample differences than white noise (twice its power).
    PinkNoise d;
    float previous = d.step();
    energy = 0.0;
    for (int n = 0; n < 20000; ++n)
    {
        const float x = d.step();
        difference += (double) (x - previous) * (x - previous);
        energy += (double) x * x;
        previous = x;
    }
    // White noise gives a ratio near 2 because uncorrelated neighbours add their powers; below 1
    // shows neighbouring samples strongly correlated.
    EXPECT_LT (difference / energy, 1.0);

    // The white source of the filter: floor(seed / 256) x 2^-23 - 1 after one LCG step.
    PinkNoise e;
    e.reset (0);
    e.step();
    EXPECT_EQ (e.seed, 1013904223u);
    // With seed 0, one step leaves seed 1013904223; (seed >> 8) × 2^-23 - 1 maps its top 24 bits
    // into [-1, 1), and b6 holds that sample times 0.115926.
    EXPECT_FLOAT_EQ (e.b6, 0.115926f * ((float) (1013904223u >> 8) / 8388608.0f - 1.0f));
}

TEST (MirelWavetables, TopLevelOfEveryWaveIsAPureSine)
{
    // Level 9 holds harmonic 1 alone: whatever the wave, it is a sine of the same shape.
    const auto& store = mirel::getWavetables();
    const float* sine = store.level (0, 9);
    for (int wave = 0; wave < mirel::kWavetableWaves; ++wave)
    {
        SCOPED_TRACE (wave);
        const float* table = store.level (wave, 9);
        double peak = 0.0;
        for (int n = 0; n < mirel::kWavetableLength; ++n)
            peak = std::max (peak, (double) std::abs (table[n]));
        ASSERT_GT (peak, 0.1);
        // Compared with the sine shifted to the wave's phase at its first peak.
        double worst = 0.0;
        // shift ends at the first index of the table's maximum, since a strict comparison keeps
        // the earliest.
        int shift = 0;
        for (int n = 0; n < mirel::kWavetableLength; ++n)
            if (table[n] > table[shift])
                shift = n;
        for (int n = 0; n < mirel::kWavetableLength; ++n)
        {
            // m lines the wave's peak at shift up with the sine's crest at a quarter cycle: at n =
            // shift, m = 512.
            const int m = (n - shift + mirel::kWavetableLength / 4 + mirel::kWavetableLength) % mirel::kWavetableLength;
            // Both shapes are divided by their own peaks, so only their form is compared, not
            // their level.
            worst = std::max (worst, std::abs (table[n] / peak - sine[m] / std::abs (sine[mirel::kWavetableLength / 4])));
        }
        EXPECT_LT (worst, 1.0e-2);
    }
}

TEST (MirelPinkNoise, PreparedVoicesCarryTheirOwnSeeds)
{
    // Voice i of the bank draws the pink sequence of seed 808 + 31 i, also after a second preparation.
    MirelProcessor processor;
    // Preparing twice, at two rates, checks the seeds are set the same way on every preparation.
    for (const double rate : { 48000.0, 44100.0 })
    {
        processor.prepareToPlay (rate, 256);
        std::vector<std::vector<float>> sequences;
        for (int i = 0; i < mirel::kNumVoices; ++i)
        {
            // auto copies the voice's generator, so drawing from it leaves the processor's state
            // untouched.
            auto drawn = processor.voiceBank.voices[(size_t) i].noise;
            mirel::PinkNoise expected;
            expected.reset ((std::uint32_t) (808 + 31 * i));
            std::vector<float> values;
            for (int n = 0; n < 256; ++n)
            {
                values.push_back (drawn.step());
                ASSERT_EQ (values.back(), expected.step()) << "voice " << i << " sample " << n;
            }
            // Each voice's 256 values must differ from those of every earlier voice.
            for (const auto& other : sequences)
                EXPECT_NE (values, other) << "voice " << i;
            sequences.push_back (values);
        }
    }
}
