#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace mirel
{
// Four lanes in one SSE2 register, through the compiler's vector extension. Arithmetic is
// lane by lane and rounds exactly as the same scalar expression would; comparisons give
// an Int4 mask (-1 where true) and `mask ? a : b` selects lane by lane.
using Float4 = float __attribute__ ((vector_size (16)));
using Int4 = std::int32_t __attribute__ ((vector_size (16)));

// (int) x in every lane: truncation towards zero, as the scalar cast.
inline Int4 truncateToInt (Float4 x) noexcept { return __builtin_convertvector (x, Int4); }
inline Float4 toFloat (Int4 x) noexcept { return __builtin_convertvector (x, Float4); }

// Four floats from or to memory, any alignment.
inline Float4 loadFour (const float* from) noexcept
{
    Float4 v;
    std::memcpy (&v, from, sizeof (v));
    return v;
}
inline void storeFour (float* to, Float4 v) noexcept { std::memcpy (to, &v, sizeof (v)); }

// The even lanes of a then of b, and the odd ones.
inline Float4 evenLanes (Float4 a, Float4 b) noexcept
{
#if defined(__clang__)
    return __builtin_shufflevector (a, b, 0, 2, 4, 6);
#else
    return __builtin_shuffle (a, b, Int4 { 0, 2, 4, 6 });
#endif
}
inline Float4 oddLanes (Float4 a, Float4 b) noexcept
{
#if defined(__clang__)
    return __builtin_shufflevector (a, b, 1, 3, 5, 7);
#else
    return __builtin_shuffle (a, b, Int4 { 1, 3, 5, 7 });
#endif
}

// first = table[at[l]] and second = table[at[l] + 1] in every lane l (at[l] >= 0), read as
// four pairs; the indices taken as unsigned need no sign extension.
inline void loadPairs (const float* table, Int4 at, Float4& first, Float4& second) noexcept
{
    using Pairs = long long __attribute__ ((vector_size (16)));
    long long pair[4];
    for (int l = 0; l < 4; ++l)
        std::memcpy (&pair[l], table + (std::uint32_t) at[l], sizeof (pair[l]));
    const auto low = (Float4) Pairs { pair[0], pair[1] };
    const auto high = (Float4) Pairs { pair[2], pair[3] };
    first = evenLanes (low, high);
    second = oddLanes (low, high);
}

// Whether every lane of a mask is set.
inline bool allLanes (Int4 mask) noexcept
{
#if defined(__SSE2__)
    return __builtin_ia32_movmskps ((Float4) mask) == 15;
#else
    return mask[0] && mask[1] && mask[2] && mask[3];
#endif
}

// Bit l set where lane l of a mask is set.
inline int laneBits (Int4 mask) noexcept
{
#if defined(__SSE2__)
    return __builtin_ia32_movmskps ((Float4) mask);
#else
    return (mask[0] & 1) | (mask[1] & 2) | (mask[2] & 4) | (mask[3] & 8);
#endif
}

// v[0] + v[1] + v[2] + v[3], added in that order like a scalar loop.
inline float sumInOrder (Float4 v) noexcept { return ((v[0] + v[1]) + v[2]) + v[3]; }

// a > b ? a : b and a < b ? a : b lane by lane (the second operand where a lane is NaN).
inline Float4 maxFour (Float4 a, Float4 b) noexcept
{
#if defined(__SSE2__)
    return (Float4) _mm_max_ps ((__m128) a, (__m128) b);
#else
    return a > b ? a : b;
#endif
}
inline Float4 minFour (Float4 a, Float4 b) noexcept
{
#if defined(__SSE2__)
    return (Float4) _mm_min_ps ((__m128) a, (__m128) b);
#else
    return a < b ? a : b;
#endif
}

// Lanes where a mask is set keep v, the others become +0.
inline Float4 keepWhere (Int4 mask, Float4 v) noexcept { return (Float4) (mask & (Int4) v); }

// Four registers as the rows of a 4 x 4 matrix, transposed in place: lane l of row r
// becomes lane r of row l.
inline void transposeFour (Float4& r0, Float4& r1, Float4& r2, Float4& r3) noexcept
{
#if defined(__clang__)
    const Float4 t0 = __builtin_shufflevector (r0, r1, 0, 4, 1, 5), t1 = __builtin_shufflevector (r2, r3, 0, 4, 1, 5);
    const Float4 t2 = __builtin_shufflevector (r0, r1, 2, 6, 3, 7), t3 = __builtin_shufflevector (r2, r3, 2, 6, 3, 7);
    r0 = __builtin_shufflevector (t0, t1, 0, 1, 4, 5);
    r1 = __builtin_shufflevector (t0, t1, 2, 3, 6, 7);
    r2 = __builtin_shufflevector (t2, t3, 0, 1, 4, 5);
    r3 = __builtin_shufflevector (t2, t3, 2, 3, 6, 7);
#else
    const Float4 t0 = __builtin_shuffle (r0, r1, Int4 { 0, 4, 1, 5 }), t1 = __builtin_shuffle (r2, r3, Int4 { 0, 4, 1, 5 });
    const Float4 t2 = __builtin_shuffle (r0, r1, Int4 { 2, 6, 3, 7 }), t3 = __builtin_shuffle (r2, r3, Int4 { 2, 6, 3, 7 });
    r0 = __builtin_shuffle (t0, t1, Int4 { 0, 1, 4, 5 });
    r1 = __builtin_shuffle (t0, t1, Int4 { 2, 3, 6, 7 });
    r2 = __builtin_shuffle (t2, t3, Int4 { 0, 1, 4, 5 });
    r3 = __builtin_shuffle (t2, t3, Int4 { 2, 3, 6, 7 });
#endif
}
}
