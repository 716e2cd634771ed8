// The engine against its reference copy (tests/reference): the vectorised render must
// match it sample by sample within -100 dB of the render's peak.
#include "FastMath.h"
#include "BrossvaneRig.h"
#include "reference/ReferenceOrgan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace
{
// -100 dB means the worst difference may be at most 1e-5 of the render's peak.
constexpr double kLimitDb = -100.0;

// Keeps the largest absolute difference and the largest reference magnitude over a whole run. For
// example, a worst difference of 1e-6 against a peak of 0.5 gives 20 * log10(2e-6) ≈ -114 dB. A
// peak of zero is raised to 1e-30 before the division.
struct Match
{
    double worst = 0.0, peak = 0.0;

    void add (float value, float expected)
    {
        worst = std::max (worst, (double) std::abs (value - expected));
        peak = std::max (peak, (double) std::abs (expected));
    }
    // Worst difference relative to the peak, in dB (-400 when identical).
    double db() const { return worst > 0.0 ? 20.0 * std::log10 (worst / std::max (peak, 1.0e-30)) : -400.0; }
};

// A held triad, a low and a high note, then a fast phrase with a pitch bend; 1.4 s.
juce::MidiBuffer scoreBlock (int start, int n, double rate)
{
    struct Event
    {
        double seconds;
        juce::MidiMessage message;
    };
    // The score is built once, in seconds, and shared by every call. Each call picks the events
    // whose rounded sample position falls in [start, start + n) and places them at their offset in
    // the block. At 44.1 kHz the 0.45 s note-offs land on sample 19845, which is offset 123 in the
    // block that starts at 114 * 173 = 19722.
    static const std::vector<Event> score = [] {
        std::vector<Event> e;
        for (int note : { 60, 64, 67 })
            e.push_back ({ 0.0, juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) });
        for (int note : { 60, 64, 67 })
            e.push_back ({ 0.45, juce::MidiMessage::noteOff (1, note) });
        e.push_back ({ 0.5, juce::MidiMessage::noteOn (1, 31, (juce::uint8) 100) });
        e.push_back ({ 0.5, juce::MidiMessage::noteOn (1, 100, (juce::uint8) 100) });
        e.push_back ({ 0.8, juce::MidiMessage::noteOff (1, 31) });
        e.push_back ({ 0.8, juce::MidiMessage::noteOff (1, 100) });
        // The ten phrase notes start every 40 ms and are each held 50 ms, so neighbouring notes
        // overlap by 10 ms.
        const int phrase[] = { 72, 74, 76, 77, 79, 81, 83, 84, 83, 79 };
        for (int i = 0; i < 10; ++i)
        {
            e.push_back ({ 0.8 + 0.04 * i, juce::MidiMessage::noteOn (1, phrase[i], (juce::uint8) 90) });
            e.push_back ({ 0.8 + 0.04 * i + 0.05, juce::MidiMessage::noteOff (1, phrase[i]) });
        }
        // The wheel goes up to 12000 during the phrase and returns to 8192 at 1.1 s.
        e.push_back ({ 0.95, juce::MidiMessage::pitchWheel (1, 12000) });
        e.push_back ({ 1.1, juce::MidiMessage::pitchWheel (1, 8192) });
        return e;
    }();

    juce::MidiBuffer midi;
    for (const auto& e : score)
    {
        const auto sample = (int) std::lround (e.seconds * rate);
        if (sample >= start && sample < start + n)
            midi.addEvent (e.message, sample - start);
    }
    return midi;
}

// Copies each field into the reference's struct of the same shape, so both engines render with
// identical settings.
void fill (EngineParams& p, reference::EngineParams& r)
{
    r.rate = p.rate;
    std::copy (std::begin (p.levels), std::end (p.levels), r.levels);
    r.percussion = p.percussion;
    r.transistor = p.transistor;
    r.click = p.click;
    r.volume = p.volume;
    r.drive = p.drive;
    r.shape = p.shape;
    r.limit = p.limit;
    r.bend = p.bend;
}
} // namespace

TEST (BrossvaneEngineMatch, EveryProgramThroughTheWholeRenderPath)
{
    constexpr double rate = 44100.0;
    constexpr int block = 173; // five full slices and a short one
    // 1.4 s is 61740 samples, so 357 blocks are rendered and the last one runs past the end of the
    // score.
    const int samples = (int) (1.4 * rate);

    // This processor is only used to read the program count.
    BrossvaneProcessor probe;
    const int programs = probe.getNumPrograms();
    ASSERT_EQ (programs, 32);

    Match overall;
    for (int program = 0; program < programs; ++program)
    {
        BrossvaneProcessor processor;
        processor.setCurrentProgram (program);
        processor.prepareToPlay (rate, block);
        reference::Organ organ;
        organ.prepare (rate, block);

        // The program's raw parameter values are read once, after setCurrentProgram. They are
        // passed, with the trim, to the reference organ on every block, so both sides see the same
        // settings.
        float values[kNumParameters];
        for (int i = 0; i < kNumParameters; ++i)
            values[i] = processor.rawParameters[i]->load();

        juce::AudioBuffer<float> buffer (2, block), expected (2, block);
        Match match;
        for (int start = 0; start < samples; start += block)
        {
            auto midi = scoreBlock (start, block, rate);
            organ.process (expected.getWritePointer (0), expected.getWritePointer (1), block, midi, values,
                           processor.trim.load());
            processor.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                    match.add (buffer.getSample (ch, i), expected.getSample (ch, i));
        }
        EXPECT_LE (match.db(), kLimitDb) << "program " << program << " " << processor.getProgramName (program);
        // overall keeps the Match with the worst dB over all the programs, for the summary line.
        if (match.db() > overall.db())
            overall = match;
    }
    std::printf ("worst program difference: %.1f dB of the peak\n", overall.db());
}

TEST (BrossvaneEngineMatch, VoiceOverATableOfSettings)
{
    struct Case
    {
        const char* what;
        int note;
        double rate;
        int percussion;
        float transistor, click, volume, drive, shape, limit, bend, vibrato;
    };
    const Case cases[] = {
        { "program-like", 60, 44100.0, 0, 1.65f, 1.81f, 0.45f, 11.23f, 3.57f, 4.5f, 0.0f, 0.0f },
        { "percussion Lo, vibrato V1", 57, 44100.0, 1, 1.0f, 1.6f, 0.45f, 11.1f, 3.5f, 6.0f, 0.0f, 0.02f },
        { "percussion Hi, bent up", 72, 48000.0, 2, 1.0f, 2.5f, 0.45f, 11.0f, 3.5f, 6.5f, 0.6f, 0.0f },
        { "percussion Hi, vibrato V3", 45, 48000.0, 2, 3.0f, 1.0f, 0.6f, 11.5f, 4.0f, 5.0f, 0.0f, 0.04f },
        { "hard drive, tight limit", 40, 44100.0, 2, 2.0f, 2.2f, 0.5f, 12.0f, 10.0f, 4.0f, 0.1f, 0.04f },
        { "drive 0", 52, 44100.0, 1, 0.0f, 1.0f, 1.0f, 0.0f, 2.0f, 10.0f, 0.0f, 0.0f },
        { "drive 15, shape 12, limit 0.5", 48, 44100.0, 0, 10.0f, 0.0f, 1.0f, 15.0f, 12.0f, 0.5f, 0.0f, 0.02f },
        { "shape below 1, limit below 0.5", 64, 44100.0, 1, 5.0f, 3.0f, 0.8f, 12.0f, 0.2f, 0.1f, 0.0f, 0.0f },
        { "shape above 12, loud", 36, 48000.0, 2, 0.0f, 0.5f, 2.0f, 13.0f, 20.0f, 2.0f, -0.5f, 0.01f },
        { "transistor only", 55, 44100.0, 0, 10.0f, 0.0f, 0.45f, 10.0f, 3.0f, 6.0f, 0.0f, 0.0f },
        { "strong key click, no tone", 67, 44100.0, 0, 0.0f, 10.0f, 0.0f, 10.0f, 2.0f, 10.0f, 0.0f, 0.0f },
        { "clean, no click at 96 kHz", 84, 96000.0, 0, 0.0f, 0.0f, 0.3f, 10.0f, 2.0f, 10.0f, 0.0f, 0.01f },
        { "high note at 22.05 kHz", 108, 22050.0, 1, 0.5f, 1.0f, 0.45f, 10.5f, 3.0f, 8.0f, 0.0f, 0.03f },
        { "top note, percussion silent", 127, 44100.0, 2, 1.0f, 1.0f, 0.45f, 11.0f, 3.0f, 6.0f, 0.0f, 0.03f },
        { "lowest note bent down", 0, 44100.0, 1, 1.0f, 1.0f, 0.45f, 11.0f, 3.0f, 6.0f, -1.0f, 0.04f },
        { "vibrato across harmonic limits", 96, 48000.0, 0, 1.0f, 1.0f, 0.45f, 11.0f, 3.0f, 6.0f, 0.0f, 0.3f },
    };
    const float drawbarSets[3][9] = {
        { 8.0f, 8.0f, 8.0f, 6.0f, 2.0f, 5.0f, 1.0f, 3.0f, 7.0f },
        { 10.0f, 10.0f, 10.0f, 10.0f, 10.0f, 10.0f, 10.0f, 10.0f, 10.0f },
        { 0.0f, 0.0f, 6.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 4.0f },
    };
    // The slice lengths cycle through 1 to 32, so render sees full slices, short ones and a single
    // sample.
    const int slices[] = { 32, 32, 13, 32, 4, 27, 1, 32, 31 };

    int index = 0;
    Match overall;
    for (const auto& c : cases)
    {
        EngineParams p;
        p.rate = c.rate;
        // The cases take the three drawbar sets in turn.
        const auto& drawbars = drawbarSets[index++ % 3];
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
        reference::EngineParams r;
        fill (p, r);

        Voice voice;
        reference::Voice expected;
        voice.start (c.note, c.rate);
        expected.start (c.note, c.rate);

        // Held for 0.2 s, then released; 0.4 s in all.
        const int samples = (int) (c.rate * 0.4), releaseAt = (int) (c.rate * 0.2);
        std::vector<float> vib ((size_t) samples), out ((size_t) samples, 0.0f), ref ((size_t) samples, 0.0f);
        for (int i = 0; i < samples; ++i)
            vib[(size_t) i] = c.vibrato * std::sin (6.2831853f * 6.875f * (float) i / (float) c.rate);

        bool released = false;
        for (int offset = 0, s = 0; offset < samples; ++s)
        {
            const int n = std::min (slices[s % 9], samples - offset);
            // Both voices are released at the first slice boundary at or after releaseAt.
            if (! released && offset >= releaseAt)
            {
                voice.release();
                expected.release();
                released = true;
            }
            // Both voices must stop being active on the same slice, and a voice renders only while
            // it is active.
            ASSERT_EQ (voice.active, expected.active) << c.what << " at " << offset;
            if (voice.active)
                voice.render (out.data() + offset, vib.data() + offset, n, p);
            if (expected.active)
                expected.render (ref.data() + offset, vib.data() + offset, n, r);
            offset += n;
        }

        Match match;
        for (int i = 0; i < samples; ++i)
            match.add (out[(size_t) i], ref[(size_t) i]);
        // A peak above 0.01 makes sure the case actually sounded, so the dB figure measures
        // something.
        EXPECT_GT (match.peak, 0.01) << c.what;
        EXPECT_LE (match.db(), kLimitDb) << c.what << " (peak " << match.peak << ")";
        if (match.db() > overall.db())
            overall = match;
    }
    std::printf ("worst voice difference: %.1f dB of the peak\n", overall.db());
}

TEST (BrossvaneEngineMatch, EnvelopeRenderIsStepByStep)
{
    // Envelope::render over chunks of varying length gives exactly the levels, stages and
    // sounding counts of step() called sample by sample, through every stage change.
    struct Case
    {
        float a, d, s, r;
        double rate;
        int releaseAt;
    };
    const Case cases[] = {
        { 0.0f, 5.0f, 7.0f, 4.0f, 44100.0, 90000 },  // main: attack, decay, sustain, release
        { 0.0f, 5.0f, 2.0f, 0.0f, 48000.0, 100000 }, // percussion
        { -2.0f, 1.2f, 0.0f, 0.0f, 44100.0, 200000 }, // click: decays to idle
        { 3.0f, 0.0f, 10.0f, 0.0f, 22050.0, 3000 },  // slow attack, released in attack
        { 0.0f, 2.0f, 5.0f, 1.0f, 96000.0, 500 },    // released in decay
    };
    // No chunk is longer than 32 samples, the size of levels.
    const int chunks[] = { 32, 7, 32, 1, 29, 32, 16 };
    for (const auto& c : cases)
    {
        Envelope fast, slow;
        for (auto* e : { &fast, &slow })
        {
            e->setup (c.a, c.d, c.s, c.r, c.rate);
            // The stage is set directly so that both envelopes begin their attack from the same
            // state.
            e->stage = EnvelopeStage::attack;
        }
        float levels[32];
        int total = 0;
        for (int k = 0; total < 250000; ++k)
        {
            const int n = chunks[k % 7];
            // The release is triggered before the chunk that contains releaseAt, so it takes
            // effect from that chunk's first sample on both sides.
            if (total <= c.releaseAt && total + n > c.releaseAt)
            {
                fast.release();
                slow.release();
            }
            // render returns the index of the first sample at which the envelope has gone idle, or
            // n if it is still sounding at the end of the chunk.
            const int sounding = fast.render (levels, n);
            int expectedSounding = n;
            for (int i = 0; i < n; ++i)
            {
                slow.step();
                ASSERT_EQ (levels[i], slow.level) << "sample " << total + i;
                if (slow.isIdle() && expectedSounding == n)
                    expectedSounding = i;
            }
            ASSERT_EQ (sounding, expectedSounding) << "at " << total;
            ASSERT_EQ (fast.stage, slow.stage) << "at " << total;
            total += n;
        }
        // After 250000 samples every case has been released and must have reached idle.
        EXPECT_TRUE (fast.isIdle());
    }
}

TEST (BrossvaneEngineMatch, EffectSectionOverItsRanges)
{
    struct Case
    {
        float loPass, hiPass, size, width, damp, mix;
    };
    // Several control values lie outside their usual ranges, such as loPass 12, hiPass -2 or 20,
    // and loPass -10, so any clamping must agree with the reference.
    const Case cases[] = {
        { 10.0f, 0.0f, 5.0f, 10.0f, 5.0f, -5.0f }, { 4.5f, 5.0f, 10.0f, 0.0f, 0.0f, 5.0f },
        { 7.0f, 2.0f, 0.0f, 5.0f, 10.0f, 0.0f },   { 12.0f, -2.0f, 12.0f, 12.0f, -1.0f, 7.0f },
        { -10.0f, 20.0f, 3.0f, 7.0f, 3.0f, -2.0f },
    };
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    // A fixed seed gives the same noise on every run.
    std::mt19937 random (3);
    std::uniform_real_distribution<float> noise (-3.0f, 3.0f);

    for (const auto& c : cases)
    {
        EffectSection effects;
        reference::EffectSection expected;
        effects.prepare (rate, block);
        expected.prepare (rate, block);
        std::vector<float> mix (block), left (block), right (block), refLeft (block), refRight (block);
        Match match;
        for (int b = 0; b < 40; ++b)
        {
            // Every fifth block is 77 samples long. The first 20 blocks carry noise of up to ±3
            // shaped by a slow sine, and the last 20 are silent, so the tails are compared too.
            const int n = b % 5 == 4 ? 77 : block;
            for (int i = 0; i < n; ++i)
                mix[(size_t) i] = b < 20 ? noise (random) * std::sin (0.01f * (float) (b * block + i)) : 0.0f;
            effects.process (mix.data(), left.data(), right.data(), n, c.loPass, c.hiPass, c.size, c.width, c.damp, c.mix);
            expected.process (mix.data(), refLeft.data(), refRight.data(), n, c.loPass, c.hiPass, c.size, c.width,
                              c.damp, c.mix);
            for (int i = 0; i < n; ++i)
            {
                match.add (left[(size_t) i], refLeft[(size_t) i]);
                match.add (right[(size_t) i], refRight[(size_t) i]);
            }
        }
        EXPECT_LE (match.db(), kLimitDb) << c.loPass << " " << c.hiPass << " mix " << c.mix;
    }
}

TEST (BrossvaneEngineMatch, VectorMathAgainstTheLibrary)
{
    using namespace vec;
    auto lanes = [] (float a, float b, float c, float d) { return Float4 { a, b, c, d }; };

    // exp2 and log2 of four lanes are the scalar functions lane by lane.
    for (float x = -140.0f; x < 140.0f; x += 0.37f)
    {
        const Float4 v = lanes (x, x * 0.01f, -x * 0.003f, x + 0.123f);
        const Float4 e = fastmath::exp2 (v);
        // The magnitude is scaled by 1000 so that log2 never gets a negative argument.
        const Float4 pos = abs (v) * 1000.0f;
        const Float4 l = fastmath::log2 (pos);
        for (int i = 0; i < 4; ++i)
        {
            ASSERT_EQ (e[i], fastmath::exp2 (v[i])) << v[i];
            ASSERT_EQ (l[i], fastmath::log2 (pos[i])) << pos[i];
        }
    }

    // sin and cos over the phases the voice uses and beyond.
    double worst = 0.0;
    // That is about 43,600 points across ±20 radians. Only lane 0 is compared with the
    // double-precision library.
    for (float x = -20.0f; x < 20.0f; x += 0.000917f)
    {
        Float4 s, c;
        fastmath::sincos (splat (x), s, c);
        worst = std::max (worst, std::abs ((double) s[0] - std::sin ((double) x)));
        worst = std::max (worst, std::abs ((double) c[0] - std::cos ((double) x)));
    }
    EXPECT_LT (worst, 2.5e-7);

    // tanh: close to the library's everywhere, odd, +-1 far out, NaN stays NaN.
    worst = 0.0;
    for (float x = -12.0f; x < 12.0f; x += 0.000731f)
    {
        const float t = fastmath::tanh (splat (x))[0];
        worst = std::max (worst, std::abs ((double) t - std::tanh ((double) x)));
        // |tanh| may never exceed 1 at any of these points.
        ASSERT_LE (std::abs (t), 1.0f);
    }
    EXPECT_LT (worst, 2.5e-7);
    const float inf = std::numeric_limits<float>::infinity();
    // Both infinities and 1e30 saturate to ±1, and so does -40.
    const Float4 edges = fastmath::tanh (lanes (inf, -inf, 1.0e30f, -40.0f));
    EXPECT_EQ (edges[0], 1.0f);
    EXPECT_EQ (edges[1], -1.0f);
    EXPECT_EQ (edges[2], 1.0f);
    EXPECT_EQ (edges[3], -1.0f);
    // NaN passes through, the sign of each zero is kept, and 1e-20 comes back unchanged, since
    // tanh(x) is about x for tiny x.
    const Float4 small = fastmath::tanh (lanes (std::nanf (""), -0.0f, 0.0f, 1.0e-20f));
    EXPECT_TRUE (std::isnan (small[0]));
    EXPECT_TRUE (std::signbit (small[1]) && small[1] == 0.0f);
    EXPECT_TRUE (! std::signbit (small[2]) && small[2] == 0.0f);
    EXPECT_EQ (small[3], 1.0e-20f);
}

TEST (BrossvaneEngineMatch, OutputStageAgainstTheReference)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> wide (-40.0f, 40.0f);
    // saturateOutput is checked against the scalar chain of gain, optional DC blocker, then tanh.
    // The lengths 256, 77, 3 and 1 give full vector runs, remainders and a single sample.
    for (bool blockerOn : { true, false })
        for (int n : { 256, 77, 3, 1 })
        {
            DcBlocker blocker;
            reference::DcBlocker expectedBlocker;
            blocker.prepare (48000.0);
            expectedBlocker.prepare (48000.0);
            Match match;
            for (int b = 0; b < 20; ++b)
            {
                std::vector<float> out ((size_t) n);
                for (auto& x : out)
                    x = wide (random) * (b % 3 == 0 ? 0.01f : 1.0f);
                auto expected = out;
                saturateOutput (out.data(), n, 0.07f * 1.3f, blocker, blockerOn);
                for (auto& x : expected)
                {
                    float y = x * (0.07f * 1.3f);
                    if (blockerOn)
                        y = expectedBlocker.process (y);
                    x = std::tanh (y);
                }
                for (int i = 0; i < n; ++i)
                    match.add (out[(size_t) i], expected[(size_t) i]);
            }
            EXPECT_LE (match.db(), kLimitDb) << n << (blockerOn ? " with" : " without") << " the DC blocker";
        }

    // A NaN sample comes out as NaN, as the library's tanh gives it.
    DcBlocker blocker;
    float out[5] = { 0.5f, std::nanf (""), 2.0f, -3.0f, 100.0f };
    // This check runs without the blocker and with gain 1, so each input goes straight into tanh;
    // 100 must come out as exactly 1.
    saturateOutput (out, 5, 1.0f, blocker, false);
    EXPECT_FLOAT_EQ (out[0], std::tanh (0.5f));
    EXPECT_TRUE (std::isnan (out[1]));
    EXPECT_FLOAT_EQ (out[2], std::tanh (2.0f));
    EXPECT_FLOAT_EQ (out[4], 1.0f);
}
