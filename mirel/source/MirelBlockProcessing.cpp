#include "MirelProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kSliceLength = 32;
constexpr std::uint32_t kGeneratorPinkSeeds[5] = { 1234, 2011, 2788, 3565, 4342 };

// Grows a work buffer to n samples when it is shorter, keeping its allocation otherwise.
void ensureLength (juce::AudioBuffer<float>& buffer, int channels, int n)
{
    if (buffer.getNumSamples() < n || buffer.getNumChannels() != channels)
        buffer.setSize (channels, n, false, false, true);
}

// Cycles per sample of a rate on the pitch scale (the power in single precision).
double rateIncrement (float value, double sampleRate)
{
    return (double) (440.0f * std::exp2 (value - 5.0f)) / sampleRate;
}

// The clock step of a beat position in clock units; a host's wild position (beyond the
// 64-bit range, or not a number) is held at the range ends or 0 instead of overflowing.
juce::int64 clockStep (double beats)
{
    const double step = std::floor (beats);
    if (! (step == step))
        return 0;
    return (juce::int64) juce::jlimit (-9.0e18, 9.0e18, step);
}

void advance (double& phase, double increment)
{
    phase += increment;
    if (phase >= 1.0)
        phase -= std::floor (phase);
}
}

std::array<MirelProcessor::PinkNoise, 5> MirelProcessor::seededGeneratorPink()
{
    std::array<PinkNoise, 5> pink {};
    for (size_t i = 0; i < pink.size(); ++i)
        pink[i].reset (kGeneratorPinkSeeds[i]);
    return pink;
}

void MirelProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    sampleRate = newSampleRate;
    const int m = juce::jmax (maximumExpectedSamplesPerBlock, kSliceLength);

    const auto shape = [m] (juce::AudioBuffer<float>& buffer, int channels)
    {
        if (buffer.getNumChannels() != channels || buffer.getNumSamples() != m)
            buffer.setSize (channels, m);
    };
    shape (voiceMixBuffer, 2);
    shape (effectBuffer, 4);
    shape (modulationBuffer, 6);

    voiceBank.prepare (newSampleRate);
    echo.prepare (newSampleRate);
    reverb.prepare (newSampleRate, m);

    const float dcCoefficient = 1.0f - (float) (2.0 * juce::MathConstants<double>::pi * 5.0 / newSampleRate);
    for (auto& blocker : outputDcBlockers)
        blocker.reset (dcCoefficient);

    lfoPhases.fill (0.0);
    generatorRandom.setSeed (1);
    generatorPink = seededGeneratorPink();

    echo.clear();
    reverb.reverb.reset();

    beatPosition = phaserLfoPhase = sampleHoldPhase = 0.0;
    sampleHoldStep = -1;
    sampleHoldValue = 0.0f;
    sustainedKeys.clear();
    sustainedKeys.reserve (1024);
    keyboardMidi.ensureSize (8192);

    mirel::getWavetables(); // built once per process, here rather than on the first note
    mirel::getSineTable();
}

float MirelProcessor::engineValue (int row) const
{
    if (row < 0 || row >= kNumParameters || rawParameters[(size_t) row] == nullptr)
        return 0.0f;

    auto& last = lastFiniteValues[(size_t) row];
    if (const float v = rawParameters[(size_t) row]->load (std::memory_order_relaxed); std::isfinite (v))
        last = v;
    return last;
}

void MirelProcessor::passMidiThroughKeyboard (juce::MidiBuffer& midi, int numSamples)
{
    const auto isLong = [] (const juce::MidiMessageMetadata& m) { return m.numBytes > 3; };
    if (std::none_of (midi.cbegin(), midi.cend(), isLong))
    {
        keyboardState.processNextMidiBuffer (midi, 0, numSamples, true);
        return;
    }

    keyboardMidi.clear();
    for (const auto metadata : midi)
        if (! isLong (metadata))
            keyboardMidi.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);

    keyboardState.processNextMidiBuffer (keyboardMidi, 0, numSamples, true);
    midi.clear();
    midi.addEvents (keyboardMidi, 0, -1, 0);
}

//==============================================================================
void MirelProcessor::handleMidiMessage (const juce::MidiMessage& message)
{
    handleMidiMessage (message.getRawData(), message.getRawDataSize());
}

void MirelProcessor::handleMidiMessage (const juce::uint8* data, int numBytes)
{
    if (data == nullptr || numBytes < 1)
        return;

    const int status = data[0];
    const int d1 = numBytes > 1 ? data[1] : 0;
    const int d2 = numBytes > 2 ? data[2] : 0;
    if (d1 > 127 || d2 > 127)
        return;

    const auto& map = getModuleIndexMap();

    switch (status & 0xF0)
    {
        case 0x90:
            if (d2 > 0)
            {
                sustainedKeys.erase (std::remove (sustainedKeys.begin(), sustainedKeys.end(), d1), sustainedKeys.end());
                voiceBank.noteOn (d1, (float) d2 / 127.0f * 10.0f, voiceParams);
                break;
            }
            [[fallthrough]];
        case 0x80:
            if (sustainPedal)
                sustainedKeys.push_back (d1);
            else
                voiceBank.noteOff (d1, voiceParams);
            break;

        case 0xE0:
        {
            pitchBend = (float) ((d2 * 128 + d1) - 8192) / 8192.0f;
            const float range = engineValue (map[MirelModule::bendRange]);
            voiceParams.bend = (float) bendSemitones (range) / 12.0f * pitchBend;
            break;
        }

        case 0xD0:
            channelPressure = (float) d1 / 127.0f;
            voiceParams.pressure = channelPressure * 10.0f;
            break;

        case 0xB0:
            if (d1 == 1)
            {
                modWheel = (float) d2 / 127.0f;
                voiceParams.wheel = modWheel * 10.0f;
            }
            else if (d1 == 64)
            {
                if (d2 >= 64)
                    sustainPedal = true;
                else
                {
                    sustainPedal = false;
                    for (const int key : sustainedKeys)
                        voiceBank.noteOff (key, voiceParams);
                    sustainedKeys.clear();
                }
            }
            else if (d1 == 120 || d1 == 123)
            {
                sustainedKeys.clear();
                voiceBank.allNotesOff();
            }
            break;

        default:
            break;
    }
}

//==============================================================================
void MirelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();

    // A host that skips prepareToPlay still gets a working engine.
    if (echo.lineLeft.buffer.empty())
        prepareToPlay (sampleRate, n);

    ensureLength (voiceMixBuffer, 2, n);
    ensureLength (modulationBuffer, 6, n);
    ensureLength (effectBuffer, 4, n);

    passMidiThroughKeyboard (midi, n);
    updateVoiceParams (voiceParams);

    if (voiceParams.mono != lastMonoMode)
    {
        voiceBank.allNotesOff();
        lastMonoMode = voiceParams.mono;
    }

    using namespace MirelModule;
    const auto& map = getModuleIndexMap();
    const auto value = [&] (int entry) { return engineValue (map[(size_t) entry]); };
    const auto choice = [&] (int entry) { return getChoiceIndex (map[(size_t) entry], value (entry)); };

    // LFO 1-4.
    for (int j = 0; j < 4; ++j)
    {
        const int base = lfo1Wave + lfoStride * j;
        const double increment = rateIncrement (value (base + lfoRateField), sampleRate);
        const float scale = isSwitchOn (value (base + lfoRangeField)) ? 1.0f : 0.005f;
        const int wave = choice (base + lfoWaveField);
        float* out = modulationBuffer.getWritePointer (j);
        auto& phase = lfoPhases[(size_t) j];
        for (int k = 0; k < n; ++k)
        {
            out[k] = lfoWave (wave, (float) phase, generatorRandom, generatorPink[(size_t) j]) * 5.0f * scale;
            advance (phase, increment);
        }
    }

    // Tempo and the clocked sample-and-hold.
    double bpm = defaultTempo;
    if (auto* playHead = getPlayHead())
        if (const auto position = playHead->getPosition())
        {
            if (const auto hostBpm = position->getBpm())
                bpm = *hostBpm;
            if (position->getIsPlaying())
                if (const auto ppq = position->getPpqPosition())
                    beatPosition = *ppq;
        }

    {
        const double clock = (double) juce::jmax (value (shClock), 0.01f);
        const double increment = rateIncrement (value (shRate), sampleRate);
        const int wave = choice (shWave);
        const double beatsPerSample = bpm / 60.0 / sampleRate;
        float* out = modulationBuffer.getWritePointer (4);
        for (int k = 0; k < n; ++k)
        {
            const auto step = clockStep (beatPosition / clock);
            if (step != sampleHoldStep)
            {
                sampleHoldStep = step;
                sampleHoldValue = lfoWave (wave, (float) sampleHoldPhase, generatorRandom, generatorPink[4]) * 5.0f;
            }
            out[k] = sampleHoldValue;
            beatPosition += beatsPerSample;
            advance (sampleHoldPhase, increment);
        }
    }

    // Phaser LFO, 0..10. Only the phasers read it: while none runs, the phase moves alone.
    {
        const double increment = rateIncrement (value (phaserRate), sampleRate);
        float* out = modulationBuffer.getWritePointer (5);
        const bool read = voiceParams.phaserOn;
        for (int k = 0; k < n; ++k)
        {
            if (read)
                out[k] = (float) (5.0 + 5.0 * std::sin (2.0 * juce::MathConstants<double>::pi * phaserLfoPhase));
            phaserLfoPhase += increment;
            if (phaserLfoPhase >= 1.0)
                phaserLfoPhase -= 1.0;
        }
    }

    for (int j = 0; j < 4; ++j)
        voiceParams.lfo[(size_t) j] = modulationBuffer.getReadPointer (j);
    voiceParams.sampleHold = modulationBuffer.getReadPointer (4);
    voiceParams.phaserLfo = modulationBuffer.getReadPointer (5);

    // Voices in slices, with the slice's MIDI applied at its start.
    float* mixLeft = voiceMixBuffer.getWritePointer (0);
    float* mixRight = voiceMixBuffer.getWritePointer (1);
    std::fill (mixLeft, mixLeft + n, 0.0f);
    std::fill (mixRight, mixRight + n, 0.0f);

    auto event = midi.cbegin();
    const auto lastEvent = midi.cend();
    for (int offset = 0; offset < n; offset += kSliceLength)
    {
        const int length = juce::jmin (kSliceLength, n - offset);
        for (; event != lastEvent && (*event).samplePosition < offset + length; ++event)
        {
            const auto metadata = *event;
            handleMidiMessage (metadata.data, metadata.numBytes);
        }
        voiceBank.render (mixLeft, mixRight, offset, length, voiceParams);
    }
    midi.clear();

    // Echo and reverb side by side on the voice mix.
    float* echoLeft = effectBuffer.getWritePointer (0);
    float* echoRight = effectBuffer.getWritePointer (1);
    float* reverbLeft = effectBuffer.getWritePointer (2);
    float* reverbRight = effectBuffer.getWritePointer (3);
    std::copy (mixLeft, mixLeft + n, echoLeft);
    std::copy (mixRight, mixRight + n, echoRight);
    echo.process (echoLeft, echoRight, n, value (echoTime), value (echoRepeats), value (echoMix), isSwitchOn (value (echoPingPong)));
    reverb.process (mixLeft, mixRight, reverbLeft, reverbRight, n, value (reverbSize), value (reverbWidth), value (reverbDamp), value (reverbMix));

    // Output stage: trim, DC blocker, tanh.
    const float gain = trim.load() * 0.0155f;
    const int channels = buffer.getNumChannels();
    float* outputs[2] = { channels > 0 ? buffer.getWritePointer (0) : nullptr, channels > 1 ? buffer.getWritePointer (1) : nullptr };
    const float* sources[2][3] = { { echoLeft, mixLeft, reverbLeft }, { echoRight, mixRight, reverbRight } };

    for (int side = 0; side < 2; ++side)
    {
        float peak = 0.0f;
        auto& blocker = outputDcBlockers[(size_t) side];
        for (int k = 0; k < n; ++k)
        {
            const float x = (sources[side][0][k] + sources[side][1][k] + sources[side][2][k]) * gain;
            const float y = std::tanh (blocker.process (x));
            if (outputs[side] != nullptr)
                outputs[side][k] = y;
            peak = juce::jmax (peak, std::abs (y));
        }

        const float fall = (float) n * 20.0f / (float) sampleRate;
        const float level = peak > 0.0f ? juce::jmax (20.0f * std::log10 (peak), -60.0f) : -60.0f;
        meterDb[(size_t) side].exchange (juce::jmax (meterDb[(size_t) side].load() - fall, level));
    }

    for (int channel = 2; channel < channels; ++channel)
        buffer.clear (channel, 0, n);
}
