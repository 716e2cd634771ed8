/*
 * Checks the oscillator, wavetable, noise, voice filter and effect-unit building blocks through
 * their public names. Static asserts pin member types and sizes at compile time, and two tests
 * call each free function or unit once and compare a small result. The wavetable and sine tables
 * come from cached getters, and the rebuild check depends on buildWavetables filling a fresh store
 * with exactly the same samples. Effect units are used in prepare, clear, process order. Most
 * cases use silent or passthrough settings, so the expected output is exact.
 */
#include "MirelInterfaceTestSupport.h"

#include <gtest/gtest.h>

// Oscillators, wavetables, noise, voice filters and effect units.

//==============================================================================
// Oscillators, wavetables and noise

static_assert (same<decltype (P::PinkNoise::seed), std::uint32_t>);
static_assert (same<decltype (P::PinkNoise::b0), float> && same<decltype (P::PinkNoise::b6), float>);

TEST (InterfaceOscillators, FreeFunctionsWithoutANamespace)
{
    const auto& store = getWavetables();
    // Eleven wavetable sets of ten levels each. Indexing and level() must give the same level, and
    // sample 2048 repeats sample 0, so an interpolated read at the end of a level needs no wrap.
    EXPECT_EQ (store.size(), 11);
    EXPECT_EQ (store[0].size(), 10);
    EXPECT_EQ (store[3][4], store.level (3, 4));
    EXPECT_EQ (store[1][2][2048], store[1][2][0]); // the guard sample

    P::WavetableStore rebuilt;
    buildWavetables (rebuilt);
    // A store built from scratch must match the cached one sample for sample, so buildWavetables
    // must not depend on any earlier state.
    EXPECT_EQ (rebuilt.samples, store.samples);

    EXPECT_FLOAT_EQ (basicWaveHarmonic (1, 2), 0.5f);
    EXPECT_EQ (mipLevelFor (0.45f), 9);
    EXPECT_NEAR (readWavetableLevel (store[0][0], 0.25f), 1.0f, 1e-4f);
    std::array<float, 2049> ramp {};
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) i;
    // Worked read: the phase 0.5 + 0.25/2048, times 2048, is 1024.25. Linear interpolation between
    // ramp[1024] and ramp[1025] therefore gives 1024.25.
    EXPECT_FLOAT_EQ (readWavetableLevel (ramp, 0.5f + 0.25f / 2048.0f), 1024.25f);
    const std::vector<float> rampVector (ramp.begin(), ramp.end());
    EXPECT_FLOAT_EQ (readWavetableLevel (rampVector, 1.0f), 2048.0f); // the guard sample's end of the last span

    std::array<float, 7> phases {};
    // The call returns the sample at the current phase and only then advances it. The first read
    // is at phase 0 and is near zero. The second, at phase 0.25, gives 5: the table's peak of 1
    // scaled by 5.
    const float first = renderWavetableOscillator (phases, 0, 1, 0.0f, 0.25f, false);
    EXPECT_NEAR (first, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ (phases[0], 0.25f);
    EXPECT_NEAR (renderWavetableOscillator (phases, 0, 1, 0.0f, 0.25f, false), 5.0f, 1e-3f);

    // A plain array of seven phases: the same samples, the same advance.
    float plain[7] = { 0.25f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    // Two unison voices at phases 0.25 and 0.5 read 1 and 0 from the sine level. Their sum times 5
    // is divided by the square root of the voice count, giving 5/√2, and each phase then moves up
    // by 0.25.
    EXPECT_NEAR (renderWavetableOscillator (plain, 0, 2, 0.0f, 0.25f, false), 5.0f / std::sqrt (2.0f), 1e-3f);
    EXPECT_FLOAT_EQ (plain[0], 0.5f);
    EXPECT_FLOAT_EQ (plain[1], 0.75f);
    juce::Random seeded (4), again (4);
    std::array<float, 7> fromArray {};
    // The same seed must give the same draws through the array form and the plain-array form, and
    // in both the first phase is set to 0.
    randomiseUnisonPhases (fromArray, seeded);
    randomiseUnisonPhases (plain, again);
    EXPECT_EQ (plain[0], 0.0f);
    EXPECT_EQ (plain[6], fromArray[6]);

    const auto& sine = getSineTable();
    EXPECT_EQ (sine.size(), 4097u);
    EXPECT_NEAR (readSine (sine, 0.25f), 1.0f, 1e-6f);
    EXPECT_NEAR (readCosine (sine, 0.0f), 1.0f, 1e-6f);

    std::array<float, 16> levels {};
    levels[0] = 10.0f;
    float phase = 0.25f;
    // Only harmonic 1 is set, to level 10. Read at phase 0.25 it gives 5, and the phase then
    // advances by the 0.01 increment to 0.26.
    EXPECT_NEAR (renderHarmonicOscillator (phase, levels, 0.01f), 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ (phase, 0.26f);

    juce::Random random (1);
    P::PinkNoise pink;
    EXPECT_EQ (pink.seed, 22222u);
    // At phase 0, shape 3 gives -1 and shape 1 gives 1.
    EXPECT_EQ (P::lfoWave (3, 0.0f, random, pink), -1.0f);
    EXPECT_EQ (P::lfoWave (1, 0.0f, random, pink), 1.0f);
    const float noise = pink.next();
    EXPECT_NE (noise, 0.0f);
    EXPECT_LT (std::abs (noise), 1.5f);
}

//==============================================================================
// Voice filters and effect units

static_assert (same<decltype (P::DelayLine::buffer), std::vector<float>> && same<decltype (P::DelayLine::writePos), int>);
// The filter channel's state is pinned at exactly thirty floats, so an added member or extra
// padding breaks the build here.
static_assert (sizeof (P::FilterChannel) == 30 * sizeof (float));
static_assert (same<decltype (P::EnsembleStage::line), P::DelayLine> && same<decltype (P::EnsembleStage::maxDelay), float>);
static_assert (std::tuple_size_v<decltype (P::EnsembleStage::phases)> == 2);

TEST (InterfaceFilters, UnitsInTheirDocumentedForms)
{
    P::DelayLine line;
    line.buffer.assign (8, 0.0f);
    line.write (1.0f);
    line.write (2.0f);
    // After writing 1 and then 2, a delay of one sample reads the newest value, 2. A delay of 0.5
    // also reads 2. A delay of 1.5 interpolates halfway between 2 and 1, giving 1.5.
    EXPECT_EQ (line.read (1.0f), 2.0f);
    EXPECT_EQ (line.read (0.5f), 2.0f);
    EXPECT_EQ (line.read (1.5f), 1.5f);

    P::FilterChannel channel;
    EXPECT_EQ (channel.process (0.0f, 0.0f, 0.0f), 0.0f);

    P::EnsembleStage stage;
    // The default of 2880 equals 0.06 s at 48 kHz. prepare rescales it to the new rate, here 0.06
    // × 44100 = 2646 samples.
    EXPECT_EQ (stage.maxDelay, 2880.0f);
    stage.prepare (44100.0);
    EXPECT_FLOAT_EQ (stage.maxDelay, 0.06f * 44100.0f);
    stage.phases = { 0.3f, 0.7f };
    // clear resets the two modulation phases to 0 and 0.5, whatever they held before.
    stage.clear();
    EXPECT_EQ (stage.phases[0], 0.0f);
    EXPECT_EQ (stage.phases[1], 0.5f);
    const float out = stage.process (0.0f, 1.001f, 1.0f / 1.001f);
    EXPECT_EQ (out, 0.0f);

    P::Ensemble ensemble;
    ensemble.prepare (48000.0);
    ensemble.clear();
    const auto [ensembleLeft, ensembleRight] = ensemble.process (1.0f, -1.0f, 0.05f, 0.0f);
    EXPECT_EQ (ensembleLeft, 1.0f); // mix 0 passes the input
    EXPECT_EQ (ensembleRight, -1.0f);

    P::Phaser phaser;
    phaser.prepare (48000.0);
    phaser.clear();
    const auto [phaserLeft, phaserRight] = phaser.process (0.0f, 0.0f, 5.0f, 3.0f, 4.0f, 5.0f);
    EXPECT_EQ (phaserLeft, 0.0f);
    EXPECT_EQ (phaserRight, 0.0f);
}
