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
// A block: the voices in slices on the block's parameters and modulation, then the
// effects and the output stage.
void MirelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();

    prepareBlock (n);
    passMidiThroughKeyboard (midi, n);
    updateVoiceParams (voiceParams);
    followPlayMode();
    renderLfos (n);
    renderSampleHold (n, readHostTempo());
    renderPhaserLfo (n);
    const BlockSignals signals = blockSignals (n);
    renderVoices (signals, midi);
    renderEffects (signals);
    writeOutput (signals, buffer);
}

void MirelProcessor::prepareBlock (int n)
{
    // A host that skips prepareToPlay still gets a working engine.
    if (echo.lineLeft.buffer.empty())
        prepareToPlay (sampleRate, n);

    ensureLength (voiceMixBuffer, 2, n);
    ensureLength (modulationBuffer, 6, n);
    ensureLength (effectBuffer, 4, n);
}

void MirelProcessor::followPlayMode()
{
    if (voiceParams.mono != lastMonoMode)
    {
        voiceBank.allNotesOff();
        lastMonoMode = voiceParams.mono;
    }
}

float MirelProcessor::moduleValue (int entry) const
{
    return engineValue (getModuleIndexMap()[(size_t) entry]);
}

int MirelProcessor::moduleChoice (int entry) const
{
    return getChoiceIndex (getModuleIndexMap()[(size_t) entry], moduleValue (entry));
}

// LFO 1-4 into modulation rows 0-3, each LFO over the whole block before the next (the
// noise shapes draw from the shared generator in that order). An LFO that no matrix cell
// reads and that draws nothing only moves its phase; its row holds zeros.
void MirelProcessor::renderLfos (int n)
{
    using namespace MirelModule;
    unsigned sourcesRead = 0;
    for (const auto& e : voiceParams.mainMatrix)
        sourcesRead |= 1u << e.source;
    for (const auto& e : voiceParams.panMatrix)
        sourcesRead |= 1u << e.source;

    for (int j = 0; j < 4; ++j)
    {
        const int base = lfo1Wave + lfoStride * j;
        const double increment = rateIncrement (moduleValue (base + lfoRateField), sampleRate);
        const float scale = isSwitchOn (moduleValue (base + lfoRangeField)) ? 1.0f : 0.005f;
        const int wave = moduleChoice (base + lfoWaveField);
        float* out = modulationBuffer.getWritePointer (j);
        auto& phase = lfoPhases[(size_t) j];
        if (mirel::lfoWaveDraws (wave) || (sourcesRead >> (mirel::Source::lfo1 + j) & 1u) != 0)
            for (int k = 0; k < n; ++k)
            {
                out[k] = lfoWave (wave, (float) phase, generatorRandom, generatorPink[(size_t) j]) * 5.0f * scale;
                advance (phase, increment);
            }
        else
        {
            std::fill (out, out + n, 0.0f);
            for (int k = 0; k < n; ++k)
                advance (phase, increment);
        }
        voiceParams.lfo[(size_t) j] = out;
    }
}

// The host's tempo, the default without one; a playing host also sets the beat position.
double MirelProcessor::readHostTempo()
{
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
    return bpm;
}

// The clocked sample-and-hold into modulation row 4: a new value at each clock step.
void MirelProcessor::renderSampleHold (int n, double bpm)
{
    using namespace MirelModule;
    const double clock = (double) juce::jmax (moduleValue (shClock), 0.01f);
    const double increment = rateIncrement (moduleValue (shRate), sampleRate);
    const int wave = moduleChoice (shWave);
    const double beatsPerSample = bpm / 60.0 / sampleRate;
    float* out = modulationBuffer.getWritePointer (4);
    // While the position stays within the held step (exactly so below 2^53 steps), the
    // step is the same and needs no floor.
    double heldStep = (double) sampleHoldStep;
    for (int k = 0; k < n; ++k)
    {
        const double position = beatPosition / clock;
        if (! (position >= heldStep && position < heldStep + 1.0))
        {
            const auto step = clockStep (position);
            if (step != sampleHoldStep)
            {
                sampleHoldStep = step;
                sampleHoldValue = lfoWave (wave, (float) sampleHoldPhase, generatorRandom, generatorPink[4]) * 5.0f;
            }
            heldStep = (double) sampleHoldStep;
        }
        out[k] = sampleHoldValue;
        beatPosition += beatsPerSample;
        advance (sampleHoldPhase, increment);
    }
    voiceParams.sampleHold = out;
}

// The phaser LFO, 0..10, into modulation row 5. Only the phasers read it: while none
// runs, the phase moves alone.
void MirelProcessor::renderPhaserLfo (int n)
{
    const double increment = rateIncrement (moduleValue (MirelModule::phaserRate), sampleRate);
    float* out = modulationBuffer.getWritePointer (5);
    if (voiceParams.phaserOn)
        for (int k = 0; k < n; ++k)
        {
            out[k] = (float) (5.0 + 5.0 * std::sin (2.0 * juce::MathConstants<double>::pi * phaserLfoPhase));
            phaserLfoPhase += increment;
            if (phaserLfoPhase >= 1.0)
                phaserLfoPhase -= 1.0;
        }
    else
        for (int k = 0; k < n; ++k)
        {
            phaserLfoPhase += increment;
            if (phaserLfoPhase >= 1.0)
                phaserLfoPhase -= 1.0;
        }
    voiceParams.phaserLfo = out;
}

MirelProcessor::BlockSignals MirelProcessor::blockSignals (int n)
{
    BlockSignals s;
    s.n = n;
    for (int side = 0; side < 2; ++side)
    {
        s.mix[side] = voiceMixBuffer.getWritePointer (side);
        s.echo[side] = effectBuffer.getWritePointer (side);
        s.reverb[side] = effectBuffer.getWritePointer (2 + side);
    }
    return s;
}

// The voices in slices into the mix, each slice's MIDI applied at its start.
void MirelProcessor::renderVoices (const BlockSignals& s, juce::MidiBuffer& midi)
{
    const int n = s.n;
    std::fill (s.mix[0], s.mix[0] + n, 0.0f);
    std::fill (s.mix[1], s.mix[1] + n, 0.0f);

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
        voiceBank.render (s.mix[0], s.mix[1], offset, length, voiceParams);
    }
    midi.clear();
}

// Echo and reverb side by side on the voice mix.
void MirelProcessor::renderEffects (const BlockSignals& s)
{
    using namespace MirelModule;
    const int n = s.n;
    std::copy (s.mix[0], s.mix[0] + n, s.echo[0]);
    std::copy (s.mix[1], s.mix[1] + n, s.echo[1]);
    echo.process (s.echo[0], s.echo[1], n, moduleValue (echoTime), moduleValue (echoRepeats), moduleValue (echoMix),
                  isSwitchOn (moduleValue (echoPingPong)));
    reverb.process (s.mix[0], s.mix[1], s.reverb[0], s.reverb[1], n, moduleValue (reverbSize),
                    moduleValue (reverbWidth), moduleValue (reverbDamp), moduleValue (reverbMix));
}

// Output stage: the three signals summed, trimmed, through the DC blocker and tanh into the
// first two channels (the rest cleared), and the level meters.
void MirelProcessor::writeOutput (const BlockSignals& s, juce::AudioBuffer<float>& buffer)
{
    const int n = s.n;
    const float gain = trim.load() * 0.0155f;
    const int channels = buffer.getNumChannels();
    for (int side = 0; side < 2; ++side)
    {
        float* out = channels > side ? buffer.getWritePointer (side) : nullptr;
        const float peak = outputSide (s.echo[side], s.mix[side], s.reverb[side], gain, outputDcBlockers[(size_t) side], out, n);
        const float fall = (float) n * 20.0f / (float) sampleRate;
        const float level = peak > 0.0f ? juce::jmax (20.0f * std::log10 (peak), -60.0f) : -60.0f;
        meterDb[(size_t) side].exchange (juce::jmax (meterDb[(size_t) side].load() - fall, level));
    }

    for (int channel = 2; channel < channels; ++channel)
        buffer.clear (channel, 0, n);
}

// One side of the output stage; out may be null (a missing channel). Returns the peak.
float MirelProcessor::outputSide (const float* echoed, const float* mixed, const float* reverberated, float gain,
                                  DcBlocker& blocker, float* out, int n) noexcept
{
    float peak = 0.0f;
    for (int k = 0; k < n; ++k)
    {
        const float x = (echoed[k] + mixed[k] + reverberated[k]) * gain;
        const float y = std::tanh (blocker.process (x));
        if (out != nullptr)
            out[k] = y;
        peak = juce::jmax (peak, std::abs (y));
    }
    return peak;
}
