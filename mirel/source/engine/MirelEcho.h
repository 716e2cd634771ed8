#pragma once

#include "MirelDelayLine.h"
#include "MirelSimd.h"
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
            int i = 0;
            for (; i + 4 <= n; i += 4)
                if (! processFour (left + i, right + i, target, feedback, wet, pingPong))
                    processShared (left + i, right + i, 4, target, feedback, wet, pingPong);
            processShared (left + i, right + i, n - i, target, feedback, wet, pingPong);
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

    // The shared-position loop, sample by sample.
    void processShared (float* left, float* right, int n, float target, float feedback, float wet, bool pingPong) noexcept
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
            const float dl = interpolate (bufferLeft[tap.p], bufferLeft[tap.q], tap.fraction);
            const float dr = interpolate (bufferRight[tap.p], bufferRight[tap.q], tap.fraction);
            bufferLeft[writePos] = (pingPong ? dr : dl) * feedback + left[i];
            bufferRight[writePos] = (pingPong ? dl : dr) * feedback + right[i];
            if (++writePos >= length)
                writePos = 0;
            left[i] = dl * wet;
            right[i] = dr * wet;
        }
        smoothedDelay = delay;
        lineLeft.writePos = lineRight.writePos = writePos;
    }

    // Four samples of processShared at once, when the four read at one whole delay of at
    // least 4 (every read comes before the four writes) and no read or write wraps. Lane k
    // holds sample k. Returns false, having changed nothing, otherwise.
    bool processFour (float* left, float* right, float target, float feedback, float wet, bool pingPong) noexcept
    {
        const int length = (int) lineLeft.buffer.size();
        const int writePos = lineLeft.writePos;
        float d[4];
        float delay = smoothedDelay;
        for (float& dk : d)
            dk = delay += (target - delay) * 0.0005f;
        const int whole = (int) d[0];
        const float most = (float) (length - 2);
        for (float dk : d)
            if (! (dk >= 4.0f && dk <= most && (int) dk == whole))
                return false;
        const int p = writePos - whole;
        if (p < 1 || writePos + 3 >= length)
            return false;

        float* bufferLeft = lineLeft.buffer.data();
        float* bufferRight = lineRight.buffer.data();
        const Float4 fraction = load (d) - (float) whole;
        const Float4 dl = interpolate (load (bufferLeft + p), load (bufferLeft + p - 1), fraction);
        const Float4 dr = interpolate (load (bufferRight + p), load (bufferRight + p - 1), fraction);
        store (bufferLeft + writePos, (pingPong ? dr : dl) * feedback + load (left));
        store (bufferRight + writePos, (pingPong ? dl : dr) * feedback + load (right));
        store (left, dl * wet);
        store (right, dr * wet);
        smoothedDelay = delay;
        lineLeft.writePos = lineRight.writePos = writePos + 4 >= length ? 0 : writePos + 4;
        return true;
    }

    // A read between a position and its older neighbour.
    template <typename Sample>
    static Sample interpolate (Sample at, Sample older, Sample fraction) noexcept
    {
        return at + (older - at) * fraction;
    }
};
}
