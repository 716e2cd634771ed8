/*
 * Stereo state-variable filter processing and coefficient setup. FilterLanes::run packs both
 * channels into two four-lane cells so one pass steps every lane per sample, taking coefficient
 * sets that may change at given sample indices within a block. The outputs are either the low-pass
 * lanes alone or a blend of low, high and band lanes through mixFilterOutput.
 * setFilterCoefficients turns pitch controls into tan-prewarped gains and uses a FilterTuning
 * cache to skip cells whose inputs have not changed.
 */
#include "MirelFilter.h"

#include <algorithm>
#include <cmath>

namespace mirel
{
MIREL_WIDE_PATH void FilterLanes::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
                           float mix2, float mix3) noexcept
{
    // A single run starting at sample 0 with the current set, so the whole block uses one set of
    // coefficients.
    const int from = 0;
    const FilterLaneCoefficients* const set = &coefficients;
    process (inLeft, inRight, outLeft, outRight, &from, &set, 1, n, mix2, mix3);
}

MIREL_WIDE_PATH void FilterLanes::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                           const int* at, const FilterLaneCoefficients* const* sets, int runs, int to,
                                           float mix2, float mix3) noexcept
{
    // With both mixes at zero only the low-pass lanes are used, so the high-pass work is left out.
    if (mix2 == 0.0f && mix3 == 0.0f)
        run<false> (inLeft, inRight, outLeft, outRight, at, sets, runs, to, mix2, mix3);
    else
        run<true> (inLeft, inRight, outLeft, outRight, at, sets, runs, to, mix2, mix3);
}

template <bool mixed>
void FilterLanes::run (const float* inLeft, const float* inRight, float* outLeft, float* outRight, const int* at,
                       const FilterLaneCoefficients* const* sets, int runs, int to, float mix2, float mix3) noexcept
{
    // Nothing to do: the filter state is left untouched.
    if (runs <= 0 || at[0] >= to)
        return;
    // The state stays in locals for the whole block and is written back once at the end.
    Float4 s1a = ic1eq[0], s1b = ic1eq[1], s2a = ic2eq[0], s2b = ic2eq[1];
    Float4 xa {}, xb {}, lpA {}, lpB {}, bpA {}, bpB {};
    for (int j = 0; j < runs; ++j)
    {
        // Run j uses this set for samples at[j] up to the next run's start, or up to `to` for the
        // last run; the member ends up holding the last set used.
        const FilterLaneCoefficients c = *sets[j];
        coefficients = c;
        const int end = j + 1 < runs ? at[j + 1] : to;
        for (int i = at[j]; i < end; ++i)
        {
            const float l = inLeft[i], r = inRight[i];
            // Left fills lanes 0..2 of the first cell and right fills lane 3; the second cell
            // takes right in lanes 0..1 and zeros elsewhere, matching the lanes read out below.
            xa = Float4 { l, l, l, r };
            xb = Float4 { r, r, 0.0f, 0.0f };
            stepFilterCell (xa, c.a1[0], c.a2[0], c.a3[0], s1a, s2a, lpA, bpA);
            stepFilterCell (xb, c.a1[1], c.a2[1], c.a3[1], s1b, s2b, lpB, bpB);
            if constexpr (mixed)
            {
                const Float4 highA = filterCellHigh (xa, c.k[0], lpA, bpA), highB = filterCellHigh (xb, c.k[1], lpB, bpB);
                outLeft[i] = mixFilterOutput (lpA[0], highA[1], bpA[2], mix2, mix3);
                outRight[i] = mixFilterOutput (lpA[3], highB[0], bpB[1], mix2, mix3);
            }
            else
            {
                outLeft[i] = lpA[0];
                outRight[i] = lpA[3];
            }
        }
    }
    ic1eq[0] = s1a, ic1eq[1] = s1b, ic2eq[0] = s2a, ic2eq[1] = s2b;
    low[0] = lpA, low[1] = lpB, band[0] = bpA, band[1] = bpB;
    // High-pass is recomputed from the last sample's input and the last set, so the stored outputs
    // match the stored state.
    high[0] = filterCellHigh (xa, coefficients.k[0], lpA, bpA);
    high[1] = filterCellHigh (xb, coefficients.k[1], lpB, bpB);
}

float filterCellFrequency (float cutoffPlusModulation, float rate) noexcept
{
    // 440 Hz at a control of 5 and one octave per unit: 6 gives 880 Hz.
    const float f = 440.0f * std::exp2 (cutoffPlusModulation - 5.0f);
    // Keeps the prewarp angle below 0.45 pi, well short of tan's pole at pi/2; at that top tan is
    // about 6.31.
    const float top = 0.45f * rate;
    if (! (f > 10.0f))
        return 10.0f; // a NaN reads as the bottom too
    return f > top ? top : f;
}

void setFilterCoefficients (FilterChannel& left, FilterChannel& right, const FilterSettings& settings,
                            float modulation, float rate) noexcept
{
    // A new tuning each call, so nothing cached is carried over between calls.
    FilterTuning fresh;
    setFilterCoefficients (left, right, settings, modulation, rate, fresh);
}

void setFilterCoefficients (FilterChannel& left, FilterChannel& right, const FilterSettings& settings,
                            float modulation, float rate, FilterTuning& tuning) noexcept
{
    constexpr float pi = 3.14159265358979323846f;
    // Only the first cell's pitch includes the modulation.
    const float pitches[3] = { modulation + settings.cutoff1, settings.cutoff2, settings.cutoff3 };
    // The cache is exact float equality; a changed resonance or rate recomputes every cell.
    const bool sameShape = settings.resonance == tuning.resonance && rate == tuning.rate;
    bool same[3];
    for (int c = 0; c < 3; ++c)
        same[c] = sameShape && pitches[c] == tuning.pitch[(size_t) c];
    if (same[0] && same[1] && same[2])
        return; // every cell keeps its coefficients (and the tuning its values, equal to these)

    const float k = filterDamping (settings.resonance);
    for (int c = 0; c < 3; ++c)
    {
        if (same[c])
            continue;
        // Only the recomputed cells update their cached pitch; resonance and rate are stored once
        // every changed cell is done.
        tuning.pitch[(size_t) c] = pitches[c];
        const float g = std::tan (pi * filterCellFrequency (pitches[c], rate) / rate);
        // Both channels get the same coefficients.
        left.cells[(size_t) c].setCoefficients (g, k);
        right.cells[(size_t) c].setCoefficients (g, k);
    }
    tuning.resonance = settings.resonance;
    tuning.rate = rate;
}
}
