#include "VantleFilterCoefficients.h"

#include "VantleDsp.h"
#include "VantleVectorMath.h"

#include <algorithm>

namespace
{
    using namespace VantleVectorMath;

    struct NarrowKernels
    {
        static Float4 exp2 (Float4 x) { return exp2Float (x); }
        static Float4 exp (Float4 x) { return expFloat (x); }
        static Float4 tan (Float4 x) { return VantleVectorMath::tan (x); }
    };

    struct WideKernels
    {
        __attribute__ ((target ("avx2,fma"), always_inline)) static Float4 exp2 (Float4 x) { return exp2FloatWide (x); }
        __attribute__ ((target ("avx2,fma"))) static Float4 exp (Float4 x) { return expFloatWide (x); }
        __attribute__ ((target ("avx2"))) static Float4 tan (Float4 x) { return tanWide (x); }
    };

    using Rows = VantleFilterRows;

    // Inputs first to first + 3, the last of count repeated where they run out.
    Rows rowsOf (const VantleFilterInputs* in, int first, int count)
    {
        Rows r;
        for (int i = 0; i < 4; ++i)
        {
            const auto& x = in[std::min (first + i, count - 1)];
            r.upper[i] = x.upper;
            r.lower[i] = x.lower;
            r.centre[i] = x.centre;
            r.vibrato[i] = x.vibratoOffset;
            r.offset[i] = x.offset;
            r.k[i] = x.k;
        }
        return r;
    }

    // One path's section coefficients over four refreshes (lanes as in Rows).
    struct PathRows
    {
        Float4 g, a1, a2, a3;
    };

    // The sections of the path whose unshifted pitches are `pitch` (their Hz poleHz): the
    // shifted lanes' frequencies from the shifted pitches (without a shift the poles' ones,
    // as x + 0 is x), kept between 10 Hz and nyq, through the same float steps as the scalar
    // formulas. tan is rounded once from double.
    template <typename Kernels>
    __attribute__ ((always_inline)) inline PathRows sectionRows (const Rows& r, Float4 pitch, Float4 poleHz, Mask4 shifted, float sr)
    {
        const Float4 nyq = splat (0.45f * sr);
        Float4 sectionHz = poleHz;
        if (anyLane (shifted))
            sectionHz = select (shifted, VantleDsp::hz (pitch + r.vibrato + r.offset, Kernels::exp2), poleHz);
        Float4 f = select (nyq < sectionHz, nyq, sectionHz);
        f = select (sectionHz < 10.0f, splat (10.0f), f);
        PathRows p;
        p.g = Kernels::tan (VantleDsp::pi * f / sr);
        p.a1 = 1.0f / ((p.g + r.k) * p.g + 1.0f);
        p.a2 = p.g * p.a1;
        p.a3 = p.g * p.a2;
        return p;
    }

    // Four refreshes from first on (those below count written to out): the three paths in
    // rows, the poles' exp equal to the library's, then transposed into each refresh's lanes
    // (upper, lower, centre, and lane 3 zero).
    template <typename Kernels>
    __attribute__ ((always_inline)) inline void fourWith (const Rows& r, int first, int count, double sampleRate,
                                                          VantleFilterCoefficients* out)
    {
        const float sr = (float) sampleRate;
        const Float4 nyq = splat (0.45f * sr);
        const Mask4 shifted = (r.vibrato != 0.0f) | (r.offset != 0.0f);
        const Float4 upperHz = VantleDsp::hz (r.upper, Kernels::exp2);
        const Float4 lowerHz = VantleDsp::hz (r.lower, Kernels::exp2);
        // The centre has no pole: its unshifted Hz only serves the lanes without a shift.
        const Float4 centreHz = laneBits (shifted) == 15 ? Float4 {} : VantleDsp::hz (r.centre, Kernels::exp2);
        const Float4 upperPoles = 1.0f - Kernels::exp (-VantleDsp::twoPi * VantleDsp::clampPoleHz (upperHz, nyq) / sr);
        const Float4 lowerPoles = 1.0f - Kernels::exp (-VantleDsp::twoPi * VantleDsp::clampPoleHz (lowerHz, nyq) / sr);
        PathRows upper = sectionRows<Kernels> (r, r.upper, upperHz, shifted, sr);
        PathRows lower = sectionRows<Kernels> (r, r.lower, lowerHz, shifted, sr);
        PathRows centre = sectionRows<Kernels> (r, r.centre, centreHz, shifted, sr);

        Float4 idle[4] {};
        transpose4 (upper.g, lower.g, centre.g, idle[0]);
        transpose4 (upper.a1, lower.a1, centre.a1, idle[1]);
        transpose4 (upper.a2, lower.a2, centre.a2, idle[2]);
        transpose4 (upper.a3, lower.a3, centre.a3, idle[3]);
        const Float4 rows[4][4] { { upper.g, lower.g, centre.g, idle[0] }, { upper.a1, lower.a1, centre.a1, idle[1] },
                                  { upper.a2, lower.a2, centre.a2, idle[2] }, { upper.a3, lower.a3, centre.a3, idle[3] } };
        for (int i = 0; i < 4 && first + i < count; ++i)
        {
            auto& c = out[first + i];
            c.g = rows[0][i];
            c.a1 = rows[1][i];
            c.a2 = rows[2][i];
            c.a3 = rows[3][i];
            c.k = r.k[i];
            c.upperPole = upperPoles[i];
            c.lowerPole = lowerPoles[i];
        }
    }

    void coefficientsNarrow (const Rows* rows, int count, double sampleRate, VantleFilterCoefficients* out)
    {
        for (int first = 0; first < count; first += 4)
            fourWith<NarrowKernels> (rows[first / 4], first, count, sampleRate, out);
    }

    __attribute__ ((target ("avx2,fma"))) void coefficientsWide (const Rows* rows, int count, double sampleRate,
                                                             VantleFilterCoefficients* out)
    {
        for (int first = 0; first < count; first += 4)
            fourWith<WideKernels> (rows[first / 4], first, count, sampleRate, out);
    }

    // Four refreshes at a time from inputs, as rows.
    template <typename Coefficients>
    void fromInputs (const VantleFilterInputs* in, int count, double sampleRate, VantleFilterCoefficients* out, Coefficients&& f)
    {
        for (int first = 0; first < count; first += 4)
        {
            const Rows r = rowsOf (in, first, count);
            f (&r, std::min (4, count - first), sampleRate, out + first);
        }
    }
}

void filterCoefficientsFor (const VantleFilterRows* rows, int count, double sampleRate, VantleFilterCoefficients* out)
{
    if (hasWideVectors)
        coefficientsWide (rows, count, sampleRate, out);
    else
        coefficientsNarrow (rows, count, sampleRate, out);
}

void filterCoefficientsFor (const VantleFilterInputs* in, int count, double sampleRate, VantleFilterCoefficients* out)
{
    fromInputs (in, count, sampleRate, out, [] (const Rows* r, int n, double rate, VantleFilterCoefficients* o)
                { filterCoefficientsFor (r, n, rate, o); });
}

VantleFilterCoefficients filterCoefficientsFor (const VantleFilterInputs& in, double sampleRate)
{
    VantleFilterCoefficients c;
    filterCoefficientsFor (&in, 1, sampleRate, &c);
    return c;
}

VantleFilterCoefficients filterCoefficientsNarrowFor (const VantleFilterInputs& in, double sampleRate)
{
    VantleFilterCoefficients c;
    fromInputs (&in, 1, sampleRate, &c, coefficientsNarrow);
    return c;
}
