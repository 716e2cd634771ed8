// The engine's lane kernels against their scalar forms over tables of inputs: bit for bit
// where the arithmetic is the same, the wide (AVX2) forms against the SSE2 ones.
#include "VantleDsp.h"
#include "VantleEffects.h"
#include "VantleEnvelope.h"
#include "VantleFilterCoefficients.h"
#include "VantleFilterSection.h"
#include "VantleOscillator.h"
#include "VantleVoice.h"
#include "VantleVectors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
    using namespace VantleVectorMath;

    // Reinterprets the float's storage as an unsigned integer, so comparisons can tell apart
    // values that compare equal as floats. For example, 0.0f gives 0 and -0.0f gives 0x80000000.
    // memcpy is the defined way in C++ to read an object's bytes as another type.
    std::uint32_t bits (float x)
    {
        std::uint32_t b;
        std::memcpy (&b, &x, sizeof (b));
        return b;
    }

    // Equal bits, or both NaN.
    bool same (float a, float b) { return bits (a) == bits (b) || (std::isnan (a) && std::isnan (b)); }

    // Any NaN from a kernel matches this one under same(), whatever its sign or payload, because
    // same() falls back to std::isnan on both sides.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();

    // The envelope run n samples at a time, blocks times, equals it ticked sample by sample,
    // its stage included.
    void expectRunEqualsTicks (VantleEnvelope run, int n, int blocks)
    {
        // The envelope comes in by value and is copied before any block runs, so both forms start
        // from the same state and the caller's envelope is left alone.
        VantleEnvelope ticked = run;
        std::vector<float> out ((size_t) n);
        for (int block = 0; block < blocks; ++block)
        {
            // Each block writes n values with one call, then ticks the copy n times, comparing
            // each output to the value after that tick. An ASSERT here returns only from this
            // helper, but gtest still records the failure against the calling test.
            run.run (out.data(), n);
            for (int j = 0; j < n; ++j)
            {
                ticked.tick();
                ASSERT_TRUE (same (out[(size_t) j], ticked.value)) << "block " << block << " sample " << j;
            }
            // The stage is compared at each block end, so a stage change must fall on the same
            // sample in both forms.
            ASSERT_EQ (run.stage, ticked.stage);
        }
    }
}

// The values include both zeros, a subnormal (3.0e-39f), both infinities, NaN and large and small
// magnitudes. Every ordered pair of them is tried.
TEST (VantleLanes, PrimitivesMatchTheScalarExpressions)
{
    const float values[] = { 0.0f, -0.0f, 1.0f, -2.5f, 3.0e-39f, 1.0e30f, -kInf, kInf, kNaN, 0.1f, -0.1f, 7.0f };
    for (float a : values)
        for (float b : values)
        {
            // Lanes 0 and 1 hold the pair in both argument orders, and lanes 2 and 3 hold negated
            // variants. Each ordering-sensitive rule of std::min and std::max is therefore
            // exercised.
            const Float4 x { a, b, -a, b }, y { b, a, b, -a };
            const Float4 lo = VantleVectorMath::min (x, y), hi = VantleVectorMath::max (x, y), ab = VantleVectorMath::abs (x);
            const Float4 chosen = select (x < y, x, y);
            for (int i = 0; i < 4; ++i)
            {
                SCOPED_TRACE (testing::Message() << a << " " << b << " lane " << i);
                // std::min(a, b) returns a unless b < a. So min(NaN, 1) is NaN, min(1, NaN) is 1,
                // and min(0, -0) is +0. The vector min must reproduce each of these bit for bit.
                EXPECT_TRUE (same (lo[i], std::min (x[i], y[i])));
                // std::max(a, b) returns b only when a < b. So max(-0, 0) is -0, and a NaN in the
                // first place survives.
                EXPECT_TRUE (same (hi[i], std::max (x[i], y[i])));
                EXPECT_TRUE (same (ab[i], std::fabs (x[i])));
                // select takes x's lane where the mask is set and y's otherwise, which the ternary
                // spells out per lane.
                EXPECT_TRUE (same (chosen[i], x[i] < y[i] ? x[i] : y[i]));
            }
            // laneBits packs lane i's comparison result into bit i. For example, lanes 0 and 2
            // true gives 1 | 4 = 5.
            EXPECT_EQ (laneBits (x < y), (x[0] < y[0] ? 1 : 0) | (x[1] < y[1] ? 2 : 0) | (x[2] < y[2] ? 4 : 0) | (x[3] < y[3] ? 8 : 0));
        }

    Float4 rows[4] { { 0, 1, 2, 3 }, { 4, 5, 6, 7 }, { 8, 9, 10, 11 }, { 12, 13, 14, 15 } };
    // Transposes in place: row r ends up holding what was column r.
    transpose4 (rows[0], rows[1], rows[2], rows[3]);
    // After the transpose, rows[r][c] held rows[c][r] = 4c + r. For example, rows[1][2] is 9.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ (rows[r][c], (float) (4 * c + r));

    // shiftIn moves each lane up one place, drops lane 3 and puts the scalar in lane 0. A negative
    // zero is inserted so that a lost sign bit shows up in same().
    const Float4 shifted = shiftIn (Float4 { 1.0f, 2.0f, 3.0f, 4.0f }, -0.0f);
    EXPECT_TRUE (same (shifted[0], -0.0f) && shifted[1] == 1.0f && shifted[2] == 2.0f && shifted[3] == 3.0f);
    // Any comparison with NaN is false, so only the 0.5 lane could set a bit, and 0.5 >= 1 is
    // false: the result is 0.
    EXPECT_EQ (laneBits (Double2 { 0.5, kNaN } >= 1.0), 0);
    // Only lane 1 (1.0 >= 1.0) passes, so bit 1 gives 2. Infinity in the next line passes too,
    // giving 3.
    EXPECT_EQ (laneBits (Double2 { 0.5, 1.0 } >= 1.0), 2);
    EXPECT_EQ (laneBits (Double2 { 1.0, kInf } >= 1.0), 3);

    // 1 << 24 is 16777216, which float holds exactly, so the conversion must be exact.
    const Int4 whole { -3, 0, 7, 1 << 24 };
    const Float4 fractions { -2.7f, 0.5f, 7.99f, -0.0f };
    const Float4 asFloat = toFloat (whole);
    // Truncation must round toward zero like the C++ cast: -2.7 gives -2, 7.99 gives 7, and -0.0
    // gives 0.
    const Int4 truncated = truncate (fractions);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (asFloat[i], (float) whole[i]);
        EXPECT_EQ (truncated[i], (int) fractions[i]);
    }
}

// Each path's lane of a filter section equals the section run on floats.
TEST (VantleLanes, FilterSectionLanesEqualTheScalarSection)
{
    // One g and k per lane, from tiny to large g. Each lane's coefficients are copied from its own
    // scalar section, so the vector kernel runs on exactly the values the scalar computed.
    const float gs[] = { 0.001f, 0.05f, 0.6f, 3.5f };
    const float ks[] = { 1.41421f, 0.6f, 0.174342f, 1.0f };
    // The vector state ic1 and ic2 starts zeroed and is updated in place by runFilterSection.
    Float4 a1, a2, a3, ic1 {}, ic2 {};
    VantleFilterSection scalar[4];
    for (int lane = 0; lane < 4; ++lane)
    {
        scalar[lane].setFrequency (gs[lane], ks[lane]);
        a1[lane] = scalar[lane].a1;
        a2[lane] = scalar[lane].a2;
        a3[lane] = scalar[lane].a3;
    }
    for (int n = 0; n < 200; ++n)
    {
        // A sine with a jump of 2 on every 17th sample. The four lanes get x, -x, x/2 and x², so
        // each lane follows a different signal.
        const float x = (float) std::sin (0.37 * n) + (n % 17 == 0 ? 2.0f : 0.0f);
        const Float4 input { x, -x, 0.5f * x, x * x };
        Float4 band;
        // runFilterSection returns the low output, writes the band output through its reference
        // argument, and advances ic1 and ic2.
        const Float4 low = runFilterSection (input, a1, a2, a3, ic1, ic2, band);
        for (int lane = 0; lane < 4; ++lane)
        {
            scalar[lane].run (input[lane]);
            ASSERT_TRUE (same (low[lane], scalar[lane].low)) << n << " lane " << lane;
            ASSERT_TRUE (same (band[lane], scalar[lane].band)) << n << " lane " << lane;
            // The integrator states are compared each sample as well as the outputs, so drift in
            // state is caught before it reaches an output.
            ASSERT_TRUE (same (ic1[lane], scalar[lane].ic1eq) && same (ic2[lane], scalar[lane].ic2eq)) << n;
        }
    }
}

// The wide exp2, tan and tanh equal the SSE2 ones bit for bit, and exp2 the library's.
TEST (VantleLanes, WideKernelsEqualTheNarrowOnes)
{
    // The wide kernels are only compared where the machine reports AVX2; otherwise the test is
    // skipped rather than failed.
    if (! hasWideVectors)
        GTEST_SKIP() << "no AVX2 on this machine";
    // Fixed edge arguments come first, followed by a sweep over raw bit patterns.
    std::vector<float> xs { 0.0f, -0.0f, 1.0f, -1.0f, 99.99f, 100.0f, 100.5f, -100.5f, kInf, -kInf, kNaN, 1.0e-7f };
    // b runs over 10724 patterns, 0 to 10723 × 104729, each taken with and without the sign bit.
    // That gives 21448 swept arguments spread over subnormals and a wide range of magnitudes.
    for (std::uint32_t b = 0; b < 0x42f00000u; b += 104729)
        for (std::uint32_t sign : { 0u, 0x80000000u })
        {
            float x;
            const std::uint32_t v = b | sign;
            std::memcpy (&x, &v, sizeof (x));
            xs.push_back (x);
        }
    // load reads four floats at a time, so the list is padded to a multiple of four.
    while (xs.size() % 4 != 0)
        xs.push_back (0.25f);

    // Mismatches are counted instead of asserted, so every argument is checked and the total is
    // reported at once. Each argument adds up to three: exp2, tan and tanh.
    long mismatches = 0;
    for (size_t i = 0; i < xs.size(); i += 4)
    {
        const Float4 x = load (xs.data() + i);
        // For finite x, tan's argument is |x| capped at 1.5. The tan kernels are only compared on
        // that clamped range.
        const Float4 angle = VantleVectorMath::min (VantleVectorMath::abs (x), splat (1.5f)); // tan's domain
        const Float4 wide = exp2FloatWide (x), narrow = exp2Float (x);
        const Float4 tanWideLanes = tanWide (angle), tanNarrow = VantleVectorMath::tan (angle);
        const Float4 tanhWide = tanhFloatWide (x), tanhNarrow = tanhFloat (x);
        for (int lane = 0; lane < 4; ++lane)
        {
            // exp2 must agree with the narrow kernel and with std::exp2 on float, both bit for
            // bit.
            mismatches += same (wide[lane], narrow[lane]) && same (wide[lane], std::exp2 (x[lane])) ? 0 : 1;
            mismatches += same (tanWideLanes[lane], tanNarrow[lane]) ? 0 : 1;
            mismatches += same (tanhWide[lane], tanhNarrow[lane]) ? 0 : 1;
        }
    }
    EXPECT_EQ (mismatches, 0) << "of " << xs.size() << " arguments";
}

// The filter coefficients by lane against the scalar formulas of each path: the poles and
// (from the lane's g) a1 to a3 bit for bit, g within an ulp of tan rounded from double;
// the wide and narrow forms identical.
TEST (VantleLanes, FilterCoefficientLanesFollowTheScalarFormulas)
{
    // One refresh's inputs: the three path pitches, vibrato, offset and the damping k.
    struct Case
    {
        float upper, lower, centre, vibrato, offset, k;
    };
    const Case cases[] = {
        { 6.0f, 4.0f, 5.0f, 0.0f, 0.0f, 1.41421f },   // unshifted
        { 6.0f, 4.0f, 5.0f, 0.3f, -0.2f, 0.6f },      // shifted
        { 14.0f, 12.0f, 13.0f, 0.0f, 0.0f, 0.174342f }, // above the limit
        { -20.0f, -24.0f, -22.0f, 0.0f, 0.0f, 1.0f },   // below the floors
        { kNaN, 3.0f, 3.5f, 0.0f, 0.0f, 1.0f },
        { 5.25f, 5.25f, 5.25f, 0.0f, 0.125f, 0.9f },    // width zero
        { 9.9f, -1.3f, 4.3f, -0.05f, 1.9f, 0.3f },
    };
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, upper " << c.upper << " vibrato " << c.vibrato);
            const VantleFilterInputs in { c.upper, c.lower, c.centre, c.vibrato, c.offset, c.k };
            // filterCoefficientsFor is the form the engine picks at run time; the narrow one is
            // the SSE2 path. They must agree on every field checked below.
            const auto chosen = filterCoefficientsFor (in, rate);
            const auto narrow = filterCoefficientsNarrowFor (in, rate);
            const float sr = (float) rate;
            const float pitches[3] { c.upper, c.lower, c.centre };
            // A case counts as shifted if vibrato or offset is nonzero. Then each path's pitch
            // includes both; otherwise the plain pitch is used.
            const bool shifted = c.vibrato != 0.0f || c.offset != 0.0f;
            for (int path = 0; path < 3; ++path)
            {
                EXPECT_TRUE (same (chosen.g[path], narrow.g[path]) && same (chosen.a1[path], narrow.a1[path])
                             && same (chosen.a2[path], narrow.a2[path]) && same (chosen.a3[path], narrow.a3[path])) << path;

                const float hz = VantleDsp::hz (shifted ? pitches[path] + c.vibrato + c.offset : pitches[path]);
                // The frequency is floored at 10 Hz and capped at 0.45 × rate; at 48000 Hz the cap
                // is 21600 Hz. If hz comes out NaN, the test below is false and std::min returns
                // its first argument, so f stays NaN and so does g.
                const float f = hz < 10.0f ? 10.0f : std::min (hz, 0.45f * sr);
                // The reference g is tan computed in double and rounded once to float.
                const float g = (float) std::tan ((double) (VantleDsp::pi * f / sr));
                if (std::isnan (g))
                    EXPECT_TRUE (std::isnan (chosen.g[path])) << path;
                else
                    EXPECT_LE (std::abs ((long) bits (chosen.g[path]) - (long) bits (g)), 1L) << path;
                // a1 to a3 are rebuilt from the lane's own g, not the reference g, so they can be
                // checked exactly even when g is an ulp off.
                const float gl = chosen.g[path];
                const float a1 = 1.0f / ((gl + c.k) * gl + 1.0f);
                EXPECT_TRUE (same (chosen.a1[path], a1)) << path;
                EXPECT_TRUE (same (chosen.a2[path], gl * a1)) << path;
                EXPECT_TRUE (same (chosen.a3[path], gl * (gl * a1))) << path;
            }
            // The coefficient arrays have a fourth lane with no path, and it must hold zero.
            EXPECT_EQ (chosen.a1[3], 0.0f);
            // The poles use the plain upper and lower pitches, with no vibrato or offset, even in
            // shifted cases.
            EXPECT_TRUE (same (chosen.upperPole, VantleDsp::onePoleCoefficient (VantleDsp::hz (c.upper), sr)));
            EXPECT_TRUE (same (chosen.lowerPole, VantleDsp::onePoleCoefficient (VantleDsp::hz (c.lower), sr)));
            EXPECT_TRUE (same (chosen.upperPole, narrow.upperPole) && same (chosen.lowerPole, narrow.lowerPole));
            EXPECT_EQ (chosen.k, c.k);
        }
}

// The sine run two samples to a register equals the sine ticked sample by sample, over
// lengths odd and even and increments that wrap every few samples or rarely.
TEST (VantleLanes, FreeSineRunEqualsItsTicks)
{
    // Increments per sample, from a wrap every two thousand samples to one every two or three.
    const double increments[] = { 0.0005, 0.013, 0.2, 0.45 };
    for (double increment : increments)
        for (int n : { 1, 2, 7, 32, 64 })
        {
            VantleOscillator ticked, run;
            // Phase starts at 0.93, so even moderate increments wrap within the first few samples.
            // pending starts the same in both.
            ticked.phase = run.phase = 0.93;
            ticked.pending = run.pending = 0.25f;
            std::vector<double> steps ((size_t) n);
            for (int j = 0; j < n; ++j)
                steps[(size_t) j] = increment * (1.0 + 0.01 * (j % 5));
            std::vector<float> outTicked ((size_t) n), outRun ((size_t) n), wrapsTicked ((size_t) n), wrapsRun ((size_t) n);
            for (int j = 0; j < n; ++j)
                wrapsTicked[(size_t) j] = ticked.tick (steps[(size_t) j], VantleWaveform::sine, -1.0f, outTicked[(size_t) j]);
            run.runFreeSine (steps.data(), outRun.data(), wrapsRun.data(), n);
            for (int j = 0; j < n; ++j)
            {
                ASSERT_TRUE (same (outRun[(size_t) j], outTicked[(size_t) j])) << increment << " n " << n << " sample " << j;
                ASSERT_TRUE (same (wrapsRun[(size_t) j], wrapsTicked[(size_t) j])) << increment << " n " << n << " sample " << j;
            }
            // The double phase must end identical, not merely close.
            EXPECT_EQ (run.phase, ticked.phase);
            EXPECT_TRUE (same (run.pending, ticked.pending));
        }
}

// The saw, triangle and pulse four samples at a time equal their ticks, free and synced:
// increments that wrap every few samples or rarely, cross the pulse's middle inside a group
// or on its edge, sync resets often and seldom, NaN among the increments and fractions.
TEST (VantleLanes, SteppedRunEqualsItsTicks)
{
    struct Case
    {
        double increment;
        int resetEvery; // 0: free
    };
    // Free cases first, then synced ones. resetEvery 1 resets on every sample; 64 resets at most
    // once per call.
    const Case cases[] = { { 0.0005, 0 }, { 0.013, 0 }, { 0.2, 0 }, { 0.45, 0 }, { 0.125, 0 },
                           { 0.013, 3 }, { 0.0005, 17 }, { 0.2, 1 }, { 0.05, 64 } };
    for (int wave : { (int) VantleWaveform::saw, (int) VantleWaveform::triangle, (int) VantleWaveform::pulse })
        for (const auto& c : cases)
            for (int n : { 1, 5, 32, 64 })
                for (bool withNaN : { false, true })
                {
                    SCOPED_TRACE (testing::Message() << "wave " << wave << " increment " << c.increment << " reset every "
                                                     << c.resetEvery << " n " << n << (withNaN ? " NaN" : ""));
                    VantleOscillator ticked, run;
                    ticked.phase = run.phase = 0.43;
                    ticked.pending = run.pending = 0.25f;
                    std::vector<double> steps ((size_t) n);
                    std::vector<float> sync ((size_t) n, -1.0f);
                    for (int j = 0; j < n; ++j)
                    {
                        steps[(size_t) j] = c.increment * (1.0 + 0.01 * (j % 5));
                        // A sync fraction is set on the last sample of each group of resetEvery.
                        // For example, with 3 that is samples 2, 5, 8 and so on. The fraction is
                        // 0.1 + 0.8 × (j % 7) / 7, within [0.1, 0.79].
                        if (c.resetEvery > 0 && j % c.resetEvery == c.resetEvery - 1)
                            sync[(size_t) j] = 0.1f + 0.8f * (float) (j % 7) / 7.0f;
                    }
                    // With n > 2, one NaN increment goes in the middle and a NaN fraction at
                    // sample 1. The fraction is only read when the case is synced.
                    if (withNaN && n > 2)
                    {
                        steps[(size_t) (n / 2)] = std::numeric_limits<double>::quiet_NaN();
                        sync[1] = kNaN;
                    }
                    // A null fractions pointer selects the free form of runStepped.
                    const float* fractions = c.resetEvery > 0 ? sync.data() : nullptr;
                    // Both wrap buffers start at 7. In synced cases the ticked buffer is never
                    // written, so runStepped must leave its wrap buffer untouched there too.
                    std::vector<float> outTicked ((size_t) n), outRun ((size_t) n), wrapsTicked ((size_t) n, 7.0f), wrapsRun ((size_t) n, 7.0f);
                    for (int j = 0; j < n; ++j)
                    {
                        const float f = ticked.tick (steps[(size_t) j], wave, fractions != nullptr ? sync[(size_t) j] : -1.0f, outTicked[(size_t) j]);
                        if (fractions == nullptr)
                            wrapsTicked[(size_t) j] = f;
                    }
                    // The waveform is a template argument of runStepped, so the run-time value is
                    // dispatched to one of three instantiations.
                    switch (wave)
                    {
                        case (int) VantleWaveform::saw:
                            run.runStepped<(int) VantleWaveform::saw> (steps.data(), fractions, wrapsRun.data(), outRun.data(), n);
                            break;
                        case (int) VantleWaveform::triangle:
                            run.runStepped<(int) VantleWaveform::triangle> (steps.data(), fractions, wrapsRun.data(), outRun.data(), n);
                            break;
                        default:
                            run.runStepped<(int) VantleWaveform::pulse> (steps.data(), fractions, wrapsRun.data(), outRun.data(), n);
                            break;
                    }
                    for (int j = 0; j < n; ++j)
                    {
                        ASSERT_TRUE (same (outRun[(size_t) j], outTicked[(size_t) j])) << "sample " << j;
                        ASSERT_TRUE (same (wrapsRun[(size_t) j], wrapsTicked[(size_t) j])) << "sample " << j;
                    }
                    // A NaN increment can leave the phase NaN, which counts as a match when both
                    // are NaN.
                    EXPECT_TRUE (run.phase == ticked.phase || (std::isnan (run.phase) && std::isnan (ticked.phase)));
                    EXPECT_TRUE (same (run.pending, ticked.pending));
                }
}

// The sines four at a time, narrow and wide, equal the pairwise sinTwoPi rounded to float,
// over phases in and outside a cycle and the values that reduce to its quarter points.
TEST (VantleLanes, SinesEqualThePairwiseSeries)
{
    // Signed zeros, the quarter points, a phase just past 0.25, negatives, phases beyond one cycle
    // and a tiny value.
    std::vector<double> phases { 0.0, -0.0, 0.25, 0.5, 0.75, 1.0, 0.2500000001, -0.25, -0.75, 3.6, -7.3, 1.0e-300 };
    for (int i = 0; i < 4000; ++i)
        phases.push_back (i / 3999.0 + (i % 7 == 0 ? 1.0e-12 : 0.0));
    for (double p : { 1.0e6 + 0.1, -2.0e9 + 0.3 })
        phases.push_back (p);
    // 12 + 4000 + 2 = 4014 phases, so two 0.125 entries bring the count to 4016, a multiple of
    // four.
    while (phases.size() % 4 != 0)
        phases.push_back (0.125);

    std::vector<float> narrow (phases.size()), wide (phases.size()), chosen (phases.size());
    sinesNarrow (phases.data(), narrow.data(), (int) phases.size());
    sines (phases.data(), chosen.data(), (int) phases.size());
    if (hasWideVectors)
        sinesWide (phases.data(), wide.data(), (int) phases.size());
    for (size_t i = 0; i < phases.size(); i += 2)
    {
        // The reference is the double sinTwoPi two phases at a time, rounded once to float. Each
        // kernel must match that rounding exactly.
        const Double2 pair = sinTwoPi (Double2 { phases[i], phases[i + 1] });
        for (size_t lane = 0; lane < 2; ++lane)
        {
            SCOPED_TRACE (testing::Message() << "phase " << phases[i + lane]);
            const float expected = (float) pair[lane];
            ASSERT_TRUE (same (narrow[i + lane], expected));
            ASSERT_TRUE (same (chosen[i + lane], expected));
            // The wide output is only filled, and so only checked, when AVX2 is present.
            if (hasWideVectors)
                ASSERT_TRUE (same (wide[i + lane], expected));
        }
    }
}

// The effects four samples to a register equal them sample by sample: the flanger swept
// from a few samples to many, the echo short and long, lengths that leave a remainder,
// and delay lines whose writes wrap within a block.
TEST (VantleLanes, EffectsFourAtATimeEqualTheSampleBySampleForm)
{
    struct Case
    {
        // Only these three parameters vary between cases; the rest of the parameter set is fixed.
        float flangeMod, flangeTone, echoDelay;
    };
    const Case cases[] = {
        { 5.0f, 0.002f, 0.3f },     // both long
        { 10.0f, 0.0f, 0.3f },      // the flanger sweeps through its shortest delays
        { 0.0f, 0.00005f, 0.3f },   // a flanger of 2.4 samples
        { 3.0f, 0.004f, 0.00006f }, // an echo of under 4 samples
        { 1.0f, 0.049f, 3.99f },    // both near their lines' lengths
    };
    for (const auto& c : cases)
        for (int count : { 256, 61 })
        {
            SCOPED_TRACE (testing::Message() << c.flangeMod << " " << c.flangeTone << " " << c.echoDelay << " count " << count);
            VantleEffects fours, ones;
            fours.prepare (48000.0);
            ones.prepare (48000.0);
            const VantleEffectParameters p { 6.5f, c.flangeMod, c.flangeTone, 7.0f, 5.0f, c.echoDelay, 8.0f, 4.0f };
            // The sample-by-sample form takes precomputed settings, made once because the
            // parameters never change.
            const auto settings = ones.settingsFor (p);
            // LFO step per sample: 440 Hz × 2^(flangeRate − 5), divided by the 48000 Hz rate.
            const double inc = (double) (440.0f * std::exp2 (p.flangeRate - 5.0f)) / 48000.0;
            std::vector<float> a ((size_t) count), b ((size_t) count), lfos (32);
            // 900 blocks (230400 samples at 256, 54900 at 61) give the delay lines many wraps of
            // their write positions.
            for (int block = 0; block < 900; ++block)
            {
                for (int i = 0; i < count; ++i)
                    a[(size_t) i] = b[(size_t) i] = (float) std::sin (0.05 * (block * count + i)) * (i % 9 == 0 ? 1.0f : 0.5f);
                fours.process (a.data(), count, p);
                // The reference goes in chunks of at most 32 samples, each chunk's LFO values
                // filled from ones' flanger LFO phase. For a count of 61, that is 32 then 29.
                for (int start = 0; start < count; start += 32)
                {
                    const int m = std::min (32, count - start);
                    fillSine (lfos.data(), m, ones.flangerLfoPhase, inc, 5.0f);
                    for (int i = 0; i < m; ++i)
                        b[(size_t) (start + i)] = ones.processOne (settings, b[(size_t) (start + i)], lfos[(size_t) i]);
                }
                for (int i = 0; i < count; ++i)
                    ASSERT_TRUE (same (a[(size_t) i], b[(size_t) i])) << "block " << block << " sample " << i;
            }
            // After all blocks, both lines must have written the same number of samples modulo
            // their length.
            EXPECT_EQ (fours.flangerLine.writeIndex, ones.flangerLine.writeIndex);
            EXPECT_EQ (fours.echoLine.writeIndex, ones.echoLine.writeIndex);
        }
}

// Coefficients of several refreshes at once, four to a register, equal each refresh's own:
// shifted and unshifted refreshes side by side, NaN and out-of-range pitches among them,
// and counts that leave a remainder.
TEST (VantleLanes, FilterCoefficientsOfManyRefreshesEqualEachOnItsOwn)
{
    // Nine refreshes, including NaN pitches, NaN vibrato, signed zero shifts, and pitches out of
    // range above and below.
    const VantleFilterInputs table[] = {
        { 6.0f, 4.0f, 5.0f, 0.0f, 0.0f, 1.41421f },  { 6.0f, 4.0f, 5.0f, 0.3f, -0.2f, 0.6f },
        { 14.0f, 12.0f, 13.0f, 0.0f, 0.0f, 0.17f },  { -20.0f, -24.0f, -22.0f, 0.0f, 0.5f, 1.0f },
        { kNaN, 3.0f, 3.5f, 0.0f, 0.0f, 1.0f },      { 5.25f, 5.25f, 5.25f, -0.0f, 0.0f, 0.9f },
        { 9.9f, -1.3f, 4.3f, -0.05f, 1.9f, 0.3f },   { 7.1f, 2.2f, 4.6f, kNaN, 0.0f, 0.5f },
        { 5.5f, 4.5f, 5.0f, 0.0f, -0.0f, 1.2f },
    };
    // Besides matching fields, the batch output's unused fourth lane must be zero.
    auto equal = [] (const VantleFilterCoefficients& a, const VantleFilterCoefficients& b)
    {
        bool same3 = true;
        for (int path = 0; path < 3; ++path)
            same3 = same3 && same (a.g[path], b.g[path]) && same (a.a1[path], b.a1[path]) && same (a.a2[path], b.a2[path])
                    && same (a.a3[path], b.a3[path]);
        return same3 && a.a1[3] == 0.0f && a.a2[3] == 0.0f && a.a3[3] == 0.0f && same (a.k, b.k)
               && same (a.upperPole, b.upperPole) && same (a.lowerPole, b.lowerPole);
    };
    for (double rate : { 44100.0, 96000.0 })
        for (int shift = 0; shift < 9; ++shift)
            for (int count = 1; count <= 9; ++count)
            {
                VantleFilterInputs in[9];
                for (int i = 0; i < count; ++i)
                    in[i] = table[(i + shift) % 9];
                VantleFilterCoefficients out[9];
                filterCoefficientsFor (in, count, rate, out);
                for (int i = 0; i < count; ++i)
                {
                    SCOPED_TRACE (testing::Message() << rate << " Hz, shift " << shift << " count " << count << " refresh " << i);
                    EXPECT_TRUE (equal (out[i], filterCoefficientsFor (in[i], rate)));
                    // Each batch result must equal both the single-refresh chosen form and the
                    // narrow form.
                    EXPECT_TRUE (equal (out[i], filterCoefficientsNarrowFor (in[i], rate)));
                }
            }
}

// Two voices rendered as a pair (their filters in one register where the machine has AVX2)
// add the same samples to the mix and leave the same filter state as the two rendered one
// after the other: refreshes at different samples of each voice's count, the ring and
// peak switches, calls of a chunk, less and more.
TEST (VantleLanes, VoicePairRendersAsTheTwoVoicesInTurn)
{
    struct Case
    {
        int noteA, noteB, skewB, count, destination;
        bool peak;
    };
    const Case cases[] = {
        { 48, 55, 0, 32, (int) VantleSeqDestination::off, false },
        { 60, 61, 1, 32, (int) VantleSeqDestination::filter, true },
        { 36, 84, 2, 29, (int) VantleSeqDestination::ring, false },
        { 72, 40, 3, 100, (int) VantleSeqDestination::amp, true },
        { 64, 64, 5, 7, (int) VantleSeqDestination::width, false },
    };
    // A shared vibrato track read through the snapshot pointer, 5 × sin(0.003 i) per sample.
    std::vector<float> vibrato (4096);
    for (size_t i = 0; i < vibrato.size(); ++i)
        vibrato[i] = 5.0f * (float) std::sin (0.003 * (double) i);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "notes " << c.noteA << " " << c.noteB << " skew " << c.skewB << " count " << c.count);
        VantleParameterSnapshot s;
        s.sampleRate = 48000.0;
        s.osc1Wave = (int) VantleWaveform::saw;
        s.osc2Wave = (int) VantleWaveform::pulse;
        s.oscMix = 6.0f;
        s.cutoff = 6.0f;
        s.resonance = 7.0f;
        s.width = 1.5f;
        s.filterDecay = 6.0f;
        s.filterSustain = 3.0f;
        s.ampSustain = 8.0f;
        s.volume = 5.0f;
        s.vibAmount = 2.0f;
        s.vibFilter = 3.0f;
        s.peakOn = c.peak;
        s.seqDest = c.destination;
        s.steps = { 0.5f, -0.3f, 0.9f, 0.0f, 0.2f, -0.7f, 0.4f, 0.1f };
        s.vibrato = vibrato.data();
        // The pair voices go through renderPair; the turn voices get the identical calls rendered
        // one by one.
        VantleVoice pairA, pairB, turnA, turnB;
        for (VantleVoice* v : { &pairA, &pairB, &turnA, &turnB })
            v->prepare (48000.0);
        pairA.noteOn (c.noteA, 8.0f, true, s);
        turnA.noteOn (c.noteA, 8.0f, true, s);
        pairB.noteOn (c.noteB, 6.0f, true, s);
        turnB.noteOn (c.noteB, 6.0f, true, s);
        // Only voice B gets a pulse, so the two voices in a pair differ there.
        pairB.startPulse (2, s);
        turnB.startPulse (2, s);
        std::vector<float> pairMix (4096), turnMix (4096);
        // Voice B alone renders skewB samples first, so its refresh points fall at different
        // offsets within each chunk from A's. A skew of 0 renders nothing.
        pairB.render (pairMix.data(), 0, c.skewB, s);
        turnB.render (turnMix.data(), 0, c.skewB, s);
        // Chunks run while they fit within 4000 samples of the 4096-sample mixes.
        for (int start = c.skewB; start + c.count <= 4000; start += c.count)
        {
            // Both forms add into their mix. Bit-for-bit equality means the pair must add A's then
            // B's samples as the turn form does.
            VantleVoice::renderPair (pairA, pairB, pairMix.data(), start, c.count, s);
            turnA.render (turnMix.data(), start, c.count, s);
            turnB.render (turnMix.data(), start, c.count, s);
            for (int j = start; j < start + c.count; ++j)
                ASSERT_TRUE (same (pairMix[(size_t) j], turnMix[(size_t) j])) << "sample " << j;
        }
        // After the last chunk, every filter section and both pole states must match for each
        // voice.
        for (const auto& [pair, turn] : { std::pair { &pairA, &turnA }, std::pair { &pairB, &turnB } })
        {
            for (size_t i = 0; i < pair->sections.size(); ++i)
            {
                const auto& p = pair->sections[i];
                const auto& t = turn->sections[i];
                EXPECT_TRUE (same (p.ic1eq, t.ic1eq) && same (p.ic2eq, t.ic2eq) && same (p.low, t.low) && same (p.band, t.band)
                             && same (p.high, t.high) && same (p.a1, t.a1) && same (p.g, t.g)) << "section " << i;
            }
            EXPECT_TRUE (same (pair->upperPoleState, turn->upperPoleState) && same (pair->lowerPoleState, turn->lowerPoleState));
        }
    }
}

// Two voices whose filters refresh on the same samples from the same inputs (struck together
// at one velocity: the filter does not follow the note) share the coefficients in a pair, and
// two that start a chunk with the same envelopes share their values; either way they render
// as the two in turn, and so do pairs that part: a velocity apart, a sample apart, one
// released early, one struck while the other has settled, pulses started apart or together.
TEST (VantleLanes, VoicePairSharingRefreshesRendersAsTheTwoVoicesInTurn)
{
    struct Case
    {
        float velocityB;
        // A negative pulse step means that voice gets no pulse; releaseB of -1 never falls inside
        // a chunk.
        int skewB, releaseB, count, destination, pulseA = -1, pulseB = -1;
    };
    const Case cases[] = {
        { 8.0f, 0, -1, 32, (int) VantleSeqDestination::off },     { 8.0f, 0, -1, 29, (int) VantleSeqDestination::off },
        { 8.0f, 0, 1000, 32, (int) VantleSeqDestination::off },   { 7.9f, 0, -1, 32, (int) VantleSeqDestination::off },
        { 8.0f, 1, -1, 32, (int) VantleSeqDestination::off },     { 8.0f, 4, -1, 64, (int) VantleSeqDestination::off },
        { 8.0f, 0, -1, 32, (int) VantleSeqDestination::filter },  { 8.0f, 30000, -1, 32, (int) VantleSeqDestination::off },
        { 8.0f, 0, -1, 32, (int) VantleSeqDestination::amp, 3, 3 }, { 8.0f, 0, -1, 29, (int) VantleSeqDestination::amp, 3, 5 },
        { 8.0f, 0, -1, 32, (int) VantleSeqDestination::amp, -1, 2 },
    };
    // 40000 samples covers the largest skew, 30000, plus the 8000 samples rendered after it.
    std::vector<float> vibrato (40000);
    for (size_t i = 0; i < vibrato.size(); ++i)
        vibrato[i] = 5.0f * (float) std::sin (0.003 * (double) i);
    for (bool vibratoOn : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "velocity " << c.velocityB << " skew " << c.skewB << " release " << c.releaseB
                                             << " count " << c.count << " vibrato " << vibratoOn);
            VantleParameterSnapshot s;
            s.sampleRate = 48000.0;
            s.osc1Wave = (int) VantleWaveform::saw;
            s.cutoff = 5.0f;
            s.resonance = 6.0f;
            s.filterAttack = 1.0f;
            s.filterDecay = 3.0f;
            s.filterSustain = 4.0f;
            s.filterRelease = 2.0f;
            s.vibFilter = 3.0f;
            s.filterEnv = 8.0f;
            s.widthEnv = 2.0f;
            s.filterVelocity = 5.0f;
            s.width = 1.0f;
            s.volume = 5.0f;
            s.pulseSeconds = 0.05f;
            s.seqDest = c.destination;
            s.steps = { 0.5f, -0.3f, 0.9f, 0.0f, 0.2f, -0.7f, 0.4f, 0.1f };
            // With a null track, vibrato is off for the whole run.
            s.vibrato = vibratoOn ? vibrato.data() : nullptr;
            VantleVoice pairA, pairB, turnA, turnB;
            for (VantleVoice* v : { &pairA, &pairB, &turnA, &turnB })
                v->prepare (48000.0);
            pairA.noteOn (48, 8.0f, true, s);
            turnA.noteOn (48, 8.0f, true, s);
            std::vector<float> pairMix (40000), turnMix (40000);
            // A renders alone for skewB samples before B is struck. With 30000, A has settled by
            // the time B starts.
            pairA.render (pairMix.data(), 0, c.skewB, s);
            turnA.render (turnMix.data(), 0, c.skewB, s);
            pairB.noteOn (55, c.velocityB, true, s);
            turnB.noteOn (55, c.velocityB, true, s);
            for (const auto& [v, step] : { std::pair { &pairA, c.pulseA }, std::pair { &turnA, c.pulseA },
                                           std::pair { &pairB, c.pulseB }, std::pair { &turnB, c.pulseB } })
                if (step >= 0)
                    v->startPulse (step, s);
            for (int start = c.skewB; start + c.count <= c.skewB + 8000; start += c.count)
            {
                // B is released before the chunk containing releaseB is rendered. For example, at
                // 1000 with chunks of 32, that is the chunk at 992.
                if (start <= c.releaseB && c.releaseB < start + c.count)
                {
                    pairB.noteOff();
                    turnB.noteOff();
                }
                // renderPair must give the same mix as A then B, whether or not the pair ends up
                // sharing coefficients or envelope values.
                VantleVoice::renderPair (pairA, pairB, pairMix.data(), start, c.count, s);
                turnA.render (turnMix.data(), start, c.count, s);
                turnB.render (turnMix.data(), start, c.count, s);
                for (int j = start; j < start + c.count; ++j)
                    ASSERT_TRUE (same (pairMix[(size_t) j], turnMix[(size_t) j])) << "sample " << j;
            }
            for (const auto& [pair, turn] : { std::pair { &pairA, &turnA }, std::pair { &pairB, &turnB } })
                for (size_t i = 0; i < pair->sections.size(); ++i)
                {
                    const auto& p = pair->sections[i];
                    const auto& t = turn->sections[i];
                    // a2 and a3 are checked as well, since shared coefficients must still leave
                    // each voice's sections equal to its own.
                    EXPECT_TRUE (same (p.ic1eq, t.ic1eq) && same (p.ic2eq, t.ic2eq) && same (p.a1, t.a1) && same (p.a2, t.a2)
                                 && same (p.a3, t.a3) && same (p.g, t.g)) << "section " << i;
                }
        }
}

// Voices rendered together, two at a time and each chunk's voices in turn, add the same
// samples as each rendered on its own in index order: counts from one to six, with voices
// struck together (which share envelopes and coefficients across pairs), a sample apart, at
// another velocity, released early, and an odd one out that renders alone.
TEST (VantleLanes, VoicesRenderedTogetherAsEachInTurn)
{
    struct Strike
    {
        int note, skew, release;
        float velocity;
    };
    // Four voices struck together at velocity 8, one a sample later, one at another velocity, and
    // one released at sample 1500.
    const Strike strikes[] = { { 48, 0, -1, 8.0f }, { 55, 0, -1, 8.0f }, { 60, 0, 1500, 8.0f },
                               { 64, 0, -1, 8.0f }, { 67, 1, -1, 8.0f }, { 72, 0, -1, 6.5f } };
    std::vector<float> vibrato (8192);
    for (size_t i = 0; i < vibrato.size(); ++i)
        vibrato[i] = 5.0f * (float) std::sin (0.003 * (double) i);
    for (int count = 1; count <= 6; ++count)
        for (int length : { 32, 29 })
        {
            SCOPED_TRACE (testing::Message() << count << " voices, calls of " << length);
            VantleParameterSnapshot s;
            s.sampleRate = 48000.0;
            s.osc1Wave = (int) VantleWaveform::saw;
            s.cutoff = 5.0f;
            s.resonance = 6.0f;
            s.filterEnv = 8.0f;
            s.widthEnv = 2.0f;
            s.filterAttack = 1.0f;
            s.filterDecay = 3.0f;
            s.filterSustain = 4.0f;
            s.filterVelocity = 5.0f;
            s.vibFilter = 3.0f;
            s.width = 1.0f;
            s.volume = 5.0f;
            s.vibrato = vibrato.data();
            // Both vectors are sized once and never resized, so the pointers taken into together
            // stay valid.
            std::vector<VantleVoice> together ((size_t) count), alone ((size_t) count);
            std::vector<VantleVoice*> pointers;
            for (int i = 0; i < count; ++i)
            {
                for (VantleVoice* v : { &together[(size_t) i], &alone[(size_t) i] })
                {
                    v->prepare (48000.0);
                    // The counter is set before noteOn, which gives the fifth voice its one-sample
                    // offset.
                    v->sampleCounter = (std::uint32_t) strikes[i].skew;
                    v->noteOn (strikes[i].note, strikes[i].velocity, true, s);
                }
                pointers.push_back (&together[(size_t) i]);
            }
            std::vector<float> mixTogether (8192), mixAlone (8192);
            for (int start = 0; start + length <= 6000; start += length)
            {
                for (int i = 0; i < count; ++i)
                    if (start <= strikes[i].release && strikes[i].release < start + length)
                    {
                        together[(size_t) i].noteOff();
                        alone[(size_t) i].noteOff();
                    }
                // The together form decides the pairing itself; the reference renders each voice
                // alone in index order. The mixes must be equal bit for bit.
                VantleVoice::renderVoices (pointers.data(), count, mixTogether.data(), start, length, s);
                for (auto& v : alone)
                    v.render (mixAlone.data(), start, length, s);
                for (int j = start; j < start + length; ++j)
                    ASSERT_TRUE (same (mixTogether[(size_t) j], mixAlone[(size_t) j])) << "sample " << j;
            }
        }
}

// An envelope's run, its stages' formulas four samples at a time, equals its ticks: from
// each stage, with values above, at and below its targets and coefficients and attack
// increments at and beyond their usual range.
TEST (VantleLanes, EnvelopeRunEqualsItsTicks)
{
    struct Case
    {
        int stage;
        // Increment defaults to 0.01 for cases that leave it out.
        float value, coefficient, increment = 0.01f;
    };
    const Case cases[] = {
        { VantleEnvelope::attack, 0.0f, 0.0f, 0.3f },    { VantleEnvelope::attack, 0.99f, 0.0f, 0.0001f },
        { VantleEnvelope::attack, -0.5f, 0.0f, 0.05f },  { VantleEnvelope::attack, 0.5f, 0.0f, -0.01f },
        { VantleEnvelope::attack, 0.5f, 0.0f, 0.0f },    { VantleEnvelope::attack, 1.5f, 0.0f, 0.01f },
        { VantleEnvelope::attack, kNaN, 0.0f, 0.01f },   { VantleEnvelope::attack, 0.2f, 0.0f, kNaN },
        { VantleEnvelope::attack, -kInf, 0.0f, 0.01f },  { VantleEnvelope::attack, 0.2f, 0.0f, kInf },
        { VantleEnvelope::attack, 1.02f, 0.0f, -0.01f }, // above the top and falling: only the first is there
        { VantleEnvelope::release, 1.0f, 0.9995f },  { VantleEnvelope::release, 0.00021f, 0.9f },
        { VantleEnvelope::release, -0.3f, 0.99f },   { VantleEnvelope::release, 0.5f, 0.0f },
        { VantleEnvelope::release, 0.5f, 1.0f },     { VantleEnvelope::release, 0.5f, -0.7f },
        { VantleEnvelope::release, kNaN, 0.99f },    { VantleEnvelope::release, kInf, 0.0f },
        { VantleEnvelope::decay, 1.0f, 0.999f },     { VantleEnvelope::decay, 0.3006f, 0.9f },
        { VantleEnvelope::decay, 0.1f, 0.9999f },    { VantleEnvelope::decay, 0.3009f, 0.9f }, // the level reached on samples 5 and 6
        { VantleEnvelope::decay, 0.301f, 0.9f },     { VantleEnvelope::decay, 0.2991f, 0.9f },    { VantleEnvelope::attack, 0.2f, 0.0f },
        { VantleEnvelope::sustain, 0.7f, 0.0f },     { VantleEnvelope::idle, 0.25f, 0.0f },
    };
    for (const auto& c : cases)
        for (int n : { 1, 5, 32, 64 })
        {
            SCOPED_TRACE (testing::Message() << "stage " << c.stage << " value " << c.value << " coefficient " << c.coefficient
                                             << " increment " << c.increment << " n " << n);
            VantleEnvelope run;
            run.stage = c.stage;
            run.value = c.value;
            run.attackIncrement = c.increment;
            // Decay and release share the case's coefficient, so each case drives whichever of the
            // two its stage uses.
            run.decayCoefficient = run.releaseCoefficient = c.coefficient;
            // The sustain level is fixed at 0.3, so the decay cases near 0.3 start above, at or
            // below the point where decay ends.
            run.sustainLevel = 0.3f;
            // 40 blocks of n samples carry each case through any stage changes it reaches.
            expectRunEqualsTicks (run, n, 40);
        }
}

// The decay to a sustain level of zero, of either sign, equals its ticks: values that fall,
// rise from below, start at or near the level, are subnormal or not finite; coefficients
// inside, at and beyond the unit range, negative and NaN.
TEST (VantleLanes, EnvelopeDecayToZeroEqualsItsTicks)
{
    // The values cover falling, rising from below, both zeros, subnormals of both signs and
    // non-finite values.
    const float values[] = { 1.0f, 0.0006f, 0.00051f, -0.4f, 0.0f, -0.0f, 3.0e-39f, -3.0e-39f, kNaN, kInf, -kInf };
    // Coefficients inside, at and past the unit range, both zeros, negative, and NaN.
    const float coefficients[] = { 0.999f, 0.9f, 0.0f, -0.0f, -0.5f, 1.0f, 1.001f, kNaN };
    for (float level : { 0.0f, -0.0f })
        for (float value : values)
            for (float coefficient : coefficients)
                for (int n : { 1, 7, 32 })
                {
                    SCOPED_TRACE (testing::Message() << "level " << level << " value " << value << " coefficient " << coefficient
                                                     << " n " << n);
                    VantleEnvelope run;
                    run.stage = VantleEnvelope::decay;
                    run.value = value;
                    run.decayCoefficient = coefficient;
                    run.sustainLevel = level;
                    // Thirty blocks per combination, with the stage compared after each.
                    expectRunEqualsTicks (run, n, 30);
                }
}

// Two envelopes run together equal each run on its own: every pairing of decays that reach
// their levels early, late or never, to levels of zero and not, with the other stages.
TEST (VantleLanes, TwoEnvelopesRunTogetherAsEachOnItsOwn)
{
    struct Case
    {
        int stage;
        float value, coefficient, level;
    };
    const Case cases[] = {
        { VantleEnvelope::decay, 1.0f, 0.999f, 0.3f },   { VantleEnvelope::decay, 0.3009f, 0.9f, 0.3f },
        { VantleEnvelope::decay, 1.0f, 0.99f, 0.0f },    { VantleEnvelope::decay, 0.0009f, 0.9f, 0.0f },
        { VantleEnvelope::decay, 0.6f, 0.9995f, -0.0f }, { VantleEnvelope::decay, kNaN, 0.9f, 0.5f },
        { VantleEnvelope::decay, 0.2f, 1.0f, 0.7f },     { VantleEnvelope::attack, 0.5f, 0.99f, 0.4f },
        { VantleEnvelope::release, 0.8f, 0.99f, 0.4f },  { VantleEnvelope::sustain, 0.4f, 0.99f, 0.4f },
        { VantleEnvelope::idle, 0.0f, 0.99f, 0.4f },
    };
    auto make = [] (const Case& c)
    {
        VantleEnvelope e;
        e.stage = c.stage;
        e.value = c.value;
        // Every envelope gets the same attack increment, and decay and release share the case's
        // coefficient.
        e.attackIncrement = 0.02f;
        e.decayCoefficient = e.releaseCoefficient = c.coefficient;
        e.sustainLevel = c.level;
        return e;
    };
    // Every ordered pairing of the 11 cases, 121 in all, each at three lengths.
    for (const auto& ca : cases)
        for (const auto& cb : cases)
            for (int n : { 5, 8, 32 })
            {
                SCOPED_TRACE (testing::Message() << "a " << ca.stage << " " << ca.value << ", b " << cb.stage << " " << cb.value
                                                 << ", n " << n);
                VantleEnvelope a = make (ca), b = make (cb);
                VantleEnvelope aAlone = a, bAlone = b;
                std::vector<float> outA ((size_t) n), outB ((size_t) n), aloneA ((size_t) n), aloneB ((size_t) n);
                for (int block = 0; block < 40; ++block)
                {
                    // runTwo advances both envelopes in one call. Its outputs must match each
                    // envelope run alone, and after every block so must the stages and values.
                    VantleEnvelope::runTwo (a, outA.data(), b, outB.data(), n);
                    aAlone.run (aloneA.data(), n);
                    bAlone.run (aloneB.data(), n);
                    for (int j = 0; j < n; ++j)
                        ASSERT_TRUE (same (outA[(size_t) j], aloneA[(size_t) j]) && same (outB[(size_t) j], aloneB[(size_t) j]))
                            << "block " << block << " sample " << j;
                    ASSERT_TRUE (a.stage == aAlone.stage && b.stage == bAlone.stage && same (a.value, aAlone.value)
                                 && same (b.value, bAlone.value));
                }
            }
}
