#pragma once

#include "Vec4.h"

#include <cstdint>
#include <cstring>

// exp2 and log2 to within a few float ulps, one formula for a float and for four or eight
// lanes (the same results lane by lane); sin, cos and tanh of lanes to within about one float ulp.
namespace fastmath
{
// exp2 of float or Float4 (the same arithmetic lane by lane).
template <typename F>
inline F exp2 (F x)
{
    using namespace vec;
    x = select (x < -126.0f, F {} + -126.0f, select (x > 127.0f, F {} + 127.0f, x));
    const auto i = truncate (x + 127.5f) - 127; // nearest integer; the sum is positive
    const F f = x - toFloat (i);                // -0.5 .. 0.5
    // e^(f ln 2), Taylor to the eighth term (error below 1e-8 on the interval)
    constexpr float l1 = 0.69314718056f, l2 = 0.24022650695f, l3 = 0.05550410866f, l4 = 0.00961812911f,
                    l5 = 0.00133335581f, l6 = 0.00015403530f, l7 = 0.00001525273f;
    const F p = 1.0f + f * (l1 + f * (l2 + f * (l3 + f * (l4 + f * (l5 + f * (l6 + f * l7))))));
    return p * fromBits ((i + 127) << 23);
}

// log2 of float or Float4, for positive normal x; values below 1e-30 are taken as 1e-30.
template <typename F>
inline F log2 (F x)
{
    using namespace vec;
    x = select (x < 1.0e-30f, F {} + 1.0e-30f, x);
    const auto b = laneBits (x);
    using I = decltype (b + 0);
    I exponent = (b >> 23) - 127;
    F m = fromBits ((b & 0x7fffff) | 0x3f800000); // 1 .. 2
    const auto high = m > 1.41421356f;
    m *= select (high, F {} + 0.5f, F {} + 1.0f);
    exponent += select (high, I {} + 1, I {});
    // log2 m = 2 / ln 2 * atanh z, z = (m - 1) / (m + 1), |z| < 0.172
    const F z = (m - 1.0f) / (m + 1.0f);
    const F z2 = z * z;
    constexpr float c1 = 2.88539008178f, c3 = 0.96179669393f, c5 = 0.57707801636f, c7 = 0.41219858311f,
                    c9 = 0.32059889797f;
    return toFloat (exponent) + z * (c1 + z2 * (c3 + z2 * (c5 + z2 * (c7 + z2 * c9))));
}

// sin and cos of x (four or eight lanes) for |x| below about 8000: reduction by multiples of
// pi/2 in three parts, then minimax polynomials on -pi/4 .. pi/4.
template <typename F>
inline void sincos (F x, F& sine, F& cosine)
{
    using namespace vec;
    using I = decltype (truncate (x));
    const F q = x * 0.63661977236758134f;
    const I j = truncate (q + select (q < 0.0f, F {} + -0.5f, F {} + 0.5f)); // nearest
    const F jf = toFloat (j);
    const F r = ((x - jf * 1.5703125f) - jf * 4.837512969970703125e-4f) - jf * 7.54978995489188216e-8f;
    const F z = r * r;
    const F s = ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f) * z * r + r;
    const F c = ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z * z
                - 0.5f * z + 1.0f;
    // Quadrant j: sin is s, c, -s, -c and cos is c, -s, -c, s.
    const I swap = (j & 1) != 0;
    const I sinSign = ((j & 2) != 0) & INT32_MIN;
    const I cosSign = (((j + 1) & 2) != 0) & INT32_MIN;
    sine = fromBits (laneBits (select (swap, c, s)) ^ sinSign);
    cosine = fromBits (laneBits (select (swap, s, c)) ^ cosSign);
}

// x[i] = sin(x[i]) for count values.
inline void sin (float* x, int count)
{
    vec::Float4 s, c;
    const int whole = count & ~3;
    for (int i = 0; i < whole; i += 4)
    {
        sincos (vec::load (x + i), s, c);
        vec::store (x + i, s);
    }
    float rest[4] = {};
    std::memcpy (rest, x + whole, sizeof (float) * (size_t) (count - whole));
    sincos (vec::load (rest), s, c);
    for (int i = whole; i < count; ++i)
        x[i] = s[i - whole];
}

// tanh, odd and saturating at +-1; NaN stays NaN.
inline vec::Float4 tanh (vec::Float4 x)
{
    using namespace vec;
    const Float4 a = abs (x);
    const Float4 z = a * a;
    const Float4 series = a + a * z * (-0.333333333333f + z * (0.133333333333f + z * (-0.0539682539683f + z * 0.0218694885362f)));
    const Float4 t = exp2 (a * -2.88539008178f); // e^(-2a)
    const Float4 r = select (a < 0.125f, series, (1.0f - t) / (1.0f + t));
    const Float4 withSign = fromBits (laneBits (r) | (laneBits (x) & INT32_MIN));
    return select (x != x, x, withSign);
}
} // namespace fastmath
