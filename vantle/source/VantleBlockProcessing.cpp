/*
 * Turns each host block into the instrument's output. MIDI first passes through the keyboard
 * state, then the block is cut into slices of kSliceLength samples. For each slice, the MIDI
 * events before its end are dispatched, the sequencer is clocked unless it is keyed, and the voice
 * bank renders into one mono mix buffer. The mix then goes through the effects, the trim gain, a
 * DC blocker and a tanh saturation, and is copied to the first two output channels. prepareToPlay
 * must run first, since it sizes the scratch buffers, prepares the voices and effects, and resets
 * the clocks and DC blocker state.
 */
#include "VantleProcessor.h"
#include "VantleVectorMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // MIDI events and sequencer clocking take effect only at slice boundaries, so their timing is
    // quantised to 32 samples, about 0.67 ms at 48 kHz.
    constexpr int kSliceLength = 32;

    // Grows a scratch buffer to one channel of at least the given length and never shrinks it, so
    // a block larger than the one announced to prepareToPlay still fits.
    void ensureSize (juce::AudioBuffer<float>& buffer, int samples)
    {
        if (buffer.getNumChannels() != 1 || buffer.getNumSamples() < samples)
            buffer.setSize (1, samples);
    }
}

void VantleProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    sampleRate = newSampleRate;
    const int n = std::max (kSliceLength, maximumExpectedSamplesPerBlock);
    if (mixBuffer.getNumChannels() != 1 || mixBuffer.getNumSamples() != n)
        mixBuffer.setSize (1, n);
    if (vibratoBuffer.getNumChannels() != 1 || vibratoBuffer.getNumSamples() != n)
        vibratoBuffer.setSize (1, n);

    voiceBank.prepare (newSampleRate);
    effects.prepare (newSampleRate);

    clockPhase = 0.0;
    vibratoPhase = 0.0;
    // -1 stands for no host step yet, so the first host position seen advances the sequencer.
    lastHostStep = -1;
    // The pole sits just under 1 and moves closer to 1 as the rate rises: at 48 kHz, R = 1 -
    // 31.4159 / 48000 ≈ 0.99935.
    effects.dcBlocker.R = 1.0f - (float) (31.41592653589793 / newSampleRate);
    displayStep.exchange (-1);
    keyboardMidi.ensureSize (8192);
}

void VantleProcessor::passMidiThroughKeyboard (juce::MidiBuffer& midi, int numSamples)
{
    // Messages longer than three bytes, such as sysex, are kept from the keyboard state and
    // dropped from the block's MIDI. The common case, where every message is short, is processed
    // in place without a copy.
    const auto isLong = [] (const juce::MidiMessageMetadata& m) { return m.numBytes > 3; };
    if (std::none_of (midi.cbegin(), midi.cend(), isLong))
    {
        // With injection on, the keyboard state also merges notes played on the on-screen keyboard
        // into midi.
        keyboardState.processNextMidiBuffer (midi, 0, numSamples, true);
        return;
    }

    keyboardMidi.clear();
    for (const auto metadata : midi)
        if (! isLong (metadata))
            keyboardMidi.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);

    keyboardState.processNextMidiBuffer (keyboardMidi, 0, numSamples, true);
    midi.clear();
    // The filtered copy, now holding any injected keyboard notes, replaces the host buffer, so the
    // slice loop sees the same events.
    midi.addEvents (keyboardMidi, 0, -1, 0);
}

void VantleProcessor::dispatchMidi (const juce::uint8* data, int size)
{
    if (size < 1)
        return;
    const int status = data[0] & 0xf0;
    const int data1 = size > 1 ? data[1] : 0;
    const int data2 = size > 2 ? data[2] : 0;

    // A note-on with velocity 0 counts as a note-off.
    if (status == 0x90 && data2 != 0)
        voiceBank.noteOn (data1, data2, snapshot);
    else if (status == 0x80 || status == 0x90)
        voiceBank.noteOff (data1, snapshot);
    else if (status == 0xe0)
    {
        // The 14-bit bend is centred at 8192 and maps to -1 up to just under 1. Bytes 0x00, 0x40
        // give 0, and 0x7f, 0x7f give 8191/8192.
        pitchBend = (float) (((data2 << 7) | data1) - 8192) / 8192.0f;
        snapshot.pitchBend = pitchBend;
    }
    else if (status == 0xb0 && (data1 == 123 || data1 == 120))
        voiceBank.allNotesOff();
}

VantleProcessor::SequencerClock VantleProcessor::sequencerClock()
{
    SequencerClock clock;
    // seqRate is rounded to steps per four beats and kept at least 1, so stepBeats never divides
    // by zero.
    clock.divisions = std::max (1, juce::roundToInt ((double) rawValue (VantleRow::seqRate)));
    if (auto* head = getPlayHead())
        clock.position = head->getPosition();
    return clock;
}

void VantleProcessor::clockSequencer (int start, int length) { clockSequencer (start, length, sequencerClock()); }

void VantleProcessor::clockSequencer (int start, int length, const SequencerClock& clock)
{
    // Beats per step: 4 divisions give 1 beat, 16 give 0.25.
    const double stepBeats = 4.0 / clock.divisions;
    const auto& blockPosition = clock.position;

    // A tempo that is not a positive finite number counts as none.
    double bpm = 120.0;
    if (blockPosition.hasValue())
        if (auto tempo = blockPosition->getBpm(); tempo.hasValue() && std::isfinite (*tempo) && *tempo > 0.0)
            bpm = *tempo;

    if (blockPosition.hasValue() && blockPosition->getIsPlaying())
    {
        const auto ppq = blockPosition->getPpqPosition();
        // Step index at the slice's start is ppq plus the slice offset in beats, divided by
        // stepBeats. For example, ppq 3.0, start 0 and stepBeats 1 give step 3. The 1e-9 keeps a
        // position exactly on a boundary from flooring to the step before.
        const double steps = ppq.hasValue() ? std::floor (((double) start / sampleRate * bpm / 60.0 + *ppq) / stepBeats + 1e-9)
                                            : 0.0;

        // A position that is not a number or lies beyond any step index runs the free clock.
        if (ppq.hasValue() && std::abs (steps) < 9.0e18)
        {
            const auto idx = (std::int64_t) steps;
            // Only a change of index advances, and only once, even when several steps were
            // skipped. clockPhase is zeroed so the free clock starts afresh when the transport
            // stops.
            if (idx != lastHostStep)
            {
                lastHostStep = idx;
                voiceBank.advanceStep (snapshot);
            }
            clockPhase = 0.0;
            return;
        }
    }

    lastHostStep = -1;
    // The free clock adds a fraction of a step per slice. At 120 bpm, stepBeats 1 and 48 kHz, 32
    // samples add 0.00133, so a step falls every 24000 samples.
    clockPhase += (double) length / sampleRate * bpm / 60.0 / stepBeats;
    if (clockPhase >= 1.0)
    {
        // Only the fractional part is kept, so at most one step advances per slice.
        clockPhase -= std::floor (clockPhase);
        voiceBank.advanceStep (snapshot);
    }
}

void VantleProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();

    ensureSize (mixBuffer, n);
    ensureSize (vibratoBuffer, n);

    passMidiThroughKeyboard (midi, n);

    updateParameterSnapshot();
    // Switching mono on or off releases every voice first.
    if (snapshot.monoOn != lastMono)
    {
        voiceBank.allNotesOff();
        lastMono = snapshot.monoOn;
    }

    float* vibrato = vibratoBuffer.getWritePointer (0);
    // vibRate is on the pitch scale (5 is 440 Hz) and becomes cycles per sample. For example,
    // vibRate 0 gives 13.75 Hz.
    const double vibratoIncrement = (double) (440.0f * std::exp2 (rawValue (VantleRow::vibRate) - 5.0f)) / sampleRate;
    VantleVectorMath::fillSine (vibrato, n, vibratoPhase, vibratoIncrement, 5.0f);
    snapshot.vibrato = vibrato;

    // Read once per block, so every slice uses the same play-head position and division count.
    const SequencerClock clock = sequencerClock();

    float* mix = mixBuffer.getWritePointer (0);
    juce::FloatVectorOperations::clear (mix, std::max (n, 0));

    auto event = midi.cbegin();
    const auto end = midi.cend();
    for (int start = 0; start < n; start += kSliceLength)
    {
        const int length = std::min (kSliceLength, n - start);
        // Every event before the slice's end is dispatched before the slice renders, so a note can
        // start up to 31 samples early.
        for (; event != end && (*event).samplePosition < start + length; ++event)
        {
            const auto metadata = *event;
            dispatchMidi (metadata.data, metadata.numBytes);
        }

        if (! snapshot.seqKeyed)
            clockSequencer (start, length, clock);

        voiceBank.render (mix, start, length, snapshot);
    }

    displayStep.exchange (voiceBank.step);
    midi.clear();

    const VantleEffectParameters effectValues {
        rawValue (VantleRow::flangeRate), rawValue (VantleRow::flangeMod), rawValue (VantleRow::flangeTone),
        rawValue (VantleRow::flangeFeedback), rawValue (VantleRow::flangeAmount),
        rawValue (VantleRow::echoDelay), rawValue (VantleRow::echoRepeat), rawValue (VantleRow::echoAmount)
    };
    effects.process (mix, n, effectValues);

    auto& dc = effects.dcBlocker;
    // The trim gain is applied before the DC blocker and the saturation, so trim sets how hard
    // tanh is driven.
    const float g = trim.load() * 0.025f;
    const int channels = buffer.getNumChannels();
    float* left = channels > 0 ? buffer.getWritePointer (0) : nullptr;
    float* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    // The DC blocker on locals, so that the stores into mix leave its state in registers.
    const float r = dc.R;
    float x1 = dc.x1, y1 = dc.y1;
    for (int i = 0; i < n; ++i)
    {
        const float x = g * mix[i];
        // One-pole high-pass: y = x - x[n-1] + R * y[n-1].
        const float y = x - x1 + r * y1;
        x1 = x;
        y1 = y;
        mix[i] = y;
    }
    dc.x1 = x1;
    dc.y1 = y1;
    // The saturation in place, four samples at a time (the last group padded with zeros).
    const int whole = std::max (n, 0) & ~3;
    VantleVectorMath::tanhs (mix, mix, whole);
    if (whole < n)
    {
        const size_t tail = sizeof (float) * (size_t) (n - whole);
        VantleVectorMath::Float4 y {};
        std::memcpy (&y, mix + whole, tail);
        const VantleVectorMath::Float4 out = VantleVectorMath::tanhFloat (y);
        std::memcpy (mix + whole, &out, tail);
    }
    // The mono mix is copied to the first two channels; a one-channel buffer gets only channel 0.
    for (float* channel : { right, left })
        if (channel != nullptr)
            std::memcpy (channel, mix, sizeof (float) * (size_t) std::max (n, 0));

    for (int ch = 2; ch < channels; ++ch)
        buffer.clear (ch, 0, n);
}

void VantleProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The full render runs, so the voices, the sequencer and the effect state keep moving while
    // bypassed; only the output is silenced.
    processBlock (buffer, midi);
    buffer.clear();
}
