#pragma once

#include "VantleSnapshot.h"
#include "VantleVectorMath.h"

#include <cmath>

// A phase accumulator whose steps are corrected by a two-sample polynomial; the output
// runs one sample late so the correction can reach back to the previous sample.
struct VantleOscillator
{
    double phase = 0.0;
    float pending = 0.0f;

    // The saw, triangle or pulse at phase p in double, for a double or a Double2 of phases.
    template <int wave, typename D>
    static D steppedWave (D p)
    {
        using std::abs;
        using VantleVectorMath::abs;
        using VantleVectorMath::select;
        if constexpr (wave == (int) VantleWaveform::saw)
            return 1.0 - 2.0 * p;
        else if constexpr (wave == (int) VantleWaveform::triangle)
            return 1.0 - 4.0 * abs (p - 0.5);
        else
            return select (p < 0.5, D {} + 1.0, D {} - 1.0);
    }

    static float waveform (int wave, double p)
    {
        switch (wave)
        {
            case (int) VantleWaveform::saw:      return (float) steppedWave<(int) VantleWaveform::saw> (p);
            case (int) VantleWaveform::triangle: return (float) steppedWave<(int) VantleWaveform::triangle> (p);
            case (int) VantleWaveform::pulse:    return (float) steppedWave<(int) VantleWaveform::pulse> (p);
            // sin (2 pi p) from the series, rounded to float as the library's double sin would be
            default:                             return (float) VantleVectorMath::sinTwoPi (VantleVectorMath::Double2 { p, p })[0];
        }
    }
    static float waveform (VantleWaveform wave, double p) { return waveform ((int) wave, p); }
    // Writes the output sample into out; returns the wrap fraction or -1.
    float tick (double increment, int wave, float syncFraction, float& out)
    {
        double newPhase;
        float d;
        float fraction;

        if (syncFraction >= 0.0f)
        {
            const float t = syncFraction;
            newPhase = (double) t * increment;
            d = waveform (wave, newPhase);
            if (wave != (int) VantleWaveform::triangle)
            {
                double atReset = phase + (1.0 - (double) t) * increment;
                atReset -= std::floor (atReset);
                const float h = (waveform (wave, 0.0) - waveform (wave, atReset)) * 0.5f;
                pending += h * t * t;
                d -= h * (1.0f - t) * (1.0f - t);
            }
            fraction = t;
        }
        else
        {
            newPhase = phase + increment;
            fraction = -1.0f;
            bool wrapped = false;
            if (newPhase >= 1.0)
            {
                newPhase -= 1.0;
                fraction = (float) (newPhase / increment);
                wrapped = true;
            }
            d = waveform (wave, newPhase);
            const bool stepped = wave == (int) VantleWaveform::saw || wave == (int) VantleWaveform::pulse;
            if (wrapped && stepped)
            {
                pending += fraction * fraction;
                d -= (1.0f - fraction) * (1.0f - fraction);
            }
            else if (! wrapped && wave == (int) VantleWaveform::pulse && phase < 0.5 && newPhase >= 0.5)
            {
                const float u = (float) ((newPhase - 0.5) / increment);
                pending -= u * u;
                d += (1.0f - u) * (1.0f - u);
            }
        }

        out = 5.0f * pending;
        pending = d;
        phase = newPhase;
        return fraction;
    }
    // n free-running sine ticks (n at most 64), as tick (increments[j], sine, -1, out[j])
    // would give them, wrap fractions into wraps. The phases run first; the sines follow
    // four at a time (VantleVectorMath::sines).
    void runFreeSine (const double* increments, float* out, float* wraps, int n)
    {
        if (n <= 0)
            return;
        double phases[68];
        double p = phase;
        for (int j = 0; j < n; ++j)
        {
            p += increments[j];
            wraps[j] = -1.0f;
            if (p >= 1.0)
            {
                p -= 1.0;
                wraps[j] = (float) (p / increments[j]);
            }
            phases[j] = p;
        }
        phase = p;
        const int padded = (n + 3) & ~3;
        for (int j = n; j < padded; ++j)
            phases[j] = p;
        float s[68];
        VantleVectorMath::sines (phases, s, padded);
        out[0] = 5.0f * pending;
        for (int j = 1; j < n; ++j)
            out[j] = 5.0f * s[j - 1];
        pending = s[n - 1];
    }
    // n ticks of a saw, triangle or pulse, as tick (increments[j], wave, sync[j], out[j]) gives
    // them: synced to the fractions in sync, or free (sync null) with the wrap fractions
    // into wraps. Four samples at a time where none of them resets, wraps or (the pulse)
    // crosses the middle; the others tick by tick.
    template <int wave>
    void runStepped (const double* increments, const float* sync, float* wraps, float* out, int n)
    {
        using namespace VantleVectorMath;
        int j = 0;
        for (; j + 4 <= n; j += 4)
        {
            const double p0 = phase + increments[j], p1 = p0 + increments[j + 1];
            const double p2 = p1 + increments[j + 2], p3 = p2 + increments[j + 3];
            const Double2 low { p0, p1 }, high { p2, p3 };
            int steps = laneBits (low >= 1.0) | laneBits (high >= 1.0);
            if constexpr (wave == (int) VantleWaveform::pulse)
                steps |= (laneBits (Double2 { phase, p0 } < 0.5) & laneBits (low >= 0.5))
                         | (laneBits (Double2 { p1, p2 } < 0.5) & laneBits (high >= 0.5));
            const bool resets = sync != nullptr && anyLane (load (sync + j) >= 0.0f);
            if (resets || steps != 0)
            {
                for (int i = j; i < j + 4; ++i)
                    tickAt (wave, increments, sync, wraps, out, i);
                continue;
            }
            const Float4 d = toFloat (steppedWave<wave> (low), steppedWave<wave> (high));
            store (out + j, 5.0f * shiftIn (d, pending));
            if (sync == nullptr)
                store (wraps + j, splat (-1.0f));
            pending = d[3];
            phase = p3;
        }
        for (; j < n; ++j)
            tickAt (wave, increments, sync, wraps, out, j);
    }
    // Tick j of runStepped.
    void tickAt (int wave, const double* increments, const float* sync, float* wraps, float* out, int j)
    {
        if (sync != nullptr)
            tick (increments[j], wave, sync[j], out[j]);
        else
            wraps[j] = tick (increments[j], wave, -1.0f, out[j]);
    }
    float tick (double increment, VantleWaveform wave, float syncFraction, float& out)
    {
        return tick (increment, (int) wave, syncFraction, out);
    }
};
