// Render benchmarks at 48 kHz in 256-sample blocks; each reports CPU seconds per audio
// second as "cpu_per_audio_s".
//  - SixVoices: six notes held on the factory program that renders slowest.
//  - BusyScore: program 0 with a fixed score of chords, a melody and pitch bends.
#include "VantleProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <vector>

namespace
{
    // Both benchmarks and the program search render at 48 kHz.
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 256;

    // sample is an absolute position from the start of the score, not an offset within a block.
    struct ScoreEvent
    {
        int sample;
        juce::MidiMessage message;
    };

    // Measures CPU time for the whole process (all its threads) rather than wall-clock time.
    double cpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    }

    // Renders the score over the given number of samples; returns CPU seconds used.
    double renderScore (VantleProcessor& processor, const std::vector<ScoreEvent>& score, int totalSamples)
    {
        // The processor is prepared again on every call, outside the timed span.
        processor.prepareToPlay (kRate, kBlock);
        juce::AudioBuffer<float> buffer (2, kBlock);
        juce::MidiBuffer midi;
        // Space is reserved up front so that adding events inside the timed loop need not grow the
        // buffer.
        midi.ensureSize (8192);
        size_t next = 0;
        const double start = cpuSeconds();
        // Whole blocks only, so the length rounds up; for example, 24000 samples become 94 blocks,
        // or 24064 samples.
        for (int pos = 0; pos < totalSamples; pos += kBlock)
        {
            midi.clear();
            // Events are read in order with one cursor, so the score must be sorted by sample.
            while (next < score.size() && score[next].sample < pos + kBlock)
            {
                // The offset is relative to the block; for example, sample 24010 in the block at
                // 23808 lands at 202. Negative offsets are clamped to 0.
                midi.addEvent (score[next].message, std::max (0, score[next].sample - pos));
                ++next;
            }
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
        }
        return cpuSeconds() - start;
    }

    std::vector<ScoreEvent> sixVoiceChord()
    {
        std::vector<ScoreEvent> score;
        for (int note : { 48, 55, 60, 64, 67, 72 })
            score.push_back ({ 0, juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) });
        return score;
    }

    // Eight bars at 120 bpm: a chord per bar, eighth-note melody, bends and a sustained bass.
    std::vector<ScoreEvent> busyScore()
    {
        std::vector<ScoreEvent> score;
        // 24000 samples, half a second, one beat at 120 bpm; a bar is 96000.
        const int beat = (int) (kRate / 2.0);
        const int chords[4][3] = { { 60, 64, 67 }, { 57, 60, 64 }, { 53, 57, 60 }, { 55, 59, 62 } };
        const int melody[8] = { 72, 74, 76, 79, 77, 76, 74, 71 };
        for (int bar = 0; bar < 8; ++bar)
        {
            const int barStart = bar * 4 * beat;
            for (int note : chords[bar % 4])
            {
                score.push_back ({ barStart, juce::MidiMessage::noteOn (1, note, (juce::uint8) 90) });
                // Chord notes end 200 samples before the bar does, so their note-offs come before
                // the next bar's note-ons.
                score.push_back ({ barStart + 4 * beat - 200, juce::MidiMessage::noteOff (1, note) });
            }
            for (int e = 0; e < 8; ++e)
            {
                // Eighth notes fall every 12000 samples; the melody index is rotated by one step
                // per bar.
                const int t = barStart + e * beat / 2;
                const int note = melody[(e + bar) % 8];
                // Velocity rises through the bar from 70 to 119.
                score.push_back ({ t + 10, juce::MidiMessage::noteOn (1, note, (juce::uint8) (70 + 7 * e)) });
                score.push_back ({ t + beat / 2 - 500, juce::MidiMessage::noteOff (1, note) });
                // The bend cycles through 8192 - 1200, 8192 and 8192 + 1200, that is 6992, 8192
                // and 9392.
                score.push_back ({ t + 100, juce::MidiMessage::pitchWheel (1, 8192 + ((e % 3) - 1) * 1200) });
            }
        }
        // stable_sort keeps the push order of events at equal times, which renderScore then
        // replays in turn.
        std::stable_sort (score.begin(), score.end(), [] (const ScoreEvent& a, const ScoreEvent& b) { return a.sample < b.sample; });
        return score;
    }

    // Renders half a second of the six-note chord once on each program and returns the one with
    // the most CPU time. A single run each means timing noise can change the pick.
    int heaviestProgram()
    {
        VantleProcessor processor;
        const auto chord = sixVoiceChord();
        int heaviest = 0;
        double slowest = 0.0;
        for (int i = 0; i < processor.getNumPrograms(); ++i)
        {
            processor.setCurrentProgram (i);
            const double seconds = renderScore (processor, chord, (int) kRate / 2);
            if (seconds > slowest)
            {
                slowest = seconds;
                heaviest = i;
            }
        }
        return heaviest;
    }

    void runRender (benchmark::State& state, int program, const std::vector<ScoreEvent>& score, double audioSeconds)
    {
        VantleProcessor processor;
        processor.setCurrentProgram (program);
        // For BusyScore, 16 seconds covers the eight 2-second bars exactly.
        const int samples = (int) (audioSeconds * kRate);
        double cpu = 0.0, audio = 0.0;
        for (auto _ : state)
        {
            cpu += renderScore (processor, score, samples);
            audio += audioSeconds;
        }
        // Summed over all iterations, so this is the mean ratio of CPU time to audio time.
        state.counters["cpu_per_audio_s"] = cpu / audio;
        state.SetLabel (processor.getProgramName (program).toStdString());
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // The search runs once before registration; its result and the scores are captured by value in
    // the lambdas.
    const int heaviest = heaviestProgram();
    const auto chord = sixVoiceChord();
    const auto score = busyScore();

    benchmark::RegisterBenchmark ("SixVoices", [=] (benchmark::State& s) { runRender (s, heaviest, chord, 10.0); })
        ->Unit (benchmark::kMillisecond)->Iterations (3);
    benchmark::RegisterBenchmark ("BusyScore", [=] (benchmark::State& s) { runRender (s, 0, score, 16.0); })
        ->Unit (benchmark::kMillisecond)->Iterations (3);

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
