// Render benchmark: CPU seconds per audio second (48 kHz, 256-sample blocks) for six
// voices held on the heaviest factory program and for a busy score on program 0.

#include "DuvonProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <memory>

namespace
{
    // One block is 256 / 48000 ≈ 5.3 ms of audio; every timing below turns block counts back into
    // audio seconds with these two values.
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 256;

    // Owns one prepared processor with a two-channel output buffer; events added to midi reach the
    // processor on the next block() call and are then dropped.
    struct Player
    {
        std::unique_ptr<DuvonProcessor> processor = std::make_unique<DuvonProcessor>();
        juce::AudioBuffer<float> buffer { 2, kBlock };
        juce::MidiBuffer midi;

        explicit Player (int program)
        {
            // No inputs and two outputs, matching the buffer, are set before prepareToPlay, and
            // the program is chosen only once the processor is prepared.
            processor->setPlayConfigDetails (0, 2, kRate, kBlock);
            processor->prepareToPlay (kRate, kBlock);
            processor->setCurrentProgram (program);
            // Reserves MIDI storage up front, so adding the busy score's events does not
            // reallocate inside the timed loop.
            midi.ensureSize (2048);
        }

        // Clearing after each block means every event is sent exactly once; notes stay on until a
        // note-off arrives.
        void block() { processor->processBlock (buffer, midi); midi.clear(); }
    };

    // Audio seconds rendered per benchmark iteration.
    constexpr int kBlocksPerIteration = 1875; // ten seconds
    // 1875 * 256 / 48000 = 10 seconds of audio per iteration.
    constexpr double kSecondsPerIteration = kBlocksPerIteration * kBlock / kRate;

    void sixVoicesHeld (Player& p)
    {
        for (int note : { 48, 55, 60, 64, 67, 72 })
            p.midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    }

    // Measures steady-clock wall time and divides it by the audio covered: 200 blocks are 200 *
    // 256 / 48000 ≈ 1.07 s, so 0.107 s taken gives 0.1.
    double cpuSecondsPerAudioSecond (Player& p, int blocks)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < blocks; ++b)
            p.block();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        return took.count() / (blocks * kBlock / kRate);
    }

    int heaviestProgram()
    {
        // Runs once per process as a static initialiser: each factory program gets a fresh Player,
        // six held voices and a 200-block run. A program must cost strictly more to win, so ties
        // keep the lower index, and 0 is returned if no program costs more than zero.
        static const int heaviest = []
        {
            int best = 0;
            double bestCost = 0.0;
            for (int program = 0; program < (int) DuvonProcessor::getFactoryPrograms().size(); ++program)
            {
                Player p (program);
                sixVoicesHeld (p);
                const double cost = cpuSecondsPerAudioSecond (p, 200);
                if (cost > bestCost)
                {
                    bestCost = cost;
                    best = program;
                }
            }
            return best;
        }();
        return heaviest;
    }

    void report (benchmark::State& state)
    {
        // The counter holds the total audio seconds rendered; kIsRate divides that by the measured
        // time and kInvert flips the ratio, giving time spent per audio second.
        state.counters["cpu_s_per_audio_s"] = benchmark::Counter (
            kSecondsPerIteration * (double) state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    void BM_SixVoicesHeavyProgram (benchmark::State& state)
    {
        const int program = heaviestProgram();
        Player p (program);
        sixVoicesHeld (p);
        // One untimed block delivers the six note-ons, so the timed loop renders only sustained
        // voices with an empty MIDI buffer.
        p.block();
        for (auto _ : state)
            for (int b = 0; b < kBlocksPerIteration; ++b)
                p.block();
        state.SetLabel (DuvonProcessor::getFactoryPrograms()[(size_t) program].name.toStdString());
        report (state);
    }

    // Chords, a bass line and a melody moving every eighth note at 120 bpm.
    void BM_BusyScoreProgram0 (benchmark::State& state)
    {
        Player p (0);
        const int chords[4][3] { { 60, 64, 67 }, { 57, 60, 64 }, { 53, 57, 60 }, { 55, 59, 62 } };
        const int melody[8] { 72, 74, 76, 79, 77, 76, 74, 71 };
        // 48000 / 4 = 12000 samples, a quarter second, which is an eighth note at 120 bpm.
        const int eighth = (int) (kRate / 4);
        // Kept across iterations, so the score carries on from where the previous iteration
        // stopped.
        long sample = 0;

        for (auto _ : state)
        {
            for (int b = 0; b < kBlocksPerIteration; ++b)
            {
                for (int i = 0; i < kBlock; ++i, ++sample)
                {
                    if (sample % eighth != 0)
                        continue;
                    const long step = sample / eighth;
                    const int note = melody[step % 8];
                    // (step + 7) % 8 is the melody note one step earlier, so each eighth releases
                    // the last melody note before striking the next.
                    const int previous = melody[(step + 7) % 8];
                    p.midi.addEvent (juce::MidiMessage::noteOff (1, previous), i);
                    p.midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), i);
                    // On every even step, which is every quarter note, this releases the root of
                    // the chord before the current one and strikes the current root, both two
                    // octaves down. Each chord lasts eight eighths (2 s), so the four chords cycle
                    // every 8 s.
                    if (step % 2 == 0)
                    {
                        const int bass = chords[(step / 8) % 4][0] - 24;
                        p.midi.addEvent (juce::MidiMessage::noteOff (1, chords[(step / 8 + 3) % 4][0] - 24), i);
                        p.midi.addEvent (juce::MidiMessage::noteOn (1, bass, (juce::uint8) 100), i);
                    }
                    if (step % 8 == 0)
                    {
                        for (int k = 0; k < 3; ++k)
                        {
                            p.midi.addEvent (juce::MidiMessage::noteOff (1, chords[(step / 8 + 3) % 4][k]), i);
                            p.midi.addEvent (juce::MidiMessage::noteOn (1, chords[(step / 8) % 4][k], (juce::uint8) 100), i);
                        }
                    }
                }
                p.block();
            }
        }
        report (state);
    }
}

// Each benchmark keeps iterating until at least two seconds have been measured.
BENCHMARK (BM_SixVoicesHeavyProgram)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (BM_BusyScoreProgram0)->Unit (benchmark::kMillisecond)->MinTime (2.0);

int main (int argc, char** argv)
{
    // Initialises JUCE for the whole run, before any processor is built.
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
