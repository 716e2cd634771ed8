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

    void reset (std::uint32_t newSeed) noexcept
    {
        b0 = b1 = b2 = b3 = b4 = b5 = b6 = 0.0f;
        seed = newSeed;
    }

    // One filter step: the raw pink sum (about -5..5) for one new white sample.
    float step() noexcept
    {
        seed = seed * 1664525u + 1013904223u;
        const float w = (float) (seed >> 8) * (1.0f / 8388608.0f) - 1.0f;

        b0 = 0.99886f * b0 + 0.0555179f * w;
        b1 = 0.99332f * b1 + 0.0750759f * w;
        b2 = 0.969f * b2 + 0.153852f * w;
        b3 = 0.8665f * b3 + 0.3104856f * w;
        b4 = 0.55f * b4 + 0.5329522f * w;
        b5 = -0.7616f * b5 - 0.016898f * w;
        const float sum = b0 + b1 + b2 + b3 + b4 + b5 + b6 + 0.5362f * w;
        b6 = 0.115926f * w;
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
        const Float4 firstPole { 0.99886f, 0.99332f, 0.969f, 0.8665f }, firstInput { 0.0555179f, 0.0750759f, 0.153852f, 0.3104856f };
        const Float4 secondPole { 0.55f, -0.7616f, 0.0f, 0.0f }, secondInput { 0.5329522f, -0.016898f, 0.0f, 0.0f };
        std::uint32_t s = seed;
        float w = 0.0f;
        for (int k = 0; k < n; ++k)
        {
            s = s * 1664525u + 1013904223u;
            w = (float) (s >> 8) * (1.0f / 8388608.0f) - 1.0f;
            first = firstPole * first + firstInput * w;
            second = secondPole * second + secondInput * w;
        }
        seed = s;
        b0 = first[0], b1 = first[1], b2 = first[2], b3 = first[3], b4 = second[0], b5 = second[1];
        b6 = 0.115926f * w;
    }
};

// PinkNoise::advance on up to eight noises at once, steps[v] steps of noises[v], each lane
// one noise's arithmetic as advance does it. Lane layout: lane v is noises[v]; register j of
// `pole` holds every lane's b_j.
MIREL_WIDE_PATH inline void advancePinkNoises (PinkNoise* const* noises, const int* steps, int count) noexcept
{
    constexpr float poles[6] = { 0.99886f, 0.99332f, 0.969f, 0.8665f, 0.55f, -0.7616f };
    constexpr float inputs[6] = { 0.0555179f, 0.0750759f, 0.153852f, 0.3104856f, 0.5329522f, -0.016898f };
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
            seed = seed * 1664525u + 1013904223u;
            w = toFloat ((Int8) (seed >> 8)) * (1.0f / 8388608.0f) - 1.0f;
            for (int j = 0; j < 6; ++j)
                pole[j] = poles[j] * pole[j] + inputs[j] * w;
        }
        for (; k < most; ++k)
        {
            const Mask8 moves = (Int8 {} + k) < todo;
            const Unsigned8 next = seed * 1664525u + 1013904223u;
            seed = (Unsigned8) select (moves, (Float8) next, (Float8) seed);
            const Float8 white = toFloat ((Int8) (next >> 8)) * (1.0f / 8388608.0f) - 1.0f;
            for (int j = 0; j < 6; ++j)
                pole[j] = select (moves, poles[j] * pole[j] + inputs[j] * white, pole[j]);
            w = select (moves, white, w);
        }
        for (int v = 0; v < lanes; ++v)
        {
            if (todo[v] <= 0)
                continue;
            PinkNoise& n = *noises[first + v];
            n.b0 = pole[0][v], n.b1 = pole[1][v], n.b2 = pole[2][v], n.b3 = pole[3][v], n.b4 = pole[4][v], n.b5 = pole[5][v];
            n.b6 = 0.115926f * w[v];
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
