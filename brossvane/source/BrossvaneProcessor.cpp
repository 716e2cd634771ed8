/*
 * Turns incoming MIDI into a mono organ mix and then into stereo output. Each block, the host MIDI
 * is merged with the on-screen keyboard and the parameters are read once into engineParams. A
 * vibrato signal is then rendered for the whole block. The voices are rendered in slices of up to
 * 32 samples, and the MIDI events that fall before a slice's end are applied just before that
 * slice. The mix then goes through the effect section into left and right, and each side is scaled
 * by the program trim and saturated.
 */
#include "BrossvaneProcessor.h"

#include "FastMath.h"

#include <algorithm>
#include <cmath>

namespace
{
// Granularity of MIDI timing within a block, and also the smallest size the mix and vibrato
// buffers are prepared to.
constexpr int kSliceLength = 32;
} // namespace

BrossvaneProcessor::BrossvaneProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "Brossvane", createParameterLayout())
{
    // Caches the atomic for each row so that raw() can read it by index. lastFiniteValues starts
    // at the table defaults, which raw() returns until it first reads a finite value.
    for (int i = 0; i < kNumParameters; ++i)
    {
        rawParameters[i] = apvts.getRawParameterValue (kParameterTable[i].id);
        lastFiniteValues[i] = kParameterTable[i].defaultValue;
    }

    // Applying program 0 here means the parameters start from the first factory program, not from
    // the table defaults.
    programs = makeFactoryPrograms();
    if (! programs.isEmpty())
        setCurrentProgram (0);
}

BrossvaneProcessor::~BrossvaneProcessor() = default;

bool BrossvaneProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // processBlock still handles fewer channels by clearing them.
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

//==============================================================================
void BrossvaneProcessor::setCurrentProgram (int index)
{
    // The unsigned cast turns a negative index into a huge one, so one comparison rejects both
    // ends.
    if ((unsigned) index >= (unsigned) programs.size())
        return;

    const auto& program = programs.getReference (index);
    currentProgram.exchange (index);
    trim.exchange (program.trim);

    // Program values are raw panel units, so they are converted to the normalised 0..1 form that
    // setValueNotifyingHost takes; the host is told of each change.
    for (int i = 0; i < kNumParameters; ++i)
        if (auto* parameter = apvts.getParameter (kParameterTable[i].id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (program.values[i]));
}

const juce::String BrossvaneProcessor::getProgramName (int index)
{
    if ((unsigned) index >= (unsigned) programs.size())
        return {};
    return programs.getReference (index).name;
}

void BrossvaneProcessor::changeProgramName (int index, const juce::String& newName)
{
    if ((unsigned) index >= (unsigned) programs.size())
        return;
    // Only the first 32 characters are kept; the factory table itself is never changed.
    programs.getReference (index).name = newName.substring (0, 32);
}

//==============================================================================
void BrossvaneProcessor::prepareToPlay (double rate, int maximumBlock)
{
    sampleRate = rate;
    // The buffers are reallocated only when their size differs, so repeated prepares at the same
    // size keep the existing storage.
    const int m = std::max (kSliceLength, maximumBlock);
    for (auto* b : { &mixBuffer, &vibratoBuffer })
        if (b->getNumChannels() != 1 || b->getNumSamples() != m)
            b->setSize (1, m);

    voices.prepareAll();
    effects.prepare (rate, m);
    for (auto& blocker : dcBlockers)
        blocker.prepare (rate);

    std::fill (std::begin (sustainedNotes), std::end (sustainedNotes), false);
    vibratoPhase = 0.0;
    // Reserves 8192 bytes for the filtered copy made in passMidiThroughKeyboard, so that typical
    // blocks add events there without allocating.
    keyboardMidi.ensureSize (8192);
}

float BrossvaneProcessor::raw (int row) const
{
    // A NaN or infinite read leaves the cache as it was; for example, a NaN drive gives the last
    // finite drive, or the default if none was seen.
    if (const float v = rawParameters[row]->load (std::memory_order_relaxed); std::isfinite (v))
        lastFiniteValues[row] = v;
    return lastFiniteValues[row];
}

void BrossvaneProcessor::passMidiThroughKeyboard (juce::MidiBuffer& midi, int numSamples)
{
    const auto isLong = [] (const juce::MidiMessageMetadata& m) { return m.numBytes > 3; };
    if (std::none_of (midi.cbegin(), midi.cend(), isLong))
    {
        // Fast path: the host buffer is handed over as it is, and the final true lets the keyboard
        // state inject its on-screen notes.
        keyboardState.processNextMidiBuffer (midi, 0, numSamples, true);
        return;
    }

    // Otherwise the short messages are copied in order, the copy is processed, and the result
    // replaces the host buffer, so the long messages are gone from midi.
    keyboardMidi.clear();
    for (const auto metadata : midi)
        if (! isLong (metadata))
            keyboardMidi.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);

    keyboardState.processNextMidiBuffer (keyboardMidi, 0, numSamples, true);
    midi.clear();
    midi.addEvents (keyboardMidi, 0, -1, 0);
}

void BrossvaneProcessor::snapshotEngineParams()
{
    auto& p = engineParams;
    p.rate = sampleRate;
    // levels is indexed by harmonic number minus one, and only nine entries are written, so
    // zeroing first keeps every other harmonic silent.
    std::fill (std::begin (p.levels), std::end (p.levels), 0.0f);
    for (int i = 0; i < kNumDrawbars; ++i)
        p.levels[kHarmonicNumbers[i] - 1] = raw (ParamRow::drawbar1 + i);

    // Rounded to the nearest whole number and clamped; for example, 1.6 gives 2 and -0.3 gives 0.
    p.percussion = (int32_t) juce::jlimit (0L, 2L, std::lround (raw (ParamRow::percussion)));
    p.transistor = raw (ParamRow::transistor);
    p.click = raw (ParamRow::click);
    p.volume = raw (ParamRow::volume);
    p.drive = raw (ParamRow::drive);
    p.shape = raw (ParamRow::shape);
    p.limit = raw (ParamRow::limit);
    // This holds the bend left by the previous block; bends inside this block update
    // engineParams.bend directly in handleMidiEvent.
    p.bend = pitchBend;
}

void BrossvaneProcessor::renderVibratoLfo (int count)
{
    const auto mode = (int) juce::jlimit (0L, 3L, std::lround (raw (ParamRow::vibrato)));
    // Octaves relative to 440 Hz at pitch 5; for example, vibRate 0 in mode V1 gives 440 × 2^-7.5
    // ≈ 2.43 Hz.
    const float hz = 440.0f * std::exp2 (raw (ParamRow::vibRate) + kVibratoRateOffsets[mode] - 5.0f);
    const float depth = (raw (ParamRow::vibDepth) + kVibratoDepths[mode]) * 0.1f;
    const double increment = hz / sampleRate;

    float* vib = vibratoBuffer.getWritePointer (0);
    for (int i = 0; i < count; ++i)
    {
        // The phase is kept in cycles and wrapped into [0, 1), so the angles handed to the sine
        // stay within 0..2π.
        vib[i] = juce::MathConstants<float>::twoPi * (float) vibratoPhase;
        vibratoPhase += increment;
        if (vibratoPhase >= 1.0)
            vibratoPhase -= 1.0;
    }
    // Replaces the angles in place with their sines; the scaling below then works on the sine
    // values.
    fastmath::sin (vib, count);
    for (int i = 0; i < count; ++i)
        vib[i] = vib[i] * 5.0f * depth;
}

void BrossvaneProcessor::handleMidiEvent (const juce::uint8* data, int size)
{
    if (size < 1)
        return;

    // Status high nibble; the channel nibble is dropped, so every channel plays.
    const int type = data[0] & 0xF0;
    // Channel messages handled here carry two data bytes; shorter ones are ignored.
    if (type < 0x80 || type == 0xF0 || type == 0xC0 || type == 0xD0 || size < 3)
        return;

    const int d1 = data[1] & 0x7F;
    const int d2 = data[2] & 0x7F;

    // A note-on with velocity 0 falls through to the note-off branch. Clearing the flag means a
    // later pedal release does not end the retriggered note, unless its key is lifted again while
    // the pedal is still down.
    if (type == 0x90 && d2 != 0)
    {
        sustainedNotes[d1] = false;
        voices.allocateVoice (d1, engineParams.rate);
    }
    else if (type == 0x80 || type == 0x90)
    {
        if (sustainPedal)
            sustainedNotes[d1] = true;
        else
            voices.noteOff (d1);
    }
    else if (type == 0xE0)
    {
        // The 14-bit value d2×128+d1 is centred on 8192 and scaled; for example, 0x40,0 gives 0,
        // 0,0 gives -1, and 127,127 gives 8191/8192.
        pitchBend = (float) (((d2 * 128) | d1) - 8192) * (1.0f / 8192.0f);
        // Also written into engineParams so that later slices of this block use it.
        engineParams.bend = pitchBend;
    }
    else if (type == 0xB0)
    {
        if (d1 == 64)
        {
            // The pedal counts as down at 64 and above. On release, every note held only by the
            // pedal gets its note-off.
            sustainPedal = d2 >= 64;
            if (! sustainPedal)
                for (int k = 0; k < 128; ++k)
                    if (sustainedNotes[k])
                    {
                        sustainedNotes[k] = false;
                        voices.noteOff (k);
                    }
        }
        else if (d1 == 123 || d1 == 120)
        {
            // All Sound Off (120) and All Notes Off (123) take the same path.
            voices.resetAll();
            std::fill (std::begin (sustainedNotes), std::end (sustainedNotes), false);
        }
    }
}

void BrossvaneProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();

    // Only grows when a block is longer than prepared; the old contents are not kept.
    for (auto* b : { &mixBuffer, &vibratoBuffer })
        if (n > b->getNumSamples())
            b->setSize (1, n, false, false, true);

    passMidiThroughKeyboard (midi, n);

    // Parameter changes made during a block take effect from the next block.
    snapshotEngineParams();
    renderVibratoLfo (n);

    float* mix = mixBuffer.getWritePointer (0);
    const float* vib = vibratoBuffer.getReadPointer (0);
    std::fill (mix, mix + n, 0.0f);

    // The iterator carries across slices, so each event is handled once and in order.
    auto event = midi.cbegin();
    const auto end = midi.cend();
    for (int offset = 0; offset < n; offset += kSliceLength)
    {
        const int length = std::min (kSliceLength, n - offset);
        // An event is applied before the slice that contains its position; for example, with n =
        // 100, an event at 40 is handled before rendering 32..63.
        for (; event != end && (*event).samplePosition < offset + length; ++event)
        {
            const auto metadata = *event;
            handleMidiEvent (metadata.data, metadata.numBytes);
        }
        voices.renderAll (mix + offset, vib + offset, length, engineParams);
    }
    midi.clear();

    // Below two channels no audio is written, but the MIDI has still been handled and the voices
    // have advanced.
    if (buffer.getNumChannels() < 2)
    {
        buffer.clear();
        return;
    }

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);
    effects.process (mix, left, right, n, raw (ParamRow::loPass), raw (ParamRow::hiPass), raw (ParamRow::size),
                     raw (ParamRow::width), raw (ParamRow::damp), raw (ParamRow::mix));

    // The gain is applied first, then the DC blocker (when enabled), then tanh, in that order
    // inside saturateOutput.
    const float gain = trim.load() * 0.07f;
    saturateOutput (left, n, gain, dcBlockers[0], dcBlockerEnabled);
    saturateOutput (right, n, gain, dcBlockers[1], dcBlockerEnabled);

    for (int ch = 2; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, n);
}

// Plug-in entry point that the JUCE wrapper calls to create the processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrossvaneProcessor();
}
