#include "FastMath.h"
#include "OrganTestRig.h"

#include <gtest/gtest.h>

#include <random>

TEST (BrossvaneVoice, HarmonicCountStaysUnder45PercentAnd20kHz)
{
    struct Case
    {
        int note;
        double rate;
        int count;
    };
    const Case cases[] = {
        { 69, 44100.0, 16 }, { 108, 44100.0, 9 }, { 120, 44100.0, 4 }, { 127, 44100.0, 3 },
        { 100, 96000.0, 15 }, // 20 kHz caps it, not 43.2 kHz
        { 108, 96000.0, 9 }, { 96, 96000.0, 16 }, { 108, 22050.0, 4 },
    };
    for (const auto& c : cases)
    {
        const float f0 = 440.0f * std::exp2 ((float) (c.note - 69) / 12.0f - 1.0f);
        EXPECT_EQ (maxHarmonicCount (f0, c.rate), c.count) << c.note << " at " << c.rate;
    }
    EXPECT_EQ (maxHarmonicCount (0.0f, 44100.0), 16);
    EXPECT_EQ (maxHarmonicCount (30000.0f, 44100.0), 0);
}

TEST (BrossvaneVoice, HarmonicSeriesMatchesDirectSum)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> level (0.0f, 50.0f);
    for (int count = 0; count <= kMaxHarmonics; ++count)
        for (double phase : { 0.0, 0.013, 0.25, 0.4999, 0.77, 0.999 })
        {
            float levels[kMaxHarmonics];
            for (auto& l : levels)
                l = level (random);
            double expected = 0.0;
            const double theta = 2.0 * juce::MathConstants<double>::pi * phase;
            for (int k = 1; k <= count; ++k)
                expected += levels[k - 1] * std::sin (k * theta);
            EXPECT_NEAR (sumHarmonicSeries (phase, levels, count), expected, 2.0e-3) << count << " " << phase;
        }
}

TEST (BrossvaneVoice, EnvelopeTimes)
{
    const float rate = 44100.0f;
    Envelope main;
    main.setup (0.0f, 5.0f, 7.0f, 4.0f, rate);
    main.stage = EnvelopeStage::attack;

    int attackSamples = 0;
    while (main.stage == EnvelopeStage::attack)
    {
        main.step();
        ++attackSamples;
    }
    EXPECT_EQ (attackSamples, 89); // 2 ms
    EXPECT_FLOAT_EQ (main.level, 1.0f);

    // Decay: time constant 0.4 * (125 / 200 + 0.002) + 0.03 s towards 0.7.
    const int tau = (int) std::lround (0.2808 * rate);
    for (int i = 0; i < tau; ++i)
        main.step();
    EXPECT_NEAR (main.level, 0.7f + 0.3f * std::exp (-1.0f), 0.003f);
    while (main.stage == EnvelopeStage::decay)
        main.step();
    EXPECT_EQ (main.stage, EnvelopeStage::sustain);
    EXPECT_FLOAT_EQ (main.level, 0.7f);

    // Release from 0.7 falls below 0.0002 in about 1.13 s.
    main.release();
    int releaseSamples = 0;
    while (main.stage != EnvelopeStage::idle)
    {
        main.step();
        ++releaseSamples;
    }
    EXPECT_NEAR (releaseSamples / rate, 1.133, 0.01);
    EXPECT_EQ (main.level, 0.0f);

    Envelope click;
    click.setup (-2.0f, 1.2f, 0.0f, 0.0f, rate);
    click.stage = EnvelopeStage::attack;
    click.step();
    EXPECT_EQ (click.level, 1.0f);
    EXPECT_EQ (click.stage, EnvelopeStage::decay);
    int clickSamples = 0;
    while (click.stage != EnvelopeStage::idle)
    {
        click.step();
        ++clickSamples;
    }
    EXPECT_EQ (click.level, 0.0f);
    EXPECT_NEAR (clickSamples / rate, 0.0343 * std::log (1.0 / 0.0005), 0.01); // decays to idle, no sustain
}

namespace
{
// One voice alone, rendered with a nearly linear shaper.
std::vector<float> renderVoice (int note, double rate, const EngineParams& params, int samples)
{
    Voice voice;
    voice.start (note, rate);
    std::vector<float> mix ((size_t) samples, 0.0f), vib ((size_t) samples, 0.0f);
    for (int offset = 0; offset < samples && voice.active; offset += 32)
        voice.render (mix.data() + offset, vib.data() + offset, std::min (32, samples - offset), params);
    return mix;
}

EngineParams linearParams (double rate)
{
    EngineParams p;
    p.rate = rate;
    p.volume = 0.01f;
    p.drive = 10.0f;
    p.shape = 4.0f;
    p.limit = 10.0f;
    return p;
}
} // namespace

TEST (BrossvaneVoice, HarmonicLimitsAt44And96kHz)
{
    struct Case
    {
        int note;
        double rate;
        int harmonic;
        bool present;
    };
    const Case cases[] = {
        { 108, 44100.0, 8, true }, { 108, 44100.0, 10, false },
        { 100, 96000.0, 12, true }, { 100, 96000.0, 16, false }, // 21.1 kHz would pass 45% of 96 kHz
        { 96, 96000.0, 16, true },
    };
    for (const auto& c : cases)
    {
        auto params = linearParams (c.rate);
        params.levels[c.harmonic - 1] = 10.0f;
        const auto out = renderVoice (c.note, c.rate, params, (int) (c.rate * 0.2));
        const double f0 = 440.0 * std::exp2 ((c.note - 69) / 12.0 - 1.0);
        const double level = rms (out, (size_t) (c.rate * 0.05));
        if (c.present)
            EXPECT_GT (level, 1.0e-3) << c.note << " h" << c.harmonic << " at " << c.rate;
        else
            EXPECT_LT (level, 1.0e-6) << c.note << " h" << c.harmonic << " at " << c.rate << " f " << f0 * c.harmonic;
    }
}

TEST (BrossvaneVoice, RestartKeepsPinkStatesAndReseedsTheNoise)
{
    EngineParams params = linearParams (44100.0);
    params.click = 2.0f;
    Voice voice;
    voice.start (64, 44100.0);
    std::vector<float> mix (64, 0.0f), vib (64, 0.0f);
    voice.render (mix.data(), vib.data(), 32, params);
    const float pinkState = voice.pink[0];
    EXPECT_NE (pinkState, 0.0f);

    voice.start (64, 44100.0);
    EXPECT_EQ (voice.noiseSeed, 64u * 7919u + 12345u);
    EXPECT_EQ (voice.pink[0], pinkState);
    EXPECT_EQ (voice.mainPhase, 0.0);
    EXPECT_EQ (voice.mainEnv.stage, EnvelopeStage::attack);
}

TEST (BrossvaneVoice, ShaperClampsShapeAndLimit)
{
    // Below 1 acts as 1 and above 12 as 12; a limit below 0.5 acts as 0.5.
    auto render = [] (float shape, float limit) {
        EngineParams p = linearParams (44100.0);
        p.volume = 0.5f;
        p.levels[0] = 10.0f;
        p.shape = shape;
        p.limit = limit;
        return renderVoice (60, 44100.0, p, 4096);
    };
    EXPECT_EQ (render (0.2f, 6.0f), render (1.0f, 6.0f));
    EXPECT_EQ (render (20.0f, 6.0f), render (12.0f, 6.0f));
    EXPECT_EQ (render (4.0f, 0.1f), render (4.0f, 0.5f));
    EXPECT_NE (render (4.0f, 0.5f), render (4.0f, 0.6f));
}

TEST (BrossvaneVoice, FastExpAndLogStayWithinAFewUlps)
{
    for (float x = -30.0f; x <= 30.0f; x += 0.0137f)
        ASSERT_NEAR (fastmath::exp2 (x) / std::exp2 (x), 1.0f, 4.0e-7f) << x;
    for (float x = 1.0e-6f; x < 1.0e6f; x *= 1.0173f)
        ASSERT_NEAR (fastmath::log2 (x), std::log2 (x), 3.0e-7f * std::max (1.0f, std::abs (std::log2 (x)))) << x;
    EXPECT_EQ (fastmath::exp2 (-1000.0f) * 1.0e30f < 1.0e-6f, true);
    EXPECT_EQ (fastmath::log2 (1.0f), 0.0f);
    EXPECT_TRUE (std::isfinite (fastmath::log2 (0.0f)));
}
