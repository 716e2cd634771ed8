#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

// A kernel built twice, for SSE2 and for AVX2, the AVX2 build chosen at run time where the
// processor has it (GCC makes the check), with every call in it built in, so that its steps
// take its build. On a definition only (GCC resolves the call where the kernel is defined). AVX2 brings no fused multiply-add: both builds do the same lane
// operations, rounding alike, in other encodings. Clang does not combine the two
// attributes: its builds (the sanitizer and fuzz runs) take SSE2 alone.
#if defined(__clang__)
 #define MIREL_WIDE_PATH
#else
 #define MIREL_WIDE_PATH __attribute__ ((target_clones ("avx2", "default"), flatten))
#endif

namespace mirel
{
// The engine's lane types and operations, the only place that names intrinsics or the
// compiler's vector builtins. Float4 is four float lanes in one SSE2 register through the
// compiler's vector extension (GCC and clang): arithmetic is lane by lane and rounds exactly
// as the same scalar expression would. Comparisons give a Mask4 (-1 where true, 0 where
// false); Int4 is the same type holding integer lanes.
using Float4 = float __attribute__ ((vector_size (16)));
using Int4 = std::int32_t __attribute__ ((vector_size (16)));
using Mask4 = Int4;
using Double2 = double __attribute__ ((vector_size (16)));

// x in every lane.
inline Float4 splat (float x) noexcept { return Float4 { x, x, x, x }; }

// Four floats from or to memory, any alignment.
inline Float4 load (const float* from) noexcept
{
    Float4 v;
    std::memcpy (&v, from, sizeof (v));
    return v;
}
inline void store (float* to, Float4 v) noexcept { std::memcpy (to, &v, sizeof (v)); }

// mask ? a : b lane by lane.
inline Float4 select (Mask4 mask, Float4 a, Float4 b) noexcept
{
    return (Float4) ((mask & (Int4) a) | (~mask & (Int4) b));
}

// (int) x in every lane, truncating towards zero, and (float) i, rounding as the scalar
// conversions do: one cvttps2dq and one cvtdq2ps.
inline Int4 truncate (Float4 x) noexcept
{
#if defined(__SSE2__)
    return (Int4) _mm_cvttps_epi32 ((__m128) x);
#else
    return __builtin_convertvector (x, Int4);
#endif
}
inline Float4 toFloat (Int4 x) noexcept
{
#if defined(__SSE2__)
    return (Float4) _mm_cvtepi32_ps ((__m128i) x);
#else
    return __builtin_convertvector (x, Float4);
#endif
}

// a > b ? a : b and a < b ? a : b lane by lane (the second operand where a lane is NaN),
// and |x| (the sign bit cleared).
inline Float4 max (Float4 a, Float4 b) noexcept
{
#if defined(__SSE2__)
    return (Float4) _mm_max_ps ((__m128) a, (__m128) b);
#else
    return a > b ? a : b;
#endif
}
inline Float4 min (Float4 a, Float4 b) noexcept
{
#if defined(__SSE2__)
    return (Float4) _mm_min_ps ((__m128) a, (__m128) b);
#else
    return a < b ? a : b;
#endif
}
inline Float4 abs (Float4 x) noexcept { return (Float4) ((Int4) x & (Int4 {} + 0x7fffffff)); }

// Lanes of a and b picked by index (0..3 from a, 4..7 from b).
template <int i0, int i1, int i2, int i3>
inline Float4 pick (Float4 a, Float4 b) noexcept
{
    return __builtin_shufflevector (a, b, i0, i1, i2, i3);
}

// The even lanes of a then of b, and the odd ones.
inline Float4 evenLanes (Float4 a, Float4 b) noexcept { return pick<0, 2, 4, 6> (a, b); }
inline Float4 oddLanes (Float4 a, Float4 b) noexcept { return pick<1, 3, 5, 7> (a, b); }

// Four registers as the rows of a 4 x 4 matrix, transposed in place: lane l of row r
// becomes lane r of row l.
inline void transpose4 (Float4& r0, Float4& r1, Float4& r2, Float4& r3) noexcept
{
    const Float4 t0 = pick<0, 4, 1, 5> (r0, r1), t1 = pick<0, 4, 1, 5> (r2, r3);
    const Float4 t2 = pick<2, 6, 3, 7> (r0, r1), t3 = pick<2, 6, 3, 7> (r2, r3);
    r0 = pick<0, 1, 4, 5> (t0, t1);
    r1 = pick<2, 3, 6, 7> (t0, t1);
    r2 = pick<0, 1, 4, 5> (t2, t3);
    r3 = pick<2, 3, 6, 7> (t2, t3);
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

// Bit l set where lane l of a mask is set.
inline int laneBits (Mask4 mask) noexcept
{
#if defined(__SSE2__)
    return _mm_movemask_ps ((__m128) mask);
#else
    return (mask[0] & 1) | (mask[1] & 2) | (mask[2] & 4) | (mask[3] & 8);
#endif
}

// Whether every lane of a mask is set, and whether any is.
inline bool allLanes (Mask4 mask) noexcept { return laneBits (mask) == 15; }
inline bool anyLane (Mask4 mask) noexcept { return laneBits (mask) != 0; }

// v[0] + v[1] + v[2] + v[3], added in that order like a scalar loop.
inline float sumInOrder (Float4 v) noexcept { return ((v[0] + v[1]) + v[2]) + v[3]; }

// The same operations on one float and one int, so that one template over the sample type
// serves a formula's scalar form and its lane form alike.
inline float select (bool mask, float a, float b) noexcept { return mask ? a : b; }
inline bool anyLane (bool mask) noexcept { return mask; }
inline int truncate (float x) noexcept { return (int) x; }
inline float toFloat (int x) noexcept { return (float) x; }
inline float max (float a, float b) noexcept { return a > b ? a : b; }
inline float min (float a, float b) noexcept { return a < b ? a : b; }
inline void loadPairs (const float* table, int at, float& first, float& second) noexcept
{
    first = table[at];
    second = table[at + 1];
}

// Eight float lanes for the wide kernels: one AVX register in an AVX2 build (MIREL_WIDE_PATH),
// two SSE2 registers in the other, lane by lane the same arithmetic as Float4's. Lanes 0-3
// are the low half. The wide kernels build these operations in (no Float8 is passed in a
// call), so GCC's note on the AVX calling convention, silenced for the engine, does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
using Float8 = float __attribute__ ((vector_size (32)));
using Int8 = std::int32_t __attribute__ ((vector_size (32)));
using Mask8 = Int8;
using Unsigned8 = std::uint32_t __attribute__ ((vector_size (32))); // wrapping integer arithmetic

inline Float8 select (Mask8 mask, Float8 a, Float8 b) noexcept
{
    return (Float8) ((mask & (Int8) a) | (~mask & (Int8) b));
}
inline Int8 truncate (Float8 x) noexcept { return __builtin_convertvector (x, Int8); }
inline Float8 toFloat (Int8 x) noexcept { return __builtin_convertvector (x, Float8); }
inline Float8 max (Float8 a, Float8 b) noexcept { return select (a > b, a, b); }
inline Float8 min (Float8 a, Float8 b) noexcept { return select (a < b, a, b); }

// The halves of eight lanes, and eight lanes from two halves.
inline Float4 lowHalf (Float8 x) noexcept { return __builtin_shufflevector (x, x, 0, 1, 2, 3); }
inline Float4 highHalf (Float8 x) noexcept { return __builtin_shufflevector (x, x, 4, 5, 6, 7); }
inline Int4 lowHalf (Int8 x) noexcept { return __builtin_shufflevector (x, x, 0, 1, 2, 3); }
inline Int4 highHalf (Int8 x) noexcept { return __builtin_shufflevector (x, x, 4, 5, 6, 7); }
inline bool anyLane (Mask8 mask) noexcept { return anyLane (lowHalf (mask) | highHalf (mask)); }
inline Float8 join (Float4 low, Float4 high) noexcept { return __builtin_shufflevector (low, high, 0, 1, 2, 3, 4, 5, 6, 7); }
inline Int8 join (Int4 low, Int4 high) noexcept { return __builtin_shufflevector (low, high, 0, 1, 2, 3, 4, 5, 6, 7); }

// loadPairs on eight lanes: the pairs of lanes 0, 1, 4, 5 and 2, 3, 6, 7 side by side, so
// that each half's even and odd lanes come from its own half. A caller that uses only the
// first `Used` lanes may say so: the lanes past them read no table and hold 0.
template <int Used = 8>
inline void loadPairs (const float* table, Int8 at, Float8& first, Float8& second) noexcept
{
    using Pairs = long long __attribute__ ((vector_size (32)));
    long long pair[8] {};
    for (int l = 0; l < Used && l < 8; ++l)
        std::memcpy (&pair[l], table + (std::uint32_t) at[l], sizeof (pair[l]));
    const auto low = (Float8) Pairs { pair[0], pair[1], pair[4], pair[5] };
    const auto high = (Float8) Pairs { pair[2], pair[3], pair[6], pair[7] };
    first = __builtin_shufflevector (low, high, 0, 2, 8, 10, 4, 6, 12, 14);
    second = __builtin_shufflevector (low, high, 1, 3, 9, 11, 5, 7, 13, 15);
}

// The index of the highest set bit of bits (not 0), 0..31.
inline int highestBit (unsigned bits) noexcept { return 31 - __builtin_clz (bits); }
}
