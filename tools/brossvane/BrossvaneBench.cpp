// Render benchmark (48 kHz, 256-sample blocks): sixteen sounding voices with percussion,
// and a busy score on program 0. Prints CPU seconds per audio second.
#include "BrossvaneProcessor.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

// This is CPU time used by every thread of the process, so time spent waiting or descheduled is
// not counted.
double cpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

void reportRealTimeFactor (benchmark::State& state, double cpu, long blocks)
{
    // For example, 188 blocks give 188 * 256 / 48000 = 1.0027 audio seconds. A counter below 1
    // means rendering runs faster than real time.
    const double audio = (double) blocks * kBlock / kRate;
    state.counters["cpu_s_per_audio_s"] = cpu / audio;
}

// Twelve held keys and four releasing ones (struck, then let go), percussion Hi.
void SixteenVoicesWithPercussion (benchmark::State& state)
{
    BrossvaneProcessor processor;
    processor.setCurrentProgram (0);
    auto* percussion = processor.apvts.getParameter ("percussion");
    // convertTo0to1 turns the plain value 2 into the parameter's normalised range, so it lands on
    // that choice whatever the range is.
    percussion->setValueNotifyingHost (percussion->convertTo0to1 (2.0f));
    // Called after the parameter is set, so preparation sees the final percussion setting.
    processor.prepareToPlay (kRate, kBlock);

    juce::AudioBuffer<float> buffer (2, kBlock);
    long blocks = 0;
    double cpu = 0.0;
    for (auto _ : state)
    {
        // The reset and the striking of the sixteen notes (36, 39 ... 81) are left out of the
        // timing, so only the sustained rendering is measured.
        state.PauseTiming();
        processor.voices.resetAll();
        juce::MidiBuffer start;
        for (int i = 0; i < 16; ++i)
            start.addEvent (juce::MidiMessage::noteOn (1, 36 + 3 * i, (juce::uint8) 100), 0);
        processor.processBlock (buffer, start);
        juce::MidiBuffer release; // the first four were sent into release by the twelve-key rule
        state.ResumeTiming();

        const double t0 = cpuSeconds();
        // 188 blocks of 256 samples at 48 kHz come to 1.0027 seconds.
        for (int b = 0; b < 188; ++b) // about one second, within the release time
        {
            juce::MidiBuffer none;
            processor.processBlock (buffer, none);
        }
        // The counter uses this CPU sum over only the timed blocks, apart from the benchmark
        // library's own timing.
        cpu += cpuSeconds() - t0;
        blocks += 188;
        // Keeps the rendered output observable so the compiler cannot drop the processing.
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportRealTimeFactor (state, cpu, blocks);
}

// Eight bars of chords, a walking bass and a busy right hand with pedal and bends.
void BusyScoreProgramZero (benchmark::State& state)
{
    BrossvaneProcessor processor;
    processor.setCurrentProgram (0);
    processor.prepareToPlay (kRate, kBlock);

    // 48000 * 0.25 / 256 = 46.875, which truncates to 46 blocks (about 0.245 s) per beat, so one
    // pass is 64 * 46 = 2944 blocks.
    const int blocksPerBeat = (int) (kRate * 0.25 / kBlock); // 240 bpm eighth-ish grid
    const int chords[4][4] = { { 48, 55, 60, 64 }, { 45, 52, 57, 60 }, { 41, 48, 53, 57 }, { 43, 50, 55, 59 } };
    juce::AudioBuffer<float> buffer (2, kBlock);
    long blocks = 0;
    double cpu = 0.0;
    for (auto _ : state)
    {
        double t0 = cpuSeconds();
        for (int beat = 0; beat < 64; ++beat)
            for (int b = 0; b < blocksPerBeat; ++b)
            {
                juce::MidiBuffer midi;
                if (b == 0)
                {
                    // The chord changes every eight beats and cycles through the four chords, so
                    // 64 beats play the progression twice.
                    const auto& chord = chords[(beat / 8) % 4];
                    if (beat % 8 == 0)
                        for (int n : chord)
                            midi.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 90), 0);
                    // On the last beat of each eight, the chord is released at sample 200 of the
                    // block.
                    if (beat % 8 == 7)
                        for (int n : chord)
                            midi.addEvent (juce::MidiMessage::noteOff (1, n), 200);
                    midi.addEvent (juce::MidiMessage::noteOn (1, 28 + (beat * 5) % 12, (juce::uint8) 100), 10);
                    midi.addEvent (juce::MidiMessage::noteOff (1, 28 + ((beat + 63) * 5) % 12), 5);
                    // The melody note sounds from sample 40 to sample 230 of the same block.
                    const int melody = 72 + (beat * 7) % 14;
                    midi.addEvent (juce::MidiMessage::noteOn (1, melody, (juce::uint8) 100), 40);
                    midi.addEvent (juce::MidiMessage::noteOff (1, melody), 230);
                    // The sustain pedal (controller 64) is down for two beats, then up for two.
                    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, beat % 4 < 2 ? 127 : 0), 0);
                }
                // Every block bends the pitch by (b * 37) % 600 - 300, which stays within
                // -300..299 around the centre value 8192.
                midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192 + ((b * 37) % 600) - 300), 128);
                processor.processBlock (buffer, midi);
                ++blocks;
            }
        cpu += cpuSeconds() - t0;
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportRealTimeFactor (state, cpu, blocks);
}
} // namespace

// Each benchmark runs for at least two seconds before its results are reported.
BENCHMARK (SixteenVoicesWithPercussion)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (BusyScoreProgramZero)->Unit (benchmark::kMillisecond)->MinTime (2.0);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
