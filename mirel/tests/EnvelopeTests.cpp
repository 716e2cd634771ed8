/*
 * Steps an Envelope sample by sample and checks the attack length for several settings, the decay
 * and release time constants with the levels at which those stages end, and what release and
 * restart do mid-attack. stepsWhile counts samples until the stage changes, so every test relies
 * on stage being updated by step().
 */
#include "engine/MirelEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>

// The envelopes' attack, decay and release times, their end thresholds, and a release that
// starts during the attack.

using namespace mirel;

namespace
{
constexpr double kRate = 48000.0;

// Counts steps until the stage changes; the limit (about 41.7 s at 48 kHz) stops an envelope that
// never leaves the stage.
int stepsWhile (Envelope& e, int stage, int limit = 2000000)
{
    int n = 0;
    while (e.stage == stage && n < limit)
    {
        e.step();
        ++n;
    }
    return n;
}
}

TEST (MirelEnvelope, AttackTimesIncludingNegativeRows)
{
    struct Case { float attack; double seconds; };
    // A setting of -1 is expected to give the same 2 ms as 0. The tolerance is 0.2% plus one
    // sample: 5.002 s is 240096 samples, ±481.
    const Case cases[] = { { -1.0f, 0.002 }, { 0.0f, 0.002 }, { 2.0f, 0.042 }, { 5.0f, 0.627 }, { 10.0f, 5.002 } };
    for (const auto& c : cases)
    {
        Envelope e;
        e.setup (c.attack, 0.0f, 5.0f, 0.0f, kRate);
        e.start();
        const int samples = stepsWhile (e, Envelope::attack);
        EXPECT_NEAR (samples, c.seconds * kRate, c.seconds * kRate * 0.002 + 1.0) << c.attack;
        EXPECT_EQ (e.level, 1.0f);
        EXPECT_EQ (e.stage, Envelope::decay);
    }
}

TEST (MirelEnvelope, DecayAndReleaseTimeConstantsAndEndThresholds)
{
    struct Case { float value; double tauDecay; double tauRelease; };
    // Time constants are 0.4 times the attack time for the same setting, plus 30 ms for decay and
    // 10 ms for release; for 0 that is 0.0308 s, about 1478 samples.
    const Case cases[] = { { 0.0f, 0.002 * 0.4 + 0.03, 0.002 * 0.4 + 0.01 }, { 5.0f, 0.627 * 0.4 + 0.03, 0.627 * 0.4 + 0.01 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        Envelope e;
        e.setup (0.0f, c.value, 0.0f, c.value, kRate);
        e.start();
        stepsWhile (e, Envelope::attack);

        // Decay towards 0: e^-1 after one time constant; it ends once within 0.0005 of the sustain.
        const int tau = (int) std::lround (c.tauDecay * kRate);
        for (int n = 0; n < tau; ++n)
            e.step();
        EXPECT_NEAR (e.level, std::exp (-1.0), 2e-3);
        float before = e.level;
        while (e.stage == Envelope::decay)
        {
            before = e.level;
            e.step();
        }
        // The stage ends on the step that crosses the threshold, jumping straight to the sustain
        // level rather than creeping up to it.
        EXPECT_GE (std::abs (before), 0.0005f);
        EXPECT_EQ (e.level, 0.0f);
        EXPECT_EQ (e.stage, Envelope::sustainStage);

        // Release from 1 ends below 0.0002, after ln(5000) time constants.
        Envelope r;
        r.setup (0.0f, 0.0f, 10.0f, c.value, kRate);
        r.start();
        stepsWhile (r, Envelope::attack);
        r.release();
        const int samples = stepsWhile (r, Envelope::releaseStage);
        // ln(5000) ≈ 8.52 time constants: for setting 0, 8.52 × 0.0108 s × 48000 ≈ 4415 samples.
        EXPECT_NEAR (samples, std::log (5000.0) * c.tauRelease * kRate, 2.0 + samples * 0.002);
        EXPECT_EQ (r.level, 0.0f);
        EXPECT_TRUE (r.isIdle());
    }
}

TEST (MirelEnvelope, ReleaseDuringAttackFallsFromTheLevelReached)
{
    Envelope e;
    e.setup (5.0f, 0.0f, 10.0f, 2.0f, kRate);
    e.start();
    for (int n = 0; n < 3000; ++n)
        e.step();
    const float reached = e.level;
    // The attack is linear: after 3000 of about 30096 samples the level is close to 0.0997.
    EXPECT_NEAR (reached, 3000.0f / (0.627f * 48000.0f), 1e-3f);
    e.release();
    const float fallen = e.step();
    // The first release step multiplies the level reached by releaseCoef, with no jump.
    EXPECT_FLOAT_EQ (fallen, reached * e.releaseCoef);

    // A restart climbs from where the level stands, and the sustain clamps to 0..1.
    e.setup (0.0f, 0.0f, 12.0f, 0.0f, kRate);
    e.start();
    // Restarting does not reset the level: it climbs one attackStep from where the release left
    // it.
    EXPECT_FLOAT_EQ (e.step(), fallen + e.attackStep);
    EXPECT_EQ (e.sustain, 1.0f);
    e.setup (0.0f, 0.0f, -1.0f, 0.0f, kRate);
    EXPECT_EQ (e.sustain, 0.0f);

    Envelope idle;
    // Releasing an envelope that was never started keeps it idle.
    idle.release();
    EXPECT_TRUE (idle.isIdle());
}

