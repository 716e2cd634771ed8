// Mirel render benchmark (48 kHz, 256-sample blocks): a busy score on program 0 and on the
// heaviest factory program, and nine held notes on the heaviest program. The counter
// cpu_per_audio_second is CPU seconds per second of audio.
#include "MirelProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

struct Event
{
    int sample;
    juce::MidiMessage message;
};

// Eight seconds at 120 bpm: a chord per half bar under the pedal, a bass line and a
// sixteenth-note melody, with wheel and bend moves.
std::vector<Event> busyScore()
{
    std::vector<Event> score;
    const int beat = 24000;
    const int chords[4][3] = { { 60, 64, 67 }, { 57, 60, 64 }, { 53, 57, 60 }, { 55, 59, 62 } };
    for (int bar = 0; bar < 4; ++bar)
    {
        const int start = bar * 4 * beat;
        for (int half = 0; half < 2; ++half)
        {
            const auto& chord = chords[(bar + half) % 4];
            const int at = start + half * 2 * beat;
            for (const int key : chord)
            {
                score.push_back ({ at, juce::MidiMessage::noteOn (1, key, (juce::uint8) 90) });
                score.push_back ({ at + 2 * beat - 600, juce::MidiMessage::noteOff (1, key) });
            }
            score.push_back ({ at, juce::MidiMessage::noteOn (1, chord[0] - 24, (juce::uint8) 110) });
            score.push_back ({ at + beat, juce::MidiMessage::noteOff (1, chord[0] - 24) });
        }
        for (int step = 0; step < 16; ++step)
        {
            const int key = 72 + chords[bar][step % 3] % 12 + (step % 4 == 3 ? 12 : 0);
            const int at = start + step * beat / 4;
            score.push_back ({ at, juce::MidiMessage::noteOn (1, key, (juce::uint8) (70 + step * 3)) });
            score.push_back ({ at + beat / 5, juce::MidiMessage::noteOff (1, key) });
        }
        score.push_back ({ start + beat, juce::MidiMessage::controllerEvent (1, 1, 20 * bar) });
        score.push_back ({ start + 2 * beat, juce::MidiMessage::pitchWheel (1, 8192 + 600 * bar) });
        score.push_back ({ start + 3 * beat, juce::MidiMessage::pitchWheel (1, 8192) });
    }
    return score;
}

std::vector<Event> nineHeldNotes()
{
    std::vector<Event> score;
    const int keys[9] = { 48, 55, 60, 64, 67, 71, 74, 77, 81 };
    for (const int key : keys)
        score.push_back ({ 0, juce::MidiMessage::noteOn (1, key, (juce::uint8) 100) });
    return score;
}

// Renders the score once from a fresh prepare; returns the audio seconds rendered.
double play (MirelProcessor& processor, const std::vector<Event>& score, int samples)
{
    processor.prepareToPlay (kRate, kBlock);
    juce::AudioBuffer<float> block (2, kBlock);
    juce::MidiBuffer midi;
    size_t next = 0;
    for (int start = 0; start < samples; start += kBlock)
    {
        midi.clear();
        for (; next < score.size() && score[next].sample < start + kBlock; ++next)
            midi.addEvent (score[next].message, score[next].sample - start);
        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
    return samples / kRate;
}

std::vector<Event> sorted (std::vector<Event> score)
{
    std::stable_sort (score.begin(), score.end(), [] (const Event& a, const Event& b) { return a.sample < b.sample; });
    return score;
}

constexpr int kNineNotesSamples = 4 * 48000;

double cpuSeconds (MirelProcessor& processor, const std::vector<Event>& score, int samples)
{
    const auto started = std::clock();
    play (processor, score, samples);
    return (double) (std::clock() - started) / CLOCKS_PER_SEC;
}

// The program whose nine held notes cost the most over the benchmark's own length (a note
// that decays to silence frees its voice, so a short probe favours plucks): every program
// once, then the three dearest again, each by the least of three CPU timings.
int heaviestProgram()
{
    static const int heaviest = []
    {
        MirelProcessor processor;
        const auto notes = nineHeldNotes();
        std::vector<std::pair<double, int>> costs;
        for (int p = 0; p < processor.getNumPrograms(); ++p)
        {
            processor.setCurrentProgram (p);
            costs.push_back ({ cpuSeconds (processor, notes, kNineNotesSamples), p });
        }
        std::sort (costs.begin(), costs.end(), std::greater<>());
        int best = costs.front().second;
        double bestTime = 0.0;
        for (size_t c = 0; c < std::min<size_t> (3, costs.size()); ++c)
        {
            processor.setCurrentProgram (costs[c].second);
            double seconds = 1.0e9;
            for (int run = 0; run < 3; ++run)
                seconds = std::min (seconds, cpuSeconds (processor, notes, kNineNotesSamples));
            if (seconds > bestTime)
            {
                bestTime = seconds;
                best = costs[c].second;
            }
        }
        MirelProcessor named;
        std::printf ("heaviest program: %s\n", named.getProgramName (best).toRawUTF8());
        return best;
    }();
    return heaviest;
}

void run (benchmark::State& state, int program, const std::vector<Event>& score, int samples)
{
    MirelProcessor processor;
    processor.setCurrentProgram (program);
    double audioSeconds = 0.0;
    for (auto _ : state)
        audioSeconds += play (processor, score, samples);
    state.counters["cpu_per_audio_second"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void busyScoreProgram0 (benchmark::State& state) { run (state, 0, sorted (busyScore()), 8 * 48000); }
void busyScoreHeaviest (benchmark::State& state) { run (state, heaviestProgram(), sorted (busyScore()), 8 * 48000); }
void nineNotesHeaviest (benchmark::State& state) { run (state, heaviestProgram(), nineHeldNotes(), kNineNotesSamples); }
}

// The counters are rates over CPU time: CPU seconds per audio second.
BENCHMARK (busyScoreProgram0)->Unit (benchmark::kMillisecond);
BENCHMARK (busyScoreHeaviest)->Unit (benchmark::kMillisecond);
BENCHMARK (nineNotesHeaviest)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
