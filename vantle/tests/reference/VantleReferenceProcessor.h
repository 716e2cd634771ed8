/*
 * Renders a block the way VantleProcessor's processBlock does, but through the reference voice
 * bank and effects, taking parameters and the snapshot from a VantleProcessor that renders nothing
 * itself. prepareToPlay must come first, since it sizes the mix and vibrato buffers for the
 * largest block; no block may be longer. processBlock copies the snapshot and fills a per-sample
 * vibrato buffer. It then walks the block in 32-sample slices, in each one dispatching the MIDI
 * events that fall inside it, clocking the free-running sequencer unless it is keyed, and
 * rendering the voices. Last come the effects, trim gain, DC blocker and tanh, written to up to
 * two channels.
 */
#pragma once

// Today's block loop over the reference voices and effects. The parameters, the program
// and the snapshot come from a VantleProcessor that itself renders nothing; everything
// processBlock does after reading them is repeated here with the reference engine.

#include "VantleEffects.h"
#include "VantleVoiceBank.h"

#include "VantleProcessor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace VantleReferenceEngine
{
struct VantleReferenceProcessor
{
    // MIDI takes effect at the start of the slice that holds it, so event timing is exact only to
    // 32 samples.
    static constexpr int kSliceLength = 32;

    explicit VantleReferenceProcessor (VantleProcessor& parameterSource) : source (parameterSource) {}

    void prepareToPlay (double rate, int maximumBlock)
    {
        sampleRate = rate;
        const auto n = (size_t) std::max (kSliceLength, maximumBlock);
        mix.assign (n, 0.0f);
        vibrato.assign (n, 0.0f);
        voiceBank.prepare (rate);
        effects.prepare (rate);
        clockPhase = 0.0;
        vibratoPhase = 0.0;
        // R depends on the rate so the DC blocker keeps the same corner at any rate; at 48 kHz R
        // is about 0.99935.
        effects.dcBlocker.R = 1.0f - (float) (31.41592653589793 / rate);
    }

    float raw (int row) const { return source.rawParameters[(size_t) row]->load(); }

    void dispatchMidi (const juce::uint8* data, int size)
    {
        if (size < 1)
            return;
        const int status = data[0] & 0xf0;
        const int data1 = size > 1 ? data[1] : 0;
        const int data2 = size > 2 ? data[2] : 0;

        // A note-on with velocity 0 counts as a note-off, as MIDI allows; the channel nibble is
        // masked off, so all channels are heard.
        if (status == 0x90 && data2 != 0)
            voiceBank.noteOn (data1, data2, snapshot);
        else if (status == 0x80 || status == 0x90)
            voiceBank.noteOff (data1, snapshot);
        else if (status == 0xe0)
        {
            // The 14-bit value is data2 as the high seven bits and data1 as the low, centred on
            // 8192: 0x00 0x40 gives 0 and the top value gives 8191/8192.
            pitchBend = (float) (((data2 << 7) | data1) - 8192) / 8192.0f;
            snapshot.pitchBend = pitchBend;
        }
        else if (status == 0xb0 && (data1 == 123 || data1 == 120))
            voiceBank.allNotesOff();
    }

    // The free-running clock at 120 beats per minute (no play head).
    void clockSequencer (int length)
    {
        // A step lasts 4 / divisions beats at 2 beats per second; with 16 divisions and 32-sample
        // slices at 48 kHz the phase gains about 0.00533 a slice, so a step lasts 6000 samples. At
        // most one step advances per call.
        const double stepBeats = 4.0 / seqDivisions;
        clockPhase += (double) length / sampleRate * 120.0 / 60.0 / stepBeats;
        if (clockPhase >= 1.0)
        {
            clockPhase -= std::floor (clockPhase);
            voiceBank.advanceStep (snapshot);
        }
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        juce::ScopedNoDenormals noDenormals;
        const int n = buffer.getNumSamples();

        // pitchBend is kept apart from the source and put back after the copy, because the copy
        // would otherwise reset it every block.
        source.updateParameterSnapshot();
        snapshot = source.snapshot;
        snapshot.pitchBend = pitchBend;
        // Turning mono on or off releases every voice.
        if (snapshot.monoOn != lastMono)
        {
            voiceBank.allNotesOff();
            lastMono = snapshot.monoOn;
        }

        const double vibratoIncrement = (double) (440.0f * std::exp2 (raw (VantleRow::vibRate) - 5.0f)) / sampleRate;
        for (int i = 0; i < n; ++i)
        {
            vibrato[(size_t) i] = 5.0f * (float) std::sin (6.283185307179586 * vibratoPhase);
            vibratoPhase += vibratoIncrement;
            vibratoPhase -= std::floor (vibratoPhase);
        }
        snapshot.vibrato = vibrato.data();
        // Rounded once per block and held at one or more, so the clock never divides by zero.
        seqDivisions = std::max (1, juce::roundToInt ((double) raw (VantleRow::seqRate)));

        std::fill (mix.begin(), mix.begin() + n, 0.0f);
        auto event = midi.cbegin();
        const auto end = midi.cend();
        for (int start = 0; start < n; start += kSliceLength)
        {
            const int length = std::min (kSliceLength, n - start);
            // Events are taken in buffer order up to the slice's end, so each is dispatched before
            // the slice it falls in is rendered.
            for (; event != end && (*event).samplePosition < start + length; ++event)
            {
                const auto metadata = *event;
                dispatchMidi (metadata.data, metadata.numBytes);
            }
            if (! snapshot.seqKeyed)
                clockSequencer (length);
            voiceBank.render (mix.data(), start, length, snapshot);
        }
        // The MIDI buffer is emptied, so the processor passes no MIDI out.
        midi.clear();

        using namespace VantleRow;
        effects.process (mix.data(), n, { raw (flangeRate), raw (flangeMod), raw (flangeTone), raw (flangeFeedback),
                                          raw (flangeAmount), raw (echoDelay), raw (echoRepeat), raw (echoAmount) });

        auto& dc = effects.dcBlocker;
        const float g = source.trim.load() * 0.025f;
        for (int i = 0; i < n; ++i)
        {
            const float x = g * mix[(size_t) i];
            const float y = x - dc.x1 + dc.R * dc.y1;
            dc.x1 = x;
            dc.y1 = y;
            const float out = std::tanh (y);
            // The same mono sample goes to at most two channels; any others are left as they were.
            for (int ch = 0; ch < std::min (2, buffer.getNumChannels()); ++ch)
                buffer.setSample (ch, i, out);
        }
    }

    // Only a reference is held, so the source must outlive this object.
    VantleProcessor& source;
    VantleParameterSnapshot snapshot;
    VantleVoiceBank voiceBank;
    VantleEffects effects;
    std::vector<float> mix, vibrato;
    double sampleRate = 44100.0;
    double vibratoPhase = 0.0, clockPhase = 0.0;
    float pitchBend = 0.0f;
    // Starts false, so a first block with mono on also releases all voices.
    bool lastMono = false;
    int seqDivisions = 32;
};
} // namespace VantleReferenceEngine
