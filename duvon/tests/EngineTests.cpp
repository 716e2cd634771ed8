/*
 * Tests for the synth engine's voice allocation, sequencer run modes, row B ordering and LFOs, all
 * driven through a small fixture. EngineFixture owns a SynthEngine prepared at 48 kHz, a parameter
 * snapshot and a 64-sample mix buffer. The run method renders audio, while countSteps calls
 * generateModulation one frame at a time and counts changes of engine.step. The allocation cases
 * are tables of note-on, note-off and wait actions, checked after each note-on. The sequencer and
 * LFO tests set engine fields such as runPhase, step and lfoPhase directly before generating
 * modulation.
 */
#include "DuvonRig.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    // Sets the values several tests depend on; for example, the clock test's gateCountdown of 4800
    // is pulseSeconds 0.1 times 48000 samples.
    ParameterSnapshot engineSnapshot()
    {
        ParameterSnapshot s;
        s.sampleRate = 48000.0;
        s.ampSustain = 10.0f;
        s.ampRelease = 5.0f;
        s.volume = 2.0f;
        s.pulseSeconds = 0.1f;
        return s;
    }

    struct EngineFixture
    {
        SynthEngine engine;
        ParameterSnapshot snapshot = engineSnapshot();
        // Sized at 64 floats, which covers the largest chunk that run passes to render.
        std::vector<float> mix = std::vector<float> (64, 0.0f);

        EngineFixture() { engine.prepare (48000.0); }

        // Renders in chunks of at most 32 samples, clipping the last one so the total equals
        // samples; run (70) renders 32, 32 and then 6.
        void run (int samples)
        {
            for (int done = 0; done < samples; done += 32)
                engine.render (mix.data(), 0, std::min (32, samples - done), snapshot);
        }

        // Returns the index of the first voice playing the note, or -1 when no voice has it.
        int voiceOf (int note) const
        {
            for (int i = 0; i < SynthEngine::numVoices; ++i)
                if (engine.voices[(size_t) i].note == note)
                    return i;
            return -1;
        }

        // Counts sequencer advances over the given number of frames.
        int countSteps (int frames)
        {
            int advances = 0;
            for (int i = 0; i < frames; ++i)
            {
                const int before = engine.step;
                // One frame per call, so every advance is seen on its own; comparing step only
                // around a larger block would miss advances inside it.
                engine.generateModulation (1, snapshot);
                advances += engine.step != before ? 1 : 0;
            }
            return advances;
        }
    };
}

TEST (DuvonAllocation, ChoosesVoicesByTheRules)
{
    struct Action { char kind; int note; int expectedVoice; }; // '+' note on, '-' note off, 'w' wait (samples)
    struct Case { const char* what; std::vector<Action> actions; };

    // Each case starts from a fresh fixture, and the expected indices assume six voices. In
    // "oldest released voice", 62 (voice 2) is released before 61 (voice 1), yet voice 1 is
    // expected, so note-on age, not release order, picks among released voices.
    const Case cases[] {
        { "same held note reuses its voice", { { '+', 60, 0 }, { 'w', 480, -1 }, { '+', 60, 0 } } },
        { "a released note takes a free voice", { { '+', 60, 0 }, { '-', 60, -1 }, { '+', 60, 1 } } },
        { "free voices before released ones", { { '+', 60, 0 }, { '+', 62, 1 }, { '-', 60, -1 }, { '+', 64, 2 } } },
        { "oldest released voice when none is free",
          { { '+', 60, 0 }, { '+', 61, 1 }, { '+', 62, 2 }, { '+', 63, 3 }, { '+', 64, 4 }, { '+', 65, 5 },
            { '-', 62, -1 }, { '-', 61, -1 }, { '+', 70, 1 } } },
        { "a repeated note after release may take its own releasing voice",
          { { '+', 60, 0 }, { '+', 61, 1 }, { '+', 62, 2 }, { '+', 63, 3 }, { '+', 64, 4 }, { '+', 65, 5 },
            { '-', 60, -1 }, { '+', 60, 0 } } },
        { "the seventh held note takes the oldest voice",
          { { '+', 60, 0 }, { '+', 61, 1 }, { '+', 62, 2 }, { '+', 63, 3 }, { '+', 64, 4 }, { '+', 65, 5 },
            { '+', 66, 0 }, { '+', 67, 1 } } },
        { "a retriggered voice is the youngest",
          { { '+', 60, 0 }, { '+', 61, 1 }, { '+', 62, 2 }, { '+', 63, 3 }, { '+', 64, 4 }, { '+', 65, 5 },
            { '+', 60, 0 }, { '+', 66, 1 } } },
    };

    for (const auto& c : cases)
    {
        EngineFixture f;
        for (const auto& a : c.actions)
        {
            if (a.kind == 'w')
                f.run (a.note);
            else if (a.kind == '-')
                f.engine.noteOff (a.note);
            else
            {
                f.engine.noteOn (a.note, f.snapshot);
                int voice = 0;
                // Finds the voice whose age equals ageCounter, which is the one this note-on just
                // started; the bound of numVoices - 1 reports the last voice instead of reading
                // past the array when none match.
                while (voice < SynthEngine::numVoices - 1 && f.engine.voices[(size_t) voice].age != f.engine.ageCounter)
                    ++voice;
                EXPECT_EQ (voice, a.expectedVoice) << c.what << ", note " << a.note;
                EXPECT_EQ (f.engine.voices[(size_t) voice].note, a.note);
                EXPECT_TRUE (f.engine.voices[(size_t) voice].held);
                f.run (64);
            }
        }
    }
}

TEST (DuvonAllocation, AllocateVoiceLooksOnlyAtFreeReleasedAndHeldVoices)
{
    // The reuse of a held voice of the same note belongs to noteOn, not to allocateVoice.
    EngineFixture f;
    f.engine.noteOn (60, f.snapshot);
    // Voice 0 holds note 60, so the first free voice is 1.
    EXPECT_EQ (f.engine.allocateVoice(), 1);

    for (int note = 61; note < 66; ++note)
        f.engine.noteOn (note, f.snapshot);
    EXPECT_EQ (f.engine.allocateVoice(), 0); // all held: the oldest

    // Note 63 is voice 3 and 62 is voice 2, so the expected 2 comes from age, not from which
    // release came last.
    f.engine.noteOff (63);
    f.engine.noteOff (62);
    EXPECT_EQ (f.engine.allocateVoice(), 2); // the oldest of the released voices
}

TEST (DuvonAllocation, StolenVoiceKeepsItsStateAndRestartsFromItsLevel)
{
    EngineFixture f;
    // A nonzero attack and 960 rendered samples per note give every voice a level and filter state
    // to check after the steal.
    f.snapshot.ampAttack = 4.0f;
    for (int note = 60; note < 66; ++note)
    {
        f.engine.noteOn (note, f.snapshot);
        f.run (960);
    }

    auto& oldest = f.engine.voices[0];
    const double phase = oldest.osc1.phase;
    const float core = oldest.cores[0].ic1eq;
    const float level = oldest.ampEnv.level;
    ASSERT_GT (level, 0.0f);
    ASSERT_NE (core, 0.0f);

    // The seventh note steals voice 0; phase, filter core state and envelope level must stay as
    // they were, and only the envelope stage returns to Attack.
    f.engine.noteOn (72, f.snapshot);
    EXPECT_EQ (oldest.note, 72);
    EXPECT_EQ (oldest.osc1.phase, phase);
    EXPECT_EQ (oldest.cores[0].ic1eq, core);
    EXPECT_EQ (oldest.ampEnv.level, level);
    EXPECT_EQ (oldest.ampEnv.stage, EnvelopeStage::Attack);

    // A free voice starts clean.
    EngineFixture g;
    // Stale state is put on voice 2 by hand, and holding voices 0 and 1 makes voice 2 the first
    // free one, so the note-on must clear it.
    g.engine.voices[2].osc1.phase = 0.3;
    g.engine.voices[2].cores[1].ic2eq = 0.5f;
    g.engine.voices[0].held = g.engine.voices[1].held = true;
    g.engine.noteOn (50, g.snapshot);
    EXPECT_EQ (g.engine.voices[2].note, 50);
    EXPECT_EQ (g.engine.voices[2].osc1.phase, 0.0);
    EXPECT_EQ (g.engine.voices[2].cores[1].ic2eq, 0.0f);
}

TEST (DuvonAllocation, NoteOffAndReset)
{
    EngineFixture f;
    f.engine.noteOn (60, f.snapshot);
    f.engine.noteOn (64, f.snapshot);
    // No voice plays 61, so both held voices stay held.
    f.engine.noteOff (61);
    EXPECT_TRUE (f.engine.voices[0].held);
    EXPECT_TRUE (f.engine.voices[1].held);

    f.engine.voices[2].start (60, true); // two voices on one note: both are released
    f.engine.noteOff (60);
    EXPECT_FALSE (f.engine.voices[0].held);
    EXPECT_FALSE (f.engine.voices[2].held);
    EXPECT_TRUE (f.engine.voices[1].held);

    // Reset must silence every voice and also clear a pending impulse.
    f.engine.resetAllVoices();
    for (const auto& v : f.engine.voices)
        EXPECT_FALSE (v.isSounding());
    EXPECT_EQ (f.engine.impulseCountdown, 0);
}

TEST (DuvonSequencer, RunModesAdvanceTheSteps)
{
    {
        // Oscillator: runSpeed 5 V is 440 Hz, one step per cycle.
        EngineFixture f;
        f.snapshot.runMode = RunMode::Oscillator;
        f.snapshot.runSpeed = 5.0f;
        f.snapshot.runLfo = 0.0f;
        // Run speed reads as volts per octave around 5 V = 440 Hz, so 48000 frames are one second
        // of 440 steps; the tolerance of 1 covers the start and end phase.
        EXPECT_NEAR (f.countSteps (48000), 440, 1);
        f.snapshot.runSpeed = 7.0f; // 1760 Hz
        EXPECT_NEAR (f.countSteps (48000), 1760, 1);
    }
    {
        // Oscillator pitch limited to 0.45 cycles per sample.
        EngineFixture f;
        // 18 V would be 440 times 2^13 Hz, far above 0.45 of 48000, so the increment is capped.
        EXPECT_DOUBLE_EQ (Pitch::increment (18.0f, f.engine.sampleRate), 0.45);
        EXPECT_DOUBLE_EQ (Pitch::increment (5.0f, f.engine.sampleRate), 440.0 / 48000.0);
    }
    {
        // Impulse: the run oscillator steps only while an impulse lasts (five gate lengths).
        EngineFixture f;
        f.snapshot.runMode = RunMode::Impulse;
        // 5 + log2 (20 / 440) volts gives 440 times 20 / 440, which is 20 Hz.
        f.snapshot.runSpeed = 5.0f + std::log2 (20.0f / 440.0f); // 20 Hz
        f.snapshot.pulseSeconds = 0.18f;
        f.engine.runPhase = 0.9;
        // Without a note there is no impulse, so the phase set above must not produce steps.
        EXPECT_EQ (f.countSteps (4800), 0);
        f.engine.noteOn (60, f.snapshot);
        // 0.18 s times five gate lengths is 0.9 s, or 43200 samples at 48 kHz.
        EXPECT_EQ (f.engine.impulseCountdown, (int) (48000.0f * (0.18f * 5.0f)));
        EXPECT_NEAR (f.countSteps (43200), 18, 1); // 0.9 s at 20 Hz
        EXPECT_EQ (f.countSteps (48000), 0);
    }
    {
        // Impulse advances at once when the run sine is already positive.
        EngineFixture f;
        f.snapshot.runMode = RunMode::Impulse;
        // -4 V is 440 times 2^-9, about 0.86 Hz; phase 0.25 puts the run sine at its peak, so the
        // impulse must step on its first frame.
        f.snapshot.runSpeed = -4.0f;
        f.engine.runPhase = 0.25;
        f.engine.noteOn (60, f.snapshot);
        EXPECT_EQ (f.countSteps (1), 1);
    }
    {
        // Clock: one step per gate, on its rising edge.
        EngineFixture f;
        f.snapshot.runMode = RunMode::Clock;
        EXPECT_EQ (f.countSteps (1000), 0);
        for (int gate = 0; gate < 9; ++gate)
        {
            f.engine.triggerGate (f.snapshot);
            EXPECT_EQ (f.engine.gateCountdown, 4800);
            // 6000 frames outlast the 4800-frame gate, so each pass sees exactly one rising edge.
            EXPECT_EQ (f.countSteps (6000), 1);
        }
        EXPECT_EQ (f.engine.step, 1); // nine steps from 0 wrap round to 1
    }
}

TEST (DuvonSequencer, RowBOrderAndGatedPosition)
{
    EngineFixture f;
    f.snapshot.runMode = RunMode::Clock;
    for (int i = 0; i < 8; ++i)
    {
        f.snapshot.stepA[i] = 0.1f * (float) i;
        f.snapshot.stepB[i] = (float) i + 1.0f; // A = 1 ... H = 8
    }

    std::string order;
    for (int position = 0; position < 8; ++position)
    {
        f.engine.step = position;
        f.engine.generateModulation (1, f.snapshot); // no gate: the position stays
        const auto& frame = f.engine.frames[0];
        EXPECT_EQ (f.engine.step, position);
        EXPECT_FLOAT_EQ (frame.stepA, 0.1f * (float) position);
        // Turns the row B value back into a letter: 1 gives 'A' and 8 gives 'H'.
        order += (char) ('A' + (int) frame.stepB - 1);
        // The gated output is expected to be 0 at position 3 only and to equal stepB everywhere
        // else.
        EXPECT_EQ (frame.stepBGated, position == 3 ? 0.0f : frame.stepB) << position;
    }
    // Positions 3 to 6 play E to H and position 7 plays D.
    EXPECT_EQ (order, "ABCEFGHD");
}

TEST (DuvonLfo, ShapesSyncAndOff)
{
    {
        // Pulse: +5 for three quarters of a cycle, then -5.
        EngineFixture f;
        f.snapshot.lfoWave[0] = Waveform::Pulse;
        // 48000 / 64 is 750 Hz, so one cycle spans exactly 64 frames.
        f.snapshot.lfoRateHz[0] = 48000.0 / 64.0;
        int high = 0;
        for (int i = 0; i < 64; ++i)
        {
            f.engine.generateModulation (1, f.snapshot);
            high += f.engine.frames[0].lfoA > 0.0f ? 1 : 0;
            EXPECT_EQ (std::abs (f.engine.frames[0].lfoA), 5.0f);
        }
        // 48 of the 64 frames is three quarters of a cycle.
        EXPECT_EQ (high, 48);
    }

    for (const auto mode : { RunMode::Clock, RunMode::Oscillator, RunMode::Impulse })
    {
        // Sync restarts a synced LFO at every rising gate edge, whatever the run mode.
        EngineFixture f;
        f.snapshot.runMode = mode;
        // The two LFOs are identical except that only the first is synced, so the second shows
        // where an unrestarted phase would be.
        f.snapshot.lfoWave[0] = f.snapshot.lfoWave[1] = Waveform::SawUp;
        f.snapshot.lfoRateHz[0] = f.snapshot.lfoRateHz[1] = 3.0;
        f.snapshot.lfoSync[0] = true;
        for (int gate = 0; gate < 3; ++gate)
        {
            // 200 chunks of 64 frames is 12800 frames, longer than the 4800-frame gate, so each
            // trigger starts a new rising edge.
            for (int chunk = 0; chunk < 200; ++chunk)
                f.engine.generateModulation (64, f.snapshot);
            const double unsyncedPhase = f.engine.lfoPhase[1];
            f.engine.triggerGate (f.snapshot);
            f.engine.generateModulation (1, f.snapshot);
            // A restarted rising saw is at phase 0, which is -5.
            EXPECT_EQ (f.engine.frames[0].lfoA, -5.0f);
            // The unsynced saw follows (2 times phase - 1) times 5 from its phase before the gate.
            EXPECT_NEAR (f.engine.frames[0].lfoB, (float) (2.0 * unsyncedPhase - 1.0) * 5.0f, 1.0e-4f);
            f.engine.generateModulation (1, f.snapshot); // gate still on: no second restart
            EXPECT_GT (f.engine.frames[0].lfoA, -5.0f);
        }
    }

    {
        // Rate "Off" holds the phase.
        EngineFixture f;
        f.snapshot.lfoWave[0] = Waveform::Sine;
        f.engine.lfoPhase[0] = 0.2;
        // A rate of 0 is "Off".
        f.snapshot.lfoRateHz[0] = 0.0;
        f.engine.generateModulation (64, f.snapshot);
        EXPECT_EQ (f.engine.lfoPhase[0], 0.2);
        // The held phase of 0.2 gives 5 times sin (2 pi times 0.2) on the last of the 64 frames as
        // well.
        EXPECT_FLOAT_EQ (f.engine.frames[63].lfoA, 5.0f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 0.2));
    }
}
