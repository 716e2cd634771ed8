#pragma once

#include "Lanes.h"

#include <cstddef>
#include <cstdint>

// exp2, tan and tanh of four floats at once, worked in double precision and rounded once to
// float, so each lane is the correctly rounded value in all but rare near-halfway cases
// (the float functions of the C library give the same in all but a few cases).
namespace LaneMath
{
    // Polynomials, lowest power first. kExp2Even, kExp2Odd: 2^f = (E (f^2) + f O (f^2)) /
    // (E (f^2) - f O (f^2)), the [4/4] Pade approximant of exp (f ln 2), within 3e-12
    // relative error for |f| <= 0.5. kTanNumerator, kTanDenominator:
    // tan (x) = x * N (x^2) / D (x^2), the eighth convergent of tan's continued fraction,
    // within 2e-13 relative error for 0 <= x <= 0.45 pi. Each coefficient is stored twice,
    // one aligned pair per register; the tables live in LaneMath.cpp so that the compiler
    // reads them from memory as operands instead of building each pair from a scalar.
    alignas (16) extern const double kExp2Even[3][2];
    alignas (16) extern const double kExp2Odd[2][2];
    alignas (16) extern const double kTanNumerator[5][2];
    alignas (16) extern const double kTanDenominator[5][2];
    // tanh (x) = x + x^3 T (x^2), its Taylor series to x^11, within 1e-13 relative error for
    // |x| < 1/8.
    alignas (16) extern const double kTanhSeries[5][2];

    // Over the double lanes: Double2, or Double4 inside an AVX kernel.
    template <typename D, std::size_t N>
    inline D horner (const double (&c)[N][2], D x)
    {
        D sum = D::loadPair (c[N - 1]);
        for (std::size_t k = N - 1; k-- > 0;)
            sum = sum * x + D::loadPair (c[k]);
        return sum;
    }

    // 2^x for |x| well below 1000.
    template <typename D>
    inline D exp2 (D x)
    {
        const D shift (6755399441055744.0); // 1.5 * 2^52: rounds to whole
        const D shifted = x + shift;
        const D f = x - (shifted - shift);
        const D f2 = f * f;
        const D even = horner (kExp2Even, f2);
        const D odd = f * horner (kExp2Odd, f2);
        return (even + odd) / (even - odd) * powerOfTwoFromShifted (shifted);
    }

    // tan (x) for 0 <= x <= 0.45 pi.
    template <typename D>
    inline D tan (D x)
    {
        const D x2 = x * x;
        return x * horner (kTanNumerator, x2) / horner (kTanDenominator, x2);
    }

    inline Float4 exp2 (Float4 x) { return toFloat (exp2 (lowHalf (x)), exp2 (highHalf (x))); }
    inline Float4 tan (Float4 x) { return toFloat (tan (lowHalf (x)), tan (highHalf (x))); }

    // The same at AVX width, for AVX kernels: the same bits.
    LANES_AVX_KERNEL inline Float4 exp2Wide (Float4 x) { return toFloat (exp2 (widen (x))); }
    LANES_AVX_KERNEL inline Float4 tanWide (Float4 x) { return toFloat (tan (widen (x))); }

    // exp2f (x) as the C library works it where it takes FMA (as it does where hasFma()):
    // 2^(k / 32) from kExp2fTable times 1 + r (C2 + r (C1 + r C0)) in the remainder
    // r = x - k / 32, in double, rounded once to float. The same bits as std::exp2f there for
    // |x| < 128; the tests compare the two.
    struct Exp2fTable
    {
        alignas (32) std::uint64_t bits[32]; // the bits of 2^(i / 32), less i << 47
    };
    extern const Exp2fTable kExp2fTable;
    inline constexpr double kExp2fPoly[3] { 0x1.c6af84b912394p-5, 0x1.ebfce50fac4f3p-3, 0x1.62e42ff0c52d6p-1 };

    LANES_FMA_KERNEL inline Float4 exp2fAsLibrary (Float4 x)
    {
        const Double4 xd = widen (x);
        const Double4 shift (0x1.8p47); // rounds to whole 32nds
        const Double4 kd = xd + shift;
        const Double4 r = xd - (kd - shift);
        const Double4 z = fma (Double4 (kExp2fPoly[0]), r, Double4 (kExp2fPoly[1]));
        const Double4 y = fma (r, Double4 (kExp2fPoly[2]), Double4 (1.0));
        return toFloat (fma (z, r * r, y) * tableScale (kd, kExp2fTable.bits));
    }

    // tanh (x) for 0 <= x <= 20 two ways: the series, for x below 1/8, where e - 1 would
    // lose digits; (e - 1) / (e + 1) with e = exp (2x) above. D is Double2, or Double4 inside
    // an AVX kernel.
    template <typename D>
    inline D tanhSeries (D x)
    {
        const D x2 = x * x;
        return x + x * x2 * horner (kTanhSeries, x2);
    }

    template <typename D>
    inline D tanhRatio (D x)
    {
        const D e = exp2 (x * D (2.8853900817779268)); // 2 / ln 2
        return (e - D (1.0)) / (e + D (1.0));
    }

    // tanh of each lane from the magnitudes' series and ratio as Math works them (in two
    // Double2 or one Double4); NaN stays NaN.
    template <typename Math>
    [[gnu::always_inline]] inline Float4 tanhOf (Float4 x)
    {
        const Float4 magnitude = min (Float4 (20.0f), abs (x)); // tanh (20) rounds to 1
        const Float4 t = select (magnitude < Float4 (0.125f), Math::series (magnitude), Math::ratio (magnitude));
        return copySign (t, x);
    }

    struct TanhPairs
    {
        static Float4 series (Float4 x) { return toFloat (tanhSeries (lowHalf (x)), tanhSeries (highHalf (x))); }
        static Float4 ratio (Float4 x) { return toFloat (tanhRatio (lowHalf (x)), tanhRatio (highHalf (x))); }
    };

    struct TanhWide
    {
        LANES_AVX_KERNEL static Float4 series (Float4 x) { return toFloat (tanhSeries (widen (x))); }
        LANES_AVX_KERNEL static Float4 ratio (Float4 x) { return toFloat (tanhRatio (widen (x))); }
    };

    inline Float4 tanh (Float4 x) { return tanhOf<TanhPairs> (x); }
    // The same at AVX width, for AVX kernels: the same bits.
    LANES_AVX_KERNEL inline Float4 tanhWide (Float4 x) { return tanhOf<TanhWide> (x); }
}
