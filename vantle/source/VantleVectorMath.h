#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "VantleVectors.h"

// sin, exp2, exp and tan, two or four lanes at a time, evaluated in double and rounded to
// float once: exp2 and exp equal the library's float functions bit for bit (see exp2Float),
// tan is the correctly rounded result but in rare cases (the library's tanf is not always).
namespace VantleVectorMath
{
    // x - floor (x), with the floor found by comparison for x in [0, 2), where a phase that
    // has just taken a step below one cycle lies; elsewhere (and for NaN) std::floor.
    inline double wrapUnit (double x)
    {
        if (x >= 0.0 && x < 1.0)
            return x;
        if (x >= 1.0 && x < 2.0)
            return x - 1.0;
        return x - std::floor (x);
    }

    // Taylor coefficients of sine and cosine: alternating odd and even ones.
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

    // The polynomial with coefficients c at x, for Double a vector of doubles (two, or four
    // on the wide paths); always inlined, and by reference, so a wide vector never crosses
    // a call.
    template <std::size_t N, typename Double>
    __attribute__ ((always_inline)) inline void polynomial (const std::array<double, N>& c, const Double& x, Double& result)
    {
        Double p = Double {} + c[N - 1];
        for (std::size_t i = N - 1; i-- > 0;)
            p = p * x + c[i];
        result = p;
    }

    // sin(2 pi p) in double for any p, to about 1e-16: p is reduced to a quarter turn about
    // 0 or about half a turn, where the Taylor series is short. The vector ?: picks lane by
    // lane as select does, and inlines into the wide path, where a call to select could not.
    template <typename Double>
    __attribute__ ((always_inline)) inline void sinTwoPiKernel (const Double& p, Double& result)
    {
        constexpr double shift = 6755399441055744.0;
        Double q = p - ((p + shift) - shift); // [-0.5, 0.5]
        q = q > 0.25 ? 0.5 - q : q; // sin (pi - x) = sin x
        q = q < -0.25 ? -0.5 - q : q;
        const Double x = q * 6.283185307179586;
        constexpr auto sine = alternatingSeries<11> (1);
        Double series;
        polynomial (sine, x * x, series);
        result = x * series;
    }

    inline Double2 sinTwoPi (Double2 p)
    {
        Double2 s;
        sinTwoPiKernel (p, s);
        return s;
    }

    // out[i] = (float) sin(2 pi phases[i]) for n phases, n a multiple of 4: four at a time,
    // in two pairs or (wide, AVX2) in one register of doubles, with the same results.
    inline void sinesNarrow (const double* phases, float* out, int n)
    {
        for (int i = 0; i < n; i += 4)
        {
            const Double2 low = sinTwoPi (Double2 { phases[i], phases[i + 1] });
            const Double2 high = sinTwoPi (Double2 { phases[i + 2], phases[i + 3] });
            store (out + i, toFloat (low, high));
        }
    }

    __attribute__ ((target ("avx2"))) inline void sinesWide (const double* phases, float* out, int n)
    {
        for (int i = 0; i < n; i += 4)
        {
            Double4 p, s;
            std::memcpy (&p, phases + i, sizeof (p));
            sinTwoPiKernel (p, s);
            store (out + i, toFloat (s));
        }
    }

    inline void sines (const double* phases, float* out, int n)
    {
        if (hasWideVectors)
            sinesWide (phases, out, n);
        else
            sinesNarrow (phases, out, n);
    }

    // out[i] = gain * (float) sin(2 pi phase) for n samples, the phase advancing by
    // increment and wrapping to [0, 1) after each sample, as a plain loop would.
    inline void fillSine (float* out, int n, double& phase, double increment, float gain)
    {
        constexpr int chunk = 32;
        double phases[chunk];
        float s[chunk];
        for (int start = 0; start < n; start += chunk)
        {
            const int m = std::min (chunk, n - start);
            for (int i = 0; i < m; ++i)
            {
                phases[i] = phase;
                phase = wrapUnit (phase + increment);
            }
            const int padded = (m + 3) & ~3;
            for (int i = m; i < padded; ++i)
                phases[i] = 0.0;
            sines (phases, s, padded);
            for (int i = 0; i < m; ++i)
                out[start + i] = gain * s[i];
        }
    }

    //==============================================================================
    // 2^x in double for x between -1000 and 1000, to 2^-39.8 relative: a Chebyshev fit of
    // degree 8 on [-0.5, 0.5], enough to tell how the true value rounds to float (below).
    // Double is a vector of doubles, Long the vector of 64-bit integers of the same size.
    // Always inlined, and by reference, so a wide vector never crosses a call.
    constexpr double exp2Coefficients[9] { 1.0, 0.69314718054593349, 0.24022650695812986,
                                           0.055504109412059369, 0.0096181291594028308, 0.0013333450567997208,
                                           0.00015403455852319725, 1.5310079403030308e-05, 1.3255224898811591e-06 };

    // x = n + f with f in [-0.5, 0.5], and 2^n.
    template <typename Double, typename Long>
    __attribute__ ((always_inline)) inline void exp2Reduce (const Double& x, Double& f, Double& scale)
    {
        constexpr double shift = 6755399441055744.0;
        constexpr long long shiftBits = 0x4338000000000000LL;
        const Double biased = x + shift;
        f = x - (biased - shift);
        const Long n = (Long) biased - shiftBits;
        scale = (Double) ((n + 1023) << 52);
    }

    template <typename Double, typename Long>
    __attribute__ ((always_inline)) inline void exp2Kernel (const Double& x, Double& result)
    {
        Double f, scale;
        exp2Reduce<Double, Long> (x, f, scale);
        const auto& c = exp2Coefficients;
        Double p = f * c[8] + c[7];
        for (int i = 7; i-- > 0;)
            p = p * f + c[i];
        result = p * scale;
    }

    // exp2Kernel with four doubles to a register (AVX2) and each step of the polynomial one
    // fused multiply-add, which rounds once where a product and a sum round twice: a result
    // as near, so as far from a float midpoint where the margin below holds.
    __attribute__ ((target ("avx2,fma"), always_inline)) inline void exp2KernelFused (const Double4& x, Double4& result)
    {
        Double4 f, scale;
        exp2Reduce<Double4, Long4> (x, f, scale);
        const auto& c = exp2Coefficients;
        Double4 p = fusedMultiplyAdd (f, Double4 {} + c[8], Double4 {} + c[7]);
        for (int i = 7; i-- > 0;)
            p = fusedMultiplyAdd (p, f, Double4 {} + c[i]);
        result = p * scale;
    }

    inline Double2 exp2ForFloat (Double2 x)
    {
        Double2 y;
        exp2Kernel<Double2, Long2> (x, y);
        return y;
    }

    // tan(x) in double for x between 0 and 1.5, to 2e-13 relative: the [4/4] Pade
    // approximant in x^2 from Lambert's continued fraction, its coefficients whole numbers.
    // Double is a vector of doubles; always inlined, and by reference, as exp2Kernel.
    template <typename Double>
    __attribute__ ((always_inline)) inline void tanKernel (const Double& x, Double& result)
    {
        const Double z = x * x;
        const Double p = (((z - 990.0) * z + 135135.0) * z - 4729725.0) * z + 34459425.0;
        const Double q = (((45.0 * z - 13860.0) * z + 945945.0) * z - 16216200.0) * z + 34459425.0;
        result = x * p / q;
    }

    inline Double2 tanForFloat (Double2 x)
    {
        Double2 y;
        tanKernel (x, y);
        return y;
    }

    // tan(x) for float arguments between 0 and 1.5, rounded once from double.
    inline Float4 tan (Float4 x)
    {
        return toFloat (tanForFloat (lowToDouble (x)), tanForFloat (highToDouble (x)));
    }

    //==============================================================================
    // The C library's float exp2 and exp (glibc's, and any of the same design) round to float
    // a double approximation within 1.7 * 2^-34 of the true value. Ours (exp2ForFloat) is
    // within 2^-39.8, so wherever ours lies further than 2^-32 from a float rounding midpoint,
    // both round to the same float. Nearer (about one lane in 250) the library decides.
    // Either way each lane equals the library's result bit for bit.

    // Lanes of two double pairs (as the four lanes of an int vector) whose rounding to float
    // is near a midpoint: the 29 low mantissa bits a float drops lie within 2^21 of half
    // their range, which is 2^-32 of the value or nearer.
    inline Int4 nearFloatMidpoint (Int4 words)
    {
        const Int4 d = (words & 0x1FFFFFFF) - 0x10000000;
        return (d ^ (d >> 31)) < 0x200000; // -2^21 <= d < 2^21
    }
    inline Int4 nearFloatMidpoint (Double2 low, Double2 high) { return nearFloatMidpoint (lowWords (low, high)); }

    // Lanes between -limit and limit (false for NaN).
    inline Int4 inRange (Float4 x, float limit) { return (x >= -limit) & (x <= limit); }

    // x with the lanes outside -limit..limit (and NaN) set to 0, for a kernel whose results
    // there are replaced; usable marks the lanes kept.
    inline Float4 keepInRange (Float4 x, float limit, Int4& usable)
    {
        usable = inRange (x, limit);
        return (Float4) ((Int4) x & usable);
    }

    // The lanes of r marked in redo replaced by the library's f of x.
    template <typename Function>
    inline Float4 redoLanes (Float4 r, Float4 x, Int4 redo, Function&& f)
    {
        if (anyLane (redo))
            for (int i = 0; i < 4; ++i)
                if (redo[i] != 0)
                    r[i] = f (x[i]);
        return r;
    }
    inline Float4 redoExp2 (Float4 r, Float4 x, Int4 redo)
    {
        return redoLanes (r, x, redo, [] (float v) { return std::exp2 (v); });
    }
    inline Float4 redoExp (Float4 r, Float4 x, Int4 redo)
    {
        return redoLanes (r, x, redo, [] (float v) { return std::exp (v); });
    }

    // std::exp2 of each float lane, as the library gives it.
    inline Float4 exp2Float (Float4 x)
    {
        Int4 usable;
        const Float4 clean = keepInRange (x, 100.0f, usable);
        const Double2 low = exp2ForFloat (lowToDouble (clean));
        const Double2 high = exp2ForFloat (highToDouble (clean));
        return redoExp2 (toFloat (low, high), x, nearFloatMidpoint (low, high) | ~usable);
    }

    // exp2Float with the four lanes in one register of doubles (AVX2) and the kernel fused:
    // each lane the library's, so the same results; tan the same operations lane by lane.
    __attribute__ ((target ("avx2,fma"))) inline Float4 exp2FloatWide (Float4 x)
    {
        Int4 usable;
        const Float4 clean = keepInRange (x, 100.0f, usable);
        Double4 y;
        exp2KernelFused (toDouble4 (clean), y);
        return redoExp2 (toFloat (y), x, nearFloatMidpoint (lowWords (y)) | ~usable);
    }

    __attribute__ ((target ("avx2"))) inline Float4 tanWide (Float4 x)
    {
        Double4 y;
        tanKernel (toDouble4 (x), y);
        return toFloat (y);
    }

    // The same under the library's name, for templates over the sample type.
    inline Float4 exp2 (Float4 x) { return exp2Float (x); }

    // std::exp of each float lane, as the library gives it; wide (AVX2) with the four lanes
    // in one register of doubles, with the same results.
    inline Float4 expFloat (Float4 x)
    {
        Int4 usable;
        const Float4 clean = keepInRange (x, 80.0f, usable);
        const Double2 low = exp2ForFloat (lowToDouble (clean) * 1.4426950408889634);
        const Double2 high = exp2ForFloat (highToDouble (clean) * 1.4426950408889634);
        return redoExp (toFloat (low, high), x, nearFloatMidpoint (low, high) | ~usable);
    }

    __attribute__ ((target ("avx2,fma"))) inline Float4 expFloatWide (Float4 x)
    {
        Int4 usable;
        const Float4 clean = keepInRange (x, 80.0f, usable);
        Double4 y;
        exp2KernelFused (toDouble4 (clean) * 1.4426950408889634, y);
        return redoExp (toFloat (y), x, nearFloatMidpoint (lowWords (y)) | ~usable);
    }

    // tanh in double of magnitudes m below 20: (e - 1) / (e + 1) from e = e^(2m), and below
    // 1/16, where e - 1 would cancel, the series to m^9 (to 1e-14 relative). Double and Long
    // as for exp2Kernel; always inlined, and by reference.
    template <typename Double, typename Long>
    __attribute__ ((always_inline)) inline void tanhKernel (const Double& m, Double& result)
    {
        constexpr double twoLog2e = 2.0 * 1.4426950408889634;
        Double e;
        exp2Kernel<Double, Long> (m * twoLog2e, e);
        const Double z = m * m;
        const Double series = m + m * z * ((((62.0 / 2835.0 * z - 17.0 / 315.0) * z + 2.0 / 15.0) * z) - 1.0 / 3.0);
        result = m < 0.0625 ? series : (e - 1.0) / (e + 1.0);
    }

    // t, tanh of |x| where usable, with the sign of x; the other lanes the library's tanh.
    inline Float4 withSignOf (Float4 x, Float4 t, Int4 usable)
    {
        const Int4 sign = (Int4) x & (int) 0x80000000;
        return redoLanes ((Float4) ((Int4) t | sign), x, ~usable, [] (float v) { return std::tanh (v); });
    }

    // tanh of each float lane, rounded to float once from tanhKernel: the library's tanhf or
    // an ulp from it. Beyond |x| = 20 (where both are +-1) and for NaN, the library's. Wide
    // (AVX2) with the four lanes in one register of doubles, with the same results.
    inline Float4 tanhFloat (Float4 x)
    {
        const Int4 usable = inRange (x, 20.0f);
        const Float4 magnitude = (Float4) ((Int4) abs (x) & usable);
        Double2 low, high;
        tanhKernel<Double2, Long2> (lowToDouble (magnitude), low);
        tanhKernel<Double2, Long2> (highToDouble (magnitude), high);
        return withSignOf (x, toFloat (low, high), usable);
    }

    __attribute__ ((target ("avx2"))) inline Float4 tanhFloatWide (Float4 x)
    {
        const Int4 usable = inRange (x, 20.0f);
        const Float4 magnitude = (Float4) ((Int4) abs (x) & usable);
        Double4 t;
        tanhKernel<Double4, Long4> (toDouble4 (magnitude), t);
        return withSignOf (x, toFloat (t), usable);
    }

    // out[i] = tanhFloat (in[i]) for n samples, n a multiple of 4 (in and out may be the same).
    inline void tanhsNarrow (const float* in, float* out, int n)
    {
        for (int i = 0; i < n; i += 4)
            store (out + i, tanhFloat (load (in + i)));
    }

    __attribute__ ((target ("avx2"))) inline void tanhsWide (const float* in, float* out, int n)
    {
        for (int i = 0; i < n; i += 4)
            store (out + i, tanhFloatWide (load (in + i)));
    }

    inline void tanhs (const float* in, float* out, int n)
    {
        if (hasWideVectors)
            tanhsWide (in, out, n);
        else
            tanhsNarrow (in, out, n);
    }

    // The scalar increment formula: std::min ((double) (440 * 2^(pitch - 5)) / rate, 0.45).
    inline double pitchIncrement (float pitch, double rate)
    {
        return std::min ((double) (440.0f * std::exp2 (pitch - 5.0f)) / rate, 0.45);
    }

    // out[i] = pitchIncrement (pitch[i], rate) for n pitches, n a multiple of 4 up to 64: four
    // at a time through exp2Kernel; the lanes near a midpoint or out of range are redone with
    // the library at the end. Wide is the same with four doubles to a vector (AVX2) and the
    // kernel fused: each lane the library's, so the same results.
    inline void redoIncrements (const float* pitch, double* out, const int* redo, int groups, double rate)
    {
        for (int g = 0; g < groups; ++g)
            if (redo[g] != 0)
                for (int i = 0; i < 4; ++i)
                    if ((redo[g] >> i) & 1)
                        out[4 * g + i] = pitchIncrement (pitch[4 * g + i], rate);
    }

    // pitch - 5 of four pitches, kept in range as above.
    inline Float4 pitchExponents (const float* pitch, Int4& usable)
    {
        return keepInRange (load (pitch) - 5.0f, 100.0f, usable);
    }

    inline void pitchIncrementsNarrow (const float* pitch, double* out, int n, double rate)
    {
        int redo[16];
        int anyRedo = 0;
        for (int g = 0; g < n / 4; ++g)
        {
            Int4 usable;
            const Float4 clean = pitchExponents (pitch + 4 * g, usable);
            const Double2 low = exp2ForFloat (lowToDouble (clean));
            const Double2 high = exp2ForFloat (highToDouble (clean));
            redo[g] = laneBits (nearFloatMidpoint (low, high) | ~usable);
            anyRedo |= redo[g];

            const Float4 hz = 440.0f * toFloat (low, high);
            const Double2 limitedLow = min (lowToDouble (hz) / rate, splat (0.45));
            const Double2 limitedHigh = min (highToDouble (hz) / rate, splat (0.45));
            store (out + 4 * g, limitedLow);
            store (out + 4 * g + 2, limitedHigh);
        }
        if (anyRedo != 0)
            redoIncrements (pitch, out, redo, n / 4, rate);
    }

    __attribute__ ((target ("avx2,fma"))) inline void pitchIncrementsWide (const float* pitch, double* out, int n, double rate)
    {
        int redo[16];
        int anyRedo = 0;
        for (int g = 0; g < n / 4; ++g)
        {
            Int4 usable;
            const Float4 clean = pitchExponents (pitch + 4 * g, usable);
            Double4 y;
            exp2KernelFused (toDouble4 (clean), y);
            redo[g] = laneBits (nearFloatMidpoint (lowWords (y)) | ~usable);
            anyRedo |= redo[g];

            const Float4 hz = 440.0f * toFloat (y);
            const Double4 step = toDouble4 (hz) / rate;
            store (out + 4 * g, min (step, Double4 { 0.45, 0.45, 0.45, 0.45 }));
        }
        if (anyRedo != 0)
            redoIncrements (pitch, out, redo, n / 4, rate);
    }

    inline void pitchIncrements (const float* pitch, double* out, int n, double rate)
    {
        if (hasWideVectors)
            pitchIncrementsWide (pitch, out, n, rate);
        else
            pitchIncrementsNarrow (pitch, out, n, rate);
    }
}
