#pragma once

#include "MirelSimd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace mirel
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

// One sample of a state-variable cell (trapezoidal integrators) on input x: the integrator
// states s1, s2 move on, lp and bp are the low- and band-pass outputs. On one float or on
// four lanes, each lane a cell of its own.
template <typename Sample>
inline void stepFilterCell (Sample x, Sample a1, Sample a2, Sample a3, Sample& s1, Sample& s2, Sample& lp, Sample& bp) noexcept
{
    const Sample e = x - s2;
    bp = a1 * s1 + a2 * e;
    lp = s2 + a2 * s1 + a3 * e;
    s1 = 2.0f * bp - s1;
    s2 = 2.0f * lp - s2;
}

// The cell's high-pass output from the same sample.
template <typename Sample>
inline Sample filterCellHigh (Sample x, Sample k, Sample lp, Sample bp) noexcept
{
    return x - k * bp - lp;
}

// A filter channel's output from its cells' outputs: cell 1's low-pass, plus Mix 2 and
// Mix 3's tanh-driven copies of it whose drive follows cell 2's high-pass and cell 3's
// band-pass.
inline float mixFilterOutput (float low1, float high2, float band3, float mix2, float mix3) noexcept
{
    float out = low1;
    if (mix2 != 0.0f)
        out += (mix2 * 0.1f) * 5.0f * saturate (low1 * (1.0f + 0.5f * std::min (std::abs (high2), 10.0f)) / 5.0f);
    if (mix3 != 0.0f)
        out += (mix3 * 0.1f) * 5.0f * saturate (low1 * (1.0f + 0.5f * std::min (std::abs (band3), 10.0f)) / 5.0f);
    return out;
}

// One state-variable cell.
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
        stepFilterCell (x, a1, a2, a3, ic1eq, ic2eq, low, band);
        high = filterCellHigh (x, k, low, band);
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
        return processMoving (x, mix2, mix3);
    }

    // The same for a caller that knows the filter is not at rest or the input not silent.
    float processMoving (float x, float mix2, float mix3) noexcept
    {
        for (auto& cell : cells)
            cell.process (x);
        return mixFilterOutput (cells[0].low, cells[1].high, cells[2].band, mix2, mix3);
    }

    bool isAtRest() const noexcept
    {
        for (const auto& cell : cells)
            if (cell.ic1eq != 0.0f || cell.ic2eq != 0.0f || cell.low != 0.0f || cell.band != 0.0f || cell.high != 0.0f)
                return false;
        return true;
    }
};

// Lane layout of a filter's left and right channel side by side: the six cells in two
// registers, lanes { left 1, left 2, left 3, right 1 } and { right 2, right 3, -, - }.
template <typename Field>
inline void gatherFilterCells (Float4 (&lanes)[2], const FilterChannel& left, const FilterChannel& right, Field field) noexcept
{
    lanes[0] = Float4 { left.cells[0].*field, left.cells[1].*field, left.cells[2].*field, right.cells[0].*field };
    lanes[1] = Float4 { right.cells[1].*field, right.cells[2].*field, 0.0f, 0.0f };
}

// One filter's coefficients in that layout.
struct FilterLaneCoefficients
{
    Float4 a1[2], a2[2], a3[2], k[2]; // unset until gather

    void gather (const FilterChannel& left, const FilterChannel& right) noexcept
    {
        gatherFilterCells (a1, left, right, &FilterCell::a1);
        gatherFilterCells (a2, left, right, &FilterCell::a2);
        gatherFilterCells (a3, left, right, &FilterCell::a3);
        gatherFilterCells (k, left, right, &FilterCell::k);
    }
};

// One filter's left and right channel side by side for a slice, in the layout above. Each
// lane does what FilterCell::process does; the states are taken from the channels (load)
// and handed back (store), the coefficients again after every refresh.
struct FilterLanes
{
    // Unset until load.
    Float4 ic1eq[2], ic2eq[2], low[2], band[2], high[2];
    FilterLaneCoefficients coefficients;

    template <typename Field>
    static void scatter (const Float4 (&lanes)[2], FilterChannel& left, FilterChannel& right, Field field) noexcept
    {
        left.cells[0].*field = lanes[0][0];
        left.cells[1].*field = lanes[0][1];
        left.cells[2].*field = lanes[0][2];
        right.cells[0].*field = lanes[0][3];
        right.cells[1].*field = lanes[1][0];
        right.cells[2].*field = lanes[1][1];
    }

    void loadCoefficients (const FilterChannel& left, const FilterChannel& right) noexcept
    {
        coefficients.gather (left, right);
    }
    // The states alone; the coefficients are set apart.
    void loadState (const FilterChannel& left, const FilterChannel& right) noexcept
    {
        gatherFilterCells (ic1eq, left, right, &FilterCell::ic1eq);
        gatherFilterCells (ic2eq, left, right, &FilterCell::ic2eq);
        gatherFilterCells (low, left, right, &FilterCell::low);
        gatherFilterCells (band, left, right, &FilterCell::band);
        gatherFilterCells (high, left, right, &FilterCell::high);
    }
    void load (const FilterChannel& left, const FilterChannel& right) noexcept
    {
        loadCoefficients (left, right);
        loadState (left, right);
    }
    void store (FilterChannel& left, FilterChannel& right) const noexcept
    {
        scatter (ic1eq, left, right, &FilterCell::ic1eq);
        scatter (ic2eq, left, right, &FilterCell::ic2eq);
        scatter (low, left, right, &FilterCell::low);
        scatter (band, left, right, &FilterCell::band);
        scatter (high, left, right, &FilterCell::high);
    }

    // FilterChannel::processMoving on both channels, sample by sample over n samples.
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
                  float mix2, float mix3) noexcept;
    // The same over samples at[0] .. to - 1 in runs, run j from sample at[j] with the
    // coefficients sets[j]; the coefficients are the last run's after.
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, const int* at,
                  const FilterLaneCoefficients* const* sets, int runs, int to, float mix2, float mix3) noexcept;

    // The runs with the state in registers. A cell's `high` is an output only: without the
    // mixes it is needed after the last sample alone, and is worked out there.
    template <bool mixed>
    void run (const float* inLeft, const float* inRight, float* outLeft, float* outRight, const int* at,
              const FilterLaneCoefficients* const* sets, int runs, int to, float mix2, float mix3) noexcept;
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
