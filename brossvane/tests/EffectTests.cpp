/*
 * Tests the effect section (the filters, the reverb and the equal-power dry/wet mix), the DC
 * blocker and the processor's output stage, mostly by driving an EffectSection directly with fixed
 * control values. Every section is prepared with a rate and block size before process is called;
 * process takes one mono input and writes left and right, with loPass, hiPass, size, width, damp
 * and mix passed in that order. The helpers build a sine burst that is silent for its second half
 * and run a fresh section over it, so the tests can compare outputs of separate sections fed the
 * same input, and can look at the tail once the input has stopped.
 */
#include "BrossvaneRig.h"

#include <gtest/gtest.h>

namespace
{
std::vector<float> burst (int samples)
{
    // The sine turns 0.05 rad per sample for the first half and is silent after it; for 8192
    // samples the input stops at sample 4096.
    std::vector<float> x ((size_t) samples);
    for (int i = 0; i < samples; ++i)
        x[(size_t) i] = std::sin (0.05f * (float) i) * (i < samples / 2 ? 1.0f : 0.0f);
    return x;
}

// Runs a fresh effect section over the input with the given mix; returns the left output.
std::vector<float> runEffects (const std::vector<float>& input, float mix, float loPass = 9.0f, float hiPass = 2.0f)
{
    // A new section is built on every call, so no reverb state carries from one run into the next.
    // With 8192 samples the loop makes sixteen full 512-sample blocks.
    EffectSection fx;
    fx.prepare (44100.0, 512);
    std::vector<float> left (input.size()), right (input.size());
    for (size_t offset = 0; offset < input.size(); offset += 512)
    {
        const int n = (int) std::min<size_t> (512, input.size() - offset);
        // Size 6, width 5 and damp 2 are fixed for every run of this helper.
        fx.process (input.data() + offset, left.data() + offset, right.data() + offset, n, loPass, hiPass, 6.0f, 5.0f,
                    2.0f, mix);
    }
    return left;
}
} // namespace

TEST (BrossvaneEffects, EqualPowerMixLaw)
{
    const auto input = burst (8192);
    // The runs use the two ends of the mix range, -5 and 5, and the middle, 0. At 0 each output
    // sample must be cos(pi/4) ≈ 0.7071 times each end's sample, summed, which is the equal-power
    // midpoint.
    const auto dry = runEffects (input, -5.0f);
    const auto halfWet = runEffects (input, 5.0f);
    const auto centre = runEffects (input, 0.0f);

    // -5 is the band-limited dry signal alone: the first sample has passed only the filters.
    EffectSection reference;
    reference.prepare (44100.0, 512);
    std::vector<float> l (1), r (1);
    // This is one sample through a fresh section with the same settings. Both sections start from
    // the same state, so dry[0] must match it exactly.
    reference.process (input.data(), l.data(), r.data(), 1, 9.0f, 2.0f, 6.0f, 5.0f, 2.0f, -5.0f);
    EXPECT_FLOAT_EQ (dry[0], l[0]);

    const float c = std::cos (juce::MathConstants<float>::pi / 4.0f);
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR (centre[i], c * dry[i] + c * halfWet[i], 1.0e-5f) << i;

    // The reverb tail sounds after the input stops only with some wet signal.
    EXPECT_LT (rms (dry, 7000), 1.0e-4);
    EXPECT_GT (rms (halfWet, 7000), 1.0e-3);
}

TEST (BrossvaneEffects, FilterCoefficients)
{
    struct Case
    {
        float loPass, hiPass;
        double rate, loHz, hiHz;
    };
    // The controls map to 440 * 2^(v - 5) Hz. For example, loPass 10 gives 440 * 32 = 14080,
    // hiPass 0 gives 440 / 32 = 13.75, and 4.5 gives 440 / sqrt(2) ≈ 311.127. At 22050 Hz a loPass
    // of 14080 is above the 0.49 * 22050 = 10804.5 cap.
    const Case cases[] = {
        { 10.0f, 0.0f, 44100.0, 14080.0, 13.75 },
        { 4.5f, 5.0f, 44100.0, 311.127, 440.0 },
        { 10.0f, 0.0f, 22050.0, 0.49 * 22050.0, 13.75 }, // capped at 49% of the rate
        { 7.0f, 3.0f, 96000.0, 1760.0, 110.0 },
    };
    for (const auto& c : cases)
    {
        EffectSection fx;
        fx.prepare (c.rate, 64);
        std::vector<float> in (64, 0.0f), l (64), r (64);
        fx.process (in.data(), l.data(), r.data(), 64, c.loPass, c.hiPass, 5, 5, 5, 0);
        // Both filters are one-pole, with coefficient 1 - exp(-2 pi f / rate).
        EXPECT_NEAR (fx.lpCoef, 1.0 - std::exp (-2.0 * juce::MathConstants<double>::pi * c.loHz / c.rate), 1.0e-4);
        EXPECT_NEAR (fx.hpCoef, 1.0 - std::exp (-2.0 * juce::MathConstants<double>::pi * c.hiHz / c.rate), 1.0e-5);
    }
}

TEST (BrossvaneEffects, LowPassCornerIsThreeDecibelsDown)
{
    const double rate = 44100.0, hz = 1000.0;
    // The same mapping is inverted: 5 + log2(1000 / 440) ≈ 6.184 puts the low-pass corner at 1000
    // Hz.
    const float pitch = 5.0f + (float) std::log2 (hz / 440.0);
    std::vector<float> sine (44100);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double) i / rate);
    // A fully dry mix with hiPass 0 (13.75 Hz) leaves the low-pass as the only thing that acts on
    // the 1000 Hz sine.
    const auto out = runEffects (sine, -5.0f, pitch, 0.0f);
    // At the corner the amplitude ratio is sqrt(0.5) ≈ 0.707, which is -3 dB. The rms uses 4410 as
    // its second argument, as the tail check does.
    EXPECT_NEAR (rms (out, 4410) / rms (sine, 4410), std::sqrt (0.5), 0.04);
}

TEST (BrossvaneEffects, LargerBlocksGrowTheWetBuffer)
{
    EffectSection fx;
    fx.prepare (44100.0, 16);
    // Preparing for 16-sample blocks gives a 32-sample wet buffer. A 1000-sample call must grow it
    // to hold at least 1000 samples, with every output still finite.
    EXPECT_EQ (fx.wetBuffer.getNumSamples(), 32);
    std::vector<float> in (1000, 0.1f), l (1000), r (1000);
    fx.process (in.data(), l.data(), r.data(), 1000, 9, 2, 5, 5, 5, 0);
    EXPECT_GE (fx.wetBuffer.getNumSamples(), 1000);
    for (float s : l)
        ASSERT_TRUE (std::isfinite (s));
}

TEST (BrossvaneEffects, DcBlockerCornerNearFiveHertz)
{
    DcBlocker blocker;
    blocker.prepare (48000.0);
    // R = 1 - 2 pi * 5 / rate, which is about 0.999346 at 48 kHz; a constant input of 1 must have
    // decayed below 1e-6 after one second.
    EXPECT_NEAR (blocker.R, 1.0 - 10.0 * juce::MathConstants<double>::pi / 48000.0, 1.0e-7);
    float y = 0.0f;
    for (int i = 0; i < 48000; ++i)
        y = blocker.process (1.0f);
    EXPECT_LT (std::abs (y), 1.0e-6f);
}

TEST (BrossvaneEffects, OutputStageIsTrimDcBlockerAndTanh)
{
    // Replays each block's mono mix through an effect section and DC blockers of its own:
    // the processor's output must be tanh of the blocked, trimmed effect output.
    for (float trim : { 0.4145f, 1.0f, 2.295f })
    {
        BrossvaneRig rig (48000.0, 256);
        rig.processor.trim = trim;
        EffectSection fx;
        // The replay section and blockers are prepared like the processor's own, at 48 kHz with
        // 256-sample blocks. They read the same control values through rig.get, so both paths
        // start equal and stay in step.
        fx.prepare (48000.0, 256);
        DcBlocker blockers[2];
        for (auto& b : blockers)
            b.prepare (48000.0);

        juce::AudioBuffer<float> buffer (2, 256);
        std::vector<float> left (256), right (256);
        for (int block = 0; block < 40; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 0)
                for (int note : { 48, 60, 67 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            rig.processor.processBlock (buffer, midi);

            // The output gain is 0.07 times trim, for example 0.07 at trim 1.0.
            const float gain = trim * 0.07f;
            // The processor's mono mix for this block, from channel 0 of mixBuffer, is fed through
            // the replay section.
            fx.process (rig.processor.mixBuffer.getReadPointer (0), left.data(), right.data(), 256,
                        rig.get (ParamRow::loPass), rig.get (ParamRow::hiPass), rig.get (ParamRow::size),
                        rig.get (ParamRow::width), rig.get (ParamRow::damp), rig.get (ParamRow::mix));
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                {
                    const float x = (ch == 0 ? left : right)[(size_t) i] * gain;
                    // ASSERT_FLOAT_EQ allows a few ULPs, so the replay must follow the same order
                    // of operations.
                    ASSERT_FLOAT_EQ (buffer.getSample (ch, i), std::tanh (blockers[ch].process (x)))
                        << "trim " << trim << " block " << block << " channel " << ch << " sample " << i;
                }
        }
    }
}

TEST (BrossvaneEffects, FullyDryMixKeepsTheReverbRunning)
{
    // The same burst goes into two sections, one heard dry and one heard wet; afterwards both
    // are turned fully wet over silence. The dry one's reverb heard the burst too, so their
    // tails agree.
    const int block = 256, burstSamples = 8192, tailSamples = 8192;
    std::vector<float> input ((size_t) block), left ((size_t) block), right ((size_t) block);
    std::vector<float> leftWet ((size_t) block), rightWet ((size_t) block);

    EffectSection dry, wet;
    dry.prepare (44100.0, block);
    wet.prepare (44100.0, block);
    const float size = 6.0f, width = 5.0f, damp = 2.0f, loPass = 9.0f, hiPass = 2.0f;

    int t = 0;
    for (; t < burstSamples; t += block)
    {
        for (int i = 0; i < block; ++i)
            input[(size_t) i] = 0.5f * std::sin (0.05f * (float) (t + i));
        // During the burst the two sections differ only in mix: -5 on one, 5 on the other.
        dry.process (input.data(), left.data(), right.data(), block, loPass, hiPass, size, width, damp, -5.0f);
        wet.process (input.data(), leftWet.data(), rightWet.data(), block, loPass, hiPass, size, width, damp, 5.0f);
    }

    std::fill (input.begin(), input.end(), 0.0f);
    double energy = 0.0, difference = 0.0;
    for (; t < burstSamples + tailSamples; t += block)
    {
        // Over silence both sections run at mix 5, so both outputs are reverb tail alone.
        dry.process (input.data(), left.data(), right.data(), block, loPass, hiPass, size, width, damp, 5.0f);
        wet.process (input.data(), leftWet.data(), rightWet.data(), block, loPass, hiPass, size, width, damp, 5.0f);
        for (int i = 0; i < block; ++i)
        {
            energy += (double) leftWet[(size_t) i] * leftWet[(size_t) i] + (double) rightWet[(size_t) i] * rightWet[(size_t) i];
            difference += std::abs (left[(size_t) i] - leftWet[(size_t) i]) + std::abs (right[(size_t) i] - rightWet[(size_t) i]);
        }
    }
    // The wet tail's rms must be above 1e-3, so the agreement that follows is not just two silent
    // outputs.
    EXPECT_GT (std::sqrt (energy / (2.0 * tailSamples)), 1.0e-3);
    // The mean absolute difference per sample must be under 1e-6.
    EXPECT_LT (difference / (2.0 * tailSamples), 1.0e-6);
}

TEST (BrossvaneEffects, ReverbSettingsFollowTheirControlsEachBlock)
{
    struct Case
    {
        float size, damp, width;
        float room, damping, spread;
    };
    const Case cases[] = {
        { 6.0f, 2.0f, 5.0f, 0.6f, 0.2f, 0.5f },
        { 10.0f, 0.0f, 10.0f, 1.0f, 0.0f, 1.0f },
        { 14.0f, -3.0f, 25.0f, 1.0f, 0.0f, 1.0f }, // beyond the ranges: clamped
        { -1.0f, 11.0f, -0.5f, 0.0f, 1.0f, 0.0f },
    };
    EffectSection fx;
    fx.prepare (44100.0, 64);
    std::vector<float> in (64, 0.0f), l (64), r (64);
    for (const auto& c : cases)
    {
        // Room size, damping and width come from size, damp and width divided by 10 and clamped to
        // 0..1. For example, 6 gives 0.6, 14 gives 1 and -3 gives 0. The reverb is set fully wet
        // with no dry signal, so the dry/wet blend happens outside it.
        fx.process (in.data(), l.data(), r.data(), 64, 9.0f, 2.0f, c.size, c.width, c.damp, 0.0f);
        const auto& settings = fx.reverb.getParameters();
        EXPECT_FLOAT_EQ (settings.roomSize, c.room) << c.size;
        EXPECT_FLOAT_EQ (settings.damping, c.damping) << c.damp;
        EXPECT_FLOAT_EQ (settings.width, c.spread) << c.width;
        EXPECT_EQ (settings.wetLevel, 1.0f);
        EXPECT_EQ (settings.dryLevel, 0.0f);
        EXPECT_EQ (settings.freezeMode, 0.0f);
    }
}
