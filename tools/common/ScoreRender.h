// The fixed score behind the instruction counts of scripts/bench.sh: notes 36 48 55 60 64
// 67 71 74 at velocity 100, all struck at once and held 8 s, then released; 10 s of audio at
// 48 kHz in 256-sample blocks. Under callgrind (--instr-atstart=no) only the render loop is
// counted; set-up (construction, program change, prepareToPlay) stays outside.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace score
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr int kHeldSeconds = 8;
constexpr int kTotalSeconds = 10;
constexpr int kNotes[] = { 36, 48, 55, 60, 64, 67, 71, 74 };

// Renders the score on the given program; returns the output's peak (so nothing is
// optimised away) and the wall time the render loop took.
template <typename Processor>
double render (int program, double& seconds)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto processor = std::make_unique<Processor>();
    processor->setPlayConfigDetails (0, 2, kRate, kBlock);
    processor->setCurrentProgram (program);
    processor->prepareToPlay (kRate, kBlock);

    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);
    const int blocks = (int) (kTotalSeconds * kRate / kBlock);
    const int releaseBlock = (int) (kHeldSeconds * kRate / kBlock);
    double peak = 0.0;

    const auto started = std::chrono::steady_clock::now();
    CALLGRIND_START_INSTRUMENTATION;
    for (int b = 0; b < blocks; ++b)
    {
        midi.clear();
        if (b == 0)
            for (int note : kNotes)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        if (b == releaseBlock)
            for (int note : kNotes)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        processor->processBlock (buffer, midi);
        peak = std::fmax (peak, (double) buffer.getMagnitude (0, 0, kBlock));
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    return peak;
}

// main() of an instrument's score tool: `<Tool> PROGRAM` renders the score on PROGRAM;
// `<Tool> all` times every program natively and names the dearest.
template <typename Processor>
int main (int argc, char** argv)
{
    if (argc > 1 && std::string (argv[1]) == "all")
    {
        int programs = 0;
        {
            juce::ScopedJuceInitialiser_GUI juce;
            programs = Processor().getNumPrograms();
        }
        int dearest = 0;
        double most = 0.0;
        for (int p = 0; p < programs; ++p)
        {
            double seconds = 0.0;
            render<Processor> (p, seconds);
            std::printf ("program %d: %.4f s per audio s\n", p, seconds / kTotalSeconds);
            if (seconds > most)
            {
                most = seconds;
                dearest = p;
            }
        }
        std::printf ("dearest: %d\n", dearest);
        return 0;
    }
    const int program = argc > 1 ? std::atoi (argv[1]) : 0;
    double seconds = 0.0;
    const double peak = render<Processor> (program, seconds);
    std::printf ("program %d: peak %.4f, %.3f s of CPU per audio s (wall)\n",
                 program, peak, seconds / kTotalSeconds);
    return 0;
}
} // namespace score
