#include "VantleFilterCoefficients.h"

#include "VantleDsp.h"
#include "VantleVectorMath.h"

namespace
{
    using namespace VantleVectorMath;

    struct NarrowKernels
    {
        static Float4 exp2 (Float4 x) { return exp2Float (x); }
        static Float4 tan (Float4 x) { return VantleVectorMath::tan (x); }
    };

    struct WideKernels
    {
        __attribute__ ((target ("avx2"))) static Float4 exp2 (Float4 x) { return exp2FloatWide (x); }
        __attribute__ ((target ("avx2"))) static Float4 tan (Float4 x) { return tanWide (x); }
    };

    // The three paths' frequencies as lanes, through the same float steps as the scalar
    // hz, the one-pole coefficient and its clamp (NaN included). exp2 and the poles' exp
    // equal the library's; tan is rounded once from double. Kernels has the same results
    // narrow or wide.
    template <typename Kernels>
    __attribute__ ((always_inline)) inline VantleFilterCoefficients coefficientsWith (const VantleFilterInputs& in, double sampleRate)
    {
        const float sr = (float) sampleRate;
        const Float4 nyq = splat (0.45f * sr);
        auto exp2 = [] (Float4 x) { return Kernels::exp2 (x); };

        const Float4 unshifted { in.upper, in.lower, in.centre, 0.0f };
        const Float4 poleHz = VantleDsp::hz (unshifted, exp2);
        // Without a shift the sections' frequencies are the poles' ones (x + 0 is x).
        const bool shifted = in.vibratoOffset != 0.0f || in.offset != 0.0f;
        const Float4 sectionHz = shifted ? VantleDsp::hz (unshifted + in.vibratoOffset + in.offset, exp2) : poleHz;

        VantleFilterCoefficients c;
        const Float4 poleCoefficients = 1.0f - expFloatLow (-VantleDsp::twoPi * VantleDsp::clampPoleHz (poleHz, nyq) / sr);
        c.upperPole = poleCoefficients[0];
        c.lowerPole = poleCoefficients[1];

        Float4 f = select (nyq < sectionHz, nyq, sectionHz);
        f = select (sectionHz < 10.0f, splat (10.0f), f);
        const Float4 g = Kernels::tan (VantleDsp::pi * f / sr);
        const Float4 a1 = 1.0f / ((g + in.k) * g + 1.0f);
        const Float4 a2 = g * a1;
        const Float4 a3 = g * a2;

        const Float4 used { 1.0f, 1.0f, 1.0f, 0.0f }; // lane 3 idles on zeros
        c.a1 = a1 * used;
        c.a2 = a2 * used;
        c.a3 = a3 * used;
        c.g = g;
        c.k = in.k;
        return c;
    }

    VantleFilterCoefficients coefficientsNarrow (const VantleFilterInputs& in, double sampleRate)
    {
        return coefficientsWith<NarrowKernels> (in, sampleRate);
    }

    __attribute__ ((target ("avx2"))) VantleFilterCoefficients coefficientsWide (const VantleFilterInputs& in, double sampleRate)
    {
        return coefficientsWith<WideKernels> (in, sampleRate);
    }
}

VantleFilterCoefficients filterCoefficientsFor (const VantleFilterInputs& in, double sampleRate)
{
    return hasWideVectors ? coefficientsWide (in, sampleRate) : coefficientsNarrow (in, sampleRate);
}

VantleFilterCoefficients filterCoefficientsNarrowFor (const VantleFilterInputs& in, double sampleRate)
{
    return coefficientsNarrow (in, sampleRate);
}
