// The ensemble's four-sample kernel against its sample-by-sample form: the same output and
// the same state, bit for bit, over rates, detunes (sweeps that wrap, taps that straddle a
// whole delay or the line's end), mixes and inputs.
#include "engine/MirelEnsemble.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

enum class Input { noise, impulses, constant };

float inputSample (Input kind, std::mt19937& random, int n)
{
    switch (kind)
    {
        case Input::impulses: return n % 997 == 0 ? 1.0f : 0.0f;
        case Input::constant: return 0.25f;
        default: return std::uniform_real_distribution<float> (-1.0f, 1.0f) (random);
    }
}

// The first difference in the stages' sweeps, write positions or lines, or an empty text.
std::string stateDifference (const mirel::Ensemble& a, const mirel::Ensemble& b)
{
    for (size_t s = 0; s < a.stages.size(); ++s)
    {
        const auto& x = a.stages[s];
        const auto& y = b.stages[s];
        if (! sameBits (x.phases[0], y.phases[0]) || ! sameBits (x.phases[1], y.phases[1]))
            return "stage " + std::to_string (s) + " sweep";
        if (x.line.writePos != y.line.writePos)
            return "stage " + std::to_string (s) + " write position";
        for (size_t i = 0; i < x.line.buffer.size(); ++i)
            if (! sameBits (x.line.buffer[i], y.line.buffer[i]))
                return "stage " + std::to_string (s) + " line at " + std::to_string (i);
    }
    return {};
}
}

TEST (MirelEnsembleLanes, FourAtOnceMatchesSampleBySample)
{
    struct Case { double rate; float detune; float mix; Input input; int samples; };
    const Case cases[] = {
        { 48000.0, 0.0f, 5.0f, Input::noise, 7000 },       // unit ratio: taps at fixed delays
        { 48000.0, 0.003f, 7.0f, Input::noise, 9000 },     // a slow sweep, each tap at one delay per four samples
        { 48000.0, 0.08f, 10.0f, Input::impulses, 9000 },
        { 44100.0, 1.0f, 3.0f, Input::noise, 12000 },      // whole delays change inside four samples
        { 96000.0, -0.5f, 6.0f, Input::constant, 14000 },  // up shifter lowered, down raised
        { 8000.0, 12.0f, 8.0f, Input::noise, 6000 },       // short line, a sweep wrap every few hundred samples
        { 48000.0, 40.0f, 12.0f, Input::noise, 6000 },     // steps near a tenth of a sweep; mix clamped to 10
        { 22050.0, 7.0f, -1.0f, Input::impulses, 5000 },   // mix clamped to 0
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.rate << " Hz, detune " << c.detune << ", mix " << c.mix);
        mirel::Ensemble four, single;
        four.prepare (c.rate);
        single.prepare (c.rate);
        const float ratio = std::exp2 (c.detune / 12.0f);
        const float maxDelay = four.stages[0].maxDelay;
        const float upStep = (ratio - 1.0f) / maxDelay, downStep = (1.0f / ratio - 1.0f) / maxDelay;

        std::mt19937 random (7);
        int mismatches = 0;
        for (int start = 0; start + 4 <= c.samples && mismatches < 5; start += 4)
        {
            float inL[4], inR[4], outL[4], outR[4];
            for (int k = 0; k < 4; ++k)
            {
                inL[k] = inputSample (c.input, random, start + k);
                inR[k] = -0.5f * inputSample (c.input, random, start + k + 3);
            }
            four.processFour (inL, inR, outL, outR, upStep, downStep, c.mix);
            for (int k = 0; k < 4; ++k)
            {
                const auto [l, r] = single.processSteps (inL[k], inR[k], upStep, downStep, c.mix);
                if (! sameBits (l, outL[k]) || ! sameBits (r, outR[k]))
                {
                    ++mismatches;
                    ADD_FAILURE() << "sample " << start + k << ": " << outL[k] << ", " << outR[k] << " instead of " << l
                                  << ", " << r;
                }
            }
        }
        EXPECT_EQ (stateDifference (four, single), "");
    }
}

// Four-sample calls that start anywhere against the line's end, and calls mixed with single
// samples (a slice whose length is no multiple of four), keep the two forms together.
TEST (MirelEnsembleLanes, AnyPhaseOfTheLineAndMixedCalls)
{
    mirel::Ensemble four, single;
    four.prepare (8000.0);
    single.prepare (8000.0);
    const int length = (int) four.stages[0].line.buffer.size();
    const float ratio = std::exp2 (0.3f / 12.0f);
    const float upStep = (ratio - 1.0f) / four.stages[0].maxDelay, downStep = (1.0f / ratio - 1.0f) / four.stages[0].maxDelay;

    std::mt19937 random (11);
    std::uniform_real_distribution<float> unit (-1.0f, 1.0f);
    int n = 0;
    for (int call = 0; n < 4 * length; ++call)
    {
        const int singles = call % 3; // 0, 1 or 2 single samples before each four
        for (int k = 0; k < singles; ++k, ++n)
        {
            const float x = unit (random), y = unit (random);
            const auto a = four.processSteps (x, y, upStep, downStep, 9.0f);
            const auto b = single.processSteps (x, y, upStep, downStep, 9.0f);
            ASSERT_TRUE (sameBits (a.first, b.first) && sameBits (a.second, b.second)) << n;
        }
        float inL[4], inR[4], outL[4], outR[4];
        for (int k = 0; k < 4; ++k)
        {
            inL[k] = unit (random);
            inR[k] = unit (random);
        }
        four.processFour (inL, inR, outL, outR, upStep, downStep, 9.0f);
        for (int k = 0; k < 4; ++k, ++n)
        {
            const auto [l, r] = single.processSteps (inL[k], inR[k], upStep, downStep, 9.0f);
            ASSERT_TRUE (sameBits (l, outL[k]) && sameBits (r, outR[k])) << "sample " << n << " at write position "
                                                                         << single.stages[0].line.writePos;
        }
    }
    EXPECT_EQ (stateDifference (four, single), "");
}

// Runs of any length (a slice's length, a block's tail) against sample by sample: runs that
// end on a partial four, runs shorter than four, and runs that cross the line's end.
TEST (MirelEnsembleLanes, RunsOfAnyLengthMatchSampleBySample)
{
    struct Case { float detune; int lengths[6]; };
    const Case cases[] = {
        { 0.3f, { 32, 32, 32, 32, 32, 32 } },
        { 5.0f, { 1, 2, 3, 5, 6, 7 } },
        { -2.0f, { 0, 4, 31, 17, 9, 13 } },
        { 40.0f, { 29, 3, 32, 11, 1, 30 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "detune " << c.detune);
        mirel::Ensemble run, single;
        run.prepare (8000.0);
        single.prepare (8000.0);
        const int lineLength = (int) run.stages[0].line.buffer.size();
        const float ratio = std::exp2 (c.detune / 12.0f);
        const float maxDelay = run.stages[0].maxDelay;
        const float upStep = (ratio - 1.0f) / maxDelay, downStep = (1.0f / ratio - 1.0f) / maxDelay;

        std::mt19937 random (5);
        std::uniform_real_distribution<float> unit (-1.0f, 1.0f);
        int n = 0;
        for (int call = 0; n < 3 * lineLength; ++call)
        {
            const int length = c.lengths[call % 6];
            float inL[32], inR[32], outL[32], outR[32];
            for (int k = 0; k < length; ++k)
            {
                inL[k] = unit (random);
                inR[k] = unit (random);
            }
            run.processRun (inL, inR, outL, outR, length, upStep, downStep, 8.0f);
            for (int k = 0; k < length; ++k, ++n)
            {
                const auto [l, r] = single.processSteps (inL[k], inR[k], upStep, downStep, 8.0f);
                ASSERT_TRUE (sameBits (l, outL[k]) && sameBits (r, outR[k])) << "sample " << n << " of a run of " << length;
            }
        }
        EXPECT_EQ (stateDifference (run, single), "");
    }
}

// readCosine<false> of eight phases, built in (a Float8 passed or returned by a call would take
// the AVX calling convention this build does not have).
static __attribute__ ((flatten)) void unheldCosines (const float* table, const float* phases, float* out)
{
    mirel::Float8 eight;
    std::memcpy (&eight, phases, sizeof (eight));
    const mirel::Float8 lanes = mirel::readCosine<false> (table, eight);
    std::memcpy (out, &lanes, sizeof (lanes));
}

// The shifters' windows read the cosine in eight lanes without the index hold when every
// sweep lies in 0..1: lane by lane the scalar read, held, at the phases about the table's
// quarters and its end (the largest float below 1 wraps to a quarter) and spread between.
TEST (MirelEnsembleLanes, UnheldCosinesMatchTheHeldScalarReadOverZeroToOne)
{
    const float* table = mirel::getSineTable().data();
    std::vector<float> phases = { 0.0f, std::numeric_limits<float>::denorm_min(), 1e-30f, 1.0f / 4096.0f,
                                  std::nextafter (0.25f, 0.0f), 0.25f, 0.5f, std::nextafter (0.75f, 0.0f), 0.75f,
                                  std::nextafter (0.75f, 1.0f), 0.999f, std::nextafter (1.0f, 0.0f) };
    std::mt19937 random (3);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    while (phases.size() % 8 != 0 || phases.size() < 200)
        phases.push_back (unit (random));

    for (size_t i = 0; i < phases.size(); i += 8)
    {
        const float* eight = phases.data() + i;
        float lanes[8];
        unheldCosines (table, eight, lanes);
        const mirel::Float4 four = mirel::readCosine<false> (table, mirel::load (eight));
        for (int l = 0; l < 8; ++l)
        {
            const float expected = mirel::readCosine (mirel::getSineTable(), eight[l]);
            EXPECT_TRUE (sameBits (lanes[l], expected)) << "phase " << eight[l] << ": " << lanes[l] << " against " << expected;
            if (l < 4)
                EXPECT_TRUE (sameBits (four[l], expected)) << "phase " << eight[l] << " in four lanes";
        }
    }
}
