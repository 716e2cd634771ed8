// The processor's block loop with the reference voices: a MirelProcessor supplies the
// parameters, the generators and the global effects; the voice bank and the MIDI dispatch
// are the reference's. Mirrors MirelProcessor::processBlock step by step.
#pragma once

#include "MirelProcessor.h"
#include "MirelVoiceBank.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace mirel::reference
{
// Holds the shell by reference, so the shell must outlive it. bank and params are public so that
// tests can read them.
class ReferenceProcessor
{
public:
    // The shell's own voices stay idle; its controller state (bend, wheel, pressure) is
    // written by this dispatch, so its snapshot reads them as the processor's would.
    // The processor is configured (program, parameters) by the caller.
    explicit ReferenceProcessor (MirelProcessor& shellToUse) : shell (shellToUse) {}

    // Prepares shell and bank at the same rate and drops the pedal state, so keys deferred in an
    // earlier run are not released into the next one.
    void prepareToPlay (double rate, int maximumBlock)
    {
        shell.prepareToPlay (rate, maximumBlock);
        bank.prepare (rate);
        sustainPedal = false;
        sustainedKeys.clear();
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        juce::ScopedNoDenormals noDenormals;
        const int n = buffer.getNumSamples();
        auto& s = shell;

        ensureLength (s.voiceMixBuffer, 2, n);
        ensureLength (s.modulationBuffer, 6, n);
        ensureLength (s.effectBuffer, 4, n);

        s.updateVoiceParams (params);
        // A switch between mono and poly releases every voice first, so no note stays gated in the
        // other mode's allocation.
        if (params.mono != lastMonoMode)
        {
            bank.allNotesOff();
            lastMonoMode = params.mono;
        }

        using namespace MirelModule;
        const auto& map = MirelProcessor::getModuleIndexMap();
        // An entry without a parameter row, or whose row holds no parameter, reads 0.
        const auto value = [&] (int entry)
        {
            const int row = map[(size_t) entry];
            return (row >= 0 && s.rawParameters[(size_t) row] != nullptr) ? s.rawParameters[(size_t) row]->load() : 0.0f;
        };
        const auto choice = [&] (int entry) { return MirelProcessor::getChoiceIndex (map[(size_t) entry], value (entry)); };

        for (int j = 0; j < 4; ++j)
        {
            // Each LFO's entries lie lfoStride apart, with its fields at fixed offsets from its
            // wave entry.
            const int base = lfo1Wave + lfoStride * j;
            const double increment = rateIncrement (value (base + lfoRateField), s.sampleRate);
            // With the range switch off, the LFO swings 0.005 times as far.
            const float scale = MirelProcessor::isSwitchOn (value (base + lfoRangeField)) ? 1.0f : 0.005f;
            const int wave = choice (base + lfoWaveField);
            float* out = s.modulationBuffer.getWritePointer (j);
            auto& phase = s.lfoPhases[(size_t) j];
            for (int k = 0; k < n; ++k)
            {
                out[k] = MirelProcessor::lfoWave (wave, (float) phase, s.generatorRandom, s.generatorPink[(size_t) j]) * 5.0f * scale;
                advance (phase, increment);
            }
        }

        {
            const double bpm = s.defaultTempo;
            // The clock, in beats, is floored at 0.01 so that the division below stays finite.
            const double clock = (double) std::max (value (shClock), 0.01f);
            const double increment = rateIncrement (value (shRate), s.sampleRate);
            const int wave = choice (shWave);
            const double beatsPerSample = bpm / 60.0 / s.sampleRate;
            float* out = s.modulationBuffer.getWritePointer (4);
            for (int k = 0; k < n; ++k)
            {
                // A new value is drawn only when the beat position enters another step of clock
                // beats. For example, 120 BPM at 48000 Hz advances 1/24000 beat per sample, so
                // clock 0.25 draws a value every 6000 samples.
                const auto step = (juce::int64) std::floor (s.beatPosition / clock);
                if (step != s.sampleHoldStep)
                {
                    s.sampleHoldStep = step;
                    // The wave is read at sampleHoldPhase, which keeps running at its own rate
                    // between draws.
                    s.sampleHoldValue = MirelProcessor::lfoWave (wave, (float) s.sampleHoldPhase, s.generatorRandom, s.generatorPink[4]) * 5.0f;
                }
                out[k] = s.sampleHoldValue;
                s.beatPosition += beatsPerSample;
                advance (s.sampleHoldPhase, increment);
            }
        }

        {
            const double increment = rateIncrement (value (phaserRate), s.sampleRate);
            float* out = s.modulationBuffer.getWritePointer (5);
            for (int k = 0; k < n; ++k)
            {
                // A sine from 0 to 10 around 5. The single subtraction wraps only increments below
                // one cycle, unlike advance.
                out[k] = (float) (5.0 + 5.0 * std::sin (2.0 * juce::MathConstants<double>::pi * s.phaserLfoPhase));
                s.phaserLfoPhase += increment;
                if (s.phaserLfoPhase >= 1.0)
                    s.phaserLfoPhase -= 1.0;
            }
        }

        // These pointers into modulationBuffer hold only until it is resized, so they are set
        // again each block after ensureLength.
        for (int j = 0; j < 4; ++j)
            params.lfo[(size_t) j] = s.modulationBuffer.getReadPointer (j);
        params.sampleHold = s.modulationBuffer.getReadPointer (4);
        params.phaserLfo = s.modulationBuffer.getReadPointer (5);

        float* mixLeft = s.voiceMixBuffer.getWritePointer (0);
        float* mixRight = s.voiceMixBuffer.getWritePointer (1);
        std::fill (mixLeft, mixLeft + n, 0.0f);
        std::fill (mixRight, mixRight + n, 0.0f);

        auto event = midi.cbegin();
        // Voices render in 32-sample slices, and each event before a slice's end is applied before
        // that slice, so event timing is rounded down to a slice start. With n = 100, an event at
        // 40 acts from 32, and the last slice has 4 samples. Events at n or later are never
        // handled and are cleared with the rest.
        for (int offset = 0; offset < n; offset += 32)
        {
            const int length = std::min (32, n - offset);
            for (; event != midi.cend() && (*event).samplePosition < offset + length; ++event)
                handleMidi ((*event).data, (*event).numBytes);
            bank.render (mixLeft, mixRight, offset, length, params);
        }
        midi.clear();

        float* echoLeft = s.effectBuffer.getWritePointer (0);
        float* echoRight = s.effectBuffer.getWritePointer (1);
        float* reverbLeft = s.effectBuffer.getWritePointer (2);
        float* reverbRight = s.effectBuffer.getWritePointer (3);
        // Echo works in place on a copy of the dry mix in channels 0 and 1; reverb reads the dry
        // mix and writes channels 2 and 3.
        std::copy (mixLeft, mixLeft + n, echoLeft);
        std::copy (mixRight, mixRight + n, echoRight);
        s.echo.process (echoLeft, echoRight, n);
        s.reverb.process (mixLeft, mixRight, reverbLeft, reverbRight, n);

        const float gain = s.trim.load() * 0.0155f;
        // The gain applies once to the sum of echo, dry and reverb on each side.
        const float* sources[2][3] = { { echoLeft, mixLeft, reverbLeft }, { echoRight, mixRight, reverbRight } };
        // Only the first two output channels are written. A mono buffer gets the left sum, and any
        // further channels keep their content.
        for (int side = 0; side < std::min (2, buffer.getNumChannels()); ++side)
        {
            float* out = buffer.getWritePointer (side);
            for (int k = 0; k < n; ++k)
                out[k] = std::tanh (s.outputDcBlockers[(size_t) side].process ((sources[side][0][k] + sources[side][1][k] + sources[side][2][k]) * gain));
        }
    }

    MirelProcessor& shell;
    VoiceBank bank;
    VoiceParams params;

private:
    // Grows the sample count only, but reshapes the buffer on any change of channel count.
    // avoidReallocating reuses storage that is already large enough.
    static void ensureLength (juce::AudioBuffer<float>& buffer, int channels, int n)
    {
        if (buffer.getNumSamples() < n || buffer.getNumChannels() != channels)
            buffer.setSize (channels, n, false, false, true);
    }
    // Cycles per sample for a pitch-like value: 5 gives 440 Hz and each unit doubles it, so at
    // 48000 Hz value 5 gives about 0.00917.
    static double rateIncrement (float value, double sampleRate) { return (double) (440.0f * std::exp2 (value - 5.0f)) / sampleRate; }
    // Wraps by the whole part, so an increment of one cycle or more still lands in 0..1.
    static void advance (double& phase, double increment)
    {
        phase += increment;
        if (phase >= 1.0)
            phase -= std::floor (phase);
    }

    // Notes, bend, wheel, pressure, sustain and all-notes-off, as the processor dispatches them.
    void handleMidi (const juce::uint8* data, int numBytes)
    {
        // Missing data bytes read as 0.
        const int status = data[0];
        const int d1 = numBytes > 1 ? data[1] : 0;
        const int d2 = numBytes > 2 ? data[2] : 0;
        switch (status & 0xF0)
        {
            case 0x90:
                if (d2 > 0)
                {
                    // A struck key is taken off the deferred list so that lifting the pedal does
                    // not end this new note. Velocity 127 maps to 10 and 64 to about 5.04.
                    sustainedKeys.erase (std::remove (sustainedKeys.begin(), sustainedKeys.end(), d1), sustainedKeys.end());
                    bank.noteOn (d1, (float) d2 / 127.0f * 10.0f, params);
                    break;
                }
                // A note-on with velocity 0 is handled as a note-off.
                [[fallthrough]];
            case 0x80:
                // While the pedal is down, releases are deferred in arrival order until pedal-up.
                if (sustainPedal)
                    sustainedKeys.push_back (d1);
                else
                    bank.noteOff (d1, params);
                break;
            case 0xE0:
            {
                // A 14-bit bend centred on 8192: d1 0 with d2 64 gives 0, and the extremes give -1
                // and 8191/8192.
                shell.pitchBend = (float) ((d2 * 128 + d1) - 8192) / 8192.0f;
                const int row = MirelProcessor::getModuleIndexMap()[MirelModule::bendRange];
                // A bend-range entry without a row reads as no range.
                const float range = row >= 0 ? shell.rawParameters[(size_t) row]->load() : 0.0f;
                // The bend is a fraction of an octave. If bendSemitones gives 2, a full bend up
                // yields about 0.167.
                params.bend = (float) MirelProcessor::bendSemitones (range) / 12.0f * shell.pitchBend;
                break;
            }
            case 0xD0:
                // Channel pressure has one data byte, so d1 carries the value, scaled to 0..10.
                shell.channelPressure = (float) d1 / 127.0f;
                params.pressure = shell.channelPressure * 10.0f;
                break;
            case 0xB0:
                if (d1 == 1)
                {
                    shell.modWheel = (float) d2 / 127.0f;
                    params.wheel = shell.modWheel * 10.0f;
                }
                else if (d1 == 64)
                {
                    // The pedal counts as down from 64 up. On release, the deferred keys get their
                    // noteOffs in arrival order.
                    sustainPedal = d2 >= 64;
                    if (! sustainPedal)
                    {
                        for (const int key : sustainedKeys)
                            bank.noteOff (key, params);
                        sustainedKeys.clear();
                    }
                }
                else if (d1 == 120 || d1 == 123)
                {
                    // Controllers 120 and 123 also drop the deferred keys, so a later pedal
                    // release sends nothing.
                    sustainedKeys.clear();
                    bank.allNotesOff();
                }
                break;
            default:
                break;
        }
    }

    bool sustainPedal = false, lastMonoMode = false;
    std::vector<int> sustainedKeys;
};
}
