/*
 * Exercises the processor's block rendering, mostly through VantleRig, which schedules MIDI at
 * absolute sample positions and collects what is rendered. The cases cover where a note starts
 * within a block's slices, which MIDI messages reach the voices, controllers 120 and 123 and the
 * mono switch, pitch-wheel scaling, events past a block's end, output bounds and channel handling,
 * and what prepareToPlay resets and what it keeps. The effects unit and the delay line are also
 * checked on their own, and one case shows that steady rendering allocates nothing. Helpers such
 * as onset, rms and frequency measure the collected output.
 */
#include "VantleRig.h"

#include "AudioThreadAllocations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
    using namespace VantleRow;

    // True if any voice in the bank reports sound. The cases use its negation to mean that every
    // voice is silent.
    bool anySounding (const VantleProcessor& p)
    {
        for (const auto& v : p.voiceBank.voices)
            if (v.isSounding())
                return true;
        return false;
    }
}

TEST (VantleBlock, NotesStartAtTheirSlice)
{
    struct Case { int position, firstSample; };
    // A fresh note's first sample is 0, so sound shows one sample after the slice start.
    for (auto c : { Case { 0, 1 }, Case { 31, 1 }, Case { 32, 33 }, Case { 40, 33 }, Case { 99, 97 } })
    {
        VantleRig r (48000.0, 100); // slices of 32, 32, 32 and 4
        r.cleanSine();
        r.set (osc1Wave, 1.0f);
        r.schedule (VantleRig::noteOn (c.position, 60));
        r.render (100);
        EXPECT_EQ (onset (r.output[0], 0.0f), c.firstSample) << c.position;
    }
}

TEST (VantleBlock, NoteMessagesOnAnyChannelAndVelocityZero)
{
    VantleRig r;
    r.cleanSine();
    // A note on channel 10 still takes voice 0, so voices answer every channel.
    r.schedule (VantleRig::noteOn (0, 60, 100, 10));
    r.render (256);
    EXPECT_EQ (r.processor.voiceBank.voices[0].note, 60);
    EXPECT_TRUE (r.processor.voiceBank.voices[0].gate);

    // A note-on with velocity zero on another channel still releases note 60.
    r.schedule ({ r.position, juce::MidiMessage::noteOn (3, 60, (juce::uint8) 0) });
    r.render (256);
    EXPECT_FALSE (r.processor.voiceBank.voices[0].gate);

    r.schedule ({ r.position + 10, juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90) });
    // The program change, controller and channel pressure at the same position must leave the
    // program at 0, while the new note still takes a voice.
    r.schedule ({ r.position + 10, juce::MidiMessage::programChange (1, 5) });
    r.schedule ({ r.position + 10, juce::MidiMessage::controllerEvent (1, 7, 0) });
    r.schedule ({ r.position + 10, juce::MidiMessage::channelPressureChange (1, 30) });
    r.render (256);
    EXPECT_EQ (r.processor.voiceBank.voices[1].note, 64);
    EXPECT_EQ (r.processor.getCurrentProgram(), 0);
}

TEST (VantleBlock, AllNotesOffAndAllSoundOffSilenceVoicesButNotTheEcho)
{
    // Controller 120 and controller 123 must each cut all three voices at once, despite the long
    // release, and empty the held-note list.
    for (int controller : { 120, 123 })
    {
        VantleRig r;
        r.cleanSine();
        r.set (ampRelease, 8.0f);
        r.set (echoAmount, 5.0f);
        r.set (echoRepeat, 8.0f);
        r.set (echoDelay, 0.1f);
        for (int note : { 60, 64, 67 })
            r.schedule (VantleRig::noteOn (0, note));
        r.schedule ({ 9600 + 40, juce::MidiMessage::controllerEvent (2, controller, 0) });
        r.render (9600 + 64);
        EXPECT_FALSE (anySounding (r.processor)) << controller;
        EXPECT_TRUE (r.processor.voiceBank.heldNotes.empty());
        r.render (4800);
        const int end = (int) r.output[0].size();
        // The last 2400 of the 4800 extra samples must still carry the echo after every voice has
        // stopped.
        EXPECT_GT (rms (r.output[0], end - 2400, end), 1.0e-3) << "the echo rings on";
    }
}

TEST (VantleBlock, SwitchingMonoSilencesEveryVoice)
{
    VantleRig r;
    r.cleanSine();
    r.set (ampRelease, 8.0f);
    r.schedule (VantleRig::noteOn (0, 60));
    r.schedule (VantleRig::noteOn (0, 64));
    r.render (512);
    ASSERT_TRUE (anySounding (r.processor));
    // Switching mono on silences every voice, a new note then takes voice 0, and switching mono
    // back off silences everything again.
    r.set (mono, 10.0f);
    r.render (256);
    EXPECT_FALSE (anySounding (r.processor));
    r.schedule (VantleRig::noteOn (r.position, 67));
    r.render (256);
    EXPECT_EQ (r.processor.voiceBank.voices[0].note, 67);
    r.set (mono, 0.0f);
    r.render (256);
    EXPECT_FALSE (anySounding (r.processor));
}

TEST (VantleBlock, PitchWheelEndsAndCentre)
{
    struct Case { int lsb, msb; float bend; };
    // The 14-bit wheel value is msb * 128 + lsb, and the bend is (value - 8192) / 8192. So 16383
    // gives 8191/8192, 8192 gives 0, and 0 gives -1. The status byte 0xe5 is a pitch wheel on the
    // sixth channel.
    for (auto c : { Case { 0x7f, 0x7f, 8191.0f / 8192.0f }, Case { 0, 0x40, 0.0f }, Case { 0, 0, -1.0f } })
    {
        VantleRig r;
        const juce::uint8 bytes[] = { 0xe5, (juce::uint8) c.lsb, (juce::uint8) c.msb };
        r.schedule ({ 0, juce::MidiMessage (bytes, 3) });
        r.render (256);
        EXPECT_EQ (r.processor.pitchBend, c.bend);
        EXPECT_EQ (r.processor.snapshot.pitchBend, c.bend);
    }

    VantleRig r;
    r.cleanSine();
    // With the wheel fully down, note 69 measures 220 Hz, which shows a full downward bend of one
    // octave. The measurement skips the first 2400 samples.
    r.schedule ({ 0, juce::MidiMessage::pitchWheel (1, 0) });
    r.schedule (VantleRig::noteOn (0, 69));
    r.render (9600);
    EXPECT_NEAR (frequency (r.output[0], r.rate, 2400, 9600), 220.0, 0.5);
}

TEST (VantleBlock, EventsBeyondTheBlockAreDropped)
{
    VantleRig r;
    r.cleanSine();
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    // Both events are at or past the end of the 64-sample block. Each must be dropped, and the
    // buffer must still be emptied.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 64);
    midi.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 500);
    r.processor.processBlock (buffer, midi);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_FALSE (anySounding (r.processor));

    juce::AudioBuffer<float> empty (2, 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    // A zero-length block must also empty the MIDI and start nothing.
    r.processor.processBlock (empty, midi);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_FALSE (anySounding (r.processor));
}

TEST (VantleBlock, OutputStaysBoundedIdenticalAndClearsExtraChannels)
{
    VantleProcessor processor;
    processor.setCurrentProgram (25); // resonant bass
    // A trim of 100 drives the output hard. The four channels are refilled with 0.7 before each
    // block, so any channel left unwritten would show.
    processor.trim = 100.0f;
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (4, 512);
    bool bounded = true, same = true, cleared = true, finite = true;
    for (int block = 0; block < 60; ++block)
    {
        for (int ch = 0; ch < 4; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.7f, 512);
        juce::MidiBuffer midi;
        if (block == 0)
            for (int note : { 36, 48, 60, 72, 84, 96 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
        processor.processBlock (buffer, midi);
        for (int i = 0; i < 512; ++i)
        {
            const float l = buffer.getSample (0, i);
            finite &= std::isfinite (l);
            bounded &= std::abs (l) <= 1.0f; // float tanh rounds to 1 only when driven far past it
            same &= l == buffer.getSample (1, i);
            // Channel 1 must copy channel 0 exactly, and every channel past the second must be
            // zeroed.
            cleared &= buffer.getSample (2, i) == 0.0f && buffer.getSample (3, i) == 0.0f;
        }
    }
    EXPECT_TRUE (finite);
    EXPECT_TRUE (bounded);
    EXPECT_TRUE (same);
    EXPECT_TRUE (cleared);

    // At the program's own trim even a full-velocity chord stays below full scale.
    VantleRig r;
    r.processor.setCurrentProgram (25);
    for (int note : { 36, 48, 60, 72, 84, 96 })
        r.schedule (VantleRig::noteOn (0, note, 127));
    r.render (48000);
    float peak = 0.0f;
    for (float x : r.output[0])
        peak = std::max (peak, std::abs (x));
    EXPECT_LT (peak, 1.0f);
    EXPECT_GT (peak, 0.05f);
}

TEST (VantleBlock, SilentVoicesLeaveTailsThatDecay)
{
    VantleRig r;
    r.cleanSine();
    r.schedule (VantleRig::noteOn (0, 60));
    r.schedule (VantleRig::noteOff (4800, 60));
    r.render (4800 * 3);
    EXPECT_FALSE (anySounding (r.processor));
    // Two more seconds after the voices stop, the last 0.1 s must be under 1e-6 RMS, and both
    // channels must stay identical.
    r.render (48000 * 2);
    const int end = (int) r.output[0].size();
    EXPECT_LT (rms (r.output[0], end - 4800, end), 1.0e-6);
    EXPECT_FALSE (r.output[0] != r.output[1]);
}

TEST (VantleEffectsUnit, EchoAndFlangerDelayAnImpulse)
{
    VantleEffects fx;
    fx.prepare (48000.0);
    // The eight values are passed by position, and the same order is used in the call with
    // separate values below.
    VantleEffectParameters p { -10.0f, 0.0f, 0.005f, 0.0f, 10.0f, 0.1f, 5.0f, 5.0f };
    std::vector<float> mix (12000, 0.0f);
    mix[0] = 1.0f;
    fx.process (mix.data(), (int) mix.size(), p);
    // Flanger fully wet at 5 ms: the impulse moves to 240; the echo adds it again 4800 later at half, fed back at half.
    EXPECT_NEAR (mix[0], 0.0f, 1.0e-6f);
    EXPECT_NEAR (mix[240], 0.5f, 1.0e-3f);
    EXPECT_NEAR (mix[240 + 4800], 0.5f, 1.0e-3f);
    EXPECT_NEAR (mix[240 + 9600], 0.25f, 1.0e-3f);

    // The same values given one by one give the same block.
    VantleEffects byValue;
    byValue.prepare (48000.0);
    std::vector<float> again (12000, 0.0f);
    again[0] = 1.0f;
    byValue.process (again.data(), (int) again.size(), -10.0f, 0.0f, 0.005f, 0.0f, 10.0f, 0.1f, 5.0f, 5.0f);
    EXPECT_EQ (again, mix);

    VantleDelayLine line;
    line.resize (10);
    // resize (10) holds four samples beyond the requested length: 10 + 4 = 14.
    EXPECT_EQ (line.samples.size(), 14u);
    for (int i = 0; i < 20; ++i)
        line.write ((float) i);
    // After writes of 0 to 19, a read at distance d returns 20 - d. So 1 gives 19, and 3.5
    // interpolates to 16.5.
    EXPECT_EQ (line.read (1.0f), 19.0f);
    EXPECT_EQ (line.read (3.5f), 16.5f);
    EXPECT_EQ (line.read (100.0f), 8.0f); // limited to length - 2 = 12 writes back
}

TEST (VantleBlock, DisplayStepFollowsTheSequencer)
{
    VantleRig r;
    r.cleanSine();
    r.set (seqTrigger, 1.0f);
    // The step stays -1 until a keyed note arrives. The second note, at 300, falls in the second
    // block and moves the step to 1.
    EXPECT_EQ (r.processor.displayStep.load(), -1);
    r.schedule (VantleRig::noteOn (0, 60));
    r.schedule (VantleRig::noteOn (300, 62));
    r.render (256);
    EXPECT_EQ (r.processor.displayStep.load(), 0);
    r.render (256);
    EXPECT_EQ (r.processor.displayStep.load(), 1);
    r.processor.prepareToPlay (48000.0, 256);
    EXPECT_EQ (r.processor.displayStep.load(), -1);
}

TEST (VantleBlock, PrepareResetsTheEngineButKeepsBendMonoAndAges)
{
    VantleRig r;
    r.cleanSine();
    r.set (mono, 10.0f);
    r.set (seqTrigger, 1.0f);
    r.set (echoAmount, 5.0f);
    // A wheel value of 12288 is (12288 - 8192) / 8192 = 0.5, which is the bend expected to survive
    // the prepare.
    r.schedule ({ 0, juce::MidiMessage::pitchWheel (1, 12288) });
    r.schedule (VantleRig::noteOn (0, 60));
    r.schedule (VantleRig::noteOn (100, 64));
    r.render (2048);
    auto& p = r.processor;
    const auto age = p.voiceBank.voices[0].age;
    ASSERT_GT (age, 0u);

    p.prepareToPlay (44100.0, 128);
    EXPECT_EQ (p.voiceBank.step, -1);
    EXPECT_EQ (p.displayStep.load(), -1);
    EXPECT_TRUE (p.voiceBank.heldNotes.empty());
    EXPECT_FALSE (anySounding (p));
    EXPECT_EQ (p.voiceBank.voices[0].age, age);
    EXPECT_EQ (p.voiceBank.voices[0].glidedPitch, -100.0f);
    EXPECT_EQ (p.vibratoPhase, 0.0);
    EXPECT_EQ (p.effects.flangerLfoPhase, 0.0);
    // The echo line is sized four seconds at the new rate plus four: 44100 * 4 + 4 = 176404
    // samples, all cleared.
    EXPECT_EQ (p.effects.echoLine.samples.size(), (size_t) (44100 * 4 + 4));
    for (float x : p.effects.echoLine.samples)
        ASSERT_EQ (x, 0.0f);
    EXPECT_EQ (p.pitchBend, 0.5f);
    EXPECT_TRUE (p.lastMono);
    // 31.4159... is 10π, so R = 1 - 10π / 44100, about 0.999288 at the new rate.
    EXPECT_NEAR (p.effects.dcBlocker.R, 1.0f - (float) (31.41592653589793 / 44100.0), 1.0e-9f);

    // The mono switch did not change across the prepare, so the next note plays at once.
    r.schedule (VantleRig::noteOn (r.position, 67));
    r.render (128);
    EXPECT_EQ (p.voiceBank.voices[0].note, 67);
}

TEST (VantleBlock, OversizedBlockGrowsTheWorkBuffers)
{
    VantleProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 1000);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 900);
    processor.processBlock (buffer, midi);
    // A 1000-sample block after preparing for 64 must grow both work buffers, not drop the note at
    // 900.
    EXPECT_GE (processor.mixBuffer.getNumSamples(), 1000);
    EXPECT_GE (processor.vibratoBuffer.getNumSamples(), 1000);
    EXPECT_TRUE (processor.voiceBank.voices[0].gate);
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
    EXPECT_NE (buffer.getSample (0, 999), 0.0f);
}

//==============================================================================
TEST (VantleBlock, SteadyStateAllocatesNothing)
{
    VantleProcessor processor;
    processor.setCurrentProgram (96); // keyed sequence with echo
    // The host playhead runs at 128 bpm, and the ppq position advances 0.0667 per block.
    processor.prepareToPlay (48000.0, 256);
    ManualPlayHead head;
    head.info.setBpm (128.0);
    head.info.setIsPlaying (true);
    processor.setPlayHead (&head);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // Reserves room for the twelve note events and the wheel message of each block, so adding them
    // does not grow the buffer.
    midi.ensureSize (4096);
    auto block = [&] (int index)
    {
        midi.clear();
        for (int k = 0; k < 6; ++k)
        {
            // Notes cycle through 48 to 87. Note-ons fall every 40 samples from 0, and note-offs
            // follow 20 samples later.
            midi.addEvent (juce::MidiMessage::noteOn (1, 48 + (index * 7 + k * 5) % 40, (juce::uint8) 90), k * 40);
            midi.addEvent (juce::MidiMessage::noteOff (1, 48 + (index * 3 + k * 11) % 40), k * 40 + 20);
        }
        midi.addEvent (juce::MidiMessage::pitchWheel (1, (index * 977) % 16384), 100);
        head.info.setPpqPosition (index * 0.0667);
        processor.processBlock (buffer, midi);
    };
    // Fifty warm-up blocks run first, outside the count, so one-time growth is not counted.
    for (int i = 0; i < 50; ++i)
        block (i);

    // Counts the allocations on all threads while the lambda runs, including the mono switch at
    // block 150.
    const long counted = audio_thread::allocationsDuring (CountAllocations::Threads::all, [&]
    {
        for (int i = 50; i < 300; ++i)
        {
            // Mono on and off as well: the held-note list works within its reservation.
            if (i == 150)
                processor.parameters.getParameter ("mono")->setValueNotifyingHost (1.0f);
            block (i);
        }
    });
    // The blocks' own MIDI is added before the render call; count only what processBlock did.
    EXPECT_EQ (counted, 0);
}

TEST (VantleBlock, LongSystemExclusiveMessagesAllocateNothing)
{
    audio_thread::expectLongSystemExclusiveAllocatesNothing<VantleProcessor>();
}

TEST (VantleBlock, KeyboardStateSeesNotesAmongSystemExclusive)
{
    hostile_host::expectKeyboardStateSeesNotesAmongSystemExclusive<VantleProcessor>();
}

TEST (VantleBlock, DcBlockerPullsAConstantMixBackTowardZero)
{
    // A pulse at about 2 Hz holds the mix constant for a quarter second at a time; the DC
    // blocker must pull each of those stretches back toward 0.
    VantleRig r;
    r.cleanSine();
    r.set (VantleRow::osc1Wave, 3.0f);
    r.set (VantleRow::osc1Octave, 0.0f);
    r.schedule (VantleRig::noteOn (0, 0));
    r.render (r.samples (2.0));

    // Counting starts at half a second, after the start-up. A peak above 0.01 shows the note
    // sounds, and more than half the samples under 5 percent of that peak shows that each flat
    // stretch decays toward zero.
    const int from = r.samples (0.5), to = r.samples (2.0);
    float peak = 0.0f;
    for (int i = from; i < to; ++i)
        peak = std::max (peak, std::abs (r.output[0][(size_t) i]));
    ASSERT_GT (peak, 0.01f);

    int nearZero = 0;
    for (int i = from; i < to; ++i)
        nearZero += std::abs (r.output[0][(size_t) i]) < 0.05f * peak ? 1 : 0;
    EXPECT_GT (nearZero, (to - from) / 2);
}

TEST (VantleBlock, KeyboardStateNotesStartAndReleaseAVoiceLikeMidiNotes)
{
    VantleRig r;
    r.cleanSine();
    // A note from keyboardState must reach the voices just as a MIDI note does.
    r.processor.keyboardState.noteOn (1, 60, 0.8f);
    r.render (256);
    const auto& voice = r.processor.voiceBank.voices[0];
    EXPECT_EQ (voice.note, 60);
    EXPECT_TRUE (voice.gate);
    EXPECT_GT (rms (r.output[0], 128, 256), 1.0e-3);

    r.processor.keyboardState.noteOff (1, 60, 0.0f);
    r.render (256);
    EXPECT_FALSE (voice.gate);
}

TEST (VantleBlock, NanFromTheHostKeepsEachParametersLastFiniteValue)
{
    hostile_host::expectNanParametersKeepTheLastFiniteValues<VantleProcessor>();
}
