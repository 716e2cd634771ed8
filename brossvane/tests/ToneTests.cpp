/*
 * Renders notes through a BrossvaneRig and measures the output: the level at chosen harmonic
 * frequencies, an estimated frequency and rms over sample windows. Most tests make the rig dry,
 * set only the parameters under test, render a single note on and compare levels with each other
 * or with fixed thresholds. The vibrato tests instead read the processor's LFO phase and buffer
 * after renderVibratoLfo, and the last test steps a bare Voice to read its two phases.
 */
#include "BrossvaneRig.h"

#include <gtest/gtest.h>

// The tone of one key: each drawbar's harmonic, percussion, key click, the transistor
// shaper's offset, a sound that no velocity changes, pitch bend and the vibrato modes.

namespace
{
constexpr int kNote = 69;
// Harmonic frequencies of note 69 (fundamental one octave below: 220 Hz).
double harmonicHz (int h) { return 220.0 * h; }
} // namespace

TEST (BrossvaneTone, EachDrawbarSoundsItsHarmonic)
{
    for (int row = 0; row < kNumDrawbars; ++row)
    {
        BrossvaneRig rig;
        rig.makeDry();
        rig.set (ParamRow::volume, 0.1f);
        rig.set (row, 10.0f);
        // Levels below are read from sample 4410 onwards, after the note's onset.
        const auto out = rig.render (22050, { BrossvaneRig::noteOn (0, kNote) });

        const int expected = kHarmonicNumbers[row];
        const double level = toneLevel (out, harmonicHz (expected), rig.rate, 4410);
        // Each other drawbar's harmonic must stay under 5% of the selected one's level.
        for (int h : kHarmonicNumbers)
            if (h != expected)
                EXPECT_LT (toneLevel (out, harmonicHz (h), rig.rate, 4410), level * 0.05)
                    << kParameterTable[row].name << " against harmonic " << h;
        EXPECT_GT (level, 1.0e-3) << kParameterTable[row].name;
    }
}

TEST (BrossvaneTone, FirstThreeDrawbarsSound220_440_660Hz)
{
    const double expectedHz[3] = { 220.0, 440.0, 660.0 };
    for (int row = 0; row < 3; ++row)
    {
        BrossvaneRig rig;
        rig.makeDry();
        rig.set (ParamRow::volume, 0.1f);
        rig.set (row, 10.0f);
        const auto out = rig.render (22050, { BrossvaneRig::noteOn (0, kNote) });
        EXPECT_NEAR (frequency (out, rig.rate, 4410), expectedHz[row], 0.5) << row;
    }
}

TEST (BrossvaneTone, PercussionLoAndHiSoundTheirPartialAndDecay)
{
    struct Case
    {
        float mode;
        int harmonic;
    };
    for (const auto& c : { Case { 1.0f, 4 }, Case { 2.0f, 6 } })
    {
        BrossvaneRig rig;
        rig.makeDry();
        rig.set (ParamRow::volume, 0.1f);
        rig.set (ParamRow::percussion, c.mode);
        // Mode 1 sounds harmonic 4 (880 Hz) and mode 2 harmonic 6 (1320 Hz). "early" is read over
        // samples 441 to 4410 and "late" over the last 4410 of the 44100 rendered samples.
        const auto out = rig.render (44100, { BrossvaneRig::noteOn (0, kNote) });

        const double early = toneLevel (out, harmonicHz (c.harmonic), rig.rate, 441, 4410);
        const double late = toneLevel (out, harmonicHz (c.harmonic), rig.rate, 39690, 44100);
        const int other = c.harmonic == 4 ? 6 : 4;
        EXPECT_GT (early, 1.0e-3) << c.mode;
        EXPECT_LT (toneLevel (out, harmonicHz (other), rig.rate, 441, 4410), early * 0.05) << c.mode;
        // It decays towards a fifth of its start level and stays while the key is held.
        EXPECT_LT (late, early * 0.4) << c.mode;
        EXPECT_GT (late, early * 0.1) << c.mode;
    }

    // Note 127 sums three harmonics, so its percussion partial is silent.
    BrossvaneRig rig;
    rig.makeDry();
    rig.set (ParamRow::percussion, 2.0f);
    const auto out = rig.render (8192, { BrossvaneRig::noteOn (0, 127) });
    EXPECT_LT (rms (out), 1.0e-6);
}

TEST (BrossvaneTone, KeyClickSoundsBrieflyWithAllDrawbarsDown)
{
    BrossvaneRig rig;
    rig.makeDry();
    rig.set (ParamRow::click, 2.5f);
    const auto out = rig.render (44100, { BrossvaneRig::noteOn (0, 60) });
    EXPECT_GT (rms (out, 0, 2205), 1.0e-4);     // the first 50 ms
    EXPECT_LT (rms (out, 22050, 44100), 1.0e-7); // gone while the key is still held

    BrossvaneRig quiet;
    quiet.makeDry();
    // Without the click setting, the same dry rig gives exactly zero, so everything in the first
    // render comes from the click.
    const auto none = quiet.render (8192, { BrossvaneRig::noteOn (0, 60) });
    EXPECT_EQ (rms (none), 0.0);
}

TEST (BrossvaneTone, TransistorOffsetDecaysThroughTheDcBlocker)
{
    BrossvaneRig rig;
    rig.makeDry();
    rig.set (ParamRow::transistor, 2.0f);
    rig.set (ParamRow::volume, 0.5f);
    rig.set (ParamRow::hiPass, 0.0f);
    const auto out = rig.render (88200, { BrossvaneRig::noteOn (0, 60) });
    EXPECT_GT (rms (out, 0, 2205), 1.0e-4);
    // By samples 80000 to 88200, the rms must fall below 1% of the rms over the first 2205
    // samples.
    EXPECT_LT (rms (out, 80000, 88200), rms (out, 0, 2205) * 0.01);
}

TEST (BrossvaneTone, EveryVelocityGivesTheSameSound)
{
    BrossvaneRig soft, hard;
    // The note on arrives at sample offset 10 with velocity 1 in one render and 127 in the other;
    // the two sample vectors must be equal.
    EXPECT_EQ (soft.render (8192, { BrossvaneRig::noteOn (10, 64, 1) }),
               hard.render (8192, { BrossvaneRig::noteOn (10, 64, 127) }));
}

TEST (BrossvanePitch, WheelBendsUpToAnOctaveEitherWay)
{
    // The wheel maps to (value - 8192) / 8192 octaves: 0 gives -1, 4096 gives -0.5, and 16383
    // gives 8191/8192, just short of +1.
    const std::pair<int, float> cases[] = { { 0, -1.0f }, { 8192, 0.0f }, { 16383, 8191.0f / 8192.0f }, { 4096, -0.5f } };
    for (const auto& [value, octaves] : cases)
    {
        BrossvaneRig rig;
        rig.render (64, { BrossvaneRig::pitchBend (0, value) });
        EXPECT_FLOAT_EQ (rig.processor.pitchBend, octaves) << value;
    }

    // Bend down one octave: the 16' drawbar of note 69 sounds 110 Hz.
    BrossvaneRig rig;
    rig.makeDry();
    rig.set (ParamRow::volume, 0.1f);
    rig.set (0, 10.0f);
    // The bend event comes before the note on, so the note starts already bent.
    const auto out = rig.render (22050, { BrossvaneRig::pitchBend (0, 0), BrossvaneRig::noteOn (0, 69) });
    EXPECT_NEAR (frequency (out, rig.rate, 4410), 110.0, 0.5);
}

TEST (BrossvanePitch, EachVibratoModeHasItsRateAndDepth)
{
    struct Case
    {
        float mode, rate, depth;
        double hz, amplitude;
    };
    // Each row gives mode, rate, depth and the expected LFO frequency and amplitude. After 48000
    // samples at 48 kHz (one second), the phase is the fractional part of hz, e.g. 2.4308 leaves
    // 0.4308. Rate +0.5 and -0.5 scale a mode's frequency by 2^0.5 either way: 6.875 * 1.41421 =
    // 9.7227 and 6.875 / 1.41421 = 4.8614.
    const Case cases[] = {
        { 1, 0.0f, 0.0f, 2.4308, 0.02 },      { 2, 0.0f, 0.0f, 6.875, 0.02 },   { 3, 0.0f, 0.0f, 6.875, 0.04 },
        { 1, 0.0f, -0.014f, 2.4308, 0.013 }, { 3, 0.5f, -0.03f, 9.7227, 0.025 }, { 2, -0.5f, 0.0f, 4.8614, 0.02 },
        { 0, 0.0f, -0.02f, 0.013427, -0.01 },  { 0, 0.0f, 0.0f, 0.013427, 0.0 },
    };
    for (const auto& c : cases)
    {
        BrossvaneRig rig (48000.0, 48000);
        rig.set (ParamRow::vibrato, c.mode);
        rig.set (ParamRow::vibRate, c.rate);
        rig.set (ParamRow::vibDepth, c.depth);
        rig.processor.renderVibratoLfo (48000);
        EXPECT_NEAR (rig.processor.vibratoPhase, std::fmod (c.hz, 1.0), 1.0e-3) << c.mode << " " << c.rate;

        // Mode Off runs too slowly to reach its peak in a second; read its amplitude from the slope.
        const float* vib = rig.processor.vibratoBuffer.getReadPointer (0);
        double peak = 0.0;
        for (int i = 0; i < 48000; ++i)
            peak = std::max (peak, (double) std::abs (vib[i]));
        // For mode 0 at 0.013427 Hz, the amplitude is vib[100] divided by sin(2 pi * 0.013427 *
        // 100 / 48000). Depth -0.02 is expected to give -0.01, and depth 0 gives 0.
        if (c.mode == 0)
            EXPECT_NEAR (vib[100] / std::sin (2.0 * juce::MathConstants<double>::pi * c.hz * 100.0 / 48000.0),
                         c.amplitude, 1.0e-4);
        else
            EXPECT_NEAR (peak, c.amplitude, 1.0e-4) << c.mode << " " << c.depth;
    }
}

TEST (BrossvanePitch, VibratoMovesTheToneButNotThePercussion)
{
    BrossvaneRig rig;
    rig.makeDry();
    rig.set (ParamRow::volume, 0.1f);
    rig.set (ParamRow::vibrato, 3.0f);
    rig.set (0, 10.0f);
    const auto out = rig.render (44100, { BrossvaneRig::noteOn (0, 69) });
    // Over one vibrato cycle the zero-crossing rate swings by about +-0.04 octave.
    double low = 1.0e9, high = 0.0;
    // Windows of 1470 samples, stepping by 735, from sample 4410 up to the end of the render.
    for (int start = 4410; start + 1470 < 44100; start += 735)
    {
        const double hz = frequency (out, rig.rate, (size_t) start, (size_t) start + 1470);
        low = std::min (low, hz);
        high = std::max (high, hz);
    }
    // Mode 3's amplitude of 0.04 octave swings 0.08 octave peak to peak, so the highest over
    // lowest frequency must lie between 2^0.05 and 2^0.09.
    EXPECT_GT (high / low, std::exp2 (0.05));
    EXPECT_LT (high / low, std::exp2 (0.09));

    // The percussion partial's phase follows the unvibrated fundamental.
    Voice voice;
    EngineParams params;
    params.percussion = 1;
    voice.start (69, 44100.0);
    // A constant vib of 0.3 raises the main oscillator by 0.3 octave. After 32 samples, mainPhase
    // is 32 * 220 * 2^0.3 / 44100, while percPhase stays at 32 * 220 / 44100, about 0.1596.
    std::vector<float> mix (32), vib (32, 0.3f);
    voice.render (mix.data(), vib.data(), 32, params);
    EXPECT_NEAR (voice.percPhase, 32.0 * 220.0 / 44100.0, 1.0e-9);
    EXPECT_NEAR (voice.mainPhase, 32.0 * 220.0 * std::exp2 (0.3) / 44100.0, 1.0e-5);
}
