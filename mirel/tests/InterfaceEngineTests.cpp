/*
 * Pins the member types and array sizes of the processor's audio engine and exercises its parts in
 * isolation: the DC blocker, echo, reverb, voice bank, parameter snapshot, envelope and single
 * voice. Each static_assert fixes a field's type or a fixed array's length, so a change to the
 * engine's layout breaks the build. The tests feed small buffers and hand-set parameters through
 * prepare, process, noteOn, startNote and similar calls, then check the exact state left behind.
 * That state includes how notes map to pitch, how MIDI controllers map to 0–10 values and how
 * voices move through gate and envelope stages.
 */
#include "MirelInterfaceTestSupport.h"

#include <gtest/gtest.h>

// The engine: block processing, global effects, the voice bank and voice.

//==============================================================================
// Block processing and global effects

static_assert (same<decltype (P::defaultTempo), double>);
static_assert (same<decltype (P::voiceBank), P::VoiceBank>);
static_assert (same<decltype (P::voiceParams), P::VoiceParams>);
static_assert (same<decltype (P::echo), P::Echo> && same<decltype (P::reverb), P::ReverbUnit>);
// Exactly two DC blockers sit on the output.
static_assert (same<decltype (P::outputDcBlockers)::value_type, P::DcBlocker> && std::tuple_size_v<decltype (P::outputDcBlockers)> == 2);
static_assert (same<decltype (P::voiceMixBuffer), juce::AudioBuffer<float>>);
static_assert (same<decltype (P::modulationBuffer), juce::AudioBuffer<float>>);
static_assert (same<decltype (P::effectBuffer), juce::AudioBuffer<float>>);
static_assert (same<decltype (P::sampleRate), double>);
static_assert (same<decltype (P::pitchBend), float> && same<decltype (P::modWheel), float> && same<decltype (P::channelPressure), float>);
static_assert (same<decltype (P::sustainPedal), bool> && same<decltype (P::lastMonoMode), bool>);
static_assert (same<decltype (P::sustainedKeys)::value_type, int>);
static_assert (same<decltype (P::lfoPhases)::value_type, double> && std::tuple_size_v<decltype (P::lfoPhases)> == 4);
static_assert (same<decltype (P::generatorPink)::value_type, P::PinkNoise> && std::tuple_size_v<decltype (P::generatorPink)> == 5);
static_assert (same<decltype (P::sampleHoldPhase), double> && same<decltype (P::phaserLfoPhase), double>);
static_assert (same<decltype (P::beatPosition), double> && same<decltype (P::sampleHoldValue), float>);
static_assert (same<decltype (P::sampleHoldStep), juce::int64>);
// The meter levels are atomics so they can be read from another thread; they start at -60, as the
// test checks.
static_assert (same<decltype (P::meterDb)::value_type, std::atomic<float>> && std::tuple_size_v<decltype (P::meterDb)> == 2);
static_assert (same<decltype (P::generatorRandom), juce::Random>);
static_assert (same<decltype (P::DcBlocker::coefficient), float>);
static_assert (same<decltype (P::DcBlocker::previousInput), float> && same<decltype (P::DcBlocker::previousOutput), float>);
static_assert (same<decltype (P::Echo::lineLeft), P::DelayLine> && same<decltype (P::Echo::lineRight), P::DelayLine>);
static_assert (same<decltype (P::Echo::smoothedDelay), float>);
static_assert (same<decltype (P::ReverbUnit::work), juce::AudioBuffer<float>>);

TEST (InterfaceBlockProcessing, EffectsInTheirShortForms)
{
    P::DcBlocker blocker;
    EXPECT_FLOAT_EQ (blocker.coefficient, 0.999f);

    P::Echo echo;
    // smoothedDelay is -1 until the first process call, after which it holds a positive value.
    EXPECT_EQ (echo.smoothedDelay, -1.0f);
    echo.prepare (48000.0);
    // The delay line holds 2.75 seconds plus four samples of slack: at 48 kHz that is 132000 + 4 =
    // 132004 samples.
    EXPECT_EQ (echo.lineLeft.buffer.size(), (size_t) (2.75 * 48000.0) + 4);
    echo.clear();
    std::vector<float> left (64, 1.0f), right (64, 1.0f);
    echo.process (left.data(), right.data(), 64); // its controls unset: mix 0, no wet output
    // The block is overwritten, not added to: inputs of 1 come out as 0 with the mix left at zero.
    EXPECT_EQ (left[63], 0.0f);
    EXPECT_GT (echo.smoothedDelay, 0.0f);

    P::ReverbUnit reverb;
    reverb.prepare (48000.0, 64);
    EXPECT_EQ (reverb.work.getNumChannels(), 2);
    std::vector<float> in (64, 0.0f), outLeft (64, 1.0f), outRight (64, 1.0f);
    // Both input channels share one silent buffer, and the preset 1s in the outputs become 0, so
    // the reverb writes its outputs rather than accumulating into them.
    reverb.process (in.data(), in.data(), outLeft.data(), outRight.data(), 64);
    EXPECT_EQ (outLeft[0], 0.0f);
    EXPECT_EQ (outRight[63], 0.0f);

    // The processor's own echo reads its controls from construction on, before any prepareToPlay.
    P processor;
    processor.setParameterByIndex (row ("Echo Time"), 0.001f);
    processor.setParameterByIndex (row ("Echo Mix"), 10.0f);
    processor.echo.prepare (1000.0);
    std::vector<float> impulse (8, 0.0f), silent (8, 0.0f);
    impulse[0] = 1.0f;
    processor.echo.process (impulse.data(), silent.data(), 8);
    EXPECT_FLOAT_EQ (impulse[1], 1.0f); // the 1 ms delay at 1 kHz: one sample later, at full wet level

    EXPECT_EQ (processor.defaultTempo, 120.0);
    EXPECT_EQ (processor.sampleHoldStep, -1);
    EXPECT_EQ (processor.meterDb[0].load(), -60.0f);
    processor.prepareToPlay (48000.0, 16);
    EXPECT_EQ (processor.sampleRate, 48000.0);
    // With a block size of 16, prepareToPlay sizes the voice mix buffer at 32 samples, twice the
    // announced block; the block processed below has 64 samples.
    EXPECT_EQ (processor.voiceMixBuffer.getNumSamples(), 32);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    processor.processBlock (buffer, midi);
    // processBlock consumes the MIDI it handles, leaving the buffer empty, and the note-on lands
    // on the first voice.
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_EQ (processor.voiceBank.voices[0].note, 60);
}

//==============================================================================
// Voice bank and note handling

static_assert (same<decltype (P::VoiceBank::voices)::value_type, P::Voice> && std::tuple_size_v<decltype (P::VoiceBank::voices)> == 9);
static_assert (same<decltype (P::VoiceBank::heldKeys)::value_type, int>);
static_assert (same<decltype (P::VoiceBank::keyVelocity)::value_type, float> && std::tuple_size_v<decltype (P::VoiceBank::keyVelocity)> == 128);
// ageCounter is an unsigned 32-bit value, so it wraps around instead of overflowing.
static_assert (same<decltype (P::VoiceBank::ageCounter), std::uint32_t>);
static_assert (same<decltype (P::VoiceBank::lastPitch), float> && same<decltype (P::VoiceBank::sampleRate), double>);
// allocateVoice hands back a reference into voices, so it always yields a voice and never a copy.
static_assert (same<decltype (std::declval<P::VoiceBank&>().allocateVoice()), P::Voice&>);

TEST (InterfaceVoiceBank, NotesThroughTheBankAndTheDispatch)
{
    P::VoiceParams params;
    params.sampleRate = 48000.0;
    P::VoiceBank bank;
    bank.prepare (48000.0);
    // lastPitch stays -1 until a note has played.
    EXPECT_EQ (bank.lastPitch, -1.0f);

    P::Voice& free = bank.allocateVoice();
    // On a fresh bank every voice is free and allocation picks the first one.
    EXPECT_EQ (&free, &bank.voices[0]);

    bank.noteOn (69, 10.0f, params);
    EXPECT_EQ (bank.keyVelocity[69], 10.0f);
    EXPECT_EQ (bank.voices[0].note, 69);
    // Note 69 maps to pitch 5.0, and the voice test below maps note 81 to 6.0, so twelve semitones
    // add exactly 1.0 to pitch.
    EXPECT_EQ (bank.lastPitch, 5.0f);
    std::vector<float> left (32, 0.0f), right (32, 0.0f);
    bank.render (left.data(), right.data(), 0, 32, params);
    // Here noteOff only drops the gate; the voice keeps its note.
    bank.noteOff (69, params);
    EXPECT_FALSE (bank.voices[0].gate);

    params.mono = true;
    // The held keys are set directly, 60 then 64; with the snapshot's priority left as
    // constructed, playMonoNote sounds 64, the later key.
    bank.heldKeys = { 60, 64 };
    bank.playMonoNote (params, false);
    EXPECT_EQ (bank.voices[0].note, 64);
    // allNotesOff empties the held-key list and frees the voice, marking it with note -1.
    bank.allNotesOff();
    EXPECT_TRUE (bank.heldKeys.empty());
    EXPECT_EQ (bank.voices[0].note, -1);

    P processor;
    // Pitch wheel value 8192 is the 14-bit centre and maps to zero bend.
    processor.handleMidiMessage (juce::MidiMessage::pitchWheel (1, 8192));
    EXPECT_EQ (processor.pitchBend, 0.0f);
    // Controller 1 at 127 gives a modWheel of 1.0 and a wheel of 10 in the voice snapshot, so the
    // snapshot works on a 0–10 scale.
    processor.handleMidiMessage (juce::MidiMessage::controllerEvent (1, 1, 127));
    EXPECT_FLOAT_EQ (processor.modWheel, 1.0f);
    EXPECT_FLOAT_EQ (processor.voiceParams.wheel, 10.0f);
}

//==============================================================================
// Synthesis voice and parameter snapshot

static_assert (same<decltype (P::VoiceParams::sampleRate), double>);
// Oscillators 1 and 2 carry a full set of fields each, while oscillator 3 has only an octave here
// plus the red and green harmonic arrays below.
static_assert (std::tuple_size_v<decltype (P::VoiceParams::osc)> == 2);
static_assert (same<decltype (P::VoiceParams::osc[0].wave), int> && same<decltype (P::VoiceParams::osc[0].voices), int>);
static_assert (same<decltype (P::VoiceParams::osc[0].detune), float> && same<decltype (P::VoiceParams::osc[0].tune), float>);
static_assert (same<decltype (P::VoiceParams::osc[0].sync), bool>);
static_assert (same<decltype (P::VoiceParams::osc3Octave), float>);
static_assert (std::tuple_size_v<decltype (P::VoiceParams::red)> == 16 && std::tuple_size_v<decltype (P::VoiceParams::green)> == 16);
static_assert (same<decltype (P::VoiceParams::noiseColour), float>);
static_assert (same<decltype (P::VoiceParams::ringIn1), int> && same<decltype (P::VoiceParams::ringIn2), int>);
static_assert (std::tuple_size_v<decltype (P::VoiceParams::mix)> == 5);
static_assert (same<decltype (P::VoiceParams::mix[0].level), float> && same<decltype (P::VoiceParams::mix[0].pan), float>);
static_assert (same<decltype (P::VoiceParams::mix[0].route), int>);
static_assert (same<decltype (P::VoiceParams::mix[0].ensembleSend), float> && same<decltype (P::VoiceParams::mix[0].phaserSend), float>);
static_assert (same<decltype (P::VoiceParams::ensembleOn), bool> && same<decltype (P::VoiceParams::phaserOn), bool>);
static_assert (same<decltype (P::VoiceParams::ensembleMix), float> && same<decltype (P::VoiceParams::ensembleDetune), float>);
static_assert (same<decltype (P::VoiceParams::ensembleReturn), float> && same<decltype (P::VoiceParams::ensembleRoute), int>);
static_assert (same<decltype (P::VoiceParams::phaserMod), float> && same<decltype (P::VoiceParams::phaserShift), float>);
static_assert (same<decltype (P::VoiceParams::phaserDepth), float> && same<decltype (P::VoiceParams::phaserReturn), float>);
static_assert (same<decltype (P::VoiceParams::phaserRoute), int>);
static_assert (std::tuple_size_v<decltype (P::VoiceParams::filter)> == 2);
static_assert (same<decltype (P::VoiceParams::filter[0].cutoff1), float> && same<decltype (P::VoiceParams::filter[0].cutoff2), float>);
static_assert (same<decltype (P::VoiceParams::filter[0].cutoff3), float> && same<decltype (P::VoiceParams::filter[0].resonance), float>);
static_assert (same<decltype (P::VoiceParams::filter[0].mix2), float> && same<decltype (P::VoiceParams::filter[0].mix3), float>);
static_assert (same<decltype (P::VoiceParams::series), bool>);
// The snapshot holds three general envelopes, matching Voice::envelopes, with the amp envelope
// kept separately.
static_assert (std::tuple_size_v<decltype (P::VoiceParams::envelope)> == 3);
static_assert (same<decltype (P::VoiceParams::amp.attack), float> && same<decltype (P::VoiceParams::amp.decay), float>);
static_assert (same<decltype (P::VoiceParams::amp.sustain), float> && same<decltype (P::VoiceParams::amp.release), float>);
static_assert (same<decltype (P::VoiceParams::volume), float>);
static_assert (same<decltype (P::VoiceParams::mainMatrix), std::vector<P::MatrixEntry>>);
static_assert (same<decltype (P::VoiceParams::panMatrix), std::vector<P::MatrixEntry>>);
static_assert (std::tuple_size_v<decltype (P::VoiceParams::lfoDelay)> == 4);
static_assert (same<decltype (P::VoiceParams::bend), float> && same<decltype (P::VoiceParams::glideTime), float>);
static_assert (same<decltype (P::VoiceParams::mono), bool> && same<decltype (P::VoiceParams::retrigger), bool>);
static_assert (same<decltype (P::VoiceParams::notePriority), int>);
// These modulation signals are read through const float pointers, so the snapshot never writes
// through them.
static_assert (same<decltype (P::VoiceParams::lfo)::value_type, const float*> && std::tuple_size_v<decltype (P::VoiceParams::lfo)> == 4);
static_assert (same<decltype (P::VoiceParams::sampleHold), const float*> && same<decltype (P::VoiceParams::phaserLfo), const float*>);
static_assert (same<decltype (P::VoiceParams::wheel), float> && same<decltype (P::VoiceParams::pressure), float>);
static_assert (same<decltype (P::MatrixEntry::source), int> && same<decltype (P::MatrixEntry::destination), int>);
static_assert (same<decltype (P::MatrixEntry::amount), float>);
static_assert (same<decltype (P::Envelope::stage), int> && same<decltype (P::Envelope::level), float>);
static_assert (same<decltype (P::Envelope::attackStep), float> && same<decltype (P::Envelope::decayCoef), float>);
static_assert (same<decltype (P::Envelope::releaseCoef), float> && same<decltype (P::Envelope::sustain), float>);
static_assert (same<decltype (P::Voice::note), int> && same<decltype (P::Voice::age), std::uint32_t>);
static_assert (same<decltype (P::Voice::index), int> && same<decltype (P::Voice::pitch), float>);
static_assert (same<decltype (P::Voice::sampleRate), double> && same<decltype (P::Voice::targetPitch), float>);
static_assert (same<decltype (P::Voice::velocity), float> && same<decltype (P::Voice::glideCoef), float>);
static_assert (same<decltype (P::Voice::gate), bool> && same<decltype (P::Voice::time), double>);
static_assert (std::tuple_size_v<decltype (P::Voice::lfoFade)> == 4);
static_assert (std::tuple_size_v<decltype (P::Voice::unisonPhases1)> == 7 && std::tuple_size_v<decltype (P::Voice::unisonPhases2)> == 7);
static_assert (same<decltype (P::Voice::masterPhase), float> && same<decltype (P::Voice::osc3Phase), float>);
static_assert (same<decltype (P::Voice::noise), P::PinkNoise>);
static_assert (same<decltype (P::Voice::osc2Dc), P::DcBlocker> && same<decltype (P::Voice::osc3Dc), P::DcBlocker>);
static_assert (same<decltype (P::Voice::envelopes)::value_type, P::Envelope> && std::tuple_size_v<decltype (P::Voice::envelopes)> == 3);
static_assert (same<decltype (P::Voice::ampEnvelope), P::Envelope>);
static_assert (same<std::decay_t<decltype (P::Voice::filters[0][0])>, P::FilterChannel>);
static_assert (same<decltype (P::Voice::ensemble), P::Ensemble> && same<decltype (P::Voice::phaser), P::Phaser>);
static_assert (same<decltype (P::Voice::coefCountdown), int>);
// There are 11 modulation destinations and 5 pan destinations, one per mix channel.
static_assert (std::tuple_size_v<decltype (P::Voice::dest)> == 11 && std::tuple_size_v<decltype (P::Voice::panDest)> == 5);
static_assert (std::tuple_size_v<decltype (P::Voice::harmonics)> == 16);
static_assert (same<decltype (P::Voice::rng), juce::Random>);

TEST (InterfaceVoice, SnapshotEnvelopeAndVoiceOperations)
{
    // kCentredSources flags the 11 sources by index: entry 0 is set and entry 3 is not.
    EXPECT_TRUE (P::kCentredSources[0]);
    EXPECT_FALSE (P::kCentredSources[3]);
    EXPECT_EQ (kCentredSources.size(), 11u);
    // clampRoute limits a route to 0 through 2: 7 becomes 2 and -1 becomes 0.
    EXPECT_EQ (P::clampRoute (7), 2);
    EXPECT_EQ (clampRoute (-1), 0);

    P processor;
    P::VoiceParams fromMember, fromStatic;
    // The member and static forms fill the snapshot the same way, and volume is copied straight
    // from the raw parameter without scaling.
    processor.updateVoiceParams (fromMember);
    P::updateVoiceParams (processor, fromStatic);
    EXPECT_EQ (fromStatic.volume, fromMember.volume);
    EXPECT_EQ (fromStatic.volume, raw (processor, "Volume"));

    P::Envelope envelope;
    // With zero attack at 48 kHz the attack step is 1/96, so reaching level 1 takes 96 steps
    // rather than jumping. A sustain of 10 becomes 1.0, and setup leaves stage 0, the same stage
    // kill leaves.
    envelope.setup (0.0f, 0.0f, 10.0f, 0.0f, 48000.0);
    EXPECT_FLOAT_EQ (envelope.attackStep, 1.0f / 96.0f);
    EXPECT_EQ (envelope.sustain, 1.0f);
    EXPECT_EQ (envelope.stage, 0);

    std::array<float, 7> phases;
    phases.fill (0.5f);
    juce::Random rng (3);
    // The seeded generator keeps the run repeatable; whatever values the others get, the first
    // phase is forced to 0.
    randomiseUnisonPhases (phases, rng);
    EXPECT_EQ (phases[0], 0.0f);

    P::VoiceParams p;
    p.sampleRate = 48000.0;
    p.amp = { -1.0f, 0.0f, 10.0f, 0.0f };
    // Mix channel 0 and the master volume are both at the full 10, so the voice has a path to the
    // output.
    p.mix[0].level = 10.0f;
    p.volume = 10.0f;
    P::Voice voice;
    voice.index = 2;
    voice.prepare (48000.0);

    // Note 81 gives a target pitch of 6.0, one unit above note 69.
    P::Voice::startNote (voice, 81, 10.0f, -1.0f, p, false);
    EXPECT_EQ (voice.note, 81);
    EXPECT_FLOAT_EQ (voice.targetPitch, 6.0f);
    EXPECT_TRUE (voice.gate);
    std::vector<float> left (32, 0.0f), right (32, 0.0f);
    // Each voice operation exists as a static function taking the voice first and as a member;
    // both forms are called to check that each builds and runs.
    P::Voice::render (voice, left.data(), right.data(), 0, 32, p);
    voice.render (left.data(), right.data(), 0, 32, p);
    P::Voice::updateFilterCoefficients (voice, p, 0.0f, 0.0f);
    voice.updateFilterCoefficients (p, 0.0f, 0.0f);
    P::Voice::release (voice);
    EXPECT_FALSE (voice.gate);
    // release drops the gate and moves the amp envelope to stage 4.
    EXPECT_EQ (voice.ampEnvelope.stage, 4);
    voice.startNote (60, 5.0f, -1.0f, p, false);
    voice.release();
    EXPECT_FALSE (voice.gate);
    // kill clears the note to -1 and returns the amp envelope straight to stage 0, skipping any
    // release.
    P::Voice::kill (voice);
    EXPECT_EQ (voice.note, -1);
    voice.startNote (60, 5.0f, -1.0f, p, false);
    voice.kill();
    EXPECT_EQ (voice.ampEnvelope.stage, 0);
}
