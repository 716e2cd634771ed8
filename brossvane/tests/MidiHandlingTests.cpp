/*
 * Drives the processor through a rig that renders a given number of samples with MIDI events at
 * sample positions, and checks the outcome by reading the processor's internals directly: the
 * voice bank's slots, the sustain marks and pedal flag, the pitch bend, and the scratch buffers.
 * Some tests skip the rig's render and call processBlock themselves, so they can control the exact
 * event positions, the raw message bytes and the buffer sizes.
 */
#include "BrossvaneRig.h"
#include "HostileHostChecks.h"

#include <gtest/gtest.h>

// What the organ does with MIDI and the host's blocks: keys and voices (release to idle, at
// most twelve held keys, a restruck note, the pedal, all-notes-off and all-sound-off), then
// events at their slice or dropped past the block, stray and short messages, status bytes on
// any channel, the on-screen keyboard, odd block sizes, a bounded output, and parameters
// that are not numbers.

TEST (BrossvaneKeys, ReleasedKeyRunsItsVoiceToIdle)
{
    // makeDry strips the voice down, and row 0 is then set to 10, giving a single steady tone
    // whose voice life can be timed.
    BrossvaneRig rig;
    rig.makeDry();
    rig.set (0, 10.0f);
    // 22050 samples is half a second at the 44.1 kHz timing the later comments use.
    rig.render (22050, { BrossvaneRig::noteOn (0, 60) });
    EXPECT_EQ (rig.heldVoices(), 1);

    rig.render (44100, { BrossvaneRig::noteOff (0, 60) }); // 1.0 s of release
    EXPECT_EQ (rig.activeVoices(), 1);
    EXPECT_EQ (rig.heldVoices(), 0);
    rig.render (11025); // 1.25 s
    EXPECT_EQ (rig.activeVoices(), 0);
    // A voice that has run out of release is freed, with its note reset to -1.
    EXPECT_EQ (rig.processor.voices.voices[0].note, -1);
}

TEST (BrossvaneKeys, AtMostTwelveKeysAreHeld)
{
    // The held limit is checked against a bank that reaches 16 sounding voices. Notes 40 to 51
    // take slots 0 to 11 in order, note 70 takes slot 12, and 71 to 73 take slots 13 to 15.
    BrossvaneRig rig;
    std::vector<BrossvaneRig::Event> events;
    for (int i = 0; i < 12; ++i)
        events.push_back (BrossvaneRig::noteOn (0, 40 + i));
    rig.render (256, events);
    EXPECT_EQ (rig.heldVoices(), 12);

    rig.render (256, { BrossvaneRig::noteOn (0, 70) });
    EXPECT_EQ (rig.heldVoices(), 12);
    // The 13th key does not steal a voice outright: the oldest held one is put into release and
    // keeps sounding, and the new note gets a free slot.
    EXPECT_EQ (rig.activeVoices(), 13);
    const auto& voices = rig.processor.voices.voices;
    EXPECT_FALSE (voices[0].held); // the oldest, note 40, is releasing
    EXPECT_EQ (voices[0].note, 40);
    EXPECT_EQ (voices[12].note, 70);

    // Three more fill the bank: 16 sounding, 12 held; striking the releasing notes again
    // restarts their voices, holding all 16.
    rig.render (256, { BrossvaneRig::noteOn (0, 71), BrossvaneRig::noteOn (0, 72), BrossvaneRig::noteOn (0, 73) });
    EXPECT_EQ (rig.activeVoices(), 16);
    EXPECT_EQ (rig.heldVoices(), 12);
    rig.render (256, { BrossvaneRig::noteOn (0, 40), BrossvaneRig::noteOn (0, 41), BrossvaneRig::noteOn (0, 42),
                       BrossvaneRig::noteOn (0, 43) });
    // Restriking notes 40 to 43 reuses their own releasing voices, so the count of held voices
    // reaches 16. The limit of twelve is enforced only when a new note needs a voice.
    EXPECT_EQ (rig.heldVoices(), 16);
    EXPECT_EQ (voices[0].note, 40);

    // Now a new note releases the oldest held voice (note 44) and takes it.
    rig.render (256, { BrossvaneRig::noteOn (0, 90) });
    // Slot 4 held note 44, the oldest voice still held, so note 90 replaces it in place.
    EXPECT_EQ (voices[4].note, 90);
    EXPECT_TRUE (voices[4].held);
    EXPECT_EQ (rig.heldVoices(), 16);
}

// Runs twice, once with the note still held and once with it released first. Either way the
// restruck note must reuse the one voice rather than take a second.
TEST (BrossvaneKeys, RestrikingASoundingNoteRestartsItsVoice)
{
    for (bool releasedFirst : { false, true })
    {
        BrossvaneRig rig;
        rig.render (4096, { BrossvaneRig::noteOn (0, 60) });
        if (releasedFirst)
            rig.render (256, { BrossvaneRig::noteOff (0, 60) });
        rig.render (32, { BrossvaneRig::noteOn (0, 60) });
        EXPECT_EQ (rig.activeVoices(), 1);
        const auto& v = rig.processor.voices.voices[0];
        EXPECT_TRUE (v.held);
        EXPECT_EQ (v.mainEnv.stage, EnvelopeStage::attack);
        // After the 32-sample block the level is about 32 / 88.2, about 0.363. This means the
        // attack restarted from zero and rises by 1/88.2 per sample, reaching full level after
        // 88.2 samples (2 ms at 44.1 kHz).
        EXPECT_NEAR (v.mainEnv.level, 32.0f / 88.2f, 1.0e-3f);
    }
}

// The pedal goes down before both notes, so their note-offs at sample 100 only mark them as
// sustained and both voices stay held.
TEST (BrossvaneKeys, SustainPedalHoldsReleasedKeysUntilLifted)
{
    BrossvaneRig rig;
    rig.render (256, { BrossvaneRig::controller (0, 64, 127), BrossvaneRig::noteOn (0, 60), BrossvaneRig::noteOn (0, 64),
                       BrossvaneRig::noteOff (100, 60), BrossvaneRig::noteOff (100, 64) });
    EXPECT_EQ (rig.heldVoices(), 2);
    EXPECT_TRUE (rig.processor.sustainedNotes[60]);

    // A re-struck note clears its mark and restarts its voice.
    rig.render (256, { BrossvaneRig::noteOn (0, 60) });
    EXPECT_FALSE (rig.processor.sustainedNotes[60]);
    EXPECT_TRUE (rig.processor.sustainedNotes[64]);

    // prepareToPlay silences the voices and clears the marks but keeps pedal and bend.
    {
        BrossvaneRig other;
        // A bend value of 0, the bottom of the 14-bit range, must read back as -1.
        other.render (256, { BrossvaneRig::controller (0, 64, 127), BrossvaneRig::pitchBend (0, 0), BrossvaneRig::noteOn (0, 50),
                             BrossvaneRig::noteOff (10, 50) });
        other.processor.prepareToPlay (48000.0, 128);
        EXPECT_TRUE (other.processor.sustainPedal);
        EXPECT_FLOAT_EQ (other.processor.pitchBend, -1.0f);
        EXPECT_FALSE (other.processor.sustainedNotes[50]);
        EXPECT_EQ (other.activeVoices(), 0);
    }

    // Lifting the pedal releases note 64, which was marked as sustained. Note 60 was restruck and
    // stays held. Note 64 keeps sounding its release, which gives two active voices.
    rig.render (256, { BrossvaneRig::controller (0, 64, 0) });
    EXPECT_FALSE (rig.processor.sustainPedal);
    EXPECT_FALSE (rig.processor.sustainedNotes[64]);
    EXPECT_EQ (rig.heldVoices(), 1); // 60 is still down
    EXPECT_EQ (rig.activeVoices(), 2);
}

TEST (BrossvaneKeys, AllNotesAndAllSoundOffSilenceAtOnce)
{
    // Controllers 120 and 123 both free every voice at once, held or sustained, and clear the
    // sustain marks. The pedal state itself, set down by controller 64 at 100, is left as it is.
    for (int cc : { 120, 123 })
    {
        BrossvaneRig rig;
        rig.render (256, { BrossvaneRig::controller (0, 64, 100), BrossvaneRig::noteOn (0, 60), BrossvaneRig::noteOn (0, 67),
                           BrossvaneRig::noteOff (10, 67) });
        rig.render (256, { BrossvaneRig::controller (0, cc, 0) });
        EXPECT_EQ (rig.activeVoices(), 0) << cc;
        EXPECT_TRUE (rig.processor.sustainPedal) << cc;
        EXPECT_FALSE (rig.processor.sustainedNotes[67]) << cc;
    }
}

TEST (BrossvaneBlock, NotesStartAtTheirSlice)
{
    // Each pair gives an event position and the first sample that sounds. The results show the
    // block being rendered in 32-sample slices, with an event taking effect at the start of its
    // slice: 40 gives 32, 95 gives 64, and 99 gives 96, the start of the 4-sample tail slice of
    // this 100-sample block.
    const std::pair<int, int> cases[] = { { 40, 32 }, { 0, 0 }, { 31, 0 }, { 95, 64 }, { 96, 96 }, { 99, 96 } };
    for (const auto& [at, first] : cases)
    {
        BrossvaneRig rig (44100.0, 100);
        rig.makeDry();
        rig.set (ParamRow::click, 2.5f);
        const auto out = rig.render (100, { BrossvaneRig::noteOn (at, 60) });
        // A threshold of 0 finds the first sample that is not silent at all.
        EXPECT_EQ (onset (out, 0.0f), first) << at;
    }
}

TEST (BrossvaneBlock, ShortAndStrayMidiIsHarmless)
{
    // The buffer is passed straight to processBlock, so the truncated messages reach the processor
    // exactly as they are built here.
    BrossvaneRig rig;
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    const juce::uint8 shortNoteOn[] = { 0x90, 60 };
    const juce::uint8 highNote[] = { 0x90, 0xC5, 0x7F }; // data bytes with the top bit set
    const juce::uint8 pedal[] = { 0xB0, 64 };
    const juce::uint8 sysex[] = { 0xF0, 0x7D, 0x01, 0xF7 };
    midi.addEvent (shortNoteOn, 2, 0);
    midi.addEvent (pedal, 2, 0);
    midi.addEvent (sysex, 4, 1);
    midi.addEvent (highNote, 3, 2);
    rig.processor.processBlock (buffer, midi);
    // The two-byte pedal message carries no value, so it must not press the pedal. The two-byte
    // note-on and the sysex must not start a voice either.
    EXPECT_FALSE (rig.processor.sustainPedal);
    EXPECT_EQ (rig.activeVoices(), 1);
    // The top bit of each data byte is masked off, so 0xC5 plays note 0x45, which is 69, and
    // starts the only voice.
    EXPECT_EQ (rig.processor.voices.voices[0].note, 0xC5 & 0x7F);
    // The processor empties the MIDI buffer it was given.
    EXPECT_EQ (midi.getNumEvents(), 0);
    for (int i = 0; i < 256; ++i)
        EXPECT_TRUE (std::isfinite (buffer.getSample (0, i)));
}

// Every drawbar is full, drive is at 12 and the trim is raised, and twelve notes (36 to 80 in
// steps of 4) are struck at full velocity. This pushes the output as hard as the test can.
TEST (BrossvaneBlock, OutputStaysBoundedAndExtraChannelsAreCleared)
{
    BrossvaneRig rig (44100.0, 512);
    for (int i = 0; i < kNumDrawbars; ++i)
        rig.set (i, 10.0f);
    rig.set (ParamRow::volume, 0.5f);
    rig.set (ParamRow::drive, 12.0f);
    rig.processor.trim = 2.295f;

    juce::AudioBuffer<float> buffer (4, 512);
    double peak = 0.0;
    for (int block = 0; block < 40; ++block)
    {
        // Each block starts with 0.9 in all four channels, so the output must overwrite the input,
        // not add to it. Channels 2 and 3 must come back zeroed.
        for (int ch = 0; ch < 4; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.9f, 512);
        juce::MidiBuffer midi;
        if (block == 0)
            for (int n = 36; n < 84; n += 4)
                midi.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 127), 0);
        rig.processor.processBlock (buffer, midi);
        for (int i = 0; i < 512; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                const float s = buffer.getSample (ch, i);
                ASSERT_TRUE (s >= -1.0f && s <= 1.0f);
                peak = std::max (peak, (double) std::abs (s));
            }
            ASSERT_EQ (buffer.getSample (2, i), 0.0f);
            ASSERT_EQ (buffer.getSample (3, i), 0.0f);
        }
    }
    // Requiring a peak above 0.5 keeps the bound from being met by silence.
    EXPECT_GT (peak, 0.5);
}

TEST (BrossvaneBlock, MidiMessagesActByStatusAloneWhateverTheChannel)
{
    using Bytes = std::vector<juce::uint8>;
    struct Case
    {
        const char* what;
        std::vector<Bytes> first, second; // two blocks of MIDI, each event at sample 0
        int held, active;
        bool pedal;
    };
    // Each case gives raw message bytes for two blocks and the held count, active count and pedal
    // state expected after both. The status nibble decides the message, and the channel nibble
    // never matters. A pedal value of 64 or more is down, 63 or less is up.
    const Case cases[] = {
        { "velocity 0 is a note-off", { { 0x90, 60, 100 } }, { { 0x90, 60, 0 } }, 0, 1, false },
        { "velocity 0 under the pedal keeps the key", { { 0xB0, 64, 127 }, { 0x90, 60, 100 } }, { { 0x90, 60, 0 } }, 1, 1, true },
        { "a note on channel 16 plays", { { 0x9F, 60, 100 } }, {}, 1, 1, false },
        { "a note-off on another channel releases", { { 0x90, 60, 100 } }, { { 0x85, 60, 64 } }, 0, 1, false },
        { "pedal at 63 is up", { { 0xB3, 64, 63 }, { 0x90, 60, 100 } }, { { 0x80, 60, 0 } }, 0, 1, false },
        { "pedal at 64 is down on any channel", { { 0xB7, 64, 64 }, { 0x90, 60, 100 } }, { { 0x80, 60, 0 } }, 1, 1, true },
        { "all sound off on channel 9", { { 0x90, 60, 100 }, { 0x90, 64, 100 } }, { { 0xB8, 120, 0 } }, 0, 0, false },
        { "program change, other controllers and pressure are ignored",
          { { 0x90, 60, 100 } },
          { { 0xC0, 5 }, { 0xB0, 1, 127 }, { 0xB0, 7, 0 }, { 0xD0, 100 }, { 0xA0, 60, 100 }, { 0xB0, 121, 0 } },
          1, 1, false },
    };

    for (const auto& c : cases)
    {
        BrossvaneRig rig;
        const int programBefore = rig.processor.getCurrentProgram();
        const float volumeBefore = rig.get (ParamRow::volume);
        // The second block is rendered even when it has no events, so released voices have 256
        // samples of release and still count as active.
        for (const auto* block : { &c.first, &c.second })
        {
            std::vector<BrossvaneRig::Event> events;
            for (const auto& bytes : *block)
                events.push_back ({ 0, juce::MidiMessage (bytes.data(), (int) bytes.size()) });
            rig.render (256, events);
        }
        EXPECT_EQ (rig.heldVoices(), c.held) << c.what;
        EXPECT_EQ (rig.activeVoices(), c.active) << c.what;
        EXPECT_EQ (rig.processor.sustainPedal, c.pedal) << c.what;
        // The program and the volume parameter must be unchanged in every case, including after
        // program change, controller 7 and controller 121.
        EXPECT_EQ (rig.processor.getCurrentProgram(), programBefore) << c.what;
        EXPECT_EQ (rig.get (ParamRow::volume), volumeBefore) << c.what;
    }
}

TEST (BrossvaneBlock, EventsPastTheBlockAreDropped)
{
    // With 64-sample blocks, an event at 64 is one past the last sample and an event at 500 is far
    // past it. Only note 62 at sample 63 lies inside the block.
    BrossvaneRig rig (44100.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 64);
    midi.addEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100), 500);
    midi.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 63);
    rig.processor.processBlock (buffer, midi);
    EXPECT_EQ (rig.activeVoices(), 1);
    EXPECT_EQ (rig.processor.voices.voices[0].note, 62);
    EXPECT_TRUE (midi.isEmpty());

    // Nothing of them turns up in a later block either.
    rig.render (256);
    EXPECT_EQ (rig.activeVoices(), 1);
}

TEST (BrossvaneBlock, NotesFromTheOnScreenKeyboardPlay)
{
    BrossvaneRig rig;
    // A note on the on-screen keyboard state, here on channel 3, must be merged into the MIDI that
    // the next processBlock handles.
    rig.processor.keyboardState.noteOn (3, 62, 0.8f);
    rig.render (256);
    ASSERT_EQ (rig.heldVoices(), 1);
    EXPECT_EQ (rig.processor.voices.voices[0].note, 62);

    rig.processor.keyboardState.noteOff (3, 62, 0.0f);
    rig.render (256);
    EXPECT_EQ (rig.heldVoices(), 0);
    EXPECT_EQ (rig.activeVoices(), 1); // sounding its release
}

TEST (BrossvaneBlock, AnOversizedBlockGrowsTheBuffersOnceAndPlays)
{
    BrossvaneProcessor processor;
    // The processor is prepared for 64-sample blocks and then handed a 1000-sample block, with a
    // note at sample 900, past the prepared size.
    processor.prepareToPlay (44100.0, 64);
    EXPECT_EQ (processor.mixBuffer.getNumSamples(), 64);

    juce::AudioBuffer<float> buffer (2, 1000);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 900);
    processor.processBlock (buffer, midi);
    EXPECT_GE (processor.mixBuffer.getNumSamples(), 1000);
    EXPECT_GE (processor.vibratoBuffer.getNumSamples(), 1000);
    ASSERT_EQ (processor.voices.voices[0].note, 60);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 1000; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));

    // Later blocks, as large or smaller, keep the grown buffers where they are.
    const float* mix = processor.mixBuffer.getReadPointer (0);
    const float* vib = processor.vibratoBuffer.getReadPointer (0);
    juce::MidiBuffer none;
    processor.processBlock (buffer, none);
    // This buffer refers to the first 100 samples of the large buffer's channels without copying
    // them.
    juce::AudioBuffer<float> small (buffer.getArrayOfWritePointers(), 2, 100);
    processor.processBlock (small, none);
    // Unchanged read pointers show that neither the same size nor a smaller size reallocates the
    // grown buffers.
    EXPECT_EQ (processor.mixBuffer.getReadPointer (0), mix);
    EXPECT_EQ (processor.vibratoBuffer.getReadPointer (0), vib);
    EXPECT_GE (processor.mixBuffer.getNumSamples(), 1000);
}

TEST (BrossvaneBlock, AnEmptyBlockIsHarmless)
{
    BrossvaneRig rig;
    rig.render (256, { BrossvaneRig::noteOn (0, 64) });
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    // A zero-length block has no sample 0, so the note-on placed there must be dropped. The
    // existing voice for note 64 must carry on into the next block.
    midi.addEvent (juce::MidiMessage::noteOn (1, 70, (juce::uint8) 100), 0);
    rig.processor.processBlock (empty, midi);
    EXPECT_EQ (rig.activeVoices(), 1); // nothing of an empty block is played
    EXPECT_EQ (rig.processor.voices.voices[0].note, 64);
    const auto out = rig.render (256);
    for (float s : out)
        ASSERT_TRUE (std::isfinite (s));
}

TEST (BrossvaneBlock, NanFromTheHostKeepsEachParametersLastFiniteValue)
{
    // The shared check that parameters fed NaN by the host keep their last finite values, run
    // against this processor type.
    hostile_host::expectNanParametersKeepTheLastFiniteValues<BrossvaneProcessor>();
}
