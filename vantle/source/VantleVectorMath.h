#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

// Vectors of four floats and of two doubles (compiler vector extensions, one SSE2 register
// each). Arithmetic is lane by lane, with the rounding of the scalar expressions.
typedef float VantleFloat4 __attribute__ ((vector_size (16)));
typedef double VantleDouble2 __attribute__ ((vector_size (16)));
typedef long long VantleInt2 __attribute__ ((vector_size (16)));

// exp2, exp and tan for the filter coefficients, two or four lanes at a time. Evaluated in
// double to about 1e-13 relative and rounded to float once, a float lane is the correctly
// rounded result but in rare cases, so it equals the library's float function of the same
// argument or differs from it in the last bit.
namespace VantleVectorMath
{
    inline VantleFloat4 splat (float x) { return VantleFloat4 { x, x, x, x }; }
    inline VantleDouble2 splat (double x) { return VantleDouble2 { x, x }; }

    // Taylor coefficients: x^i / i! times scale^i, and alternating odd and even ones for
    // sine and cosine.
    template <int N>
    constexpr std::array<double, N> powerSeries (double scale)
    {
        std::array<double, N> c {};
        double term = 1.0;
        for (int i = 0; i < N; ++i)
        {
            c[(std::size_t) i] = term;
            term = term * scale / (double) (i + 1);
        }
        return c;
    }

    template <int N>
    constexpr std::array<double, N> alternatingSeries (int first)
    {
        std::array<double, N> c {};
        double factorial = 1.0;
        for (int k = 2; k <= first; ++k)
            factorial *= (double) k;
        for (int i = 0; i < N; ++i)
        {
            c[(std::size_t) i] = (i % 2 == 0 ? 1.0 : -1.0) / factorial;
            const int m = first + 2 * i;
            factorial *= (double) (m + 1) * (double) (m + 2);
        }
        return c;
    }

    template <std::size_t N>
    VantleDouble2 polynomial (const std::array<double, N>& c, VantleDouble2 x)
    {
        VantleDouble2 p = splat (c[N - 1]);
        for (std::size_t i = N - 1; i-- > 0;)
            p = p * x + c[i];
        return p;
    }

    // 2^x in double for x between -1000 and 1000, to about 1e-13 relative.
    inline VantleDouble2 exp2 (VantleDouble2 x)
    {
        // x = n + f with n whole and f in [-0.5, 0.5]: adding 1.5 * 2^52 rounds to whole and
        // leaves n in the low bits.
        constexpr double shift = 6755399441055744.0;
        constexpr long long shiftBits = 0x4338000000000000LL;
        const VantleDouble2 biased = x + shift;
        const VantleDouble2 f = x - (biased - shift);

        constexpr auto c = powerSeries<12> (0.6931471805599453); // 2^f = exp(f ln 2)
        const VantleInt2 n = (VantleInt2) biased - shiftBits;
        return polynomial (c, f) * (VantleDouble2) ((n + 1023) << 52);
    }

    // e^x in double for x between -700 and 700.
    inline VantleDouble2 exp (VantleDouble2 x) { return exp2 (x * 1.4426950408889634); }

    // tan(x) in double for x between 0 and 1.5, from the tangent of x / 2 (sine over
    // cosine), to about 1e-13 relative.
    inline VantleDouble2 tan (VantleDouble2 x)
    {
        constexpr auto sine = alternatingSeries<7> (1);   // 1, -1/3!, 1/5!, ...
        constexpr auto cosine = alternatingSeries<8> (0); // 1, -1/2!, 1/4!, ...
        const VantleDouble2 h = x * 0.5;
        const VantleDouble2 z = h * h;
        const VantleDouble2 t = h * polynomial (sine, z) / polynomial (cosine, z);
        return 2.0 * t / (1.0 - t * t);
    }

    // sin(2 pi p) in double for any p, to about 1e-16: p is reduced to a quarter turn about
    // 0 or about half a turn, where the Taylor series is short.
    inline VantleDouble2 sinTwoPi (VantleDouble2 p)
    {
        constexpr double shift = 6755399441055744.0;
        VantleDouble2 q = p - ((p + shift) - shift); // [-0.5, 0.5]
        q = q > 0.25 ? 0.5 - q : q;                  // sin (pi - x) = sin x
        q = q < -0.25 ? -0.5 - q : q;
        const VantleDouble2 x = q * 6.283185307179586;
        constexpr auto sine = alternatingSeries<11> (1);
        return x * polynomial (sine, x * x);
    }

    // out[i] = gain * (float) sin(2 pi phase) for n samples, the phase advancing by
    // increment and wrapping to [0, 1) after each sample, as a plain loop would.
    inline void fillSine (float* out, int n, double& phase, double increment, float gain)
    {
        constexpr int chunk = 32;
        double phases[chunk];
        for (int start = 0; start < n; start += chunk)
        {
            const int m = std::min (chunk, n - start);
            for (int i = 0; i < m; ++i)
            {
                phases[i] = phase;
                phase += increment;
                phase -= std::floor (phase);
            }
            for (int i = 0; i < m; i += 2)
            {
                const VantleDouble2 s = sinTwoPi (VantleDouble2 { phases[i], i + 1 < m ? phases[i + 1] : 0.0 });
                out[start + i] = gain * (float) s[0];
                if (i + 1 < m)
                    out[start + i + 1] = gain * (float) s[1];
            }
        }
    }

    // Each float lane through a double function, rounded back to float.
    template <typename Function>
    VantleFloat4 inDouble (VantleFloat4 x, Function&& f)
    {
        const VantleDouble2 low = f (VantleDouble2 { x[0], x[1] });
        const VantleDouble2 high = f (VantleDouble2 { x[2], x[3] });
        return VantleFloat4 { (float) low[0], (float) low[1], (float) high[0], (float) high[1] };
    }

    // 2^x for float arguments; below -200 it is 0, above 200 infinite, NaN stays NaN.
    inline VantleFloat4 exp2 (VantleFloat4 x)
    {
        x = x < -200.0f ? splat (-200.0f) : x;
        x = x > 200.0f ? splat (200.0f) : x;
        return inDouble (x, [] (VantleDouble2 d) { return exp2 (d); });
    }

    // tan(x) for float arguments between 0 and 1.5.
    inline VantleFloat4 tan (VantleFloat4 x)
    {
        return inDouble (x, [] (VantleDouble2 d) { return tan (d); });
    }
}
