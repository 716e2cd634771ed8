// The scalar engine as it was before vectorisation, kept as the reference of the comparison tests.
#pragma once

namespace mirel::reference
{
// One-pole DC blocker: y = x - x1 + R * y1.
struct DcBlocker
{
    float coefficient = 0.999f;
    float previousInput = 0.0f;
    float previousOutput = 0.0f;

    void reset (float newCoefficient) noexcept
    {
        coefficient = newCoefficient;
        previousInput = previousOutput = 0.0f;
    }

    float process (float x) noexcept
    {
        const float y = x - previousInput + coefficient * previousOutput;
        previousInput = x;
        previousOutput = y;
        return y;
    }
};
}
