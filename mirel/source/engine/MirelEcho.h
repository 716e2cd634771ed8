#pragma once

#include "MirelDelayLine.h"
#include "../MirelParameters.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace mirel
{
// Stereo echo up to 2.73 s with smoothed delay time and optional ping-pong; its output
// carries no dry signal.
struct Echo
{
    DelayLine lineLeft, lineRight;
    double sampleRate = 48000.0;
    float smoothedDelay = -1.0f; // samples; -1 until the first block

    // The controls the echo reads itself: time, repeats, mix, ping-pong; a missing one reads 0.
    std::array<const std::atomic<float>*, 4> controls {};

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

    // Reads the four controls once and processes left and right in place.
    void process (float* left, float* right, int n) noexcept
    {
        float v[4];
        for (size_t i = 0; i < 4; ++i)
            v[i] = controls[i] != nullptr ? controls[i]->load (std::memory_order_relaxed) : 0.0f;
        process (left, right, n, v[0], v[1], v[2], isSwitchOn (v[3]));
    }

    // time in seconds, repeats -10..10, mix 0..10; left and right processed in place.
    void process (float* left, float* right, int n, float time, float repeats, float mix, bool pingPong) noexcept
    {
        const float target = std::clamp (time, 0.001f, 2.73f) * (float) sampleRate;
        if (smoothedDelay < 0.0f)
            smoothedDelay = target;

        const float feedback = std::clamp (repeats * 0.1f, -0.98f, 0.98f);
        const float wet = std::clamp (mix, 0.0f, 10.0f) * 0.1f;

        // The two lines are sized, cleared and written together: one read position serves both.
        if (lineLeft.buffer.size() == lineRight.buffer.size() && lineLeft.writePos == lineRight.writePos)
        {
            const int length = (int) lineLeft.buffer.size();
            float* bufferLeft = lineLeft.buffer.data();
            float* bufferRight = lineRight.buffer.data();
            int writePos = lineLeft.writePos;
            float delay = smoothedDelay;
            for (int i = 0; i < n; ++i)
            {
                delay += (target - delay) * 0.0005f;
                const auto tap = DelayLine::place (length, writePos, delay);
                const float dl = bufferLeft[tap.p] + (bufferLeft[tap.q] - bufferLeft[tap.p]) * tap.fraction;
                const float dr = bufferRight[tap.p] + (bufferRight[tap.q] - bufferRight[tap.p]) * tap.fraction;
                bufferLeft[writePos] = (pingPong ? dr : dl) * feedback + left[i];
                bufferRight[writePos] = (pingPong ? dl : dr) * feedback + right[i];
                if (++writePos >= length)
                    writePos = 0;
                left[i] = dl * wet;
                right[i] = dr * wet;
            }
            smoothedDelay = delay;
            lineLeft.writePos = lineRight.writePos = writePos;
            return;
        }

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
