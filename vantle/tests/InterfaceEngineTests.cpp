/*
 * Pins the audio engine's internal interface. The static_asserts fix the field types of the
 * effects, delay line, DC blocker, voice bank, voice, envelope, oscillator and filter section, and
 * the numbers behind the stage, waveform and sequencer-destination enumerators. The tests call
 * each engine piece directly, using small sample rates and hand-filled ParameterSnapshot objects.
 * They check sizes, counters and values that follow from simple arithmetic. VoiceBank holds six
 * Voice objects and a list of held notes, and noteOn, noteOff, advanceStep and render all read
 * their settings from the snapshot passed in.
 */
#include "VantleInterfaceTestSupport.h"

#include <gtest/gtest.h>

// The engine: block processing, effects, the voice bank, sequencer and voice.

//==============================================================================
// Block processing, effects and output stage

static_assert (std::is_same_v<decltype (VP::Effects::sampleRate), double>);
static_assert (std::is_same_v<decltype (VP::Effects::flangerLine), VP::DelayLine>);
static_assert (std::is_same_v<decltype (VP::Effects::echoLine), VP::DelayLine>);
static_assert (std::is_same_v<decltype (VP::Effects::flangerLfoPhase), double>);
static_assert (std::is_same_v<decltype (VP::Effects::dcBlocker), VP::DcBlocker>);
static_assert (std::is_same_v<decltype (VP::DelayLine::writeIndex), int>);
static_assert (std::is_same_v<decltype (VP::DcBlocker::R), float>);
static_assert (std::is_same_v<decltype (VP::DcBlocker::x1), float>);
static_assert (std::is_same_v<decltype (VP::DcBlocker::y1), float>);

TEST (InterfaceBlock, EffectsAndDelayLine)
{
    VP::DelayLine line;
    line.resize (10);
    // resize(10) yields 14 samples, four more than asked for.
    EXPECT_EQ (line.samples.size(), 14u);
    EXPECT_EQ (line.writeIndex, 0);
    line.resize (-20);
    // A negative length still leaves the four extra samples: resize(-20) gives a size of 4.
    EXPECT_EQ (line.samples.size(), 4u);

    VP::Effects effects;
    effects.prepare (48000.0);
    EXPECT_DOUBLE_EQ (effects.sampleRate, 48000.0);
    // Buffer sizes at 48 kHz: the flanger line holds 0.05 s, so 2400 + 4 = 2404 samples. The echo
    // line holds 4 s, so 192000 + 4 = 192004 samples.
    EXPECT_EQ (effects.flangerLine.samples.size(), (size_t) (48000 * 0.05) + 4);
    EXPECT_EQ (effects.echoLine.samples.size(), (size_t) (48000 * 4) + 4);
    EXPECT_DOUBLE_EQ (effects.flangerLfoPhase, 0.0);

    // Dry settings pass the mix through.
    float mix[8] = { 1.0f, -0.5f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    // The ten numbers are the effect settings in the order process takes them. Only the first two
    // samples are checked afterwards.
    effects.process (mix, 8, -8.29f, 1.89f, 0.006f, 0.0f, 0.0f, 0.384f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ (mix[0], 1.0f);
    EXPECT_FLOAT_EQ (mix[1], -0.5f);
}

TEST (InterfaceBlock, ProcessorBlockCalls)
{
    VP p;
    p.prepareToPlay (44100.0, 64);
    EXPECT_GE (p.mixBuffer.getNumSamples(), 64);
    EXPECT_GE (p.vibratoBuffer.getNumSamples(), 64);
    // The factor 31.4159… is 10π. At 44100 Hz that gives R = 1 − 0.000712 ≈ 0.999288.
    EXPECT_FLOAT_EQ (p.effects.dcBlocker.R, 1.0f - (float) (31.41592653589793 / 44100.0));

    p.updateParameterSnapshot();
    EXPECT_DOUBLE_EQ (p.snapshot.sampleRate, 44100.0);
    p.clockSequencer (0, 32);

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    p.processBlock (buffer, midi);
    // processBlock consumes the incoming MIDI: the buffer is empty afterwards, and the note-on has
    // opened voice 0's gate.
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_TRUE (p.voiceBank.voices[0].gate);
}

//==============================================================================
// Voice bank and sequencer

static_assert (std::is_same_v<decltype (VP::HeldNote::note), int>);
static_assert (std::is_same_v<decltype (VP::HeldNote::velocity), int>);
static_assert (std::is_same_v<decltype (VP::VoiceBank::noteCounter), std::uint64_t>);
static_assert (std::is_same_v<decltype (VP::VoiceBank::step), int>);
// voices is a fixed array of six, so the bank never holds more than six voices.
static_assert (std::tuple_size_v<decltype (VP::VoiceBank::voices)> == 6);
static_assert (std::is_same_v<std::remove_reference_t<decltype (std::declval<VP::VoiceBank&>().voices[0])>, VP::Voice>);
static_assert (std::is_same_v<std::remove_reference_t<decltype (std::declval<VP::VoiceBank&>().heldNotes[0])>, VP::HeldNote>);

TEST (InterfaceVoiceBank, NoteAndStepOperations)
{
    VP::ParameterSnapshot s;
    s.monoOn = false;
    s.seqKeyed = true;
    VP::VoiceBank bank;
    bank.prepare (44100.0);
    // The step stays at -1 after prepare, and a keyed noteOn sets it to 0.
    EXPECT_EQ (bank.step, -1);

    bank.noteOn (60, 127, s);
    EXPECT_EQ (bank.step, 0);
    EXPECT_EQ (bank.voices[0].note, 60);
    // Velocity 127 is stored as level 10, the same value velocityToLevel gives at the end of this
    // test.
    EXPECT_FLOAT_EQ (bank.voices[0].velocity, 10.0f);
    EXPECT_EQ (bank.noteCounter, 1u);
    // noteCounter counts note-ons. With voice 0 taken, the next voice allocated is voice 1.
    EXPECT_EQ (&bank.allocateVoice(), &bank.voices[1]);

    bank.nextStep();
    EXPECT_EQ (bank.step, 1);
    s.seqKeyed = false;
    // With seqKeyed off, advanceStep still moves the bank from step 1 to step 2 and copies the
    // step into voice 0.
    bank.advanceStep (s);
    EXPECT_EQ (bank.step, 2);
    EXPECT_EQ (bank.voices[0].step, 2);

    float mix[32] = {};
    bank.render (mix, 0, 32, s);
    bank.noteOff (60, s);
    EXPECT_FALSE (bank.voices[0].gate);
    bank.allNotesOff();
    EXPECT_EQ (bank.voices[0].note, -1);
    // allNotesOff resets the voice's note to -1 but leaves the bank's step at 2.
    EXPECT_EQ (bank.step, 2);

    s.monoOn = true;
    bank.noteOn (64, 100, s);
    // In mono mode the note is recorded in heldNotes with its raw MIDI velocity of 100, not the
    // converted level.
    ASSERT_EQ (bank.heldNotes.size(), 1u);
    EXPECT_EQ (bank.heldNotes[0].note, 64);
    EXPECT_EQ (bank.heldNotes[0].velocity, 100);

    float (*toLevel) (int) = &VP::velocityToLevel;
    EXPECT_FLOAT_EQ (toLevel (127), 10.0f);
}

//==============================================================================
// Voice DSP

static_assert (std::is_same_v<decltype (VP::Voice::note), int>);
static_assert (std::is_same_v<decltype (VP::Voice::gate), bool>);
static_assert (std::is_same_v<decltype (VP::Voice::age), std::uint64_t>);
static_assert (std::is_same_v<decltype (VP::Voice::step), int>);
static_assert (std::is_same_v<decltype (VP::Voice::sampleRate), double>);
static_assert (std::is_same_v<decltype (VP::Voice::velocity), float>);
static_assert (std::is_same_v<decltype (VP::Voice::targetPitch), float>);
static_assert (std::is_same_v<decltype (VP::Voice::glideCoefficient), float>);
static_assert (std::is_same_v<decltype (VP::Voice::glidedPitch), float>);
static_assert (std::is_same_v<decltype (VP::Voice::ampEnvelope), VP::Envelope>);
static_assert (std::is_same_v<decltype (VP::Voice::filterEnvelope), VP::Envelope>);
static_assert (std::is_same_v<decltype (VP::Voice::pulseEnvelope), VP::Envelope>);
static_assert (std::is_same_v<decltype (VP::Voice::vibratoDelayCount), int>);
static_assert (std::is_same_v<decltype (VP::Voice::pulseCount), int>);
static_assert (std::is_same_v<decltype (VP::Voice::osc1), VP::Oscillator>);
static_assert (std::is_same_v<decltype (VP::Voice::osc2), VP::Oscillator>);
static_assert (std::is_same_v<decltype (VP::Voice::ringPhase), double>);
static_assert (std::is_same_v<decltype (VP::Voice::filterOffsetCoefficient), float>);
static_assert (std::is_same_v<decltype (VP::Voice::filterOffset), float>);
static_assert (std::is_same_v<decltype (VP::Voice::ringPitchCoefficient), float>);
static_assert (std::is_same_v<decltype (VP::Voice::ringPitch), float>);
static_assert (std::is_same_v<decltype (VP::Voice::upperPoleCoefficient), float>);
static_assert (std::is_same_v<decltype (VP::Voice::upperPoleState), float>);
static_assert (std::is_same_v<decltype (VP::Voice::lowerPoleCoefficient), float>);
static_assert (std::is_same_v<decltype (VP::Voice::lowerPoleState), float>);
static_assert (std::tuple_size_v<decltype (VP::Voice::sections)> == 6);
static_assert (std::is_integral_v<decltype (VP::Voice::sampleCounter)>);
static_assert (std::is_same_v<decltype (VP::Envelope::stage), int>);
static_assert (std::is_same_v<decltype (VP::Envelope::value), float>);
static_assert (std::is_same_v<decltype (VP::Oscillator::phase), double>);
static_assert (std::is_same_v<decltype (VP::Oscillator::pending), float>);
static_assert (std::is_same_v<decltype (VP::FilterSection::ic1eq), float>);
// The enumerators' plain numbers are pinned because the snapshot and envelope keep them in int
// fields, as the next test shows.
static_assert (VP::Envelope::Stage::idle == 0 && VP::Envelope::Stage::attack == 1 && VP::Envelope::Stage::decay == 2
               && VP::Envelope::Stage::sustain == 3 && VP::Envelope::Stage::release == 4);
static_assert ((int) VP::Waveform::sine == 0 && (int) VP::Waveform::saw == 1 && (int) VP::Waveform::triangle == 2
               && (int) VP::Waveform::pulse == 3);
static_assert ((int) VP::SeqDestination::off == 0 && (int) VP::SeqDestination::osc1 == 1
               && (int) VP::SeqDestination::osc2 == 2 && (int) VP::SeqDestination::bothOsc == 3
               && (int) VP::SeqDestination::amp == 4 && (int) VP::SeqDestination::filter == 5
               && (int) VP::SeqDestination::width == 6 && (int) VP::SeqDestination::ring == 7);

TEST (InterfaceVoice, EnumeratorsStandInForTheirNumbers)
{
    VP::ParameterSnapshot s;
    s.osc1Wave = VP::Waveform::saw;
    s.seqDest = VP::SeqDestination::ring;
    VP::Envelope e;
    e.stage = VP::Envelope::attack;
    // The int fields compare directly with the numbers the enumerators stand for.
    EXPECT_EQ (s.osc1Wave, 1);
    EXPECT_EQ (s.seqDest, 7);
    EXPECT_EQ (e.stage, 1);
}

TEST (InterfaceVoice, NoteOperations)
{
    VP::ParameterSnapshot s;
    s.vibDelaySeconds = 0.5f;
    s.pulseSeconds = 0.1f;
    VP::Voice v;
    // At 1000 Hz, sample counts equal milliseconds. glidedPitch starts at -100.
    v.prepare (1000.0);
    EXPECT_DOUBLE_EQ (v.sampleRate, 1000.0);
    EXPECT_FLOAT_EQ (v.glidedPitch, -100.0f);

    v.noteOn (69, 5.0f, true, s);
    EXPECT_EQ (v.note, 69);
    EXPECT_TRUE (v.gate);
    EXPECT_FLOAT_EQ (v.targetPitch, 5.0f);
    // The first note sets both target and glided pitch to 5.0, and the vibrato delay becomes 0.5 s
    // × 1000 = 500 samples.
    EXPECT_FLOAT_EQ (v.glidedPitch, 5.0f);
    EXPECT_EQ (v.vibratoDelayCount, 500);
    EXPECT_EQ (v.ampEnvelope.stage, VP::Envelope::attack);

    v.changeNote (81, 6.0f, false, s);
    // changeNote sets the new target pitch of 6.0. The glided pitch is not checked here.
    EXPECT_FLOAT_EQ (v.targetPitch, 6.0f);
    v.startPulse (3, s);
    EXPECT_EQ (v.step, 3);
    // startPulse records step 3 and counts 0.1 s × 1000 = 100 samples.
    EXPECT_EQ (v.pulseCount, 100);
    EXPECT_EQ (v.pulseEnvelope.stage, VP::Envelope::attack);

    v.noteOff();
    EXPECT_FALSE (v.gate);
    v.retrigger (s);
    EXPECT_TRUE (v.gate);

    std::vector<float> vibrato (32, 0.0f);
    // The snapshot's vibrato pointer is aimed at a buffer as long as the 32-sample render.
    s.vibrato = vibrato.data();
    float mix[32] = {};
    v.render (mix, 0, 32, s);

    v.reset();
    EXPECT_EQ (v.note, -1);
    EXPECT_EQ (v.step, -1);
    // After reset, note and step are back at -1, while ringPitch reads 5.0.
    EXPECT_FLOAT_EQ (v.ringPitch, 5.0f);
}

TEST (InterfaceVoice, EnvelopeOscillatorAndHelpers)
{
    VP::Envelope e;
    // With these settings the sustain level is 0.5 and the attack moves 0.5 per tick, so one tick
    // from the attack stage reaches 0.5.
    e.setup (0.0f, 0.0f, 5.0f, 0.0f, 1000.0);
    EXPECT_FLOAT_EQ (e.sustainLevel, 0.5f);
    EXPECT_FLOAT_EQ (e.attackIncrement, 0.5f);
    e.stage = VP::Envelope::attack;
    e.tick();
    EXPECT_FLOAT_EQ (e.value, 0.5f);
    EXPECT_GT (e.decayCoefficient, 0.0f);
    EXPECT_GT (e.releaseCoefficient, 0.0f);

    EXPECT_FLOAT_EQ (VP::Oscillator::waveform (VP::Waveform::saw, 0.25), 0.5f);
    // waveform accepts either the enumerator or its plain int; saw at phase 0.25 gives 0.5 both
    // ways.
    EXPECT_FLOAT_EQ (VP::Oscillator::waveform (1, 0.25), 0.5f);
    VP::Oscillator osc;
    float out = 1.0f;
    // On a fresh oscillator, tick returns -1 here and writes 0 into out.
    EXPECT_FLOAT_EQ (osc.tick (0.1, VP::Waveform::sine, -1.0f, out), -1.0f);
    EXPECT_FLOAT_EQ (out, 0.0f);

    const VP::FilterSection section;
    EXPECT_FLOAT_EQ (section.g, 0.0f);
    // A default section has g at 0 and k at 1.
    EXPECT_FLOAT_EQ (section.k, 1.0f);

    // Pitch 5 at 44000 Hz gives 0.01 of a cycle per sample, which is 440/44000. Pitch 20 at 44100
    // Hz gives 0.45.
    EXPECT_DOUBLE_EQ (VP::pitchToIncrement (5.0f, 44000.0), 0.01);
    EXPECT_DOUBLE_EQ (VP::pitchToIncrement (20.0f, 44100.0), 0.45);
    // velocityScale(0, 3) is 10, and velocityScale(10, 10) is 15.
    EXPECT_FLOAT_EQ (VP::velocityScale (0.0f, 3.0f), 10.0f);
    EXPECT_FLOAT_EQ (VP::velocityScale (10.0f, 10.0f), 15.0f);
}
