/*
 * Renders a mono organ mix in 32-sample slices, then runs it through the effect section and a
 * per-channel gain, DC blocker and tanh. prepare must run before process: it sizes the scratch
 * buffers, prepares voices, effects and blockers, and clears the sustain marks and vibrato phase.
 * Each block, process first copies the raw values into engineParams and fills a vibrato signal for
 * the whole block. It then alternates MIDI handling with voice rendering slice by slice.
 * handleMidiEvent shares engineParams, pitchBend and the sustain state with process.
 */
#pragma once

// The processor's block loop as it stood before the vectorised render (vibrato, slices,
// MIDI, voices, effect section, output stage), built on the reference engine copies. It
// reads the parameter values from a processor, so both render the same program.

#include "BrossvaneProcessor.h"
#include "EffectSection.h"
#include "VoiceBank.h"

#include <cmath>
#include <vector>

namespace reference
{
struct Organ
{
    VoiceBank voices;
    EngineParams engineParams;
    double vibratoPhase = 0.0;
    EffectSection effects;
    DcBlocker dcBlockers[2];
    std::vector<float> mix, vib;
    double sampleRate = 44100.0;
    float pitchBend = 0.0f;
    bool sustainPedal = false;
    bool sustainedNotes[128] = {};

    void prepare (double rate, int maximumBlock)
    {
        sampleRate = rate;
        // At least 32, so one full slice always fits even when the host's maximum block is
        // smaller.
        const int m = std::max (32, maximumBlock);
        mix.assign ((size_t) m, 0.0f);
        vib.assign ((size_t) m, 0.0f);
        voices.prepareAll();
        effects.prepare (rate, m);
        for (auto& blocker : dcBlockers)
            blocker.prepare (rate);
        std::fill (std::begin (sustainedNotes), std::end (sustainedNotes), false);
        vibratoPhase = 0.0;
    }

    // Renders n samples into left and right; values are the 25 raw parameter values.
    void process (float* left, float* right, int n, const juce::MidiBuffer& midi, const float* values, float trim)
    {
        juce::ScopedNoDenormals noDenormals;
        // The scratch buffers grow when n is larger than prepare sized them for; they never
        // shrink.
        if ((size_t) n > mix.size())
        {
            mix.resize ((size_t) n);
            vib.resize ((size_t) n);
        }

        auto& p = engineParams;
        p.rate = sampleRate;
        // Levels are zeroed first so harmonic slots with no drawbar stay silent; harmonic number h
        // goes to index h - 1.
        std::fill (std::begin (p.levels), std::end (p.levels), 0.0f);
        for (int i = 0; i < kNumDrawbars; ++i)
            p.levels[kHarmonicNumbers[i] - 1] = values[ParamRow::drawbar1 + i];
        // Rounded, then clamped to 0..2: 1.6 becomes 2, and -0.7 becomes 0.
        p.percussion = (int32_t) juce::jlimit (0L, 2L, std::lround (values[ParamRow::percussion]));
        p.transistor = values[ParamRow::transistor];
        p.click = values[ParamRow::click];
        p.volume = values[ParamRow::volume];
        p.drive = values[ParamRow::drive];
        p.shape = values[ParamRow::shape];
        p.limit = values[ParamRow::limit];
        p.bend = pitchBend;

        // The mode is clamped to 0..3 because it indexes the vibrato rate and depth tables.
        const auto mode = (int) juce::jlimit (0L, 3L, std::lround (values[ParamRow::vibrato]));
        // For example, a rate plus offset of 0 gives 440 * 2^-5 = 13.75 Hz.
        const float hz = 440.0f * std::exp2 (values[ParamRow::vibRate] + ::kVibratoRateOffsets[mode] - 5.0f);
        const float depth = (values[ParamRow::vibDepth] + ::kVibratoDepths[mode]) * 0.1f;
        const double increment = hz / sampleRate;
        for (int i = 0; i < n; ++i)
        {
            // The phase is in cycles and is carried across blocks, so the vibrato continues across
            // block boundaries; its peak is 5 * depth.
            vib[(size_t) i] = std::sin (juce::MathConstants<float>::twoPi * (float) vibratoPhase) * 5.0f * depth;
            vibratoPhase += increment;
            if (vibratoPhase >= 1.0)
                vibratoPhase -= 1.0;
        }

        std::fill (mix.begin(), mix.begin() + n, 0.0f);
        auto event = midi.cbegin();
        // MIDI takes effect at the start of the 32-sample slice that contains it, not at its exact
        // sample position.
        for (int offset = 0; offset < n; offset += 32)
        {
            const int length = std::min (32, n - offset);
            for (; event != midi.cend() && (*event).samplePosition < offset + length; ++event)
                handleMidiEvent ((*event).data, (*event).numBytes);
            voices.renderAll (mix.data() + offset, vib.data() + offset, length, engineParams);
        }

        // The effect section takes the mono mix and writes both left and right.
        effects.process (mix.data(), left, right, n, values[ParamRow::loPass], values[ParamRow::hiPass],
                         values[ParamRow::size], values[ParamRow::width], values[ParamRow::damp],
                         values[ParamRow::mix]);

        // For example, a trim of 1 gives a gain of 0.07 before the DC blocker and tanh; tanh keeps
        // each output within -1..1.
        const float gain = trim * 0.07f;
        float* outputs[2] = { left, right };
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                outputs[ch][i] = std::tanh (dcBlockers[ch].process (outputs[ch][i] * gain));
    }

    void handleMidiEvent (const juce::uint8* data, int size)
    {
        // Messages under three bytes are ignored.
        if (size < 3)
            return;
        const int type = data[0] & 0xF0;
        // Non-status bytes, system messages, program change and channel pressure are dropped; the
        // channel nibble is masked off, so every channel is handled alike.
        if (type < 0x80 || type == 0xF0 || type == 0xC0 || type == 0xD0)
            return;
        const int d1 = data[1] & 0x7F;
        const int d2 = data[2] & 0x7F;
        // A note-on with velocity 0 falls through to the note-off branch. Clearing the mark stops
        // a re-struck note from being released on the next pedal-up.
        if (type == 0x90 && d2 != 0)
        {
            sustainedNotes[d1] = false;
            voices.allocateVoice (d1, engineParams.rate);
        }
        else if (type == 0x80 || type == 0x90)
        {
            // While the pedal is down, a note-off only marks the note; the release happens when
            // the pedal comes up.
            if (sustainPedal)
                sustainedNotes[d1] = true;
            else
                voices.noteOff (d1);
        }
        else if (type == 0xE0)
        {
            // 14-bit bend centred on 8192: d2 = 64, d1 = 0 gives 0, and 16383 gives 8191/8192.
            pitchBend = (float) (((d2 * 128) | d1) - 8192) * (1.0f / 8192.0f);
            // Also written into engineParams, so later slices of this block already use the new
            // bend.
            engineParams.bend = pitchBend;
        }
        else if (type == 0xB0 && d1 == 64)
        {
            // CC 64 counts as down at values of 64 and above; releasing the pedal frees every
            // marked note.
            sustainPedal = d2 >= 64;
            if (! sustainPedal)
                for (int k = 0; k < 128; ++k)
                    if (sustainedNotes[k])
                    {
                        sustainedNotes[k] = false;
                        voices.noteOff (k);
                    }
        }
        else if (type == 0xB0 && (d1 == 123 || d1 == 120))
        {
            // All Sound Off and All Notes Off reset every voice and drop the marks; sustainPedal
            // itself is kept.
            voices.resetAll();
            std::fill (std::begin (sustainedNotes), std::end (sustainedNotes), false);
        }
    }
};
} // namespace reference
