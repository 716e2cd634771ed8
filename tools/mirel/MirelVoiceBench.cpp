// One Mirel voice's render cost: a plain patch and the worst case.
#include "MirelProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace mirel;

namespace
{
constexpr double kRate = 48000.0;
// Each timed iteration renders one block of this many samples as eight render calls of 32 samples
// each.
constexpr int kBlock = 256;

// A patch with one oscillator on mix channel 0 routed to filter1, the two filters, one envelope
// and a single matrix entry from env1 to filter1.
VoiceParams plainPatch()
{
    VoiceParams p;
    p.sampleRate = kRate;
    p.osc[0] = { 1, 1, 0.0f, 0.0f, false };
    p.mix[0] = { 8.0f, 0.0f, Route::filter1, 0.0f, 0.0f };
    p.filter[0] = { 6.0f, 5.0f, 5.0f, 2.0f, 0.0f, 0.0f };
    p.filter[1] = { 10.0f, 5.0f, 5.0f, 0.0f, 0.0f, 0.0f };
    p.amp = { 0.0f, 3.0f, 8.0f, 3.0f };
    p.envelope[0] = { 0.0f, 4.0f, 0.0f, 3.0f };
    p.mainMatrix = { { Source::env1, Destination::filter1, 0.3f } };
    p.volume = 3.0f;
    return p;
}

// Starts from plainPatch and switches on the costlier features: both oscillators, every harmonic
// level, every mix channel, ensemble and phaser, series filters, every envelope, and one matrix
// entry per source.
VoiceParams worstCase()
{
    VoiceParams p = plainPatch();
    p.osc[0] = { 1, 7, 6.0f, 0.0f, false };
    p.osc[1] = { 5, 7, 8.0f, 0.0f, true };
    for (int h = 0; h < kHarmonicLevels; ++h)
    {
        // Green levels fall as 10/(h+1), so 10, 5, 3.33 and so on; red levels alternate 6 and 2.
        p.green[(size_t) h] = 10.0f / (float) (h + 1);
        p.red[(size_t) h] = (h % 2 == 0) ? 6.0f : 2.0f;
    }
    p.noiseColour = 0.0f;
    p.ringIn1 = 0;
    p.ringIn2 = 2;
    // Channels alternate between filter1 and filter2, and the second field runs j - 2, so channel
    // 0 gets -2 and channel 3 gets 1.
    for (int j = 0; j < kMixChannels; ++j)
        p.mix[(size_t) j] = { 6.0f, (float) (j - 2), j % 2 == 0 ? Route::filter1 : Route::filter2, 4.0f, 4.0f };
    p.ensembleOn = p.phaserOn = true;
    p.ensembleMix = 6.0f;
    p.ensembleDetune = 0.05f;
    p.ensembleReturn = 6.0f;
    p.ensembleRoute = Route::filter1;
    p.phaserMod = 5.0f;
    p.phaserShift = 7.0f;
    p.phaserDepth = 5.0f;
    p.phaserReturn = 6.0f;
    p.phaserRoute = Route::filter2;
    p.filter[0] = { 6.0f, 7.0f, 4.0f, 5.0f, 4.0f, 4.0f };
    p.filter[1] = { 7.0f, 6.0f, 5.0f, 3.0f, 3.0f, 3.0f };
    p.series = true;
    for (auto& e : p.envelope)
        e = { 0.0f, 5.0f, 5.0f, 5.0f };
    p.mainMatrix.clear();
    // Destinations repeat as s % kMainDestinations when there are more sources than destinations.
    for (int s = 0; s < kMatrixSources; ++s)
        p.mainMatrix.push_back ({ s, s % kMainDestinations, 0.02f });
    p.panMatrix = { { Source::lfo1, 0, 0.3f }, { Source::velocity, 4, 0.2f } };
    return p;
}

void renderVoice (benchmark::State& state, VoiceParams p)
{
    // The voice reads LFO, sample-and-hold and phaser values through raw pointers into these
    // constant vectors, so the vectors must outlive every render call below.
    std::vector<float> lfo ((size_t) kBlock, 0.3f), phaserLfo ((size_t) kBlock, 5.0f), left ((size_t) kBlock), right ((size_t) kBlock);
    for (auto& pointer : p.lfo)
        pointer = lfo.data();
    p.sampleHold = lfo.data();
    p.phaserLfo = phaserLfo.data();

    Voice voice;
    voice.index = 1;
    voice.prepare (kRate);
    voice.startNote (60, 8.0f, -1.0f, p, false);

    // A fingerprint of one second's output: a faster render must leave it unchanged.
    double fingerprint = 0.0;
    // With integer division this is 48000 / 256 = 187 blocks, or 47872 samples.
    for (int n = 0; n < (int) kRate / kBlock; ++n)
    {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        for (int offset = 0; offset < kBlock; offset += 32)
            voice.render (left.data(), right.data(), offset, 32, p);
        // Left samples are weighted by i + 1 and right samples by kBlock - i, so swapped channels
        // or a shift in time change the sum, not only a change in level.
        for (int i = 0; i < kBlock; ++i)
            fingerprint += (double) left[(size_t) i] * (double) (i + 1) + (double) right[(size_t) i] * (double) (kBlock - i);
    }
    // The voice is reset and restarted, so the timed loop starts from a fresh note rather than
    // from the state left by the fingerprint second.
    voice.prepare (kRate);
    voice.startNote (60, 8.0f, -1.0f, p, false);

    for (auto _ : state)
    {
        for (int offset = 0; offset < kBlock; offset += 32)
            voice.render (left.data(), right.data(), offset, 32, p);
        benchmark::DoNotOptimize (left.data());
        // No note-off is ever sent; if the voice still frees itself, it is restarted so every
        // iteration times a sounding voice.
        if (voice.isFree())
            voice.startNote (60, 8.0f, -1.0f, p, false);
    }
    state.counters["fingerprint"] = fingerprint;
    state.SetItemsProcessed ((int64_t) state.iterations() * kBlock);
    // Seconds per voice-sample, printed with an SI prefix (n = nanoseconds).
    state.counters["per_voice_sample"] = benchmark::Counter ((double) state.iterations() * kBlock,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void plainVoice (benchmark::State& state) { renderVoice (state, plainPatch()); }
void worstCaseVoice (benchmark::State& state) { renderVoice (state, worstCase()); }
}

BENCHMARK (plainVoice);
BENCHMARK (worstCaseVoice);
BENCHMARK_MAIN();
