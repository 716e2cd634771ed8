/*
 * Runs the processor's per-block audio path. Parameters are read with a fallback to the last
 * finite value and copied into a snapshot once per block. The engine renders into a mono work
 * buffer in 32-sample slices. In each slice the MIDI events that fall before the slice end are
 * applied first, then the step clock may fire a gate, then the engine renders the slice. The mono
 * mix then goes through gain, a DC blocker and tanh and is copied to the first two channels; any
 * further channels are cleared. prepareToPlay sets the rate, buffer, blocker coefficient and clock
 * state that processBlock relies on.
 */
#include "DuvonProcessor.h"

#include "LaneMath.h"

#include <algorithm>
#include <initializer_list>
#include <cmath>

namespace
{
    // MIDI events and step-clock gates are resolved once per slice, so their timing is only as
    // fine as 32 samples.
    constexpr int kSliceLength = 32;

    // Rounds to nearest, then clamps: 2.6 with a range of 0..2 rounds to 3 and clamps to 2.
    int roundedClamped (float value, int low, int high)
    {
        return juce::jlimit (low, high, juce::roundToInt (value));
    }

    // LaneMath::tanh of x[0 .. m - 1] in place, four at a time (x holds whole fours): at AVX
    // width where hasAvx(), with the same bits.
    LANES_AVX_KERNEL void shapeWide (float* x, int m)
    {
        for (int i = 0; i < m; i += 4)
            LaneMath::tanhWide (Float4::load (x + i)).store (x + i);
    }

    void shape (float* x, int m)
    {
        // Chosen at run time on each call.
        if (hasAvx())
        {
            shapeWide (x, m);
            return;
        }
        for (int i = 0; i < m; i += 4)
            LaneMath::tanh (Float4::load (x + i)).store (x + i);
    }
}

float DuvonProcessor::raw (int row) const
{
    // Kept per row; a null parameter pointer or a NaN or infinite value returns the last finite
    // value instead.
    auto& last = lastFiniteValues[(size_t) row];
    if (auto* value = rawParameters[(size_t) row])
        if (const float v = value->load (std::memory_order_relaxed); std::isfinite (v))
            last = v;

    return last;
}

void DuvonProcessor::prepareToPlay (double rate, int maximumBlockSize)
{
    sampleRate = rate;

    // At least one whole slice.
    const int size = std::max (kSliceLength, maximumBlockSize);
    if (workBuffer.getNumChannels() != 1 || workBuffer.getNumSamples() != size)
        workBuffer.setSize (1, size);

    engine.prepare (rate);

    dcBlocker.x1 = 0.0f;
    dcBlocker.y1 = 0.0f;
    // R = 1 - 10π/rate puts the corner near 5 Hz; at 44100 Hz R is about 0.99929.
    dcBlocker.R = (float) (1.0 - 10.0 * juce::MathConstants<double>::pi / rate);

    freeStepPhase = 0.0;
    // -1 makes the first host step seen count as new and trigger a gate (unless that step is
    // itself -1).
    lastHostStep = -1;
    keyboardMidi.ensureSize (8192);
}

void DuvonProcessor::passMidiThroughKeyboard (juce::MidiBuffer& midi, int numSamples)
{
    // Messages over three bytes are kept away from keyboardState.
    const auto isLong = [] (const juce::MidiMessageMetadata& m) { return m.numBytes > 3; };
    if (std::none_of (midi.cbegin(), midi.cend(), isLong))
    {
        // Common case with no long messages: the buffer is processed in place, with no copy.
        keyboardState.processNextMidiBuffer (midi, 0, numSamples, true);
        return;
    }

    keyboardMidi.clear();
    for (const auto metadata : midi)
        if (! isLong (metadata))
            keyboardMidi.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);

    keyboardState.processNextMidiBuffer (keyboardMidi, 0, numSamples, true);
    // The block's MIDI becomes the filtered copy, so long messages are dropped, and events
    // injected by keyboardState stay.
    midi.clear();
    midi.addEvents (keyboardMidi, 0, -1, 0);
}

void DuvonProcessor::updateParameterSnapshot (double bpm)
{
    auto& s = snapshot;
    s.sampleRate = sampleRate;

    constexpr int cutoffRows[4] { Row::cutoff1, Row::cutoff2, Row::cutoff3, Row::cutoff4 };
    constexpr int amountRows[4] { Row::env1Amount, Row::env2Amount, Row::env3Amount, Row::env4Amount };
    constexpr int attackRows[4] { Row::env1Attack, Row::env2Attack, Row::env3Attack, Row::env4Attack };
    constexpr int lfoDepthRows[4] { Row::lfo1, Row::lfo2, Row::lfo3, Row::lfo4 };

    for (int e = 0; e < 4; ++e)
    {
        s.cutoffVolts[e] = raw (cutoffRows[e]);
        s.envAmount[e] = raw (amountRows[e]);
        s.envAttack[e] = raw (attackRows[e]);
        // Decay, sustain and release are read from the three rows that follow each attack row.
        s.envDecay[e] = raw (attackRows[e] + 1);
        s.envSustain[e] = raw (attackRows[e] + 2);
        s.envRelease[e] = raw (attackRows[e] + 3);
        s.lfoDepth[e] = raw (lfoDepthRows[e]);
        s.seqDepth[e] = raw (Row::seq1 + e);
    }

    s.q12 = raw (Row::q12);
    s.q34 = raw (Row::q34);
    s.osc1Wave = oscWaveFromValue (raw (Row::osc1Wave));
    s.osc2Wave = oscWaveFromValue (raw (Row::osc2Wave));
    s.osc2Octave = std::round (raw (Row::osc2Octave));
    s.sub = raw (Row::sub);
    s.fineTune = raw (Row::fineTune);
    s.warpOn = roundedClamped (raw (Row::warpOn), 0, 1) == 1;
    s.warp = raw (Row::warp);
    s.wild = raw (Row::wild);
    s.ampAttack = raw (Row::ampAttack);
    s.ampDecay = raw (Row::ampDecay);
    s.ampSustain = raw (Row::ampSustain);
    s.ampRelease = raw (Row::ampRelease);
    s.volume = raw (Row::volume);
    s.runMode = (RunMode) roundedClamped (raw (Row::runMode), 0, 2);
    s.runSpeed = raw (Row::runSpeed);
    s.runLfo = raw (Row::runLfo);
    // The pulse length parameter is scaled by 0.1 to give seconds.
    s.pulseSeconds = raw (Row::pulseLength) * 0.1f;

    constexpr int waveRows[2] { Row::lfoAWave, Row::lfoBWave };
    constexpr int rateRows[2] { Row::lfoARate, Row::lfoBRate };
    constexpr int syncRows[2] { Row::lfoASync, Row::lfoBSync };

    for (int j = 0; j < 2; ++j)
    {
        s.lfoWave[j] = lfoWaveFromValue (raw (waveRows[j]));
        const double divisor = lfoRateDivisor (roundedClamped (raw (rateRows[j]), 0, 8));
        // For example, 120 bpm with a divisor of 2 gives 1 Hz; a divisor of 0 or less gives 0 Hz.
        s.lfoRateHz[j] = divisor > 0.0 ? bpm / 60.0 / divisor : 0.0;
        s.lfoSync[j] = roundedClamped (raw (syncRows[j]), 0, 1) == 1;
    }

    for (int i = 0; i < 8; ++i)
    {
        s.stepA[i] = raw (Row::stepA1 + i);
        s.stepB[i] = raw (Row::stepBA + i);
    }

    // The bend is also updated mid-block when a pitch-bend event is handled.
    s.bend = pitchBend;
}

void DuvonProcessor::advanceStepClock (int sliceStart, int sliceLength, double bpm,
                                       const juce::Optional<juce::AudioPlayHead::PositionInfo>& position)
{
    const int divide = roundedClamped (raw (Row::clockDivide), 1, 64);
    // The step length is 4/divide beats, so divide = 16 gives 0.25 beat.
    const double stepBeats = 4.0 / divide;

    if (position.hasValue() && position->getIsPlaying() && position->getPpqPosition().hasValue())
    {
        // The slice start converted to beats and added to the host position: 4410 samples at 44100
        // Hz and 120 bpm adds 0.2 beats.
        const double beats = sliceStart / sampleRate * bpm / 60.0 + *position->getPpqPosition();
        // The small epsilon keeps a position sitting on a step boundary from rounding down into
        // the previous step.
        const double steps = std::floor (beats / stepBeats + 0.000000001);

        // A position that is not a number or lies beyond any step index runs the free clock.
        if (std::abs (steps) < 9.0e18)
        {
            const auto hostStep = (juce::int64) steps;

            // Any change of step index fires a gate, including a jump backwards when the host
            // loops.
            if (hostStep != lastHostStep)
            {
                lastHostStep = hostStep;
                engine.triggerGate (snapshot);
            }

            // Reset so the free clock, when it takes over, starts from the beginning of a step.
            freeStepPhase = 0.0;
            return;
        }
    }

    lastHostStep = -1;
    // For example, 32 samples at 44100 Hz, 120 bpm and 0.25-beat steps add about 0.0058 of a step
    // per slice.
    freeStepPhase += sliceLength / sampleRate * bpm / 60.0 / stepBeats;

    if (freeStepPhase >= 1.0)
    {
        // At most one gate fires per slice; the fractional remainder is kept.
        freeStepPhase -= std::floor (freeStepPhase);
        engine.triggerGate (snapshot);
    }
}

void DuvonProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();

    if (workBuffer.getNumChannels() < 1 || workBuffer.getNumSamples() < n)
        workBuffer.setSize (1, n);

    passMidiThroughKeyboard (midi, n);

    // 120 bpm is used when there is no play head or no usable tempo; a host tempo is clamped to
    // 20..999.
    double bpm = 120.0;
    juce::Optional<juce::AudioPlayHead::PositionInfo> position;

    if (auto* playHead = getPlayHead())
    {
        position = playHead->getPosition();

        if (position.hasValue())
            if (auto hostBpm = position->getBpm(); hostBpm.hasValue() && ! std::isnan (*hostBpm))
                bpm = juce::jlimit (20.0, 999.0, *hostBpm);
    }

    // Taken once per block, after the tempo is known; parameter changes within the block are not
    // seen until the next one.
    updateParameterSnapshot (bpm);

    float* mix = workBuffer.getWritePointer (0);
    juce::FloatVectorOperations::clear (mix, n);

    auto event = midi.cbegin();
    const auto end = midi.cend();

    for (int s = 0; s < n; s += kSliceLength)
    {
        const int length = std::min (kSliceLength, n - s);

        for (; event != end && (*event).samplePosition < s + length; ++event)
        {
            const auto metadata = *event;
            // Empty events are skipped, and missing data bytes read as 0.
            if (metadata.numBytes < 1)
                continue;

            const auto* data = metadata.data;
            const int kind = data[0] & 0xf0;
            const int data1 = metadata.numBytes > 1 ? data[1] : 0;
            const int data2 = metadata.numBytes > 2 ? data[2] : 0;

            // A note-on with velocity 0 is treated as a note-off; MIDI channels are not
            // distinguished.
            if (kind == 0x90 && data2 > 0)
                engine.noteOn (data1, snapshot);
            else if (kind == 0x80 || kind == 0x90)
                engine.noteOff (data1);
            else if (kind == 0xe0)
            {
                pitchBend = (float) ((data2 * 128 + data1) - 8192) / 8192.0f;
                snapshot.bend = pitchBend;
            }
            else if (kind == 0xb0 && (data1 == 120 || data1 == 123))
                engine.resetAllVoices();
        }

        // The clock runs after this slice's MIDI, so a gate fired here sees notes that started in
        // the same slice.
        advanceStepClock (s, length, bpm, position);
        engine.render (mix, s, length, snapshot);
    }

    // No MIDI is passed on to the output.
    midi.clear();

    renderOutputStage (mix, buffer, n);
}

void DuvonProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Rendering still runs while bypassed so voices, clocks and filters keep advancing; only the
    // output is silenced.
    processBlock (buffer, midi);
    buffer.clear();
}

void DuvonProcessor::renderOutputStage (const float* mono, juce::AudioBuffer<float>& buffer, int n)
{
    const float gain = trim.load() * 0.025f;
    const int numChannels = buffer.getNumChannels();
    // The mono result goes to at most two channels; with zero or one output channel the missing
    // pointers are skipped.
    float* left = numChannels > 0 ? buffer.getWritePointer (0) : nullptr;
    float* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    // The DC blocker runs sample by sample, then tanh four samples at a time.
    constexpr int chunk = 64;
    float shaped[chunk] {};
    for (int done = 0; done < n; done += chunk)
    {
        const int m = std::min (chunk, n - done);
        for (int i = 0; i < m; ++i)
            shaped[i] = dcBlocker.process (gain * mono[done + i]);
        // shaped has 64 entries, so a tail m that is not a multiple of four stays inside it; only
        // the first m results are copied.
        shape (shaped, m);

        for (float* channel : { left, right })
            if (channel != nullptr)
                std::copy (shaped, shaped + m, channel + done);
    }

    // Channels beyond the first two are silenced.
    for (int channel = 2; channel < numChannels; ++channel)
        buffer.clear (channel, 0, n);
}
