/*
 * Tests a single synth voice and the multi-voice render paths. The pitch tests drive a whole
 * processor through DuvonRig and measure the output frequency. The rest drive Voice directly with
 * a hand-built ParameterSnapshot and ModFrame arrays, checking oscillator phase, pitch and cutoff
 * limits, filter damping, envelope timing and note release. The pair and group tests render
 * identical voices twice, once through renderPair or renderGroup and once voice by voice, and
 * require bit-identical mixes and voice state after every call.
 */
#include "DuvonRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
    // A snapshot with a still voice: no sequencer, LFO or envelope movement on the filters.
    ParameterSnapshot stillSnapshot (double rate)
    {
        // Cutoffs at 5 V put every filter at 440 Hz, and a sustain of 10 holds each filter
        // envelope at full level once attack and decay pass. All other fields stay as
        // ParameterSnapshot initialises them.
        ParameterSnapshot s;
        s.sampleRate = rate;
        for (int e = 0; e < 4; ++e)
        {
            s.cutoffVolts[e] = 5.0f;
            s.envSustain[e] = 10.0f;
        }
        s.q12 = s.q34 = 2.0f;
        s.osc1Wave = s.osc2Wave = Waveform::SawUp;
        s.sub = 5.0f;
        s.ampSustain = 10.0f;
        s.volume = 5.0f;
        return s;
    }

    // A render whose four filters sit narrowly on one pitch, so the output follows the
    // oscillator component nearest to it.
    struct PitchRender : DuvonRig
    {
        // Every modulation amount, wild, warp sync and fine tune is zeroed so nothing moves the
        // pitch or the filters. Q 9.4 makes each filter narrow, and wave value 0 (Sine) gives each
        // oscillator a single component, so the filter tuning alone decides which component is
        // measured.
        PitchRender() : DuvonRig (48000.0, 256)
        {
            for (int row : { Row::env1Amount, Row::env2Amount, Row::env3Amount, Row::env4Amount,
                             Row::lfo1, Row::lfo2, Row::lfo3, Row::lfo4, Row::seq1, Row::seq2, Row::seq3, Row::seq4,
                             Row::wild, Row::warpOn, Row::fineTune })
                set (row, 0.0f);
            set (Row::q12, 9.4f);
            set (Row::q34, 9.4f);
            set (Row::osc1Wave, 0.0f);
            set (Row::osc2Wave, 0.0f);
            set (Row::ampSustain, 10.0f);
        }

        // All four cutoffs move together. 5 V sits on 440 Hz and each volt is one octave.
        void tuneFilters (float volts)
        {
            for (int row : { Row::cutoff1, Row::cutoff2, Row::cutoff3, Row::cutoff4 })
                set (row, volts);
        }

        // Renders 48000 samples, one second at the rig's rate, with the note starting at sample 0,
        // then measures the frequency of the result.
        double frequencyOf (int note)
        {
            const auto out = render (48000, { noteOn (0, note) });
            return frequency (out, rate, 12000);
        }
    };
}

TEST (DuvonVoicePitch, OscillatorsSubAndOctaveByMeasuredFrequency)
{
    struct Case { const char* what; float octave; float sub; float filterVolts; double hz; };
    const Case cases[] {
        { "osc 1",           1.43f, 0.0f,  5.0f, 440.0 },
        { "sub",             1.43f, 15.0f, 4.0f, 220.0 },
        { "osc 2 at +1",     1.43f, 0.0f,  6.0f, 880.0 },
        { "osc 2 at +2",     2.0f,  0.0f,  7.0f, 1760.0 },
        { "osc 2 at -1",     -0.6f, 0.0f,  4.0f, 220.0 },
        { "osc 2 at -3",     -3.0f, 0.0f,  2.0f, 55.0 },
    };

    for (const auto& c : cases)
    {
        PitchRender r;
        r.set (Row::osc2Octave, c.octave);
        r.set (Row::sub, c.sub);
        r.tuneFilters (c.filterVolts);
        EXPECT_NEAR (r.frequencyOf (69), c.hz, c.hz * 0.003) << c.what;
    }
}

// The 14-bit wheel value is msb * 128 + lsb, taken relative to 8192 and divided by 8192. So
// 127/127 gives 16383 and a bend of 8191/8192, 0/0 gives -1, and msb 0x40 is the centre, 0. A full
// bend moves one octave, so the filters follow at 5 V plus the bend and the output must be 440 *
// 2^bend.
TEST (DuvonVoicePitch, PitchWheelEndsBendAnOctave)
{
    struct Case { int lsb, msb; float bend; double hz; };
    const Case cases[] {
        { 127, 127, 8191.0f / 8192.0f, 440.0 * std::pow (2.0, 8191.0 / 8192.0) },
        { 0, 0, -1.0f, 220.0 },
        { 0, 0x40, 0.0f, 440.0 },
    };

    for (const auto& c : cases)
    {
        PitchRender r;
        r.set (Row::osc2Octave, 2.0f);
        r.set (Row::sub, 0.0f);
        r.tuneFilters (5.0f + c.bend);
        const auto wheel = juce::MidiMessage::pitchWheel (1, c.msb * 128 + c.lsb);
        // The wheel message is listed before the note at sample 0, so the note starts already
        // bent.
        const auto out = r.render (48000, { { 0, wheel }, DuvonRig::noteOn (0, 69) });
        EXPECT_FLOAT_EQ (r.processor.pitchBend, c.bend);
        EXPECT_NEAR (frequency (out, r.rate, 12000), c.hz, c.hz * 0.003) << c.msb;
    }
}

// Pitch::increment is frequency over sample rate: 5 V gives 440 / 48000. It tops out at 0.45,
// whereas 19 V would be 440 * 2^14 Hz. Note 127 with a full upward bend is also past the limit, so
// one rendered sample leaves oscillator 1 at phase 0.45.
TEST (DuvonVoice, VeryHighPitchesStopAtTheIncrementLimit)
{
    Voice voice;
    voice.setSampleRate (48000.0);
    EXPECT_DOUBLE_EQ (Pitch::increment (5.0f, voice.sampleRate), 440.0 / 48000.0);
    EXPECT_DOUBLE_EQ (Pitch::increment (19.0f, voice.sampleRate), 0.45);

    auto s = stillSnapshot (48000.0);
    ModFrame frames[8] {};
    std::vector<float> mix (8, 0.0f);
    voice.start (127, true);
    s.bend = 1.0f;
    voice.render (mix.data(), frames, 0, 1, s);
    EXPECT_NEAR (voice.osc1.phase, 0.45, 1.0e-12);
}

// Note 57 is 12 below 69, so oscillator 1 runs at 4 V, 220 Hz. Oscillator 2 adds one octave from
// osc2Octave and half an octave from stepB, giving 5.5 V, about 2.83 times faster. Both fine-tune
// values share the same expected inc2, which is how the test shows fine tune has no effect under
// sync. Over 4800 samples oscillator 1 wraps about 4800 * 220 / 48000 = 22 times.
TEST (DuvonVoice, HardSyncRestartsOscillatorTwoAndIgnoresFineTune)
{
    auto s = stillSnapshot (48000.0);
    s.warpOn = true;
    s.warp = 10.0f;
    s.osc2Octave = 1.0f;
    ModFrame frames[1] {};
    frames[0].stepB = 0.5f; // raises oscillator 2 by half an octave

    for (const float fineTune : { 0.0f, 0.8f })
    {
        s.fineTune = fineTune;
        Voice voice;
        voice.setSampleRate (48000.0);
        voice.start (57, true);
        float mix = 0.0f;
        const double inc1 = Pitch::increment (5.0f - 1.0f, voice.sampleRate);
        const double inc2 = Pitch::increment (5.0f - 1.0f + 1.0f + 0.5f, voice.sampleRate);
        int syncs = 0, ownWraps = 0;

        // Every sample falls in exactly one case. Either oscillator 1 wrapped, so oscillator 2
        // must have restarted; or oscillator 2 wrapped on its own; or oscillator 2 advanced by
        // exactly one increment.
        for (int i = 0; i < 4800; ++i)
        {
            const double before1 = voice.osc1.phase, before2 = voice.osc2.phase;
            voice.render (&mix, frames, 0, 1, s);

            if (voice.osc1.phase < before1)
            {
                ++syncs; // oscillator 2 restarts at the fraction of the sample after the wrap
                EXPECT_LE (voice.osc2.phase, inc2 + 1.0e-9);
                EXPECT_NEAR (voice.osc2.phase / inc2, voice.osc1.phase / inc1, 1.0e-6);
            }
            else if (voice.osc2.phase < before2)
                ++ownWraps;
            else
                EXPECT_NEAR (voice.osc2.phase - before2, inc2, 1.0e-9);

            // Adding 1 before fmod undoes a wrap, so oscillator 1 must advance by inc1 on every
            // sample, wrap or not.
            EXPECT_NEAR (std::fmod (voice.osc1.phase - before1 + 1.0, 1.0), inc1, 1.0e-9) << fineTune;
        }

        EXPECT_NEAR (syncs, 4800 * inc1, 1.0);
        EXPECT_GT (ownWraps, 0); // 2.83 cycles of oscillator 2 per cycle of oscillator 1
    }
}

// Each case sets all four cutoffs to the same volts and renders two samples. Low volts hold at 10
// Hz, though -20 V would otherwise be 440 / 2^25 Hz. High volts hold at 0.45 of the rate, 21600
// Hz, the same ceiling as the oscillator increment. Every core is compared with tan(pi * hz /
// 48000) to a relative 1e-4.
TEST (DuvonVoice, CutoffsAreClampedAndDampingFollowsQ)
{
    struct Case { float volts; double hz; };
    const Case cases[] { { -20.0f, 10.0 }, { -100.0f, 10.0 }, { 5.0f, 440.0 }, { 19.0f, 0.45 * 48000.0 }, { 80.0f, 0.45 * 48000.0 } };

    for (const auto& c : cases)
    {
        auto s = stillSnapshot (48000.0);
        for (auto& v : s.cutoffVolts)
            v = c.volts;
        Voice voice;
        voice.setSampleRate (48000.0);
        voice.start (60, true);
        float mix[2] {};
        ModFrame frames[2] {};
        voice.render (mix, frames, 0, 2, s);
        for (const auto& core : voice.cores)
            EXPECT_NEAR (core.g, std::tan (juce::MathConstants<double>::pi * c.hz / 48000.0), 1.0e-4 * core.g) << c.volts;
    }

    // Q 0 gives 2 for both values. Q 9.4 gives k1 = 1 / (88.36 * 0.4 + 0.5) = 1 / 35.844, while k2
    // uses 0.9 * 9.4 = 8.46 and gives 1 / 29.13. Cores 0 and 3 take k1, and cores 1, 2 and 5 take
    // k2.
    struct QCase { float q; float k1, k2; };
    const QCase qCases[] { { 0.0f, 2.0f, 2.0f },
                           { 9.4f, 1.0f / (9.4f * 9.4f * 0.4f + 0.5f), 1.0f / ((0.9f * 9.4f) * (0.9f * 9.4f) * 0.4f + 0.5f) } };
    for (const auto& c : qCases)
    {
        auto s = stillSnapshot (48000.0);
        s.q12 = c.q;
        s.q34 = c.q;
        Voice voice;
        voice.setSampleRate (48000.0);
        voice.start (60, true);
        float mix[2] {};
        ModFrame frames[2] {};
        voice.render (mix, frames, 0, 2, s);
        EXPECT_FLOAT_EQ (voice.cores[0].k, c.k1);
        EXPECT_FLOAT_EQ (voice.cores[1].k, c.k2);
        EXPECT_FLOAT_EQ (voice.cores[2].k, c.k2);
        EXPECT_FLOAT_EQ (voice.cores[3].k, c.k1);
        EXPECT_FLOAT_EQ (voice.cores[5].k, c.k2);
        EXPECT_FLOAT_EQ (voice.cores[0].gain, std::sqrt (c.k1));
    }
}

// setRates takes attack, decay, sustain and release values and then the sample rate. The sustain
// value 10 ends at level 1 and 0 at level 0.
TEST (DuvonEnvelope, TimesLevelsAndRestart)
{
    Envelope env;
    // Attack 0 at 44100 Hz is 88.2 samples, the 2 ms the value texts show. The level therefore
    // reaches full after ceil(88.2) = 89 steps, and one more second lands exactly on 1 in Sustain.
    env.setRates (0.0f, 5.0f, 10.0f, 5.0f, 44100.0f);
    EXPECT_FLOAT_EQ (env.attackStep, 1.0f / 88.2f);
    env.start();
    int samples = 0;
    while (env.stage == EnvelopeStage::Attack && samples < 1000)
    {
        env.step();
        ++samples;
    }
    EXPECT_EQ (samples, 89);
    for (int i = 0; i < 44100; ++i)
        env.step();
    EXPECT_EQ (env.stage, EnvelopeStage::Sustain);
    EXPECT_EQ (env.level, 1.0f);

    // The slowest attack takes five seconds.
    Envelope slow;
    slow.setRates (10.0f, 0.0f, 0.0f, 0.0f, 1000.0f);
    // 1 / attackStep is the attack length in samples: about 5002 at 1 kHz, just over five seconds.
    EXPECT_NEAR (1.0f / slow.attackStep, 5002.0f, 0.5f);

    // Sustain 0 decays to 0 and waits there until release.
    Envelope zero;
    zero.setRates (0.0f, 0.0f, 0.0f, 0.0f, 48000.0f);
    zero.start();
    for (int i = 0; i < 48000; ++i)
        zero.step();
    EXPECT_EQ (zero.stage, EnvelopeStage::Sustain);
    EXPECT_EQ (zero.level, 0.0f);

    // Release falls exponentially to below 0.0002, then Idle.
    Envelope rel;
    rel.setRates (0.0f, 0.0f, 10.0f, 5.0f, 48000.0f);
    rel.level = 1.0f;
    rel.stage = EnvelopeStage::Sustain;
    rel.release();
    // Each release step multiplies the level by releaseCoef, so falling from 1 to below 0.0002
    // takes log(0.0002) / log(releaseCoef) steps. The level is then exactly 0. The sample cap only
    // keeps the loop finite.
    const double expected = std::log (0.0002) / std::log ((double) rel.releaseCoef);
    samples = 0;
    while (! rel.isIdle() && samples < 10000000)
    {
        rel.step();
        ++samples;
    }
    EXPECT_NEAR (samples, expected, 2.0);
    EXPECT_EQ (rel.level, 0.0f);

    // A restart attacks from the present level.
    Envelope again;
    // start from Release keeps the present level of 0.4, so the first step adds one attack step to
    // 0.4 rather than climbing from 0.
    again.setRates (3.0f, 0.0f, 10.0f, 5.0f, 48000.0f);
    again.level = 0.4f;
    again.stage = EnvelopeStage::Release;
    again.start();
    again.step();
    EXPECT_EQ (again.stage, EnvelopeStage::Attack);
    EXPECT_FLOAT_EQ (again.level, 0.4f + again.attackStep);
}

// One hundred 64-sample calls, 6400 samples, carry the amp envelope into Sustain. After release
// the note stays 60 on every call while the voice sounds, and it turns to -1 only once the amp
// envelope is idle. With release 2, that must take more than one call.
TEST (DuvonVoice, ReleaseEndsInIdleAndFreesTheNote)
{
    auto s = stillSnapshot (48000.0);
    s.ampRelease = 2.0f;
    Voice voice;
    voice.setSampleRate (48000.0);
    voice.start (60, true);
    std::vector<float> mix (256, 0.0f);
    ModFrame frames[64] {};

    for (int i = 0; i < 100; ++i)
        voice.render (mix.data(), frames, 0, 64, s);
    EXPECT_EQ (voice.ampEnv.stage, EnvelopeStage::Sustain);

    voice.release();
    EXPECT_FALSE (voice.held);
    EXPECT_EQ (voice.ampEnv.stage, EnvelopeStage::Release);
    int calls = 0;
    while (voice.isSounding() && calls < 100000)
    {
        EXPECT_EQ (voice.note, 60);
        voice.render (mix.data(), frames, 0, 64, s);
        ++calls;
    }
    EXPECT_TRUE (voice.ampEnv.isIdle());
    EXPECT_EQ (voice.note, -1);
    EXPECT_GT (calls, 1);
}

TEST (DuvonVoice, SampleCounterKeepsItsRhythmPastAnyLength)
{
    // A counter near its end renders exactly like one of the same parity at the start:
    // the coefficient refresh keeps alternating across the wrap.
    auto s = stillSnapshot (48000.0);
    // A lfoA value cycling through -3..3 at full first LFO depth changes the cutoffs on every
    // sample, so any shift in the refresh rhythm would show in the output.
    ModFrame frames[64] {};
    for (int i = 0; i < 64; ++i)
        frames[i].lfoA = (float) (i % 7) - 3.0f;
    s.lfoDepth[0] = 10.0f;

    Voice fresh, worn;
    for (Voice* v : { &fresh, &worn })
    {
        v->setSampleRate (48000.0);
        v->start (60, true);
    }
    // max - 9 is 2^64 - 10, which is even. Sixty-four samples later the count wraps past 2^64 to
    // 54.
    worn.sampleCount = std::numeric_limits<std::uint64_t>::max() - 9; // even, like 0

    std::vector<float> a (64, 0.0f), b (64, 0.0f);
    fresh.render (a.data(), frames, 0, 64, s);
    worn.render (b.data(), frames, 0, 64, s);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (a[(size_t) i], b[(size_t) i]) << i;
    EXPECT_EQ (worn.sampleCount, 54u);
}

namespace
{
    // memcmp compares bit patterns, so 0 and -0 differ and NaNs match only bit for bit. The fast
    // paths are held to exact identity, not float equality.
    bool sameFloats (const float* a, const float* b, int n) { return std::memcmp (a, b, sizeof (float) * (size_t) n) == 0; }

    // Everything of a voice that a render moves, as bits.
    bool sameVoiceState (const Voice& x, const Voice& y)
    {
        // Phases are compared with ==, and the other floats bitwise. All six cores are checked
        // field by field through member pointers.
        bool same = x.note == y.note && x.sampleCount == y.sampleCount && x.ampEnv.stage == y.ampEnv.stage
                    && sameFloats (&x.ampEnv.level, &y.ampEnv.level, 1) && sameFloats (&x.osc2Offset, &y.osc2Offset, 1);
        for (int e = 0; e < 4; ++e)
            same = same && x.filterEnvelopes[e].stage == y.filterEnvelopes[e].stage
                   && sameFloats (&x.filterEnvelopes[e].level, &y.filterEnvelopes[e].level, 1);
        for (auto [p, q] : { std::pair { &x.subOsc, &y.subOsc }, std::pair { &x.osc1, &y.osc1 }, std::pair { &x.osc2, &y.osc2 } })
            same = same && p->phase == q->phase && sameFloats (&p->pending, &q->pending, 1);
        for (int c = 0; c < 6; ++c)
            for (auto field : { &SvfCore::g, &SvfCore::k, &SvfCore::a1, &SvfCore::a2, &SvfCore::a3, &SvfCore::gain,
                                &SvfCore::ic1eq, &SvfCore::ic2eq })
                same = same && sameFloats (&(x.cores[c].*field), &(y.cores[c].*field), 1);
        return same;
    }
}

// Each case starts voice a on note 60 and voice b on 67, then renders up to 200 calls: through
// renderPair, and through two render calls on identical copies. The loop ends at the first call
// where the mix or either voice's state differs.
TEST (DuvonVoicePairs, PairRendersAsEachVoiceAlone)
{
    if (! hasAvx())
        GTEST_SKIP() << "no AVX: the pair and group paths are render itself";

    // Waves, sync, and the calls at which voice a is released, voice b released and voice b
    // taken by a new note while sounding (-1: never); b starts at an odd or even sample count.
    struct Case { const char* name; Waveform wave1, wave2; bool warpOn; int releaseA, releaseB, stealB; std::uint64_t countB; };
    const Case cases[] {
        { "saw and pulse, a released", Waveform::SawUp, Waveform::Pulse, false, 6, -1, -1, 0 },
        { "synced, b stolen at odd parity", Waveform::Pulse, Waveform::SawDown, true, -1, 14, 9, 1 },
        { "sines, both released", Waveform::Sine, Waveform::Triangle, false, 4, 11, -1, 1 },
        { "synced sines, b stolen after its release", Waveform::Sine, Waveform::Sine, true, 20, 5, 12, 0 },
    };
    // Block lengths cycle through 64, 37, 1, 64, 50 and 2, so the paths meet full, odd and
    // single-sample blocks.
    const int counts[] { 64, 37, 1, 64, 50, 2 };

    for (const auto& c : cases)
    {
        auto s = stillSnapshot (48000.0);
        s.osc1Wave = c.wave1;
        s.osc2Wave = c.wave2;
        s.warpOn = c.warpOn;
        s.warp = 4.0f;
        s.wild = 6.0f;
        s.osc2Octave = 1.0f;
        s.ampAttack = 1.0f;
        s.ampRelease = 0.5f;
        for (int e = 0; e < 4; ++e)
        {
            s.envAmount[e] = 2.0f - (float) e;
            s.envAttack[e] = 0.5f * (float) e;
            s.envDecay[e] = 1.0f;
            s.envSustain[e] = 3.0f;
            s.lfoDepth[e] = 3.0f;
            s.seqDepth[e] = (float) e;
        }

        Voice pair[2], alone[2];
        for (Voice* v : { &pair[0], &pair[1], &alone[0], &alone[1] })
            v->setSampleRate (48000.0);
        // b's starting sample count is set before start, giving the odd or even parity each case
        // names.
        pair[1].sampleCount = alone[1].sampleCount = c.countB;
        for (Voice* v : { &pair[0], &alone[0] })
            v->start (60, true);
        for (Voice* v : { &pair[1], &alone[1] })
            v->start (67, true);

        // Every render gets start argument 7 and at most 64 samples, within the 80-sample mixes.
        // The whole buffers are compared, so writes outside that span would count too.
        std::vector<float> mixPair (80, 0.0f), mixAlone (80, 0.0f);
        ModFrame frames[64];
        bool same = true;
        int call = 0;
        for (; call < 200 && same; ++call)
        {
            if (call == c.releaseA)
                for (Voice* v : { &pair[0], &alone[0] })
                    v->release();
            if (call == c.releaseB)
                for (Voice* v : { &pair[1], &alone[1] })
                    v->release();
            if (call == c.stealB)
                for (Voice* v : { &pair[1], &alone[1] })
                    v->start (55, false);

            // Frames are refilled from the call and sample index, so both paths see the same
            // modulation. That modulation varies smoothly in the first three fields and in steps
            // in the last three.
            const int count = counts[call % std::size (counts)];
            for (int i = 0; i < count; ++i)
            {
                const float t = (float) (call * 64 + i);
                frames[i] = { 4.0f * std::sin (t * 0.01f), 3.0f * std::cos (t * 0.003f), 5.0f * std::sin (t * 0.02f),
                              (float) ((call + i / 16) % 5) - 2.0f, (float) ((call + i / 8) % 3), (float) ((call + i / 8) % 3) };
            }
            Voice::renderPair (pair[0], pair[1], mixPair.data(), frames, 7, count, s);
            alone[0].render (mixAlone.data(), frames, 7, count, s);
            alone[1].render (mixAlone.data(), frames, 7, count, s);
            // Once same turns false the loop ends, so call - 1 below names the first failing call.
            same = sameFloats (mixPair.data(), mixAlone.data(), (int) mixPair.size())
                   && sameVoiceState (pair[0], alone[0]) && sameVoiceState (pair[1], alone[1]);
        }
        EXPECT_TRUE (same) << c.name << ", call " << call - 1;
        // A silent mix would pass the comparison trivially, so the sample at the start argument
        // must be non-zero.
        EXPECT_NE (mixAlone[7], 0.0f) << c.name;
        EXPECT_EQ (alone[0].note == -1, c.releaseA >= 0) << c.name; // the releases run out

    }
}

// The same comparison for renderGroup with groups of two to four voices, started on separate
// notes.
TEST (DuvonVoiceGroups, GroupRendersAsEachVoiceAlone)
{
    if (! hasAvx())
        GTEST_SKIP() << "no AVX: the pair and group paths are render itself";

    // Group sizes, waves and sync (unsynced sines take the voice-by-voice oscillators, the rest
    // the lanes); voice 1 is released at call 5, voice 2 taken by a new note at call 9 and
    // voice 0 released at call 13; voices start at different sample counts.
    struct Case { const char* name; int count; Waveform wave1, wave2; bool warpOn; };
    const Case cases[] {
        { "three, pulse and saw down", 3, Waveform::Pulse, Waveform::SawDown, false },
        { "four, synced saw and triangle", 4, Waveform::SawUp, Waveform::Triangle, true },
        { "four, synced sine and pulse", 4, Waveform::Sine, Waveform::Pulse, true },
        { "four, sines", 4, Waveform::Sine, Waveform::Sine, false },
        { "three, triangle and sine", 3, Waveform::Triangle, Waveform::Sine, false },
        { "two, synced pulses", 2, Waveform::Pulse, Waveform::Pulse, true },
    };
    const int counts[] { 64, 37, 1, 64, 50, 2 };
    const int notes[] { 48, 61, 67, 79 };

    for (const auto& c : cases)
    {
        auto s = stillSnapshot (48000.0);
        s.osc1Wave = c.wave1;
        s.osc2Wave = c.wave2;
        s.warpOn = c.warpOn;
        s.warp = 7.0f;
        s.wild = 8.0f;
        s.osc2Octave = -1.0f;
        s.fineTune = 0.3f;
        s.ampRelease = 0.5f;
        for (int e = 0; e < 4; ++e)
        {
            s.envAmount[e] = 1.0f + (float) e;
            s.envDecay[e] = 2.0f;
            s.envSustain[e] = 4.0f;
            s.lfoDepth[e] = -2.0f;
            s.seqDepth[e] = 3.0f;
        }

        Voice group[4], alone[4];
        for (int v = 0; v < c.count; ++v)
            for (Voice* voice : { &group[v], &alone[v] })
            {
                voice->setSampleRate (48000.0);
                // Starting counts 0, 3, 6 and 9 alternate even and odd parity across the group.
                voice->sampleCount = (std::uint64_t) v * 3;
                voice->start (notes[v], true);
            }
        // renderGroup is given the first c.count pointers of this array.
        Voice* const members[4] { &group[0], &group[1], &group[2], &group[3] };

        std::vector<float> mixGroup (70, 0.0f), mixAlone (70, 0.0f);
        ModFrame frames[64];
        bool same = true;
        int call = 0;
        for (; call < 200 && same; ++call)
        {
            // Each tuple holds the call, the voice and whether the event is a new note (true) or a
            // release. Events for voices beyond the group size are skipped.
            for (auto [at, v, steal] : { std::tuple { 5, 1, false }, std::tuple { 9, 2, true }, std::tuple { 13, 0, false } })
                if (call == at && v < c.count)
                    for (Voice* voice : { &group[v], &alone[v] })
                    {
                        if (steal)
                            voice->start (notes[v] - 5, false);
                        else
                            voice->release();
                    }

            const int count = counts[call % std::size (counts)];
            for (int i = 0; i < count; ++i)
            {
                const float t = (float) (call * 64 + i);
                frames[i] = { 3.0f * std::sin (t * 0.007f), 2.0f * std::cos (t * 0.002f), 5.0f * std::sin (t * 0.03f),
                              (float) ((call + i / 8) % 4) - 1.5f, (float) ((call + i / 16) % 5) * 0.5f, 0.0f };
            }
            Voice::renderGroup (members, c.count, mixGroup.data(), frames, 3, count, s);
            for (int v = 0; v < c.count; ++v)
                alone[v].render (mixAlone.data(), frames, 3, count, s);
            same = sameFloats (mixGroup.data(), mixAlone.data(), (int) mixGroup.size());
            for (int v = 0; v < c.count; ++v)
                same = same && sameVoiceState (group[v], alone[v]);
        }
        EXPECT_TRUE (same) << c.name << ", call " << call - 1;
        EXPECT_NE (mixAlone[3], 0.0f) << c.name;
        // Voice 0 is released at call 13 in every case, so its note must be -1 by the end.
        EXPECT_EQ (alone[0].note, -1) << c.name; // the releases run out
    }
}

// Here the group is rebuilt each call from the voices that are sounding. It grows as staggered
// voices start and shrinks as released ones end, up to six members, and may be empty.
TEST (DuvonVoiceGroups, VoicesWithTheSameFilterEnvelopesRenderAsEachVoiceAlone)
{
    if (! hasAvx())
        GTEST_SKIP() << "no AVX: the pair and group paths are render itself";

    // Voices whose filter envelopes and sample parity match take an earlier voice's cutoff
    // volts and coefficients. Per case: the number of voices, the call at which voice v
    // starts (v * stagger) and its sample count's parity (v % parities), the voice taken by
    // a new note at call 40 and the one released at call 300 (-1: none), the block lengths.
    struct Case { const char* name; int count, stagger, parities, stolen, released; std::vector<int> counts; };
    const Case cases[] {
        { "six struck together", 6, 0, 1, 3, 5, { 64, 37, 1, 64, 50, 2 } },
        { "six struck in turn at both parities, meeting in sustain", 6, 3, 2, -1, 0, { 64, 64, 13, 64 } },
        { "five struck together in blocks of more than one piece", 5, 0, 1, 1, 4, { 100, 130, 64, 7 } },
        { "two struck together, one stolen", 2, 0, 1, 0, -1, { 64, 3, 64 } },
    };
    const int notes[] { 36, 43, 48, 52, 55, 60 };

    for (const auto& c : cases)
    {
        auto s = stillSnapshot (48000.0);
        s.osc1Wave = Waveform::Pulse;
        s.osc2Wave = Waveform::SawDown;
        s.wild = 3.0f;
        s.ampRelease = 0.2f;
        for (int e = 0; e < 4; ++e)
        {
            s.cutoffVolts[e] = 3.0f + (float) e;
            s.envAmount[e] = 2.0f - (float) e;
            s.envAttack[e] = 0.3f * (float) e;
            s.envDecay[e] = 0.5f;
            s.envSustain[e] = 4.0f + (float) e;
            s.lfoDepth[e] = 2.5f;
            s.seqDepth[e] = -1.0f;
        }

        Voice group[6], alone[6];
        for (int v = 0; v < c.count; ++v)
            for (Voice* voice : { &group[v], &alone[v] })
            {
                voice->setSampleRate (48000.0);
                // With one parity every count starts at 0; with two, counts alternate 0 and 1.
                voice->sampleCount = (std::uint64_t) (v % c.parities);
            }

        std::vector<float> mixGroup (140, 0.0f), mixAlone (140, 0.0f);
        // Blocks of up to 130 samples with start argument 5 fit the 140-sample mixes.
        ModFrame frames[130];
        bool same = true, metInSustain = false;
        int call = 0;
        for (; call < 400 && same; ++call)
        {
            for (int v = 0; v < c.count; ++v)
                for (Voice* voice : { &group[v], &alone[v] })
                {
                    if (call == v * c.stagger)
                        voice->start (notes[v], true);
                    if (call == 40 && v == c.stolen)
                        voice->start (notes[v] + 7, false);
                    if (call == 300 && v == c.released)
                        voice->release();
                }

            const int count = c.counts[(size_t) call % c.counts.size()];
            for (int i = 0; i < count; ++i)
            {
                const float t = (float) (call * 64 + i);
                frames[i] = { 4.0f * std::sin (t * 0.005f), -2.0f * std::cos (t * 0.001f), 5.0f * std::sin (t * 0.02f),
                              (float) ((call + i / 8) % 3) - 1.0f, (float) ((call + i / 16) % 4), 0.0f };
            }
            Voice* members[6];
            int sounding = 0;
            for (int v = 0; v < c.count; ++v)
                if (group[v].isSounding())
                    members[sounding++] = &group[v];
            Voice::renderGroup (members, sounding, mixGroup.data(), frames, 5, count, s);
            for (int v = 0; v < c.count; ++v)
                if (alone[v].isSounding())
                    alone[v].render (mixAlone.data(), frames, 5, count, s);

            same = sameFloats (mixGroup.data(), mixAlone.data(), (int) mixGroup.size());
            // This holds only when every voice sounds and all four filter envelopes of each are in
            // Sustain, the meeting the staggered case must reach.
            bool allInSustain = sounding == c.count;
            for (int v = 0; v < c.count; ++v)
            {
                same = same && sameVoiceState (group[v], alone[v]);
                for (const auto& envelope : alone[v].filterEnvelopes)
                    allInSustain = allInSustain && envelope.stage == EnvelopeStage::Sustain;
            }
            metInSustain = metInSustain || allInSustain;
        }
        EXPECT_TRUE (same) << c.name << ", call " << call - 1;
        EXPECT_NE (mixAlone[5], 0.0f) << c.name;
        EXPECT_TRUE (metInSustain || c.stagger == 0) << c.name; // the staggered voices meet
    }
}
