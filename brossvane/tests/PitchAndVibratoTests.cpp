/*
 * Verifies how the pitch wheel maps to octaves and what rate and depth each vibrato mode gives,
 * using a BrossvaneRig that renders MIDI into audio. It then checks on a bare Voice that vibrato
 * scales the main phase but not the percussion phase.
 */
#include "BrossvaneRig.h"

#include <gtest/gtest.h>

// Pitch bend and the vibrato modes.

TEST (BrossvanePitch, WheelBendsUpToAnOctaveEitherWay)
{
    // Wheel value to octaves: 8192 is centre, 0 is a full octave down and each step is 1/8192
    // octave, so 16383 stops one step short of +1 and 4096 gives -0.5.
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
    // The wheel is at 0, a full octave down, before the note starts; the frequency is measured
    // from sample 4410 on, past the onset.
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
        // After one second the phase has wrapped hz times, so only the fractional part is
        // compared; 6.875 Hz ends at phase 0.875.
        EXPECT_NEAR (rig.processor.vibratoPhase, std::fmod (c.hz, 1.0), 1.0e-3) << c.mode << " " << c.rate;

        // Mode Off runs too slowly to reach its peak in a second; read its amplitude from the slope.
        const float* vib = rig.processor.vibratoBuffer.getReadPointer (0);
        double peak = 0.0;
        for (int i = 0; i < 48000; ++i)
            peak = std::max (peak, (double) std::abs (vib[i]));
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
    // Windows of 1470 samples are stepped by 735, starting 4410 samples in, so neighbouring
    // windows overlap by half.
    for (int start = 4410; start + 1470 < 44100; start += 735)
    {
        const double hz = frequency (out, rig.rate, (size_t) start, (size_t) start + 1470);
        low = std::min (low, hz);
        high = std::max (high, hz);
    }
    // The measured swing must lie between 0.05 and 0.09 octave from lowest to highest.
    EXPECT_GT (high / low, std::exp2 (0.05));
    EXPECT_LT (high / low, std::exp2 (0.09));

    // The percussion partial's phase follows the unvibrated fundamental.
    Voice voice;
    EngineParams params;
    params.percussion = 1;
    voice.start (69, 44100.0);
    std::vector<float> mix (32), vib (32, 0.3f);
    voice.render (mix.data(), vib.data(), 32, params);
    // percPhase advances at 220 Hz whatever the vibrato input, while mainPhase is scaled by 2^0.3
    // for an input of 0.3, so vibrato samples act as octave offsets.
    EXPECT_NEAR (voice.percPhase, 32.0 * 220.0 / 44100.0, 1.0e-9);
    EXPECT_NEAR (voice.mainPhase, 32.0 * 220.0 * std::exp2 (0.3) / 44100.0, 1.0e-5);
}
