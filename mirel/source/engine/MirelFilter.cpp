#include "MirelFilter.h"

#include <algorithm>
#include <cmath>

namespace mirel
{
float FilterChannel::process (float x, float mix2, float mix3) noexcept
{
    for (auto& cell : cells)
        cell.process (x);

    const float low = cells[0].low;
    float out = low;

    if (mix2 != 0.0f)
        out += (mix2 * 0.1f) * 5.0f * std::tanh (low * (1.0f + 0.5f * std::min (std::abs (cells[1].high), 10.0f)) / 5.0f);
    if (mix3 != 0.0f)
        out += (mix3 * 0.1f) * 5.0f * std::tanh (low * (1.0f + 0.5f * std::min (std::abs (cells[2].band), 10.0f)) / 5.0f);

    return out;
}

float filterCellFrequency (float cutoffPlusModulation, float rate) noexcept
{
    const float f = 440.0f * std::exp2 (cutoffPlusModulation - 5.0f);
    const float top = 0.45f * rate;
    if (! (f > 10.0f))
        return 10.0f; // a NaN reads as the bottom too
    return f > top ? top : f;
}

void setFilterCoefficients (FilterChannel& left, FilterChannel& right, const FilterSettings& settings,
                            float modulation, float rate) noexcept
{
    constexpr float pi = 3.14159265358979323846f;
    const float k = filterDamping (settings.resonance);
    const float frequencies[3] = { filterCellFrequency (modulation + settings.cutoff1, rate),
                                   filterCellFrequency (settings.cutoff2, rate),
                                   filterCellFrequency (settings.cutoff3, rate) };

    for (int c = 0; c < 3; ++c)
    {
        const float g = std::tan (pi * frequencies[c] / rate);
        left.cells[(size_t) c].setCoefficients (g, k);
        right.cells[(size_t) c].setCoefficients (g, k);
    }
}
}
