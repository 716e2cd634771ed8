#include "MirelRig.h"

#include <gtest/gtest.h>

// What the controllers do: the sustain pedal, all-notes-off and all-sound-off, pitch bend
// over the bend range, and whole MIDI messages dispatched like their bytes.

namespace
{
using R = MirelRig;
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
    EXPECT_EQ (r.processor.sustainedKeys, (std::vector<int> { 62, 62 }));

    // Lifting the pedal releases 62 but not the restruck 60.
    r.render (256, { R::controller (0, 64, 0) });
    EXPECT_TRUE (r.processor.sustainedKeys.empty());
    EXPECT_EQ (gatedVoices (r.processor), 2); // 60's first voice was struck once and queued: released too
    int held60 = 0;
    for (const auto& v : r.processor.voiceBank.voices)
        held60 += (v.gate && v.note == 60) ? 1 : 0;
    EXPECT_EQ (held60, 2);
}

TEST (MirelMidiControllers, AllNotesOffControllersSilenceAtOnceAndKeepThePedal)
{
    for (const int controller : { 120, 123 })
    {
        R r;
        r.plainPatch();
        r.set ("Amp Release", 10.0f);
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
    const Case cases[] = { { 10.0f, 127, 127, 12.0 * 8191.0 / 8192.0 }, { 10.0f, 0, 64, 0.0 }, { 2.0f, 0, 0, -2.0 },
                           { 0.77f, 127, 127, 8191.0 / 8192.0 }, { 0.0f, 0, 0, 0.0 } };
    for (const auto& c : cases)
    {
        R r;
        r.plainPatch();
        r.set ("Bend Range", c.range);
        const auto out = r.renderChannels (24000, { R::noteOn (0, 69), { 100, juce::MidiMessage::pitchWheel (1, c.d2 * 128 + c.d1) } });
        EXPECT_NEAR (frequency (out[0], 48000.0, 2400), 440.0 * std::pow (2.0, c.semitones / 12.0), 0.05) << c.range;
    }
}

// A whole juce::MidiMessage dispatches like its bytes.
TEST (MirelMidiControllers, MidiMessagesDispatchLikeTheirBytes)
{
    R r;
    r.plainPatch();
    r.set ("Bend Range", 10.0f);
    r.processor.updateVoiceParams (r.processor.voiceParams);
    auto& p = r.processor;
    p.handleMidiMessage (juce::MidiMessage::noteOn (5, 60, (juce::uint8) 127));
    EXPECT_EQ (gatedVoices (p), 1);
    EXPECT_FLOAT_EQ (p.voiceBank.keyVelocity[60], 10.0f);
    p.handleMidiMessage (juce::MidiMessage::pitchWheel (3, 0x3FFF));
    EXPECT_FLOAT_EQ (p.voiceParams.bend, 8191.0f / 8192.0f);
    p.handleMidiMessage (juce::MidiMessage::pitchWheel (3, 64 * 128));
    EXPECT_EQ (p.voiceParams.bend, 0.0f);
    p.handleMidiMessage (juce::MidiMessage::noteOn (9, 60, (juce::uint8) 0));
    EXPECT_EQ (gatedVoices (p), 0);
}
