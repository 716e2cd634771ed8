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

    // Polynomial fits (Chebyshev, in the monomial basis), lowest power first, each within
    // about 1e-11 relative error: 2^f for |f| <= 0.5; sin (x) / x and cos (x) in x^2 for
    // x^2 <= 2.
    alignas (16) constexpr double kExp2[9][2] {
        { 1.0000000000000133, 1.0000000000000133 },
        { 0.69314718054592916, 0.69314718054592916 },
        { 0.24022650695641112, 0.24022650695641112 },
        { 0.055504109412185088, 0.055504109412185088 },
        { 0.0096181291938020053, 0.0096181291938020053 },
        { 0.0013333450558565829, 0.0013333450558565829 },
        { 0.00015403433832261726, 0.00015403433832261726 },
        { 1.5310081465713665e-05, 1.5310081465713665e-05 },
        { 1.3259628985906602e-06, 1.3259628985906602e-06 } };
    alignas (16) constexpr double kSinc[6][2] {
        { 0.99999999999513445, 0.99999999999513445 },
        { -0.16666666649135983, -0.16666666649135983 },
        { 0.0083333323094790177, 0.0083333323094790177 },
        { -0.00019841051022298495, -0.00019841051022298495 },
        { 2.7536154884044706e-06, 2.7536154884044706e-06 },
        { -2.4105768603455147e-08, -2.4105768603455147e-08 } };
    alignas (16) constexpr double kCos[7][2] {
        { 0.99999999999982625, 0.99999999999982625 },
        { -0.49999999999147982, -0.49999999999147982 },
        { 0.041666666598463326, 0.041666666598463326 },
        { -0.0013888886840489195, -0.0013888886840489195 },
        { 2.4801294153498077e-05, 2.4801294153498077e-05 },
        { -2.7535757374241854e-07, -2.7535757374241854e-07 },
        { 2.0087987939731988e-09, 2.0087987939731988e-09 } };

    // The coefficients are stored twice over so that each is one aligned load.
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
        return _mm_mul_pd (horner (kExp2, f), _mm_castsi128_pd (bits));
    }

    // tan (x) for 0 <= x <= 0.45 pi, as sin over cos.
    inline __m128d tan (__m128d x)
    {
        const __m128d x2 = _mm_mul_pd (x, x);
        return _mm_div_pd (_mm_mul_pd (x, horner (kSinc, x2)), horner (kCos, x2));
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
