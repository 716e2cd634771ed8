#include "SignalMeasures.h"
#include "engine/MirelVoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace mirel;

namespace
{
constexpr double kRate = 48000.0;

// One prepared voice on a plain patch: Osc 1 sine into Mix 1, direct, at unity gain.
struct VoiceFixture
{
    VoiceParams p;
    Voice voice;
    std::vector<float> left, right;

    VoiceFixture()
    {
        p.sampleRate = kRate;
        p.mix[0] = { 10.0f, 0.0f, Route::direct, 0.0f, 0.0f };
        p.amp = { -1.0f, 0.0f, 10.0f, 0.0f };
        p.volume = 10.0f;
        for (auto& f : p.filter)
            f = { 10.0f, 10.0f, 10.0f, 0.0f, 0.0f, 0.0f };
        voice.index = 1;
        voice.prepare (kRate);
    }

    void start (int key, float velocity = 10.0f, float lastPitch = -1.0f, bool legato = false)
    {
        voice.startNote (key, velocity, lastPitch, p, legato);
    }

    // Renders n samples in 32-sample slices into fresh buffers.
    void render (int n)
    {
        left.assign ((size_t) n, 0.0f);
        right.assign ((size_t) n, 0.0f);
        for (int offset = 0; offset < n; offset += 32)
            voice.render (left.data(), right.data(), offset, std::min (32, n - offset), p);
    }
};

// Measurements skip the first 50 ms, where the voice settles.
constexpr size_t kSettled = 2400;
}

TEST (MirelVoice, PitchByMeasuredFrequency)
{
    struct Case { int key; float tune; float bend; float osc3Octave; bool useOsc3; double hz; };
    const Case cases[] = {
        { 69, 0.0f, 0.0f, 0.0f, false, 440.0 }, { 57, 0.0f, 0.0f, 0.0f, false, 220.0 },
        { 69, 1.0f, 0.0f, 0.0f, false, 880.0 }, { 69, -7.0f / 12.0f, 0.0f, 0.0f, false, 440.0 * std::pow (2.0, -7.0 / 12.0) },
        { 60, 0.0f, 2.0f / 12.0f, 0.0f, false, 261.6256 * std::pow (2.0, 2.0 / 12.0) },
        { 69, 0.0f, 0.0f, -1.0f, true, 220.0 }, { 69, 0.0f, 0.0f, 1.0f, true, 880.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hz);
        VoiceFixture f;
        f.p.osc[0].tune = c.tune;
        f.p.bend = c.bend;
        f.p.osc3Octave = c.osc3Octave;
        if (c.useOsc3)
        {
            f.p.mix[0].level = 0.0f;
            f.p.mix[2] = { 10.0f, 0.0f, Route::direct, 0.0f, 0.0f };
            f.p.green[0] = 10.0f;
        }
        f.start (c.key);
        f.render (24000);
        EXPECT_NEAR (frequency (f.left, kRate, kSettled), c.hz, c.hz * 1e-4);
        EXPECT_NEAR (peak (f.left, kSettled), 5.0f, 0.05f); // a single sine lane or harmonic at level 10 peaks at 5
    }
}

TEST (MirelVoice, GlideTimingAndTheFirstNoteRule)
{
    VoiceFixture f;
    f.p.glideTime = 0.05f;
    // A free voice glides from the bank's last note: one time constant covers 1 - 1/e of the way.
    f.start (69, 10.0f, 6.0f);
    EXPECT_FLOAT_EQ (f.voice.pitch, 6.0f);
    f.render (2400);
    EXPECT_NEAR (f.voice.pitch - 5.0f, std::exp (-1.0), 2e-3);

    // A sounding voice continues from where it is.
    const float midway = f.voice.pitch;
    f.start (81, 10.0f, 5.0f);
    EXPECT_EQ (f.voice.pitch, midway);

    // Without a previous note nothing glides; without glide a sounding voice jumps.
    VoiceFixture first;
    first.p.glideTime = 0.05f;
    first.start (69, 10.0f, -1.0f);
    EXPECT_FLOAT_EQ (first.voice.pitch, 5.0f);
    first.p.glideTime = 0.0f;
    first.render (64);
    first.start (81, 10.0f, 5.0f);
    EXPECT_FLOAT_EQ (first.voice.pitch, 6.0f);
    EXPECT_EQ (first.voice.glideCoef, 1.0f);
}

TEST (MirelVoice, MatrixRoutesPitchPanAndHarmonics)
{
    // "Mod Wheel > Osc 1 Pitch" at 50 with the wheel up: 10 x 0.5 = +5 octaves.
    VoiceFixture wheel;
    wheel.p.mainMatrix = { { Source::modWheel, Destination::osc1Pitch, 0.5f } };
    wheel.p.wheel = 10.0f;
    wheel.start (33);
    wheel.render (24000);
    EXPECT_NEAR (frequency (wheel.left, kRate, kSettled), 55.0 * 32.0, 0.2);

    // "Velocity > Mix 1 Pan" at 99: +4.95 at velocity 10, +0.04 at velocity 5.04 (key velocity 64).
    struct PanCase { float velocity; double leftShare; };
    const PanCase panCases[] = { { 10.0f, 0.01 }, { 64.0f / 127.0f * 10.0f, 1.0 - (64.0 / 127.0 * 10.0 - 5.0) * 0.99 / 5.0 } };
    for (const auto& c : panCases)
    {
        VoiceFixture f;
        f.p.panMatrix = { { Source::velocity, 0, 0.99f } };
        f.start (69, c.velocity);
        f.render (9600);
        EXPECT_NEAR (rms (f.left, kSettled) / rms (f.right, kSettled), c.leftShare, 1e-3) << c.velocity;
    }

    // "Osc 3 Wave" modulation of 20 or more: harmonics = 2 x red - green.
    VoiceFixture wave;
    for (int h = 0; h < 16; ++h)
    {
        wave.p.red[(size_t) h] = (float) h;
        wave.p.green[(size_t) h] = 1.0f;
    }
    wave.p.mainMatrix = { { Source::modWheel, Destination::osc3Wave, 0.99f }, { Source::aftertouch, Destination::osc3Wave, 0.99f },
                          { Source::velocity, Destination::osc3Wave, 0.99f } };
    wave.p.wheel = wave.p.pressure = 10.0f;
    wave.start (69, 10.0f);
    wave.render (8);
    for (int h = 0; h < 16; ++h)
        EXPECT_FLOAT_EQ (wave.voice.harmonics[(size_t) h], 2.0f * (float) h - 1.0f);
}

TEST (MirelVoice, HarmonicsAndFilterCoefficientsFollowTheMatrixEveryEightSamples)
{
    VoiceFixture f;
    f.p.green.fill (1.0f);
    f.p.mainMatrix = { { Source::modWheel, Destination::osc3Wave, 0.99f }, { Source::modWheel, Destination::filter1, -0.5f } };
    f.start (69);
    f.render (1); // a fresh start refreshes at its first sample
    const float g = f.voice.filters[0][0].cells[0].g;
    EXPECT_FLOAT_EQ (f.voice.harmonics[0], 1.0f);

    f.p.wheel = 10.0f;
    for (int n = 2; n <= 8; ++n)
    {
        f.render (1);
        EXPECT_FLOAT_EQ (f.voice.harmonics[0], 1.0f) << "sample " << n;
        EXPECT_EQ (f.voice.filters[0][0].cells[0].g, g) << "sample " << n;
    }
    f.render (1);
    EXPECT_NEAR (f.voice.harmonics[0], 0.01f, 1e-6f);
    const float lowered = std::tan (juce::MathConstants<float>::pi * 440.0f * std::exp2 (-5.0f + 10.0f - 5.0f) / 48000.0f);
    EXPECT_FLOAT_EQ (f.voice.filters[0][0].cells[0].g, lowered);
    EXPECT_EQ (f.voice.filters[0][1].cells[0].g, f.voice.filters[0][0].cells[0].g); // both channels share it
}

TEST (MirelVoice, VelocityReachesTheSoundOnlyThroughTheMatrices)
{
    VoiceFixture soft, loud;
    soft.start (60, 1.0f);
    loud.start (60, 10.0f);
    soft.render (4096);
    loud.render (4096);
    EXPECT_EQ (soft.left, loud.left);
}

TEST (MirelVoice, MixerRoutesAndTheRingDirectRule)
{
    struct Case
    {
        const char* what;
        int channel;
        int route;
        float pan;
        bool series;
        float filter1Cutoff, filter2Cutoff;
        float leftRms, rightRms; // expected, for a 5-peak sine
    };
    const float full = 5.0f / std::sqrt (2.0f);
    const Case cases[] = {
        { "direct centre", 0, Route::direct, 0.0f, false, 0.0f, 0.0f, full, full },
        { "direct hard left", 0, Route::direct, -5.0f, false, 0.0f, 0.0f, full, 0.0f },
        { "filter 1, closed", 0, Route::filter1, 0.0f, false, 0.0f, 10.0f, 0.0f, 0.0f },
        { "filter 1, open, parallel past a closed filter 2", 0, Route::filter1, 0.0f, false, 10.0f, 0.0f, full, full },
        { "filter 1, open, in series into a closed filter 2", 0, Route::filter1, 0.0f, true, 10.0f, 0.0f, 0.0f, 0.0f },
        { "filter 2, closed", 0, Route::filter2, 0.0f, false, 10.0f, 0.0f, 0.0f, 0.0f },
        { "filter 2, open", 0, Route::filter2, 2.5f, false, 0.0f, 10.0f, full * 0.5f, full },
        // Ring (Osc 1 x Osc 1 x 0.2 = 5 sin^2): direct takes its left gain on both sides.
        { "ring direct, pan +5", 4, Route::direct, 5.0f, false, 0.0f, 0.0f, 0.0f, 0.0f },
        { "ring direct, pan -5", 4, Route::direct, -5.0f, false, 0.0f, 0.0f, 5.0f * std::sqrt (3.0f / 8.0f), 5.0f * std::sqrt (3.0f / 8.0f) },
        { "ring direct, pan +2.5", 4, Route::direct, 2.5f, false, 0.0f, 0.0f, 2.5f * std::sqrt (3.0f / 8.0f), 2.5f * std::sqrt (3.0f / 8.0f) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        VoiceFixture f;
        f.p.mix[0].level = 0.0f;
        f.p.mix[(size_t) c.channel] = { 10.0f, c.pan, c.route, 0.0f, 0.0f };
        f.p.series = c.series;
        f.p.filter[0].cutoff1 = c.filter1Cutoff;
        f.p.filter[1].cutoff1 = c.filter2Cutoff;
        f.start (69);
        f.render (24000);
        // Open filters leave a 440 Hz tone within a fraction of a dB; a closed one (13.75 Hz) removes it.
        EXPECT_NEAR (rms (f.left, 4800), c.leftRms, 0.02 * c.leftRms + 0.01);
        EXPECT_NEAR (rms (f.right, 4800), c.rightRms, 0.02 * c.rightRms + 0.01);
    }
}

TEST (MirelVoice, RingInputsAndScaling)
{
    struct Case { int in1, in2; float peak; };
    // Osc 1 and Osc 3 (one harmonic at 10) peak at 5; Osc 3 enters the ring at half level.
    const Case cases[] = { { 0, 0, 5.0f }, { 0, 2, 2.5f }, { 2, 2, 1.25f } };
    for (const auto& c : cases)
    {
        VoiceFixture f;
        f.p.mix[0].level = 0.0f;
        f.p.mix[4] = { 10.0f, -5.0f, Route::direct, 0.0f, 0.0f };
        f.p.green[0] = 10.0f;
        f.p.ringIn1 = c.in1;
        f.p.ringIn2 = c.in2;
        f.start (69);
        f.render (24000);
        EXPECT_NEAR (peak (f.left, 12000), c.peak, 0.02f) << c.in1 << " x " << c.in2;
    }
}

TEST (MirelVoice, NoiseColourEnds)
{
    // White noise has twice its power in sample-to-sample differences; pink far less.
    struct Case { float colour; double low, high; };
    const Case cases[] = { { -5.0f, 1.9, 2.1 }, { -9.0f, 1.9, 2.1 }, { 5.0f, 0.0, 0.6 }, { 0.0f, 0.8, 1.9 } };
    for (const auto& c : cases)
    {
        VoiceFixture f;
        f.p.mix[0].level = 0.0f;
        f.p.mix[3] = { 10.0f, 0.0f, Route::direct, 0.0f, 0.0f };
        f.p.noiseColour = c.colour;
        f.start (69);
        f.render (48000);
        double energy = 0.0, difference = 0.0;
        for (size_t n = 2401; n < f.left.size(); ++n)
        {
            energy += (double) f.left[n] * f.left[n];
            difference += (double) (f.left[n] - f.left[n - 1]) * (f.left[n] - f.left[n - 1]);
        }
        const double ratio = difference / energy;
        EXPECT_GT (ratio, c.low) << c.colour;
        EXPECT_LT (ratio, c.high) << c.colour;
    }

    // At -5 the noise is exactly 5 x the voice's white source.
    VoiceFixture white;
    white.p.mix[0].level = 0.0f;
    white.p.mix[3] = { 10.0f, 0.0f, Route::direct, 0.0f, 0.0f };
    white.p.noiseColour = -5.0f;
    white.p.amp = { -1.0f, 0.0f, 10.0f, 0.0f };
    white.start (69);
    juce::Random reference (1);
    for (int n = 0; n < 12; ++n)
        reference.nextFloat(); // the unison phases drawn at the start
    white.render (200);
    Envelope amp;
    amp.setup (-1.0f, 0.0f, 10.0f, 0.0f, kRate);
    amp.start();
    for (size_t n = 0; n < 200; ++n)
        EXPECT_FLOAT_EQ (white.left[n], 5.0f * (2.0f * reference.nextFloat() - 1.0f) * amp.step()) << n;
}

TEST (MirelVoice, ReleaseEndingMidSliceFreesTheVoice)
{
    VoiceFixture f;
    f.start (69);
    f.render (960);
    f.voice.release();
    EXPECT_FALSE (f.voice.gate);
    EXPECT_EQ (f.voice.note, 69); // a released voice keeps its note until the release ends

    f.render (9600);
    size_t last = 0;
    for (size_t n = 0; n < f.left.size(); ++n)
        if (f.left[n] != 0.0f)
            last = n;
    EXPECT_TRUE (f.voice.isFree());
    EXPECT_EQ (f.voice.note, -1);
    EXPECT_NE (last % 32, 31u); // the end fell inside a slice
    // Release 0: 0.0108 s time constant, about ln(5000) of them.
    EXPECT_NEAR ((double) last, std::log (5000.0) * 0.0108 * kRate, 40.0);

    // A free voice renders nothing and starts afresh.
    f.render (256);
    EXPECT_EQ (peak (f.left, 0), 0.0f);
    f.start (72);
    f.render (4800);
    EXPECT_NEAR (frequency (f.left, kRate, 0), 523.25, 0.1);
}

TEST (MirelVoice, LfoDelayFadesIn)
{
    VoiceFixture f;
    f.p.lfoDelay = { 0.0f, 0.01f, 0.01f, 3.0f };
    f.start (69);
    EXPECT_EQ (f.voice.lfoFade[0], 1.0f);
    EXPECT_EQ (f.voice.lfoFade[1], 0.0f);
    f.render (480);
    EXPECT_EQ (f.voice.lfoFade[1], 0.0f);
    f.render (120);
    EXPECT_NEAR (f.voice.lfoFade[1], 0.5f, 0.01f); // 5 ms from 0 to 1
    f.render (240);
    EXPECT_EQ (f.voice.lfoFade[2], 1.0f);
    EXPECT_EQ (f.voice.lfoFade[3], 0.0f);

    // A legato start keeps the fades and the time; a new start restarts them.
    f.start (70, 10.0f, -1.0f, true);
    EXPECT_EQ (f.voice.lfoFade[1], 1.0f);
    f.start (70, 10.0f, -1.0f, false);
    EXPECT_EQ (f.voice.lfoFade[1], 0.0f);
    EXPECT_EQ (f.voice.time, 0.0);
}

