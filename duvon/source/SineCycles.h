#pragma once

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
