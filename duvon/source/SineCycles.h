#pragma once

#include "Lanes.h"

#include <initializer_list>

// sin (2 pi p) in double precision, with the argument 2 pi p rounded exactly as
// std::sin (2.0 * pi * p) would take it, then reduced by quarter turns (pi / 2 in two
// parts) onto |r| <= pi / 4 and worked by polynomials accurate to about 1e-16: the value
// rounded to float is the C library's in all but vanishingly rare cases. For |p| < 2^20.
// Written once over the sample type: double, or Double2 for two phases at once.
template <typename T>
struct SineCyclesParts
{
    T sine, cosine; // of the reduced argument r
    T quarter;      // the whole quarter turns taken off
};

template <typename T>
inline SineCyclesParts<T> sineCyclesParts (T p)
{
    const T x = T (2.0 * 3.14159265358979323846) * p;
    const T roundingShift (6755399441055744.0); // 1.5 * 2^52: rounds to a whole number
    const T quarter = (x * T (0.63661977236758134308) + roundingShift) - roundingShift;
    const T r = (x - quarter * T (1.5707963267341256)) - quarter * T (6.077100506506192e-11);
    const T r2 = r * r;

    // Taylor series to r^15 and r^16; the first neglected terms are below 5e-17.
    T s (-1.0 / 1307674368000);
    for (const double c : { 1.0 / 6227020800, -1.0 / 39916800, 1.0 / 362880, -1.0 / 5040, 1.0 / 120, -1.0 / 6 })
        s = T (c) + r2 * s;
    T k (1.0 / 20922789888000);
    for (const double c : { -1.0 / 87178291200, 1.0 / 479001600, -1.0 / 3628800, 1.0 / 40320, -1.0 / 720, 1.0 / 24, -0.5 })
        k = T (c) + r2 * k;
    return { r + r * r2 * s, T (1.0) + r2 * k, quarter };
}

// The sine of the whole turn from one lane's parts.
inline double sineFromParts (double sine, double cosine, double quarter)
{
    switch ((int) quarter & 3)
    {
        case 0:  return sine;
        case 1:  return cosine;
        case 2:  return -sine;
        default: return -cosine;
    }
}

inline double sineCycles (double p)
{
    const auto parts = sineCyclesParts (p);
    return sineFromParts (parts.sine, parts.cosine, parts.quarter);
}

// sineCycles (p) and sineCycles (q) at once, with the same arithmetic in two lanes.
inline void sineCyclesPair (double p, double q, double& sineP, double& sineQ)
{
    const auto parts = sineCyclesParts (Double2 (p, q));
    sineP = sineFromParts (laneOf<0> (parts.sine), laneOf<0> (parts.cosine), laneOf<0> (parts.quarter));
    sineQ = sineFromParts (laneOf<1> (parts.sine), laneOf<1> (parts.cosine), laneOf<1> (parts.quarter));
}
