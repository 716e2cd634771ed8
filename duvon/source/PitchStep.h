#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

// Pitch in volts to Hz and to a phase step per sample, for the voices and the modulation.
namespace Pitch
{
    // 440 * 2^(v - 5) Hz with v clamped to -20..20, and its phase step at rate, limited to
    // 0.45; over the sample type: Math names the float and double types (F, D), exp2 and
    // widen (F to D).
    template <typename Math>
    typename Math::F hzOf (typename Math::F volts)
    {
        using F = typename Math::F;
        using std::clamp;
        return F (440.0f) * Math::exp2 (clamp (volts, F (-20.0f), F (20.0f)) - F (5.0f));
    }

    template <typename Math>
    typename Math::D incrementOf (typename Math::F volts, double rate)
    {
        using D = typename Math::D;
        using std::min;
        return min (D (0.45), Math::widen (hzOf<Math> (volts)) / D (rate));
    }

    // One sample, with the C library's exp2f.
    struct Scalar
    {
        using F = float;
        using D = double;
        static float exp2 (float x) { return std::exp2 (x); }
        static double widen (float x) { return x; }
    };

    inline double increment (float volts, double rate) { return incrementOf<Scalar> (volts, rate); }
}

// A pitch and its phase step, so that a pitch standing still is converted once.
struct PitchStep
{
    float volts = std::numeric_limits<float>::quiet_NaN();
    double increment = 0.0;

    double at (float newVolts, double rate)
    {
        if (! (newVolts == volts))
            *this = { newVolts, Pitch::increment (newVolts, rate) };
        return increment;
    }
};
