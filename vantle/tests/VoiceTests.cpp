/*
 * Tests the voice building blocks one at a time: VantleOscillator's stepped waves and hard sync,
 * VantleEnvelope's knob curves and stages, VantleVoice rendered straight from a hand-built
 * VantleParameterSnapshot, and the VantleDsp scaling helpers. Voice tests prepare a voice at 48
 * kHz, start it with noteOn, and render into a plain buffer; the snapshot refers to a caller-owned
 * vibrato buffer with one LFO value per rendered sample. Oscillator tests set phase and pending by
 * hand and check each tick's output sample against the plain waveform plus the expected step
 * correction. Two tests go through a VantleRig instead, for velocity level and for the peak and
 * width paths.
 */
#include "VantleRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    constexpr double kRate = 48000.0;

    // Settings of a plain, open voice; tests change what they look at.
    VantleParameterSnapshot openSnapshot (const std::vector<float>& vibrato)
    {
        // The snapshot starts from its defaults; only fields the voice tests rely on are set here.
        VantleParameterSnapshot s;
        s.sampleRate = kRate;
        s.osc1Wave = s.osc2Wave = (int) VantleWaveform::saw;
        s.oscMix = 10.0f;
        s.filterEnv = 5.0f;
        s.widthEnv = 5.0f;
        s.cutoff = 10.0f;
        s.ampSustain = 10.0f;
        s.volume = 4.0f;
        s.glideRate = 440.0f * std::exp2 (-0.5f - 5.0f);
        // The snapshot keeps only a raw pointer into the caller's vector, so the vector must
        // outlive it and never be resized; std::fill later changes values without moving the data.
        s.vibrato = vibrato.data();
        s.seqDecay = 3.0f;
        return s;
    }

    struct VoiceFixture : ::testing::Test
    {
        // Declared before s, so the vector exists when openSnapshot takes its data pointer.
        std::vector<float> vibrato = std::vector<float> (4096, 0.0f);
        VantleParameterSnapshot s = openSnapshot (vibrato);
        VantleVoice voice;
        std::vector<float> mix = std::vector<float> (4096, 0.0f);

        void SetUp() override { voice.prepare (kRate); }

        float renderOne (int i = 0)
        {
            // The sample is cleared first so the returned value is this render's contribution
            // alone.
            mix[(size_t) i] = 0.0f;
            voice.render (mix.data(), i, 1, s);
            return mix[(size_t) i];
        }
    };
}

TEST (VantleOscillator, StepCorrectionsAtSawWrapAndPulseMidpoint)
{
    struct Case
    {
        int wave;
        double startPhase, inc;
        bool corrected;
    };
    const Case cases[] = {
        { (int) VantleWaveform::saw, 0.9, 0.15, true },
        { (int) VantleWaveform::pulse, 0.9, 0.15, true },
        { (int) VantleWaveform::triangle, 0.9, 0.15, false },
        { (int) VantleWaveform::sine, 0.9, 0.15, false },
    };
    for (const auto& c : cases)
    {
        VantleOscillator osc;
        osc.phase = c.startPhase;
        // pending holds the sample tick reports next; starting it at the plain waveform value
        // isolates the correction.
        osc.pending = VantleOscillator::waveform (c.wave, c.startPhase);
        float before = 0.0f, after = 0.0f;
        // -1 as the fourth argument means no sync. The wrap lands 0.05 past 1, so tick returns
        // 0.05 / 0.15 = 1/3, the fraction of the sample after the wrap.
        const float w = osc.tick (c.inc, c.wave, -1.0f, before);
        const double wrapped = c.startPhase + c.inc - 1.0;
        EXPECT_NEAR (w, wrapped / c.inc, 1.0e-6);
        osc.tick (c.inc, c.wave, -1.0f, after);

        const float plainBefore = 5.0f * VantleOscillator::waveform (c.wave, c.startPhase);
        const float plainAfter = 5.0f * VantleOscillator::waveform (c.wave, wrapped);
        // Output is scaled by 5 and delayed one sample. With w = 1/3 the sample before the step
        // gains 5w² ≈ 0.56 and the one after loses 5(1 − w)² ≈ 2.22; triangle and sine have no
        // step there and get no correction.
        EXPECT_NEAR (before, plainBefore + (c.corrected ? 5.0f * w * w : 0.0f), 1.0e-5) << c.wave;
        EXPECT_NEAR (after, plainAfter - (c.corrected ? 5.0f * (1.0f - w) * (1.0f - w) : 0.0f), 1.0e-5) << c.wave;

        // The wave may be named by its enumerator as well as by its number.
        VantleOscillator named;
        named.phase = c.startPhase;
        named.pending = VantleOscillator::waveform ((VantleWaveform) c.wave, c.startPhase);
        float namedBefore = 0.0f;
        // The enumerator overload must give exactly the same fraction and output sample as the
        // integer one.
        EXPECT_EQ (named.tick (c.inc, (VantleWaveform) c.wave, -1.0f, namedBefore), w);
        EXPECT_EQ (namedBefore, before);
    }

    // The pulse's falling step at its midpoint gets the opposite correction.
    VantleOscillator pulse;
    pulse.phase = 0.4;
    // The pulse is +1 below phase 0.5, so 1 is the plain pending value at phase 0.4.
    pulse.pending = 1.0f;
    float before = 0.0f, after = 0.0f;
    pulse.tick (0.15, (int) VantleWaveform::pulse, -1.0f, before);
    pulse.tick (0.15, (int) VantleWaveform::pulse, -1.0f, after);
    // Phase 0.4 + 0.15 crosses 0.5 at 0.55, so the falling step lies 0.05 / 0.15 = 1/3 of a sample
    // into the tick.
    const float u = (float) ((0.55 - 0.5) / 0.15);
    EXPECT_NEAR (before, 5.0f * (1.0f - u * u), 1.0e-5);
    EXPECT_NEAR (after, 5.0f * (-1.0f + (1.0f - u) * (1.0f - u)), 1.0e-5);
}

TEST (VantleOscillator, HardSyncRestartsTheSlaveAtEveryMasterWrap)
{
    VantleOscillator master, slave;
    // The slave runs at twice the master's frequency, so it wraps by itself as well as being
    // restarted.
    const double inc1 = 261.6 / kRate, inc2 = 2.0 * inc1;
    int wraps = 0;
    for (int i = 0; i < 2000; ++i)
    {
        float out1 = 0.0f, out2 = 0.0f;
        const float w = master.tick (inc1, (int) VantleWaveform::saw, -1.0f, out1);
        slave.tick (inc2, (int) VantleWaveform::saw, w, out2);
        ASSERT_TRUE (std::isfinite (out2));
        // A non-negative return means the master wrapped during this tick; that fraction restarts
        // the slave at w × inc2, the part of the sample after the wrap.
        if (w >= 0.0f)
        {
            ++wraps;
            EXPECT_NEAR (slave.phase, w * inc2, 1.0e-9);
        }
    }
    // 2000 samples at 261.6 Hz hold about 10.9 master periods.
    EXPECT_GE (wraps, 10);
}

// A hard-synced restart corrects the step it makes, except on the triangle.

TEST (VantleOscillator, HardSyncedRestartCorrectsItsStepExceptOnTheTriangle)
{
    struct Case
    {
        int wave;
        double phase, inc;
        float t;
        bool corrected;
    };
    const Case cases[] = {
        { (int) VantleWaveform::saw, 0.7, 0.1, 0.3f, true },
        { (int) VantleWaveform::pulse, 0.7, 0.1, 0.6f, true },
        { (int) VantleWaveform::sine, 0.2, 0.05, 0.5f, true },
        { (int) VantleWaveform::triangle, 0.7, 0.1, 0.3f, false },
        { (int) VantleWaveform::saw, 0.95, 0.1, 0.25f, true }, // the phase at the restart wraps past 1
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.wave);
        VantleOscillator osc;
        osc.phase = c.phase;
        osc.pending = 0.25f;
        float out = 0.0f;
        // With a sync input, tick returns that same fraction.
        EXPECT_EQ (osc.tick (c.inc, c.wave, c.t, out), c.t);

        // The phase the slave would have reached at the restart; for the first saw case, 0.7 + 0.7
        // × 0.1 = 0.77.
        double atReset = c.phase + (1.0 - c.t) * c.inc;
        atReset -= std::floor (atReset);
        // The correction is half the jump from that phase to phase 0; the sine jumps too when
        // restarted mid-cycle, the triangle case expects none.
        const double h = c.corrected ? (VantleOscillator::waveform (c.wave, 0.0) - VantleOscillator::waveform (c.wave, atReset)) * 0.5
                                     : 0.0;
        const double newPhase = c.t * c.inc;
        EXPECT_NEAR (osc.phase, newPhase, 1.0e-9);
        // The pending 0.25 goes out with h × t² added, and the new pending is the wave at t × inc
        // minus h × (1 − t)².
        EXPECT_NEAR (out, 5.0 * (0.25 + h * c.t * c.t), 1.0e-5);
        EXPECT_NEAR (osc.pending, VantleOscillator::waveform (c.wave, newPhase) - h * (1.0 - c.t) * (1.0 - c.t), 1.0e-5);
    }
}

TEST (VantleEnvelope, NegativeAttackEqualsZeroAndReleaseEndsIdle)
{
    VantleEnvelope a, b;
    // Arguments are attack, decay, sustain, release and rate; a negative attack must clamp to the
    // knob's zero.
    a.setup (-4.0f, 5.0f, 5.0f, 0.0f, kRate);
    b.setup (0.0f, 5.0f, 5.0f, 0.0f, kRate);
    EXPECT_EQ (a.attackIncrement, b.attackIncrement);
    // The shortest attack is 2 ms, 96 samples at 48 kHz, so each tick adds 1/96.
    EXPECT_NEAR (a.attackIncrement, 1.0f / (0.002f * (float) kRate), 1.0e-7f);

    a.stage = VantleEnvelope::attack;
    int samples = 0;
    while (a.stage == VantleEnvelope::attack && samples < 1000)
    {
        a.tick();
        ++samples;
    }
    EXPECT_EQ (samples, 96); // 2 ms
    // The attack ends exactly at 1 with no overshoot.
    EXPECT_EQ (a.value, 1.0f);

    a.stage = VantleEnvelope::release;
    for (int i = 0; i < 48000 && a.stage != VantleEnvelope::idle; ++i)
        a.tick();
    // Starting from 1, the release must reach idle with value exactly 0 within one second.
    EXPECT_EQ (a.stage, VantleEnvelope::idle);
    EXPECT_EQ (a.value, 0.0f);
}

// Envelope timing: knob curves, the decay's landing on the sustain level, and a sustain
// that follows its knob at once.

TEST (VantleEnvelope, TimesFollowTheKnobCurvesDecayLandsOnSustainAndSustainFollowsItsKnob)
{
    constexpr double rate = 48000.0;
    struct Case
    {
        float attack, decay, sustain, release;
    };
    for (const auto& c : { Case { 5.0f, 5.0f, 5.0f, 5.0f }, Case { 10.0f, 0.0f, 0.0f, 10.0f }, Case { 2.0f, 8.0f, 12.0f, -1.0f } })
    {
        SCOPED_TRACE (juce::String (c.attack) + " " + juce::String (c.decay) + " " + juce::String (c.sustain));
        VantleEnvelope e;
        e.setup (c.attack, c.decay, c.sustain, c.release, rate);

        // Attack time is knob³ / 200 s plus 2 ms: knob 5 gives 0.627 s and knob 10 gives 5.002 s.
        const double attackSeconds = std::pow (std::max (c.attack, 0.0f), 3.0f) / 200.0 + 0.002;
        EXPECT_NEAR (e.attackIncrement, 1.0 / (attackSeconds * rate), 1.0e-6 / (attackSeconds * rate));
        auto timeConstant = [] (float knob, double floor)
        { return std::max (0.0005, (std::pow (std::max (knob, 0.0f), 3.0f) / 200.0 + 0.002) * 0.4 + floor); };
        EXPECT_NEAR (e.decayCoefficient, std::exp (-1.0 / (rate * timeConstant (c.decay, 0.03))), 1.0e-6);
        EXPECT_NEAR (e.releaseCoefficient, std::exp (-1.0 / (rate * timeConstant (c.release, 0.01))), 1.0e-6);
        // Sustain is a tenth of its knob clamped to 0..1, so knob 12 gives 1 and knob 0 gives 0.
        EXPECT_FLOAT_EQ (e.sustainLevel, juce::jlimit (0.0f, 1.0f, 0.1f * c.sustain));

        e.stage = VantleEnvelope::attack;
        // Up to 20 s of ticks, enough for the 5-second attack of knob 10 and its decay.
        for (int i = 0; i < (int) rate * 20 && e.stage != VantleEnvelope::sustain; ++i)
            e.tick();
        ASSERT_EQ (e.stage, VantleEnvelope::sustain);
        EXPECT_EQ (e.value, e.sustainLevel); // landed exactly

        // Setting up again mid-sustain with knob 3 must move the value to 0.3 on the next tick,
        // with no glide and no stage change.
        e.setup (c.attack, c.decay, 3.0f, c.release, rate);
        e.tick();
        EXPECT_FLOAT_EQ (e.value, 0.3f);
        EXPECT_EQ (e.stage, VantleEnvelope::sustain);
    }
}

TEST_F (VoiceFixture, FreshNoteStartsAtZeroAndReleasedVoiceBecomesFree)
{
    voice.noteOn (60, 10.0f, true, s);
    // A newly started voice begins from silence: its first sample is exactly 0.
    EXPECT_EQ (renderOne (0), 0.0f);
    float peak = 0.0f;
    for (int i = 1; i < 256; ++i)
        peak = std::max (peak, std::abs (renderOne (i)));
    EXPECT_GT (peak, 0.01f);

    voice.noteOff();
    EXPECT_EQ (voice.ampEnvelope.stage, VantleEnvelope::release);
    // At most 200 blocks of 32, 6400 samples, are allowed for the release to end; the voice frees
    // itself by setting note to -1.
    for (int block = 0; block < 200 && voice.note != -1; ++block)
        voice.render (mix.data(), 0, 32, s);
    EXPECT_EQ (voice.note, -1);
    EXPECT_FALSE (voice.isSounding());
}

TEST_F (VoiceFixture, VibratoWaitsForItsDelayThenFollowsTheLfoAtOnce)
{
    std::fill (vibrato.begin(), vibrato.end(), 5.0f);
    s.vibAmount = 0.14f;
    // 0.002 s is 96 samples at 48 kHz.
    s.vibDelaySeconds = 0.002f; // 96 samples
    voice.noteOn (69, 10.0f, true, s);
    ASSERT_EQ (voice.vibratoDelayCount, 96);

    // Pitch is counted in octaves with 5 at note 69, and pitchToIncrement maps 5 to 440 Hz.
    const double plain = VantleDsp::pitchToIncrement (5.0f + 0.0f, kRate);
    // The LFO value 5 times vibAmount 0.14 times 0.1 raises the pitch by 0.07 octave.
    const double raised = VantleDsp::pitchToIncrement (5.0f + 5.0f * 0.14f * 0.1f, kRate);
    for (int i = 0; i < 200; ++i)
    {
        const double before = voice.osc1.phase;
        renderOne (i);
        double step = voice.osc1.phase - before;
        // The phase difference is taken modulo 1 so a wrap during the sample does not give a
        // negative step.
        if (step < 0.0)
            step += 1.0;
        // Up to sample 95 the pitch is plain; from sample 96 the whole depth applies, with no
        // fade-in.
        EXPECT_NEAR (step, i < 96 ? plain : raised, 1.0e-9) << i;
    }
}

TEST_F (VoiceFixture, ResonanceMappingAndFrequencyClamp)
{
    struct Case { float resonance, k; };
    // k follows 1 / √(0.4r² + 0.5): resonance 0 gives 1/√0.5 = 1.41421 and resonance 9 gives
    // 1/√32.9 = 0.174342.
    for (auto c : { Case { 0.0f, 1.41421f }, Case { 9.0f, 0.174342f }, Case { 4.5f, 1.0f / std::sqrt (0.4f * 20.25f + 0.5f) } })
    {
        s.resonance = c.resonance;
        // prepare runs again so each case starts from a freshly prepared voice.
        voice.prepare (kRate);
        voice.noteOn (60, 10.0f, true, s);
        voice.render (mix.data(), 0, 4, s);
        for (const auto& section : voice.sections)
        {
            EXPECT_NEAR (section.k, c.k, 1.0e-4f);
            // cutoff 10 plus 4 octaves lies far above 0.45 of the rate
            EXPECT_NEAR (section.g, std::tan (3.1415927f * 0.45f), 1.0e-3f);
        }
    }

    s.cutoff = 0.0f;
    s.filterEnv = 0.0f;
    s.filterSustain = 0.0f;
    s.width = 2.0f;
    // Cutoff, filter envelope, filter sustain and velocity are all zero here, so the frequency
    // falls to its lower clamp.
    voice.prepare (kRate);
    voice.noteOn (60, 0.0f, true, s);
    voice.render (mix.data(), 0, 4, s);
    // g = tan(π f / rate), so the floor shows as f = 10 Hz.
    EXPECT_NEAR (voice.sections[2].g, std::tan (3.1415927f * 10.0f / (float) kRate), 1.0e-6f); // 10 Hz floor
}

TEST_F (VoiceFixture, RingDestinationMultipliesByHalfASineAt440Hz)
{
    VantleVoice plain;
    plain.prepare (kRate);
    // The two voices share every setting except seqDest, so their outputs differ only by the ring
    // factor.
    auto ring = s;
    ring.seqDest = (int) VantleSeqDestination::ring;
    voice.noteOn (57, 10.0f, true, ring);
    plain.noteOn (57, 10.0f, true, s);

    std::vector<float> a (512, 0.0f), b (512, 0.0f);
    voice.render (a.data(), 0, 512, ring);
    plain.render (b.data(), 0, 512, s);
    double phase = 0.0;
    for (int i = 0; i < 512; ++i)
    {
        // The phase advances before each sample, so the first factor uses 440 / 48000, not 0.
        phase += 440.0 / kRate;
        const float expected = std::sin (6.2831855f * (float) phase) * 0.5f * b[(size_t) i];
        EXPECT_NEAR (a[(size_t) i], expected, 1.0e-5f) << i;
    }
}

TEST_F (VoiceFixture, FirstNoteDoesNotGlideLaterNotesDo)
{
    s.glideOn = true;
    voice.noteOn (60, 10.0f, true, s);
    // Note 60 sits nine semitones below 69: −0.75 octave from 5, so 4.25.
    const float first = (60 - 69) / 12.0f + 5.0f;
    EXPECT_EQ (voice.glidedPitch, first);
    voice.render (mix.data(), 0, 32, s);
    // Even with glideOn, a first note starts at its own pitch and stays there.
    EXPECT_NEAR (voice.glidedPitch, first, 1.0e-6f);

    voice.noteOff();
    // The third argument is false for this note and the glided pitch moves from 4.25 toward 72's
    // 5.25; after 32 samples it is only partway.
    voice.noteOn (72, 10.0f, false, s);
    voice.render (mix.data(), 0, 32, s);
    const float target = (72 - 69) / 12.0f + 5.0f;
    EXPECT_GT (voice.glidedPitch, first + 0.01f);
    EXPECT_LT (voice.glidedPitch, target - 0.1f);

    // The smoother tracks even with glide off, so the pitch arrives eventually.
    for (int i = 0; i < 200; ++i)
        voice.render (mix.data(), 0, 32, s);
    EXPECT_NEAR (voice.glidedPitch, target, 1.0e-3f);
}

TEST_F (VoiceFixture, PulseLengthSendsThePulseEnvelopeIntoRelease)
{
    s.seqDecay = 5.0f; // a decay of about a quarter second
    // 200 samples at 48 kHz.
    s.pulseSeconds = 200.0f / (float) kRate;
    voice.noteOn (60, 10.0f, true, s);
    // startPulse sets the voice's step and restarts its pulse envelope at attack with a countdown
    // of 200 samples.
    voice.startPulse (3, s);
    EXPECT_EQ (voice.step, 3);
    EXPECT_EQ (voice.pulseEnvelope.stage, VantleEnvelope::attack);
    EXPECT_EQ (voice.pulseCount, 200);
    // After 199 samples the pulse is still counting, and the envelope has moved from attack to
    // decay.
    voice.render (mix.data(), 0, 199, s);
    EXPECT_EQ (voice.pulseEnvelope.stage, VantleEnvelope::decay);
    const float held = voice.pulseEnvelope.value;
    voice.render (mix.data(), 199, 1, s);
    // The 200th sample ends the count and sends the envelope into release.
    EXPECT_EQ (voice.pulseEnvelope.stage, VantleEnvelope::release);
    EXPECT_GT (held, 0.5f);

    // The shortest decay is over before the longest pulse ends: nothing audible is cut.
    s.seqDecay = 2.5f;
    // 0.3 s is 14400 samples.
    s.pulseSeconds = 0.3f;
    voice.startPulse (4, s);
    // 449 blocks of 32 cover 14368 samples, leaving 32 on the count, one block before the pulse
    // ends.
    for (int i = 0; i < 449; ++i)
        voice.render (mix.data(), 0, 32, s);
    ASSERT_EQ (voice.pulseCount, 32);
    EXPECT_LT (voice.pulseEnvelope.value, 0.01f);
    voice.render (mix.data(), 0, 32, s);
    EXPECT_EQ (voice.pulseEnvelope.stage, VantleEnvelope::release);
}

TEST (VantleVoiceHelpers, ScalesAndIncrements)
{
    // With amount 0 the scale is 10 whatever the level; amount 10 maps level 0 to 0 and level 10
    // to 15.
    EXPECT_EQ (VantleDsp::velocityScale (0.0f, 3.0f), 10.0f);
    EXPECT_EQ (VantleDsp::velocityScale (10.0f, 0.0f), 0.0f);
    EXPECT_EQ (VantleDsp::velocityScale (10.0f, 10.0f), 15.0f);
    // MIDI velocity 127 maps to level 10.
    EXPECT_FLOAT_EQ (VantleDsp::velocityToLevel (127), 10.0f);
    EXPECT_NEAR (VantleDsp::pitchToIncrement (5.0f, 44100.0), 440.0 / 44100.0, 1.0e-12);
    // Pitches far above the audio range clamp the increment to exactly 0.45 of the rate.
    EXPECT_EQ (VantleDsp::pitchToIncrement (20.0f, 44100.0), 0.45);
}

TEST_F (VoiceFixture, SampleCounterWrapsWithoutBreakingTheCadence)
{
    // Six counts below the largest 32-bit value, so the next block wraps.
    voice.sampleCounter = 0xffffffffu - 5u;
    voice.noteOn (60, 10.0f, true, s);
    voice.render (mix.data(), 0, 32, s);
    // 2³² − 6 + 32 wraps to 26.
    EXPECT_EQ (voice.sampleCounter, 26u);
    for (int i = 0; i < 32; ++i)
        EXPECT_TRUE (std::isfinite (mix[(size_t) i]));
}

// Velocity scales the voice's level.
TEST (VantleVoice, VelocityScalesTheLevelByItsAmount)
{
    struct Case
    {
        float amount;
        int velocity;
    };
    auto levelOf = [] (Case c)
    {
        VantleRig r;
        r.cleanSine();
        r.set (VantleRow::ampVelocity, c.amount);
        r.schedule (VantleRig::noteOn (0, 69, c.velocity));
        // The level is measured from 0.1 s to 0.2 s, after the note's start.
        r.render (r.samples (0.2));
        return rms (r.output[0], r.samples (0.1), r.samples (0.2));
    };
    // Levels are small enough here for tanh to stay close to linear.
    for (float amount : { 0.0f, 5.0f, 10.0f })
    {
        SCOPED_TRACE (amount);
        // Velocity 32 maps to level 320/127 on the same scale that maps 127 to 10.
        const double loud = levelOf ({ amount, 127 }), soft = levelOf ({ amount, 32 });
        // With amount 0 both scales are 10, so the expected ratio is 1 and velocity has no effect.
        const double expected = VantleDsp::velocityScale (amount, 10.0f) / VantleDsp::velocityScale (amount, 320.0f / 127.0f);
        EXPECT_NEAR (loud / soft, expected, expected * 0.02);
    }
}

// The centre path sees neither the peak inversion nor the width: half the sum of the
// "Sum" and "Peak" outputs is that path alone, whatever the width.

TEST (VantleVoice, PeakInvertsTheOuterPathsButNotTheCentre)
{
    // The voice reads one LFO value for each sample position, so the buffer matches the 4800
    // rendered samples.
    std::vector<float> vibrato (4800, 0.0f); // one LFO sample for each rendered sample
    auto renderVoice = [&] (bool peakOn, float width)
    {
        VantleParameterSnapshot s;
        s.sampleRate = 48000.0;
        s.osc1Wave = s.osc2Wave = (int) VantleWaveform::saw;
        s.oscMix = 10.0f;
        s.filterEnv = 5.0f;
        s.widthEnv = 5.0f;
        // A low cutoff of 1.5 is used here, unlike the open cutoff of the other voice tests.
        s.cutoff = 1.5f;
        s.ampSustain = 10.0f;
        s.volume = 4.0f;
        s.vibrato = vibrato.data();
        s.seqDecay = 3.0f;
        s.peakOn = peakOn;
        s.width = width;
        VantleVoice voice;
        voice.prepare (s.sampleRate);
        voice.noteOn (45, 10.0f, true, s);
        std::vector<float> out (4800, 0.0f);
        for (int start = 0; start < (int) out.size(); start += 32)
            voice.render (out.data(), start, 32, s);
        return out;
    };
    const auto sumNarrow = renderVoice (false, 0.0f), peakNarrow = renderVoice (true, 0.0f);
    const auto sumWide = renderVoice (false, 3.0f), peakWide = renderVoice (true, 3.0f);
    double difference = 0.0;
    for (size_t i = 0; i < sumNarrow.size(); ++i)
    {
        // Sum plus peak must be the same at width 0 and width 3, within 1e-4 on every sample.
        ASSERT_NEAR (sumNarrow[i] + peakNarrow[i], sumWide[i] + peakWide[i], 1.0e-4f) << i;
        difference = std::max (difference, (double) std::abs (sumNarrow[i] - peakNarrow[i]));
    }
    // A difference above 0.01 between sum and peak shows the peak setting really changes the
    // output, so the equality above is not trivial.
    EXPECT_GT (difference, 0.01);
}
