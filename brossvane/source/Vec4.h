#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

// Four floats (or four 32-bit ints, or two doubles) in one SSE2 register, written with the
// compiler's vector extensions and, where those have no form, SSE2 intrinsics: arithmetic and
// comparisons act lane by lane, a comparison gives a Mask4 of -1 (true) or 0 per lane, and
// select picks lane by lane. Only this header spells the vector types out.
namespace vec
{
typedef float Float4 __attribute__ ((vector_size (16)));
typedef int32_t Int4 __attribute__ ((vector_size (16)));
typedef uint32_t UInt4 __attribute__ ((vector_size (16))); // wraps on overflow, shifts in zeros
typedef double Double2 __attribute__ ((vector_size (16)));
using Mask4 = Int4; // what a comparison of two Float4 gives
typedef int64_t Int2 __attribute__ ((vector_size (16))); // what a comparison of two Double2 gives

inline Float4 load (const float* p)
{
    Float4 v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

inline Int4 load (const int32_t* p)
{
    Int4 v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

inline Double2 load (const double* p)
{
    Double2 v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

// Any vector type from memory, for code written once over the lane count.
template <typename V, typename T>
inline V load (const T* p)
{
    V v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

inline void store (float* p, Float4 v) { std::memcpy (p, &v, sizeof v); }
inline void store (int32_t* p, Int4 v) { std::memcpy (p, &v, sizeof v); }
inline void store (double* p, Double2 v) { std::memcpy (p, &v, sizeof v); }

inline Float4 splat (float x) { return Float4 { x, x, x, x }; }
inline Int4 splat (int32_t x) { return Int4 { x, x, x, x }; }
inline Double2 splat (double x) { return Double2 { x, x }; }

// The lanes' bit patterns, and floats from bit patterns.
inline Int4 laneBits (Float4 v) { return (Int4) v; }
inline Float4 fromBits (Int4 v) { return (Float4) v; }

inline Float4 abs (Float4 v) { return fromBits (laneBits (v) & 0x7fffffff); }

inline Int4 truncate (Float4 v) { return __builtin_convertvector (v, Int4); }
inline Float4 toFloat (Int4 v) { return __builtin_convertvector (v, Float4); }
// Lanes 0, 1 (low) and 2, 3 (high) of v as doubles.
inline Double2 lowToDouble (Float4 v) { return (Double2) _mm_cvtps_pd ((__m128) v); }
inline Double2 highToDouble (Float4 v) { return (Double2) _mm_cvtps_pd (_mm_movehl_ps ((__m128) v, (__m128) v)); }
// The lanes of low and then of high as floats, each rounded as a cast to float rounds it.
inline Float4 toFloat (Double2 low, Double2 high)
{
    return (Float4) _mm_movelh_ps (_mm_cvtpd_ps ((__m128d) low), _mm_cvtpd_ps ((__m128d) high));
}

// The lanes of `whenTrue` where the mask is set, else those of `whenFalse`.
inline Float4 select (Mask4 mask, Float4 whenTrue, Float4 whenFalse) { return mask ? whenTrue : whenFalse; }
inline Int4 select (Mask4 mask, Int4 whenTrue, Int4 whenFalse) { return mask ? whenTrue : whenFalse; }
inline Double2 select (Int2 mask, Double2 whenTrue, Double2 whenFalse) { return mask ? whenTrue : whenFalse; }
inline UInt4 select (Mask4 mask, UInt4 whenTrue, UInt4 whenFalse) { return (UInt4) select (mask, (Int4) whenTrue, (Int4) whenFalse); }
// Whether any lane of the mask is set.
inline bool any (Mask4 mask) { return _mm_movemask_ps ((__m128) mask) != 0; }

// The scalar forms, so that one formula serves a float and four lanes.
inline float select (bool mask, float whenTrue, float whenFalse) { return mask ? whenTrue : whenFalse; }
inline int32_t select (bool mask, int32_t whenTrue, int32_t whenFalse) { return mask ? whenTrue : whenFalse; }
inline double select (bool mask, double whenTrue, double whenFalse) { return mask ? whenTrue : whenFalse; }
inline int32_t laneBits (float v)
{
    int32_t b;
    std::memcpy (&b, &v, sizeof b);
    return b;
}
inline float fromBits (int32_t b)
{
    float v;
    std::memcpy (&v, &b, sizeof v);
    return v;
}
inline int32_t truncate (float v) { return (int32_t) v; }
inline float toFloat (int32_t v) { return (float) v; }

// As the scalar a < b ? a : b and b < a ? a : b, lane by lane.
inline Float4 min (Float4 a, Float4 b) { return select (a < b, a, b); }
inline Float4 max (Float4 a, Float4 b) { return select (b < a, a, b); }

// Rows to columns: rows[r][c] becomes rows[c][r].
inline void transpose4 (Float4 (&rows)[4])
{
    __m128 r0 = (__m128) rows[0], r1 = (__m128) rows[1], r2 = (__m128) rows[2], r3 = (__m128) rows[3];
    _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
    rows[0] = (Float4) r0;
    rows[1] = (Float4) r1;
    rows[2] = (Float4) r2;
    rows[3] = (Float4) r3;
}

#ifdef __AVX2__
// Eight lanes, in the files built for AVX2 only (the wide path, taken after a run-time check
// of the processor): the same forms as the four-lane ones, lane by lane.
typedef float Float8 __attribute__ ((vector_size (32)));
typedef int32_t Int8 __attribute__ ((vector_size (32)));
using Mask8 = Int8;

inline void store (float* p, Float8 v) { std::memcpy (p, &v, sizeof v); }
inline Int8 laneBits (Float8 v) { return (Int8) v; }
inline Float8 fromBits (Int8 v) { return (Float8) v; }
inline Float8 abs (Float8 v) { return fromBits (laneBits (v) & 0x7fffffff); }
inline Int8 truncate (Float8 v) { return __builtin_convertvector (v, Int8); }
inline Float8 toFloat (Int8 v) { return __builtin_convertvector (v, Float8); }
inline Float8 select (Mask8 mask, Float8 whenTrue, Float8 whenFalse) { return mask ? whenTrue : whenFalse; }
inline Int8 select (Mask8 mask, Int8 whenTrue, Int8 whenFalse) { return mask ? whenTrue : whenFalse; }
inline Float8 min (Float8 a, Float8 b) { return select (a < b, a, b); }
inline Float8 max (Float8 a, Float8 b) { return select (b < a, a, b); }
#endif
} // namespace vec
