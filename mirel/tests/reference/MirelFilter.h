// The scalar engine as it was before vectorisation, kept as the reference of the comparison tests.
#pragma once

#include "engine/MirelFilter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace mirel::reference
{
// tanh for the filters' saturation, within 3e-7 of std::tanh at a fraction of its cost:
// an odd Taylor series near 0, 1 - 2 / (e^2|x| + 1) beyond, and the sign put back.
inline float saturate (float x) noexcept
{
    const float a = std::abs (x);
    if (a < 0.25f)
    {
        const float x2 = x * x;
        return x * (1.0f + x2 * (-1.0f / 3.0f + x2 * (2.0f / 15.0f + x2 * (-17.0f / 315.0f + x2 * (62.0f / 2835.0f)))));
    }
    if (! (a < 9.0f))
        return std::copysign (a > 0.0f ? 1.0f : x, x); // 1 at and past float's tanh limit; NaN stays NaN
    const float t = 1.0f - 2.0f / (std::exp (2.0f * a) + 1.0f);
    return std::copysign (t, x);
}

// One state-variable cell (trapezoidal integrators).
struct FilterCell
{
    float g = 0, k = 1, a1 = 0, a2 = 0, a3 = 0; // coefficients
    float ic1eq = 0, ic2eq = 0;                 // integrator states
    float low = 0, band = 0, high = 0;          // last outputs

    void clearState() noexcept { ic1eq = ic2eq = low = band = high = 0.0f; }

    void setCoefficients (float newG, float newK) noexcept
    {
        g = newG;
        k = newK;
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }

    void process (float x) noexcept
    {
        const float e = x - ic2eq;
        const float bp = a1 * ic1eq + a2 * e;
        const float lp = ic2eq + a2 * ic1eq + a3 * e;
        ic1eq = 2.0f * bp - ic1eq;
        ic2eq = 2.0f * lp - ic2eq;
        low = lp;
        band = bp;
        high = x - k * bp - lp;
    }
};

// Three cells on one input: cell 1's low-pass is heard; Mix 2 and Mix 3 add tanh-driven
// copies of it whose drive follows cell 2's high-pass and cell 3's band-pass.
struct FilterChannel
{
    std::array<FilterCell, 3> cells;

    void clearState() noexcept
    {
        for (auto& cell : cells)
            cell.clearState();
    }

    float process (float x, float mix2, float mix3) noexcept
    {
        // Silence into a filter at rest stays exactly silent: skip the arithmetic.
        if (x == 0.0f && isAtRest())
            return 0.0f;

        for (auto& cell : cells)
            cell.process (x);

        const float low = cells[0].low;
        float out = low;

        if (mix2 != 0.0f)
            out += (mix2 * 0.1f) * 5.0f * saturate (low * (1.0f + 0.5f * std::min (std::abs (cells[1].high), 10.0f)) / 5.0f);
        if (mix3 != 0.0f)
            out += (mix3 * 0.1f) * 5.0f * saturate (low * (1.0f + 0.5f * std::min (std::abs (cells[2].band), 10.0f)) / 5.0f);

        return out;
    }

    bool isAtRest() const noexcept
    {
        for (const auto& cell : cells)
            if (cell.ic1eq != 0.0f || cell.ic2eq != 0.0f || cell.low != 0.0f || cell.band != 0.0f || cell.high != 0.0f)
                return false;
        return true;
    }
};

// The settings type is the snapshot's own.
using mirel::FilterSettings;

// Damping of the cells for a resonance of 0..9.8.
inline float filterDamping (float resonance) noexcept
{
    return 1.0f / (resonance * resonance * 0.4f + 0.5f);
}

// Frequency in Hz of a cutoff value plus modulation, clamped to 10 Hz .. 0.45 x rate.
float filterCellFrequency (float cutoffPlusModulation, float rate) noexcept;

// Sets the coefficients of a filter's left and right channel; only cell 1 follows the modulation.
void setFilterCoefficients (FilterChannel& left, FilterChannel& right, const FilterSettings& settings,
                            float modulation, float rate) noexcept;

// The inputs of a filter's last coefficient computation: cells whose inputs did not
// change keep their coefficients and skip the tangent.
struct FilterTuning
{
    static constexpr float unset = std::numeric_limits<float>::quiet_NaN();
    std::array<float, 3> pitch { unset, unset, unset }; // cutoff (plus modulation for cell 1)
    float resonance = unset;
    float rate = unset;
};

void setFilterCoefficients (FilterChannel& left, FilterChannel& right, const FilterSettings& settings,
                            float modulation, float rate, FilterTuning& tuning) noexcept;
}
