/*
 * These tests cover the stages that follow the voices. They check the echo's delay line, its
 * feedback clamp, ping-pong routing and delay glide, and that the processor's echo and reverb
 * units read their own parameter rows. They also check the output stage, which sums the voice mix
 * with the echo and reverb, DC-blocks the sum, scales it by trim and saturates it with tanh, along
 * with meter decay, silent extra channels, and finite output under random scores and patches. Most
 * tests drive a MirelRig, which wraps a processor, sets parameters by name and renders note
 * events. Others build mirel::Echo or ReverbUnit directly and compare them sample for sample with
 * the processor's own units.
 */
#include "MirelRig.h"

#include <gtest/gtest.h>

// After the voices: the echo's delay, feedback and ping-pong, the controls each effect unit
// reads, the output stage's saturated sum, the meters, extra channels, and a bounded, finite
// output for any score or patch.

namespace
{
using R = MirelRig;
}

// Per the asserts, repeats 5 gives a feedback of 0.5 per pass and mix 10 gives unity wet. An
// impulse at sample 0 with a 100-sample delay therefore comes back as 1, 0.5 and 0.25 at samples
// 100, 200 and 300.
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
    // Mix 5 halves the first echo and repeats -5 gives a feedback of -0.5, so each repeat changes
    // both side and sign. The signal is 0.5 on the left at 100, 0.5 × -0.5 = -0.25 on the right at
    // 200, then 0.125 back on the left at 300, while left[200] stays empty.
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
    // Repeats 30 would mean a feedback of 3 and a runaway loop. The clamp holds the second repeat
    // at 1.0 × 0.98.
    clamp.process (left.data(), right.data(), 1000, 0.1f, 30.0f, 10.0f, false);
    EXPECT_NEAR (left[200], 0.98f, 1e-6f);
    // The target moves to 500 samples, but after a whole 1000-sample block the smoothed delay
    // still lies strictly between the old 100 and the new 500.
    clamp.process (left.data(), right.data(), 1000, 0.5f, 0.0f, 10.0f, false);
    EXPECT_GT (clamp.smoothedDelay, 100.0f);
    EXPECT_LT (clamp.smoothedDelay, 500.0f);
}

// The echo and the reverb read their own four controls; a prepared processor binds them, and
// a unit without a binding reads 0 for each.
TEST (MirelEchoReverb, EffectUnitsReadTheirOwnControls)
{
    struct Case { float time, repeats, mix, pingPong, size, width, damp, reverbMix; };
    // The cases mix positive, negative, zero and large settings, so a swapped or missing binding
    // changes at least one of the outputs.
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
        // Parameters are set first and prepareToPlay then binds the units. value reads back the
        // stored raw value, so the reference units get exactly the numbers the processor's units
        // see.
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
        // Whole-vector equality demands bit-identical output, not just similar sound.
        EXPECT_EQ (gotLeft, expectLeft) << c.time;
        EXPECT_EQ (gotRight, expectRight) << c.time;

        std::vector<float> wantL (512), wantR (512), outL (512), outR (512);
        mirel::ReverbUnit reverb;
        reverb.prepare (8000.0, 64);
        reverb.process (left.data(), right.data(), wantL.data(), wantR.data(), 512, value ("Reverb Size"),
                        value ("Reverb Width"), value ("Reverb Damp"), value ("Reverb Mix"));
        // The reverb gets the untouched input, because the echo worked on the copies gotLeft and
        // gotRight.
        r.processor.reverb.process (left.data(), right.data(), outL.data(), outR.data(), 512);
        EXPECT_EQ (outL, wantL) << c.size;
        EXPECT_EQ (outR, wantR) << c.size;
    }

    // Unbound: every control reads 0 (time 0 clamps to 1 ms, no repeats, no wet signal).
    mirel::Echo unbound;
    unbound.prepare (8000.0);
    std::vector<float> left (64, 1.0f), right (64, 1.0f);
    unbound.process (left.data(), right.data(), 64);
    // With mix 0 there is no wet signal, and the echo has no dry path, so a block of ones comes
    // out as all zeros.
    EXPECT_EQ (left, std::vector<float> (64, 0.0f));
}

TEST (MirelOutputStage, SumsEchoMixAndReverbThenBlocksAndSaturates)
{
    struct Case { float trim, echoMix, reverbMix, volume; };
    const Case cases[] = { { 1.0f, 0.0f, -5.0f, 5.0f }, { 2.5f, 6.0f, -2.0f, 8.0f }, { 40.0f, 10.0f, 0.0f, 10.0f } };
    for (const auto& c : cases)
    {
        R r (48000.0, 256);
        r.plainPatch();
        r.set ("Echo Mix", c.echoMix);
        r.set ("Echo Time", 0.002f);
        r.set ("Reverb Mix", c.reverbMix);
        r.set ("Volume", c.volume);
        r.set ("Mix 1 Pan", 3.0f);
        // The note is rendered first so the voices are sounding during the block checked below.
        r.render (512, { R::noteOn (0, 64) });
        // Trim is stored after the render, so only the checked block uses the new value.
        r.processor.trim.store (c.trim);

        // The DC blockers are copied before the block, so the expected samples can be computed by
        // running the same filters from the same state.
        auto blockers = r.processor.outputDcBlockers;
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;
        r.processor.processBlock (block, midi);

        const auto& mix = r.processor.voiceMixBuffer;
        const auto& fx = r.processor.effectBuffer;
        float largest = 0.0f;
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < 256; ++k)
            {
                // Channels 0 and 1 of effectBuffer hold the echo and channels 2 and 3 the reverb.
                // The sum is scaled by trim × 0.0155, so trim 2.5 gives a gain of 0.03875 before
                // the blocker and tanh.
                const float x = (fx.getSample (side, k) + mix.getSample (side, k) + fx.getSample (2 + side, k)) * (c.trim * 0.0155f);
                const float y = std::tanh (blockers[(size_t) side].process (x));
                ASSERT_EQ (block.getSample (side, k), y) << c.trim << " side " << side << " sample " << k;
                largest = std::max (largest, std::abs (y));
            }
        EXPECT_GT (largest, 0.0f);
        // With echo mix 0 the echo channels must be exactly silent.
        if (c.echoMix == 0.0f)
            for (int k = 0; k < 256; ++k)
                ASSERT_EQ (fx.getSample (0, k), 0.0f);
        if (c.reverbMix == -5.0f) // wet level 0: the reverb passes only its dry share (juce::Reverb scales it by 2)
            for (int k = 0; k < 256; ++k)
                ASSERT_NEAR (fx.getSample (2, k), 2.0f * mix.getSample (0, k), 1e-6f);
    }
}

TEST (MirelOutputStage, MetersFallTwentyDecibelsPerSecondToTheFloor)
{
    R r;
    r.plainPatch();
    r.set ("Amp Release", 0.0f);
    r.render (4800, { R::noteOn (0, 69) });
    const float loud = r.processor.meterDb[0].load();
    // The held note's level is compared with the expected tanh-saturated value in decibels, within
    // 0.3 dB.
    EXPECT_NEAR (loud, 20.0f * std::log10 (std::tanh (15.0f * 0.5f * 0.0155f * r.processor.trim.load())), 0.3f);

    r.render (4800, { R::noteOff (0, 69) }); // silent after the short release and the reverb's dry path
    const float start = r.processor.meterDb[0].load();
    // Over the next 24000 samples the reading must fall by 10 dB, or stop at the -60 dB floor if
    // that comes first.
    r.render (24000);
    EXPECT_NEAR (r.processor.meterDb[0].load(), std::max (start - 10.0f, -60.0f), 0.01f);
    // Four more seconds must land exactly on the floor on both channels, not merely approach it.
    r.render (48000 * 4);
    EXPECT_EQ (r.processor.meterDb[0].load(), -60.0f);
    EXPECT_EQ (r.processor.meterDb[1].load(), -60.0f);
}

TEST (MirelOutputStage, ExtraOutputChannelsAreSilent)
{
    R r;
    r.plainPatch();
    r.channels = 4;
    // Channels 2 and 3 must be exactly zero, not just quiet.
    const auto out = r.renderChannels (2048, { R::noteOn (0, 60) });
    EXPECT_GT (rms (out[0], 0), 0.01);
    EXPECT_GT (rms (out[1], 0), 0.01);
    EXPECT_EQ (rms (out[2], 0), 0.0);
    EXPECT_EQ (rms (out[3], 0), 0.0);
}

TEST (MirelOutputStage, OutputStaysFiniteAndBoundedForAnyMidi)
{
    // Every factory program (a few), driven hard with a random score including malformed bytes.
    juce::Random random (7);
    for (const int program : { 0, 17, 42, 77, 127 })
    {
        R r;
        r.processor.setCurrentProgram (program);
        // A trim of 200 pushes the output deep into tanh, so the bound of 1 is really tested and a
        // peak above 0.5 is reachable.
        r.processor.trim.store (200.0f); // drive the output stage into tanh
        juce::AudioBuffer<float> block (2, 256);
        float peak = 0.0f;
        for (int b = 0; b < 60; ++b)
        {
            juce::MidiBuffer midi;
            for (int e = 0; e < 8; ++e)
            {
                // Status bytes range over 0x80 to 0xFF and data bytes up to 255, so the score
                // includes system messages and out-of-range data. Positions up to 299 also fall
                // past the 256-sample block.
                const juce::uint8 bytes[3] = { (juce::uint8) (0x80 + random.nextInt (0x80)), (juce::uint8) random.nextInt (256),
                                               (juce::uint8) random.nextInt (256) };
                midi.addEvent (bytes, 3, random.nextInt (300));
            }
            r.processor.processBlock (block, midi);
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < 256; ++k)
                {
                    const float y = block.getSample (c, k);
                    ASSERT_TRUE (std::isfinite (y)) << program;
                    ASSERT_LE (std::abs (y), 1.0f);
                    peak = std::max (peak, std::abs (y));
                }
        }
        // The peak check makes sure each program actually produced sound, so the finiteness checks
        // were not passed by silence.
        EXPECT_GT (peak, 0.5f) << program;
    }
}

TEST (MirelOutputStage, RandomPatchesStayFiniteUnderABusyScore)
{
    // Any in-range parameter values, the range ends included, with a busy score.
    juce::Random random (11);
    for (int patch = 0; patch < 30; ++patch)
    {
        SCOPED_TRACE (patch);
        R r;
        for (int row = 0; row < kNumParameters; ++row)
        {
            const auto& info = kParameterTable[(size_t) row];
            // Picks 0 and 1 hit the range ends and picks 2 and 3 fall uniformly between them, so
            // about half of all rows sit at an extreme.
            const int pick = random.nextInt (4);
            const float value = pick == 0 ? info.min : pick == 1 ? info.max
                                                                 : info.min + random.nextFloat() * (info.max - info.min);
            r.processor.setParameterByIndex (row, value);
        }
        juce::AudioBuffer<float> block (2, 256);
        for (int b = 0; b < 40; ++b)
        {
            juce::MidiBuffer midi;
            for (int e = 0; e < 4; ++e)
            {
                const int at = random.nextInt (256);
                if (random.nextBool())
                    midi.addEvent (juce::MidiMessage::noteOn (1, random.nextInt (128), (juce::uint8) (1 + random.nextInt (127))), at);
                else
                    midi.addEvent (juce::MidiMessage::noteOff (1, random.nextInt (128)), at);
            }
            // Each block also gets a pitch-wheel value across the full 14-bit range, controller 1,
            // and channel pressure, each at a random position.
            midi.addEvent (juce::MidiMessage::pitchWheel (1, random.nextInt (16384)), random.nextInt (256));
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, random.nextInt (128)), random.nextInt (256));
            midi.addEvent (juce::MidiMessage::channelPressureChange (1, random.nextInt (128)), random.nextInt (256));
            r.processor.processBlock (block, midi);
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < 256; ++k)
                    ASSERT_TRUE (std::isfinite (block.getSample (c, k))) << "block " << b;
        }
        // The meter must stay finite too, because it is derived from the same output.
        EXPECT_TRUE (std::isfinite (r.processor.meterDb[0].load()));
    }
}
