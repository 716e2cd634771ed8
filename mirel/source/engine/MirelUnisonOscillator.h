#pragma once

#include "MirelSimd.h"
#include "MirelWavetables.h"

#include <array>
#include <limits>

namespace mirel
{
// The unison wavetable oscillator with its lanes side by side, four to a register: the
// same samples as renderWavetableOscillator with UnisonLanes. The phases live in the
// voice's arrays and are taken in for a slice (load) and handed back after it (store).
struct UnisonOscillator
{
    Float4 phase[2] {}, laneIncrement[2] {}, ratio[2] {};
    Int4 tableStart[2] {}; // where each lane's level starts in the store
    Int4 inUse[2] {};      // -1 for the lanes below the count
    // The products (lane increment x 48000) for which each lane's level holds: above the
    // floor, at most the ceiling. Empty until the first update.
    Float4 levelFloor[2] {}, levelCeiling[2] {};
    int levelWave = -1;
    int count = 1;
    float rootCount = 1.0f;
    int wave = -1;
    float increment = std::numeric_limits<float>::quiet_NaN();

    void setUnison (const UnisonRatios& unison) noexcept
    {
        Float4 newRatio[2] {};
        Int4 newInUse[2] {};
        for (int l = 0; l < unison.count; ++l)
        {
            newRatio[l / 4][l % 4] = unison.ratio[(size_t) l];
            newInUse[l / 4][l % 4] = -1;
        }
        const auto same = [] (Float4 a, Float4 b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3]; };
        if (unison.count != count || ! same (newRatio[0], ratio[0]) || ! same (newRatio[1], ratio[1]))
        {
            count = unison.count;
            rootCount = unison.rootCount;
            ratio[0] = newRatio[0];
            ratio[1] = newRatio[1];
            inUse[0] = newInUse[0];
            inUse[1] = newInUse[1];
            increment = std::numeric_limits<float>::quiet_NaN();
        }
    }

    void load (const std::array<float, kMaxUnison>& phases) noexcept
    {
        for (int l = 0; l < 8; ++l)
            phase[l / 4][l % 4] = l < kMaxUnison ? phases[(size_t) l] : 0.0f;
    }
    void store (std::array<float, kMaxUnison>& phases) const noexcept
    {
        for (int l = 0; l < kMaxUnison; ++l)
            phases[(size_t) l] = phase[l / 4][l % 4];
    }

    // The lane increments and levels follow a new increment or wave.
    void update (int newWave, float newIncrement) noexcept
    {
        if (newIncrement == increment && newWave == wave)
            return;
        wave = newWave;
        increment = newIncrement;
        const int w = wave < 0 ? 0 : (wave >= kWavetableWaves ? kWavetableWaves - 1 : wave);
        // mipLevelFor lane by lane: one level up for each threshold the product is not under.
        constexpr float thresholds[kWavetableLevels - 1] = { 23.4375f, 46.875f, 93.75f, 187.5f, 375.0f,
                                                             750.0f, 1500.0f, 3000.0f, 6000.0f };
        constexpr float infinity = std::numeric_limits<float>::infinity();
        for (int g = 0; g < groups(); ++g)
        {
            laneIncrement[g] = increment * ratio[g];
            const Float4 product = laneIncrement[g] * 48000.0f;
            const Int4 holds = (product > levelFloor[g]) & (product <= levelCeiling[g]);
            if (w == levelWave && allLanes (holds))
                continue;

            Int4 level = Int4 {} + (kWavetableLevels - 1);
            for (const float threshold : thresholds)
                level += product <= threshold; // -1 where it is
            tableStart[g] = (w * kWavetableLevels + level) * kWavetableStride;
            for (int l = 0; l < 4; ++l)
            {
                levelFloor[g][l] = level[l] > 0 ? thresholds[level[l] - 1] : -infinity;
                levelCeiling[g][l] = level[l] < kWavetableLevels - 1 ? thresholds[level[l]] : infinity;
            }
        }
        levelWave = w;
    }

    int groups() const noexcept { return count > 4 ? 2 : 1; }

    // One sample; advances the phases. `table` is the store's first sample.
    float render (const float* table, bool reset) noexcept
    {
        float sum = 0.0f;
        for (int g = 0; g < groups(); ++g)
        {
            Float4& ph = phase[g];
            if (reset)
                ph = inUse[g] ? Float4 {} : ph;

            // readWavetableLevel in every lane, the index held to 0 .. 2047.
            const Float4 x = ph * (float) kWavetableLength;
            Float4 held = x > 0.0f ? x : Float4 {};
            held = held < (float) (kWavetableLength - 1) ? held : Float4 {} + (float) (kWavetableLength - 1);
            const Int4 index = truncateToInt (held);
            const Int4 at = tableStart[g] + index;
            Float4 a, b;
            loadPairs (table, at, a, b);
            Float4 value = a + (b - a) * (x - toFloat (index));
            value = inUse[g] ? value : Float4 {};

            // Added lane after lane, as the scalar loop does; unused lanes add exact zeros.
            sum = (((sum + value[0]) + value[1]) + value[2]) + value[3];

            ph += laneIncrement[g];
            ph = ph >= 1.0f ? ph - toFloat (truncateToInt (ph)) : ph;
        }
        return sum * 5.0f / rootCount;
    }
};
}
