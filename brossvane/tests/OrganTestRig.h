/*
 * Test rig that owns a processor prepared at construction, sets parameters through the same path a
 * host uses, and renders in fixed blocks with MIDI events placed at absolute sample positions.
 * render splits a request into blocks and moves each event into the block that contains it, with
 * the offset made relative to that block. It collects the left channel, and the right channel on
 * request. Free functions measure what was rendered: the RMS level, the level at one frequency,
 * the pitch from zero crossings, and the first sample that sounds.
 */
#pragma once

#include "BrossvaneProcessor.h"

#include <cmath>
#include <vector>

// Drives a processor through processBlock: MIDI at sample positions, fixed block size.
struct OrganTestRig
{
    // sample is counted from the start of the render call, and bytes is one raw MIDI message.
    struct Event
    {
        int sample;
        std::vector<juce::uint8> bytes;
    };

    BrossvaneProcessor processor;
    double rate;
    int blockSize;

    explicit OrganTestRig (double sampleRate = 44100.0, int block = 256) : rate (sampleRate), blockSize (block)
    {
        // Preparing here lets a test call render or processBlock straight away.
        processor.prepareToPlay (rate, blockSize);
    }

    void set (int row, float value)
    {
        // row indexes kParameterTable. The value is in the parameter's own units and is converted
        // to the normalised 0 to 1 form before it is sent.
        auto* parameter = processor.apvts.getParameter (kParameterTable[row].id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Reads the raw parameter value in its own units, as the processor sees it, not in normalised
    // form.
    float get (int row) const { return processor.rawParameters[row]->load(); }

    // A plain test tone: one drawbar, no vibrato, percussion, click, shaper colour or reverb.
    void makeDry()
    {
        // Every drawbar is zeroed first, so a test then raises just the one it wants.
        for (int i = 0; i < kNumDrawbars; ++i)
            set (i, 0.0f);
        set (ParamRow::vibrato, 0.0f);
        set (ParamRow::vibDepth, 0.0f);
        set (ParamRow::percussion, 0.0f);
        set (ParamRow::click, 0.0f);
        set (ParamRow::transistor, 0.0f);
        set (ParamRow::drive, 10.0f);
        set (ParamRow::mix, -5.0f);
        set (ParamRow::loPass, 10.0f);
        set (ParamRow::hiPass, 0.0f);
    }

    // Renders `samples` samples, delivering the events at their positions (sample counted
    // from the start of this call). Returns the left channel.
    std::vector<float> render (int samples, const std::vector<Event>& events = {}, int channels = 2,
                               std::vector<float>* right = nullptr)
    {
        std::vector<float> left;
        left.reserve ((size_t) samples);
        // The buffer is allocated once. Each setSize passes avoidReallocating, so the short final
        // block shrinks it in place. Existing content is neither kept nor cleared, so the output
        // comes only from the processor.
        juce::AudioBuffer<float> buffer (channels, blockSize);
        for (int start = 0; start < samples; start += blockSize)
        {
            // For example, 600 samples with 256-sample blocks render as 256, 256 and 88 samples,
            // and an event at 300 arrives in the second block at offset 44.
            const int n = std::min (blockSize, samples - start);
            buffer.setSize (channels, n, false, false, true);
            juce::MidiBuffer midi;
            // Events at or beyond the total sample count, or before 0, fall in no block and are
            // never delivered.
            for (const auto& e : events)
                if (e.sample >= start && e.sample < start + n)
                    midi.addEvent (e.bytes.data(), (int) e.bytes.size(), e.sample - start);
            processor.processBlock (buffer, midi);
            left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
            if (right != nullptr)
                right->insert (right->end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + n);
        }
        return left;
    }

    static Event noteOn (int sample, int note, int velocity = 100)
    {
        // Channel 1 note-on.
        return { sample, { 0x90, (juce::uint8) note, (juce::uint8) velocity } };
    }
    // Channel 1 note-off with velocity 0.
    static Event noteOff (int sample, int note) { return { sample, { 0x80, (juce::uint8) note, 0 } }; }
    static Event controller (int sample, int number, int value)
    {
        return { sample, { 0xB0, (juce::uint8) number, (juce::uint8) value } };
    }
    static Event bend (int sample, int value)
    {
        // Splits a 14-bit value into its low and high 7 bits. For example, 8192 gives 0x00 then
        // 0x40, and 0 gives the lowest bend.
        return { sample, { 0xE0, (juce::uint8) (value & 0x7F), (juce::uint8) (value >> 7) } };
    }

    // Counts slots still sounding, releasing voices included.
    int activeVoices() const
    {
        int count = 0;
        for (const auto& v : processor.voices.voices)
            count += v.active ? 1 : 0;
        return count;
    }
    // Counts only voices that are sounding and still held.
    int heldVoices() const
    {
        int count = 0;
        for (const auto& v : processor.voices.voices)
            count += (v.active && v.held) ? 1 : 0;
        return count;
    }
};

inline double rms (const std::vector<float>& x, size_t from = 0, size_t to = 0)
{
    // A to of 0, or one past the end, means the end of x. An empty or reversed range returns 0.
    if (to == 0 || to > x.size())
        to = x.size();
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    return to > from ? std::sqrt (sum / (double) (to - from)) : 0.0;
}

// Magnitude of one frequency component (Goertzel with a Hann window), relative units.
inline double toneLevel (const std::vector<float>& x, double hz, double rate, size_t from = 0, size_t to = 0)
{
    // Correlates the Hann-windowed range with a cosine and a sine at hz and divides the magnitude
    // by the length. A sine of amplitude A at exactly hz reads about A / 4: the window's mean of
    // 0.5 times the half that the correlation keeps.
    if (to == 0 || to > x.size())
        to = x.size();
    const size_t n = to - from;
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        // The Hann weight runs from 0 at the first sample up to 1 mid-range and back toward 0.
        const double w = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * (double) i / (double) n);
        // The reference phase at sample i, in radians.
        const double a = 2.0 * juce::MathConstants<double>::pi * hz * (double) i / rate;
        re += w * x[from + i] * std::cos (a);
        im += w * x[from + i] * std::sin (a);
    }
    return std::sqrt (re * re + im * im) / (double) n;
}

// Frequency from rising zero crossings, interpolated.
inline double zeroCrossingFrequency (const std::vector<float>& x, double rate, size_t from = 0, size_t to = 0)
{
    // The first rising crossing only sets the reference time. Each later one adds a full period,
    // so the frequency is periods over elapsed time. For 440 Hz at 44.1 kHz, 10 periods span about
    // 1002.3 samples, giving 440. Fewer than two crossings returns 0.
    if (to == 0 || to > x.size())
        to = x.size();
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            // Linear interpolation to the zero point. For example, -0.2 followed by 0.6 places the
            // crossing a quarter of the way past sample i - 1.
            const double t = (double) (i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (first < 0.0)
                first = t;
            else
                ++crossings;
            last = t;
        }
    return crossings > 0 ? rate * crossings / (last - first) : 0.0;
}

// First sample whose magnitude exceeds the threshold, or -1.
inline int onsetSample (const std::vector<float>& x, float threshold = 1.0e-6f)
{
    // The comparison is strict, so a sample exactly at the threshold does not count as the onset.
    for (size_t i = 0; i < x.size(); ++i)
        if (std::abs (x[i]) > threshold)
            return (int) i;
    return -1;
}
