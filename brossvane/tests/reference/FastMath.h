#pragma once

// Reference copy of the engine as it stood before the vectorised render; the arithmetic
// is untouched. Tests compare the engine in source/ with it.

#include <cstdint>
#include <cstring>

namespace reference
{

// exp2 and log2 to within a few float ulps, written so that loops over them vectorise.
namespace fastmath
{
inline float exp2 (float x)
{
    x = x < -126.0f ? -126.0f : (x > 127.0f ? 127.0f : x);
    const auto i = (int32_t) (x + 127.5f) - 127; // nearest integer; the sum is positive
    const float f = x - (float) i;               // -0.5 .. 0.5
    // e^(f ln 2), Taylor to the eighth term (error below 1e-8 on the interval)
    constexpr float l1 = 0.69314718056f, l2 = 0.24022650695f, l3 = 0.05550410866f, l4 = 0.00961812911f,
                    l5 = 0.00133335581f, l6 = 0.00015403530f, l7 = 0.00001525273f;
    const float p = 1.0f + f * (l1 + f * (l2 + f * (l3 + f * (l4 + f * (l5 + f * (l6 + f * l7))))));
    const int32_t bits = (i + 127) << 23;
    float scale;
    std::memcpy (&scale, &bits, sizeof scale);
    return p * scale;
}

// For positive normal x; values below 1e-30 are taken as 1e-30.
inline float log2 (float x)
{
    x = x < 1.0e-30f ? 1.0e-30f : x;
    int32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    int32_t exponent = (bits >> 23) - 127;
    int32_t mantissaBits = (bits & 0x7fffff) | 0x3f800000;
    float m;
    std::memcpy (&m, &mantissaBits, sizeof m); // 1 .. 2
    const bool high = m > 1.41421356f;
    m *= high ? 0.5f : 1.0f;
    exponent += high ? 1 : 0;
    // log2 m = 2 / ln 2 * atanh z, z = (m - 1) / (m + 1), |z| < 0.172
    const float z = (m - 1.0f) / (m + 1.0f);
    const float z2 = z * z;
    constexpr float c1 = 2.88539008178f, c3 = 0.96179669393f, c5 = 0.57707801636f, c7 = 0.41219858311f,
                    c9 = 0.32059889797f;
    return (float) exponent + z * (c1 + z2 * (c3 + z2 * (c5 + z2 * (c7 + z2 * c9))));
}
} // namespace fastmath
} // namespace reference
