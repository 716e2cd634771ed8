#pragma once

#include "VantleVectorMath.h"

#include <cmath>

// Pitch and level formulas of the voices. A template over the sample type serves a float
// and four float lanes alike.
namespace VantleDsp
{
    constexpr float twoPi = 6.2831855f;
    constexpr float pi = 3.1415927f;

    // Hz of a pitch on the instrument's scale (5 is 440 Hz), through the given 2^x.
    template <typename T, typename Exp2>
    __attribute__ ((always_inline)) inline T hz (T pitch, Exp2&& exp2)
    {
        return 440.0f * exp2 (pitch - 5.0f);
    }

    template <typename T>
    T hz (T pitch)
    {
        using std::exp2;
        using VantleVectorMath::exp2;
        return hz (pitch, [] (T x) { return exp2 (x); });
    }

    // A one-pole filter's frequency kept between 1e-4 Hz and nyq (NaN goes to nyq).
    template <typename T>
    T clampPoleHz (T f, T nyq)
    {
        using VantleVectorMath::select;
        const T limited = select (f < nyq, f, nyq);
        return select (f < 1.0e-4f, T {} + 1.0e-4f, limited);
    }

    // 1 - e^(-2 pi f / sr), f clamped as above to 0.45 of the rate.
    inline float onePoleCoefficient (float f, float sr)
    {
        return 1.0f - std::exp (-twoPi * clampPoleHz (f, 0.45f * sr) / sr);
    }

    // Cycles per sample of a pitch, limited to 0.45.
    double pitchToIncrement (float pitch, double sampleRate);
    // amount * level * 1.5 / 10 + (10 - amount), both on the 0 to 10 scale.
    inline float velocityScale (float amount, float level) { return amount * level * 1.5f / 10.0f + (10.0f - amount); }
    // MIDI velocity on the 0 to 10 scale.
    float velocityToLevel (int velocity);
}
