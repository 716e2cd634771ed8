// The engine against the scalar reference engine of tests/reference: the same parameters
// and notes must give the same samples within -100 dB of the render's peak.
#include "reference/VantleReferenceProcessor.h"

#include "VantleProcessor.h"
#include "VantleVectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
    // Every render runs at 48 kHz.
    constexpr double kRate = 48000.0;
    // This is the largest allowed difference, relative to the reference's peak.
    constexpr double kLimitDb = -100.0;

    // The largest sample difference in dB of the reference's peak.
    double differenceDb (const std::vector<float>& engine, const std::vector<float>& reference)
    {
        // Walks both vectors over the reference's length, keeping the reference's peak magnitude
        // and the largest absolute difference.
        double peak = 0.0, worst = 0.0;
        for (size_t i = 0; i < reference.size(); ++i)
        {
            peak = std::max (peak, (double) std::abs (reference[i]));
            worst = std::max (worst, (double) std::abs (engine[i] - reference[i]));
        }
        // Identical output returns -400 dB, below any limit. A silent reference with any
        // difference returns 0 dB, which fails the limit.
        if (worst == 0.0)
            return -400.0;
        // For example, a worst difference of 1e-5 against a peak of 1 gives 20 × log10(1e-5) =
        // -100 dB, exactly at the limit.
        return peak > 0.0 ? 20.0 * std::log10 (worst / peak) : 0.0;
    }

    // On and off are seconds in the score; the voice-bank test reuses them as sample counts.
    struct Note
    {
        double on, off;
        int note, velocity;
    };

    // A held triad, a low and a high note, a pitch-wheel move and a fast phrase.
    std::vector<Note> fixedScore()
    {
        std::vector<Note> notes { { 0.0, 0.8, 60, 100 }, { 0.0, 0.8, 64, 100 }, { 0.0, 0.8, 67, 100 },
                                  { 0.2, 1.1, 31, 80 }, { 0.4, 1.0, 91, 120 } };
        const int phrase[] = { 72, 74, 76, 79, 81, 79, 76, 74, 72, 67, 64, 60, 55, 60, 64, 67 };
        // Sixteen notes start 50 ms apart from 1.1 s, each held 40 ms, with velocity rising by 5
        // from 40 to 115.
        for (int i = 0; i < 16; ++i)
            notes.push_back ({ 1.1 + 0.05 * i, 1.1 + 0.05 * i + 0.04, phrase[i], 40 + 5 * i });
        return notes;
    }
    // The score leaves 0.21 s after the last note-off at 1.89 s.
    constexpr double kScoreSeconds = 2.1;

    // Builds one block's MIDI. Each event time is rounded to the nearest sample and kept only if
    // it falls in [start, start + length), placed at its offset from start.
    juce::MidiBuffer scoreBlock (const std::vector<Note>& notes, int start, int length)
    {
        juce::MidiBuffer midi;
        auto inBlock = [start, length] (double seconds, int& position)
        {
            // For example, 0.2 s at 48 kHz is sample 9600, which with 256-sample blocks lands in
            // the block starting at 9472, at position 128.
            position = (int) std::lround (seconds * kRate) - start;
            return position >= 0 && position < length;
        };
        int position = 0;
        for (const auto& n : notes)
        {
            if (inBlock (n.on, position))
                midi.addEvent (juce::MidiMessage::noteOn (1, n.note, (juce::uint8) n.velocity), position);
            if (inBlock (n.off, position))
                midi.addEvent (juce::MidiMessage::noteOff (1, n.note), position);
        }
        // The wheel moves up at 0.5 s and returns to its centre value 8192 at 0.7 s.
        if (inBlock (0.5, position))
            midi.addEvent (juce::MidiMessage::pitchWheel (1, 11000), position);
        if (inBlock (0.7, position))
            midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192), position);
        return midi;
    }

    template <typename Processor>
    std::vector<float> renderScore (Processor& processor, int blockSize)
    {
        const auto notes = fixedScore();
        // 2.1 s is 100800 samples, which takes 394 blocks of 256 (393.75 rounded up). The last
        // block runs past total, so out ends up with 100864 samples.
        const int total = (int) (kScoreSeconds * kRate);
        // One stereo buffer is reused for every block, and only channel 0 is collected.
        juce::AudioBuffer<float> buffer (2, blockSize);
        std::vector<float> out;
        out.reserve ((size_t) total);
        for (int start = 0; start < total; start += blockSize)
        {
            auto midi = scoreBlock (notes, start, blockSize);
            processor.processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
        return out;
    }
}

// Every factory program through the whole block loop: voices, sequencer, effects, output.
TEST (VantleReferenceMatch, EveryFactoryProgramRendersTheScoreAsTheReferenceDoes)
{
    // The reference is built from parameterSource, a second processor set to the same program, so
    // the processor under test is used by nothing else.
    VantleProcessor engine, parameterSource;
    double worstDb = -400.0;
    int worstProgram = 0;
    for (int program = 0; program < engine.getNumPrograms(); ++program)
    {
        engine.setCurrentProgram (program);
        // prepareToPlay is called again for each program, before that program's render.
        engine.prepareToPlay (kRate, 256);
        const auto fast = renderScore (engine, 256);

        parameterSource.setCurrentProgram (program);
        VantleReferenceEngine::VantleReferenceProcessor reference (parameterSource);
        reference.prepareToPlay (kRate, 256);
        const auto plain = renderScore (reference, 256);

        // Each program must be at or below the limit; the worst one is kept only for the printout.
        const double db = differenceDb (fast, plain);
        EXPECT_LE (db, kLimitDb) << "program " << program << " " << engine.getProgramName (program);
        if (db > worstDb)
        {
            worstDb = db;
            worstProgram = program;
        }
    }
    std::printf ("worst difference: %.1f dB (program %d)\n", worstDb, worstProgram);
}

// The voice bank and its voices over a table of settings, in slices of uneven length.
TEST (VantleReferenceMatch, VoiceBankMatchesTheReferenceOverSettings)
{
    using Snapshot = VantleParameterSnapshot;
    using Dest = VantleSeqDestination;

    struct Case
    {
        const char* name;
        std::function<void (Snapshot&)> set;
    };

    // Returns a case setter that routes the sequencer to d, keyed or clocked, with a 50 ms pulse,
    // decay 4 and a fixed eight-step pattern of mixed signs.
    auto destination = [] (Dest d, bool keyed)
    {
        return [d, keyed] (Snapshot& s)
        {
            s.seqDest = (int) d;
            s.seqKeyed = keyed;
            s.pulseSeconds = 0.05f;
            s.seqDecay = 4.0f;
            s.steps = { 1.0f, -2.0f, 0.37f, 2.0f, -0.6f, 0.0f, 1.5f, -1.1f };
        };
    };

    // Each case starts from the base snapshot set in the loop and changes only the fields it
    // lists.
    const Case cases[] = {
        { "saw pair", [] (Snapshot&) {} },
        { "hard sync, sweep", [] (Snapshot& s) { s.syncOn = true; s.syncSweep = 8.0f; s.osc2Octave = 1.0f; s.oscMix = 3.0f; } },
        { "hard sync, pulse and sine", [] (Snapshot& s) { s.syncOn = true; s.syncSweep = 3.0f; s.osc1Wave = 3; s.osc2Wave = 0; s.osc2Detune = 0.31f; } },
        { "hard sync, triangle", [] (Snapshot& s) { s.syncOn = true; s.osc2Wave = 2; s.osc2Detune = 1.7f; s.oscMix = 0.0f; } },
        { "pulse and triangle", [] (Snapshot& s) { s.osc1Wave = 3; s.osc2Wave = 2; s.oscMix = 6.0f; } },
        { "peak on", [] (Snapshot& s) { s.peakOn = true; s.width = 1.5f; s.resonance = 6.0f; } },
        { "cutoff top, resonance top", [] (Snapshot& s) { s.cutoff = 10.0f; s.filterEnv = 10.0f; s.resonance = 9.0f; } },
        { "cutoff bottom, resonance top", [] (Snapshot& s) { s.cutoff = -3.0f; s.filterEnv = 0.0f; s.resonance = 9.0f; s.peakOn = true; } },
        { "filter envelope, width envelope", [] (Snapshot& s) { s.filterEnv = 0.0f; s.widthEnv = 10.0f; s.width = 0.8f; s.filterAttack = 4.0f; s.filterDecay = 5.0f; s.filterSustain = 3.0f; s.filterRelease = 5.0f; s.filterVelocity = 7.0f; } },
        { "vibrato with delay and filter vibrato", [] (Snapshot& s) { s.vibAmount = 4.0f; s.vibFilter = 6.0f; s.vibDelaySeconds = 0.02f; } },
        { "glide, poly", [] (Snapshot& s) { s.glideOn = true; s.glideRate = 440.0f * std::exp2 (-3.0f - 5.0f); } },
        { "mono legato, glide, low priority", [] (Snapshot& s) { s.monoOn = true; s.glideOn = true; s.glideRate = 3.0f; } },
        { "mono retrigger, high priority", [] (Snapshot& s) { s.monoOn = true; s.retriggerOn = true; s.highNotePriority = true; s.ampAttack = 3.0f; s.ampRelease = 4.0f; } },
        { "envelopes and velocity", [] (Snapshot& s) { s.ampAttack = 2.0f; s.ampDecay = 4.0f; s.ampSustain = 4.0f; s.ampRelease = 3.0f; s.ampVelocity = 10.0f; } },
        { "pitch bend", [] (Snapshot& s) { s.pitchBend = 0.4f; s.osc2Detune = -0.05f; } },
        { "sequencer to osc1, clocked", destination (Dest::osc1, false) },
        { "sequencer to osc2, keyed", destination (Dest::osc2, true) },
        { "sequencer to both oscillators", destination (Dest::bothOsc, false) },
        { "sequencer to amp", destination (Dest::amp, false) },
        { "sequencer to amp, keyed", destination (Dest::amp, true) },
        { "sequencer to filter", destination (Dest::filter, false) },
        { "sequencer to width", destination (Dest::width, false) },
        { "sequencer to ring", destination (Dest::ring, false) },
        { "sequencer to ring, keyed, mono", [&destination] (Snapshot& s) { destination (Dest::ring, true) (s); s.monoOn = true; s.retriggerOn = true; } },
    };

    // 24000 samples is half a second at 48 kHz.
    constexpr int total = 24000;
    // The vibrato input is a 6 Hz sine of amplitude 5, one value per sample, passed to both banks
    // through s.vibrato.
    std::vector<float> vibrato ((size_t) total);
    for (int i = 0; i < total; ++i)
        vibrato[(size_t) i] = 5.0f * (float) std::sin (6.283185307179586 * 6.0 * i / kRate);

    // Note-on and note-off times in samples; overlapping for the mono note rules.
    const Note notes[] = { { 0, 9000, 48, 100 }, { 300, 6000, 60, 64 }, { 2500, 14000, 67, 127 },
                           { 4000, 8000, 36, 90 }, { 7000, 20000, 84, 30 }, { 9000, 12000, 55, 110 },
                           { 10000, 15000, 62, 100 }, { 11000, 16000, 71, 100 }, { 12000, 17000, 43, 100 } };
    // Slice lengths cycle through 32, 7, 32, 13, 1, 32 and 29, so events and block edges fall at
    // uneven places, including one-sample slices.
    const int slices[] = { 32, 7, 32, 13, 1, 32, 29 };

    double worstDb = -400.0;
    const char* worstCase = "";
    for (const auto& c : cases)
    {
        // A fresh snapshot gets the base settings, then the case's own changes.
        Snapshot s;
        s.sampleRate = kRate;
        s.oscMix = 7.0f;
        s.cutoff = 3.0f;
        s.resonance = 3.0f;
        s.width = 0.5f;
        s.ampSustain = 8.0f;
        s.ampRelease = 2.0f;
        s.filterDecay = 3.0f;
        s.filterSustain = 5.0f;
        s.volume = 6.0f;
        s.osc2Detune = 0.02f;
        s.vibrato = vibrato.data();
        c.set (s);

        // Both banks are new for each case and prepared at the same rate.
        VantleVoiceBank engine;
        VantleReferenceEngine::VantleVoiceBank reference;
        engine.prepare (kRate);
        reference.prepare (kRate);
        std::vector<float> fast ((size_t) total, 0.0f), plain ((size_t) total, 0.0f);

        // Denormals are flushed for the whole render loop, and both banks run inside that same
        // scope.
        juce::ScopedNoDenormals noDenormals;
        int sliceIndex = 0;
        for (int start = 0, count = 0; start < total; start += count, ++sliceIndex)
        {
            // The modulo takes the slice lengths in turn, and the min stops the last slice at
            // total.
            count = std::min (slices[sliceIndex % 7], total - start);
            // A note whose on or off sample falls inside the slice is sent to both banks before
            // the slice renders, so it takes effect at the slice start, not at its exact sample.
            for (const auto& n : notes)
            {
                if ((int) n.on >= start && (int) n.on < start + count)
                {
                    engine.noteOn (n.note, n.velocity, s);
                    reference.noteOn (n.note, n.velocity, s);
                }
                if ((int) n.off >= start && (int) n.off < start + count)
                {
                    engine.noteOff (n.note, s);
                    reference.noteOff (n.note, s);
                }
            }
            // In clocked cases the step advances every 40 slices, and keyed cases never call
            // advanceStep here. The first interval is five full cycles of 146 samples plus 85,
            // which is 815 samples; later ones vary because 40 is not a multiple of 7.
            if (! s.seqKeyed && sliceIndex % 40 == 0)
            {
                engine.advanceStep (s);
                reference.advanceStep (s);
            }
            // Both banks render into their own buffer with the same start and count.
            engine.render (fast.data(), start, count, s);
            reference.render (plain.data(), start, count, s);
        }

        const double db = differenceDb (fast, plain);
        EXPECT_LE (db, kLimitDb) << c.name;
        if (db > worstDb)
        {
            worstDb = db;
            worstCase = c.name;
        }
    }
    std::printf ("worst difference: %.1f dB (%s)\n", worstDb, worstCase);
}

// The vector exp2, exp and increment kernels against the library, bit for bit, over a sweep
// of float arguments (every 997th bit pattern within +-120) and the special values; the wide
// (AVX2) exp and increments where the machine has them.
TEST (VantleReferenceMatch, VectorExponentialsEqualTheLibraryBitForBit)
{
    using namespace VantleVectorMath;
    // Two NaNs count as equal whatever their bits; any other pair must match byte for byte, so -0
    // and +0 differ.
    auto same = [] (auto a, auto b) { return (a != a && b != b) || std::memcmp (&a, &b, sizeof (a)) == 0; };

    // Hand-picked arguments, plus both infinities, a quiet NaN and the smallest denormal.
    std::vector<float> xs { 0.0f, -0.0f, 1.0f, -1.0f, 99.99f, 100.0f, 100.5f, -100.5f, 79.9f, -80.5f, 1.0e30f, -1.0e30f,
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min() };
    const std::uint32_t top = 0x42f00000u; // 120.0f
    // Steps through bit patterns from 0 up to 120.0f by 997, adding each with both signs, so zero,
    // denormals and large magnitudes are all swept.
    for (std::uint32_t bits = 0; bits < top; bits += 997)
        for (std::uint32_t sign : { 0u, 0x80000000u })
        {
            const std::uint32_t b = bits | sign;
            float x;
            std::memcpy (&x, &b, sizeof (x));
            xs.push_back (x);
        }
    // Pads with 0.5 to a multiple of 64 so every batch of 64 is full.
    while (xs.size() % 64 != 0)
        xs.push_back (0.5f);

    long mismatches = 0;
    std::vector<float> pitches (64);
    std::vector<double> narrow (64), wide (64);
    for (size_t start = 0; start < xs.size(); start += 64)
    {
        for (size_t i = 0; i < 64; i += 4)
        {
            const VantleFloat4 x { xs[start + i], xs[start + i + 1], xs[start + i + 2], xs[start + i + 3] };
            const VantleFloat4 e2 = exp2Float (x);
            const VantleFloat4 e = expFloat (x);
            // Without wide vectors eWide repeats the narrow exp result, so its check is the narrow
            // check again.
            const VantleFloat4 eWide = hasWideVectors ? expFloatWide (x) : e;
            for (int lane = 0; lane < 4; ++lane)
            {
                mismatches += same (e2[lane], std::exp2 (x[lane])) ? 0 : 1;
                mismatches += same (e[lane], std::exp (x[lane])) ? 0 : 1;
                mismatches += same (eWide[lane], std::exp (x[lane])) ? 0 : 1;
            }
        }
        for (size_t i = 0; i < 64; ++i)
            pitches[i] = xs[start + i] + 5.0f;
        pitchIncrementsNarrow (pitches.data(), narrow.data(), 64, kRate);
        if (hasWideVectors)
            pitchIncrementsWide (pitches.data(), wide.data(), 64, kRate);
        for (size_t i = 0; i < 64; ++i)
        {
            const double expected = pitchIncrement (pitches[i], kRate);
            mismatches += same (narrow[i], expected) ? 0 : 1;
            // The conditional binds last, so without wide vectors this adds 0 and the unfilled
            // wide buffer is never compared.
            mismatches += ! hasWideVectors || same (wide[i], expected) ? 0 : 1;
        }
    }
    EXPECT_EQ (mismatches, 0) << "of " << xs.size() << " arguments";
}
