// The voice's lane kernels against the scalar code whose arithmetic they run in lanes: the
// same inputs must give the same bits.

#include "BandPassBank.h"
#include "BlepOscillator.h"
#include "EnvelopeLanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace
{
    bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }
}

TEST (DuvonLaneKernels, FourEnvelopesStepAsEachAlone)
{
    // Knobs (attack, decay, sustain, release) and the sample at which each lane is released;
    // lanes start in every stage and cross every stage end, at different samples.
    struct Lane { float attack, decay, sustain, release; int releaseAt; EnvelopeStage stage; float level; };
    struct Case { const char* name; Lane lanes[4]; };
    const Case cases[] {
        { "all from the start", { { 0.0f, 1.0f, 5.0f, 1.0f, 3000, EnvelopeStage::Attack, 0.0f },
                                  { 0.5f, 0.2f, 10.0f, 0.5f, 200, EnvelopeStage::Attack, 0.0f },
                                  { 2.0f, 3.0f, 0.0f, 2.0f, 9000, EnvelopeStage::Attack, 0.0f },
                                  { 0.1f, 0.0f, 7.0f, 0.0f, 1500, EnvelopeStage::Attack, 0.0f } } },
        { "mixed stages", { { 1.0f, 1.0f, 5.0f, 1.0f, 4000, EnvelopeStage::Decay, 0.9f },
                            { 1.0f, 1.0f, 6.0f, 0.3f, 0, EnvelopeStage::Sustain, 0.6f },
                            { 1.0f, 1.0f, 5.0f, 1.5f, 100000, EnvelopeStage::Release, 0.7f },
                            { 1.0f, 1.0f, 5.0f, 1.0f, 700, EnvelopeStage::Idle, 0.0f } } },
        { "sustain at the edges", { { 0.3f, 0.4f, 10.0f, 0.2f, 2500, EnvelopeStage::Attack, 0.2f },
                                    { 0.3f, 0.4f, 0.0f, 0.2f, 2500, EnvelopeStage::Attack, 0.2f },
                                    { 0.3f, 0.4f, 9.99f, 0.2f, 2500, EnvelopeStage::Decay, 1.0f },
                                    { 0.3f, 0.4f, 0.01f, 0.2f, 2500, EnvelopeStage::Decay, 1.0f } } },
    };

    for (const auto& c : cases)
    {
        Envelope lanes[4], alone[4];
        for (int j = 0; j < 4; ++j)
        {
            const auto& l = c.lanes[j];
            lanes[j].setRates (l.attack, l.decay, l.sustain, l.release, 48000.0f);
            lanes[j].stage = l.stage;
            lanes[j].level = l.level;
            alone[j] = lanes[j];
        }

        // As the voice does: loaded, stepped and stored back around each piece of 32, the
        // releases at the start of the piece that holds them.
        constexpr int piece = 32;
        std::string mismatch;
        for (int sample = 0; sample < 24000 && mismatch.empty(); sample += piece)
        {
            for (int j = 0; j < 4; ++j)
                if (c.lanes[j].releaseAt >= sample && c.lanes[j].releaseAt < sample + piece)
                {
                    lanes[j].release();
                    alone[j].release();
                }

            EnvelopeLanes packed;
            packed.load (lanes);
            for (int i = 0; i < piece; ++i)
            {
                packed.step();
                for (auto& e : alone)
                    e.step();
            }
            packed.store (lanes);

            for (int j = 0; j < 4; ++j)
                if (! sameBits (lanes[j].level, alone[j].level) || lanes[j].stage != alone[j].stage)
                    mismatch = "lane " + std::to_string (j) + " at sample " + std::to_string (sample);
        }
        EXPECT_TRUE (mismatch.empty()) << c.name << ": " << mismatch;
    }
}

TEST (DuvonLaneKernels, BandPassBankIsSixCoresInItsLanes)
{
    // Coefficients per filter (g, k); the input is a step, then an uneven alternation.
    struct Case { const char* name; float g[4], k[4]; };
    const Case cases[] {
        { "spread", { 0.01f, 0.1f, 0.5f, 2.0f }, { 2.0f, 1.2f, 0.5f, 0.05f } },
        { "narrow and alike", { 0.2f, 0.2f, 0.2f, 0.2f }, { 0.08f, 0.08f, 0.08f, 0.08f } },
        { "top of the range", { 6.3f, 3.1f, 0.0001f, 1.0f }, { 2.0f, 2.0f, 1.0f, 0.3f } },
    };
    // Filter f's first core, and its second for filters 2 and 4 (-1: none).
    const int first[4] { 0, 1, 3, 4 }, second[4] { -1, 2, -1, 5 };

    for (const auto& c : cases)
    {
        SvfCore cores[6];
        for (int f = 0; f < 4; ++f)
            for (int core : { first[f], second[f] })
                if (core >= 0)
                    cores[core].setCoefficients (c.g[f], c.k[f]);
        SvfCore alone[6];
        std::copy (std::begin (cores), std::end (cores), std::begin (alone));

        BandPassBank bank;
        bank.load (cores);
        const Float4 k (c.k[0], c.k[1], c.k[2], c.k[3]);
        bank.setCoefficients (BandPassBank::coefficientsFor (Float4 (c.g[0], c.g[1], c.g[2], c.g[3]), k), k, sqrt (k));

        int mismatches = 0;
        for (int i = 0; i < 4000; ++i)
        {
            const float x = i < 100 ? 1.0f : (i % 7 < 3 ? 0.8f : -0.6f);
            float y[4];
            for (int f = 0; f < 4; ++f)
            {
                y[f] = alone[first[f]].processBand (x) * alone[first[f]].gain;
                if (second[f] >= 0)
                    y[f] = alone[second[f]].processBand (y[f]) * alone[second[f]].gain;
            }
            mismatches += sameBits (bank.process (x), y[0] + y[1] + y[2] + y[3]) ? 0 : 1;
        }
        bank.store (cores);
        for (int core = 0; core < 6; ++core)
            mismatches += sameBits (cores[core].ic1eq, alone[core].ic1eq) && sameBits (cores[core].ic2eq, alone[core].ic2eq) ? 0 : 1;
        EXPECT_EQ (mismatches, 0) << c.name;
    }
}

TEST (DuvonLaneKernels, SineOscillatorInTwoStepsIsProcess)
{
    // Steps that wrap, stand still, run backwards past zero and change from sample to sample,
    // over runs longer than one batch of sines.
    struct Case { const char* name; double start, inc, change; int samples; };
    const Case cases[] {
        { "middle C", 0.0, 261.6 / 48000.0, 0.0, 300 },
        { "the highest step", 0.3, 0.45, 0.0, 150 },
        { "standing still", 0.7, 0.0, 0.0, 10 },
        { "backwards past zero", 0.05, -0.013, 0.0, 200 },
        { "swept both ways", 0.9, -0.4, 0.0061, 170 },
    };

    for (const auto& c : cases)
    {
        BlepOscillator scalar, twoSteps;
        scalar.phase = twoSteps.phase = c.start;
        scalar.pending = twoSteps.pending = 0.25f;
        std::vector<float> expected ((size_t) c.samples), got ((size_t) c.samples);
        std::vector<double> phases ((size_t) c.samples);
        for (int i = 0; i < c.samples; ++i)
        {
            const double inc = c.inc + c.change * i;
            scalar.process<Waveform::Sine> (inc, -1.0f, expected[(size_t) i]);
            phases[(size_t) i] = twoSteps.sinePhase (inc);
        }
        twoSteps.sineOutputs (phases.data(), c.samples, got.data());

        for (int i = 0; i < c.samples; ++i)
            EXPECT_TRUE (sameBits (got[(size_t) i], expected[(size_t) i])) << c.name << " sample " << i;
        EXPECT_EQ (twoSteps.phase, scalar.phase) << c.name;
        EXPECT_TRUE (sameBits (twoSteps.pending, scalar.pending)) << c.name;
    }
}
