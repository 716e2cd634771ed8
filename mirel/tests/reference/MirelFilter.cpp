// The scalar engine as it was before vectorisation, kept as the reference of the comparison tests.
#include "MirelFilter.h"

#include <algorithm>
#include <cmath>

namespace mirel::reference
{


float filterCellFrequency (float cutoffPlusModulation, float rate) noexcept
{
    // Cutoff is in octaves with 5 at 440 Hz: 6 gives 880 Hz and 4 gives 220 Hz.
    const float f = 440.0f * std::exp2 (cutoffPlusModulation - 5.0f);
    const float top = 0.45f * rate;
    if (! (f > 10.0f))
        return 10.0f; // a NaN reads as the bottom too
    return f > top ? top : f;
}

void setFilterCoefficients (FilterChannel& left, FilterChannel& right, const FilterSettings& settings,
                            float modulation, float rate) noexcept
{
    FilterTuning fresh;
    setFilterCoefficients (left, right, settings, modulation, rate, fresh);
}

void setFilterCoefficients (FilterChannel& left, FilterChannel& right, const FilterSettings& settings,
                            float modulation, float rate, FilterTuning& tuning) noexcept
{
    constexpr float pi = 3.14159265358979323846f;
    // A change of resonance or rate recomputes all three cells; the NaN defaults of a fresh
    // FilterTuning never compare equal, so the first call sets every cell.
    const bool sameShape = settings.resonance == tuning.resonance && rate == tuning.rate;
    const float k = filterDamping (settings.resonance);
    const float pitches[3] = { modulation + settings.cutoff1, settings.cutoff2, settings.cutoff3 };

    for (int c = 0; c < 3; ++c)
    {
        if (sameShape && pitches[c] == tuning.pitch[(size_t) c])
            continue;
        tuning.pitch[(size_t) c] = pitches[c];
        // Prewarped integrator gain g = tan(π f / rate); at the top frequency, 0.45 × rate, g =
        // tan(0.45π) ≈ 6.31.
        const float g = std::tan (pi * filterCellFrequency (pitches[c], rate) / rate);
        left.cells[(size_t) c].setCoefficients (g, k);
        right.cells[(size_t) c].setCoefficients (g, k);
    }
    tuning.resonance = settings.resonance;
    tuning.rate = rate;
}
}
