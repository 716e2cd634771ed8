#include "BrossvaneRig.h"

#include <gtest/gtest.h>

// Keys and voices: release to idle, at most twelve held keys, a restruck note, the sustain
// pedal, and all-notes-off and all-sound-off.

TEST (BrossvaneKeys, ReleasedKeyRunsItsVoiceToIdle)
{
    BrossvaneRig rig;
    rig.makeDry();
    rig.set (0, 10.0f);
    rig.render (22050, { BrossvaneRig::noteOn (0, 60) });
    EXPECT_EQ (rig.heldVoices(), 1);

    rig.render (44100, { BrossvaneRig::noteOff (0, 60) }); // 1.0 s of release
    EXPECT_EQ (rig.activeVoices(), 1);
    EXPECT_EQ (rig.heldVoices(), 0);
    rig.render (11025); // 1.25 s
    EXPECT_EQ (rig.activeVoices(), 0);
    EXPECT_EQ (rig.processor.voices.voices[0].note, -1);
}

TEST (BrossvaneKeys, AtMostTwelveKeysAreHeld)
{
    BrossvaneRig rig;
    std::vector<BrossvaneRig::Event> events;
    for (int i = 0; i < 12; ++i)
        events.push_back (BrossvaneRig::noteOn (0, 40 + i));
    rig.render (256, events);
    EXPECT_EQ (rig.heldVoices(), 12);

    rig.render (256, { BrossvaneRig::noteOn (0, 70) });
    EXPECT_EQ (rig.heldVoices(), 12);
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
    EXPECT_EQ (rig.heldVoices(), 16);
    EXPECT_EQ (voices[0].note, 40);

    // Now a new note releases the oldest held voice (note 44) and takes it.
    rig.render (256, { BrossvaneRig::noteOn (0, 90) });
    EXPECT_EQ (voices[4].note, 90);
    EXPECT_TRUE (voices[4].held);
    EXPECT_EQ (rig.heldVoices(), 16);
}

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
        EXPECT_NEAR (v.mainEnv.level, 32.0f / 88.2f, 1.0e-3f);
    }
}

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
        other.render (256, { BrossvaneRig::controller (0, 64, 127), BrossvaneRig::pitchBend (0, 0), BrossvaneRig::noteOn (0, 50),
                             BrossvaneRig::noteOff (10, 50) });
        other.processor.prepareToPlay (48000.0, 128);
        EXPECT_TRUE (other.processor.sustainPedal);
        EXPECT_FLOAT_EQ (other.processor.pitchBend, -1.0f);
        EXPECT_FALSE (other.processor.sustainedNotes[50]);
        EXPECT_EQ (other.activeVoices(), 0);
    }

    rig.render (256, { BrossvaneRig::controller (0, 64, 0) });
    EXPECT_FALSE (rig.processor.sustainPedal);
    EXPECT_FALSE (rig.processor.sustainedNotes[64]);
    EXPECT_EQ (rig.heldVoices(), 1); // 60 is still down
    EXPECT_EQ (rig.activeVoices(), 2);
}

TEST (BrossvaneKeys, AllNotesAndAllSoundOffSilenceAtOnce)
{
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
