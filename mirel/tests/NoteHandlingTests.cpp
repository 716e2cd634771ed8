#include "MirelRig.h"

#include <gtest/gtest.h>

// Note, pedal and keyboard-state messages through the processor, read off the voice bank.

namespace
{
using R = MirelRig;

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
    r.render (1024, { R::noteOn (0, 60), R::noteOn (64, 60), R::noteOn (128, 64) });
    EXPECT_EQ (voicesOnKey (r.processor, 60, true), 2);

    r.render (256, { R::noteOff (0, 60) });
    EXPECT_EQ (voicesOnKey (r.processor, 60, true), 0);
    EXPECT_EQ (voicesOnKey (r.processor, 60, false), 2); // both still sound their release
    EXPECT_EQ (voicesOnKey (r.processor, 64, true), 1);
    for (const auto& v : r.processor.voiceBank.voices)
        if (v.note == 60 && ! v.isFree())
            EXPECT_EQ (v.ampEnvelope.stage, mirel::Envelope::releaseStage);
}

TEST (MirelNoteHandling, FreeVoiceGlidesFromTheBanksPreviousNote)
{
    // Keys 69 and 81: pitches 5 and 6. The second note takes a free voice.
    struct Case { float portamento; bool glides; };
    const Case cases[] = { { 0.0f, false }, { 0.01f, false }, { 0.02f, true }, { 5.0f, true }, { 10.0f, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.portamento);
        R r;
        r.plainPatch();
        r.set ("Portamento", c.portamento);
        r.render (256); // the block reads the parameters

        const auto& voices = r.processor.voiceBank.voices;
        r.processor.handleMidiMessage (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100));
        EXPECT_EQ (voices[0].note, 69);
        EXPECT_FLOAT_EQ (voices[0].pitch, 5.0f); // the first note after preparation never glides

        r.render (256);
        r.processor.handleMidiMessage (juce::MidiMessage::noteOn (1, 81, (juce::uint8) 100));
        ASSERT_EQ (voices[1].note, 81);
        EXPECT_FLOAT_EQ (voices[1].pitch, c.glides ? 5.0f : 6.0f);

        // Preparing again forgets the previous note.
        r.processor.prepareToPlay (48000.0, 256);
        r.render (256);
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
    for (const auto& e : { R::noteOff (300, 61), R::noteOff (300, 127), R::controller (500, 64, 127), R::controller (700, 64, 0), R::noteOff (900, 0) })
        extra.push_back (e);

    const auto a = plain.renderChannels (2048, common);
    const auto b = touched.renderChannels (2048, extra);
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
        r.set ("Amp Attack", 3.0f);
        r.set ("Amp Sustain", 5.0f);
        const auto& voice = r.processor.voiceBank.voices[0];

        // A second note-on of the only held key: it already sounds, so nothing restarts.
        r.render (9000, { R::noteOn (0, 60, 127) });
        ASSERT_NE (voice.ampEnvelope.stage, mirel::Envelope::attack);
        const auto age = voice.age;
        r.render (256, { R::noteOn (0, 60, 40) });
        EXPECT_NE (voice.ampEnvelope.stage, mirel::Envelope::attack);
        EXPECT_EQ (voice.age, age);
        EXPECT_FLOAT_EQ (r.processor.voiceBank.keyVelocity[60], 40.0f / 127.0f * 10.0f);

        // A newer key plays with its velocity; releasing it returns to 60 with 60's own.
        r.render (9000, { R::noteOn (0, 64, 20) });
        EXPECT_EQ (voice.note, 64);
        EXPECT_FLOAT_EQ (voice.velocity, 20.0f / 127.0f * 10.0f);
        r.render (256, { R::noteOff (0, 64) });
        EXPECT_EQ (voice.note, 60);
        EXPECT_FLOAT_EQ (voice.velocity, 40.0f / 127.0f * 10.0f);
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
    r.processor.keyboardState.noteOn (1, 60, 1.0f);
    r.render (256);
    EXPECT_EQ (voicesOnKey (r.processor, 60, true), 1);
    EXPECT_FLOAT_EQ (r.processor.voiceBank.keyVelocity[60], 10.0f);
    r.processor.keyboardState.noteOff (1, 60, 0.0f);
    r.render (256);
    EXPECT_EQ (voicesOnKey (r.processor, 60, true), 0);
}
