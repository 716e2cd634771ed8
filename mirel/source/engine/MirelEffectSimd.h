#pragma once

#include "MirelSimd.h"

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace mirel::simd
{
// The effects' own lane helpers, beside MirelSimd.h. Each gives exactly what the same
// scalar expression gives in every lane.

// (int) x in every lane, truncating (one cvttps2dq; GCC 12 turns __builtin_convertvector
// into four scalar conversions).
inline Int4 truncate (Float4 x) noexcept
{
#if defined(__SSE2__)
    return (Int4) _mm_cvttps_epi32 ((__m128) x);
#else
    return __builtin_convertvector (x, Int4);
#endif
}

// (float) i in every lane (one cvtdq2ps, rounding as the scalar conversion does).
inline Float4 toFloat (Int4 x) noexcept
{
#if defined(__SSE2__)
    return (Float4) _mm_cvtepi32_ps ((__m128i) x);
#else
    return __builtin_convertvector (x, Float4);
#endif
}

// Lanes of a and b picked by index (0..3 from a, 4..7 from b).
template <int i0, int i1, int i2, int i3>
inline Float4 pick (Float4 a, Float4 b) noexcept
{
#if defined(__clang__)
    return __builtin_shufflevector (a, b, i0, i1, i2, i3);
#else
    return __builtin_shuffle (a, b, Int4 { i0, i1, i2, i3 });
#endif
}

// Lane 0 of v in every lane.
inline Float4 broadcast (Float4 v) noexcept { return pick<0, 0, 0, 0> (v, v); }

// x where the mask is set, else 0 (the mask from a comparison).
inline Float4 where (Int4 mask, Float4 x) noexcept { return (Float4) (mask & (Int4) x); }

// x - 1 where x >= 1, else x (x - 0 is x itself).
inline Float4 wrapOnce (Float4 x) noexcept { return x - where (x >= 1.0f, Float4 {} + 1.0f); }
}
