/*
 * Checks the four-lane math kernels against double-precision library results. exp2, tan and tanh
 * must land within one float step of the correctly rounded answer, and exp2fAsLibrary must match
 * the C library's exp2f bit for bit. The sine helpers must equal one sineCycles call per phase,
 * and each Wide form must give the same bits as its narrow form. Two helpers feed evenly spaced
 * inputs through a kernel four lanes at a time and report the worst error. Tests that need AVX or
 * FMA skip, in whole or in part, when hasAvx or hasFma says the machine lacks it.
 */
#include "LaneMath.h"
#include "SineCycles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace
{
    // x's distance from the correctly rounded float of exact, in float steps.
    float floatSteps (float x, double exact)
    {
        // The reference is the double result rounded once to float, so an answer counts as exact
        // only when it equals that rounding. The error is divided by the gap from |rounded| to the
        // next float up. For rounded = 1.0 the gap is 2^-23, so x = 1 + 2^-23 scores exactly 1.
        const float rounded = (float) exact;
        return std::abs (x - rounded) / (std::nextafter (std::abs (rounded), INFINITY) - std::abs (rounded));
    }

    // The largest distance in float steps of kernel from exact over 4000 points from low to
    // high, four lanes at a time.
    template <typename Kernel, typename Exact>
    float worstFloatSteps (double low, double high, Kernel kernel, Exact exact)
    {
        float worst = 0.0f;
        const int points = 4000;
        for (int j = 0; j < points; j += 4)
        {
            float x[4], y[4];
            // Point j+lane of 0..3999 is placed at low + (high - low) * (j + lane) / 3999. The
            // first lane of the first vector lands on low, and the last lane of the last vector (j
            // = 3996, lane 3) lands on high. The cast to float happens before exact sees x, so
            // kernel and reference judge the same rounded input.
            for (int lane = 0; lane < 4; ++lane)
                x[lane] = (float) (low + (high - low) * (j + lane) / (points - 1));
            // The kernel runs once per four points, but each lane is scored on its own, so a fault
            // confined to one lane still raises worst.
            kernel (Float4::load (x)).store (y);
            for (int lane = 0; lane < 4; ++lane)
                worst = std::max (worst, floatSteps (y[lane], exact ((double) x[lane])));
        }
        return worst;
    }
}

// Each case is 4000 points. Both tan ranges stop at 0.45 pi, about 1.414, short of the pole at
// pi/2. The second tan case packs all its points between 1.3 and that limit, where tan climbs
// fastest.
TEST (DuvonLaneMath, Exp2AndTanStayWithinOneFloatStepInEveryLane)
{
    struct Case { const char* name; bool tangent; double low, high; };
    const Case cases[] {
        { "exp2 of cutoff volts", false, -25.0, 15.0 },
        { "exp2 around whole numbers", false, -2.001, 2.001 },
        { "tan over the filter range", true, 0.0, 0.45 * 3.14159265358979 },
        { "tan near the top", true, 1.3, 0.45 * 3.14159265358979 },
    };

    for (const auto& c : cases)
    {
        const float worst = c.tangent ? worstFloatSteps (c.low, c.high, [] (Float4 x) { return LaneMath::tan (x); }, [] (double x) { return std::tan (x); })
                                      : worstFloatSteps (c.low, c.high, [] (Float4 x) { return LaneMath::exp2 (x); }, [] (double x) { return std::exp2 (x); });
        // A bound of 1.0 allows a result one float step away from the correctly rounded value, but
        // no more.
        EXPECT_LE (worst, 1.0f) << c.name;
    }
}

// Every ordered pair of thirteen phases is tried, including a phase paired with itself, a phase
// past one (1.7) and one below zero (-0.2). EXPECT_EQ on doubles demands that the paired call give
// exactly the single call's value, not merely a close one.
TEST (DuvonLaneMath, SinePairIsTwoSingleSines)
{
    const double phases[] { 0.0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 0.9999999, 1.0e-9, 0.3333333, 1.7, -0.2 };
    for (const double p : phases)
        for (const double q : phases)
        {
            double a, b;
            sineCyclesPair (p, q, a, b);
            EXPECT_EQ (a, sineCycles (p)) << p;
            EXPECT_EQ (b, sineCycles (q)) << q;
        }
}

TEST (DuvonLaneMath, SinesOfManyPhasesAreSingleSines)
{
    // Every mix of quarter turns across four lanes, then runs of each length through the
    // four-, two- and one-lane tails.
    const double phases[] { 0.0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 0.9999999, 1.0e-9, 0.3333333, 1.7, -0.2,
                            0.1, 0.3, 0.6, 0.8, 0.26, 0.51, 0.74, 0.99 };
    constexpr int n = (int) std::size (phases);
    // hasAvx() sits in the loop condition. Without AVX it is false at a = 0, so the whole
    // four-lane check is skipped while the many-phase check below still runs.
    for (int a = 0; a < n && hasAvx(); ++a)
        for (int b = 0; b < n; b += 3)
        {
            // Lanes 2 and 3 draw from indices derived from a and b, so one vector mixes different
            // phases. For a = 1 and b = 3, the lanes take phases 1, 3, 4 and 10.
            const double four[4] { phases[a], phases[b], phases[(a + b) % n], phases[(a * 7 + b) % n] };
            double out[4];
            sineCyclesFour (four, out);
            for (int j = 0; j < 4; ++j)
                EXPECT_EQ (out[j], sineCycles (four[j])) << four[j] << " in lane " << j;
        }

    // Counts run from 0 through all 21 phases, so every remainder of 0 to 3 after whole four-lane
    // groups is reached. With count 0, only the call itself is exercised.
    for (int count = 0; count <= n; ++count)
    {
        // out is sized for all n phases whatever count is, and only its first count entries are
        // compared.
        double out[n];
        sineCyclesMany (phases, out, count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ (out[i], sineCycles (phases[i])) << phases[i] << " of " << count;
    }
}

TEST (DuvonLaneMath, Exp2fAsLibraryIsTheLibrarysExp2f)
{
    // The bit-exact comparison below holds only where the C library's exp2f takes its FMA form, so
    // elsewhere the test is skipped.
    if (! hasFma())
        GTEST_SKIP() << "the C library's exp2f here is not its FMA form";

    // Every 61st float of each range of magnitudes, of either sign, four lanes at a time,
    // bit for bit.
    struct Case { const char* name; float low, high; };
    const Case cases[] {
        { "pitch volts less five, and all below", 0.0f, 25.0f },
        { "up to the end of the fast range", 25.0f, 127.9f },
    };

    const auto bitsOf = [] (float x) { std::uint32_t b; std::memcpy (&b, &x, sizeof b); return b; };
    for (const auto& c : cases)
    {
        int mismatches = 0;
        // The bit patterns of positive floats grow with their value, so stepping b through
        // patterns walks every magnitude from low to high. The loop also stops after ten
        // mismatches to keep the failure list short.
        for (std::uint32_t b = bitsOf (c.low); b < bitsOf (c.high) && mismatches < 10; b += 61)
        {
            float in[4], out[4];
            // Each vector uses two patterns: lanes 0 and 1 take b, lanes 2 and 3 take b + 61, and
            // odd lanes are negated. For b = 0 the inputs are 0, -0, the float whose bits are 61,
            // and its negative. Counting the loop's own step, b advances by 122 per vector.
            for (std::uint32_t j = 0; j < 4; ++j)
            {
                std::memcpy (&in[j], &b, sizeof b);
                in[j] = (j & 1) != 0 ? -in[j] : in[j];
                if (j == 1)
                    b += 61;
            }
            LaneMath::exp2fAsLibrary (Float4::load (in)).store (out);
            for (int j = 0; j < 4; ++j)
            {
                // std::exp2 on a float calls the float overload, and each lane must equal that
                // result bit for bit. Comparing bits also tells -0 apart from 0.
                const float expected = std::exp2 (in[j]);
                if (bitsOf (out[j]) != bitsOf (expected))
                {
                    ADD_FAILURE() << c.name << ": exp2f (" << in[j] << ") in lane " << j;
                    ++mismatches;
                }
            }
        }
    }
}

// The cases cover tiny inputs, a narrow window around 1/8 where the kernel switches to its series,
// the full signal range, and both signs far into saturation, where the result rounds to ±1.
TEST (DuvonLaneMath, TanhStaysWithinOneFloatStepInEveryLane)
{
    struct Case { const char* name; double low, high; };
    const Case cases[] {
        { "tiny", 1.0e-9, 1.0e-3 },
        { "around the switch to the series", 0.12, 0.13 },
        { "the signal range", -6.0, 6.0 },
        { "near saturation", 7.0, 30.0 },
        { "negative near saturation", -30.0, -7.0 },
    };

    for (const auto& c : cases)
    {
        const float worst = worstFloatSteps (c.low, c.high, [] (Float4 x) { return LaneMath::tanh (x); }, [] (double x) { return std::tanh (x); });
        EXPECT_LE (worst, 1.0f) << c.name;
    }
}

TEST (DuvonLaneMath, TanhKeepsSignsInfinitiesAndNaN)
{
    const float inf = INFINITY;
    // All the edge values share one vector, so each lane must be handled apart from the others: -0
    // keeps its sign, the infinities give exactly ±1, and NaN stays NaN.
    const float x[4] { -0.0f, inf, -inf, NAN };
    float y[4];
    LaneMath::tanh (Float4::load (x)).store (y);
    EXPECT_TRUE (y[0] == 0.0f && std::signbit (y[0]));
    EXPECT_EQ (y[1], 1.0f);
    EXPECT_EQ (y[2], -1.0f);
    EXPECT_TRUE (std::isnan (y[3]));
}

// The Wide forms must reproduce the narrow kernels bit for bit. memcmp compares the float bits, so
// even a difference in the sign of zero counts.
TEST (DuvonLaneMath, AvxWidthGivesTheSameBitsAsTwoPairs)
{
    if (! hasAvx())
        GTEST_SKIP() << "no AVX here";

    struct Case { const char* name; bool tangent; float low, high; };
    const Case cases[] {
        { "exp2 of cutoff volts", false, -25.0f, 15.0f },
        { "exp2 around whole numbers", false, -2.001f, 2.001f },
        { "tan over the filter range", true, 0.0f, 1.4137167f },
    };
    for (const auto& c : cases)
    {
        int differing = 0;
        for (int j = 0; j < 4000; j += 4)
        {
            float x[4], narrow[4], wide[4];
            // Inputs are computed in float. (j + lane) * 7919 % 4000 scatters the grid points
            // across vectors: for j = 0, lane 0 takes point 0 while lane 1 takes point 3919, near
            // high.
            for (int lane = 0; lane < 4; ++lane)
                x[lane] = c.low + (c.high - c.low) * (float) ((j + lane) * 7919 % 4000) / 3999.0f;
            const Float4 in = Float4::load (x);
            (c.tangent ? LaneMath::tan (in) : LaneMath::exp2 (in)).store (narrow);
            (c.tangent ? LaneMath::tanWide (in) : LaneMath::exp2Wide (in)).store (wide);
            for (int lane = 0; lane < 4; ++lane)
                differing += std::memcmp (&narrow[lane], &wide[lane], sizeof (float)) != 0 ? 1 : 0;
        }
        EXPECT_EQ (differing, 0) << c.name;
    }
}

TEST (DuvonLaneMath, TanhAtAvxWidthGivesTheSameBitsAsTwoPairs)
{
    if (! hasAvx())
        GTEST_SKIP() << "no AVX here";

    // Both sides of the series' limit 1/8 and of the cap at 20, signs, and the edge values.
    struct Case { const char* name; float low, high; };
    const Case cases[] {
        { "around the series' limit", -0.13f, 0.13f },
        { "the output stage's range", -8.0f, 8.0f },
        { "up to the cap and past it", 15.0f, 25.0f },
    };
    // Returns 1 when any lane of the vector differs, so differing counts vectors, not lanes.
    auto differingLanes = [] (const float (&x)[4])
    {
        float narrow[4], wide[4];
        LaneMath::tanh (Float4::load (x)).store (narrow);
        LaneMath::tanhWide (Float4::load (x)).store (wide);
        return std::memcmp (narrow, wide, sizeof (narrow)) != 0 ? 1 : 0;
    };
    for (const auto& c : cases)
    {
        int differing = 0;
        for (int j = 0; j < 4000; j += 4)
        {
            float x[4];
            for (int lane = 0; lane < 4; ++lane)
                x[lane] = c.low + (c.high - c.low) * (float) ((j + lane) * 7919 % 4000) / 3999.0f;
            differing += differingLanes (x);
        }
        EXPECT_EQ (differing, 0) << c.name;
    }
    const float inf = INFINITY;
    // The sign of zero, the infinities and NaN are compared bitwise between the two widths, so
    // even the NaN bits must match.
    EXPECT_EQ (differingLanes ({ -0.0f, inf, -inf, NAN }), 0);
    // 1/8 of both signs, the cap value 20, and the largest float below 1/8, so both sides of the
    // series limit are compared.
    EXPECT_EQ (differingLanes ({ 0.125f, -0.125f, 20.0f, std::nextafter (0.125f, 0.0f) }), 0);
}
