// The engine against its scalar reference (reference/): the same parameters and MIDI
// through both, sample by sample within -100 dB of the reference render's peak.
#include "MirelFixedScore.h"
#include "reference/ReferenceProcessing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

namespace
{
// Sample rate for both processors, the fixed score and the voice tests; kScoreLength and the voice
// buffers are counted in samples at this rate.
constexpr double kRate = 48000.0;
// Block size given to prepareToPlay and the length of every processBlock call, so both sides are
// cut at the same sample boundaries.
constexpr int kBlock = 256;
// The worst difference must stay strictly below this, i.e. below 1e-5 of the reference's peak.
constexpr double kLimitDb = -100.0;

// Largest difference over the reference's peak, in dB (-400 when both are silent).
struct Difference
{
    // Both accumulate over every add call, so one Difference covers all channels and blocks of a
    // render.
    float peak = 0.0f, worst = 0.0f;
    // Absolute sample position of the worst difference; it stays -1 when the outputs are
    // identical, because a zero difference never passes the test below. Both channels share the
    // same positions, so it does not say which channel.
    long worstAt = -1;

    // The first pointer is the reference: only it feeds peak. offset is the position of element 0
    // in the whole render, used only for worstAt.
    void add (const float* reference, const float* engine, int n, long offset)
    {
        for (int k = 0; k < n; ++k)
        {
            peak = std::max (peak, std::abs (reference[k]));
            const float d = std::abs (reference[k] - engine[k]);
            // Any comparison with NaN is false, so a NaN difference enters here; storing it as
            // infinity keeps any later finite difference from replacing it.
            if (! (d <= worst)) // a NaN counts as the worst
            {
                worst = std::isnan (d) ? std::numeric_limits<float>::infinity() : d;
                worstAt = offset + k;
            }
        }
    }
    // 20·log10(worst / peak). Example: peak 0.5 and worst 5e-6 give a ratio of 1e-5, exactly -100
    // dB, which still fails the strict EXPECT_LT. A difference against a silent reference gives
    // +400, a sure failure.
    double decibels() const
    {
        if (worst == 0.0f)
            return -400.0;
        return peak > 0.0f ? 20.0 * std::log10 ((double) worst / peak) : 400.0;
    }
};

//==============================================================================
std::vector<std::pair<int, juce::MidiMessage>> fixedScore() { return mirelFixedScore (kRate); }

// 3 s at 48 kHz is 144000 samples; the loop below goes in whole blocks, so it runs 563 blocks and
// renders 128 samples past this length.
constexpr int kScoreLength = (int) (3.0 * kRate);

// Two processors are put on the same program; the engine is prepared and rendered directly, while
// shell is only handed to the reference processor, which is prepared and rendered in its place.
Difference renderProgramBothWays (int program)
{
    MirelProcessor engine, shell;
    engine.setCurrentProgram (program);
    shell.setCurrentProgram (program);
    engine.prepareToPlay (kRate, kBlock);
    mirel::reference::ReferenceProcessor reference (shell);
    reference.prepareToPlay (kRate, kBlock);

    // A single cursor walks the score across blocks, so its events must come in ascending sample
    // order.
    const auto score = fixedScore();
    // Two-channel, one-block buffers reused for every block; both channels are compared.
    juce::AudioBuffer<float> a (2, kBlock), b (2, kBlock);
    juce::MidiBuffer midiA, midiB;
    Difference difference;
    size_t next = 0;
    for (int start = 0; start < kScoreLength; start += kBlock)
    {
        midiA.clear();
        midiB.clear();
        // Takes every event before the end of this block and rebases it to the block's start.
        // Example: an event at sample 600 goes into the block starting at 512 with offset 88.
        for (; next < score.size() && score[next].first < start + kBlock; ++next)
        {
            // processBlock takes the MidiBuffer by non-const reference, so each side gets its own
            // copy of the events.
            midiA.addEvent (score[next].second, score[next].first - start);
            midiB.addEvent (score[next].second, score[next].first - start);
        }
        engine.processBlock (a, midiA);
        reference.processBlock (b, midiB);
        // The reference buffer goes first so that the peak is measured on the reference.
        for (int c = 0; c < 2; ++c)
            difference.add (b.getReadPointer (c), a.getReadPointer (c), kBlock, start);
    }
    return difference;
}

// 128 factory programs split into groups of 16, one test instance per group.
constexpr int kProgramsPerGroup = 16;

class MirelEngineReferencePrograms : public ::testing::TestWithParam<int> {};
}

// Every factory program through the whole block loop on the fixed score.
TEST_P (MirelEngineReferencePrograms, ProgramsMatchTheReference)
{
    // Example: group 3 covers programs 48 to 63.
    const int first = GetParam() * kProgramsPerGroup;
    // -400 is what decibels() gives for identical output, so it is the floor for the maximum.
    double worst = -400.0;
    for (int program = first; program < first + kProgramsPerGroup; ++program)
    {
        const auto d = renderProgramBothWays (program);
        worst = std::max (worst, d.decibels());
        // Without this, a program whose reference render is silent and matched exactly would pass
        // at -400 dB.
        EXPECT_GT (d.peak, 0.0f) << "program " << program << " is silent";
        EXPECT_LT (d.decibels(), kLimitDb) << "program " << program << " differs by " << d.decibels()
                                           << " dB at sample " << d.worstAt;
    }
    // Printed for information only; the expectations above decide the result.
    std::printf ("programs %d-%d: largest difference %.1f dB\n", first, first + kProgramsPerGroup - 1, worst);
}

// Range (0, 8) yields groups 0 to 7, covering programs 0 to 127.
INSTANTIATE_TEST_SUITE_P (Groups, MirelEngineReferencePrograms, ::testing::Range (0, 128 / kProgramsPerGroup));

//==============================================================================
namespace
{
using mirel::VoiceParams;
namespace Route = mirel::Route;
namespace Source = mirel::Source;
namespace Destination = mirel::Destination;

// 12000 samples is 0.25 s at 48 kHz; renderVoice releases the note two thirds in, near sample
// 8000.
constexpr int kVoiceLength = 12000;

// A patch that uses every part of the voice: all five mixer channels on all routes, both
// sends, two matrix cells from the LFOs and envelopes, moderate filters.
VoiceParams fullPatch()
{
    VoiceParams p;
    p.sampleRate = kRate;
    p.osc[0] = { 1, 7, 4.0f, 0.0f, false };
    p.osc[1] = { 5, 5, 6.5f, 7.0f / 12.0f, true };
    p.osc3Octave = -1.0f;
    // Green is nonzero only at h = 0, 3, 6, 9, 12 and 15, falling as 10/(h+1) (2.5 at h = 3); red
    // is 4 for the first eight and 1 for the other eight.
    for (int h = 0; h < 16; ++h)
    {
        p.green[(size_t) h] = h % 3 == 0 ? 10.0f / (float) (h + 1) : 0.0f;
        p.red[(size_t) h] = h < 8 ? 4.0f : 1.0f;
    }
    p.noiseColour = 1.5f;
    p.ringIn1 = 0;
    p.ringIn2 = 2;
    p.mix[0] = { 7.0f, -2.0f, Route::filter1, 3.0f, 2.0f };
    p.mix[1] = { 6.0f, 3.0f, Route::filter2, 2.0f, 4.0f };
    p.mix[2] = { 5.0f, 0.0f, Route::direct, 1.0f, 0.0f };
    p.mix[3] = { 1.0f, 1.0f, Route::filter1, 0.0f, 1.0f };
    p.mix[4] = { 3.0f, 2.5f, Route::direct, 2.0f, 1.0f };
    p.ensembleOn = true;
    p.ensembleMix = 6.0f;
    p.ensembleDetune = 0.05f;
    p.ensembleReturn = 7.0f;
    p.ensembleRoute = Route::filter2;
    p.phaserOn = true;
    p.phaserMod = 4.0f;
    p.phaserShift = 6.0f;
    p.phaserDepth = 6.0f;
    p.phaserReturn = 6.0f;
    p.phaserRoute = Route::direct;
    p.filter[0] = { 6.5f, 5.0f, 7.0f, 4.0f, 3.0f, 2.0f };
    p.filter[1] = { 8.0f, 3.0f, 6.0f, 2.0f, 0.0f, 5.0f };
    p.series = true;
    p.envelope[0] = { 1.0f, 3.0f, 5.0f, 3.0f };
    p.envelope[1] = { 0.0f, 2.0f, 8.0f, 4.0f };
    p.envelope[2] = { 2.0f, 4.0f, 2.0f, 2.0f };
    p.amp = { 0.5f, 3.0f, 7.0f, 3.0f };
    p.volume = 6.0f;
    // The last cell's destination is two past mix1Level; the cases below remove or extend these
    // cells by position, so their order matters.
    p.mainMatrix = { { Source::lfo1, Destination::osc1Pitch, 0.02f }, { Source::env1, Destination::filter1, 0.3f },
                     { Source::lfo2, Destination::osc3Wave, 1.0f }, { Source::env2, Destination::mix1Level + 2, -0.4f } };
    p.panMatrix = { { Source::lfo3, 1, 0.5f }, { Source::env3, 4, 0.3f } };
    return p;
}

// change is applied to a fresh fullPatch; name appears only in failure messages.
struct VoiceCase
{
    const char* name;
    std::function<void (VoiceParams&)> change;
};

// Generator signals: four LFOs, the S&H and the phaser LFO (0..10).
struct Generators
{
    // attach hands out raw pointers into these vectors, so a Generators object must outlive every
    // render that uses the parameters it was attached to.
    std::array<std::vector<float>, 6> signals;

    Generators()
    {
        // Frequencies in Hz; entry 4 is not used, since the S&H signal below is a step signal.
        const double rates[6] = { 5.1, 0.7, 2.3, 11.0, 0.0, 0.4 };
        for (size_t g = 0; g < signals.size(); ++g)
        {
            signals[g].resize ((size_t) kVoiceLength);
            for (int k = 0; k < kVoiceLength; ++k)
            {
                const double s = std::sin (2.0 * juce::MathConstants<double>::pi * rates[g] * k / kRate);
                // Entry 4 steps through -4, 0 and 4, each held for 3000 samples, returning to -4
                // at sample 9000; entry 5 swings over 0..10; the others over ±5.
                signals[g][(size_t) k] = g == 4 ? (float) ((k / 3000) % 3 - 1) * 4.0f : (g == 5 ? (float) (5.0 + 5.0 * s) : (float) (5.0 * s));
            }
        }
    }

    void attach (VoiceParams& p) const
    {
        for (size_t j = 0; j < 4; ++j)
            p.lfo[j] = signals[j].data();
        p.sampleHold = signals[4].data();
        p.phaserLfo = signals[5].data();
    }
};

// Renders one note (and its release) on a voice of either engine, in 32-sample slices.
template <typename VoiceType>
std::vector<float> renderVoice (const VoiceParams& p, int key, float lastPitch, int slice = 32)
{
    // Both engines' voices get the same index and arguments, so any difference comes from the
    // voice code alone.
    VoiceType voice;
    voice.index = 3;
    voice.prepare (kRate);
    voice.startNote (key, 8.0f, lastPitch, p, false);
    std::vector<float> left ((size_t) kVoiceLength, 0.0f), right ((size_t) kVoiceLength, 0.0f);
    bool released = false;
    for (int offset = 0; offset < kVoiceLength; offset += slice)
    {
        // Release comes at the first slice starting at or after sample 8000: at 8000 for 32-sample
        // slices, but at 8001 for slices of 7 and 8008 for slices of 13.
        if (! released && offset >= kVoiceLength * 2 / 3)
        {
            voice.release();
            released = true;
        }
        // The last slice is cut short: with 256-sample slices, 12000 = 46·256 + 224 leaves 224.
        voice.render (left.data(), right.data(), offset, std::min (slice, kVoiceLength - offset), p);
    }
    // Left then right in one vector, so worstAt above 11999 points into the right channel.
    left.insert (left.end(), right.begin(), right.end());
    return left;
}
}

// One voice of each engine over a table of settings.
TEST (MirelEngineReferenceVoice, VoiceMatchesTheReferenceOverSettings)
{
    // Built once and shared by every case; each patch gets the same generator signals.
    const Generators generators;
    // Returns a change that sets the same voice count and detune on both oscillators; count and
    // detune are captured by value.
    const auto setUnison = [] (int count, float detune) { return [=] (VoiceParams& p) { p.osc[0].voices = p.osc[1].voices = count; p.osc[0].detune = p.osc[1].detune = detune; }; };
    const VoiceCase cases[] = {
        { "full patch", [] (VoiceParams&) {} },
        { "unison 1", setUnison (1, 5.0f) },
        { "unison 2", setUnison (2, 3.0f) },
        { "unison 3", setUnison (3, 10.0f) },
        { "unison 4", setUnison (4, 0.0f) },
        { "unison 5", setUnison (5, 1.0f) },
        { "unison 6", setUnison (6, 7.0f) },
        { "unison 7", setUnison (7, 10.0f) },
        { "no sync", [] (VoiceParams& p) { p.osc[1].sync = false; } },
        { "sync, Osc 2 two octaves up", [] (VoiceParams& p) { p.osc[1].tune = 2.0f; p.osc[1].voices = 1; } },
        { "waves", [] (VoiceParams& p) { p.osc[0].wave = 9; p.osc[1].wave = 6; } },
        { "all waves at the edges", [] (VoiceParams& p) { p.osc[0].wave = 0; p.osc[1].wave = 10; } },
        { "harmonics: Green only, high octave", [] (VoiceParams& p) { p.mainMatrix.pop_back(); p.mainMatrix.erase (p.mainMatrix.begin() + 2); p.osc3Octave = 1.0f; } },
        { "harmonics: all sixteen, low", [] (VoiceParams& p) { p.green.fill (6.0f); p.red.fill (2.0f); p.osc3Octave = -2.0f; } },
        { "harmonics: extrapolated", [] (VoiceParams& p) { p.mainMatrix[2].amount = 5.0f; } },
        { "parallel filters", [] (VoiceParams& p) { p.series = false; } },
        { "resonant filters", [] (VoiceParams& p) { p.filter[0].resonance = 9.8f; p.filter[1].resonance = 9.0f; p.filter[0].mix2 = 10.0f; } },
        { "filters wide open and shut", [] (VoiceParams& p) { p.filter[0] = { 10.0f, 10.0f, 10.0f, 0.0f, 0.0f, 0.0f }; p.filter[1] = { 0.0f, 0.0f, 0.0f, 0.0f, 10.0f, 10.0f }; p.series = false; } },
        { "ensemble off", [] (VoiceParams& p) { p.ensembleOn = false; } },
        { "phaser off", [] (VoiceParams& p) { p.phaserOn = false; } },
        { "effects off", [] (VoiceParams& p) { p.ensembleOn = p.phaserOn = false; } },
        { "ensemble wide, dry mix", [] (VoiceParams& p) { p.ensembleDetune = 0.1f; p.ensembleMix = 0.0f; p.ensembleRoute = Route::direct; } },
        { "phaser extremes", [] (VoiceParams& p) { p.phaserMod = 7.0f; p.phaserShift = 20.0f; p.phaserDepth = 9.9f; p.phaserRoute = Route::filter1; } },
        { "noise white, ring of noise", [] (VoiceParams& p) { p.noiseColour = -5.0f; p.ringIn1 = 3; p.ringIn2 = 1; p.mix[3].level = 8.0f; } },
        { "noise pink", [] (VoiceParams& p) { p.noiseColour = 5.0f; p.mix[3].level = 8.0f; } },
        { "hard pans, ring direct", [] (VoiceParams& p) { p.mix[0].pan = -5.0f; p.mix[1].pan = 5.0f; p.mix[4].pan = -5.0f; p.mix[4].route = Route::direct; } },
        { "pitch far up (capped)", [] (VoiceParams& p) { p.mainMatrix.push_back ({ Source::velocity, Destination::osc1Pitch, 0.6f }); p.mainMatrix.push_back ({ Source::modWheel, Destination::osc2Pitch, 0.8f }); p.wheel = 10.0f; } },
        { "pitch far down", [] (VoiceParams& p) { p.mainMatrix.push_back ({ Source::velocity, Destination::osc1Pitch, -0.9f }); p.mainMatrix.push_back ({ Source::velocity, Destination::osc3Pitch, -0.9f }); } },
        { "fast pitch LFO on all oscillators", [] (VoiceParams& p) { p.mainMatrix.push_back ({ Source::lfo4, Destination::osc2Pitch, 0.3f }); p.mainMatrix.push_back ({ Source::lfo4, Destination::osc3Pitch, 0.2f }); p.mainMatrix.push_back ({ Source::sampleHold, Destination::filter2, 0.5f }); } },
        { "glide and bend", [] (VoiceParams& p) { p.glideTime = 0.3f; p.bend = 0.1f; } },
        { "levels modulated through zero", [] (VoiceParams& p) { p.mainMatrix.push_back ({ Source::lfo1, Destination::mix1Level, 2.0f }); p.mainMatrix.push_back ({ Source::lfo2, Destination::mix1Level + 3, 3.0f }); } },
        { "silent mixer", [] (VoiceParams& p) { for (auto& m : p.mix) m.level = 0.0f; } },
        { "long attack", [] (VoiceParams& p) { p.amp = { 6.0f, 5.0f, 3.0f, 5.0f }; p.lfoDelay = { 0.05f, 0.1f, 0.0f, 0.2f }; } },
        { "noise heard only through the ring", [] (VoiceParams& p) { p.mix[3].level = 0.0f; p.ringIn1 = 3; } },
        { "noise unheard, Osc 3 without levels", [] (VoiceParams& p) { p.mix[3].level = 0.0f; p.green.fill (0.0f); p.red.fill (0.0f); } },
        { "Env 3 as Env 2", [] (VoiceParams& p) { p.envelope[2] = p.envelope[1]; } },
    };

    double worst = -400.0;
    for (const auto& c : cases)
    {
        // Each case starts from a fresh patch, so changes never accumulate from one case to the
        // next.
        auto p = fullPatch();
        c.change (p);
        generators.attach (p);
        // A low, a middle and a high key, each rendered on both engines with the same last pitch.
        for (const int key : { 33, 69, 101 })
        {
            const auto reference = renderVoice<mirel::reference::Voice> (p, key, 4.5f);
            const auto engine = renderVoice<mirel::Voice> (p, key, 4.5f);
            Difference d;
            d.add (reference.data(), engine.data(), (int) reference.size(), 0);
            worst = std::max (worst, d.decibels());
            EXPECT_LT (d.decibels(), kLimitDb) << c.name << ", key " << key << ": " << d.decibels() << " dB at sample " << d.worstAt;
        }
    }
    std::printf ("voice settings: largest difference %.1f dB\n", worst);

    // Calls of other lengths than the block loop's 32 samples, some not a multiple of four.
    auto p = fullPatch();
    generators.attach (p);
    // 256 also leaves a shorter 224-sample last call, and 1 exercises single-sample calls
    // throughout.
    for (const int slice : { 1, 7, 13, 64, 256 })
    {
        Difference d;
        const auto reference = renderVoice<mirel::reference::Voice> (p, 57, 4.5f, slice);
        const auto engine = renderVoice<mirel::Voice> (p, 57, 4.5f, slice);
        d.add (reference.data(), engine.data(), (int) reference.size(), 0);
        EXPECT_LT (d.decibels(), kLimitDb) << "slices of " << slice << ": " << d.decibels() << " dB at sample " << d.worstAt;
    }
}
