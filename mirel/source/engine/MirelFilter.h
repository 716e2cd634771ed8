#pragma once

#include <array>

namespace mirel
{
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

    float process (float x, float mix2, float mix3) noexcept;
};

// One filter's settings as the voice reads them (0..10 cutoffs on the pitch scale).
struct FilterSettings
{
    float cutoff1 = 0, cutoff2 = 0, cutoff3 = 0, resonance = 0, mix2 = 0, mix3 = 0;
};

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
}
