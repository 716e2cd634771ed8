#pragma once

#include "MirelSimd.h"
#include "MirelWavetables.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace mirel
{
// The unison wavetable oscillator with its lanes side by side, kept as two groups of four
// and run as one Float4 (up to four lanes) or one Float8 (lanes 0-3 low, 4-6 high): the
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
    // Oscillator increments at which every lane's level was found to hold. The products
    // grow with the increment, so every increment between these two holds as well.
    float holdsFrom = std::numeric_limits<float>::infinity(), holdsTo = -std::numeric_limits<float>::infinity();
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
            holdsFrom = std::numeric_limits<float>::infinity();
            holdsTo = -std::numeric_limits<float>::infinity();
        }
    }

    // setUnison with UnisonRatios::set worked out again only when the count or detune changes.
    void setUnison (int voices, float detune) noexcept
    {
        if (voices == unisonVoices && detune == unisonDetune)
            return;
        unisonVoices = voices;
        unisonDetune = detune;
        UnisonRatios unison;
        unison.set (voices, detune);
        setUnison (unison);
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
        retune (newIncrement);
    }

    int groups() const noexcept { return count > 4 ? 2 : 1; }

    // n samples (at most 32) into out; advances the phases. `table` is the store's first
    // sample; increments[k] is sample k's oscillator increment (increments[0] for every
    // sample when `constant`); where reset is given, reset[k] restarts the lanes in use
    // before sample k. Each lane reads and advances as in renderWavetableOscillator; the
    // lanes of four samples at a time are then added in lane order.
    MIREL_WIDE_PATH void renderSlice (const float* table, int newWave, const float* increments, bool constant,
                                      const bool* reset, float* out, int n) noexcept
    {
        update (newWave, increments[0]);
        const bool twoGroups = count > 4;
        if (! steady (increments, constant ? 1 : n))
        {
            // The general form, fed every sample's increment and reset.
            float everyIncrement[32];
            bool everyReset[32];
            for (int k = 0; k < n; ++k)
            {
                everyIncrement[k] = increments[constant ? 0 : k];
                everyReset[k] = reset != nullptr && reset[k];
            }
            twoGroups ? run<Float8, true, true, true> (table, everyIncrement, everyReset, out, n)
                      : run<Float4, true, true, true> (table, everyIncrement, everyReset, out, n);
        }
        else if (constant)
        {
            if (reset == nullptr)
                twoGroups ? run<Float8, false, false> (table, increments, reset, out, n) : run<Float4, false, false> (table, increments, reset, out, n);
            else
                twoGroups ? run<Float8, false, true> (table, increments, reset, out, n) : run<Float4, false, true> (table, increments, reset, out, n);
        }
        else
        {
            if (reset == nullptr)
                twoGroups ? run<Float8, true, false> (table, increments, reset, out, n) : run<Float4, true, false> (table, increments, reset, out, n);
            else
                twoGroups ? run<Float8, true, true> (table, increments, reset, out, n) : run<Float4, true, true> (table, increments, reset, out, n);
        }
    }

private:
    int unisonVoices = -1;
    float unisonDetune = std::numeric_limits<float>::quiet_NaN();

    // Whether the slice's n increments all lie where the levels hold (holdsFrom .. holdsTo),
    // so that none needs a retune, and in 0..0.5, with every phase in 0..1 and every ratio in
    // 0..1.9: the lane increments are then below 1, so that one subtraction wraps every phase
    // of the slice (advancePhase, Near) and keeps it in 0..1, where the table reads need no
    // index hold.
    bool steady (const float* increments, int n) const noexcept
    {
        Mask4 in = (phase[0] >= 0.0f) & (phase[0] < 1.0f) & (phase[1] >= 0.0f) & (phase[1] < 1.0f);
        in &= (ratio[0] >= 0.0f) & (ratio[0] <= 1.9f) & (ratio[1] >= 0.0f) & (ratio[1] <= 1.9f);
        const float lowest = holdsFrom > 0.0f ? holdsFrom : 0.0f, highest = holdsTo < 0.5f ? holdsTo : 0.5f;
        int k = 0;
        for (; k + 4 <= n; k += 4)
        {
            const Float4 x = mirel::load (increments + k);
            in &= (x >= lowest) & (x <= highest);
        }
        bool all = allLanes (in);
        for (; k < n; ++k)
            all = all && increments[k] >= lowest && increments[k] <= highest;
        return all;
    }

    // A new increment: the lane increments follow, and the levels where they no longer hold.
    void retune (float newIncrement) noexcept
    {
        increment = newIncrement;
        const int w = wave < 0 ? 0 : (wave >= kWavetableWaves ? kWavetableWaves - 1 : wave);
        for (int g = 0; g < 2; ++g)
            laneIncrement[g] = increment * ratio[g];
        if (w == levelWave && increment >= holdsFrom && increment <= holdsTo)
            return;

        // mipLevelFor lane by lane: one level up for each threshold the product is not under.
        constexpr float thresholds[kWavetableLevels - 1] = { 23.4375f, 46.875f, 93.75f, 187.5f, 375.0f,
                                                             750.0f, 1500.0f, 3000.0f, 6000.0f };
        constexpr float infinity = std::numeric_limits<float>::infinity();
        for (int g = 0; g < groups(); ++g)
        {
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
        holdsFrom = -std::numeric_limits<float>::max();
        holdsTo = std::numeric_limits<float>::max();
        for (int g = 0; g < groups(); ++g)
            for (int l = 0; l < 4; ++l)
            {
                const auto [lowest, highest] = holdingRange (ratio[g][l], levelFloor[g][l], levelCeiling[g][l], increment);
                holdsFrom = lowest > holdsFrom ? lowest : holdsFrom;
                holdsTo = highest < holdsTo ? highest : holdsTo;
            }
        if (! (increment >= holdsFrom && increment <= holdsTo)) // a NaN or an infinite increment holds nowhere
        {
            holdsFrom = std::numeric_limits<float>::infinity();
            holdsTo = -std::numeric_limits<float>::infinity();
        }
    }

    // The increments about `current` over which a lane's product, (increment x ratio) x 48000,
    // stays above floor and at most ceiling, lowest and highest: the product grows with the
    // increment, so they form one run. Each end is guessed from its threshold and moved an ulp
    // at a time towards `current` until it holds; where it does not within a few, `current`
    // itself is that end.
    static std::pair<float, float> holdingRange (float ratio, float floor, float ceiling, float current) noexcept
    {
        const auto holds = [=] (float x)
        {
            const float product = x * ratio * 48000.0f;
            return product > floor && product <= ceiling;
        };
        constexpr float most = std::numeric_limits<float>::max();
        const auto end = [&] (float threshold, float beyond)
        {
            float x = std::isinf (threshold) ? beyond : threshold / 48000.0f / ratio;
            x = x < -most ? -most : (x > most ? most : x);
            for (int i = 0; i < 4 && ! holds (x); ++i)
                x = std::nextafter (x, current);
            return holds (x) ? x : current;
        };
        const float lowest = end (floor, 0.0f), highest = end (ceiling, most);
        return { lowest < current ? lowest : current, highest > current ? highest : current };
    }

    // The lanes of both groups as one value (Float8, lanes 0-3 low) or of the first alone
    // (Float4), and back.
    template <typename Lanes, typename Group>
    static Lanes joined (const Group (&groups)[2]) noexcept
    {
        if constexpr (sizeof (Lanes) == sizeof (Group))
            return groups[0];
        else
            return join (groups[0], groups[1]);
    }
    template <typename Lanes>
    static void split (Lanes lanes, Float4 (&groups)[2]) noexcept
    {
        if constexpr (sizeof (Lanes) == sizeof (Float4))
            groups[0] = lanes;
        else
        {
            groups[0] = lowHalf (lanes);
            groups[1] = highHalf (lanes);
        }
    }

    // renderSlice with the lanes (Float4 for up to four, else Float8), moving increments and
    // hard sync known; a steady slice's, or in general (any increments and phases: the levels
    // follow them, the table index is held and the phases may reach 2).
    template <typename Lanes, bool Moving, bool Sync, bool General = false>
    void run (const float* table, const float* increments, const bool* reset, float* out, int n) noexcept
    {
        using Index = decltype (truncate (Lanes {}));
        constexpr bool wide = sizeof (Lanes) > sizeof (Float4);
        const int lanesInUse = count < 1 ? 1 : (count > kMaxUnison ? kMaxUnison : count);
        Lanes ph = joined<Lanes> (phase), step = joined<Lanes> (laneIncrement);
        const Lanes ratios = joined<Lanes> (ratio);
        Index start = joined<Index> (tableStart);
        const Index used = joined<Index> (inUse);
        const float scale = rootCount;
        // The levels are those of the current wave (renderSlice's update saw to it): an
        // increment within the range that holds only needs new lane increments.
        float current = increment, from = holdsFrom, to = holdsTo;

        // Sample k into row s of the four-sample block.
        const auto sample = [&] (int k, Lanes (&rows)[4], int s)
        {
            if constexpr (Moving && ! General)
                step = increments[k] * ratios;
            else if constexpr (Moving)
            {
                const float next = increments[k];
                if (! (next == current))
                {
                    current = next;
                    if (next >= from && next <= to)
                        step = next * ratios;
                    else
                    {
                        retune (next);
                        from = holdsFrom;
                        to = holdsTo;
                        step = joined<Lanes> (laneIncrement);
                        start = joined<Index> (tableStart);
                    }
                }
            }
            if constexpr (Sync)
                if (reset[k])
                    ph = select (used, Lanes {}, ph);
            rows[s] = readWavetableLevel<General, kMaxUnison> (table, start, ph); // the lanes past them are never mixed
            ph = advancePhase<! General> (ph, step);
        };
        // Rows of samples to rows of lanes, added in lane order; the lanes past the count
        // are left out (they would add exact zeros).
        const auto mixBlock = [&] (const Lanes (&rows)[4])
        {
            Float4 groups[4][2];
            for (int s = 0; s < 4; ++s)
                split (rows[s], groups[s]);
            transpose4 (groups[0][0], groups[1][0], groups[2][0], groups[3][0]);
            Float4 sum = Float4 {} + groups[0][0];
            for (int l = 1; l < lanesInUse && l < 4; ++l)
                sum += groups[l][0];
            if constexpr (wide)
            {
                transpose4 (groups[0][1], groups[1][1], groups[2][1], groups[3][1]);
                for (int l = 4; l < lanesInUse; ++l)
                    sum += groups[l - 4][1];
            }
            return sum * 5.0f / scale;
        };

        int k0 = 0;
        for (; k0 + 4 <= n; k0 += 4)
        {
            Lanes rows[4];
            sample (k0, rows, 0);
            sample (k0 + 1, rows, 1);
            sample (k0 + 2, rows, 2);
            sample (k0 + 3, rows, 3);
            mirel::store (out + k0, mixBlock (rows));
        }
        if (k0 < n)
        {
            Lanes rows[4] {};
            for (int s = 0; k0 + s < n; ++s)
                sample (k0 + s, rows, s);
            const Float4 result = mixBlock (rows);
            for (int s = 0; k0 + s < n; ++s)
                out[k0 + s] = result[s];
        }
        if constexpr (Moving && ! General)
            current = n > 0 ? increments[n - 1] : current;
        split (ph, phase);
        split (step, laneIncrement);
        increment = current;
    }
};
}
