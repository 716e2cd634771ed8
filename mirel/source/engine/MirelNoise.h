#pragma once

#include "MirelSimd.h"

#include <array>
#include <cstdint>
#include <limits>

namespace mirel
{
// Pink noise from a 32-bit linear congruential source through a seven-pole filter.
struct PinkNoise
{
    float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    std::uint32_t seed = 22222;

    // b_j = kPoles[j] * b_j + kInputs[j] * white for j < 6; the sum adds kDirect * white and
    // the b6 of the step before, which is kHeld * white.
    static constexpr float kPoles[6] = { 0.99886f, 0.99332f, 0.969f, 0.8665f, 0.55f, -0.7616f };
    static constexpr float kInputs[6] = { 0.0555179f, 0.0750759f, 0.153852f, 0.3104856f, 0.5329522f, -0.016898f };
    static constexpr float kDirect = 0.5362f, kHeld = 0.115926f;

    // The source's next seed (one seed, or one a lane).
    template <typename Seed>
    static Seed nextSeed (Seed s) noexcept
    {
        return s * 1664525u + 1013904223u;
    }

    // The white sample of a seed, -1..1: its top 24 bits, as Int (the lanes' signed type).
    template <typename Int, typename Seed>
    static auto white (Seed s) noexcept
    {
        return toFloat ((Int) (s >> 8)) * (1.0f / 8388608.0f) - 1.0f;
    }

    template <typename State, typename Coefficient, typename White>
    static State pole (State b, Coefficient factor, Coefficient input, White w) noexcept
    {
        return factor * b + input * w;
    }

    void reset (std::uint32_t newSeed) noexcept
    {
        b0 = b1 = b2 = b3 = b4 = b5 = b6 = 0.0f;
        seed = newSeed;
    }

    // One filter step: the raw pink sum (about -5..5) for one new white sample.
    float step() noexcept
    {
        seed = nextSeed (seed);
        const float w = white<std::int32_t> (seed);
        float* const b[6] = { &b0, &b1, &b2, &b3, &b4, &b5 };
        for (int j = 0; j < 6; ++j)
            *b[j] = pole (*b[j], kPoles[j], kInputs[j], w);
        const float sum = b0 + b1 + b2 + b3 + b4 + b5 + b6 + kDirect * w;
        b6 = kHeld * w;
        return sum;
    }

    // The generator form, scaled to about -1..1.
    float next() noexcept { return step() * 0.2f; }

    // n steps whose sums nobody hears: the same seed and filter states as n calls of step(),
    // the six poles side by side.
    void advance (int n) noexcept
    {
        if (n <= 0)
            return;
        Float4 first { b0, b1, b2, b3 }, second { b4, b5, 0.0f, 0.0f };
        const Float4 firstPole { kPoles[0], kPoles[1], kPoles[2], kPoles[3] }, secondPole { kPoles[4], kPoles[5], 0.0f, 0.0f };
        const Float4 firstInput { kInputs[0], kInputs[1], kInputs[2], kInputs[3] }, secondInput { kInputs[4], kInputs[5], 0.0f, 0.0f };
        std::uint32_t s = seed;
        float w = 0.0f;
        for (int k = 0; k < n; ++k)
        {
            s = nextSeed (s);
            w = white<std::int32_t> (s);
            first = pole (first, firstPole, firstInput, w);
            second = pole (second, secondPole, secondInput, w);
        }
        seed = s;
        b0 = first[0], b1 = first[1], b2 = first[2], b3 = first[3], b4 = second[0], b5 = second[1];
        b6 = kHeld * w;
    }
};

// PinkNoise::advance on up to eight noises at once, steps[v] steps of noises[v], each lane
// one noise's arithmetic as advance does it. Lane layout: lane v is noises[v]; register j of
// `pole` holds every lane's b_j.
MIREL_WIDE_PATH inline void advancePinkNoises (PinkNoise* const* noises, const int* steps, int count) noexcept
{
    if (count == 1)
    {
        noises[0]->advance (steps[0]); // one noise: its own four-lane form is cheaper
        return;
    }
    for (int first = 0; first < count; first += 8)
    {
        const int lanes = count - first < 8 ? count - first : 8;
        Float8 pole[6] {};
        Unsigned8 seed {};
        Int8 todo {};
        int most = 0, fewest = steps[first];
        for (int v = 0; v < lanes; ++v)
        {
            const PinkNoise& n = *noises[first + v];
            const float b[6] = { n.b0, n.b1, n.b2, n.b3, n.b4, n.b5 };
            for (int j = 0; j < 6; ++j)
                pole[j][v] = b[j];
            seed[v] = n.seed;
            todo[v] = steps[first + v];
            most = todo[v] > most ? todo[v] : most;
            fewest = todo[v] < fewest ? todo[v] : fewest;
        }
        // The steps every lane takes, then those of the lanes with more.
        Float8 w {};
        int k = 0;
        for (; k < fewest; ++k)
        {
            seed = PinkNoise::nextSeed (seed);
            w = PinkNoise::white<Int8> (seed);
            for (int j = 0; j < 6; ++j)
                pole[j] = PinkNoise::pole (pole[j], PinkNoise::kPoles[j], PinkNoise::kInputs[j], w);
        }
        for (; k < most; ++k)
        {
            const Mask8 moves = (Int8 {} + k) < todo;
            const Unsigned8 next = PinkNoise::nextSeed (seed);
            seed = (Unsigned8) select (moves, (Float8) next, (Float8) seed);
            const Float8 white = PinkNoise::white<Int8> (next);
            for (int j = 0; j < 6; ++j)
                pole[j] = select (moves, PinkNoise::pole (pole[j], PinkNoise::kPoles[j], PinkNoise::kInputs[j], white), pole[j]);
            w = select (moves, white, w);
        }
        for (int v = 0; v < lanes; ++v)
        {
            if (todo[v] <= 0)
                continue;
            PinkNoise& n = *noises[first + v];
            n.b0 = pole[0][v], n.b1 = pole[1][v], n.b2 = pole[2][v], n.b3 = pole[3][v], n.b4 = pole[4][v], n.b5 = pole[5][v];
            n.b6 = PinkNoise::kHeld * w[v];
            n.seed = seed[v];
        }
    }
}

// juce::Random::nextFloat on its 48-bit seed, inline: the same draws in the same order.
inline float nextRandomFloat (std::int64_t& seed) noexcept
{
    seed = (std::int64_t) ((((std::uint64_t) seed) * 0x5deece66dULL + 11) & 0xffffffffffffULL);
    const float result = (float) (std::uint32_t) (seed >> 16) / 4294967296.0f;
    return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
}

// The seed after n more draws of nextRandomFloat (n = 0 .. 32), in one step: n draws
// compose to seed x multiplier[n] + addend[n] modulo 2^48.
struct RandomSkip
{
    static constexpr int kMaxDraws = 32;
    static constexpr std::uint64_t kMask = 0xffffffffffffULL;
    std::array<std::uint64_t, kMaxDraws + 1> multiplier {}, addend {};

    constexpr RandomSkip()
    {
        multiplier[0] = 1;
        for (int n = 1; n <= kMaxDraws; ++n)
        {
            multiplier[(size_t) n] = (multiplier[(size_t) n - 1] * 0x5deece66dULL) & kMask;
            addend[(size_t) n] = (addend[(size_t) n - 1] * 0x5deece66dULL + 11) & kMask;
        }
    }
};

inline void skipRandomDraws (std::int64_t& seed, int n) noexcept
{
    static constexpr RandomSkip skip;
    for (; n > 0; n -= RandomSkip::kMaxDraws)
    {
        const int step = n < RandomSkip::kMaxDraws ? n : RandomSkip::kMaxDraws;
        seed = (std::int64_t) ((((std::uint64_t) seed) * skip.multiplier[(size_t) step] + skip.addend[(size_t) step]) & RandomSkip::kMask);
    }
}
}
