/*
 * Drives a VantleProcessor in blocks for tests. Events queued at absolute sample positions are
 * sliced into each block's MIDI buffer, each block is processed, and channel 0 is appended to
 * output. channelsDiffer records whether channel 1 ever differed from channel 0. position carries
 * across render calls, so events and measuring windows count from the first sample rendered.
 * Events queued at a position already rendered are never sent, so queue them before the render
 * that covers them.
 */
#pragma once

#include "VantleProcessor.h"

#include <cmath>
#include <vector>

// Drives a VantleProcessor block by block with MIDI at absolute sample positions and keeps
// channel 0 of everything it rendered.
struct VantleRender
{
    struct Event
    {
        int position;
        juce::MidiMessage message;
    };

    // A play head the tests move by hand.
    struct PlayHead : juce::AudioPlayHead
    {
        // Tests fill info by hand; getPosition returns whatever it holds when called.
        juce::AudioPlayHead::PositionInfo info;
        juce::Optional<PositionInfo> getPosition() const override { return info; }
    };

    // The processor is prepared at once, so set and render can be used right away.
    explicit VantleRender (double rate = 48000.0, int block = 256) : sampleRate (rate), blockSize (block)
    {
        processor.prepareToPlay (rate, block);
    }

    void set (int row, float value)
    {
        auto* parameter = processor.parameters.getParameter (kParameterTable[(size_t) row].id);
        // Takes a plain value and converts it to 0..1 through the parameter's own range, notifying
        // as a host edit would.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // One sine oscillator through an open filter, no effects, flat envelopes.
    void cleanSine()
    {
        using namespace VantleRow;
        // Plain values for each row: oscillator 1 alone, filter open, effects, vibrato and
        // velocity at zero, an envelope with full sustain, and the sequencer off.
        const std::pair<int, float> values[] = {
            { osc1Octave, 2 }, { osc1Wave, 0 }, { osc2Octave, 2 }, { osc2Wave, 0 }, { oscMix, 10 },
            { osc2Tune, 0 }, { osc2Note, 0 }, { vibAmount, 0 }, { vibFilter, 0 }, { VantleRow::sync, 1 },
            { filterEnv, 5 }, { cutoff, 10 }, { resonance, 0 }, { peak, 0 }, { width, 0 }, { widthEnv, 5 },
            { flangeAmount, 0 }, { echoAmount, 0 }, { filterVelocity, 0 }, { ampVelocity, 0 },
            { ampAttack, 0 }, { ampDecay, 0 }, { ampSustain, 10 }, { ampRelease, 0 }, { volume, 4 },
            { glide, 8 }, { mono, 0 }, { retrigger, 0 }, { priority, 0 }, { seqDest, 0 }, { seqTrigger, 0 },
        };
        for (auto [row, value] : values)
            set (row, value);
        // Trim is reset to 1 so the level is not scaled by a program's trim.
        processor.trim = 1.0f;
    }

    void noteOn (int position, int note, int velocity = 100, int channel = 1)
    {
        events.push_back ({ position, juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity) });
    }
    // Note off is sent on channel 1, the default channel of noteOn.
    void noteOff (int position, int note) { events.push_back ({ position, juce::MidiMessage::noteOff (1, note) }); }
    void add (int position, const juce::MidiMessage& m) { events.push_back ({ position, m }); }

    // Renders count more samples; calls onBlock (start sample) before each block.
    template <typename OnBlock>
    void render (int count, OnBlock&& onBlock)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int done = 0; done < count; done += blockSize)
        {
            const int n = std::min (blockSize, count - done);
            // The buffer shrinks for a short final block without reallocating. For example, 600
            // samples at 256 render as 256, 256 and 88.
            buffer.setSize (2, n, false, false, true);
            midi.clear();
            // An event is added when it falls in [position, position + n), at its offset within
            // the block; for example, an event at 300 in the block starting at 256 goes in at 44.
            for (const auto& e : events)
                if (e.position >= position && e.position < position + n)
                    midi.addEvent (e.message, e.position - position);
            // Called before processing, so a test can change parameters or the play head exactly
            // at block boundaries.
            onBlock (position);
            processor.processBlock (buffer, midi);
            for (int i = 0; i < n; ++i)
            {
                output.push_back (buffer.getSample (0, i));
                // Once set, the flag stays set for the rest of the render.
                channelsDiffer |= buffer.getSample (0, i) != buffer.getSample (1, i);
            }
            // Advancing position lets a later render continue the same timeline.
            position += n;
        }
    }
    void render (int count) { render (count, [] (int) {}); }

    // For example, 0.3 s at 48 kHz is 14400 samples.
    int samples (double seconds) const { return (int) std::lround (seconds * sampleRate); }

    // Frequency from the rising zero crossings between two sample positions.
    double frequency (int from, int to) const
    {
        double first = -1.0, last = -1.0;
        int crossings = 0;
        // The loop starts at 1 at the earliest, because each step reads the previous sample.
        for (int i = std::max (from, 1); i < to; ++i)
        {
            const float a = output[(size_t) i - 1], b = output[(size_t) i];
            if (a < 0.0f && b >= 0.0f)
            {
                // The crossing time is interpolated linearly between the two samples: a / (a − b)
                // is the fraction of the way from i − 1 to i.
                const double t = (i - 1) + a / (double) (a - b);
                if (first < 0.0)
                    first = t;
                else
                    ++crossings;
                last = t;
            }
        }
        // The first crossing only starts the count. For example, 3 later crossings spanning 300
        // samples at 48 kHz give 480 Hz. Fewer than two crossings return 0.
        return crossings > 0 ? crossings * sampleRate / (last - first) : 0.0;
    }

    double rms (int from, int to) const
    {
        double sum = 0.0;
        for (int i = from; i < to; ++i)
            sum += (double) output[(size_t) i] * output[(size_t) i];
        // An empty or reversed range returns 0 instead of dividing by zero.
        return to > from ? std::sqrt (sum / (to - from)) : 0.0;
    }

    // Note 69 is 440 Hz, and each 12 notes double it; note 81 gives 880 Hz.
    static double noteHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

    VantleProcessor processor;
    double sampleRate;
    int blockSize;
    int position = 0;
    std::vector<Event> events;
    std::vector<float> output;
    bool channelsDiffer = false;
};
