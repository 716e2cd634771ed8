/*
 * Checks how updateParameterSnapshot turns raw parameter values into ParameterSnapshot fields: the
 * rounding and clamping of octave, menus, switches and tempo-synced LFO rates, and that each field
 * reads its own row. Every check writes raw values straight into rawParameters, calls
 * updateParameterSnapshot with a tempo, then reads processor.snapshot.
 */
#include "DuvonProcessor.h"

#include <gtest/gtest.h>

namespace
{
    // Builds a fresh processor for every call, so only the one stored row differs from the
    // processor's own starting values; bpm defaults to 120 for the rows that depend on tempo.
    ParameterSnapshot snapshotWith (int row, float raw, double bpm = 120.0)
    {
        DuvonProcessor processor;
        processor.rawParameters[(size_t) row]->store (raw);
        processor.updateParameterSnapshot (bpm);
        return processor.snapshot;
    }
}

TEST (DuvonSnapshot, RoundingRules)
{
    // osc2Octave rounds halves away from zero.
    struct OctaveCase { float raw; float octave; };
    // Cases: 1.43 truncates toward the nearer integer 1, while 0.5, -0.5, 1.5 and -2.5 go away
    // from zero, and -0.4 gives 0.
    for (const auto& c : { OctaveCase { 1.43f, 1.0f }, OctaveCase { -2.5f, -3.0f }, OctaveCase { 0.5f, 1.0f },
                           OctaveCase { -0.5f, -1.0f }, OctaveCase { 1.5f, 2.0f }, OctaveCase { -0.4f, 0.0f } })
        EXPECT_EQ (snapshotWith (Row::osc2Octave, c.raw).osc2Octave, c.octave) << c.raw;

    // Switches and menus round halves to even, then clamp.
    struct ModeCase { float raw; RunMode mode; };
    // The expected modes show Clock, Oscillator and Impulse at 0, 1 and 2: 2.6 rounds to 3 and
    // clamps to 2, 2.5 and 1.5 both round to 2, 0.5 rounds to 0, and -1 clamps up to 0.
    for (const auto& c : { ModeCase { 2.6f, RunMode::Impulse }, ModeCase { 0.5f, RunMode::Clock },
                           ModeCase { 1.5f, RunMode::Impulse }, ModeCase { 2.5f, RunMode::Impulse },
                           ModeCase { -1.0f, RunMode::Clock }, ModeCase { 1.2f, RunMode::Oscillator } })
        EXPECT_EQ (snapshotWith (Row::runMode, c.raw).runMode, c.mode) << c.raw;

    struct SwitchCase { float raw; bool on; };
    // 0.5 rounds to even 0 and is off, 0.51 rounds to 1, 1.5 rounds to 2 and clamps to on, and
    // -0.5 rounds to zero and is off.
    for (const auto& c : { SwitchCase { 0.5f, false }, SwitchCase { 0.51f, true }, SwitchCase { 1.5f, true },
                           SwitchCase { 7.0f, true }, SwitchCase { -0.5f, false } })
    {
        EXPECT_EQ (snapshotWith (Row::warpOn, c.raw).warpOn, c.on) << c.raw;
        EXPECT_EQ (snapshotWith (Row::lfoASync, c.raw).lfoSync[0], c.on) << c.raw;
        EXPECT_EQ (snapshotWith (Row::lfoBSync, c.raw).lfoSync[1], c.on) << c.raw;
    }

    struct RateCase { float raw; double bpm; double hz; };
    // The expected rates fit beats per second times 2 to the power (index minus 4), with the index
    // rounded half to even and clamped: 4 at 120 bpm gives 2 Hz, 0 at 60 bpm gives 1/16 Hz, -3
    // clamps to 0, 7 at 90 bpm gives 1.5 × 8 Hz, and an index of 8 (from 8 or 7.5) gives 0 Hz at
    // any tempo.
    for (const auto& c : { RateCase { 4.0f, 120.0, 2.0 }, RateCase { 8.0f, 120.0, 0.0 }, RateCase { 8.0f, 999.0, 0.0 },
                           RateCase { 4.5f, 120.0, 2.0 }, RateCase { 7.5f, 120.0, 0.0 }, RateCase { 0.0f, 60.0, 1.0 / 16.0 },
                           RateCase { -3.0f, 120.0, 2.0 / 16.0 }, RateCase { 7.0f, 90.0, 1.5 / 0.125 } })
    {
        EXPECT_DOUBLE_EQ (snapshotWith (Row::lfoARate, c.raw, c.bpm).lfoRateHz[0], c.hz) << c.raw;
        EXPECT_DOUBLE_EQ (snapshotWith (Row::lfoBRate, c.raw, c.bpm).lfoRateHz[1], c.hz) << c.raw;
    }
}

TEST (DuvonSnapshot, FieldsComeFromTheirRows)
{
    DuvonProcessor processor;
    // Each row gets its own value, 0.01 × row, so a field read from the wrong row shows a
    // different number.
    for (int row = 0; row < kNumParameters; ++row)
        processor.rawParameters[(size_t) row]->store (0.01f * (float) row);
    processor.pitchBend = -0.25f;
    processor.updateParameterSnapshot (120.0);
    const auto& s = processor.snapshot;

    // Exact equality means these fields carry the raw value without any scaling.
    auto v = [] (int row) { return 0.01f * (float) row; };
    EXPECT_EQ (s.cutoffVolts[0], v (Row::cutoff1));
    EXPECT_EQ (s.cutoffVolts[3], v (Row::cutoff4));
    EXPECT_EQ (s.envAmount[2], v (Row::env3Amount));
    EXPECT_EQ (s.envAttack[3], v (Row::env4Attack));
    EXPECT_EQ (s.envRelease[2], v (Row::env3Release));
    EXPECT_EQ (s.envSustain[1], v (Row::env2Sustain));
    EXPECT_EQ (s.lfoDepth[2], v (Row::lfo3));
    EXPECT_EQ (s.seqDepth[3], v (Row::seq4));
    EXPECT_EQ (s.q34, v (Row::q34));
    EXPECT_EQ (s.fineTune, v (Row::fineTune));
    EXPECT_EQ (s.ampRelease, v (Row::ampRelease));
    EXPECT_EQ (s.runSpeed, v (Row::runSpeed));
    // pulseSeconds is the only field checked with scaling: raw × 0.1.
    EXPECT_FLOAT_EQ (s.pulseSeconds, v (Row::pulseLength) * 0.1f);
    EXPECT_EQ (s.stepA[7], v (Row::stepA8));
    EXPECT_EQ (s.stepB[0], v (Row::stepBA));
    EXPECT_EQ (s.stepB[7], v (Row::stepBH));
    // The bend comes from processor.pitchBend, not from a parameter row.
    EXPECT_EQ (s.bend, -0.25f);
    EXPECT_EQ (s.sampleRate, processor.sampleRate);
}
