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
