// The engine against the scalar reference engine (reference/): the same parameters and
// notes must give the same sound within -100 dB of the render's peak, sample by sample.

#include "DuvonFixedScore.h"
#include "DuvonRig.h"
#include "ReferenceProcessor.h"
#include "ReferenceSynthEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace
{
    // Limit relative to the reference's peak: -100 dB means the largest sample difference must be
    // at most 1e-5 of that peak.
    constexpr double kLimitDb = -100.0;

    // Largest sample difference relative to the reference's peak, in dB; -400 when the
    // two are identical.
    double differenceDb (const std::vector<float>& engine, const std::vector<float>& ref)
    {
        // The peak is taken from the reference only. For example, a peak of 0.5 and a worst
        // difference of 5e-6 give 20·log10(1e-5) = -100 dB, exactly at the limit.
        double peak = 0.0, worst = 0.0;
        for (size_t i = 0; i < ref.size(); ++i)
        {
            peak = std::max (peak, (double) std::abs (ref[i]));
            worst = std::max (worst, std::abs ((double) engine[i] - (double) ref[i]));
        }
        // Identical renders return -400, the same value the tests use to seed their running worst.
        if (worst == 0.0)
            return -400.0;
        // A silent reference with any nonzero difference reports 0 dB, which fails the limit.
        return peak > 0.0 ? 20.0 * std::log10 (worst / peak) : 0.0;
    }

    // Renders the reference processor at 48 kHz with the same 256-sample blocks as the rig, and
    // keeps element 0 of what renderBlocks returns.
    std::vector<float> renderReference (int program, int count, const std::vector<DuvonRig::Event>& events)
    {
        constexpr int blockSize = 256;
        ReferenceProcessor p (48000.0, blockSize);
        p.shell.setCurrentProgram (program);
        return renderBlocks (p, blockSize, 2, count, events)[0];
    }
}

// The bank is split in four groups (every fourth program) so that ctest runs them side by side.
class DuvonReferenceFactory : public ::testing::TestWithParam<int> {};

// Each test instance takes the programs GetParam(), GetParam() + 4, GetParam() + 8 and so on;
// instance 1, for example, takes 1, 5, 9 and onward.
TEST_P (DuvonReferenceFactory, EveryProgramMatchesThroughTheBlockLoop)
{
    const auto score = fixedScore();
    // 562 × 256 = 143872 samples, just under three seconds at 48 kHz.
    constexpr int length = 562 * 256; // three seconds, whole blocks
    const int programs = (int) DuvonProcessor::getFactoryPrograms().size();
    // An empty bank would otherwise let the loop pass without checking anything.
    ASSERT_GT (programs, 0);

    // worstProgram stays -1 only when every program matches exactly.
    double worst = -400.0;
    int worstProgram = -1;
    for (int program = GetParam(); program < programs; program += 4)
    {
        // A new rig for each program, so no voice or clock state carries over from the program
        // before.
        DuvonRig r (48000.0, 256);
        r.processor.setCurrentProgram (program);
        const auto engine = r.render (length, score);
        const auto ref = renderReference (program, length, score);
        // Stops before differenceDb indexes the engine render by the reference's length.
        ASSERT_EQ (engine.size(), ref.size());
        const double db = differenceDb (engine, ref);
        EXPECT_LE (db, kLimitDb) << "program " << program;
        if (db > worst)
        {
            worst = db;
            worstProgram = program;
        }
    }
    // Reports the margin under the limit, whether or not the test passed.
    std::printf ("worst difference %.1f dB (program %d)\n", worst, worstProgram);
}

// Range(0, 4) gives the four starting offsets 0 to 3.
INSTANTIATE_TEST_SUITE_P (Groups, DuvonReferenceFactory, ::testing::Range (0, 4));

namespace
{
    // A plain starting point: saws into four band-passes around 1 kHz, envelopes held.
    ParameterSnapshot plainSnapshot()
    {
        // Fields not set here keep ParameterSnapshot's own initial values, including the LFO and
        // sequencer depths and the warp switch.
        ParameterSnapshot s;
        s.sampleRate = 48000.0;
        for (int e = 0; e < 4; ++e)
        {
            // Cutoffs of 4, 5, 6 and 7 volts, one per filter.
            s.cutoffVolts[e] = 4.0f + (float) e;
            s.envAmount[e] = 2.0f;
            s.envAttack[e] = 1.0f;
            s.envDecay[e] = 3.0f;
            s.envSustain[e] = 5.0f;
            s.envRelease[e] = 2.0f;
        }
        s.q12 = 4.0f;
        s.q34 = 6.0f;
        s.osc1Wave = Waveform::SawUp;
        s.osc2Wave = Waveform::Pulse;
        s.sub = 6.0f;
        s.ampAttack = 0.5f;
        s.ampDecay = 3.0f;
        s.ampSustain = 7.0f;
        s.ampRelease = 1.0f;
        s.volume = 5.0f;
        s.pulseSeconds = 0.05f;
        s.lfoRateHz[0] = 3.0;
        s.lfoRateHz[1] = 0.7;
        for (int i = 0; i < 8; ++i)
        {
            // Row A runs -2, -1.1, -0.2, 0.7, 1.6, -2, -1.1, -0.2 and row B runs 1.7, 0.4, -0.9,
            // repeating, both within the -2..2 range used by randomSnapshot.
            s.stepA[i] = (float) (i % 5) * 0.9f - 2.0f;
            s.stepB[i] = 1.7f - (float) (i % 3) * 1.3f;
        }
        return s;
    }

    // A snapshot drawn over the whole range of every setting.
    ParameterSnapshot randomSnapshot (std::mt19937& random)
    {
        // A new distribution is built on every call, but all draws share one generator, so
        // reordering these lines changes every later draw and therefore every random case.
        auto u = [&random] (float low, float high) { return std::uniform_real_distribution<float> (low, high) (random); };
        // Draws Waveform values 0 through 4.
        auto wave = [&random] { return (Waveform) std::uniform_int_distribution<int> (0, 4) (random); };
        ParameterSnapshot s;
        s.sampleRate = 48000.0;
        for (int e = 0; e < 4; ++e)
        {
            s.cutoffVolts[e] = u (0.0f, 10.0f);
            s.envAmount[e] = u (0.0f, 10.0f);
            s.envAttack[e] = u (0.0f, 10.0f);
            s.envDecay[e] = u (0.0f, 10.0f);
            s.envSustain[e] = u (0.0f, 10.0f);
            s.envRelease[e] = u (0.0f, 10.0f);
            s.lfoDepth[e] = u (0.0f, 10.0f);
            s.seqDepth[e] = u (0.0f, 10.0f);
        }
        // The top of the resonance range, 9.4, is the same value used by the "resonance at its
        // top" case.
        s.q12 = u (0.0f, 9.4f);
        s.q34 = u (0.0f, 9.4f);
        s.osc1Wave = wave();
        s.osc2Wave = wave();
        // Octaves are whole numbers from -3 to 2.
        s.osc2Octave = std::round (u (-3.0f, 2.0f));
        s.sub = u (0.0f, 15.0f);
        s.fineTune = u (0.0f, 0.83f);
        s.warpOn = u (0.0f, 1.0f) < 0.5f;
        s.warp = u (0.0f, 10.0f);
        s.wild = u (0.0f, 10.0f);
        s.ampAttack = u (0.0f, 4.0f);
        s.ampDecay = u (0.0f, 10.0f);
        s.ampSustain = u (0.0f, 10.0f);
        s.ampRelease = u (0.0f, 5.0f);
        s.volume = u (0.0f, 10.0f);
        // Run modes 0 to 2.
        s.runMode = (RunMode) std::uniform_int_distribution<int> (0, 2) (random);
        s.runSpeed = u (-4.0f, 7.0f);
        s.runLfo = u (0.0f, 10.0f);
        s.pulseSeconds = u (0.0f, 0.3f);
        for (int j = 0; j < 2; ++j)
        {
            s.lfoWave[j] = wave();
            s.lfoRateHz[j] = u (0.0f, 16.0f);
            s.lfoSync[j] = u (0.0f, 1.0f) < 0.5f;
        }
        for (int i = 0; i < 8; ++i)
        {
            s.stepA[i] = u (-2.0f, 2.0f);
            s.stepB[i] = u (-2.0f, 2.0f);
        }
        s.bend = u (-1.0f, 1.0f);
        return s;
    }

    // Plays the same notes on an engine and the reference engine, with a gate every
    // tenth of a second, in 32-sample slices; returns the difference of the mono mixes.
    template <typename Engine>
    std::vector<float> playEngine (const ParameterSnapshot& s, const std::vector<int>& notes)
    {
        // Events happen only at slice starts, 32 samples apart, and both engines run the same
        // slices.
        constexpr int slice = 32;
        constexpr int length = 48000;
        // 36000 and the gate period of 4800 are whole multiples of the slice size (1125 and 150
        // slices). A value that is not a multiple would never equal start, so its event would
        // never happen.
        constexpr int releaseAt = 36000;
        Engine engine;
        engine.prepare (s.sampleRate);
        std::vector<float> mix ((size_t) length, 0.0f);
        // Both engines render with denormals flushed in the same way.
        juce::ScopedNoDenormals noDenormals;
        for (int start = 0; start < length; start += slice)
        {
            // At start 0 the notes begin before the first gate, because 0 % 4800 is also 0.
            if (start == 0)
                for (int note : notes)
                    engine.noteOn (note, s);
            if (start == releaseAt)
                for (int note : notes)
                    engine.noteOff (note);
            if (start % 4800 == 0)
                engine.triggerGate (s);
            // Each slice renders into the shared mono buffer at offset start.
            engine.render (mix.data(), start, slice, s);
        }
        return mix;
    }

    double engineDifferenceDb (const ParameterSnapshot& s, const std::vector<int>& notes)
    {
        // The reference render supplies the peak that the difference is measured against.
        return differenceDb (playEngine<SynthEngine> (s, notes), playEngine<reference::SynthEngine> (s, notes));
    }
}

TEST (DuvonReferenceEngine, VoiceMatchesOverATableOfSettings)
{
    // Each case has a name used in failure messages, an edit applied to plainSnapshot, and the
    // notes to hold.
    struct Case
    {
        const char* what;
        std::function<void (ParameterSnapshot&)> change;
        std::vector<int> notes;
    };
    // Some cases go beyond the random ranges (q34 of -1, cutoffs of -30 V, notes 0 and 127) to
    // check that both engines treat such values alike.
    const Case cases[] {
        { "plain", [] (ParameterSnapshot&) {}, { 45, 69 } },
        { "sync, pulse slave, row B pitch, wild", [] (ParameterSnapshot& s) {
              s.warpOn = true; s.warp = 7.0f; s.wild = 9.0f; s.runMode = RunMode::Clock; }, { 40, 64 } },
        { "sync, every slave wave", [] (ParameterSnapshot& s) {
              s.warpOn = true; s.warp = 10.0f; s.osc1Wave = Waveform::Triangle; s.osc2Wave = Waveform::SawDown;
              s.runMode = RunMode::Oscillator; s.runSpeed = 3.0f; }, { 50, 77 } },
        { "sync, sine and triangle slaves", [] (ParameterSnapshot& s) {
              s.warpOn = true; s.warp = 4.0f; s.osc1Wave = Waveform::Pulse; s.osc2Wave = Waveform::Sine; }, { 33 } },
        { "sync, triangle slave", [] (ParameterSnapshot& s) {
              s.warpOn = true; s.osc1Wave = Waveform::Sine; s.osc2Wave = Waveform::Triangle; s.osc2Octave = 2.0f; }, { 57 } },
        { "resonance at its top", [] (ParameterSnapshot& s) { s.q12 = 9.4f; s.q34 = 9.4f; }, { 48, 60, 72 } },
        { "no resonance", [] (ParameterSnapshot& s) { s.q12 = 0.0f; s.q34 = -1.0f; }, { 48, 60 } },
        { "cutoffs below the range", [] (ParameterSnapshot& s) {
              // -30 V lies far below the 0..10 V range the random settings use.
              for (auto& c : s.cutoffVolts) c = -30.0f; s.q12 = 9.4f; }, { 30, 55 } },
        { "cutoffs above the range", [] (ParameterSnapshot& s) {
              for (auto& c : s.cutoffVolts) c = 10.0f; for (auto& a : s.envAmount) a = 10.0f; s.q34 = 9.4f; }, { 90, 100 } },
        { "filters swept across Nyquist by the LFOs", [] (ParameterSnapshot& s) {
              for (auto& d : s.lfoDepth) d = 10.0f; s.lfoRateHz[0] = 9.0; s.lfoWave[1] = Waveform::Pulse;
              for (auto& c : s.cutoffVolts) c = 10.0f; s.q12 = 9.4f; }, { 60 } },
        { "shortest envelopes", [] (ParameterSnapshot& s) {
              // Every envelope stage is set to zero with full amount, the shortest settings both
              // engines must agree on.
              for (int e = 0; e < 4; ++e) { s.envAttack[e] = s.envDecay[e] = s.envSustain[e] = s.envRelease[e] = 0.0f; s.envAmount[e] = 10.0f; }
              s.ampAttack = s.ampDecay = s.ampSustain = s.ampRelease = 0.0f; }, { 52, 64 } },
        { "longest envelopes", [] (ParameterSnapshot& s) {
              for (int e = 0; e < 4; ++e) { s.envAttack[e] = s.envDecay[e] = s.envRelease[e] = 10.0f; s.envSustain[e] = 10.0f; s.envAmount[e] = 10.0f; }
              s.ampAttack = 10.0f; s.ampRelease = 10.0f; s.ampSustain = 10.0f; }, { 52 } },
        { "mixed envelope stages", [] (ParameterSnapshot& s) {
              const float attacks[4] { 0.0f, 2.0f, 4.0f, 6.0f }, sustains[4] { 0.0f, 10.0f, 3.0f, 7.0f };
              for (int e = 0; e < 4; ++e) { s.envAttack[e] = attacks[e]; s.envSustain[e] = sustains[e]; s.envDecay[e] = 1.0f + (float) e;
                                            s.envRelease[e] = 0.5f * (float) e; s.envAmount[e] = 8.0f; } }, { 43, 67, 70 } },
        { "sequencer rows on every filter, clock run", [] (ParameterSnapshot& s) {
              for (auto& d : s.seqDepth) d = 10.0f; s.runMode = RunMode::Clock; }, { 48, 55 } },
        { "sequencer rows, oscillator run with LFO", [] (ParameterSnapshot& s) {
              for (auto& d : s.seqDepth) d = 7.0f; s.runMode = RunMode::Oscillator; s.runSpeed = 5.0f; s.runLfo = 10.0f;
              s.lfoWave[0] = Waveform::SawDown; s.lfoSync[0] = true; }, { 36, 60 } },
        { "sequencer rows, impulse run, row B on pitch", [] (ParameterSnapshot& s) {
              for (auto& d : s.seqDepth) d = 10.0f; s.runMode = RunMode::Impulse; s.runSpeed = 6.0f;
              s.warpOn = true; s.warp = 10.0f; s.wild = 10.0f; }, { 41, 65 } },
        { "lowest and highest pitches", [] (ParameterSnapshot& s) {
              // Octave +2, full upward bend and the top fine tune, together with note 127, push
              // the pitch to its highest.
              s.osc2Octave = 2.0f; s.bend = 1.0f; s.fineTune = 0.83f; }, { 0, 127 } },
        { "lowest octave, sine waves, full sub", [] (ParameterSnapshot& s) {
              // The lowest octave and full downward bend, with sines and the sub level at 15, the
              // top of its random range.
              s.osc2Octave = -3.0f; s.osc1Wave = s.osc2Wave = Waveform::Sine; s.sub = 15.0f; s.bend = -1.0f; }, { 24, 36 } },
        { "six voices and a stolen one", [] (ParameterSnapshot&) {}, { 48, 52, 55, 60, 64, 67, 72 } },
    };

    double worst = -400.0;
    for (const auto& c : cases)
    {
        // Each case starts from a fresh plainSnapshot, so changes from one case never carry into
        // the next.
        auto s = plainSnapshot();
        c.change (s);
        const double db = engineDifferenceDb (s, c.notes);
        EXPECT_LE (db, kLimitDb) << c.what;
        worst = std::max (worst, db);
    }

    // The fixed seed gives the same 24 settings on every run, so a failing random setting k can be
    // reproduced.
    std::mt19937 random (16);
    for (int k = 0; k < 24; ++k)
    {
        const auto s = randomSnapshot (random);
        // Notes 20 to 100 plus a fifth above, at most 107, stay within the MIDI note range.
        const int note = std::uniform_int_distribution<int> (20, 100) (random);
        const double db = engineDifferenceDb (s, { note, note + 7 });
        EXPECT_LE (db, kLimitDb) << "random setting " << k;
        worst = std::max (worst, db);
    }
    std::printf ("worst difference %.1f dB\n", worst);
}
