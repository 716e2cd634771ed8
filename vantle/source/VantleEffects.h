#pragma once

#include "VantleVectors.h"

#include <cstddef>
#include <vector>

// A circular delay line read with linear interpolation.
struct VantleDelayLine
{
    std::vector<float> samples;
    int writeIndex = 0;

    void resize (int n);
    float read (float delay) const;
    // The reads of the next four samples, at delays of at least 4 (so none reaches a sample
    // of the four), as read before each write would give them.
    VantleVectorMath::Float4 readFour (VantleVectorMath::Float4 delay) const;
    // The four writes, when they do not wrap.
    void writeFour (VantleVectorMath::Float4 values);
    // Whether readFour and writeFour serve the next four samples at these delays.
    bool fitsFour (VantleVectorMath::Float4 delay) const;
    void write (float value)
    {
        samples[(std::size_t) writeIndex] = value;
        if (++writeIndex >= (int) samples.size())
            writeIndex = 0;
    }
};

struct VantleDcBlocker
{
    float R = 0.995f;
    float x1 = 0.0f;
    float y1 = 0.0f;
};

// Values of rows flangeRate to echoAmount for one block.
struct VantleEffectParameters
{
    float flangeRate, flangeMod, flangeTone, flangeFeedback, flangeAmount;
    float echoDelay, echoRepeat, echoAmount;
};

// The flanger and echo after the voice mix.
struct VantleEffects
{
    double sampleRate = 44100.0;
    VantleDelayLine flangerLine, echoLine;
    double flangerLfoPhase = 0.0;
    VantleDcBlocker dcBlocker;

    // The block's settings of the flanger and echo from the parameters.
    struct Settings
    {
        float sr, flangeMod, flangeTone, fb1, wet1, echoDelay, fb2, wet2;
    };

    void prepare (double rate);
    void process (float* mix, int count, const VantleEffectParameters& p);
    Settings settingsFor (const VantleEffectParameters& p) const;
    // One sample through both, and four (false, leaving all as they were, where their
    // delays are too short or a line's writes would wrap).
    float processOne (const Settings& s, float x, float lfo);
    bool processFour (const Settings& s, float* mix, const float* lfo);
    void process (float* mix, int count, float flangeRate, float flangeMod, float flangeTone, float flangeFeedback,
                  float flangeAmount, float echoDelay, float echoRepeat, float echoAmount)
    {
        process (mix, count, { flangeRate, flangeMod, flangeTone, flangeFeedback, flangeAmount,
                               echoDelay, echoRepeat, echoAmount });
    }
};
