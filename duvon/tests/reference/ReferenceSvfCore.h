#pragma once

#include <cmath>

// The scalar engine as it was before the voice was vectorised, kept unchanged as the
// reference the engine is compared with sample by sample.
namespace reference
{
// One two-integrator state-variable filter core in trapezoidal form; band-pass output.
struct SvfCore
{
    float g = 0.0f;  // tan (pi f / sample rate)
    float k = 1.0f;  // damping, 1 / Q
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
    float gain = 1.0f; // sqrt (k), applied to the band output
    float ic1eq = 0.0f, ic2eq = 0.0f;

    void setCoefficients (float newG, float newK)
    {
        g = newG;
        k = newK;
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
        gain = std::sqrt (k);
    }

    void clear() { ic1eq = 0.0f; ic2eq = 0.0f; }

    float processBand (float u)
    {
        const float u3 = u - ic2eq;
        const float u1 = a1 * ic1eq + a2 * u3;
        const float u2 = ic2eq + a2 * ic1eq + a3 * u3;
        ic1eq = 2.0f * u1 - ic1eq;
        ic2eq = 2.0f * u2 - ic2eq;
        return u1;
    }
};
} // namespace reference
