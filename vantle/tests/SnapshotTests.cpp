/*
 * Checks how updateParameterSnapshot turns parameter values into the processor's snapshot:
 * rounding of choices, thresholds of switches, the glide rate, and unit conversions. The Snap
 * fixture owns a rig and a reference to its processor's snapshot. with() writes one row, refreshes
 * the snapshot and returns it, so each check sees exactly the value just set.
 */
#include "VantleRig.h"

#include <gtest/gtest.h>

namespace
{
    using namespace VantleRow;

    struct Snap : ::testing::Test
    {
        VantleRig r;
        // The reference points into r, so it must be declared after r; members are initialised in
        // declaration order.
        const VantleParameterSnapshot& s = r.processor.snapshot;

        const VantleParameterSnapshot& with (int row, float value)
        {
            r.set (row, value);
            // Setting a row does not refresh the snapshot here, so it is updated explicitly before
            // reading.
            r.processor.updateParameterSnapshot();
            return s;
        }
    };
}

TEST_F (Snap, ChoicesRoundHalfToEvenAndClamp)
{
    // Choice parameters snap to whole numbers, so write through the raw values as a host
    // automating between steps could not; the snapshot must still round them itself.
    struct Case { int row; float value; int expected; };
    // Half values round to the even neighbour before the octave offset of -2 is applied. For
    // example, 3.5 rounds to 4 and gives 2; 2.5 rounds to 2 and gives 0; 1.5 rounds to 2 and gives
    // 0.
    const Case cases[] = {
        { osc1Octave, 3.5f, 2 },  // 4 - 2
        { osc1Octave, 0.5f, -2 }, // 0 - 2
        { osc1Octave, 2.5f, 0 },
        { osc2Octave, 1.5f, 0 },
        { osc1Wave, 2.5f, 2 },
        { seqDest, 6.5f, 6 },
        { seqDest, 7.4f, 7 },
    };
    for (const auto& c : cases)
    {
        // Storing into the raw atomic bypasses the parameter's own snapping, so the rounding seen
        // comes from the snapshot alone.
        r.processor.rawParameters[(size_t) c.row]->store (c.value);
        r.processor.updateParameterSnapshot();
        const int got = c.row == osc1Octave ? (int) s.osc1Octave
                      : c.row == osc2Octave ? (int) s.osc2Octave
                      : c.row == osc1Wave ? s.osc1Wave
                                          : s.seqDest;
        EXPECT_EQ (got, c.expected) << kParameterTable[(size_t) c.row].id << " " << c.value;
    }
}

TEST_F (Snap, SwitchesAndGlide)
{
    // Sync is inverted: 0 turns syncOn on and 1 turns it off.
    EXPECT_TRUE (with (VantleRow::sync, 0.0f).syncOn);
    EXPECT_FALSE (with (VantleRow::sync, 1.0f).syncOn);
    EXPECT_TRUE (with (seqTrigger, 1.0f).seqKeyed);
    EXPECT_FALSE (with (seqTrigger, 0.0f).seqKeyed);
    EXPECT_TRUE (with (VantleRow::peak, 5.0f).peakOn);
    // 4.99 is not enough to turn mono on, while peak turns on at 5.
    EXPECT_FALSE (with (mono, 4.99f).monoOn);
    EXPECT_TRUE (with (priority, 10.0f).highNotePriority);
    EXPECT_TRUE (with (retrigger, 6.0f).retriggerOn);

    EXPECT_TRUE (with (glide, -0.1f).glideOn);
    // The rate is 440 × 2^(value − 5), so -0.1 gives about 12.83 Hz, and 0 gives 13.75 Hz even
    // with glide off.
    EXPECT_NEAR (s.glideRate, 440.0f * std::exp2 (-5.1f), 1.0e-3f);
    EXPECT_FALSE (with (glide, 0.0f).glideOn);
    EXPECT_NEAR (s.glideRate, 13.75f, 1.0e-4f); // still computed from the value
}

TEST_F (Snap, UnitConversions)
{
    r.set (osc2Tune, 0.01f);
    r.set (osc2Note, 0.125f); // 1.5 semitones rounds away from zero to 2
    r.set (vibDelay, 30.0f);
    r.set (seqPulse, 3.0f);
    r.set (step3, -1.25f);
    r.processor.pitchBend = 0.5f;
    r.processor.updateParameterSnapshot();
    // The note row counts 12 semitones per unit, so 0.125 is 1.5 semitones, rounded to 2, and
    // divided by 12 when added to the tune of 0.01.
    EXPECT_NEAR (s.osc2Detune, 0.01f + 2.0f / 12.0f, 1.0e-6f);
    // Vibrato delay 30 becomes 3 s and pulse 3 becomes 0.3 s, both divided by 10. Step 3 lands in
    // the zero-based steps[2].
    EXPECT_NEAR (s.vibDelaySeconds, 3.0f, 1.0e-6f);
    EXPECT_NEAR (s.pulseSeconds, 0.3f, 1.0e-6f);
    EXPECT_NEAR (s.steps[2], -1.25f, 1.0e-6f);
    EXPECT_EQ (s.pitchBend, 0.5f);
    EXPECT_EQ (s.sampleRate, 48000.0);
}
