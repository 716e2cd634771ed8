#pragma once

#include "Lanes.h"

// sin (2 pi p) in double precision, with the argument 2 pi p rounded exactly as
// std::sin (2.0 * pi * p) would take it, then reduced by quarter turns (pi / 2 in two
// parts) onto |r| <= pi / 4 and worked by polynomials accurate to about 1e-16: the value
// rounded to float is the C library's in all but vanishingly rare cases. For |p| < 2^20.
// Written once over the sample type: double, Double2 for two phases at once, or Double4 for
// four in AVX kernels.

// Taylor series in r^2 to r^15 (sine, r + r^3 S (r^2)) and r^16 (cosine, 1 + r^2 C (r^2)); the
// first neglected terms are below 5e-17. Highest power first, one row per quarter-turn
// parity; the sine's row starts from 0, which leaves its first coefficient exact after one
// step, so that both take eight.
inline constexpr double kSineChain[2][8] {
    { 0.0, -1.0 / 1307674368000, 1.0 / 6227020800, -1.0 / 39916800, 1.0 / 362880, -1.0 / 5040, 1.0 / 120, -1.0 / 6 },
    { 1.0 / 20922789888000, -1.0 / 87178291200, 1.0 / 479001600, -1.0 / 3628800, 1.0 / 40320, -1.0 / 720, 1.0 / 24, -0.5 } };

// The rows in N lanes, for each set of parities (index: lane j's parity in bit j).
template <int N>
struct SineChainLanes
{
    alignas (8 * N) double c[1 << N][8][N];
};

template <int N>
constexpr SineChainLanes<N> sineChainLanes()
{
    SineChainLanes<N> t {};
    for (int i = 0; i < (1 << N); ++i)
        for (int k = 0; k < 8; ++k)
            for (int j = 0; j < N; ++j)
                t.c[i][k][j] = kSineChain[(i >> j) & 1][k];
    return t;
}

inline constexpr SineChainLanes<2> kSineChainPairs = sineChainLanes<2>();
inline constexpr SineChainLanes<4> kSineChainQuads = sineChainLanes<4>();

template <typename T>
struct QuarterTurns
{
    T r, r2;   // the reduced argument and its square
    T quarter; // the whole quarter turns taken off
};

template <typename T>
inline QuarterTurns<T> quarterTurns (T p)
{
    const T x = T (2.0 * 3.14159265358979323846) * p;
    const T roundingShift (6755399441055744.0); // 1.5 * 2^52: rounds to a whole number
    const T quarter = (x * T (0.63661977236758134308) + roundingShift) - roundingShift;
    const T r = (x - quarter * T (1.5707963267341256)) - quarter * T (6.077100506506192e-11);
    return { r, r * r, quarter };
}

// The series of the row coefficient (k) gives, in r^2.
template <typename T, typename Coefficient>
inline T sineChain (T r2, Coefficient coefficient)
{
    T sum = coefficient (0);
    for (int k = 1; k < 8; ++k)
        sum = coefficient (k) + r2 * sum;
    return sum;
}

// The sine of the whole turn: the cosine's series in odd quarters, negated in the second half.
inline double sineFromParts (double sine, double cosine, int quarter)
{
    switch (quarter & 3)
    {
        case 0:  return sine;
        case 1:  return cosine;
        case 2:  return -sine;
        default: return -cosine;
    }
}

inline double sineCycles (double p)
{
    const auto t = quarterTurns (p);
    const int quarter = (int) t.quarter;
    const double* const row = kSineChain[quarter & 1];
    const double sum = sineChain (t.r2, [row] (int k) { return row[k]; });
    return (quarter & 1) != 0 ? sineFromParts (0.0, 1.0 + t.r2 * sum, quarter)
                              : sineFromParts (t.r + t.r * t.r2 * sum, 0.0, quarter);
}

// sineCycles (p) and sineCycles (q) at once, with the same arithmetic in two lanes.
inline void sineCyclesPair (double p, double q, double& sineP, double& sineQ)
{
    const auto t = quarterTurns (Double2 (p, q));
    const int quarterP = (int) laneOf<0> (t.quarter), quarterQ = (int) laneOf<1> (t.quarter);
    const auto& rows = kSineChainPairs.c[(quarterP & 1) + 2 * (quarterQ & 1)];
    const Double2 sum = sineChain (t.r2, [&rows] (int k) { return Double2::load (rows[k]); });
    const Double2 sine = t.r + t.r * t.r2 * sum;
    const Double2 cosine = Double2 (1.0) + t.r2 * sum;
    sineP = sineFromParts (laneOf<0> (sine), laneOf<0> (cosine), quarterP);
    sineQ = sineFromParts (laneOf<1> (sine), laneOf<1> (cosine), quarterQ);
}

// sineCycles of each lane, with the same arithmetic in four lanes: sineFromParts as selects.
LANES_AVX_KERNEL inline Double4 sineCycles (Double4 p)
{
    const auto t = quarterTurns (p);
    const Int4 quarter = truncate (t.quarter);
    const Mask4d odd = lanesWithBit (quarter, 1), secondHalf = lanesWithBit (quarter, 2);
    const auto& rows = kSineChainQuads.c[laneBits (odd)];
    const Double4 sum = sineChain (t.r2, [&rows] (int k) { return Double4::load (rows[k]); });
    const Double4 part = select (odd, Double4 (1.0) + t.r2 * sum, t.r + t.r * t.r2 * sum);
    return select (secondHalf, -part, part);
}

// sineCycles of p[0 .. 3] into out[0 .. 3].
LANES_AVX_KERNEL inline void sineCyclesFour (const double* p, double* out)
{
    sineCycles (Double4::load (p)).store (out);
}

// sineCyclesFour of p[4k .. 4k + 3] into out[4k .. 4k + 3] for k below fours, in one kernel.
LANES_AVX_KERNEL inline void sineCyclesFours (const double* p, double* out, int fours)
{
    for (int k = 0; k < fours; ++k)
        sineCycles (Double4::load (p + 4 * k)).store (out + 4 * k);
}

// sineCycles of p[0 .. n - 1] into out: four at a time where hasAvx(), else two.
inline void sineCyclesMany (const double* p, double* out, int n)
{
    int i = 0;
    if (hasAvx())
    {
        sineCyclesFours (p, out, n / 4);
        i = n / 4 * 4;
    }
    for (; i + 2 <= n; i += 2)
        sineCyclesPair (p[i], p[i + 1], out[i], out[i + 1]);
    if (i < n)
        out[i] = sineCycles (p[i]);
}
