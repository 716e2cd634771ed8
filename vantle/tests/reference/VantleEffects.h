#pragma once

// Today's scalar engine, kept unchanged as the reference the optimised engine is compared with.

#include <cstddef>
#include <vector>

namespace VantleReferenceEngine
{
// A circular delay line read with linear interpolation.
struct VantleDelayLine
{
    std::vector<float> samples;
    int writeIndex = 0;

    void resize (int n);
    float read (float delay) const;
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

    void prepare (double rate);
    void process (float* mix, int count, const VantleEffectParameters& p);
    void process (float* mix, int count, float flangeRate, float flangeMod, float flangeTone, float flangeFeedback,
                  float flangeAmount, float echoDelay, float echoRepeat, float echoAmount)
    {
        process (mix, count, { flangeRate, flangeMod, flangeTone, flangeFeedback, flangeAmount,
                               echoDelay, echoRepeat, echoAmount });
    }
};
} // namespace VantleReferenceEngine
