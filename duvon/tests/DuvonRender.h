#pragma once

#include "DuvonProcessor.h"

#include <cmath>
#include <vector>

// Drives a DuvonProcessor the way a host does: MIDI at sample positions, fixed blocks,
// channel 0 of the output collected for measurement.
struct DuvonRender
{
    struct Event
    {
        int sample;
        juce::MidiMessage message;
    };

    DuvonProcessor processor;
    double rate;
    int blockSize;

    explicit DuvonRender (double sampleRate = 48000.0, int block = 256)
        : rate (sampleRate), blockSize (block)
    {
        processor.setPlayConfigDetails (0, 2, rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
    }

    void set (int row, float value)
    {
        auto* parameter = processor.parameters.getParameter (kParameterTable[(size_t) row].id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Renders count samples; events carry positions relative to the first of them.
    std::vector<float> render (int count, const std::vector<Event>& events = {}, int channels = 2)
    {
        std::vector<float> out;
        out.reserve ((size_t) count);
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;

        for (int start = 0; start < count; start += blockSize)
        {
            const int n = std::min (blockSize, count - start);
            buffer.setSize (channels, n, false, false, true);
            midi.clear();
            for (const auto& e : events)
                if (e.sample >= start && e.sample < start + n)
                    midi.addEvent (e.message, e.sample - start);

            processor.processBlock (buffer, midi);
            for (int i = 0; i < n; ++i)
                out.push_back (buffer.getSample (0, i));
        }
        return out;
    }

    static Event noteOn (int sample, int note) { return { sample, juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) }; }
    static Event noteOff (int sample, int note) { return { sample, juce::MidiMessage::noteOff (1, note) }; }
};

// Mean of squares over [from, to).
inline double rms (const std::vector<float>& x, size_t from = 0, size_t to = 0)
{
    if (to == 0 || to > x.size())
        to = x.size();
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    return to > from ? std::sqrt (sum / (double) (to - from)) : 0.0;
}

// Frequency from the upward zero crossings over [from, to), interpolated between samples.
inline double measuredFrequency (const std::vector<float>& x, double rate, size_t from = 0, size_t to = 0)
{
    if (to == 0 || to > x.size())
        to = x.size();
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = (double) (i - 1) + x[i - 1] / (double) (x[i - 1] - x[i]);
            if (first < 0.0)
                first = t;
            else
                ++crossings;
            last = t;
        }
    }
    return crossings > 0 ? rate * crossings / (last - first) : 0.0;
}

// First sample index at or after from whose magnitude exceeds threshold, or -1.
inline int firstSound (const std::vector<float>& x, float threshold = 1.0e-6f, size_t from = 0)
{
    for (size_t i = from; i < x.size(); ++i)
        if (std::abs (x[i]) > threshold)
            return (int) i;
    return -1;
}
