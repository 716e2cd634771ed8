#include "MirelRig.h"

#include <gtest/gtest.h>

// The echo's delay, feedback and ping-pong, and the controls each effect unit reads.

namespace
{
using R = MirelRig;
}

TEST (MirelEchoReverb, EchoRepeatsAfterItsDelayScaledByFeedbackAndPingPongsWhenTold)
{
    mirel::Echo echo;
    echo.prepare (1000.0);
    std::vector<float> left (1000, 0.0f), right (1000, 0.0f);
    left[0] = 1.0f;
    echo.process (left.data(), right.data(), 1000, 0.1f, 5.0f, 10.0f, false);
    // 0.1 s at 1 kHz = delay 100: the input reappears 99 samples after it was written, then x 0.5.
    EXPECT_FLOAT_EQ (left[100], 1.0f);
    EXPECT_FLOAT_EQ (left[200], 0.5f);
    EXPECT_FLOAT_EQ (left[300], 0.25f);
    EXPECT_EQ (left[0], 0.0f); // no dry signal
    for (float x : right)
        EXPECT_EQ (x, 0.0f);

    mirel::Echo pingPong;
    pingPong.prepare (1000.0);
    std::fill (left.begin(), left.end(), 0.0f);
    std::fill (right.begin(), right.end(), 0.0f);
    left[0] = 1.0f;
    pingPong.process (left.data(), right.data(), 1000, 0.1f, -5.0f, 5.0f, true);
    EXPECT_FLOAT_EQ (left[100], 0.5f);
    EXPECT_FLOAT_EQ (right[200], -0.25f);
    EXPECT_FLOAT_EQ (left[300], 0.125f);
    EXPECT_EQ (left[200], 0.0f);

    // Feedback clamps at 0.98; the delay glides towards a new time.
    mirel::Echo clamp;
    clamp.prepare (1000.0);
    std::fill (left.begin(), left.end(), 0.0f);
    left[0] = 1.0f;
    clamp.process (left.data(), right.data(), 1000, 0.1f, 30.0f, 10.0f, false);
    EXPECT_NEAR (left[200], 0.98f, 1e-6f);
    clamp.process (left.data(), right.data(), 1000, 0.5f, 0.0f, 10.0f, false);
    EXPECT_GT (clamp.smoothedDelay, 100.0f);
    EXPECT_LT (clamp.smoothedDelay, 500.0f);
}

// The echo and the reverb read their own four controls; a prepared processor binds them, and
// a unit without a binding reads 0 for each.
TEST (MirelEchoReverb, EffectUnitsReadTheirOwnControls)
{
    struct Case { float time, repeats, mix, pingPong, size, width, damp, reverbMix; };
    const Case cases[] = { { 0.01f, 5.0f, 10.0f, 0.0f, 10.0f, 10.0f, 0.0f, 0.0f },
                           { 0.004f, -7.0f, 4.0f, 10.0f, 2.0f, 3.0f, 8.0f, -3.0f },
                           { 3.0f, 30.0f, 20.0f, 4.9f, 0.0f, 0.0f, 10.0f, -5.0f } };
    for (const auto& c : cases)
    {
        R r (8000.0, 64);
        r.set ("Echo Time", c.time);
        r.set ("Echo Repeats", c.repeats);
        r.set ("Echo Mix", c.mix);
        r.set ("Echo Ping Pong", c.pingPong);
        r.set ("Reverb Size", c.size);
        r.set ("Reverb Width", c.width);
        r.set ("Reverb Damp", c.damp);
        r.set ("Reverb Mix", c.reverbMix);
        r.processor.prepareToPlay (8000.0, 64);
        const auto value = [&] (const char* name) { return r.processor.rawParameters[(size_t) MirelProcessor::findParameterRow (name)]->load(); };

        std::vector<float> left (512, 0.0f), right (512, 0.0f);
        left[0] = 1.0f;
        right[3] = -0.5f;
        auto expectLeft = left, expectRight = right;
        mirel::Echo echo;
        echo.prepare (8000.0);
        echo.process (expectLeft.data(), expectRight.data(), 512, value ("Echo Time"), value ("Echo Repeats"),
                      value ("Echo Mix"), isSwitchOn (value ("Echo Ping Pong")));
        auto gotLeft = left, gotRight = right;
        r.processor.echo.process (gotLeft.data(), gotRight.data(), 512);
        EXPECT_EQ (gotLeft, expectLeft) << c.time;
        EXPECT_EQ (gotRight, expectRight) << c.time;

        std::vector<float> wantL (512), wantR (512), outL (512), outR (512);
        mirel::ReverbUnit reverb;
        reverb.prepare (8000.0, 64);
        reverb.process (left.data(), right.data(), wantL.data(), wantR.data(), 512, value ("Reverb Size"),
                        value ("Reverb Width"), value ("Reverb Damp"), value ("Reverb Mix"));
        r.processor.reverb.process (left.data(), right.data(), outL.data(), outR.data(), 512);
        EXPECT_EQ (outL, wantL) << c.size;
        EXPECT_EQ (outR, wantR) << c.size;
    }

    // Unbound: every control reads 0 (time 0 clamps to 1 ms, no repeats, no wet signal).
    mirel::Echo unbound;
    unbound.prepare (8000.0);
    std::vector<float> left (64, 1.0f), right (64, 1.0f);
    unbound.process (left.data(), right.data(), 64);
    EXPECT_EQ (left, std::vector<float> (64, 0.0f));
}
