#pragma once

#include <cstdint>
#include <cstring>
#include <immintrin.h>

// Lanes in one SSE2 register through the compiler's vector extension: arithmetic is lane by
// lane and rounds as the same scalar expression would; a comparison gives a mask (-1 where
// true). The only place in the engine that names intrinsics or vector builtins; the wide
// (AVX2) helpers at the end run only behind hasWideVectors.
namespace VantleVectorMath
{
    using Float4 = float __attribute__ ((vector_size (16)));
    using Int4 = std::int32_t __attribute__ ((vector_size (16)));
    using Mask4 = Int4; // from comparisons of Float4 or Int4
    using Double2 = double __attribute__ ((vector_size (16)));
    using Long2 = long long __attribute__ ((vector_size (16))); // also Double2's masks

    inline Float4 splat (float x) { return Float4 { x, x, x, x }; }
    inline Double2 splat (double x) { return Double2 { x, x }; }

    // Any alignment.
    inline Float4 load (const float* from)
    {
        Float4 v;
        std::memcpy (&v, from, sizeof (v));
        return v;
    }
    inline void store (float* to, Float4 v) { std::memcpy (to, &v, sizeof (v)); }
    inline void store (double* to, Double2 v) { std::memcpy (to, &v, sizeof (v)); }

    // mask ? a : b lane by lane, by bits.
    inline Float4 select (Mask4 mask, Float4 a, Float4 b) { return (Float4) ((mask & (Int4) a) | (~mask & (Int4) b)); }
    inline Double2 select (Long2 mask, Double2 a, Double2 b) { return (Double2) ((mask & (Long2) a) | (~mask & (Long2) b)); }

    // The same on plain floats and doubles, for templates over the sample type.
    inline float select (bool mask, float a, float b) { return mask ? a : b; }
    inline double select (bool mask, double a, double b) { return mask ? a : b; }

    // (float) and (int) of each lane, the latter truncating towards zero.
    inline Float4 toFloat (Int4 x) { return __builtin_convertvector (x, Float4); }
    inline Int4 truncate (Float4 x) { return __builtin_convertvector (x, Int4); }
    // Float lanes 0 and 1, or 2 and 3, as doubles; two double pairs back to four floats.
    inline Double2 lowToDouble (Float4 x) { return (Double2) _mm_cvtps_pd ((__m128) x); }
    inline Double2 highToDouble (Float4 x) { return (Double2) _mm_cvtps_pd (_mm_movehl_ps ((__m128) x, (__m128) x)); }
    inline Float4 toFloat (Double2 low, Double2 high)
    {
        return (Float4) _mm_movelh_ps (_mm_cvtpd_ps ((__m128d) low), _mm_cvtpd_ps ((__m128d) high));
    }

    // std::min (a, b) and std::max (a, b) lane by lane: b < a ? b : a and a < b ? b : a, so
    // a NaN in a stays.
    inline Float4 min (Float4 a, Float4 b) { return (Float4) _mm_min_ps ((__m128) b, (__m128) a); }
    inline Float4 max (Float4 a, Float4 b) { return (Float4) _mm_max_ps ((__m128) b, (__m128) a); }
    inline Double2 min (Double2 a, Double2 b) { return (Double2) _mm_min_pd ((__m128d) b, (__m128d) a); }
    inline Float4 abs (Float4 x) { return (Float4) ((Int4) x & 0x7fffffff); }
    inline Double2 abs (Double2 x) { return (Double2) ((Long2) x & 0x7fffffffffffffffLL); }

    // Rows r0..r3 become columns.
    inline void transpose4 (Float4& r0, Float4& r1, Float4& r2, Float4& r3)
    {
        __m128 a = (__m128) r0, b = (__m128) r1, c = (__m128) r2, d = (__m128) r3;
        _MM_TRANSPOSE4_PS (a, b, c, d);
        r0 = (Float4) a;
        r1 = (Float4) b;
        r2 = (Float4) c;
        r3 = (Float4) d;
    }

    // Bit i set where lane i of the mask is.
    inline int laneBits (Mask4 m) { return _mm_movemask_ps ((__m128) m); }
    inline bool anyLane (Mask4 m) { return laneBits (m) != 0; }
    // Bit i set where lane i of a comparison of Double2 is. Two such masks are best combined
    // by their bits: the compiler widens an | of them lane by lane through integers.
    using DoubleMask2 = decltype (Double2 {} < Double2 {});
    inline int laneBits (DoubleMask2 m) { return _mm_movemask_pd ((__m128d) m); }

    // first, then lanes 0 to 2 of x.
    inline Float4 shiftIn (Float4 x, float first)
    {
        return (Float4) _mm_move_ss (_mm_shuffle_ps ((__m128) x, (__m128) x, _MM_SHUFFLE (2, 1, 0, 0)), _mm_set_ss (first));
    }

    // Lanes 0 and 1 of a then of b; lanes 2 and 3 of a then of b; lanes 0 and 2 of a with 1 and 3 of b.
    inline Float4 lowPairs (Float4 a, Float4 b) { return __builtin_shufflevector (a, b, 0, 1, 4, 5); }
    inline Float4 highPairs (Float4 a, Float4 b) { return __builtin_shufflevector (a, b, 2, 3, 6, 7); }
    inline Float4 evenOfAOddOfB (Float4 a, Float4 b) { return __builtin_shufflevector (a, b, 0, 5, 2, 7); }

    // Lanes 0, 0, 2, 2.
    inline Float4 evenLanesTwice (Float4 x) { return __builtin_shufflevector (x, x, 0, 0, 2, 2); }

    // Lanes 2, 3, 0, 1.
    inline Float4 swapHalves (Float4 x) { return (Float4) _mm_shuffle_ps ((__m128) x, (__m128) x, _MM_SHUFFLE (1, 0, 3, 2)); }
    // The 32-bit words 0 and 2 of a then of b (each double's low word, on this machine).
    inline Int4 lowWords (Double2 a, Double2 b)
    {
        return (Int4) _mm_shuffle_ps ((__m128) a, (__m128) b, _MM_SHUFFLE (2, 0, 2, 0));
    }

    //==============================================================================
    // Whether this machine runs the wide (AVX2, with FMA) paths; found once at start-up.
    inline const bool hasWideVectors =
        (__builtin_cpu_init(), __builtin_cpu_supports ("avx2") != 0 && __builtin_cpu_supports ("fma") != 0);

    // Eight floats to a register (AVX), for the wide paths only: two Float4 halves.
    using Float8 = float __attribute__ ((vector_size (32)));

    __attribute__ ((target ("avx2"), always_inline)) inline Float8 join (Float4 low, Float4 high)
    {
        return (Float8) _mm256_insertf128_ps (_mm256_castps128_ps256 ((__m128) low), (__m128) high, 1);
    }
    __attribute__ ((target ("avx2"), always_inline)) inline Float4 lowHalf (Float8 x)
    {
        return (Float4) _mm256_castps256_ps128 ((__m256) x);
    }
    __attribute__ ((target ("avx2"), always_inline)) inline Float4 highHalf (Float8 x)
    {
        return (Float4) _mm256_extractf128_ps ((__m256) x, 1);
    }

    // Four doubles to a register (AVX2), for the wide paths only.
    using Double4 = double __attribute__ ((vector_size (32)));
    using Long4 = long long __attribute__ ((vector_size (32)));

    __attribute__ ((target ("avx2"), always_inline)) inline Double4 toDouble4 (Float4 x)
    {
        return (Double4) _mm256_cvtps_pd ((__m128) x);
    }
    __attribute__ ((target ("avx2"), always_inline)) inline Float4 toFloat (Double4 x)
    {
        return (Float4) _mm256_cvtpd_ps ((__m256d) x);
    }
    // Each double's low 32-bit word.
    __attribute__ ((target ("avx2"), always_inline)) inline Int4 lowWords (Double4 x)
    {
        const __m256 words = (__m256) x;
        return lowWords ((Double2) _mm256_castps256_ps128 (words), (Double2) _mm256_extractf128_ps (words, 1));
    }
    // std::min (a, b) lane by lane, as min above.
    __attribute__ ((target ("avx2"), always_inline)) inline Double4 min (Double4 a, Double4 b)
    {
        return (Double4) _mm256_min_pd ((__m256d) b, (__m256d) a);
    }
    __attribute__ ((target ("avx2"), always_inline)) inline void store (double* to, Double4 v) { std::memcpy (to, &v, sizeof (v)); }
    // a * b + c rounded once.
    __attribute__ ((target ("avx2,fma"), always_inline)) inline Double4 fusedMultiplyAdd (Double4 a, Double4 b, Double4 c)
    {
        return (Double4) _mm256_fmadd_pd ((__m256d) a, (__m256d) b, (__m256d) c);
    }
}

// The names the engine's vector types had before, which its tests still use.
using VantleFloat4 = VantleVectorMath::Float4;
