/*
 * Unit tests for the organ voice: the harmonic limit, the harmonic series sum, envelope timing,
 * the shaper's parameter clamps, the fast exp2 and log2, and agreement of the vectorised
 * Voice::render with PlainVoice, a sample-by-sample rewrite using the standard library. Each voice
 * is driven as a host would drive it. It is started, then rendered in slices of at most 32 samples
 * into a mix buffer, with a per-sample vibrato buffer in octaves. It is then released and rendered
 * until render frees it. PlainVoice keeps its state in a Voice, so both paths begin from the same
 * start() state.
 */
#include "FastMath.h"
#include "OrganVoice.h"
#include "SignalMeasures.h"

#include <gtest/gtest.h>

#include <random>

// Each expected count is floor(min(0.45 × rate, 20000) / f0), capped at 16. For example, note 108
// is 2093 Hz, and 19845 / 2093 = 9.48 gives 9.
TEST (BrossvaneVoice, HarmonicCountStaysUnder45PercentAnd20kHz)
{
    struct Case
    {
        int note;
        double rate;
        int count;
    };
    // Note 100 is 1318.5 Hz. Here 20000 / 1318.5 = 15.2 gives 15, while 0.45 × 96000 = 43200 alone
    // would allow 32.
    const Case cases[] = {
        { 69, 44100.0, 16 }, { 108, 44100.0, 9 }, { 120, 44100.0, 4 }, { 127, 44100.0, 3 },
        { 100, 96000.0, 15 }, // 20 kHz caps it, not 43.2 kHz
        { 108, 96000.0, 9 }, { 96, 96000.0, 16 }, { 108, 22050.0, 4 },
    };
    for (const auto& c : cases)
    {
        // Note 69 maps to 220 Hz, an octave below 440. This is the mapping Voice::render uses
        // through pitch − 5 when the bend is zero.
        const float f0 = 440.0f * std::exp2 ((float) (c.note - 69) / 12.0f - 1.0f);
        EXPECT_EQ (maxHarmonicCount (f0, c.rate), c.count) << c.note << " at " << c.rate;
    }
    // A zero fundamental gets the full 16 harmonics, and a fundamental above every limit gets
    // none.
    EXPECT_EQ (maxHarmonicCount (0.0f, 44100.0), 16);
    EXPECT_EQ (maxHarmonicCount (30000.0f, 44100.0), 0);
}

TEST (BrossvaneVoice, HarmonicSeriesMatchesDirectSum)
{
    // The fixed seed makes the random levels, and so any failure, reproducible.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> level (0.0f, 50.0f);
    for (int count = 0; count <= kMaxHarmonics; ++count)
        for (double phase : { 0.0, 0.013, 0.25, 0.4999, 0.77, 0.999 })
        {
            // All kMaxHarmonics levels are filled, so the sum must ignore those beyond count.
            // Count 0 must give 0.
            float levels[kMaxHarmonics];
            for (auto& l : levels)
                l = level (random);
            double expected = 0.0;
            const double theta = 2.0 * render_measure::kPi * phase;
            for (int k = 1; k <= count; ++k)
                expected += levels[k - 1] * std::sin (k * theta);
            // The 2e-3 tolerance allows for float evaluation against a double sum, with levels of
            // up to 50 each.
            EXPECT_NEAR (sumHarmonicSeries (phase, levels, count), expected, 2.0e-3) << count << " " << phase;
        }
}

TEST (BrossvaneVoice, EnvelopeTimes)
{
    const float rate = 44100.0f;
    Envelope main;
    // Attack 0 is envelopeTime 0.002 s, or 88.2 samples at 44.1 kHz, so the level reaches 1 on the
    // 89th step. Decay 5 gives 0.627 s, release 4 gives 0.322 s and sustain 7 gives 0.7.
    main.setup (0.0f, 5.0f, 7.0f, 4.0f, rate);
    // setup only sets the rates, so the stage is set by hand, as Voice::start does.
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
    // After one time constant, a one-pole decay has covered 1 − 1/e of the way from 1 to 0.7.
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
    // The release time constant is 0.4 × 0.322 + 0.01 = 0.1388 s, and 0.1388 × ln(0.7 / 0.0002) ≈
    // 1.133 s.
    EXPECT_NEAR (releaseSamples / rate, 1.133, 0.01);
    // Reaching idle leaves the level at exactly zero, not at the threshold.
    EXPECT_EQ (main.level, 0.0f);

    Envelope click;
    // A negative attack sets attackInc to 1, so the first step jumps to full level. Sustain 0
    // makes the decay end in idle.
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
    // Decay 1.2 gives a time constant of 0.4 × 0.01064 + 0.03 = 0.0343 s. Falling from 1 to 0.0005
    // takes ln 2000 of them, about 0.26 s.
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
    // The voice renders in slices of 32 and stops once it frees itself, leaving the rest of the
    // buffer zero. Vibrato stays zero throughout.
    for (int offset = 0; offset < samples && voice.active; offset += 32)
        voice.render (mix.data() + offset, vib.data() + offset, std::min (32, samples - offset), params);
    return mix;
}

EngineParams linearParams (double rate)
{
    EngineParams p;
    p.rate = rate;
    p.volume = 0.01f;
    // Drive 10 makes the drive curve 0 and driveGain 0.1, so the curve output is exactly 10 × y.
    // Volume 0.01 keeps y far below limit 10, so the limiter barely bends it. The shaper low-pass
    // still sits at 440 × 2^5 = 14080 Hz.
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
    // Each case sets its harmonic to level 10. A harmonic below the count must be heard, and one
    // above it must give silence. Note 108 at 44.1 kHz allows 9, so harmonic 8 sounds and 10 does
    // not. Note 96 at 96 kHz is 1046.5 Hz, and 16 × 1046.5 = 16744 Hz lies within both limits.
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
        // Thresholds of 1e-3 and 1e-6 leave three orders of magnitude between a sounding partial
        // and an absent one.
        if (c.present)
            EXPECT_GT (level, 1.0e-3) << c.note << " h" << c.harmonic << " at " << c.rate;
        else
            EXPECT_LT (level, 1.0e-6) << c.note << " h" << c.harmonic << " at " << c.rate << " f " << f0 * c.harmonic;
    }
}

TEST (BrossvaneVoice, RestartKeepsPinkStatesAndReseedsTheNoise)
{
    EngineParams params = linearParams (44100.0);
    // Click 2 makes the click noise run in the first slice, which moves the pink filter state off
    // zero.
    params.click = 2.0f;
    Voice voice;
    voice.start (64, 44100.0);
    std::vector<float> mix (64, 0.0f), vib (64, 0.0f);
    voice.render (mix.data(), vib.data(), 32, params);
    const float pinkState = voice.pink[0];
    EXPECT_NE (pinkState, 0.0f);

    // Restarting the same note must leave pink untouched. It must reseed the generator from the
    // note (64 × 7919 + 12345 = 519161), zero the phase and re-enter attack.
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
        // Volume 0.5 makes the signal loud enough for both shape and limit to reach the output, as
        // the 0.5 against 0.6 case checks.
        p.volume = 0.5f;
        p.levels[0] = 10.0f;
        p.shape = shape;
        p.limit = limit;
        return renderVoice (60, 44100.0, p, 4096);
    };
    // Whole buffers must be exactly equal, so the clamped value must be the only one the
    // arithmetic sees.
    EXPECT_EQ (render (0.2f, 6.0f), render (1.0f, 6.0f));
    EXPECT_EQ (render (20.0f, 6.0f), render (12.0f, 6.0f));
    EXPECT_EQ (render (4.0f, 0.1f), render (4.0f, 0.5f));
    EXPECT_NE (render (4.0f, 0.5f), render (4.0f, 0.6f));
}

TEST (BrossvaneVoice, FastExpAndLogStayWithinAFewUlps)
{
    // exp2 is checked by ratio, a relative error of about three float ulps, over a range where the
    // results stay normal.
    for (float x = -30.0f; x <= 30.0f; x += 0.0137f)
        ASSERT_NEAR (fastmath::exp2 (x) / std::exp2 (x), 1.0f, 4.0e-7f) << x;
    // log2 is checked against an absolute bound that grows with |log2 x|, over twelve decades of
    // input.
    for (float x = 1.0e-6f; x < 1.0e6f; x *= 1.0173f)
        ASSERT_NEAR (fastmath::log2 (x), std::log2 (x), 3.0e-7f * std::max (1.0f, std::abs (std::log2 (x)))) << x;
    // Far below the normal range, exp2 must still give a tiny value. log2 of 1 must be exactly 0,
    // and log2 of 0 must be finite.
    EXPECT_EQ (fastmath::exp2 (-1000.0f) * 1.0e30f < 1.0e-6f, true);
    EXPECT_EQ (fastmath::log2 (1.0f), 0.0f);
    EXPECT_TRUE (std::isfinite (fastmath::log2 (0.0f)));
}

namespace
{
// The voice written out plainly, one sample at a time with the library's sin, cos and pow:
// the yardstick for the vectorised render.
struct PlainVoice
{
    // Voice supplies the state, start(), the envelopes and reset(); only the per-sample arithmetic
    // of render is written out here.
    Voice v; // only its fields are used

    static float series (double phase, const float* a, int n)
    {
        // Each partial is sin(kθ) taken from the library in float, which is the plain form of
        // sumHarmonicSeries.
        const float theta = 6.28318530717958647692f * (float) phase;
        float sum = 0.0f;
        for (int k = 1; k <= n; ++k)
            sum += a[k - 1] * std::sin ((float) k * theta);
        return sum;
    }

    void render (float* mix, const float* vib, int count, const EngineParams& p)
    {
        const auto rate = (float) p.rate;
        // Pitch is in octaves above 440 × 2^-5, so note 69 with no bend gives 220 Hz. nP is the
        // percussion's harmonic limit, taken from the unvibrated fundamental.
        const float pitch = (float) (v.note - 69) / 12.0f + 4.0f + p.bend;
        const float f0 = 440.0f * std::pow (2.0f, pitch - 5.0f);
        const int nP = maxHarmonicCount (f0, p.rate);
        // Percussion is a single partial of 80 at harmonic 4 or 6. series() includes it only when
        // nP reaches that harmonic, which matches percSounds in the engine.
        float a[16], perc[16] = {};
        for (int k = 0; k < 16; ++k)
            a[k] = 5.0f * p.levels[k];
        if (p.percussion == 1)
            perc[3] = 80.0f;
        if (p.percussion == 2)
            perc[5] = 80.0f;
        // The shaper low-pass corner falls two octaves per unit of drive. Drive 10 gives 14080 Hz
        // and drive 12 gives 880 Hz, clamped to 1 Hz .. 0.49 × rate.
        float fc = 440.0f * std::pow (2.0f, 2.0f * (15.0f - p.drive) - 5.0f);
        fc = fc < 1.0f ? 1.0f : std::min (fc, 0.49f * rate);
        v.lpCoef = 1.0f - std::exp (-6.28318530717958647692f * fc / rate);
        const float tT = p.transistor * 0.1f, tC = (10.0f - p.transistor) * 0.1f;
        // The drive-curve amount is (drive − 10) × 0.015, so drive 11 gives 0.015 and drive 10
        // leaves the curve linear.
        const float kappa = std::clamp ((p.drive - 10.0f) * 15.0f * 0.1f * 0.01f, -0.95f, 1.0f);

        for (int i = 0; i < count; ++i)
        {
            // Vibrato moves the main tone and its harmonic count per sample. The percussion
            // advances at f0, so it follows only the bend.
            const float f = 440.0f * std::pow (2.0f, pitch + vib[i] - 5.0f);
            float x = series (v.mainPhase, a, maxHarmonicCount (f, p.rate));
            // The step order matches the engine. The percussion envelope steps before it is used,
            // both phases advance, and then the main envelope steps before its level is applied.
            v.percEnv.step();
            if (p.percussion != 0)
                x += v.percEnv.level * 20.0f * series (v.percPhase, perc, nP) * 0.1f;
            v.mainPhase += f / p.rate;
            if (v.mainPhase >= 1.0)
                v.mainPhase -= 1.0;
            v.percPhase += f0 / p.rate;
            if (v.percPhase >= 1.0)
                v.percPhase -= 1.0;
            v.mainEnv.step();
            // In the transistor blend, tT weights a rectified and offset copy of x, and tC weights
            // x itself. Transistor 0 leaves x unchanged.
            const float t = (std::abs (x) * 2.0f * 0.1f - 5.0f) * tT + x * tC;
            float y = p.volume * v.mainEnv.level * 0.1f * t;
            const float q = std::clamp (p.shape, 1.0f, 12.0f), l0 = std::max (p.limit, 0.5f);
            // The soft limiter uses std::pow. Small y passes almost unchanged, and large |y| tends
            // towards ±limit, with a sharper knee as q grows.
            y = y / std::pow (std::pow (std::abs (y) / l0, q) + 1.0f, 1.0f / q);
            y = std::clamp (y * p.drive * 0.01f, -2.0f, 2.0f);
            // The drive curve is linear for kappa 0 and compresses for positive kappa.
            const float w = (kappa + 1.0f) * 10.0f * y / (std::abs (y) * kappa + 1.0f);
            v.lpState += (w - v.lpState) * v.lpCoef;
            float out = v.lpState;
            v.clickEnv.step();
            const float e = p.click * v.clickEnv.level;
            // Noise and band-pass state advance whenever the click envelope runs, even with click
            // 0, so they stay in step with the engine.
            if (e > 0.0f || ! v.clickEnv.isIdle())
            {
                // The band-pass coefficients are refreshed every 8 samples. bpCountdown 0 after
                // start() forces a refresh on the first sample.
                if (--v.bpCountdown <= 0)
                {
                    // The centre is 440 × 2^(e − 3), so e = 3 gives 440 Hz, clamped to 10 Hz ..
                    // 0.45 × rate. tan prewarps it for the trapezoidal filter.
                    float bc = 440.0f * std::pow (2.0f, e + 2.0f - 5.0f);
                    bc = bc < 10.0f ? 10.0f : std::min (bc, 0.45f * rate);
                    const float g = std::tan (3.14159265358979323846f * bc / rate);
                    v.bpA1 = 1.0f / ((g + 0.038314175f) * g + 1.0f);
                    v.bpA2 = g * v.bpA1;
                    v.bpA3 = g * v.bpA2;
                    v.bpCountdown = 8;
                }
                // This is a 32-bit linear congruential step that wraps mod 2^32. The top 24 bits
                // are scaled to white noise in [−1, 1).
                v.noiseSeed = v.noiseSeed * 1664525u + 1013904223u;
                const float white = (float) (v.noiseSeed >> 8) * (1.0f / 8388608.0f) - 1.0f;
                float* b = v.pink;
                // Six leaky one-pole sections, plus b[6] read before it is updated (a one-sample
                // delay), tilt the white noise towards pink.
                b[0] = 0.99886f * b[0] + 0.0555179f * white;
                b[1] = 0.99332f * b[1] + 0.0750759f * white;
                b[2] = 0.969f * b[2] + 0.153852f * white;
                b[3] = 0.8665f * b[3] + 0.3104856f * white;
                b[4] = 0.55f * b[4] + 0.5329522f * white;
                b[5] = -0.7616f * b[5] - 0.016898f * white;
                const float pink = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + 0.5362f * white;
                b[6] = 0.115926f * white;
                // One trapezoidal state-variable step: band is the band-pass output, and both
                // integrator states update as 2 × output − state.
                const float h = pink * 0.2f * 5.0f - v.bpIc2;
                const float band = v.bpA1 * v.bpIc1 + v.bpA2 * h;
                const float low = v.bpIc2 + v.bpA2 * v.bpIc1 + v.bpA3 * h;
                v.bpIc1 = 2.0f * band - v.bpIc1;
                v.bpIc2 = 2.0f * low - v.bpIc2;
                out += e * band * 0.1f;
            }
            mix[i] += out;
        }
        // The voice is freed only at the end of the call, as in the engine.
        if (v.mainEnv.isIdle() && v.clickEnv.isIdle())
            v.reset();
    }
};
} // namespace

TEST (BrossvaneVoice, RenderMatchesThePlainVoice)
{
    struct Case
    {
        const char* what;
        int note;
        double rate;
        int percussion;
        float transistor, click, volume, drive, shape, limit, bend, vibrato;
    };
    // The cases span the three percussion settings, bend, vibrato, drive at and above 10, shape
    // and limit extremes, and rates from 22.05 to 96 kHz.
    const Case cases[] = {
        { "program-like", 60, 44100.0, 0, 1.65f, 1.81f, 0.45f, 11.23f, 3.57f, 4.5f, 0.0f, 0.0f },
        { "percussion Lo with vibrato", 57, 44100.0, 1, 1.0f, 1.6f, 0.45f, 11.1f, 3.5f, 6.0f, 0.0f, 0.02f },
        { "percussion Hi bent", 72, 48000.0, 2, 1.0f, 2.5f, 0.45f, 11.0f, 3.5f, 6.5f, -0.3f, 0.0f },
        { "hard drive, tight limit", 40, 44100.0, 2, 2.0f, 2.2f, 0.5f, 12.0f, 10.0f, 4.0f, 0.1f, 0.04f },
        { "clean, no click", 84, 96000.0, 0, 0.0f, 0.0f, 0.3f, 10.0f, 2.0f, 10.0f, 0.0f, 0.01f },
        { "high note at 22.05 kHz", 108, 22050.0, 1, 0.5f, 1.0f, 0.45f, 10.5f, 3.0f, 8.0f, 0.0f, 0.03f },
    };
    // Nine drawbar levels are placed at their harmonic numbers through kHarmonicNumbers.
    const float drawbars[9] = { 8.0f, 8.0f, 8.0f, 6.0f, 2.0f, 5.0f, 1.0f, 3.0f, 7.0f };

    for (const auto& c : cases)
    {
        EngineParams p;
        p.rate = c.rate;
        for (int i = 0; i < 9; ++i)
            p.levels[kHarmonicNumbers[i] - 1] = drawbars[i];
        p.percussion = c.percussion;
        p.transistor = c.transistor;
        p.click = c.click;
        p.volume = c.volume;
        p.drive = c.drive;
        p.shape = c.shape;
        p.limit = c.limit;
        p.bend = c.bend;

        Voice voice;
        PlainVoice plain;
        voice.start (c.note, c.rate);
        plain.v.start (c.note, c.rate);

        const int samples = (int) (c.rate * 0.3);
        std::vector<float> vib ((size_t) samples), fast ((size_t) samples, 0.0f), slow ((size_t) samples, 0.0f);
        // Vibrato is a 6.875 Hz sine with its amplitude in octaves, so the harmonic count can
        // change between samples.
        for (int i = 0; i < samples; ++i)
            vib[(size_t) i] = c.vibrato * std::sin (6.2831853f * 6.875f * (float) i / (float) c.rate);
        // Both voices render in the same slices and only while active, so their reset() timing
        // must match as well.
        for (int offset = 0; offset < samples; offset += 32)
        {
            const int n = std::min (32, samples - offset);
            if (voice.active)
                voice.render (fast.data() + offset, vib.data() + offset, n, p);
            if (plain.v.active)
                plain.render (slow.data() + offset, vib.data() + offset, n, p);
        }

        double worst = 0.0, peak = 0.0;
        for (int i = 0; i < samples; ++i)
        {
            worst = std::max (worst, (double) std::abs (fast[(size_t) i] - slow[(size_t) i]));
            peak = std::max (peak, (double) std::abs (slow[(size_t) i]));
        }
        // A peak above 0.1 rules out agreement through silence, and the error bound scales with
        // the peak.
        EXPECT_GT (peak, 0.1) << c.what;
        EXPECT_LT (worst, 2.0e-5 * peak) << c.what << " (peak " << peak << ")";
    }
}

TEST (BrossvaneVoice, ReleasedVoiceIsFreedAtTheEndOfTheSliceItFallsSilentIn)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        EngineParams params;
        params.rate = rate;
        params.volume = 0.1f;
        params.levels[0] = 10.0f;
        params.click = 1.0f;

        Voice voice;
        voice.start (60, rate);
        std::vector<float> mix (32), vib (32, 0.0f);
        // Four seconds of holding takes the main envelope through attack and decay to near
        // sustain.
        for (int i = 0; i < (int) (4.0 * rate) / 32; ++i)
            voice.render (mix.data(), vib.data(), 32, params);
        // Near 0.7. At high rates the float decay step rounds to nothing just above 0.7005, so the
        // envelope may still be in its decay stage; the release starts from there all the same.
        EXPECT_NEAR (voice.mainEnv.level, 0.7f, 0.002f) << rate;

        voice.release();
        EXPECT_FALSE (voice.held);

        // The main envelope alone, stepped sample by sample, tells when the voice must go.
        Envelope alone = voice.mainEnv;
        int samples = 0;
        while (alone.stage != EnvelopeStage::idle)
        {
            alone.step();
            ++samples;
        }
        EXPECT_NEAR (samples / rate, 1.13, 0.02) << rate;

        // render frees the voice only at the end of a call in which the main and click envelopes
        // are idle. It must therefore survive slices − 1 full slices and go after the next one.
        // The click envelope, about 0.26 s long, is idle well before then.
        const int slices = (samples + 31) / 32;
        for (int s = 0; s < slices - 1; ++s)
        {
            voice.render (mix.data(), vib.data(), 32, params);
            ASSERT_TRUE (voice.active) << rate << " slice " << s;
        }
        voice.render (mix.data(), vib.data(), 32, params);
        EXPECT_FALSE (voice.active) << rate;
        // reset() marks a freed voice with note −1.
        EXPECT_EQ (voice.note, -1) << rate;
    }
}

TEST (BrossvaneVoice, PercussionFollowsTheBendButNotTheVibrato)
{
    struct Case
    {
        float bend, vibrato;
    };
    // Bend and vibrato are in octaves, and the vibrato stays constant across the slice.
    for (const auto& c : { Case { 1.0f, 0.0f }, Case { -1.0f, 0.0f }, Case { 0.5f, 0.3f }, Case { 0.0f, -0.2f },
                           Case { -0.25f, 0.04f } })
    {
        EngineParams params;
        params.percussion = 2;
        params.volume = 0.1f;
        params.levels[0] = 10.0f;
        params.bend = c.bend;
        Voice voice;
        voice.start (69, 44100.0);
        std::vector<float> mix (32, 0.0f), vib (32, c.vibrato);
        voice.render (mix.data(), vib.data(), 32, params);
        // After 32 samples from phase 0, with no wrap at 220 × 2^bend Hz, percPhase must equal 32
        // × 220 × 2^bend / 44100 with no vibrato term, while mainPhase includes the vibrato. The
        // wider main tolerance covers the fast exp2 on the vibrated frequency.
        EXPECT_NEAR (voice.percPhase, 32.0 * 220.0 * std::exp2 ((double) c.bend) / 44100.0, 1.0e-6)
            << c.bend << " " << c.vibrato;
        EXPECT_NEAR (voice.mainPhase, 32.0 * 220.0 * std::exp2 ((double) c.bend + c.vibrato) / 44100.0, 1.0e-5)
            << c.bend << " " << c.vibrato;
    }
}
