// The voice's lane kernels against the scalar code whose arithmetic they run in lanes: the
// same inputs must give the same bits.

#include "BandPassBank.h"
#include "BlepOscillator.h"
#include "EnvelopeLanes.h"
#include "OscillatorLanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
    // Compares the stored bytes rather than the values, so -0.0f and +0.0f count as different and
    // a NaN matches only a NaN with the same bit pattern; the lane kernels must reproduce the
    // scalar arithmetic exactly, not just closely.
    bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }
}

// Each case runs four scalar envelopes twice: once packed into EnvelopeLanes and once stepped one
// by one, comparing level and stage after every piece.
TEST (DuvonLaneKernels, FourEnvelopesStepAsEachAlone)
{
    // Knobs (attack, decay, sustain, release) and the sample at which each lane is released;
    // lanes start in every stage and cross every stage end, at different samples.
    struct Lane { float attack, decay, sustain, release; int releaseAt; EnvelopeStage stage; float level; };
    // Each case supplies exactly four lanes, one per lane of the packed kernel.
    struct Case { const char* name; Lane lanes[4]; };
    // In "mixed stages" lane 2 has releaseAt 100000, past the 24000 samples run, so it is never
    // released and only runs out the Release it starts in. Lane 1 has releaseAt 0, so it is
    // released in the first piece.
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
        // `lanes` travels through the packed kernel and `alone` is the scalar reference; both must
        // start from identical state.
        Envelope lanes[4], alone[4];
        for (int j = 0; j < 4; ++j)
        {
            const auto& l = c.lanes[j];
            // The rates depend on the 48000 Hz sample rate passed here. Stage and level are set
            // afterwards, so a lane can start mid-envelope rather than only from Idle.
            lanes[j].setRates (l.attack, l.decay, l.sustain, l.release, 48000.0f);
            lanes[j].stage = l.stage;
            lanes[j].level = l.level;
            // The copy is taken after stage and level are set, so the reference starts from
            // exactly the packed lane's state.
            alone[j] = lanes[j];
        }

        // As the voice does: loaded, stepped and stored back around each piece of 32, the
        // releases at the start of the piece that holds them.
        constexpr int piece = 32;
        std::string mismatch;
        // 24000 samples is half a second at 48000 Hz, in 750 pieces of 32. The loop stops after
        // the first piece that shows a mismatch.
        for (int sample = 0; sample < 24000 && mismatch.empty(); sample += piece)
        {
            // A release is applied at the start of the piece that contains its sample. For
            // example, releaseAt 3000 falls in the piece starting at 2976 (93 × 32), so both
            // copies are released there, before that piece's 32 steps.
            for (int j = 0; j < 4; ++j)
                if (c.lanes[j].releaseAt >= sample && c.lanes[j].releaseAt < sample + piece)
                {
                    lanes[j].release();
                    alone[j].release();
                }

            // A fresh EnvelopeLanes is built for every piece. The full state must therefore
            // survive each load/store round trip, or the lanes drift from the reference.
            EnvelopeLanes packed;
            packed.load (lanes);
            for (int i = 0; i < piece; ++i)
            {
                packed.step();
                for (auto& e : alone)
                    e.step();
            }
            packed.store (lanes);

            // Stage is compared as well as level, so a lane that ends a stage one sample early
            // fails even if its level still matches. A later lane overwrites the message from an
            // earlier one in the same piece.
            for (int j = 0; j < 4; ++j)
                if (! sameBits (lanes[j].level, alone[j].level) || lanes[j].stage != alone[j].stage)
                    mismatch = "lane " + std::to_string (j) + " at sample " + std::to_string (sample);
        }
        EXPECT_TRUE (mismatch.empty()) << c.name << ": " << mismatch;
    }
}

// The bank holds four band-pass filters on six SvfCore cores. Filters 0 and 2 use one core each;
// filters 1 and 3 run two cores in series. The bank's single output must equal the scalar sum bit
// for bit.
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
        // Both cores of a two-core filter receive the same g and k.
        SvfCore cores[6];
        for (int f = 0; f < 4; ++f)
            for (int core : { first[f], second[f] })
                if (core >= 0)
                    cores[core].setCoefficients (c.g[f], c.k[f]);
        SvfCore alone[6];
        // The reference cores are copied after their coefficients are set, so both sides start
        // with equal coefficients and zero-or-default integrator state alike.
        std::copy (std::begin (cores), std::end (cores), std::begin (alone));

        BandPassBank bank;
        bank.load (cores);
        const Float4 k (c.k[0], c.k[1], c.k[2], c.k[3]);
        // The bank gets its coefficients from coefficientsFor and sqrt(k) as the gain argument.
        // These must match what each SvfCore's own setCoefficients gives it for the outputs to
        // agree.
        bank.setCoefficients (BandPassBank::coefficientsFor (Float4 (c.g[0], c.g[1], c.g[2], c.g[3]), k), k, sqrt (k));

        int mismatches = 0;
        for (int i = 0; i < 4000; ++i)
        {
            // The input is 1.0 for the first 100 samples, then cycles with period 7: i % 7 of 0–2
            // gives 0.8, 3–6 gives -0.6. For example, i = 100 gives 0.8 (100 % 7 = 2) and i = 101
            // gives -0.6.
            const float x = i < 100 ? 1.0f : (i % 7 < 3 ? 0.8f : -0.6f);
            float y[4];
            for (int f = 0; f < 4; ++f)
            {
                // A second core filters the first core's gained output, as a series cascade.
                y[f] = alone[first[f]].processBand (x) * alone[first[f]].gain;
                if (second[f] >= 0)
                    y[f] = alone[second[f]].processBand (y[f]) * alone[second[f]].gain;
            }
            // The reference sums left to right; float addition is not associative, so the bank
            // must add its four lanes in this same order.
            mismatches += sameBits (bank.process (x), y[0] + y[1] + y[2] + y[3]) ? 0 : 1;
        }
        // After the run, the integrator states of all six cores are compared too, not just the
        // outputs.
        bank.store (cores);
        for (int core = 0; core < 6; ++core)
            mismatches += sameBits (cores[core].ic1eq, alone[core].ic1eq) && sameBits (cores[core].ic2eq, alone[core].ic2eq) ? 0 : 1;
        EXPECT_EQ (mismatches, 0) << c.name;
    }
}

// Sine output is computed in two passes: sinePhase advances and records the phase of each sample,
// then one sineOutputs call turns all recorded phases into samples. The result must match calling
// process sample by sample.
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
        { "one sample", 0.2, 0.01, 0.0, 1 },
        { "one past a run of sines", 0.4, 0.003, 0.0, 65 },
    };

    for (const auto& c : cases)
    {
        BlepOscillator scalar, twoSteps;
        // pending starts at 0.25 rather than zero, so the test also checks that the two-step path
        // carries pending into its outputs and leaves it as process does.
        scalar.phase = twoSteps.phase = c.start;
        scalar.pending = twoSteps.pending = 0.25f;
        std::vector<float> expected ((size_t) c.samples), got ((size_t) c.samples);
        std::vector<double> phases ((size_t) c.samples);
        for (int i = 0; i < c.samples; ++i)
        {
            // For "swept both ways" the step starts at -0.4 and grows by 0.0061 per sample,
            // crossing zero near sample 66.
            const double inc = c.inc + c.change * i;
            // -1.0f is passed as the sync argument here, as on the non-syncing samples of the
            // oscillator-lane test.
            scalar.process<Waveform::Sine> (inc, -1.0f, expected[(size_t) i]);
            phases[(size_t) i] = twoSteps.sinePhase (inc);
        }
        // All phases are computed before any output, so sineOutputs sees only the recorded phases
        // plus the oscillator's state.
        twoSteps.sineOutputs (phases.data(), c.samples, got.data());

        for (int i = 0; i < c.samples; ++i)
            EXPECT_TRUE (sameBits (got[(size_t) i], expected[(size_t) i])) << c.name << " sample " << i;
        // Phase is a double compared with exact equality; both paths must advance it identically.
        EXPECT_EQ (twoSteps.phase, scalar.phase) << c.name;
        EXPECT_TRUE (sameBits (twoSteps.pending, scalar.pending)) << c.name;
    }
}

namespace
{
    // The pair over n samples, a's coefficients set to ca before sample setA and b's to cb
    // before sample setB (-1: never).
    LANES_AVX_KERNEL void runPair (BandPassBank& a, BandPassBank& b, const float* xa, const float* xb, float* ya, float* yb, int n,
                                   int setA, const BandPassBank::Coefficients& ca, Float4 gainA,
                                   int setB, const BandPassBank::Coefficients& cb, Float4 gainB)
    {
        // The pair takes the stages of a bank set as BandPassBank::setCoefficients sets it (k
        // does not reach the stages).
        BandPassPair pair = BandPassPair::join (a, b);
        // The new coefficients are prepared on copies before the loop, so the pair receives whole
        // stages and a and b keep their state until split.
        BandPassBank changedA = a, changedB = b;
        changedA.setCoefficients (ca, Float4 (0.0f), gainA);
        changedB.setCoefficients (cb, Float4 (0.0f), gainB);
        // setA or setB of -1 never equals i, so that side keeps its starting coefficients for the
        // whole run.
        for (int i = 0; i < n; ++i)
        {
            // A change takes effect before the sample it is set at is processed, which is also
            // when the reference bank in the test changes.
            if (i == setA)
                pair.setCoefficients<0> (changedA);
            if (i == setB)
                pair.setCoefficients<1> (changedB);
            pair.process (xa[i], xb[i], ya[i], yb[i]);
        }
        // split writes the pair's running state back into a and b so the test can compare their
        // stages.
        pair.split (a, b);
    }

    bool sameStage (const BandPassBank::Stage& x, const BandPassBank::Stage& y)
    {
        // Each of the six Float4 fields is stored as four floats, giving 24 floats per stage, so
        // one memcmp compares every lane of every field by its bits.
        float u[6][4], v[6][4];
        int j = 0;
        for (auto [p, q] : { std::pair { x.a1, y.a1 }, std::pair { x.a2, y.a2 }, std::pair { x.a3, y.a3 },
                             std::pair { x.gain, y.gain }, std::pair { x.ic1eq, y.ic1eq }, std::pair { x.ic2eq, y.ic2eq } })
        {
            // j advances only on the second store, so u[j] and v[j] always hold the same field of
            // x and y.
            p.store (u[j]);
            q.store (v[j++]);
        }
        return std::memcmp (u, v, sizeof (u)) == 0;
    }
}

TEST (DuvonLaneKernels, BandPassPairIsTwoBanks)
{
    // The pair and oscillator-lane kernels are only run where hasAvx reports support; otherwise
    // the test is skipped rather than failed.
    if (! hasAvx())
        GTEST_SKIP() << "no AVX";

    // Per voice: g and k of the four filters at the start and after its change, and the
    // sample of the change (-1: none); the inputs differ per voice.
    struct Side { float g[4], k[4], newG[4], newK[4]; int setAt; };
    struct Case { const char* name; Side a, b; };
    const Case cases[] {
        { "no changes", { { 0.01f, 0.1f, 0.5f, 2.0f }, { 2.0f, 1.2f, 0.5f, 0.05f }, {}, {}, -1 },
                        { { 0.2f, 0.2f, 0.2f, 0.2f }, { 0.08f, 0.08f, 0.08f, 0.08f }, {}, {}, -1 } },
        { "a changes", { { 0.3f, 0.1f, 0.05f, 1.0f }, { 1.0f, 0.9f, 1.0f, 0.9f }, { 6.3f, 3.1f, 0.0001f, 1.0f }, { 2.0f, 2.0f, 1.0f, 0.3f }, 700 },
                       { { 0.01f, 0.1f, 0.5f, 2.0f }, { 2.0f, 1.2f, 0.5f, 0.05f }, {}, {}, -1 } },
        { "both change apart", { { 0.2f, 0.2f, 0.2f, 0.2f }, { 0.08f, 0.08f, 0.08f, 0.08f }, { 0.02f, 0.5f, 0.1f, 0.9f }, { 0.5f, 0.6f, 0.7f, 0.8f }, 1 },
                               { { 0.6f, 0.05f, 1.5f, 0.3f }, { 0.3f, 1.9f, 0.2f, 1.0f }, { 0.2f, 0.2f, 0.2f, 0.2f }, { 0.1f, 0.1f, 0.1f, 0.1f }, 2999 } },
    };
    constexpr int n = 4000;

    for (const auto& c : cases)
    {
        // `banks` go through the pair kernel; `alone` run one bank at a time as the reference.
        BandPassBank banks[2], alone[2];
        BandPassBank::Coefficients changes[2];
        Float4 gains[2];
        std::vector<float> x[2], got[2], expected[2];
        for (int v = 0; v < 2; ++v)
        {
            const Side& voice = v == 0 ? c.a : c.b;
            SvfCore cores[6];
            for (auto& core : cores)
                core.ic1eq = 0.1f * (float) (v + 1);
            banks[v].load (cores);
            const Float4 k = Float4::load (voice.k), newK = Float4::load (voice.newK);
            // The starting coefficients are set before the copy to `alone`, and the change is only
            // computed here. Both sides apply it later, at setAt.
            banks[v].setCoefficients (BandPassBank::coefficientsFor (Float4::load (voice.g), k), k, sqrt (k));
            changes[v] = BandPassBank::coefficientsFor (Float4::load (voice.newG), newK);
            gains[v] = sqrt (newK);
            // The reference copy is taken before either side processes a sample.
            alone[v] = banks[v];
            for (int i = 0; i < n; ++i)
                x[v].push_back (i < 100 * (v + 1) ? 1.0f : (i % (7 + v) < 3 ? 0.8f : -0.6f));
            got[v].resize (n);
            for (int i = 0; i < n; ++i)
            {
                // The reference is handed newK, while runPair passes zero for k. The match relies
                // on k not reaching the stages.
                if (i == voice.setAt)
                    alone[v].setCoefficients (changes[v], newK, gains[v]);
                expected[v].push_back (alone[v].process (x[v][(size_t) i]));
            }
        }
        runPair (banks[0], banks[1], x[0].data(), x[1].data(), got[0].data(), got[1].data(), n,
                 c.a.setAt, changes[0], gains[0], c.b.setAt, changes[1], gains[1]);

        for (int v = 0; v < 2; ++v)
        {
            int mismatches = 0;
            for (int i = 0; i < n; ++i)
                mismatches += sameBits (got[v][(size_t) i], expected[v][(size_t) i]) ? 0 : 1;
            EXPECT_EQ (mismatches, 0) << c.name << ", voice " << v;
            // Both stages of each bank, coefficients and integrators alike, must match after
            // split.
            EXPECT_TRUE (sameStage (banks[v].first, alone[v].first) && sameStage (banks[v].second, alone[v].second))
                << c.name << ", voice " << v;
        }
    }
}

namespace
{
    // n steps of lanes: inc[i] and sync[i] per step; outputs and wraps of each step.
    LANES_AVX_KERNEL void runOscillatorLanes (OscillatorLanes& lanes, const double (*inc)[4], const float (*sync)[4], int n,
                                              Waveform wave, bool wantWraps, float (*out)[4], float (*wraps)[4])
    {
        for (int i = 0; i < n; ++i)
        {
            // w is preset to -2.0f on every step. When wraps are wanted, the compared wraps come
            // from whatever process leaves in w.
            Float4 w (-2.0f);
            // Each row of inc and sync holds the four lanes of one step, so one row loads into one
            // Double4 or Float4.
            lanes.process (Double4::load (inc[i]), wave, Float4::load (sync[i]), wantWraps, w).store (out[i]);
            w.store (wraps[i]);
        }
    }

    LANES_AVX OscillatorLanes oscillatorLanesOf (const double* phase, const float* pending, int active)
    {
        // The third member is the active-lane mask, as a bit per lane.
        return { Double4::load (phase), Float4::load (pending), active };
    }

    LANES_AVX void storeLanes (const OscillatorLanes& lanes, double* phase, float* pending)
    {
        lanes.phase.store (phase);
        lanes.pending.store (pending);
    }
}

// Each lane's phase, step and sync come from a scalar BlepOscillator run alone. Every active
// lane's outputs, wraps, phase and pending must match it bit for bit.
TEST (DuvonLaneKernels, OscillatorLanesStepAsEachOscillatorAlone)
{
    if (! hasAvx())
        GTEST_SKIP() << "no AVX";

    // Per lane a step and its change per sample, so that lanes wrap at their own samples;
    // syncEvery > 0 syncs the lane every so many samples. Idle lanes hold no oscillator.
    struct Lane { double phase, inc, change; int syncEvery; };
    struct Case { const char* name; Waveform wave; bool wantWraps; int active; Lane lanes[4]; };
    // In "spread", lane 2 starts at 0.99 with step 0.45, so it wraps on the first sample. Lane 3's
    // step grows by 0.00001 per sample, so its wraps do not fall at regular samples.
    const Lane spread[4] { { 0.0, 0.013, 0.0, 0 }, { 0.5, 0.2, 0.0, 0 }, { 0.99, 0.45, 0.0, 0 }, { 0.3, 0.0041, 0.00001, 0 } };
    // In "awkward", lane 0's step falls by 0.0001 per sample, reaching zero at sample 100 and
    // going negative after. Lane 1 stands still, lane 2 syncs every 37 samples, and lane 3 runs
    // backwards throughout.
    const Lane awkward[4] { { 0.2, 0.01, -0.0001, 0 }, { 0.7, 0.0, 0.0, 0 }, { 0.4, 0.07, 0.0, 37 }, { 0.9, -0.013, 0.0, 0 } };
    std::vector<Case> cases;
    // Three cases per waveform over five waveforms: fifteen cases in all.
    for (Waveform wave : { Waveform::Sine, Waveform::SawUp, Waveform::SawDown, Waveform::Triangle, Waveform::Pulse })
    {
        Case c { "spread", wave, false, 0xf, {} };
        std::copy (std::begin (spread), std::end (spread), c.lanes);
        cases.push_back (c);
        // The whole Case is reassigned here, so the lanes are cleared and then refilled from
        // `awkward`.
        c = { "backwards, still and synced, wraps wanted", wave, true, 0xf, {} };
        std::copy (std::begin (awkward), std::end (awkward), c.lanes);
        cases.push_back (c);
        c.name = "two lanes active";
        // Mask 0x5 sets bits 0 and 2, keeping the falling-step lane and the synced lane active.
        c.active = 0x5;
        cases.push_back (c);
    }
    constexpr int n = 400;

    for (const auto& c : cases)
    {
        double phase[4], inc[n][4];
        float pending[4], sync[n][4], out[n][4], wraps[n][4];
        BlepOscillator alone[4];
        for (int j = 0; j < 4; ++j)
        {
            phase[j] = alone[j].phase = c.lanes[j].phase;
            // pending starts at 0, 0.1, 0.2 and 0.3 so that each lane holds a distinct value.
            pending[j] = alone[j].pending = 0.1f * (float) j;
            for (int i = 0; i < n; ++i)
            {
                inc[i][j] = c.lanes[j].inc + c.lanes[j].change * i;
                const int every = c.lanes[j].syncEvery;
                // With every = 37, sync fires at samples 36, 73, 110 and so on, each time with a
                // different value. At sample 36 that is 0.286; all other samples get -1.0f.
                sync[i][j] = every > 0 && i % every == every - 1 ? 0.25f + 0.001f * (float) i : -1.0f;
            }
        }
        // The lanes are loaded and stored through these helpers; the test body only touches plain
        // arrays.
        OscillatorLanes lanes = oscillatorLanesOf (phase, pending, c.active);
        runOscillatorLanes (lanes, inc, sync, n, c.wave, c.wantWraps, out, wraps);
        storeLanes (lanes, phase, pending);

        for (int j = 0; j < 4; ++j)
        {
            // Inactive lanes hold no oscillator, so their outputs, phase and pending are not
            // checked.
            if (((c.active >> j) & 1) == 0)
                continue;
            int mismatches = 0;
            for (int i = 0; i < n; ++i)
            {
                float expected;
                // The scalar reference is run here, after the packed run. It returns its wrap
                // value and writes the sample to `expected`.
                const float wrap = alone[j].process (inc[i][j], c.wave, sync[i][j], expected);
                // Wraps are compared only in cases that ask the kernel to produce them.
                mismatches += sameBits (out[i][j], expected) && (! c.wantWraps || sameBits (wraps[i][j], wrap)) ? 0 : 1;
            }
            EXPECT_EQ (mismatches, 0) << c.name << ", wave " << (int) c.wave << ", lane " << j;
            // Phase is compared as an exact double, as in the sine test.
            EXPECT_EQ (phase[j], alone[j].phase) << c.name << ", lane " << j;
            EXPECT_TRUE (sameBits (pending[j], alone[j].pending)) << c.name << ", lane " << j;
        }
    }
}
