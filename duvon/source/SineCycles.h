#pragma once

#include <emmintrin.h>

#include <initializer_list>

// sin (2 pi p) in double precision, with the argument 2 pi p rounded exactly as
// std::sin (2.0 * pi * p) would take it, then reduced by quarter turns (pi / 2 in two
// parts) onto |r| <= pi / 4 and worked by polynomials accurate to about 1e-16: the value
// rounded to float is the C library's in all but vanishingly rare cases. For |p| < 2^20.
inline double sineCycles (double p)
{
    const double x = 2.0 * 3.14159265358979323846 * p;
    const double roundingShift = 6755399441055744.0; // 1.5 * 2^52: rounds to a whole number
    const double quarter = (x * 0.63661977236758134308 + roundingShift) - roundingShift;
    const double r = (x - quarter * 1.5707963267341256) - quarter * 6.077100506506192e-11;
    const double r2 = r * r;

    // Taylor series to r^15 and r^16; the first neglected terms are below 5e-17.
    const double sine = r + r * r2 * (-1.0 / 6 + r2 * (1.0 / 120 + r2 * (-1.0 / 5040 + r2 * (1.0 / 362880
                          + r2 * (-1.0 / 39916800 + r2 * (1.0 / 6227020800 + r2 * (-1.0 / 1307674368000)))))));
    const double cosine = 1.0 + r2 * (-0.5 + r2 * (1.0 / 24 + r2 * (-1.0 / 720 + r2 * (1.0 / 40320
                            + r2 * (-1.0 / 3628800 + r2 * (1.0 / 479001600 + r2 * (-1.0 / 87178291200
                            + r2 * (1.0 / 20922789888000))))))));

    switch ((int) quarter & 3)
    {
        case 0:  return sine;
        case 1:  return cosine;
        case 2:  return -sine;
        default: return -cosine;
    }
}

// sineCycles (p) and sineCycles (q) at once, with the same arithmetic in two lanes.
inline void sineCyclesPair (double p, double q, double& sineP, double& sineQ)
{
    const __m128d x = _mm_mul_pd (_mm_set1_pd (2.0 * 3.14159265358979323846), _mm_set_pd (q, p));
    const __m128d roundingShift = _mm_set1_pd (6755399441055744.0);
    const __m128d quarter = _mm_sub_pd (_mm_add_pd (_mm_mul_pd (x, _mm_set1_pd (0.63661977236758134308)), roundingShift), roundingShift);
    const __m128d r = _mm_sub_pd (_mm_sub_pd (x, _mm_mul_pd (quarter, _mm_set1_pd (1.5707963267341256))),
                                  _mm_mul_pd (quarter, _mm_set1_pd (6.077100506506192e-11)));
    const __m128d r2 = _mm_mul_pd (r, r);

    auto term = [r2] (__m128d sum, double c) { return _mm_add_pd (_mm_set1_pd (c), _mm_mul_pd (r2, sum)); };
    __m128d s = _mm_set1_pd (-1.0 / 1307674368000);
    for (const double c : { 1.0 / 6227020800, -1.0 / 39916800, 1.0 / 362880, -1.0 / 5040, 1.0 / 120, -1.0 / 6 })
        s = term (s, c);
    const __m128d sine = _mm_add_pd (r, _mm_mul_pd (_mm_mul_pd (r, r2), s));
    __m128d k = _mm_set1_pd (1.0 / 20922789888000);
    for (const double c : { -1.0 / 87178291200, 1.0 / 479001600, -1.0 / 3628800, 1.0 / 40320, -1.0 / 720, 1.0 / 24, -0.5 })
        k = term (k, c);
    const __m128d cosine = _mm_add_pd (_mm_set1_pd (1.0), _mm_mul_pd (r2, k));

    double sines[2], cosines[2], quarters[2];
    _mm_storeu_pd (sines, sine);
    _mm_storeu_pd (cosines, cosine);
    _mm_storeu_pd (quarters, quarter);
    double* const results[2] { &sineP, &sineQ };
    for (int lane = 0; lane < 2; ++lane)
    {
        switch ((int) quarters[lane] & 3)
        {
            case 0:  *results[lane] = sines[lane]; break;
            case 1:  *results[lane] = cosines[lane]; break;
            case 2:  *results[lane] = -sines[lane]; break;
            default: *results[lane] = -cosines[lane]; break;
        }
    }
}
