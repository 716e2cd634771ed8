/*
 * Checks the engine's shape and its first behaviour. The static_asserts fix the member types and
 * counts of SynthEngine, Voice, Envelope, BlepOscillator and SvfCore, and confirm that none of the
 * engine or snapshot types has a virtual table. The tests drive an engine with a hand-filled
 * ParameterSnapshot through prepare, gate, note on and off, modulation and rendering. They then
 * exercise a lone Voice and the small records on their own. Last, they check the snapshot fields
 * that updateParameterSnapshot fills from the parameter rows.
 */
#include "DuvonInterfaceTestSupport.h"

#include <gtest/gtest.h>

// The engine: voices, oscillators, filters, envelopes and the parameter snapshot.

// ---- Engine, voice, oscillators, filters, envelopes --------------------------------------

static_assert (std::tuple_size_v<decltype (SynthEngine::kStepBOrder)> == 8);
// kStepBOrder holds eight entries; only two of them are pinned here.
static_assert (SynthEngine::kStepBOrder[3] == 4 && SynthEngine::kStepBOrder[7] == 3);
// Six voices, and 64 modulation frames held by the engine.
static_assert (std::tuple_size_v<decltype (SynthEngine::voices)> == 6);
static_assert (same<decltype (SynthEngine::voices[0]), Voice&>);
static_assert (std::tuple_size_v<decltype (SynthEngine::frames)> == 64);
static_assert (same<decltype (SynthEngine::ageCounter), std::uint64_t>);
static_assert (same<decltype (SynthEngine::sampleRate), double>);
static_assert (same<decltype (SynthEngine::gateCountdown), std::int32_t>);
static_assert (same<decltype (SynthEngine::impulseCountdown), std::int32_t>);
static_assert (same<decltype (SynthEngine::gateWasOn), bool>);
static_assert (same<decltype (SynthEngine::previousClock), float>);
static_assert (same<decltype (SynthEngine::step), std::int32_t>);
static_assert (same<decltype (SynthEngine::lfoPhase), double[2]>);
static_assert (same<decltype (SynthEngine::runPhase), double>);
static_assert (same<decltype (SynthEngine::modSinePhase), double>);

static_assert (same<decltype (Voice::note), int>);
static_assert (same<decltype (Voice::held), bool>);
static_assert (same<decltype (Voice::age), std::uint64_t>);
static_assert (same<decltype (Voice::sampleRate), double>);
static_assert (same<decltype (Voice::ampEnv), Envelope>);
static_assert (same<decltype (Voice::filterEnvelopes), Envelope[4]>);
static_assert (same<decltype (Voice::subOsc), BlepOscillator>);
static_assert (same<decltype (Voice::osc1), BlepOscillator> && same<decltype (Voice::osc2), BlepOscillator>);
static_assert (same<decltype (Voice::osc2Offset), float>);
static_assert (same<decltype (Voice::cores), SvfCore[6]>);
static_assert (std::is_integral_v<decltype (Voice::sampleCount)>);

static_assert ((int) EnvelopeStage::Idle == 0 && (int) EnvelopeStage::Attack == 1 && (int) EnvelopeStage::Decay == 2
               && (int) EnvelopeStage::Sustain == 3 && (int) EnvelopeStage::Release == 4);
static_assert (same<decltype (Envelope::stage), EnvelopeStage>);
static_assert (same<decltype (BlepOscillator::phase), double> && same<decltype (BlepOscillator::pending), float>);
// None of these types is polymorphic, so none carries a virtual table pointer.
static_assert (! std::is_polymorphic_v<SynthEngine> && ! std::is_polymorphic_v<Voice> && ! std::is_polymorphic_v<Envelope>
               && ! std::is_polymorphic_v<BlepOscillator> && ! std::is_polymorphic_v<SvfCore>
               && ! std::is_polymorphic_v<ModFrame> && ! std::is_polymorphic_v<ParameterSnapshot>);

TEST (DuvonInterfaceEngine, EngineOperations)
{
    SynthEngine engine;
    EXPECT_EQ (engine.ageCounter, 0u);
    // A fresh engine assumes 44100 Hz until prepare runs.
    EXPECT_EQ (engine.sampleRate, 44100.0);
    EXPECT_EQ (engine.step, 0);
    EXPECT_EQ (engine.lfoPhase[0], 0.0);
    EXPECT_EQ (engine.frames[63].stepBGated, 0.0f);

    ParameterSnapshot snap;
    snap.sampleRate = 48000.0;
    snap.pulseSeconds = 0.18f;
    snap.volume = 5.0f;
    // prepare passes the rate on to the voices; the last one, voice 5, is checked.
    engine.prepare (48000.0);
    EXPECT_EQ (engine.voices[5].sampleRate, 48000.0);

    // The gate length is pulseSeconds times the snapshot rate: 0.18 × 48000 = 8640 samples.
    engine.triggerGate (snap);
    EXPECT_EQ (engine.gateCountdown, 8640);

    // With no note held, voice 0 is the first free voice.
    EXPECT_EQ (engine.allocateVoice(), 0);
    // noteOn takes voice 0, stamps it with age 1 from the engine's counter and sets
    // impulseCountdown; with voice 0 now held, voice 1 is the next free voice.
    engine.noteOn (69, snap);
    EXPECT_TRUE (engine.voices[0].held);
    EXPECT_EQ (engine.voices[0].age, 1u);
    EXPECT_EQ (engine.impulseCountdown, 43200);
    EXPECT_EQ (engine.allocateVoice(), 1);

    // Modulation is generated for 32 samples here, while the render below covers 64.
    engine.generateModulation (32, snap);
    std::vector<float> mix (64, 0.0f);
    engine.render (mix.data(), 0, 64, snap);

    engine.noteOff (69);
    EXPECT_FALSE (engine.voices[0].held);
    // resetAllVoices clears the impulse countdown as well as the voices, leaving each note at -1.
    engine.resetAllVoices();
    EXPECT_EQ (engine.impulseCountdown, 0);
    EXPECT_EQ (engine.voices[0].note, -1);

    // 5 V is 440 Hz, so at 48000 Hz the increment is 440/48000 cycles per sample; 20 V gives
    // exactly 0.45, just under half a cycle per sample.
    EXPECT_DOUBLE_EQ (Pitch::increment (5.0f, engine.sampleRate), 440.0 / 48000.0);
    EXPECT_DOUBLE_EQ (Pitch::increment (20.0f, engine.sampleRate), 0.45);
}

TEST (DuvonInterfaceEngine, VoiceOperations)
{
    Voice voice;
    EXPECT_EQ (voice.note, -1);
    EXPECT_FALSE (voice.held);
    EXPECT_EQ (voice.age, 0u);
    EXPECT_EQ (voice.sampleRate, 44100.0);
    EXPECT_EQ (voice.osc2Offset, 0.0f);
    EXPECT_EQ (voice.sampleCount, 0u);

    voice.setSampleRate (48000.0);
    EXPECT_EQ (voice.sampleRate, 48000.0);
    // start with true sets held and puts both the amplitude envelope and the filter envelopes into
    // Attack.
    voice.start (60, true);
    EXPECT_EQ (voice.note, 60);
    EXPECT_TRUE (voice.held);
    EXPECT_EQ (voice.ampEnv.stage, EnvelopeStage::Attack);
    EXPECT_EQ (voice.filterEnvelopes[3].stage, EnvelopeStage::Attack);

    ParameterSnapshot snap;
    snap.sampleRate = 48000.0;
    snap.volume = 5.0f;
    std::array<ModFrame, 64> frames {};
    ModFrame plainFrames[32] {};
    std::vector<float> mix (32, 0.0f);
    // render accepts both a std::array of frames and a plain array; it is called with 0,16 and
    // then 16,16 over a 32-sample mix, and sampleCount adds each length, 16 + 16 = 32.
    voice.render (mix.data(), frames, 0, 16, snap);
    voice.render (mix.data(), plainFrames, 16, 16, snap);
    EXPECT_EQ (voice.sampleCount, 32u);

    // release clears held and enters Release; reset returns the envelope to Idle and zeroes the
    // filter core state.
    voice.release();
    EXPECT_FALSE (voice.held);
    EXPECT_EQ (voice.ampEnv.stage, EnvelopeStage::Release);
    voice.reset();
    EXPECT_EQ (voice.ampEnv.stage, EnvelopeStage::Idle);
    EXPECT_EQ (voice.cores[5].ic1eq, 0.0f);
}

TEST (DuvonInterfaceEngine, EnvelopeOscillatorAndFilterRecords)
{
    Envelope env;
    EXPECT_EQ (env.stage, EnvelopeStage::Idle);
    EXPECT_EQ (env.level, 0.0f);
    // Before setRates runs, an attack finishes in one step and sustain is full.
    EXPECT_EQ (env.attackStep, 1.0f);
    EXPECT_EQ (env.decayCoef, 0.0f);
    EXPECT_EQ (env.releaseCoef, 0.0f);
    EXPECT_EQ (env.sustain, 1.0f);
    // An attack of 0 still gives a step of 1/88.2 per sample, so the rise lasts 88.2 samples,
    // which is 2 ms at 44100 Hz; one step from level 0 reaches exactly that step.
    env.setRates (0.0f, 5.0f, 10.0f, 5.0f, 44100.0f);
    EXPECT_FLOAT_EQ (env.attackStep, 1.0f / 88.2f);
    env.stage = EnvelopeStage::Attack;
    env.step();
    EXPECT_FLOAT_EQ (env.level, 1.0f / 88.2f);

    BlepOscillator osc;
    EXPECT_EQ (osc.phase, 0.0);
    EXPECT_EQ (osc.pending, 0.0f);
    // Phase 0.6 lies past the pulse width of 0.5, so the wave is in its low half at -1.
    EXPECT_EQ (BlepOscillator::waveValue (Waveform::Pulse, 0.6, 0.5), -1.0f);
    float out = 1.0f;
    // In both calls the return equals the third argument, while out receives the sample held from
    // the call before, which is 0 on the first call.
    EXPECT_EQ (osc.process (0.1, Waveform::SawUp, -1.0f, out), -1.0f);
    EXPECT_EQ (out, 0.0f); // one sample late
    EXPECT_FLOAT_EQ (osc.process (0.1, Waveform::SawUp, 0.25f, out), 0.25f);

    SvfCore core;
    // A new filter core has zero coefficients and zero state, with k and gain at 1.
    EXPECT_EQ (core.g, 0.0f);
    EXPECT_EQ (core.k, 1.0f);
    EXPECT_EQ (core.a1, 0.0f);
    EXPECT_EQ (core.a2, 0.0f);
    EXPECT_EQ (core.a3, 0.0f);
    EXPECT_EQ (core.gain, 1.0f);
    EXPECT_EQ (core.ic1eq, 0.0f);
    EXPECT_EQ (core.ic2eq, 0.0f);

    DcBlocker dc;
    EXPECT_FLOAT_EQ (dc.R, 0.999f);
}

// ---- Snapshot and modulation frame -----------------------------------------------------

static_assert (sizeof (ModFrame) == 6 * sizeof (float));
static_assert (same<decltype (ParameterSnapshot::sampleRate), double>);
static_assert (same<decltype (ParameterSnapshot::cutoffVolts), float[4]> && same<decltype (ParameterSnapshot::envAmount), float[4]>);
static_assert (same<decltype (ParameterSnapshot::envAttack), float[4]> && same<decltype (ParameterSnapshot::envDecay), float[4]>
               && same<decltype (ParameterSnapshot::envSustain), float[4]> && same<decltype (ParameterSnapshot::envRelease), float[4]>);
static_assert (same<decltype (ParameterSnapshot::lfoDepth), float[4]> && same<decltype (ParameterSnapshot::seqDepth), float[4]>);
static_assert (same<decltype (ParameterSnapshot::osc1Wave), Waveform> && same<decltype (ParameterSnapshot::osc2Wave), Waveform>);
static_assert (same<decltype (ParameterSnapshot::warpOn), bool> && same<decltype (ParameterSnapshot::runMode), RunMode>);
static_assert (same<decltype (ParameterSnapshot::lfoWave), Waveform[2]> && same<decltype (ParameterSnapshot::lfoRateHz), double[2]>
               && same<decltype (ParameterSnapshot::lfoSync), bool[2]>);
static_assert (same<decltype (ParameterSnapshot::stepA), float[8]> && same<decltype (ParameterSnapshot::stepB), float[8]>);

TEST (DuvonInterfaceSnapshot, FieldsAreFilledFromTheirRows)
{
    DuvonProcessor p;
    auto set = [&p] (const char* id, float v)
    {
        auto* param = p.parameters.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (v));
    };
    // Values are set in plain units through convertTo0to1; updateParameterSnapshot then reads them
    // with a tempo of 120.
    set ("runMode", 2.0f);
    set ("osc2Octave", -2.5f);
    set ("lfoARate", 4.0f);
    set ("warpOn", 1.0f);
    set ("lfoBSync", 1.0f);
    p.updateParameterSnapshot (120.0);
    const ParameterSnapshot& s = p.snapshot;
    // runMode 2 is Impulse, osc2Octave -2.5 is stored as -3, and lfoARate 4 yields 2 Hz.
    EXPECT_EQ (s.runMode, RunMode::Impulse);
    EXPECT_EQ (s.osc2Octave, -3.0f);
    EXPECT_DOUBLE_EQ (s.lfoRateHz[0], 2.0);
    EXPECT_TRUE (s.warpOn);
    EXPECT_TRUE (s.lfoSync[1]);
    // cutoffVolts[0] copies row 5 unchanged, while pulseSeconds is row 34 scaled by 0.1.
    EXPECT_FLOAT_EQ (s.cutoffVolts[0], *p.rawParameters[5]);
    EXPECT_FLOAT_EQ (s.pulseSeconds, *p.rawParameters[34] * 0.1f);
    EXPECT_EQ (s.bend, p.pitchBend);
    (void) s.q12; (void) s.q34; (void) s.sub; (void) s.fineTune; (void) s.warp; (void) s.wild;
    (void) s.ampAttack; (void) s.ampDecay; (void) s.ampSustain; (void) s.ampRelease; (void) s.volume;
    (void) s.runSpeed; (void) s.runLfo;

    // ModFrame holds exactly six plain floats, so they can be set in one chained assignment.
    ModFrame f;
    f.lfoA = f.lfoB = f.modSine = f.stepA = f.stepB = f.stepBGated = 1.0f;
    EXPECT_EQ (f.stepBGated, 1.0f);
}
