#pragma once

#include <emmintrin.h>
#include <immintrin.h>

#include <cstdint>

// The engine's vector types, on SSE2; the only place that names intrinsics. Every operation
// rounds exactly as its scalar form, so lane-wise code gives the same results as the same
// code on plain floats or doubles.
//   Float4   four float lanes        Mask4    four lane masks, from Float4 comparisons
//   Double2  two double lanes        Int4     four 32-bit integer lanes
//   Double4  four double lanes, on AVX: only in functions built for it (LANES_AVX), run
//            where hasAvx() says so; fma and tableScale need AVX2 and FMA (LANES_FMA,
//            hasFma())
//   Float8   eight float lanes, two Float4 halves, on AVX as Double4
//   Mask4d   four lane masks, from Double4 comparisons, on AVX as Double4
struct Float4
{
    __m128 v;

    Float4() = default;
    Float4 (__m128 x) : v (x) {}
    explicit Float4 (float x) : v (_mm_set1_ps (x)) {}
    Float4 (float a, float b, float c, float d) : v (_mm_setr_ps (a, b, c, d)) {}

    // Unaligned.
    static Float4 load (const float* p) { return _mm_loadu_ps (p); }
    void store (float* p) const { _mm_storeu_ps (p, v); }
};

struct Mask4
{
    __m128 v; // all bits set in a true lane
};

struct Double2
{
    __m128d v;

    Double2() = default;
    Double2 (__m128d x) : v (x) {}
    explicit Double2 (double x) : v (_mm_set1_pd (x)) {}
    Double2 (double low, double high) : v (_mm_setr_pd (low, high)) {}

    // Unaligned.
    static Double2 load (const double* p) { return _mm_loadu_pd (p); }
    void store (double* p) const { _mm_storeu_pd (p, v); }
    // The two equal doubles at pair.
    static Double2 loadPair (const double* pair) { return load (pair); }
};

struct Int4
{
    __m128i v;
};

inline Float4 splat (float x) { return Float4 (x); }
inline Double2 splat (double x) { return Double2 (x); }

inline Float4 operator+ (Float4 a, Float4 b) { return _mm_add_ps (a.v, b.v); }
inline Float4 operator- (Float4 a, Float4 b) { return _mm_sub_ps (a.v, b.v); }
inline Float4 operator* (Float4 a, Float4 b) { return _mm_mul_ps (a.v, b.v); }
inline Float4 operator/ (Float4 a, Float4 b) { return _mm_div_ps (a.v, b.v); }
inline Float4 sqrt (Float4 x) { return _mm_sqrt_ps (x.v); }

inline Mask4 operator< (Float4 a, Float4 b) { return { _mm_cmplt_ps (a.v, b.v) }; }
inline Mask4 operator>= (Float4 a, Float4 b) { return { _mm_cmpge_ps (a.v, b.v) }; }
inline Mask4 operator== (Float4 a, Float4 b) { return { _mm_cmpeq_ps (a.v, b.v) }; }
inline Mask4 operator& (Mask4 a, Mask4 b) { return { _mm_and_ps (a.v, b.v) }; }
inline Mask4 operator| (Mask4 a, Mask4 b) { return { _mm_or_ps (a.v, b.v) }; }

// mask ? a : b, lane by lane.
inline Float4 select (Mask4 mask, Float4 a, Float4 b) { return _mm_or_ps (_mm_and_ps (mask.v, a.v), _mm_andnot_ps (mask.v, b.v)); }

// One bit per lane (lane 0 the lowest), set where the mask is true.
inline int laneBits (Mask4 mask) { return _mm_movemask_ps (mask.v); }

// As the instructions do: b where either is NaN.
inline Float4 min (Float4 a, Float4 b) { return _mm_min_ps (a.v, b.v); }
inline Float4 max (Float4 a, Float4 b) { return _mm_max_ps (a.v, b.v); }
inline Float4 abs (Float4 x) { return _mm_and_ps (x.v, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff))); }
// The magnitude of x with the sign of sign, lane by lane.
inline Float4 copySign (Float4 x, Float4 sign)
{
    const __m128 signBit = _mm_castsi128_ps (_mm_set1_epi32 (INT32_MIN));
    return _mm_or_ps (_mm_andnot_ps (signBit, x.v), _mm_and_ps (signBit, sign.v));
}

// std::clamp (x, low, high) lane by lane, NaN passing through as it does there.
inline Float4 clamp (Float4 x, Float4 low, Float4 high) { return min (high, max (low, x)); }

inline Int4 truncate (Float4 x) { return { _mm_cvttps_epi32 (x.v) }; }
inline Float4 toFloat (Int4 x) { return _mm_cvtepi32_ps (x.v); }

// Lanes as four scalars.
template <int lane>
inline float laneOf (Float4 x) { return _mm_cvtss_f32 (_mm_shuffle_ps (x.v, x.v, _MM_SHUFFLE (lane, lane, lane, lane))); }

// Lanes a, b, c, d of x in lanes 0..3.
template <int a, int b, int c, int d>
inline Float4 shuffle (Float4 x) { return _mm_shuffle_ps (x.v, x.v, _MM_SHUFFLE (d, c, b, a)); }

// Rows to columns: lane j of row i goes to lane i of row j.
inline void transpose4 (Float4& r0, Float4& r1, Float4& r2, Float4& r3) { _MM_TRANSPOSE4_PS (r0.v, r1.v, r2.v, r3.v); }

inline Double2 operator+ (Double2 a, Double2 b) { return _mm_add_pd (a.v, b.v); }
inline Double2 operator- (Double2 a, Double2 b) { return _mm_sub_pd (a.v, b.v); }
inline Double2 operator* (Double2 a, Double2 b) { return _mm_mul_pd (a.v, b.v); }
inline Double2 operator/ (Double2 a, Double2 b) { return _mm_div_pd (a.v, b.v); }
inline Double2 operator- (Double2 x) { return _mm_xor_pd (x.v, _mm_set1_pd (-0.0)); }

// Lanes 0, 1 and lanes 2, 3 of x, widened; and back, each lane rounded once to float.
inline Double2 lowHalf (Float4 x) { return _mm_cvtps_pd (x.v); }
inline Double2 highHalf (Float4 x) { return _mm_cvtps_pd (_mm_movehl_ps (x.v, x.v)); }
inline Float4 toFloat (Double2 low, Double2 high) { return _mm_movelh_ps (_mm_cvtpd_ps (low.v), _mm_cvtpd_ps (high.v)); }

// 2^n in each lane, for whole n with |n| < 1023 held in the low bits of x = n + 1.5 * 2^52.
inline Double2 powerOfTwoFromShifted (Double2 x)
{
    return _mm_castsi128_pd (_mm_slli_epi64 (_mm_add_epi64 (_mm_castpd_si128 (x.v), _mm_set1_epi64x (1023)), 52));
}

template <int lane>
inline double laneOf (Double2 x) { return _mm_cvtsd_f64 (lane == 0 ? x.v : _mm_unpackhi_pd (x.v, x.v)); }

// Scalar forms of lane operations, so that one template serves scalars and lanes.
inline float toFloat (double x) { return (float) x; }
inline double widen (float x) { return x; }
inline double select (bool mask, double a, double b) { return mask ? a : b; }

// Built for AVX as well as the baseline; LANES_AVX_KERNEL also inlines every call in it, so
// that lane code written for any width runs at AVX width there.
#define LANES_AVX __attribute__ ((target ("avx")))
#define LANES_AVX_KERNEL __attribute__ ((target ("avx"), flatten))

inline bool hasAvx()
{
    static const bool has = __builtin_cpu_supports ("avx");
    return has;
}

struct Double4
{
    __m256d v;

    Double4() = default;
    LANES_AVX Double4 (__m256d x) : v (x) {}
    LANES_AVX explicit Double4 (double x) : v (_mm256_set1_pd (x)) {}

    // Unaligned.
    LANES_AVX static Double4 load (const double* p) { return _mm256_loadu_pd (p); }
    LANES_AVX void store (double* p) const { _mm256_storeu_pd (p, v); }
    // The two equal doubles at pair in every lane.
    LANES_AVX static Double4 loadPair (const double* pair) { return _mm256_broadcast_pd ((const __m128d*) pair); }
};

LANES_AVX inline Double4 operator+ (Double4 a, Double4 b) { return _mm256_add_pd (a.v, b.v); }
LANES_AVX inline Double4 operator- (Double4 a, Double4 b) { return _mm256_sub_pd (a.v, b.v); }
LANES_AVX inline Double4 operator* (Double4 a, Double4 b) { return _mm256_mul_pd (a.v, b.v); }
LANES_AVX inline Double4 operator/ (Double4 a, Double4 b) { return _mm256_div_pd (a.v, b.v); }
// As the instruction does: b where either is NaN.
LANES_AVX inline Double4 min (Double4 a, Double4 b) { return _mm256_min_pd (a.v, b.v); }

// The four lanes of x widened, and back, each lane rounded once to float.
LANES_AVX inline Double4 widen (Float4 x) { return _mm256_cvtps_pd (x.v); }
LANES_AVX inline Float4 toFloat (Double4 x) { return _mm256_cvtpd_ps (x.v); }

struct Mask4d
{
    __m256d v; // all bits set in a true lane
};

LANES_AVX inline Double4 operator- (Double4 x) { return _mm256_xor_pd (x.v, _mm256_set1_pd (-0.0)); }
LANES_AVX inline Double4 floor (Double4 x) { return _mm256_floor_pd (x.v); }
LANES_AVX inline Double4 abs (Double4 x) { return _mm256_andnot_pd (_mm256_set1_pd (-0.0), x.v); }
LANES_AVX inline Mask4d operator< (Double4 a, Double4 b) { return { _mm256_cmp_pd (a.v, b.v, _CMP_LT_OQ) }; }
LANES_AVX inline Mask4d operator> (Double4 a, Double4 b) { return { _mm256_cmp_pd (a.v, b.v, _CMP_GT_OQ) }; }
LANES_AVX inline Mask4d operator>= (Double4 a, Double4 b) { return { _mm256_cmp_pd (a.v, b.v, _CMP_GE_OQ) }; }
// As bit operations: GCC reads a blend as a select on 64-bit integer lanes, which without
// AVX2 it works lane by lane with branches.
LANES_AVX inline Double4 select (Mask4d mask, Double4 a, Double4 b)
{
    return _mm256_or_pd (_mm256_and_pd (mask.v, a.v), _mm256_andnot_pd (mask.v, b.v));
}
LANES_AVX inline int laneBits (Mask4d mask) { return _mm256_movemask_pd (mask.v); }

// Each lane truncated to a 32-bit integer.
LANES_AVX inline Int4 truncate (Double4 x) { return { _mm256_cvttpd_epi32 (x.v) }; }

// The lanes of x whose bit (a power of two) is set, as a mask of Double4 lanes.
LANES_AVX inline Mask4d lanesWithBit (Int4 x, int bit)
{
    const __m128i set = _mm_cmpeq_epi32 (_mm_and_si128 (x.v, _mm_set1_epi32 (bit)), _mm_set1_epi32 (bit));
    const __m256i wide = _mm256_insertf128_si256 (_mm256_castsi128_si256 (_mm_unpacklo_epi32 (set, set)), _mm_unpackhi_epi32 (set, set), 1);
    return { _mm256_castsi256_pd (wide) };
}

LANES_AVX inline Double4 powerOfTwoFromShifted (Double4 x)
{
    const Double2 low = powerOfTwoFromShifted (Double2 (_mm256_castpd256_pd128 (x.v)));
    const Double2 high = powerOfTwoFromShifted (Double2 (_mm256_extractf128_pd (x.v, 1)));
    return _mm256_insertf128_pd (_mm256_castpd128_pd256 (low.v), high.v, 1);
}

struct Float8
{
    __m256 v;

    Float8() = default;
    LANES_AVX Float8 (__m256 x) : v (x) {}
    LANES_AVX explicit Float8 (float x) : v (_mm256_set1_ps (x)) {}
};

LANES_AVX inline Float8 operator+ (Float8 a, Float8 b) { return _mm256_add_ps (a.v, b.v); }
LANES_AVX inline Float8 operator- (Float8 a, Float8 b) { return _mm256_sub_ps (a.v, b.v); }
LANES_AVX inline Float8 operator* (Float8 a, Float8 b) { return _mm256_mul_ps (a.v, b.v); }

// low in lanes 0..3, high in lanes 4..7; and the halves back.
LANES_AVX inline Float8 join (Float4 low, Float4 high) { return _mm256_insertf128_ps (_mm256_castps128_ps256 (low.v), high.v, 1); }
LANES_AVX inline Float4 lowHalf (Float8 x) { return _mm256_castps256_ps128 (x.v); }
LANES_AVX inline Float4 highHalf (Float8 x) { return _mm256_extractf128_ps (x.v, 1); }

// x with its half (0: lanes 0..3, 1: lanes 4..7) replaced by h.
template <int half>
LANES_AVX inline Float8 withHalf (Float8 x, Float4 h) { return _mm256_insertf128_ps (x.v, h.v, half); }

// Within each half, lanes a, b, c, d of that half in lanes 0..3.
template <int a, int b, int c, int d>
LANES_AVX inline Float8 shuffle (Float8 x) { return _mm256_shuffle_ps (x.v, x.v, _MM_SHUFFLE (d, c, b, a)); }

// Built for AVX2 and FMA as well as the baseline; LANES_FMA_KERNEL also inlines every call in it.
#define LANES_FMA __attribute__ ((target ("avx2,fma")))
#define LANES_FMA_KERNEL __attribute__ ((target ("avx2,fma"), flatten))

inline bool hasFma()
{
    static const bool has = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    return has;
}

// a * b + c, rounded once.
LANES_FMA inline Double4 fma (Double4 a, Double4 b, Double4 c) { return _mm256_fmadd_pd (a.v, b.v, c.v); }

// The doubles whose bits are table[k & 31] + (k << 47), k the bits of each lane of x.
LANES_FMA inline Double4 tableScale (Double4 x, const std::uint64_t* table)
{
    const __m256i k = _mm256_castpd_si256 (x.v);
    const __m256i entry = _mm256_i64gather_epi64 ((const long long*) table, _mm256_and_si256 (k, _mm256_set1_epi64x (31)), 8);
    return _mm256_castsi256_pd (_mm256_add_epi64 (entry, _mm256_slli_epi64 (k, 47)));
}
