#include "MirelRig.h"

#include <gtest/gtest.h>

// Which voice a note takes: the oldest held one past six, released tails before held
// voices, one voice in mono with its note priority, and a mode switch that frees them all.

namespace
{
using R = MirelRig;
}

TEST (MirelVoiceAllocation, SeventhHeldNoteTakesTheOldestVoiceWhileThreeAreFree)
{
    R r;
    r.plainPatch();
    r.set ("Amp Release", 10.0f);
    std::vector<R::Event> events;
    for (int i = 0; i < 7; ++i)
        events.push_back (R::noteOn (i * 64, 60 + i));
    r.render (1024, events);

    const auto& voices = r.processor.voiceBank.voices;
    EXPECT_EQ (voices[0].note, 66); // the first note's voice, taken over
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ (voices[(size_t) i].note, 60 + i);
    for (int i = 6; i < 9; ++i)
        EXPECT_TRUE (voices[(size_t) i].isFree()) << i;
    EXPECT_EQ (gatedVoices (r.processor), 6);

    // Released voices serve new notes before held ones: release 61, strike 70.
    r.render (256, { R::noteOff (0, 61), R::noteOn (64, 70) });
    EXPECT_EQ (voices[6].note, 70); // a free voice first
    r.render (256, { R::noteOn (0, 71), R::noteOn (0, 72), R::noteOn (0, 73) });
    EXPECT_EQ (gatedVoices (r.processor), 6); // never more than six held
}

TEST (MirelVoiceAllocation, ReleasedVoiceIsReusedWhenNoneIsFree)
{
    R r;
    r.plainPatch();
    r.set ("Amp Release", 10.0f);
    std::vector<R::Event> events;
    for (int i = 0; i < 5; ++i)
        events.push_back (R::noteOn (i * 32, 60 + i));
    for (int i = 0; i < 5; ++i)
        events.push_back (R::noteOff (200 + i * 32, 60 + i));
    for (int i = 0; i < 4; ++i)
        events.push_back (R::noteOn (400 + i * 32, 70 + i));
    r.render (1024, events); // nine voices busy: five released tails, four held

    r.render (256, { R::noteOn (0, 80) });
    EXPECT_EQ (r.processor.voiceBank.voices[0].note, 80); // the oldest released voice
    EXPECT_TRUE (r.processor.voiceBank.voices[0].gate);
}

TEST (MirelVoiceAllocation, MonoVoicePlaysThePriorityNoteAndRestartsOnlyWhenTold)
{
    struct Step { R::Event event; int expectedNote; bool restarted; };
    struct Case { const char* what; float priority; bool retrigger; std::vector<Step> steps; };
    const std::vector<Case> cases = {
        { "low", 1.0f, false, { { R::noteOn (0, 60), 60, true }, { R::noteOn (0, 64), 60, false }, { R::noteOff (0, 60), 64, false } } },
        { "low, retrigger", 1.0f, true, { { R::noteOn (0, 60), 60, true }, { R::noteOn (0, 64), 60, false }, { R::noteOff (0, 60), 64, true } } },
        { "high", 2.0f, false, { { R::noteOn (0, 60), 60, true }, { R::noteOn (0, 64), 64, false }, { R::noteOff (0, 60), 64, false } } },
        { "last", 3.0f, false, { { R::noteOn (0, 64), 64, true }, { R::noteOn (0, 60), 60, false }, { R::noteOff (0, 60), 64, false } } },
        { "last, retrigger", 3.0f, true, { { R::noteOn (0, 64), 64, true }, { R::noteOn (0, 60), 60, true }, { R::noteOff (0, 60), 64, true } } },
        { "off acts as last", 0.0f, false, { { R::noteOn (0, 64), 64, true }, { R::noteOn (0, 67), 67, false } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        R r;
        r.plainPatch();
        r.set ("Mono/Poly", 0.0f);
        r.set ("Note Priority", c.priority);
        r.set ("Mono Retrigger", c.retrigger ? 10.0f : 0.0f);
        r.set ("Amp Attack", 3.0f); // 0.137 s from 0 to 1; a restart climbs from the sustain at 0.5
        r.set ("Amp Sustain", 5.0f);
        r.render (256);
        for (const auto& step : c.steps)
        {
            r.render (256, { step.event });
            const auto& voice = r.processor.voiceBank.voices[0];
            EXPECT_EQ (voice.note, step.expectedNote);
            EXPECT_EQ (voice.ampEnvelope.stage == mirel::Envelope::attack, step.restarted);
            r.render (8192); // let the attack finish
        }
        for (size_t i = 1; i < 9; ++i)
            EXPECT_TRUE (r.processor.voiceBank.voices[i].isFree());
    }

    // All keys up: the voice releases; the next note is not legato.
    R r;
    r.plainPatch();
    r.set ("Mono/Poly", 0.0f);
    r.set ("Amp Attack", 3.0f);
    r.render (9000, { R::noteOn (0, 60) });
    r.render (256, { R::noteOff (0, 60) });
    EXPECT_EQ (r.processor.voiceBank.voices[0].ampEnvelope.stage, mirel::Envelope::releaseStage);
    r.render (256, { R::noteOn (0, 62) });
    EXPECT_EQ (r.processor.voiceBank.voices[0].ampEnvelope.stage, mirel::Envelope::attack);
}

TEST (MirelVoiceAllocation, ModeSwitchSilencesAtTheNextBlockEvenUnderThePedal)
{
    R r;
    r.plainPatch();
    r.set ("Amp Release", 10.0f);
    r.render (1024, { R::controller (0, 64, 127), R::noteOn (0, 60), R::noteOn (0, 64) });
    EXPECT_EQ (soundingVoices (r.processor), 2);
    r.set ("Mono/Poly", 0.0f);
    r.render (256);
    EXPECT_EQ (soundingVoices (r.processor), 0);
    r.render (256, { R::noteOn (0, 67) });
    EXPECT_EQ (r.processor.voiceBank.voices[0].note, 67);
}
