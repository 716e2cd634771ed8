/*
 * Wraps a MirelProcessor that is prepared at construction, sets its parameters by name, and
 * renders MIDI given at absolute sample positions by cutting the output into blocks and handing
 * each block only the events that fall inside it. plainPatch clears both matrices and silences
 * every mix but Mix 1, so the free functions below (zero-crossing frequency, RMS, first non-zero
 * sample) measure a predictable tone.
 */
#pragma once

#include "MirelProcessor.h"

#include <cmath>
#include <vector>

// Drives a prepared processor through processBlock with MIDI at absolute sample positions.
struct MirelRender
{
    struct Event
    {
        int sample;
        juce::MidiMessage message;
    };

    MirelProcessor processor;
    double rate;
    int blockSize;

    explicit MirelRender (double sampleRate = 48000.0, int block = 256) : rate (sampleRate), blockSize (block)
    {
        processor.prepareToPlay (rate, blockSize);
    }

    void set (const char* name, float value)
    {
        processor.setParameterByIndex (MirelProcessor::findParameterRow (name), value);
    }

    // A neutral patch: one Osc 1 sine lane straight to the output, no modulation or effects.
    void plainPatch()
    {
        const auto& map = MirelProcessor::getModuleIndexMap();
        // Takes the main matrix as 121 rows and the pan matrix as 55, starting at each module's
        // offset in the index map, and sets every row to 0.
        for (int r = 0; r < 121; ++r)
            processor.setParameterByIndex (map[MirelModule::mainMatrix] + r, 0.0f);
        for (int r = 0; r < 55; ++r)
            processor.setParameterByIndex (map[MirelModule::panMatrix] + r, 0.0f);
        for (int j = 1; j <= 5; ++j)
        {
            const juce::String mix = "Mix " + juce::String (j) + " ";
            // Only Mix 1 gets level 10; the other four are silenced so a single lane reaches the
            // output.
            set ((mix + "Level").toRawUTF8(), j == 1 ? 10.0f : 0.0f);
            set ((mix + "Pan").toRawUTF8(), 0.0f);
            set ((mix + "Route").toRawUTF8(), 0.0f);
            set ((mix + "Ensemble Send").toRawUTF8(), 0.0f);
            set ((mix + "Phaser Send").toRawUTF8(), 0.0f);
        }
        set ("Osc 1 Wave", 0.0f);
        set ("Osc 1 Voices", 1.0f);
        set ("Osc 1 Tune", 0.0f);
        set ("Osc 1 Tune Range", 0.0f);
        set ("Amp Attack", -1.0f);
        set ("Amp Decay", 0.0f);
        set ("Amp Sustain", 10.0f);
        set ("Amp Release", 0.0f);
        set ("Volume", 5.0f);
        set ("Echo Mix", 0.0f);
        set ("Reverb Mix", -5.0f);
        set ("Mono/Poly", 10.0f);
        set ("Portamento", 0.0f);
        set ("Noise Colour", -5.0f);
    }

    // Renders n samples in blocks of blockSize; events are handed to the block holding them.
    juce::AudioBuffer<float> render (int n, const std::vector<Event>& events = {}, int channels = 2)
    {
        juce::AudioBuffer<float> out (channels, n);
        juce::AudioBuffer<float> block (channels, blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start < n; start += blockSize)
        {
            // The last block may be short: n = 600 with blockSize 256 gives blocks of 256, 256 and
            // 88.
            const int length = std::min (blockSize, n - start);
            // avoidReallocating is true, so shrinking the block for a short final block keeps its
            // memory.
            block.setSize (channels, length, false, false, true);
            midi.clear();
            // Every event is checked against each block and shifted to a block-relative offset;
            // events at or past n are never sent.
            for (const auto& e : events)
                if (e.sample >= start && e.sample < start + length)
                    midi.addEvent (e.message, e.sample - start);
            processor.processBlock (block, midi);
            for (int c = 0; c < channels; ++c)
                out.copyFrom (c, start, block, c, 0, length);
        }
        return out;
    }

    static Event on (int sample, int key, int velocity = 100) { return { sample, juce::MidiMessage::noteOn (1, key, (juce::uint8) velocity) }; }
    static Event off (int sample, int key) { return { sample, juce::MidiMessage::noteOff (1, key) }; }
    static Event cc (int sample, int controller, int value) { return { sample, juce::MidiMessage::controllerEvent (1, controller, value) }; }
};

// Measurements on one channel from sample `from` on.
inline double measureFrequency (const juce::AudioBuffer<float>& b, double rate, int from = 0, int channel = 0)
{
    const float* x = b.getReadPointer (channel);
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (int n = from + 1; n < b.getNumSamples(); ++n)
        if (x[n - 1] < 0.0f && x[n] >= 0.0f)
        {
            // Linear interpolation places the upward crossing between samples: x[n-1] = -0.25 and
            // x[n] = 0.75 put it at n - 1 + 0.25.
            const double t = (n - 1) + x[n - 1] / (double) (x[n - 1] - x[n]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    // Eleven crossings spanning 1000 samples at 48000 Hz give 10 * 48000 / 1000 = 480 Hz; with
    // fewer than two crossings the result is 0.
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

inline double rmsOf (const juce::AudioBuffer<float>& b, int from = 0, int channel = 0)
{
    double sum = 0.0;
    const float* x = b.getReadPointer (channel);
    for (int n = from; n < b.getNumSamples(); ++n)
        sum += (double) x[n] * x[n];
    // When from reaches the end, the max with 1 avoids a division by zero and the result is 0.
    return std::sqrt (sum / std::max (1, b.getNumSamples() - from));
}

inline int firstNonZero (const juce::AudioBuffer<float>& b, int channel = 0)
{
    const float* x = b.getReadPointer (channel);
    for (int n = 0; n < b.getNumSamples(); ++n)
        if (x[n] != 0.0f)
            return n;
    // -1 means every sample of the channel is exactly zero.
    return -1;
}
