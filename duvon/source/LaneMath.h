#pragma once

#include "Float4.h"

#include <cstddef>

// exp2 and tan of four floats at once, worked in double precision and rounded once to
// float, so each lane is the correctly rounded value in all but rare near-halfway cases
// (the float functions of the C library give the same in all but a few cases).
namespace LaneMath
{
    struct Double2x2 { __m128d low, high; }; // lanes 0, 1 and lanes 2, 3

    inline Double2x2 widen (Float4 x) { return { _mm_cvtps_pd (x.v), _mm_cvtps_pd (_mm_movehl_ps (x.v, x.v)) }; }
    inline Float4 narrow (__m128d low, __m128d high) { return _mm_movelh_ps (_mm_cvtpd_ps (low), _mm_cvtpd_ps (high)); }

    // Polynomials, lowest power first. kExp2Even, kExp2Odd: 2^f = (E (f^2) + f O (f^2)) /
    // (E (f^2) - f O (f^2)), the [4/4] Pade approximant of exp (f ln 2), within 3e-12
    // relative error for |f| <= 0.5. kTanNumerator, kTanDenominator:
    // tan (x) = x * N (x^2) / D (x^2), the eighth convergent of tan's continued fraction,
    // within 2e-13 relative error for 0 <= x <= 0.45 pi. Each coefficient is stored twice,
    // one aligned pair per SSE2 register; the tables live in LaneMath.cpp so that the compiler
    // reads them from memory as operands instead of building each pair from a scalar.
    alignas (16) extern const double kExp2Even[3][2];
    alignas (16) extern const double kExp2Odd[2][2];
    alignas (16) extern const double kTanNumerator[5][2];
    alignas (16) extern const double kTanDenominator[5][2];

    template <std::size_t N>
    inline __m128d horner (const double (&c)[N][2], __m128d x)
    {
        __m128d sum = _mm_load_pd (c[N - 1]);
        for (std::size_t k = N - 1; k-- > 0;)
            sum = _mm_add_pd (_mm_mul_pd (sum, x), _mm_load_pd (c[k]));
        return sum;
    }

    // 2^x for |x| well below 1000.
    inline __m128d exp2 (__m128d x)
    {
        const __m128d shift = _mm_set1_pd (6755399441055744.0); // 1.5 * 2^52: rounds to whole
        const __m128d shifted = _mm_add_pd (x, shift);
        const __m128d whole = _mm_sub_pd (shifted, shift);
        const __m128d f = _mm_sub_pd (x, whole);
        // The whole part sits in the low bits of shifted; moved into the exponent field.
        const __m128i bits = _mm_slli_epi64 (_mm_add_epi64 (_mm_castpd_si128 (shifted), _mm_set1_epi64x (1023)), 52);
        const __m128d f2 = _mm_mul_pd (f, f);
        const __m128d even = horner (kExp2Even, f2);
        const __m128d odd = _mm_mul_pd (f, horner (kExp2Odd, f2));
        const __m128d fraction = _mm_div_pd (_mm_add_pd (even, odd), _mm_sub_pd (even, odd));
        return _mm_mul_pd (fraction, _mm_castsi128_pd (bits));
    }

    // tan (x) for 0 <= x <= 0.45 pi.
    inline __m128d tan (__m128d x)
    {
        const __m128d x2 = _mm_mul_pd (x, x);
        return _mm_div_pd (_mm_mul_pd (x, horner (kTanNumerator, x2)), horner (kTanDenominator, x2));
    }

    inline Float4 exp2 (Float4 x)
    {
        const auto d = widen (x);
        return narrow (exp2 (d.low), exp2 (d.high));
    }

    inline Float4 tan (Float4 x)
    {
        const auto d = widen (x);
        return narrow (tan (d.low), tan (d.high));
    }
}
