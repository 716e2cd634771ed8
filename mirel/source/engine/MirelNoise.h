#pragma once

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
};

// juce::Random::nextFloat on its 48-bit seed, inline: the same draws in the same order.
inline float nextRandomFloat (std::int64_t& seed) noexcept
{
    seed = (std::int64_t) ((((std::uint64_t) seed) * 0x5deece66dULL + 11) & 0xffffffffffffULL);
    const float result = (float) (std::uint32_t) (seed >> 16) / 4294967296.0f;
    return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
}
}
