// Times the render's parts in isolation on program 0 (48 kHz, 256-sample blocks): the
// voices alone for one, eight and sixteen keys, the effect section alone, the output stage
// alone, and the whole processor on the held chord. Prints the minimum CPU milliseconds per
// audio second over several runs:
//   BrossvaneParts [runs]
#include "BrossvaneProcessor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
// At 48 kHz and 256 samples a block this is 750 blocks, exactly 4 s of audio.
constexpr int kBlocks = (int) (4 * kRate / kBlock); // four audio seconds a run

double cpuSeconds()
{
    timespec t {};
    // Process CPU time counts every thread of the process and leaves out time spent waiting, so
    // the figure is work done rather than wall-clock time.
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

// Minimum over runs of CPU ms per audio second; setUp runs untimed before each run.
double time (int runs, const std::function<void()>& setUp, const std::function<void (int)>& block)
{
    // Starts far above any real run, so the first run always replaces it; keeping the minimum
    // discards runs slowed by other load.
    double best = 1.0e30;
    for (int r = 0; r < runs; ++r)
    {
        setUp();
        const double t0 = cpuSeconds();
        for (int b = 0; b < kBlocks; ++b)
            block (b);
        best = std::min (best, cpuSeconds() - t0);
    }
    // Divides by the audio length of a run, 750 × 256 / 48000 = 4 s; a best run of 0.2 s of CPU
    // gives 1000 × 0.2 / 4 = 50 ms per audio second.
    return 1000.0 * best / (kBlocks * kBlock / kRate);
}

void strike (BrossvaneProcessor& p, const std::vector<int>& notes)
{
    // Each timed run strikes the keys afresh, so the voices of the previous run are reset first.
    p.voices.resetAll();
    for (int n : notes)
        p.voices.allocateVoice (n, kRate);
}
} // namespace

int main (int argc, char** argv)
{
    // A zero or non-numeric argument makes atoi return 0, which max lifts to one run; with no
    // argument five runs are made.
    const int runs = argc > 1 ? std::max (1, std::atoi (argv[1])) : 5;
    juce::ScopedJuceInitialiser_GUI juce;
    BrossvaneProcessor processor;
    processor.setPlayConfigDetails (0, 2, kRate, kBlock);
    processor.setCurrentProgram (0);
    processor.prepareToPlay (kRate, kBlock);
    // The voice timings call renderAll directly with processor.engineParams, outside processBlock,
    // so the parameters are snapshotted once here beforehand.
    processor.snapshotEngineParams();

    std::vector<float> mix (kBlock), vib (kBlock), left (kBlock), right (kBlock);
    for (int i = 0; i < kBlock; ++i)
        vib[(size_t) i] = 0.02f * std::sin (0.01f * (float) i);

    const std::vector<int> one { 60 }, chord { 36, 48, 55, 60, 64, 67, 71, 74 };
    std::vector<int> sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen.push_back (36 + 3 * i);

    const auto voicesOnly = [&] (const std::vector<int>& notes)
    {
        return time (runs, [&] { strike (processor, notes); }, [&] (int)
        {
            std::fill (mix.begin(), mix.end(), 0.0f);
            // Renders the block as eight 32-sample slices, advancing both the mix and vibrato
            // pointers, into a mix that is zeroed each block.
            for (int s = 0; s < kBlock; s += 32)
                processor.voices.renderAll (mix.data() + s, vib.data() + s, 32, processor.engineParams);
        });
    };
    std::printf ("voices, one key        %7.3f ms/s\n", voicesOnly (one));
    std::printf ("voices, eight keys     %7.3f ms/s\n", voicesOnly (chord));
    std::printf ("voices, sixteen keys   %7.3f ms/s\n", voicesOnly (sixteen));

    for (int i = 0; i < kBlock; ++i)
        mix[(size_t) i] = 0.3f * std::sin (0.05f * (float) i);
    const double effect = time (runs, [&] { processor.effects.reset(); }, [&] (int)
    {
        processor.effects.process (mix.data(), left.data(), right.data(), kBlock, 9.32f, 3.45f, 6.66f, 5.13f, 1.28f, 3.83f);
    });
    std::printf ("effect section         %7.3f ms/s\n", effect);

    DcBlocker blocker;
    blocker.prepare (kRate);
    const double output = time (runs, [] {}, [&] (int)
    {
        // saturateOutput works in place, so each channel is refilled from mix before each call.
        std::copy (mix.begin(), mix.end(), left.begin());
        saturateOutput (left.data(), kBlock, 0.07f, blocker, true);
        std::copy (mix.begin(), mix.end(), right.begin());
        saturateOutput (right.data(), kBlock, 0.07f, blocker, true);
    });
    std::printf ("output stage           %7.3f ms/s\n", output);

    juce::AudioBuffer<float> buffer (2, kBlock);
    // Each run starts with a fresh prepareToPlay, and the chord is struck only in block 0 and
    // never released, so it is held for all 4 s.
    const double whole = time (runs, [&] { processor.prepareToPlay (kRate, kBlock); }, [&] (int b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            for (int n : chord)
                midi.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 100), 0);
        processor.processBlock (buffer, midi);
    });
    std::printf ("whole, held chord      %7.3f ms/s\n", whole);
    return 0;
}
