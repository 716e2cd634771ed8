#include "BrossvaneRig.h"

#include <gtest/gtest.h>

// The tone of one key: each drawbar's harmonic, percussion, key click, the transistor
// shaper's offset, and a sound that no velocity changes.

namespace
{
constexpr int kNote = 69;
// Harmonic frequencies of note 69 (fundamental one octave below: 220 Hz).
double harmonicHz (int h) { return 220.0 * h; }
} // namespace

TEST (BrossvaneTone, EachDrawbarSoundsItsHarmonic)
{
    for (int row = 0; row < kNumDrawbars; ++row)
    {
        BrossvaneRig rig;
        rig.makeDry();
        rig.set (ParamRow::volume, 0.1f);
        rig.set (row, 10.0f);
        const auto out = rig.render (22050, { BrossvaneRig::noteOn (0, kNote) });

        const int expected = kHarmonicNumbers[row];
        const double level = toneLevel (out, harmonicHz (expected), rig.rate, 4410);
        for (int h : kHarmonicNumbers)
            if (h != expected)
                EXPECT_LT (toneLevel (out, harmonicHz (h), rig.rate, 4410), level * 0.05)
                    << kParameterTable[row].name << " against harmonic " << h;
        EXPECT_GT (level, 1.0e-3) << kParameterTable[row].name;
    }
}

TEST (BrossvaneTone, FirstThreeDrawbarsSound220_440_660Hz)
{
    const double expectedHz[3] = { 220.0, 440.0, 660.0 };
    for (int row = 0; row < 3; ++row)
    {
        BrossvaneRig rig;
        rig.makeDry();
        rig.set (ParamRow::volume, 0.1f);
        rig.set (row, 10.0f);
        const auto out = rig.render (22050, { BrossvaneRig::noteOn (0, kNote) });
        EXPECT_NEAR (frequency (out, rig.rate, 4410), expectedHz[row], 0.5) << row;
    }
}

TEST (BrossvaneTone, PercussionLoAndHiSoundTheirPartialAndDecay)
{
    struct Case
    {
        float mode;
        int harmonic;
    };
    for (const auto& c : { Case { 1.0f, 4 }, Case { 2.0f, 6 } })
    {
        BrossvaneRig rig;
        rig.makeDry();
        rig.set (ParamRow::volume, 0.1f);
        rig.set (ParamRow::percussion, c.mode);
        const auto out = rig.render (44100, { BrossvaneRig::noteOn (0, kNote) });

        const double early = toneLevel (out, harmonicHz (c.harmonic), rig.rate, 441, 4410);
        const double late = toneLevel (out, harmonicHz (c.harmonic), rig.rate, 39690, 44100);
        const int other = c.harmonic == 4 ? 6 : 4;
        EXPECT_GT (early, 1.0e-3) << c.mode;
        EXPECT_LT (toneLevel (out, harmonicHz (other), rig.rate, 441, 4410), early * 0.05) << c.mode;
        // It decays towards a fifth of its start level and stays while the key is held.
        EXPECT_LT (late, early * 0.4) << c.mode;
        EXPECT_GT (late, early * 0.1) << c.mode;
    }

    // Note 127 sums three harmonics, so its percussion partial is silent.
    BrossvaneRig rig;
    rig.makeDry();
    rig.set (ParamRow::percussion, 2.0f);
    const auto out = rig.render (8192, { BrossvaneRig::noteOn (0, 127) });
    EXPECT_LT (rms (out), 1.0e-6);
}

TEST (BrossvaneTone, KeyClickSoundsBrieflyWithAllDrawbarsDown)
{
    BrossvaneRig rig;
    rig.makeDry();
    rig.set (ParamRow::click, 2.5f);
    const auto out = rig.render (44100, { BrossvaneRig::noteOn (0, 60) });
    EXPECT_GT (rms (out, 0, 2205), 1.0e-4);     // the first 50 ms
    EXPECT_LT (rms (out, 22050, 44100), 1.0e-7); // gone while the key is still held

    BrossvaneRig quiet;
    quiet.makeDry();
    const auto none = quiet.render (8192, { BrossvaneRig::noteOn (0, 60) });
    EXPECT_EQ (rms (none), 0.0);
}

TEST (BrossvaneTone, TransistorOffsetDecaysThroughTheDcBlocker)
{
    BrossvaneRig rig;
    rig.makeDry();
    rig.set (ParamRow::transistor, 2.0f);
    rig.set (ParamRow::volume, 0.5f);
    rig.set (ParamRow::hiPass, 0.0f);
    const auto out = rig.render (88200, { BrossvaneRig::noteOn (0, 60) });
    EXPECT_GT (rms (out, 0, 2205), 1.0e-4);
    EXPECT_LT (rms (out, 80000, 88200), rms (out, 0, 2205) * 0.01);
}

TEST (BrossvaneTone, EveryVelocityGivesTheSameSound)
{
    BrossvaneRig soft, hard;
    EXPECT_EQ (soft.render (8192, { BrossvaneRig::noteOn (10, 64, 1) }),
               hard.render (8192, { BrossvaneRig::noteOn (10, 64, 127) }));
}
