/*
 * Drives a MirelRig with note, pedal, controller, pitch-wheel and keyboard-state events, then
 * reads the voice bank to check which voice each note takes, which voices stay gated or sound only
 * their release, mono priority and retrigger, queued pedal releases, all-notes-off and the bent
 * pitch. Each case starts from plainPatch, so only the rows it sets differ from a plain sine. A
 * value set with set takes effect at the next rendered block, so tests that call handleMidiMessage
 * directly render a block first or call updateVoiceParams. The last test checks that the bank
 * renders bit for bit like its voices rendered one after another.
 */
#include "MirelRig.h"

#include <gtest/gtest.h>

#include <cstring>

// Note, pedal, controller and keyboard-state messages through the processor, read off the
// voice bank: which voice a note takes, mono priority, the pedal, all-notes-off, the bend.

namespace
{
using R = MirelRig;

// Counts busy voices on the key whose gate equals gated: true counts held voices, false counts
// voices sounding only their release. A free voice is never counted, even if its note field still
// holds the key.
int voicesOnKey (const MirelProcessor& p, int key, bool gated)
{
    int count = 0;
    for (const auto& v : p.voiceBank.voices)
        count += (! v.isFree() && v.note == key && v.gate == gated) ? 1 : 0;
    return count;
}
}

TEST (MirelNoteHandling, OneNoteOffReleasesEveryVoiceOfItsKey)
{
    R r;
    r.plainPatch();
    r.set ("Amp Release", 10.0f);
    // Key 60 is struck twice and takes two separate voices. Release 10 keeps both audible after
    // the note-off, so they can still be counted as ungated.
    r.render (1024, { R::noteOn (0, 60), R::noteOn (64, 60), R::noteOn (128, 64) });
    EXPECT_EQ (voicesOnKey (r.processor, 60, true), 2);

    r.render (256, { R::noteOff (0, 60) });
    EXPECT_EQ (voicesOnKey (r.processor, 60, true), 0);
    EXPECT_EQ (voicesOnKey (r.processor, 60, false), 2); // both still sound their release
    EXPECT_EQ (voicesOnKey (r.processor, 64, true), 1);
    // Every voice still busy on key 60 must be in its release stage, not merely ungated.
    for (const auto& v : r.processor.voiceBank.voices)
        if (v.note == 60 && ! v.isFree())
            EXPECT_EQ (v.ampEnvelope.stage, mirel::Envelope::releaseStage);
}

TEST (MirelNoteHandling, FreeVoiceGlidesFromTheBanksPreviousNote)
{
    // Keys 69 and 81: pitches 5 and 6. The second note takes a free voice.
    struct Case { float portamento; bool glides; };
    // Portamento 0.01 still gives a glide time of 0 (see EffectSwitchesBendAndGlide), so it
    // behaves like 0. From 0.02 up the second voice starts at the previous note's pitch 5 instead
    // of its own 6.
    const Case cases[] = { { 0.0f, false }, { 0.01f, false }, { 0.02f, true }, { 5.0f, true }, { 10.0f, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.portamento);
        R r;
        r.plainPatch();
        r.set ("Portamento", c.portamento);
        // Without this block the voice parameters would still hold the previous portamento when
        // handleMidiMessage runs below.
        r.render (256); // the block reads the parameters

        const auto& voices = r.processor.voiceBank.voices;
        r.processor.handleMidiMessage (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100));
        EXPECT_EQ (voices[0].note, 69);
        EXPECT_FLOAT_EQ (voices[0].pitch, 5.0f); // the first note after preparation never glides

        r.render (256);
        r.processor.handleMidiMessage (juce::MidiMessage::noteOn (1, 81, (juce::uint8) 100));
        ASSERT_EQ (voices[1].note, 81);
        // Read right after the note-on, before any block moves it, so a gliding voice still shows
        // the starting pitch. Pitch here rises by 1 every 12 keys: 57, 69 and 81 give 4, 5 and 6.
        EXPECT_FLOAT_EQ (voices[1].pitch, c.glides ? 5.0f : 6.0f);

        // Preparing again forgets the previous note.
        r.processor.prepareToPlay (48000.0, 256);
        r.render (256);
        // Once preparation has reset things, key 57 starts at its own pitch 4 even where glides
        // are on, rather than at 81's pitch 6.
        r.processor.handleMidiMessage (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100));
        for (const auto& v : voices)
            if (v.note == 57 && v.gate)
                EXPECT_FLOAT_EQ (v.pitch, 4.0f);
    }
}

TEST (MirelNoteHandling, ReleasesOfKeysNoVoicePlaysChangeNothing)
{
    // A note-off for an unplayed key, and a pedal lifted with nothing queued, leave the sound as it was.
    R plain, touched;
    for (R* r : { &plain, &touched })
    {
        r->plainPatch();
        r->set ("Amp Release", 5.0f);
    }
    const std::vector<R::Event> common = { R::noteOn (0, 60), R::noteOn (0, 67) };
    auto extra = common;
    // Note-offs go to keys 61, 127 and 0, none of which was struck. The pedal is down only between
    // samples 500 and 700, when no note-off arrives, so nothing is queued.
    for (const auto& e : { R::noteOff (300, 61), R::noteOff (300, 127), R::controller (500, 64, 127), R::controller (700, 64, 0), R::noteOff (900, 0) })
        extra.push_back (e);

    const auto a = plain.renderChannels (2048, common);
    const auto b = touched.renderChannels (2048, extra);
    // The comparison is exact, sample by sample, so any state change caused by the extra events
    // would show in the output.
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 2048; ++n)
            ASSERT_EQ (a[c][n], b[c][n]) << "channel " << c << " sample " << n;
    EXPECT_EQ (touched.processor.voiceBank.countGated(), 2);
    EXPECT_TRUE (touched.processor.sustainedKeys.empty());
}

TEST (MirelNoteHandling, MonoRepeatsAndReturnsKeepTheirKeysVelocity)
{
    struct Case { const char* what; bool retrigger; };
    const Case cases[] = { { "legato", false }, { "retrigger", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        R r;
        r.plainPatch();
        r.set ("Mono/Poly", 0.0f);
        r.set ("Note Priority", 3.0f); // Last
        r.set ("Mono Retrigger", c.retrigger ? 10.0f : 0.0f);
        // Sustain 5 lets a restarted attack be told apart from a held sustain. 9000 samples
        // outlast the 0.137 s attack at 48 kHz, about 6600 samples.
        r.set ("Amp Attack", 3.0f);
        r.set ("Amp Sustain", 5.0f);
        const auto& voice = r.processor.voiceBank.voices[0];

        // A second note-on of the only held key: it already sounds, so nothing restarts.
        r.render (9000, { R::noteOn (0, 60, 127) });
        ASSERT_NE (voice.ampEnvelope.stage, mirel::Envelope::attack);
        // A repeated key keeps the voice's age and envelope, but its stored key velocity is
        // replaced: 40 of 127 maps to about 3.15 on the 0 to 10 scale.
        const auto age = voice.age;
        r.render (256, { R::noteOn (0, 60, 40) });
        EXPECT_NE (voice.ampEnvelope.stage, mirel::Envelope::attack);
        EXPECT_EQ (voice.age, age);
        EXPECT_FLOAT_EQ (r.processor.voiceBank.keyVelocity[60], 40.0f / 127.0f * 10.0f);

        // A newer key plays with its velocity; releasing it returns to 60 with 60's own.
        r.render (9000, { R::noteOn (0, 64, 20) });
        EXPECT_EQ (voice.note, 64);
        // Key 64's velocity 20 becomes about 1.57. When 64 is released, the voice returns to 60
        // with 60's stored velocity, which is the repeat's 40, not the first strike's 127.
        EXPECT_FLOAT_EQ (voice.velocity, 20.0f / 127.0f * 10.0f);
        r.render (256, { R::noteOff (0, 64) });
        EXPECT_EQ (voice.note, 60);
        EXPECT_FLOAT_EQ (voice.velocity, 40.0f / 127.0f * 10.0f);
        // The attack restarts on the return to 60 only when Mono Retrigger is on. In legato mode
        // only the note and velocity change.
        EXPECT_EQ (voice.ampEnvelope.stage == mirel::Envelope::attack, c.retrigger);
    }
}

TEST (MirelNoteHandling, SustainPedalHoldsFromValue64Up)
{
    struct Case { int value; bool down; };
    const Case cases[] = { { 0, false }, { 63, false }, { 64, true }, { 127, true } };
    for (const auto& c : cases)
    {
        R r;
        r.plainPatch();
        // The pedal is put down first, so values below 64 must lift it again. A note struck and
        // released under it then stays gated only if the pedal is down.
        r.render (256, { R::controller (0, 64, 127), R::controller (10, 64, c.value) });
        EXPECT_EQ (r.processor.sustainPedal, c.down) << c.value;
        r.render (256, { R::noteOn (0, 60), R::noteOff (100, 60) });
        EXPECT_EQ (r.processor.voiceBank.countGated(), c.down ? 1 : 0) << c.value;
    }
}

TEST (MirelNoteHandling, KeyboardStateKeysSoundAndReleaseLikeMidiNotes)
{
    R r;
    r.plainPatch();
    // keyboardState events are read at the next rendered block. A velocity of 1.0 becomes 10, the
    // top of the same 0 to 10 scale that MIDI velocity 127 reaches.
    r.processor.keyboardState.noteOn (1, 60, 1.0f);
    r.render (256);
    EXPECT_EQ (voicesOnKey (r.processor, 60, true), 1);
    EXPECT_FLOAT_EQ (r.processor.voiceBank.keyVelocity[60], 10.0f);
    r.processor.keyboardState.noteOff (1, 60, 0.0f);
    r.render (256);
    EXPECT_EQ (voicesOnKey (r.processor, 60, true), 0);
}

TEST (MirelVoiceAllocation, SeventhHeldNoteTakesTheOldestVoiceWhileThreeAreFree)
{
    R r;
    r.plainPatch();
    r.set ("Amp Release", 10.0f);
    std::vector<R::Event> events;
    // The seven notes arrive 64 samples apart. At most six voices are held at once, so the seventh
    // steals voice 0, the oldest held voice, even though voices 6 to 8 are free.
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
    // Each of the three extra notes has to steal a held voice, so the held count stays at six.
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
    // All nine voices are busy: five release tails and four held notes. Four held notes are below
    // the cap of six, so note 80 takes the oldest released voice instead of stealing a held one.
    r.render (1024, events); // nine voices busy: five released tails, four held

    r.render (256, { R::noteOn (0, 80) });
    EXPECT_EQ (r.processor.voiceBank.voices[0].note, 80); // the oldest released voice
    EXPECT_TRUE (r.processor.voiceBank.voices[0].gate);
}

TEST (MirelVoiceAllocation, MonoVoicePlaysThePriorityNoteAndRestartsOnlyWhenTold)
{
    struct Step { R::Event event; int expectedNote; bool restarted; };
    struct Case { const char* what; float priority; bool retrigger; std::vector<Step> steps; };
    // Each step gives an event, the note the mono voice must then play, and whether its attack
    // restarted. Low priority keeps 60 over 64; high and last switch to 64 or 60. Without
    // retrigger, no held-note change restarts the attack. The "off acts as last" case uses
    // priority 0 and still lets the newest key win.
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
        // This first block loads the priority and retrigger settings before any step's event is
        // handled.
        r.render (256);
        for (const auto& step : c.steps)
        {
            r.render (256, { step.event });
            const auto& voice = r.processor.voiceBank.voices[0];
            EXPECT_EQ (voice.note, step.expectedNote);
            EXPECT_EQ (voice.ampEnvelope.stage == mirel::Envelope::attack, step.restarted);
            // After each step the attack is allowed to finish, so a later reading of the attack
            // stage can only mean a new restart.
            r.render (8192); // let the attack finish
        }
        // In mono mode voice 0 is the only voice used. Voices 1 to 8 must remain free throughout.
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
    // With no key held, 62 starts from the release stage into a new attack instead of taking over
    // the pitch legato.
    r.render (256, { R::noteOn (0, 62) });
    EXPECT_EQ (r.processor.voiceBank.voices[0].ampEnvelope.stage, mirel::Envelope::attack);
}

TEST (MirelVoiceAllocation, ModeSwitchSilencesAtTheNextBlockEvenUnderThePedal)
{
    R r;
    r.plainPatch();
    r.set ("Amp Release", 10.0f);
    // The pedal is down, so nothing would otherwise end these two voices.
    r.render (1024, { R::controller (0, 64, 127), R::noteOn (0, 60), R::noteOn (0, 64) });
    EXPECT_EQ (soundingVoices (r.processor), 2);
    // Switching to mono mid-play silences both sounding voices within the next block, not through
    // their release, and the next note starts on voice 0.
    r.set ("Mono/Poly", 0.0f);
    r.render (256);
    EXPECT_EQ (soundingVoices (r.processor), 0);
    r.render (256, { R::noteOn (0, 67) });
    EXPECT_EQ (r.processor.voiceBank.voices[0].note, 67);
}

TEST (MirelMidiControllers, SustainPedalQueuesReleases)
{
    R r;
    r.plainPatch();
    r.set ("Amp Release", 3.0f);
    // Pedal down, 60 released (queued), 62 released twice (queued twice), 60 struck again.
    r.render (2048, { R::controller (0, 64, 127), R::noteOn (0, 60), R::noteOn (0, 62), R::noteOff (256, 60), R::noteOff (300, 62),
                      R::noteOff (310, 62), R::noteOn (600, 60) });
    EXPECT_EQ (gatedVoices (r.processor), 3);
    // Each release of 62 is queued separately, so two releases give two entries. 60's queued
    // release is no longer in the list once 60 is struck again at sample 600.
    EXPECT_EQ (r.processor.sustainedKeys, (std::vector<int> { 62, 62 }));

    // Lifting the pedal releases 62 but not the restruck 60.
    r.render (256, { R::controller (0, 64, 0) });
    EXPECT_TRUE (r.processor.sustainedKeys.empty());
    EXPECT_EQ (gatedVoices (r.processor), 2); // 60's first voice was struck once and queued: released too
    // Counts the gated voices on key 60.
    int held60 = 0;
    for (const auto& v : r.processor.voiceBank.voices)
        held60 += (v.gate && v.note == 60) ? 1 : 0;
    // Both voices struck on 60 stay held after the pedal lifts, so the two gated voices left are
    // both 60's and only 62 was released.
    EXPECT_EQ (held60, 2);
}

TEST (MirelMidiControllers, AllNotesOffControllersSilenceAtOnceAndKeepThePedal)
{
    for (const int controller : { 120, 123 })
    {
        R r;
        r.plainPatch();
        r.set ("Amp Release", 10.0f);
        // Under the pedal, 60's note-off is queued and both voices sound. Controllers 120 and 123
        // must then free them at once, clear the queue and still leave the pedal down.
        r.render (1024, { R::controller (0, 64, 127), R::noteOn (0, 60), R::noteOn (0, 64), R::noteOff (100, 60) });
        EXPECT_EQ (soundingVoices (r.processor), 2);
        const auto out = r.renderChannels (512, { R::controller (0, controller, 0) });
        EXPECT_EQ (soundingVoices (r.processor), 0) << controller;
        EXPECT_TRUE (r.processor.sustainPedal);
        EXPECT_TRUE (r.processor.sustainedKeys.empty());
        EXPECT_LT (std::abs (out[0][511]), 1e-3f); // only the DC blocker's and reverb's tails remain
    }
}

TEST (MirelMidiControllers, WheelBendsThePitchOverTheBendRange)
{
    struct Case { float range; int d1, d2; double semitones; };
    // The wheel value is d2 × 128 + d1. 127,127 gives 16383, which is (16383 − 8192) / 8192 =
    // 8191/8192 of full bend, and 0,64 is the centre 8192. The range reads as whole semitones: 10
    // gives 12, 0.77 gives 1, 2 gives 2.
    const Case cases[] = { { 10.0f, 127, 127, 12.0 * 8191.0 / 8192.0 }, { 10.0f, 0, 64, 0.0 }, { 2.0f, 0, 0, -2.0 },
                           { 0.77f, 127, 127, 8191.0 / 8192.0 }, { 0.0f, 0, 0, 0.0 } };
    for (const auto& c : cases)
    {
        R r;
        r.plainPatch();
        r.set ("Bend Range", c.range);
        const auto out = r.renderChannels (24000, { R::noteOn (0, 69), { 100, juce::MidiMessage::pitchWheel (1, c.d2 * 128 + c.d1) } });
        // Note 69 is 440 Hz. The frequency is measured from sample 2400 on, after the bend at
        // sample 100 has taken hold.
        EXPECT_NEAR (frequency (out[0], 48000.0, 2400), 440.0 * std::pow (2.0, c.semitones / 12.0), 0.05) << c.range;
    }
}

// A whole juce::MidiMessage dispatches like its bytes.
TEST (MirelMidiControllers, MidiMessagesDispatchLikeTheirBytes)
{
    R r;
    r.plainPatch();
    r.set ("Bend Range", 10.0f);
    // No block is rendered in this test, so the bend range is loaded into voiceParams by hand
    // before the wheel messages are handled.
    r.processor.updateVoiceParams (r.processor.voiceParams);
    auto& p = r.processor;
    p.handleMidiMessage (juce::MidiMessage::noteOn (5, 60, (juce::uint8) 127));
    EXPECT_EQ (gatedVoices (p), 1);
    EXPECT_FLOAT_EQ (p.voiceBank.keyVelocity[60], 10.0f);
    p.handleMidiMessage (juce::MidiMessage::pitchWheel (3, 0x3FFF));
    // voiceParams.bend is in octaves. With a 12-semitone range, the top wheel value 0x3FFF gives
    // 8191/8192 of an octave. Messages on channels 5, 3 and 9 all take effect.
    EXPECT_FLOAT_EQ (p.voiceParams.bend, 8191.0f / 8192.0f);
    p.handleMidiMessage (juce::MidiMessage::pitchWheel (3, 64 * 128));
    EXPECT_EQ (p.voiceParams.bend, 0.0f);
    // A note-on with velocity 0 releases the key like a note-off.
    p.handleMidiMessage (juce::MidiMessage::noteOn (9, 60, (juce::uint8) 0));
    EXPECT_EQ (gatedVoices (p), 0);
}

TEST (MirelVoiceBank, RendersAsItsVoicesOneByOne)
{
    // The bank takes the pink noise steps its voices owe side by side; the sound and every
    // voice's noise are those of the voices rendered one after another, bit for bit, with the
    // noise unheard, then heard (the owed steps taken first), in slices and in longer calls.
    const auto sameBits = [] (float a, float b) { return std::memcmp (&a, &b, sizeof (a)) == 0; };
    for (const int program : { 0, 18 })
    {
        SCOPED_TRACE (program);
        MirelRig rig (48000.0, 256);
        rig.processor.setCurrentProgram (program);
        rig.restart();
        rig.render (256, { R::noteOn (0, 48), R::noteOn (0, 55), R::noteOn (3, 60), R::noteOn (7, 64), R::noteOn (9, 67) });
        // The bank and a separate copy of its voices start from identical state after the same
        // five notes, so they can be rendered side by side from here on.
        mirel::VoiceBank bank = rig.processor.voiceBank;
        std::vector<mirel::Voice> alone (bank.voices.begin(), bank.voices.end());
        mirel::VoiceParams p = rig.processor.voiceParams;
        const auto noiseHeard = [] (mirel::VoiceParams& q) { q.mix[3].level = 4.0f; };
        // The lengths total 320 and include the odd slices 7 and 25. The first five calls run with
        // the noise unheard, the last three with it heard. Each call writes from offset 0 into
        // fresh buffers of 96, the longest call.
        const int lengths[] = { 32, 32, 7, 25, 96, 32, 32, 64 };
        for (int call = 0; call < (int) std::size (lengths); ++call)
        {
            if (call == 5)
                noiseHeard (p);
            const int n = lengths[call];
            std::vector<float> bankLeft (96, 0.0f), bankRight (96, 0.0f), aloneLeft (96, 0.0f), aloneRight (96, 0.0f);
            bank.render (bankLeft.data(), bankRight.data(), 0, n, p);
            for (auto& voice : alone)
                voice.render (aloneLeft.data(), aloneRight.data(), 0, n, p);
            for (int k = 0; k < n; ++k)
                ASSERT_TRUE (sameBits (bankLeft[(size_t) k], aloneLeft[(size_t) k]) && sameBits (bankRight[(size_t) k], aloneRight[(size_t) k]))
                    << "call " << call << " sample " << k;
            for (size_t v = 0; v < alone.size(); ++v)
            {
                const auto& x = bank.voices[v].noise;
                const auto& y = alone[v].noise;
                const float fieldsX[] = { x.b0, x.b1, x.b2, x.b3, x.b4, x.b5, x.b6 };
                const float fieldsY[] = { y.b0, y.b1, y.b2, y.b3, y.b4, y.b5, y.b6 };
                for (size_t j = 0; j < std::size (fieldsX); ++j)
                    ASSERT_TRUE (sameBits (fieldsX[j], fieldsY[j])) << "call " << call << " voice " << v << " pole " << j;
                ASSERT_EQ (x.seed, y.seed) << "call " << call << " voice " << v;
                // After every call, unheard ones included, the bank's voices owe no noise steps,
                // and their noise state matches the voices rendered alone.
                ASSERT_EQ (bank.voices[v].noiseOwed, 0);
            }
        }
    }
}
