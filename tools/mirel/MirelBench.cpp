// Mirel render benchmark (48 kHz, 256-sample blocks): a busy score on program 0 and on the
// heaviest factory program, and nine held notes on the heaviest program. The counter
// cpu_per_audio_second is CPU seconds per second of audio.
#include "MirelProcessor.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdio>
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

// The program whose nine held notes cost the most.
int heaviestProgram()
{
    static const int heaviest = []
    {
        MirelProcessor processor;
        const auto notes = nineHeldNotes();
        int best = 0;
        double bestTime = 0.0;
        for (int p = 0; p < processor.getNumPrograms(); ++p)
        {
            processor.setCurrentProgram (p);
            // The least CPU time of three runs, so other processes do not sway the choice.
            double seconds = 1.0e9;
            for (int run = 0; run < 3; ++run)
            {
                const auto started = std::clock();
                play (processor, notes, 9600);
                seconds = std::min (seconds, (double) (std::clock() - started) / CLOCKS_PER_SEC);
            }
            if (seconds > bestTime)
            {
                bestTime = seconds;
                best = p;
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
void nineNotesHeaviest (benchmark::State& state) { run (state, heaviestProgram(), nineHeldNotes(), 4 * 48000); }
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
