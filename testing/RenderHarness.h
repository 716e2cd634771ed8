// Renders an instrument's processor the way a host does, for the instruments' tests: fixed
// blocks, MIDI and parameter sets at sample positions, every output channel kept for the
// measurements of SignalMeasures.h. Each instrument's tests name their processor type as
// the template parameter.
#pragma once

#include "SignalMeasures.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <utility>
#include <vector>

// What a host hands the processor at one sample position: a MIDI message or, where
// parameter is set, a parameter value in the parameter's own units.
struct RenderEvent
{
    int sample = 0;
    juce::MidiMessage message;
    juce::RangedAudioParameter* parameter = nullptr;
    float value = 0.0f;

    RenderEvent (int at, const juce::MidiMessage& m) : sample (at), message (m) {}
    RenderEvent (int at, juce::RangedAudioParameter& p, float plainValue) : sample (at), parameter (&p), value (plainValue) {}
};

// The events a test writes, on MIDI channel 1 unless told.
struct RenderEvents
{
    using Event = RenderEvent;

    [[nodiscard]] static Event noteOn (int sample, int note, int velocity = 100, int channel = 1)
    {
        return { sample, juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity) };
    }
    [[nodiscard]] static Event noteOff (int sample, int note, int channel = 1)
    {
        return { sample, juce::MidiMessage::noteOff (channel, note) };
    }
    [[nodiscard]] static Event controller (int sample, int number, int value, int channel = 1)
    {
        return { sample, juce::MidiMessage::controllerEvent (channel, number, value) };
    }
    // value 0 to 16383, 8192 at rest.
    [[nodiscard]] static Event pitchBend (int sample, int value, int channel = 1)
    {
        return { sample, juce::MidiMessage::pitchWheel (channel, value) };
    }
    [[nodiscard]] static Event parameterSet (int sample, juce::RangedAudioParameter& parameter, float plainValue)
    {
        return { sample, parameter, plainValue };
    }
};

// A play head the tests move by hand.
struct ManualPlayHead : juce::AudioPlayHead
{
    juce::AudioPlayHead::PositionInfo info;
    juce::Optional<PositionInfo> getPosition() const override { return info; }
};

// The block loop: renders count samples through processor.processBlock in blocks of at
// most blockSize, each event handed to the block that holds its sample (counted from the
// start of this call; those outside [0, count) are dropped), and returns every channel.
// A parameter set ends the block before it, so that it applies from its own sample on.
template <typename Processor>
Channels renderBlocks (Processor& processor, int blockSize, int channels, int count, const std::vector<RenderEvent>& events)
{
    Channels out ((size_t) channels);
    for (auto& c : out)
        c.reserve ((size_t) std::max (count, 0));
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < count;)
    {
        int n = std::min (blockSize, count - start);
        for (const auto& e : events)
            if (e.parameter != nullptr && e.sample > start && e.sample < start + n)
                n = e.sample - start;

        buffer.setSize (channels, n, false, false, true);
        midi.clear();
        for (const auto& e : events)
        {
            if (e.sample < start || e.sample >= start + n)
                continue;
            if (e.parameter != nullptr)
                e.parameter->setValueNotifyingHost (e.parameter->convertTo0to1 (e.value));
            else
                midi.addEvent (e.message, e.sample - start);
        }
        processor.processBlock (buffer, midi);
        for (int c = 0; c < channels; ++c)
        {
            const float* x = buffer.getReadPointer (c);
            out[(size_t) c].insert (out[(size_t) c].end(), x, x + n);
        }
        start += n;
    }
    return out;
}

// Owns and drives one processor, prepared at construction. position counts the samples
// rendered since then or since restart(), and output holds every channel of them. Events
// given to a render call count from its start and fall within it; scheduled events stand at
// absolute positions and wait for the render that reaches them.
template <typename Processor>
struct RenderHarness : RenderEvents
{
    Processor processor;
    double rate;
    int blockSize;
    int channels = 2;
    int position = 0;
    Channels output;
    std::vector<Event> scheduled;

    explicit RenderHarness (double sampleRate = 48000.0, int block = 256) : rate (sampleRate), blockSize (block)
    {
        processor.setPlayConfigDetails (0, channels, rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
    }

    // Prepares the processor again and forgets what was rendered and scheduled.
    void restart()
    {
        processor.prepareToPlay (rate, blockSize);
        position = 0;
        output.clear();
        scheduled.clear();
    }

    void schedule (const Event& e) { scheduled.push_back (e); }

    int samples (double seconds) const { return (int) std::lround (seconds * rate); }

    // Renders count samples and returns every channel of them.
    Channels renderChannels (int count, const std::vector<Event>& events = {})
    {
        std::vector<Event> all;
        for (const auto& e : scheduled)
            if (e.sample >= position && e.sample - position < count)
            {
                all.push_back (e);
                all.back().sample -= position;
            }
        all.insert (all.end(), events.begin(), events.end());

        const int start = position;
        auto out = renderBlocks (processor, blockSize, channels, count, all);
        position += std::max (count, 0);

        if (output.size() < out.size())
            output.resize (out.size(), std::vector<float> ((size_t) start, 0.0f));
        for (size_t c = 0; c < output.size(); ++c)
        {
            if (c < out.size())
                output[c].insert (output[c].end(), out[c].begin(), out[c].end());
            else
                output[c].resize ((size_t) position, 0.0f);
        }
        return out;
    }

    // The same, returning channel 0 alone.
    std::vector<float> render (int count, const std::vector<Event>& events = {})
    {
        return std::move (renderChannels (count, events)[0]);
    }
};
