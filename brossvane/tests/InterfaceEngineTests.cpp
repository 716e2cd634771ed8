/*
 * Checks the sound engine: a bank of 16 voices started and released by note, each voice built from
 * envelopes and a harmonic series, an effect section feeding stereo output, and DC blockers. The
 * static_asserts fix member types, function signatures and enum values, so any layout change fails
 * the build. The tests then drive each piece at fixed rates and block sizes. The processor gathers
 * its parameters into an EngineParams snapshot and renders a vibrato LFO into its own buffer.
 * renderAll takes a mix buffer and that vibrato buffer together with the snapshot.
 */
#include "BrossvaneInterfaceTestSupport.h"

#include <gtest/gtest.h>

// The engine: voice bank, MIDI, block loop, organ voice, effect section and output stage.

// ---- Voice bank, MIDI and block loop ----

static_assert (same<Member<decltype (kVibratoRateOffsets[0])>, float> && countOf (kVibratoRateOffsets) == 4);
static_assert (same<Member<decltype (kVibratoDepths[0])>, float> && countOf (kVibratoDepths) == 4);
// The fixed array limits the bank to 16 voices. startCounter is copied into the started voice's
// startOrder, so the first start gives 1 to both.
static_assert (same<decltype (VoiceBank::voices), Voice[16]>);
static_assert (same<decltype (VoiceBank::startCounter), uint64_t>);
static_assert (same<decltype (&VoiceBank::allocateVoice), void (VoiceBank::*) (int, double)>);
static_assert (same<decltype (&VoiceBank::noteOff), void (VoiceBank::*) (int)>);
static_assert (same<decltype (&VoiceBank::resetAll), void (VoiceBank::*)()>);
static_assert (same<decltype (&VoiceBank::prepareAll), void (VoiceBank::*)()>);
static_assert (same<decltype (&VoiceBank::renderAll),
                    void (VoiceBank::*) (float*, const float*, int, const EngineParams&)>);
static_assert (same<decltype (&BrossvaneProcessor::snapshotEngineParams), void (BrossvaneProcessor::*)()>);

TEST (BrossvaneInterface, VoiceBankAndBlockLoop)
{
    EXPECT_FLOAT_EQ (kVibratoRateOffsets[1], -2.5f);
    EXPECT_FLOAT_EQ (kVibratoDepths[3], 0.08f);

    VoiceBank bank;
    bank.prepareAll();
    // The first note takes voice 0 and moves the counter from 0 to 1.
    bank.allocateVoice (60, 44100.0);
    EXPECT_EQ (bank.startCounter, 1u);
    EXPECT_TRUE (bank.voices[0].active && bank.voices[0].held);
    EXPECT_EQ (bank.voices[0].startOrder, 1u);
    bank.allocateVoice (60, 44100.0); // the same note restarts its voice
    EXPECT_FALSE (bank.voices[1].active);

    EngineParams params;
    params.levels[0] = 8.0f;
    params.volume = 0.45f;
    std::vector<float> mix (32, 0.0f), vib (32, 0.0f);
    bank.renderAll (mix.data(), vib.data(), 32, params);
    // Note-off only clears held, so the voice stays active while its release runs.
    bank.noteOff (60);
    EXPECT_FALSE (bank.voices[0].held);
    EXPECT_TRUE (bank.voices[0].active);
    bank.resetAll();
    EXPECT_FALSE (bank.voices[0].active);
    // After a reset a voice's note is −1, which matches no MIDI note.
    EXPECT_EQ (bank.voices[0].note, -1);

    BrossvaneProcessor p;
    p.prepareToPlay (48000.0, 64);
    EXPECT_DOUBLE_EQ (p.sampleRate, 48000.0);
    // The mix is rendered in a single channel and the vibrato in its own buffer. Both are sized to
    // the block size given to prepareToPlay.
    EXPECT_EQ (p.mixBuffer.getNumChannels(), 1);
    EXPECT_EQ (p.mixBuffer.getNumSamples(), 64);
    EXPECT_EQ (p.vibratoBuffer.getNumSamples(), 64);

    p.snapshotEngineParams();
    EXPECT_DOUBLE_EQ (p.engineParams.rate, 48000.0);
    // Levels are indexed by harmonic number minus one, so drawbar 2 sits at kHarmonicNumbers[2] −
    // 1. Slots with no drawbar stay 0, and the 9 drawbars fill 9 of the 16 slots.
    EXPECT_FLOAT_EQ (p.engineParams.levels[kHarmonicNumbers[2] - 1], p.rawParameters[2]->load());
    EXPECT_EQ (p.engineParams.levels[4], 0.0f); // harmonic 5 has no drawbar

    p.renderVibratoLfo (64);
    const double afterBlock = p.vibratoPhase;
    EXPECT_GT (afterBlock, 0.0);
    // Rendering 64 more samples at the same rate adds the same phase again, so the total is twice
    // the first block's.
    p.renderVibratoLfo(); // the whole buffer: one more block's worth of phase
    EXPECT_NEAR (p.vibratoPhase, 2.0 * afterBlock, 1.0e-12);

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
    p.processBlock (buffer, midi);
    // The MIDI buffer is empty after processBlock, in line with producesMidi() being false, and
    // note 69 has landed in voice 0.
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_TRUE (p.voices.voices[0].active);
    EXPECT_EQ (p.voices.voices[0].note, 69);
}

// ---- Organ voice ----

static_assert (same<Member<decltype (kHarmonicNumbers[0])>, int> && countOf (kHarmonicNumbers) == 9);
// EnvelopeStage is a 4-byte signed type whose values compare directly with integers: idle 0,
// attack 1, decay 2, sustain 3, release 4.
static_assert (sizeof (EnvelopeStage) == 4 && std::is_signed_v<std::underlying_type_t<EnvelopeStage>>);
static_assert (same<decltype (Envelope::stage), EnvelopeStage>);
static_assert (same<decltype (Envelope::level), float> && same<decltype (Envelope::attackInc), float>);
static_assert (same<decltype (Envelope::decayCoef), float> && same<decltype (Envelope::releaseCoef), float>);
static_assert (same<decltype (Envelope::sustain), float>);
static_assert (same<decltype (&Envelope::setup), void (Envelope::*) (float, float, float, float, double)>);
static_assert (EnvelopeStage::release == 4 && 0 == EnvelopeStage::idle && EnvelopeStage::decay != 3);

static_assert (same<decltype (Voice::startOrder), uint64_t>);
static_assert (same<decltype (Voice::note), int32_t>);
static_assert (same<decltype (Voice::active), bool> && same<decltype (Voice::held), bool>);
static_assert (same<decltype (Voice::mainPhase), double> && same<decltype (Voice::percPhase), double>);
static_assert (same<decltype (Voice::mainEnv), Envelope> && same<decltype (Voice::percEnv), Envelope>
               && same<decltype (Voice::clickEnv), Envelope>);
static_assert (same<decltype (Voice::pink), float[7]>);
static_assert (same<decltype (Voice::noiseSeed), uint32_t>);
static_assert (same<decltype (Voice::bpA1), float> && same<decltype (Voice::bpA2), float>
               && same<decltype (Voice::bpA3), float>);
static_assert (same<decltype (Voice::bpIc1), float> && same<decltype (Voice::bpIc2), float>);
static_assert (same<decltype (Voice::lpCoef), float> && same<decltype (Voice::lpState), float>);
static_assert (same<decltype (Voice::bpCountdown), int32_t>);
static_assert (same<decltype (&Voice::start), void (Voice::*) (int, double)>);
static_assert (same<decltype (&Voice::release), void (Voice::*)()>);
static_assert (same<decltype (&Voice::reset), void (Voice::*)()>);
static_assert (same<decltype (&Voice::prepare), void (Voice::*)()>);
static_assert (same<decltype (&Voice::render), void (Voice::*) (float*, const float*, int, const EngineParams&)>);

static_assert (same<decltype (EngineParams::rate), double>);
static_assert (same<decltype (EngineParams::levels), float[16]>);
static_assert (same<decltype (EngineParams::percussion), int32_t>);
static_assert (same<decltype (EngineParams::transistor), float> && same<decltype (EngineParams::click), float>
               && same<decltype (EngineParams::volume), float> && same<decltype (EngineParams::drive), float>
               && same<decltype (EngineParams::shape), float> && same<decltype (EngineParams::limit), float>
               && same<decltype (EngineParams::bend), float>);

static_assert (same<decltype (&maxHarmonicCount), int (*) (float, double)>);
static_assert (same<decltype (&sumHarmonicSeries), float (*) (double, const float*, int)>);

TEST (BrossvaneInterface, OrganVoice)
{
    EXPECT_EQ (kHarmonicNumbers[1], 2);
    EXPECT_EQ (kHarmonicNumbers[8], 16);

    Envelope env;
    EXPECT_EQ (env.stage, EnvelopeStage::idle);
    EXPECT_EQ (env.stage, 0); // stages compare with their numbers
    EXPECT_NE (env.stage, 1);
    // With these arguments the sustain comes out as 7 / 10. An attack of 0 still spans 0.002 s, so
    // at 44100 Hz the increment is 1 / 88.2.
    env.setup (0.0f, 5.0f, 7.0f, 4.0f, 44100.0f);
    EXPECT_FLOAT_EQ (env.sustain, 0.7f);
    EXPECT_NEAR (env.attackInc, 1.0f / (0.002f * 44100.0f), 1.0e-6f);
    Envelope click;
    click.setup (-2.0f, 1.2f, 0.0f, 0.0f, 48000.0); // a double rate is taken as a float
    // An attack of −2 gives an increment of exactly 1.0.
    EXPECT_EQ (click.attackInc, 1.0f);
    EXPECT_EQ ((int) EnvelopeStage::attack, 1);
    EXPECT_EQ ((int) EnvelopeStage::decay, 2);
    EXPECT_EQ ((int) EnvelopeStage::sustain, 3);
    EXPECT_EQ ((int) EnvelopeStage::release, 4);

    // Both counts fit harmonics kept below half the rate and capped at 16. 22050 / 6271.93 ≈ 3.5
    // gives 3, while 22050 / 220 ≈ 100 is cut to 16.
    EXPECT_EQ (maxHarmonicCount (220.0f, 44100.0), 16);
    EXPECT_EQ (maxHarmonicCount (6271.93f, 44100.0), 3);
    float levels[16] = { 1.0f };
    // One harmonic at level 1 and phase 0.25 sums to 1, which agrees with sin(2π × 0.25) and a
    // phase given in cycles.
    EXPECT_NEAR (sumHarmonicSeries (0.25, levels, 1), 1.0f, 1.0e-6f);

    Voice voice;
    // A voice that has not been started has seed 22222 and a low-pass coefficient of 1.
    EXPECT_EQ (voice.noiseSeed, 22222u);
    EXPECT_EQ (voice.lpCoef, 1.0f);
    voice.start (69, 44100.0);
    EXPECT_EQ (voice.note, 69);
    EXPECT_EQ (voice.mainEnv.stage, EnvelopeStage::attack);
    // Starting a voice reseeds its noise from the note: 69 × 7919 + 12345 = 558756. The same note
    // therefore always starts from the same seed.
    EXPECT_EQ (voice.noiseSeed, 69u * 7919u + 12345u);

    EngineParams params;
    params.levels[0] = 8.0f;
    params.volume = 0.45f;
    float mix[32] = {}, vib[32] = {};
    voice.render (mix, vib, 32, params);
    voice.release();
    EXPECT_FALSE (voice.held);
    EXPECT_EQ (voice.mainEnv.stage, EnvelopeStage::release);
    EXPECT_EQ (voice.clickEnv.stage, 4);
    // prepare leaves the voice inactive, and reset also sets its note to −1.
    voice.prepare();
    EXPECT_FALSE (voice.active);
    voice.start (70, 44100.0);
    voice.reset();
    EXPECT_EQ (voice.note, -1);
}

// ---- Effect section and output stage ----

static_assert (same<decltype (EffectSection::rate), double>);
static_assert (same<decltype (EffectSection::lpCoef), float> && same<decltype (EffectSection::lpState), float>);
static_assert (same<decltype (EffectSection::hpCoef), float> && same<decltype (EffectSection::hpState), float>);
static_assert (same<decltype (EffectSection::reverb), juce::Reverb>);
static_assert (same<decltype (EffectSection::wetBuffer), juce::AudioBuffer<float>>);
static_assert (same<decltype (&EffectSection::prepare), void (EffectSection::*) (double, int)>);
static_assert (same<decltype (&EffectSection::reset), void (EffectSection::*)()>);
static_assert (same<decltype (DcBlocker::R), float> && same<decltype (DcBlocker::x1), float>
               && same<decltype (DcBlocker::y1), float>);

TEST (BrossvaneInterface, EffectSectionAndDcBlocker)
{
    EffectSection effects;
    EXPECT_EQ (effects.lpCoef, 1.0f);
    EXPECT_EQ (effects.wetBuffer.getNumSamples(), 0);
    // prepare gives the wet buffer two channels and twice the block size, so 16 gives 32.
    effects.prepare (44100.0, 16);
    EXPECT_EQ (effects.wetBuffer.getNumChannels(), 2);
    EXPECT_EQ (effects.wetBuffer.getNumSamples(), 32);

    float mix[32], left[32], right[32];
    std::fill (std::begin (mix), std::end (mix), 0.5f);
    // A constant 0.5 mono mix comes out identical on both channels and is positive by the last of
    // the 32 samples.
    effects.process (mix, left, right, 32, 10.0f, 0.0f, 5.0f, 5.0f, 1.0f, -5.0f);
    EXPECT_GT (left[31], 0.0f);
    EXPECT_EQ (left[31], right[31]);
    // reset zeroes both filter states.
    effects.reset();
    EXPECT_EQ (effects.lpState, 0.0f);
    EXPECT_EQ (effects.hpState, 0.0f);

    DcBlocker blocker;
    EXPECT_FLOAT_EQ (blocker.R, 0.999f);
    EXPECT_EQ (blocker.x1, 0.0f);
    EXPECT_EQ (blocker.y1, 0.0f);
}
