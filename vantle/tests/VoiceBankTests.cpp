/*
 * Exercises VantleVoiceBank and the processor's step clock by rendering through a VantleRig and
 * then reading bank and processor state directly: voices, heldNotes, step, noteCounter,
 * displayStep, lastHostStep and clockPhase. The Bank fixture starts from cleanSine with a long
 * amplitude release, so released voices keep sounding over the following blocks. Its play() turns
 * note lists into MIDI at the rig's current position and renders one block. Table-driven tests
 * build a fresh rig or bank for each case, so no voice, held note or clock state carries from one
 * case to the next. One test sets voice states by hand on a bare bank and calls allocateVoice
 * directly.
 */
#include "VantleRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace
{
    using namespace VantleRow;

    struct Bank : ::testing::Test
    {
        // Declared before bank, so the rig and its processor exist when the reference below is
        // bound.
        VantleRig r;
        VantleVoiceBank& bank = r.processor.voiceBank;

        void SetUp() override
        {
            // cleanSine sets the amplitude release to 0, so the longer release has to be set after
            // it.
            r.cleanSine();
            r.set (ampRelease, 6.0f); // released voices ring for a while
        }

        // Returns the lowest-indexed voice that carries the note and is still sounding, gated or
        // releasing, or -1 when none does; a released voice still counts.
        int voicePlaying (int note) const
        {
            for (int i = 0; i < VantleVoiceBank::numVoices; ++i)
                if (bank.voices[(size_t) i].note == note && bank.voices[(size_t) i].isSounding())
                    return i;
            return -1;
        }

        // Plays the MIDI events at the current position and renders one block.
        void play (std::initializer_list<int> notesOn, std::initializer_list<int> notesOff = {})
        {
            // Note-offs are scheduled before note-ons at the same position, so one call can
            // release a note and press another in the same block.
            for (int n : notesOff)
                r.schedule (VantleRig::noteOff (r.position, n));
            for (int n : notesOn)
                r.schedule (VantleRig::noteOn (r.position, n));
            r.render (r.blockSize);
        }
    };
}

// Six notes fill the six voices in bank order, each one still gated, so the seventh has no free or
// released voice to take.
TEST_F (Bank, SeventhNoteTakesTheOldestHeldVoice)
{
    for (int note : { 60, 62, 64, 65, 67, 69 })
        play ({ note });
    const int notes[] = { 60, 62, 64, 65, 67, 69 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (bank.voices[(size_t) i].note, notes[i]);

    // Every voice is gated, so the oldest held one is stolen: voice 0, pressed first with note 60.
    play ({ 71 });
    EXPECT_EQ (bank.voices[0].note, 71);
    // The stolen voice's amplitude envelope is running again for the new note rather than sitting
    // idle.
    EXPECT_EQ (bank.voices[0].ampEnvelope.stage != VantleEnvelope::idle, true);

    // Releasing 60 after it was stolen must not match voice 0, which now plays 71, so every gate
    // stays on.
    play ({}, { 60 }); // no gated voice plays 60 any more
    for (const auto& voice : bank.voices)
        EXPECT_TRUE (voice.gate);
}

TEST_F (Bank, RepressedNoteReusesItsVoiceWhileHeldAndAFreeOneAfterRelease)
{
    // 60 takes voice 0 and 64 takes voice 1; pressing 60 again while held goes back to voice 0, so
    // voice 2 is never touched and keeps note -1.
    play ({ 60 });
    play ({ 64 });
    play ({ 60 });
    EXPECT_EQ (voicePlaying (60), 0);
    EXPECT_EQ (bank.voices[2].note, -1);

    // After the release, voice 0 still sounds with its gate off, yet the next 60 takes untouched
    // voice 2 rather than reusing it, leaving two voices on note 60.
    play ({}, { 60 });
    EXPECT_TRUE (bank.voices[0].isSounding());
    EXPECT_FALSE (bank.voices[0].gate);
    play ({ 60 });
    EXPECT_EQ (bank.voices[2].note, 60);
    EXPECT_TRUE (bank.voices[2].gate);
    EXPECT_TRUE (bank.voices[0].isSounding()); // the released voice rings on
    EXPECT_EQ (bank.voices[0].note, 60);
}

TEST_F (Bank, IdleVoiceIsTakenBeforeAnOlderReleasedOne)
{
    for (int note : { 60, 62, 64, 65, 67, 69 })
        play ({ note });
    // All six notes are released in one block, so every voice is releasing and none is idle.
    play ({}, { 60, 62, 64, 65, 67, 69 });
    // Voices 3 and 4 fall silent at once; the rest are still releasing.
    bank.voices[3].reset();
    bank.voices[4].reset();
    // The first idle voice in bank order is chosen, voice 3, even though voices 0 to 2 are older
    // releasing voices.
    play ({ 72 });
    EXPECT_EQ (bank.voices[3].note, 72);
    play ({ 74 });
    EXPECT_EQ (bank.voices[4].note, 74);
    play ({ 76 }); // no idle voice left: the oldest released, voice 0
    EXPECT_EQ (bank.voices[0].note, 76);
}

// Expected rule, traced on the cases: a voice whose amplitude envelope is idle wins first,
// whatever its age (case 1, index 2 with age 9); otherwise the gate-off voice with the smallest
// age (case 2, ages 4 and 3, so index 3); otherwise the smallest age overall (case 3, age 1 at
// index 3); ties go to the lower index (case 4, two released voices of age 4, so index 1).
TEST (VantleVoiceBank, AllocateVoiceTakesAFreeVoiceThenTheOldestReleasedThenTheOldest)
{
    // Each voice as gate, sounding (amplitude envelope not idle) and age.
    struct VoiceState { bool gate; bool sounding; std::uint64_t age; };
    struct Case { const char* what; std::array<VoiceState, 6> voices; int expected; };
    const VoiceState held1 { true, true, 1 }, held2 { true, true, 2 }, held5 { true, true, 5 };
    const VoiceState released3 { false, true, 3 }, released4 { false, true, 4 }, free9 { false, false, 9 };
    const Case cases[] = {
        { "first free voice even before an older released one",
          { { released3, held1, free9, released4, free9, held2 } }, 2 },
        { "oldest released voice when none is free",
          { { held1, released4, held2, released3, held5, held5 } }, 3 },
        { "oldest of all when every gate is on",
          { { held5, held2, held5, held1, held2, held5 } }, 3 },
        { "first in bank order on equal ages",
          { { held5, released4, held2, released4, held5, held5 } }, 1 },
    };

    for (const auto& c : cases)
    {
        VantleVoiceBank bank;
        for (size_t i = 0; i < 6; ++i)
        {
            auto& v = bank.voices[i];
            v.note = 60; // one note everywhere: allocateVoice must not look at notes
            v.gate = c.voices[i].gate;
            // Sounding is expressed only through the envelope stage; sustain is just one non-idle
            // stage.
            v.ampEnvelope.stage = c.voices[i].sounding ? VantleEnvelope::sustain : VantleEnvelope::idle;
            v.age = c.voices[i].age;
        }
        // The pointer difference turns the returned reference into a voice index.
        EXPECT_EQ (&bank.allocateVoice() - bank.voices.data(), c.expected) << c.what;
    }
}

TEST_F (Bank, MonoPriorityPicksTheFallbackNoteByMeasuredPitch)
{
    struct Case { float priority; int expected; };
    // Two held notes remain after 67 is released: 60 and 64; priority 0 must fall back to 60 and
    // priority 10 to 64.
    for (auto c : { Case { 0.0f, 60 }, Case { 10.0f, 64 } })
    {
        VantleRig m;
        m.cleanSine();
        m.set (mono, 10.0f);
        m.set (priority, c.priority);
        // One block is rendered with mono and priority set before any note arrives.
        m.render (256);
        m.schedule (VantleRig::noteOn (m.position, 60));
        m.schedule (VantleRig::noteOn (m.position + 256, 64));
        m.schedule (VantleRig::noteOn (m.position + 512, 67));
        // The note-off lands 5056 samples after the start of output: 256 for the first block plus
        // 4800.
        m.schedule (VantleRig::noteOff (m.position + 4800, 67));
        m.render (4800 + 9600);
        // The measured window is the last 7200 of 14656 samples, so it begins at 7456, 2400
        // samples after the release.
        const int from = (int) m.output[0].size() - 7200;
        EXPECT_NEAR (frequency (m.output[0], m.rate, from, (int) m.output[0].size()), noteHz (c.expected), 1.0) << c.priority;
        EXPECT_EQ (m.processor.voiceBank.voices[0].note, c.expected);
        // In mono mode only voice 0 plays; the other five must never start.
        for (int i = 1; i < 6; ++i)
            EXPECT_FALSE (m.processor.voiceBank.voices[(size_t) i].isSounding());
    }
}

TEST_F (Bank, MonoLegatoChangesPitchAndRetriggerRestartsTheEnvelopes)
{
    for (float retrig : { 0.0f, 10.0f })
    {
        VantleRig m;
        m.cleanSine();
        m.set (mono, 10.0f);
        m.set (retrigger, retrig);
        // With attack 4 the amplitude envelope takes 0.32 s to rise, so a second of rendering
        // brings it to sustain before the legato note.
        m.set (ampAttack, 4.0f); // 0.32 s from 0 to 1
        m.set (ampSustain, 5.0f);
        m.render (256);
        m.schedule (VantleRig::noteOn (m.position, 57));
        m.render (48000);
        auto& voice = m.processor.voiceBank.voices[0];
        ASSERT_EQ (voice.ampEnvelope.stage, VantleEnvelope::sustain);
        m.schedule (VantleRig::noteOn (m.position, 69));
        m.render (256);
        // With retrigger above 5 the legato note restarts the envelope at attack; otherwise it
        // stays in sustain and only the pitch moves.
        EXPECT_EQ (voice.ampEnvelope.stage, retrig > 5.0f ? VantleEnvelope::attack : VantleEnvelope::sustain);
        m.render (24000);
        const int end = (int) m.output[0].size();
        // Note 69 is 440 Hz; the last 9600 of the 24000 samples are measured so the pitch has
        // settled.
        EXPECT_NEAR (frequency (m.output[0], m.rate, end - 9600, end), 440.0, 1.0);

        // Releasing the legato note while the first is still held falls back to it.
        m.schedule (VantleRig::noteOff (m.position, 69));
        m.render (9600);
        EXPECT_TRUE (voice.gate);
        EXPECT_EQ (voice.note, 57);
    }
}

TEST_F (Bank, MonoReleaseOfANoteNotSoundingOnlyLeavesTheList)
{
    // Mono mode is set on the fixture's rig, and one block is rendered before any note.
    r.set (mono, 10.0f);
    r.render (256);
    play ({ 60 });
    play ({ 64 });
    play ({ 67 });
    ASSERT_EQ (bank.heldNotes.size(), 3u);
    // 64 is held but not sounding, since the voice plays the last note 67, so its release only
    // removes it from heldNotes and leaves the voice on 67.
    play ({}, { 64 });
    EXPECT_EQ (bank.voices[0].note, 67);
    EXPECT_EQ (bank.heldNotes.size(), 2u);
    // Releasing the remaining two notes empties the list and only then closes the gate.
    play ({}, { 60, 67 });
    EXPECT_FALSE (bank.voices[0].gate);
    EXPECT_TRUE (bank.heldNotes.empty());
}

TEST_F (Bank, HeldNoteListNeverOutgrowsItsReservation)
{
    r.set (mono, 10.0f);
    r.render (256);
    // The list must already hold room for all 128 MIDI notes before any note arrives.
    const auto capacity = bank.heldNotes.capacity();
    ASSERT_GE (capacity, 128u);
    // Two rounds press every note 0 to 127 at offsets 0 to 127 of the next block, so each note
    // arrives twice.
    for (int round = 0; round < 2; ++round)
        for (int note = 0; note < 128; ++note)
            r.schedule (VantleRig::noteOn (r.position + note, note));
    r.render (256);
    // A repeated press of a held note is not added again, so the list holds each of the 128 notes
    // once; the unchanged capacity shows it never grew.
    EXPECT_EQ (bank.heldNotes.size(), 128u);
    EXPECT_EQ (bank.heldNotes.capacity(), capacity);
}

TEST_F (Bank, KeyedModeStepsOncePerNoteStartAndWraps)
{
    // seqTrigger 1 selects keyed mode, where steps advance on note starts instead of a clock.
    r.set (seqTrigger, 1.0f);
    r.render (256);
    // No step is shown until the first note starts.
    EXPECT_EQ (r.processor.displayStep.load(), -1);
    for (int k = 0; k < 10; ++k)
    {
        play ({ 60 + k });
        // Steps wrap after 8: the ninth note (k = 8) shows step 0 and the tenth shows step 1; the
        // voice that plays the note keeps the same step.
        EXPECT_EQ (r.processor.displayStep.load(), k % 8);
        EXPECT_EQ (bank.voices[(size_t) voicePlaying (60 + k)].step, k % 8);
        play ({}, { 60 + k });
    }
}

TEST_F (Bank, KeyedMonoLegatoStepsOnlyWithRetrigger)
{
    for (float retrig : { 0.0f, 10.0f })
    {
        VantleRig m;
        m.cleanSine();
        m.set (seqTrigger, 1.0f);
        m.set (mono, 10.0f);
        m.set (retrigger, retrig);
        m.render (256);
        // 60 starts at step 0; 62 arrives legato while 60 is held, and its release at 512 falls
        // back to 60.
        m.schedule (VantleRig::noteOn (m.position, 60));
        m.schedule (VantleRig::noteOn (m.position + 256, 62));
        m.schedule (VantleRig::noteOff (m.position + 512, 62));
        m.render (768);
        // With retrigger both the legato note and the fallback to 60 count as note starts,
        // stepping 0 to 1 to 2; without it the step stays 0.
        EXPECT_EQ (m.processor.displayStep.load(), retrig > 5.0f ? 2 : 0);
    }
}

TEST (VantleClock, FreeRunningStepsFollowTheTempoAndIgnoreAStoppedHostPosition)
{
    struct Case
    {
        const char* what;
        bool withHead;        // false: no play head, the default 120 bpm
        double bpm;           // of the stopped host
        double stepSeconds;   // a sixteenth at that tempo
        size_t minimumSteps;  // in two seconds
    };
    const Case cases[] = {
        { "no play head: 120 bpm", false, 0.0, 0.125, 15u },
        { "stopped host at 60 bpm, its position ignored", true, 60.0, 0.25, 7u },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // 32-sample blocks bound the timing error of each observed step change to one block.
        VantleRig r (44100.0, 32);
        r.cleanSine();
        // seqRate 16 steps on sixteenth notes; seqTrigger 0 runs the steps from the clock instead
        // of from notes.
        r.set (VantleRow::seqRate, 16.0f);
        r.set (VantleRow::seqTrigger, 0.0f);
        ManualPlayHead head;
        head.info.setBpm (c.bpm);
        head.info.setIsPlaying (false);
        head.info.setPpqPosition (3.0); // ignored while the transport stands
        if (c.withHead)
            r.processor.setPlayHead (&head);

        std::vector<int> changes; // the sample position at which each new step shows
        int last = -1;
        // 2756 blocks of 32 samples cover two seconds at 44100 Hz.
        for (int b = 0; b < 44100 * 2 / 32; ++b)
        {
            r.render (32);
            const int step = r.processor.displayStep.load();
            if (step != last)
            {
                changes.push_back (r.position);
                last = step;
            }
        }
        // Two seconds hold 16 steps of 0.125 s or 8 of 0.25 s; the minimums allow one fewer.
        ASSERT_GE (changes.size(), c.minimumSteps);
        for (size_t k = 0; k < changes.size(); ++k)
            EXPECT_NEAR (changes[k], (k + 1) * c.stepSeconds * 44100.0, 32.0) << k;
        // Steps count from 0 and wrap at 8, so the last step shown follows from the number of
        // changes.
        EXPECT_EQ (last, (int) (changes.size() - 1) % 8);
        // lastHostStep stays -1 because the stopped host's position is never used, though its
        // tempo sets the step length.
        EXPECT_EQ (r.processor.lastHostStep, -1);
    }
}

TEST (VantleClock, HostPositionAdvancesAtBoundariesAndOnceAtALoopJump)
{
    VantleRig r (48000.0, 480); // 10 ms blocks
    r.cleanSine();
    r.set (VantleRow::seqRate, 16.0f); // sixteenth notes: 0.25 beat
    ManualPlayHead head;
    head.info.setBpm (120.0);
    head.info.setIsPlaying (true);
    r.processor.setPlayHead (&head);

    // 120 bpm: a beat every 0.5 s, 50 blocks; a sixteenth every 12.5 blocks.
    std::vector<int> steps;
    auto run = [&] (double startPpq, int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            // At 120 bpm a 480-sample block at 48 kHz lasts 0.01 s, or 0.02 beat, so each block
            // moves the host position on by 0.02.
            head.info.setPpqPosition (startPpq + b * 0.02);
            r.render (480);
            steps.push_back (r.processor.displayStep.load());
        }
    };
    // Block b spans beats 1 + 0.02b to 1 + 0.02(b + 1): beat 1.25 falls at b = 12.5, beat 1.5 at
    // the start of block 25 and beat 1.75 at b = 37.5.
    run (1.0, 50); // from beat 1: boundaries fall inside blocks 12, 25 and 37
    EXPECT_EQ (steps[0], 0);
    EXPECT_EQ (steps[11], 0);
    EXPECT_EQ (steps[12], 1);
    EXPECT_EQ (steps[25], 2);
    EXPECT_EQ (steps[49], 3);

    // Jumping back to beat 1 does not restore the step of that position; the count moves on by
    // one, from 3 to 4.
    run (1.0, 1); // loop back to beat 1: one step on
    EXPECT_EQ (steps.back(), 4);
    // Beats 1.02 and 1.04 lie in the same sixteenth as beat 1, so neither block steps.
    run (1.02, 2); // same sixteenth: nothing
    EXPECT_EQ (steps.back(), 4);

    head.info.setIsPlaying (false); // stopped: free running from phase 0
    EXPECT_EQ (r.processor.lastHostStep, 4); // the sixteenth index at beat 1.04
    r.render (480);
    EXPECT_EQ (r.processor.lastHostStep, -1);
    // One free-running block is 0.01 s; at 120 bpm that is 0.02 beat, or 0.08 of a 0.25-beat step,
    // so clockPhase counts in steps and restarts from 0.
    EXPECT_NEAR (r.processor.clockPhase, 480.0 / 48000.0 * 2.0 / 0.25, 1.0e-9);
}

TEST (VantleClock, StepsReachNewAndSoundingVoicesOnlyAndAllNotesOffKeepsTheCount)
{
    using namespace VantleRow;
    // Keyed: each new note takes the next step; the voices already sounding keep theirs.
    {
        VantleRig r;
        r.cleanSine();
        r.set (seqTrigger, 1.0f);
        r.render (256);
        // Each note starts in its own block and takes the next free voice, so voices 0 to 2 get
        // steps 0 to 2.
        for (int note : { 60, 64, 67 })
        {
            r.schedule (VantleRig::noteOn (r.position, note));
            r.render (256);
        }
        const auto& voices = r.processor.voiceBank.voices;
        EXPECT_EQ (voices[0].step, 0);
        EXPECT_EQ (voices[1].step, 1);
        EXPECT_EQ (voices[2].step, 2);

        // All notes off silences the voices but keeps the step and the note count.
        const auto counter = r.processor.voiceBank.noteCounter;
        // Controller 123 on channel 1 is the MIDI all-notes-off message.
        r.schedule ({ r.position, juce::MidiMessage::controllerEvent (1, 123, 0) });
        r.render (256);
        EXPECT_EQ (r.processor.voiceBank.step, 2);
        EXPECT_EQ (r.processor.voiceBank.noteCounter, counter);
        r.schedule (VantleRig::noteOn (r.position, 72));
        r.render (256);
        // The count went on from step 2, so the next note start shows step 3.
        EXPECT_EQ (r.processor.displayStep.load(), 3);
    }
    // Bpm: a new note copies the bank's step; the clock's steps reach sounding voices only.
    {
        VantleRig r (48000.0, 32);
        r.cleanSine();
        r.set (seqTrigger, 0.0f);
        r.set (seqRate, 16.0f); // a step every 0.125 s at 120 bpm
        // 0.3 s at 0.125 s per step passes two boundaries, at 0.125 s and 0.25 s.
        r.render (r.samples (0.3)); // steps 0 and 1 at 0.125 s and 0.25 s
        auto& bank = r.processor.voiceBank;
        ASSERT_EQ (bank.step, 1);
        // Voice 1 never sounds in this block, so its step is recorded to show the clock leaves it
        // alone.
        const int silentStep = bank.voices[1].step;

        r.schedule (VantleRig::noteOn (r.position, 60));
        r.render (32);
        // The new note takes voice 0 and copies the bank's current step, 1.
        EXPECT_EQ (bank.voices[0].step, 1);
        r.render (r.samples (0.125));
        // About 0.426 s have now passed, past the third boundary at 0.375 s.
        EXPECT_EQ (bank.step, 2);
        EXPECT_EQ (bank.voices[0].step, 2);
        EXPECT_EQ (bank.voices[1].step, silentStep);
    }
}

TEST (VantleClock, AHostilePlayHeadRunsTheFreeClockOrHoldsItsStep)
{
    // Positions and tempi no host should send. A position beyond any step, or a stopped
    // host's unusable tempo, runs the free clock at 120 bpm (one step every 0.125 s at
    // seqRate 16); a playing host's unusable tempo holds its position's step. The output
    // stays finite throughout.
    constexpr double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { bool playing; double ppq, bpm; bool runsFree; };
    const Case cases[] = {
        { true, 1.0e300, 120.0, true }, { true, -1.0e300, 120.0, true }, { true, nan, 120.0, true },
        { true, inf, 120.0, true }, { true, -inf, 120.0, true },
        { true, 0.0, nan, false }, { true, 4.0, inf, false }, { true, 4.0, -1.0e300, false },
        { false, 0.0, nan, true }, { false, 0.0, inf, true }, { false, 0.0, -1.0e300, true },
    };
    for (const auto& c : cases)
    {
        VantleRig r (44100.0, 512);
        r.cleanSine();
        r.set (VantleRow::seqRate, 16.0f);
        r.set (VantleRow::seqTrigger, 0.0f);
        ManualPlayHead head;
        head.info.setIsPlaying (c.playing);
        head.info.setPpqPosition (c.ppq);
        head.info.setBpm (c.bpm);
        r.processor.setPlayHead (&head);
        // The note keeps a voice sounding so the rendered output can be checked for finite
        // samples.
        r.schedule (VantleRig::noteOn (0, 60));

        int changes = 0, last = -1;
        // 86 blocks of 512 samples cover about one second, eight steps of 0.125 s on the free
        // clock.
        for (int b = 0; b < 44100 / 512; ++b)
        {
            r.render (512);
            const int step = r.processor.displayStep.load();
            // The change from the initial -1 to the first step also counts, so a held step gives
            // one change and a free-running clock about eight.
            changes += step != last ? 1 : 0;
            last = step;
        }
        const auto where = "playing " + std::to_string (c.playing) + " ppq " + std::to_string (c.ppq) + " bpm " + std::to_string (c.bpm);
        if (c.runsFree)
            EXPECT_GE (changes, 7) << where;
        else
            EXPECT_LE (changes, 2) << where;
        // Every sample of the first channel must be finite, whatever the play head sent.
        EXPECT_TRUE (std::all_of (r.output[0].begin(), r.output[0].end(), [] (float x) { return std::isfinite (x); })) << where;
    }
}
