/*
 * Replays a block's MIDI on the reference engine in 32-sample slices. Each slice applies its MIDI
 * events, advances the step clock and may fire a gate, then renders the voices into a shared mix.
 * After the last slice, the shell's output stage turns the mix into the stereo buffer. An event
 * takes effect at the start of the slice that contains it, not at its own sample.
 */
#pragma once

#include "DuvonProcessor.h"
#include "ReferenceSynthEngine.h"

#include <algorithm>
#include <cmath>
#include <vector>

// DuvonProcessor's block loop played on the reference engine. A DuvonProcessor holds the
// parameters, fills the snapshot and runs the output stage; its own engine stays unused.
// Only the free-running step clock is modelled (the tests give no host position).
struct ReferenceProcessor
{
    DuvonProcessor shell;
    reference::SynthEngine engine;
    // The voices' summed output for one block, grown when a block is longer than its current size.
    std::vector<float> mix;

    ReferenceProcessor (double rate, int blockSize)
    {
        shell.setPlayConfigDetails (0, 2, rate, blockSize);
        shell.prepareToPlay (rate, blockSize);
        engine.prepare (rate);
        mix.resize ((size_t) std::max (32, blockSize));
    }

    void processBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi)
    {
        juce::ScopedNoDenormals noDenormals;
        constexpr int sliceLength = 32;
        constexpr double bpm = 120.0;
        const int n = buffer.getNumSamples();
        if ((int) mix.size() < n)
            mix.resize ((size_t) n);

        // The snapshot is refreshed once per block; only pitch bend changes it in the middle of a
        // block.
        shell.updateParameterSnapshot (bpm);
        auto& snapshot = shell.snapshot;
        std::fill (mix.begin(), mix.begin() + n, 0.0f);

        auto event = midi.cbegin();
        for (int s = 0; s < n; s += sliceLength)
        {
            const int length = std::min (sliceLength, n - s);

            // An event at sample 40 falls into the slice that starts at 32, so it is applied
            // before that slice renders.
            for (; event != midi.cend() && (*event).samplePosition < s + length; ++event)
            {
                const auto* data = (*event).data;
                const int numBytes = (*event).numBytes;
                const int kind = data[0] & 0xf0;
                const int data1 = numBytes > 1 ? data[1] : 0;
                const int data2 = numBytes > 2 ? data[2] : 0;

                // A note-on with velocity 0 counts as a note-off. Bend is the 14-bit value centred
                // on 8192: bytes 0 and 64 give 0, bytes 127 and 127 give 8191/8192.
                if (kind == 0x90 && data2 > 0)
                    engine.noteOn (data1, snapshot);
                else if (kind == 0x80 || kind == 0x90)
                    engine.noteOff (data1);
                else if (kind == 0xe0)
                    snapshot.bend = shell.pitchBend = (float) ((data2 * 128 + data1) - 8192) / 8192.0f;
                else if (kind == 0xb0 && (data1 == 120 || data1 == 123))
                    engine.resetAllVoices();
            }

            const float divideValue = shell.rawParameters[(size_t) Row::clockDivide]->load();
            const int divide = juce::jlimit (1, 64, juce::roundToInt (divideValue));
            // The phase rises by one per step of 4/divide beats: at 48 kHz, 120 bpm and divide 4,
            // each slice adds 0.00133, so a gate fires every 750 slices, half a second.
            shell.freeStepPhase += length / shell.sampleRate * bpm / 60.0 / (4.0 / divide);
            if (shell.freeStepPhase >= 1.0)
            {
                // Only the fractional part is kept, so at most one gate fires per slice even if
                // the phase jumped past 2.
                shell.freeStepPhase -= std::floor (shell.freeStepPhase);
                engine.triggerGate (snapshot);
            }

            engine.render (mix.data(), s, length, snapshot);
        }

        shell.renderOutputStage (mix.data(), buffer, n);
    }
};
