#pragma once

#include "ReverbLanes.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Low- and high-pass band limit, stereo reverb and the equal-power dry/wet blend.
struct EffectSection
{
    double rate = 44100.0;
    float lpCoef = 1.0f, lpState = 0.0f;
    float hpCoef = 1.0f, hpState = 0.0f; // hpState is the low band the high-pass removes
    juce::Reverb reverb; // holds the settings in force; the lanes compute the reverb
    ReverbLanes lanes;
    juce::AudioBuffer<float> wetBuffer;

    void prepare (double newRate, int maxBlock);
    void reset();

    // Cutoffs are pitches (5 = 440 Hz, one octave per unit); mix runs -5 (dry) to 5 (wet).
    void process (const float* mix, float* left, float* right, int count,
                  float loPass, float hiPass, float size, float width, float damp, float mixAmount);
};

// One-pole DC blocker with a corner near 5 Hz.
struct DcBlocker
{
    float R = 0.999f;
    float x1 = 0.0f, y1 = 0.0f;

    void prepare (double rate)
    {
        R = (float) (1.0 - 10.0 * juce::MathConstants<double>::pi / rate);
        x1 = y1 = 0.0f;
    }

    float process (float x)
    {
        const float y = x - x1 + R * y1;
        x1 = x;
        y1 = y;
        return y;
    }
};

// Output stage of one channel: x = out * gain, through the DC blocker when it is enabled,
// then out = tanh(x).
void saturateOutput (float* out, int count, float gain, DcBlocker& blocker, bool dcBlockerEnabled);
