// Four voices side by side against the same voices one at a time, bit for bit: the per-sample
// formulas lane by lane against their scalar forms, the envelope lanes against
// Envelope::step(), whole group renders against Voice::renderWith, and the eight-lane
// kernels against the four-lane ones.
#include "VoiceGroup.h"
#include "VoiceKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace vec;

namespace
{
// Compares raw bytes, so +0 against -0 and denormal values must match exactly, not just by value.
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; }

// Each row fills four lanes with a mix of signed zeros, a denormal (1e-40), tiny, large and
// ordinary values. The formula test takes every combination of rows as its three inputs.
const float kInputs[][4] = {
    { 0.0f, -0.0f, 1.0f, -1.0f },
    { 0.5f, 0.99886f, 1.0e-30f, -3.5f },
    { 123.25f, -7.0e-5f, 0.0005f, 2.0e9f },
    { 1.0e-40f, 0.2f, -0.7616f, 0.03125f },
};
} // namespace

TEST (BrossvaneVoiceLanes, FormulasMatchTheirScalarFormsLaneByLane)
{
    using namespace voicemath;
    // 4 * 4 * 4 = 64 triples of rows, each checked lane by lane against the scalar form.
    for (const auto& a : kInputs)
        for (const auto& b : kInputs)
            for (const auto& c : kInputs)
            {
                const Float4 x = load (a), y = load (b), z = load (c);
                const Float4 filtered = lowPass (x, y, z);
                // rotate updates sine and cosine in place, so both the lanes and the scalars start
                // from copies of the same inputs and are compared after the call.
                Float4 sine = x, cosine = y;
                rotate (sine, cosine, z, x);
                // bandPass also writes its two state values ic1 and ic2; the tests compare those
                // states as well as the output.
                Float4 ic1 = y, ic2 = z;
                const Float4 band = bandPass (x, ic1, ic2, z, y, x);
                for (int k = 0; k < 4; ++k)
                {
                    EXPECT_TRUE (sameBits (filtered[k], lowPass (a[k], b[k], c[k])));
                    float s = a[k], co = b[k];
                    rotate (s, co, c[k], a[k]);
                    EXPECT_TRUE (sameBits (sine[k], s) && sameBits (cosine[k], co));
                    float i1 = b[k], i2 = c[k];
                    const float bandScalar = bandPass (a[k], i1, i2, c[k], b[k], a[k]);
                    EXPECT_TRUE (sameBits (band[k], bandScalar) && sameBits (ic1[k], i1) && sameBits (ic2[k], i2));
                }
            }

    // Phases just below, at and past the wrap, two voices a register.
    const double phases[] = { 0.0, -0.0, 0.25, 0.999999, 1.0 - 1.0e-16, 0.9999999999 };
    // Each phase meets each step in the first lane. The second lane pairs phase a % 6 with step (a
    // + 3) % 6, so for a = 0 it runs phase 0.0 with step 1e-10.
    const double steps[] = { 0.0, 1.0e-16, 1.0e-3, 0.0000000001, 0.5, 0.01 };
    for (double phase : phases)
        for (size_t a = 0; a < std::size (steps); ++a)
        {
            const double b = steps[(a + 3) % std::size (steps)], other = phases[a % std::size (phases)];
            double lanes[2];
            store (lanes, advancePhase (Double2 { phase, other }, Double2 { steps[a], b }));
            const double first = advancePhase (phase, steps[a]), second = advancePhase (other, b);
            // memcmp on the doubles, so -0.0 against 0.0 and the last bit near the wrap count as
            // differences.
            EXPECT_EQ (std::memcmp (&lanes[0], &first, sizeof first), 0) << phase << " + " << steps[a];
            EXPECT_EQ (std::memcmp (&lanes[1], &second, sizeof second), 0) << other << " + " << b;
        }

    // The noise: seeds through the whole range, and the pink states from the table.
    const uint32_t seeds[][4] = { { 0u, 1u, 22222u, 0xffffffffu }, { 0x80000000u, 12345u, 64u * 7919u + 12345u, 0x7fffffffu } };
    for (const auto& start : seeds)
    {
        UInt4 lanes;
        // Both copies start from the same seeds. whiteNoise advances each seed in place, and
        // lanes[k] is checked against scalar[k] after every step, so the states stay equal and not
        // just the outputs.
        std::memcpy (&lanes, start, sizeof lanes);
        uint32_t scalar[4];
        std::memcpy (scalar, start, sizeof scalar);
        Float4 pink[7];
        float pinkScalar[4][7];
        // Seven pink states per lane, loaded from kInputs row j % 4, so they include zeros and a
        // denormal.
        for (int j = 0; j < 7; ++j)
        {
            pink[j] = load (kInputs[j % 4]);
            for (int k = 0; k < 4; ++k)
                pinkScalar[k][j] = kInputs[j % 4][k];
        }
        // 200 steps. ASSERT stops at the first mismatch, since every later step depends on the
        // state left by earlier ones.
        for (int step = 0; step < 200; ++step)
        {
            const Float4 white = whiteNoise<Float4> (lanes);
            const Float4 coloured = pinkNoise (pink, white);
            for (int k = 0; k < 4; ++k)
            {
                const float w = whiteNoise<float> (scalar[k]);
                ASSERT_TRUE (sameBits (white[k], w)) << step;
                ASSERT_EQ (lanes[k], scalar[k]);
                ASSERT_TRUE (sameBits (coloured[k], pinkNoise (pinkScalar[k], w))) << step;
            }
        }
    }
}

TEST (BrossvaneVoiceLanes, EnvelopeLanesStepAsEnvelopeStep)
{
    // Four envelopes of different shapes and starting stages side by side, released at
    // different times, over chunks of varying length: every level, stage and sounding flag
    // as Envelope::step() gives them sample by sample.
    struct Lane
    {
        // Attack, decay, sustain and release values passed to Envelope::setup at 48 kHz, then the
        // stage and level the lane starts from.
        float a, d, s, r;
        EnvelopeStage start;
        float level;
        // The lane is released in the chunk that contains this sample; 0 releases it in the first
        // chunk.
        int releaseAt;
    };
    const Lane table[][4] = {
        { { 0.0f, 5.0f, 7.0f, 4.0f, EnvelopeStage::attack, 0.0f, 30000 },
          { 0.0f, 5.0f, 2.0f, 0.0f, EnvelopeStage::attack, 0.0f, 60000 },
          { -2.0f, 1.2f, 0.0f, 0.0f, EnvelopeStage::attack, 0.0f, 90000 },
          { 3.0f, 0.0f, 10.0f, 0.0f, EnvelopeStage::attack, 0.0f, 2000 } },
        { { 0.0f, 2.0f, 5.0f, 1.0f, EnvelopeStage::decay, 0.9f, 500 },
          { 0.0f, 5.0f, 7.0f, 4.0f, EnvelopeStage::sustain, 0.7f, 7 },
          { 0.0f, 5.0f, 7.0f, 0.5f, EnvelopeStage::release, 0.3f, 0 },
          { 0.0f, 5.0f, 7.0f, 4.0f, EnvelopeStage::idle, 0.0f, 10 } },
    };
    // Chunk lengths from 1 to 32, summing to 152 and repeated, so chunk edges move around. No
    // chunk exceeds the 32 levels the buffer holds.
    const int chunks[] = { 32, 7, 32, 1, 29, 32, 16, 3 };
    for (const auto& lanes : table)
    {
        Envelope scalar[4];
        VoiceGroup::Envelopes group;
        alignas (16) float level[4], attackInc[4], decayCoef[4], releaseCoef[4], sustain[4];
        alignas (16) int32_t stage[4];
        for (int k = 0; k < 4; ++k)
        {
            scalar[k].setup (lanes[k].a, lanes[k].d, lanes[k].s, lanes[k].r, 48000.0);
            scalar[k].stage = lanes[k].start;
            scalar[k].level = lanes[k].level;
            // Each group lane copies its scalar envelope's coefficients and starting state, so
            // both begin identical.
            level[k] = scalar[k].level, attackInc[k] = scalar[k].attackInc, decayCoef[k] = scalar[k].decayCoef;
            releaseCoef[k] = scalar[k].releaseCoef, sustain[k] = scalar[k].sustain, stage[k] = (int32_t) scalar[k].stage;
        }
        group.level = load (level), group.attackInc = load (attackInc), group.decayCoef = load (decayCoef);
        group.releaseCoef = load (releaseCoef), group.sustain = load (sustain), group.stage = load (stage);

        Float4 levels[32];
        for (int total = 0, c = 0; total < 150000; total += chunks[c++ % 8])
        {
            const int n = chunks[c % 8];
            // released marks with -1 each lane whose release sample falls in this chunk. The
            // scalar's release() likewise happens before its steps for the chunk.
            alignas (16) int32_t released[4] = {};
            for (int k = 0; k < 4; ++k)
                if (total <= lanes[k].releaseAt && total + n > lanes[k].releaseAt)
                {
                    scalar[k].release();
                    released[k] = -1;
                }
            // Moves marked lanes to the release stage only where their stage is nonzero, leaving
            // every other lane's stage as it was.
            group.stage = select (load (released) != 0 & group.stage != 0, splat ((int32_t) EnvelopeStage::release), group.stage);
            // Writes n levels and returns, per lane, how many leading samples of the chunk still
            // sound: sample i sounds exactly when i < sounding[k].
            const Int4 sounding = group.render (levels, n);
            for (int i = 0; i < n; ++i)
                for (int k = 0; k < 4; ++k)
                {
                    scalar[k].step();
                    ASSERT_TRUE (sameBits (levels[i][k], scalar[k].level)) << "lane " << k << " sample " << total + i;
                    ASSERT_EQ (i < sounding[k], ! scalar[k].isIdle()) << "lane " << k << " sample " << total + i;
                }
            for (int k = 0; k < 4; ++k)
            {
                // After every chunk, each lane's stage and level must equal its scalar envelope's.
                ASSERT_EQ (group.stage[k], (int32_t) scalar[k].stage) << "lane " << k << " at " << total;
                ASSERT_TRUE (sameBits (group.level[k], scalar[k].level));
            }
        }
    }
}

TEST (BrossvaneVoiceLanes, EnvelopeLanesTakeOneStepAsEnvelopeStepAtTheStagesEdges)
{
    // One step from levels at and around the stages' ends, every stage in every lane and
    // registers of held stages only: level, stage and sounding count as Envelope::step()
    // leaves them.
    const float levels[] = { 0.0f, 1.0e-40f, 0.0002f, 0.00020001f, 0.5f, 0.9999999f, 1.0f };
    // Sustains and coefficients both include 0 and 1. With 7 starting offsets and 8 stage sets,
    // that gives 4 * 5 * 8 * 7 = 1120 single steps.
    const float sustains[] = { 0.0f, 0.0005f, 0.7f, 1.0f };
    const float coefficients[] = { 0.0f, 1.0e-30f, 0.5f, 0.9999f, 1.0f };
    // Rotations of stages 0 to 4 across the lanes, plus sets holding only 3 and 0.
    const int stageSets[][4] = { { 0, 1, 2, 3 }, { 1, 2, 3, 4 }, { 2, 3, 4, 0 }, { 3, 4, 0, 1 },
                                 { 4, 0, 1, 2 }, { 3, 0, 3, 0 }, { 3, 3, 3, 3 }, { 0, 0, 0, 0 } };
    constexpr int count = (int) std::size (levels);
    for (float sustain : sustains)
        for (float coefficient : coefficients)
            for (const auto& stages : stageSets)
                for (int first = 0; first < count; ++first)
                {
                    Envelope scalar[4];
                    alignas (16) float level[4];
                    alignas (16) int32_t stage[4];
                    for (int k = 0; k < 4; ++k)
                    {
                        scalar[k].stage = (EnvelopeStage) stages[k];
                        // Lane k starts from levels[(first + k) % 7], so as first runs, every lane
                        // meets every level.
                        scalar[k].level = level[k] = levels[(first + k) % count];
                        // One coefficient serves as attack increment, decay and release, so
                        // whichever stage runs uses it.
                        scalar[k].attackInc = scalar[k].decayCoef = scalar[k].releaseCoef = coefficient;
                        scalar[k].sustain = sustain;
                        stage[k] = stages[k];
                    }
                    VoiceGroup::Envelopes group;
                    group.stage = load (stage), group.level = load (level);
                    group.attackInc = group.decayCoef = group.releaseCoef = splat (coefficient);
                    group.sustain = splat (sustain);
                    Float4 stepped[1];
                    const Int4 sounding = group.render (stepped, 1);
                    for (int k = 0; k < 4; ++k)
                    {
                        const float from = scalar[k].level;
                        scalar[k].step();
                        ASSERT_TRUE (sameBits (stepped[0][k], scalar[k].level) && sameBits (group.level[k], scalar[k].level))
                            << "stage " << stages[k] << " from " << from << ", coefficient " << coefficient
                            << ", sustain " << sustain << ": " << stepped[0][k] << " against " << scalar[k].level;
                        ASSERT_EQ (group.stage[k], (int32_t) scalar[k].stage) << "stage " << stages[k] << " from " << from;
                        // After one step, sounding is 1 for a lane that still sounds and 0 for one
                        // that is idle.
                        ASSERT_EQ (sounding[k], scalar[k].isIdle() ? 0 : 1) << "stage " << stages[k] << " from " << from;
                    }
                }
}

TEST (BrossvaneVoiceLanes, EnvelopesSideBySideRenderAsEachAlone)
{
    // Three registers of envelopes, each lane its own shape and release time, so that over the
    // chunks every number of them steps while the others hold: levels, stages and sounding
    // counts as each register's render alone gives them.
    const float shapes[][4] = { { 0.0f, 5.0f, 7.0f, 4.0f }, { 0.0f, 5.0f, 2.0f, 0.0f }, { -2.0f, 1.2f, 0.0f, 0.0f },
                                { 3.0f, 0.0f, 10.0f, 0.5f }, { 1.0f, 2.0f, 0.0f, 1.0f }, { 0.0f, 0.5f, 10.0f, 2.0f } };
    // together is rendered through renderSideBySide and alone one register at a time; both start
    // as identical copies.
    VoiceGroup::Envelopes together[3], alone[3];
    int releaseAt[3][4];
    for (int r = 0; r < 3; ++r)
    {
        alignas (16) float level[4], attackInc[4], decayCoef[4], releaseCoef[4], sustain[4];
        alignas (16) int32_t stage[4];
        for (int k = 0; k < 4; ++k)
        {
            // Lane k of register r takes shape (2r + k) % 6, so register 0 uses shapes 0 to 3,
            // register 1 shapes 2 to 5, and register 2 shapes 4, 5, 0 and 1.
            const float* shape = shapes[(2 * r + k) % 6];
            Envelope e;
            e.setup (shape[0], shape[1], shape[2], shape[3], 48000.0);
            level[k] = 0.0f, attackInc[k] = e.attackInc, decayCoef[k] = e.decayCoef;
            releaseCoef[k] = e.releaseCoef, sustain[k] = e.sustain;
            // Lane 3 of register 1 starts idle; every other lane starts in attack from level 0.
            stage[k] = k == 3 && r == 1 ? (int32_t) EnvelopeStage::idle : (int32_t) EnvelopeStage::attack;
            // Release samples are 3000 + 9000 * ((r + 2k) % 5), between 3000 and 39000; e.g.
            // register 0, lane 1 releases in the chunk holding sample 21000.
            releaseAt[r][k] = 3000 + 9000 * ((r + 2 * k) % 5);
        }
        together[r].level = load (level), together[r].attackInc = load (attackInc), together[r].decayCoef = load (decayCoef);
        together[r].releaseCoef = load (releaseCoef), together[r].sustain = load (sustain), together[r].stage = load (stage);
        alone[r] = together[r];
    }

    // Chunks of 1 to 32 samples, summing to 119, so registers pass stage edges at different points
    // within a chunk.
    const int chunks[] = { 32, 5, 32, 17, 1, 32 };
    Float4 levels[3][32], expected[32];
    for (int total = 0, c = 0; total < 100000; total += chunks[c++ % 6])
    {
        const int n = chunks[c % 6];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 4; ++k)
                if (total <= releaseAt[r][k] && total + n > releaseAt[r][k])
                    for (auto* e : { &together[r], &alone[r] })
                        if (e->stage[k] != (int32_t) EnvelopeStage::idle)
                            e->stage[k] = (int32_t) EnvelopeStage::release;
        VoiceGroup::Envelopes* const envelopes[] = { &together[0], &together[1], &together[2] };
        Float4* const out[] = { levels[0], levels[1], levels[2] };
        Int4 sounding[3];
        // Renders all three registers over the same n samples, each into its own row of levels and
        // its own sounding counts.
        VoiceGroup::Envelopes::renderSideBySide (envelopes, out, sounding, 3, n);
        for (int r = 0; r < 3; ++r)
        {
            const Int4 soundingAlone = alone[r].render (expected, n);
            // memcmp over the n Float4 values written, so every level must match bit for bit.
            ASSERT_EQ (std::memcmp (levels[r], expected, sizeof (Float4) * (size_t) n), 0) << "register " << r << " at " << total;
            for (int k = 0; k < 4; ++k)
            {
                ASSERT_EQ (sounding[r][k], soundingAlone[k]) << "register " << r << " lane " << k << " at " << total;
                ASSERT_EQ (together[r].stage[k], alone[r].stage[k]) << "register " << r << " lane " << k << " at " << total;
            }
        }
    }
}

namespace
{
struct GroupCase
{
    const char* what;
    // How many of the four notes play; entries past this count are not started.
    int used;
    int notes[4];
    int percussion;
    float click;
    // A value of -1 never triggers, because offset never drops below 0.
    int releaseAt[4]; // samples; -1 never
};

// Fixed engine settings shared by the group cases: levels (k * 5) % 9, i.e. 0, 5, 1, 6, 2, 7, 3,
// 8, 4 repeating, with the case's own percussion and click.
EngineParams groupParams (const GroupCase& c)
{
    EngineParams p;
    p.rate = 48000.0;
    for (int k = 0; k < kMaxHarmonics; ++k)
        p.levels[k] = (float) ((k * 5) % 9);
    p.percussion = c.percussion;
    p.transistor = 4.0f;
    p.click = c.click;
    p.volume = 6.0f;
    p.drive = 12.0f;
    p.shape = 3.0f;
    p.limit = 4.0f;
    p.bend = 0.05f;
    return p;
}
} // namespace

TEST (BrossvaneVoiceLanes, GroupRendersAsItsVoicesOneAfterAnother)
{
    // The mix bit for bit and every voice's state, through note starts with click and
    // percussion, releases at different times, voices falling silent, a restrike and
    // slices of any length.
    const GroupCase cases[] = {
        { "four, click and percussion", 4, { 36, 60, 67, 96 }, 2, 3.0f, { 9000, -1, 400, 20000 } },
        { "three, low percussion", 3, { 48, 52, 127 }, 1, 0.0f, { 100, 5000, -1, -1 } },
        { "two, click only", 2, { 0, 72 }, 0, 8.0f, { -1, 3000, -1, -1 } },
    };
    const int slices[] = { 32, 1, 61, 7, 256, 29, 32, 3 };
    for (const auto& c : cases)
    {
        const EngineParams params = groupParams (c);
        // Built once from params and shared by both render paths.
        const ToneSettings t (params);
        // single voices are rendered one at a time with renderWith; lanes are the same voices
        // rendered together through VoiceGroup::render.
        Voice single[4], lanes[4];
        for (int k = 0; k < c.used; ++k)
        {
            single[k].start (c.notes[k], params.rate);
            lanes[k].start (c.notes[k], params.rate);
        }
        const int samples = 48000;
        // vib is a slow sinusoid of amplitude 0.01 with a period of about 3142 samples. expected
        // and got start at zero because each path writes its voices into the same span.
        std::vector<float> vib ((size_t) samples), expected ((size_t) samples, 0.0f), got ((size_t) samples, 0.0f);
        for (int i = 0; i < samples; ++i)
            vib[(size_t) i] = 0.01f * std::sin (0.002f * (float) i);

        for (int offset = 0, s = 0; offset < samples; ++s)
        {
            // Slice lengths from 1 to 256 cycle; the last slice is clipped at 48000.
            const int n = std::min (slices[s % 8], samples - offset);
            // Restrikes voice 1, in both copies, in the slice holding sample 12000, whatever stage
            // it has reached by then.
            if (offset <= 12000 && offset + n > 12000) // restrike the second voice
            {
                single[1].start (c.notes[1], params.rate);
                lanes[1].start (c.notes[1], params.rate);
            }
            Voice* group[4];
            int used = 0;
            for (int k = 0; k < c.used; ++k)
            {
                // Releases come before the active check, so a voice released in this slice still
                // renders it.
                if (offset <= c.releaseAt[k] && offset + n > c.releaseAt[k])
                {
                    single[k].release();
                    lanes[k].release();
                }
                ASSERT_EQ (single[k].active, lanes[k].active) << c.what << " voice " << k << " at " << offset;
                // Active voices are collected in index order. Bit-for-bit equality of the mix
                // needs the group to combine them in the same order as the single renders do.
                if (single[k].active)
                {
                    single[k].renderWith (expected.data() + offset, vib.data() + offset, n, t);
                    group[used++] = &lanes[k];
                }
            }
            // With no active voice the group render is skipped, and both buffers keep their zeros
            // for the slice.
            if (used > 0)
                VoiceGroup::render (group, used, got.data() + offset, vib.data() + offset, n, t);
            offset += n;
        }

        for (int i = 0; i < samples; ++i)
            ASSERT_TRUE (sameBits (got[(size_t) i], expected[(size_t) i]))
                << c.what << " sample " << i << ": " << got[(size_t) i] << " against " << expected[(size_t) i];
        // Beyond the mix, each voice's envelopes, filter states, noise seed, pink state, countdown
        // and phase must match, so that any later render starts alike.
        for (int k = 0; k < c.used; ++k)
        {
            const Voice &a = lanes[k], &b = single[k];
            EXPECT_EQ (a.active, b.active) << c.what << " voice " << k;
            EXPECT_EQ (a.mainEnv.stage, b.mainEnv.stage) << c.what << " voice " << k;
            EXPECT_TRUE (sameBits (a.mainEnv.level, b.mainEnv.level) && sameBits (a.percEnv.level, b.percEnv.level)
                         && sameBits (a.clickEnv.level, b.clickEnv.level));
            EXPECT_TRUE (sameBits (a.lpState, b.lpState) && sameBits (a.bpIc1, b.bpIc1) && sameBits (a.bpIc2, b.bpIc2));
            EXPECT_EQ (a.noiseSeed, b.noiseSeed) << c.what << " voice " << k;
            EXPECT_EQ (a.bpCountdown, b.bpCountdown) << c.what << " voice " << k;
            EXPECT_EQ (std::memcmp (a.pink, b.pink, sizeof a.pink), 0) << c.what << " voice " << k;
            EXPECT_EQ (a.mainPhase, b.mainPhase) << c.what << " voice " << k;
        }
    }
}

TEST (BrossvaneVoiceLanes, WideKernelsMatchTheFourLaneOnes)
{
    // Without AVX2 the wide kernels are not in use, so the comparison is skipped.
    if (! voicekernels::useWide)
        GTEST_SKIP() << "this processor has no AVX2";
    namespace vk = voicekernels;
    constexpr int padded = VoiceChunk::size;
    // Signed zeros, denormals and large values of both signs fill the first eight entries of loud,
    // and the same values scaled by 1e-3 fill those of theta.
    const float specials[] = { 0.0f, -0.0f, 1.0e-35f, -1.0e-35f, 1.0e6f, -3.0e7f, 0.5f, -0.25f };
    alignas (32) float theta[padded], vib[padded], loud[padded], quiet[padded], levels[padded];
    alignas (32) int32_t counts[padded];
    for (int i = 0; i < padded; ++i)
    {
        theta[i] = i < 8 ? specials[i] * 1.0e-3f : -7.0f + 0.61f * (float) i * (float) (i % 3);
        vib[i] = 0.03f * std::sin (0.7f * (float) i);
        loud[i] = i < 8 ? specials[i] : 40.0f * std::sin (0.37f * (float) i) * (float) (i % 5);
        quiet[i] = 1.0e-9f * (float) (i - 16);
        levels[i] = (float) (i % 7) / 6.0f;
        // (i * 3) modulo kMaxHarmonics + 1 keeps every count between 0 and kMaxHarmonics.
        counts[i] = (i * 3) % (kMaxHarmonics + 1);
    }
    // memcmp over the whole padded length, so every value must agree bit for bit.
    const auto same = [] (const float* a, const float* b) { return std::memcmp (a, b, sizeof (float) * padded) == 0; };

    for (float pitch : { -1.0f, 4.2f, 9.0f })
    {
        alignas (32) float narrow[padded], wide[padded];
        vk::frequencies<Float4> (pitch, vib, narrow, padded);
        vk::wide::frequencies (pitch, vib, wide, padded);
        EXPECT_TRUE (same (narrow, wide)) << "frequencies at pitch " << pitch;
    }

    alignas (32) float sines[padded], cosines[padded], wideSines[padded], wideCosines[padded];
    vk::sinesAndCosines<Float4> (theta, sines, cosines, padded);
    vk::wide::sinesAndCosines (theta, wideSines, wideCosines, padded);
    EXPECT_TRUE (same (sines, wideSines) && same (cosines, wideCosines));

    EngineParams params;
    for (int k = 0; k < kMaxHarmonics; ++k)
        params.levels[k] = (float) ((k * 7) % 11);
    const ToneSettings drawbars (params);
    // Passes 1 to 4, each with and without masking, through both drawbar kernels on the same
    // sines, cosines, counts and weights.
    for (int passes = 1; passes <= 4; ++passes)
        for (bool masked : { false, true })
        {
            alignas (32) float narrow[padded], wide[padded];
            vk::drawbarTones (sines, cosines, counts, drawbars.weights, passes, masked, narrow, padded);
            vk::wide::drawbarTones (sines, cosines, counts, drawbars.weights, passes, masked, wide, padded);
            EXPECT_TRUE (same (narrow, wide)) << passes << " passes, masked " << masked;
        }

    // 3 shapes * 3 limits * 3 drives * 2 tones = 54 runs; transistor is set to half of drive, and
    // volume stays at 7.
    for (float shapeValue : { 1.0f, 3.57f, 12.0f })
        for (float limit : { 0.5f, 4.5f, 10.0f })
            for (float drive : { 0.0f, 10.0f, 20.0f })
                for (const float* tone : { loud, quiet })
                {
                    params.shape = shapeValue, params.limit = limit, params.drive = drive;
                    params.transistor = drive * 0.5f, params.volume = 7.0f;
                    const ToneSettings t (params);
                    alignas (32) float narrow[padded], wide[padded], limiter[padded];
                    // shape works on its buffer in place, so each kernel gets its own copy of the
                    // tone.
                    std::copy (tone, tone + padded, narrow);
                    std::copy (tone, tone + padded, wide);
                    vk::shape<Float4> (t, levels, narrow, limiter, padded);
                    vk::wide::shape (t, levels, wide, limiter, padded);
                    EXPECT_TRUE (same (narrow, wide)) << "shape " << shapeValue << ", limit " << limit << ", drive " << drive;
                }
}
