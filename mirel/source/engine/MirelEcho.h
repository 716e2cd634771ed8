#pragma once

#include "MirelDelayLine.h"

#include <algorithm>

namespace mirel
{
// Stereo echo up to 2.73 s with smoothed delay time and optional ping-pong; its output
// carries no dry signal.
struct Echo
{
    DelayLine lineLeft, lineRight;
    double sampleRate = 48000.0;
    float smoothedDelay = -1.0f; // samples; -1 until the first block

    void prepare (double newSampleRate)
    {
        sampleRate = newSampleRate;
        const int length = (int) (2.75 * newSampleRate) + 4;
        lineLeft.resize (length);
        lineRight.resize (length);
        smoothedDelay = -1.0f;
    }

    void clear() noexcept
    {
        lineLeft.clear();
        lineRight.clear();
    }

    // time in seconds, repeats -10..10, mix 0..10; left and right processed in place.
    void process (float* left, float* right, int n, float time, float repeats, float mix, bool pingPong) noexcept
    {
        const float target = std::clamp (time, 0.001f, 2.73f) * (float) sampleRate;
        if (smoothedDelay < 0.0f)
            smoothedDelay = target;

        const float feedback = std::clamp (repeats * 0.1f, -0.98f, 0.98f);
        const float wet = std::clamp (mix, 0.0f, 10.0f) * 0.1f;

        for (int i = 0; i < n; ++i)
        {
            smoothedDelay += (target - smoothedDelay) * 0.0005f;
            const float dl = lineLeft.read (smoothedDelay);
            const float dr = lineRight.read (smoothedDelay);
            lineLeft.write ((pingPong ? dr : dl) * feedback + left[i]);
            lineRight.write ((pingPong ? dl : dr) * feedback + right[i]);
            left[i] = dl * wet;
            right[i] = dr * wet;
        }
    }
};
}
