#include "VantleVoice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    constexpr float kTwoPiF = 6.2831855f;
    constexpr float kPiF = 3.1415927f;

    float hz (float pitch) { return 440.0f * std::exp2 (pitch - 5.0f); }

    float envelopeSeconds (float knob)
    {
        const float k = std::max (knob, 0.0f);
        return k * k * k / 200.0f + 0.002f;
    }

    struct OnePole
    {
        float sr, nyq;
        float clamp (float f) const { return f < 1.0e-4f ? 1.0e-4f : std::min (nyq, f); }
        float operator() (float f) const { return 1.0f - std::exp (-kTwoPiF * clamp (f) / sr); }
    };
}

//==============================================================================
double VantleDsp::pitchToIncrement (float pitch, double sampleRate)
{
    return std::min ((double) hz (pitch) / sampleRate, 0.45);
}

float VantleDsp::velocityScale (float amount, float level)
{
    return amount * level * 1.5f / 10.0f + (10.0f - amount);
}

float VantleDsp::velocityToLevel (int velocity)
{
    return (float) velocity / 127.0f * 10.0f;
}

//==============================================================================
void VantleEnvelope::setup (float a, float d, float s, float r, double rate)
{
    const float sr = (float) rate;
    attackIncrement = 1.0f / std::max (envelopeSeconds (a) * sr, 1.0f);
    decayCoefficient = std::exp (-1.0f / (sr * std::max (0.0005f, envelopeSeconds (d) * 0.4f + 0.03f)));
    releaseCoefficient = std::exp (-1.0f / (sr * std::max (0.0005f, envelopeSeconds (r) * 0.4f + 0.01f)));
    sustainLevel = std::clamp (0.1f * s, 0.0f, 1.0f);
}

//==============================================================================
void VantleFilterSection::setFrequency (float newG, float newK)
{
    g = newG;
    k = newK;
    a1 = 1.0f / ((g + k) * g + 1.0f);
    a2 = g * a1;
    a3 = g * a2;
}

//==============================================================================
void VantleVoice::prepare (double rate)
{
    sampleRate = rate;
    osc1Increment = {};
    osc2Increment = {};
    ringIncrement = {};
    filterInputs.fill (-1.0e30f);
    callRate = 0.0;
    reset();
    glidedPitch = -100.0f;
}

void VantleVoice::reset()
{
    note = -1;
    gate = false;
    step = -1;
    for (auto* e : { &ampEnvelope, &filterEnvelope, &pulseEnvelope })
    {
        e->stage = VantleEnvelope::idle;
        e->value = 0.0f;
    }
    vibratoDelayCount = 0;
    pulseCount = 0;
    osc1 = {};
    osc2 = {};
    ringPhase = 0.0;
    filterOffset = 0.0f;
    ringPitch = 5.0f;
    upperPoleState = 0.0f;
    lowerPoleState = 0.0f;
    for (auto& section : sections)
        section.clearState();
}

void VantleVoice::noteOn (int newNote, float level, bool fresh, const Snapshot& s)
{
    note = newNote;
    velocity = level;
    targetPitch = (float) (newNote - 69) / 12.0f + 5.0f;
    if (glidedPitch < -50.0f)
        glidedPitch = targetPitch;

    if (fresh)
    {
        osc1 = {};
        osc2 = {};
        for (auto& section : sections)
            section.clearState();
        upperPoleState = 0.0f;
        lowerPoleState = 0.0f;
    }

    retrigger (s);
}

void VantleVoice::changeNote (int newNote, float level, bool retrig, const Snapshot& s)
{
    note = newNote;
    velocity = level;
    targetPitch = (float) (newNote - 69) / 12.0f + 5.0f;
    if (retrig)
        retrigger (s);
}

void VantleVoice::retrigger (const Snapshot& s)
{
    gate = true;
    ampEnvelope.stage = VantleEnvelope::attack;
    filterEnvelope.stage = VantleEnvelope::attack;
    vibratoDelayCount = (int) (s.vibDelaySeconds * sampleRate);
}

void VantleVoice::noteOff()
{
    gate = false;
    if (ampEnvelope.stage != VantleEnvelope::idle)
        ampEnvelope.stage = VantleEnvelope::release;
    if (filterEnvelope.stage != VantleEnvelope::idle)
        filterEnvelope.stage = VantleEnvelope::release;
}

void VantleVoice::startPulse (int newStep, const Snapshot& s)
{
    step = newStep;
    pulseEnvelope.stage = VantleEnvelope::attack;
    pulseCount = std::max (1, (int) (s.pulseSeconds * sampleRate));
}

//==============================================================================
void VantleEnvelope::run (float* out, int n)
{
    // In locals: the stores into out may not alias them.
    int st = stage;
    float v = value;
    const float increment = attackIncrement, decayK = decayCoefficient, releaseK = releaseCoefficient;
    const float level = sustainLevel;
    int j = 0;
    while (j < n)
    {
        switch (st)
        {
            case attack:
                for (; j < n; ++j)
                {
                    v += increment;
                    if (v >= 1.0f)
                    {
                        v = 1.0f;
                        st = decay;
                        out[j++] = v;
                        break;
                    }
                    out[j] = v;
                }
                break;
            case decay:
                // Four samples at a time while none of them reaches the sustain level.
                for (; j + 4 <= n; j += 4)
                {
                    const float v0 = (v - level) * decayK + level;
                    const float v1 = (v0 - level) * decayK + level;
                    const float v2 = (v1 - level) * decayK + level;
                    const float v3 = (v2 - level) * decayK + level;
                    const VantleFloat4 four { v0, v1, v2, v3 };
                    const VantleFloat4 distance = (VantleFloat4) ((VantleInt4) (four - level) & 0x7fffffff);
                    if (VantleVectorMath::anyLane (distance < 0.0005f))
                        break;
                    std::memcpy (out + j, &four, sizeof (four));
                    v = v3;
                }
                for (; j < n; ++j)
                {
                    v = (v - level) * decayK + level;
                    if (std::abs (v - level) < 0.0005f)
                    {
                        v = level;
                        st = sustain;
                        out[j++] = v;
                        break;
                    }
                    out[j] = v;
                }
                break;
            case release:
                for (; j + 4 <= n; j += 4)
                {
                    const float v0 = v * releaseK;
                    const float v1 = v0 * releaseK;
                    const float v2 = v1 * releaseK;
                    const float v3 = v2 * releaseK;
                    const VantleFloat4 four { v0, v1, v2, v3 };
                    if (VantleVectorMath::anyLane (four < 0.0002f))
                        break;
                    std::memcpy (out + j, &four, sizeof (four));
                    v = v3;
                }
                for (; j < n; ++j)
                {
                    v *= releaseK;
                    if (v < 0.0002f)
                    {
                        st = idle;
                        v = 0.0f;
                        out[j++] = v;
                        break;
                    }
                    out[j] = v;
                }
                break;
            case sustain:
                v = level;
                [[fallthrough]];
            default: // idle (or any other number): the value holds
                for (; j < n; ++j)
                    out[j] = v;
                break;
        }
    }
    stage = st;
    value = v;
}

//==============================================================================
void VantleVoice::setFilter (float upper, float lower, float centre, float vf, float k)
{
    const std::array<float, 6> inputs { upper, lower, centre, vf, filterOffset, k };
    if (inputs == filterInputs)
        return;
    filterInputs = inputs;

    // The three paths' frequencies as lanes, through the same float steps as the scalar
    // hz, onePole and clamp (NaN included). exp2 and the poles' exp equal the library's;
    // tan is rounded once from double.
    using namespace VantleVectorMath;
    auto hz4 = [] (VantleFloat4 pitch) { return 440.0f * exp2Float (pitch - 5.0f); };
    const float sr = (float) sampleRate;
    const VantleFloat4 nyq = splat (0.45f * sr);

    const VantleFloat4 unshifted { upper, lower, centre, 0.0f };
    const VantleFloat4 poleHz = hz4 (unshifted);
    // Without a shift the sections' frequencies are the poles' ones (x + 0 is x).
    const bool shifted = vf != 0.0f || filterOffset != 0.0f;
    const VantleFloat4 sectionHz = shifted ? hz4 (unshifted + vf + filterOffset) : poleHz;

    auto& c = filterCoefficients;
    VantleFloat4 f = poleHz < nyq ? poleHz : nyq;
    f = poleHz < 1.0e-4f ? splat (1.0e-4f) : f;
    const VantleFloat4 poleCoefficients = 1.0f - expFloatLow (-kTwoPiF * f / sr);
    c.upperPole = poleCoefficients[0];
    c.lowerPole = poleCoefficients[1];

    f = nyq < sectionHz ? nyq : sectionHz;
    f = sectionHz < 10.0f ? splat (10.0f) : f;
    const VantleFloat4 g = VantleVectorMath::tan (kPiF * f / sr);
    const VantleFloat4 a1 = 1.0f / ((g + k) * g + 1.0f);
    const VantleFloat4 a2 = g * a1;
    const VantleFloat4 a3 = g * a2;

    const VantleFloat4 used { 1.0f, 1.0f, 1.0f, 0.0f }; // lane 3 idles on zeros
    c.a1 = a1 * used;
    c.a2 = a2 * used;
    c.a3 = a3 * used;
    c.g = g;
    c.k = k;
    sectionsStale = true;
}

void VantleVoice::storeCoefficients()
{
    if (! sectionsStale)
        return;
    sectionsStale = false;
    const auto& c = filterCoefficients;
    upperPoleCoefficient = c.upperPole;
    lowerPoleCoefficient = c.lowerPole;
    for (int path = 0; path < 3; ++path)
        for (int stage = 0; stage < 2; ++stage)
        {
            auto& section = sections[(size_t) (2 * path + stage)];
            section.g = c.g[path];
            section.k = c.k;
            section.a1 = c.a1[path];
            section.a2 = c.a2[path];
            section.a3 = c.a3[path];
        }
}

void VantleVoice::setupCall (const Snapshot& s)
{
    const std::array<float, 10> inputs { s.ampAttack, s.ampDecay, s.ampSustain, s.ampRelease,
                                         s.filterAttack, s.filterDecay, s.filterSustain, s.filterRelease,
                                         s.seqDecay, s.glideRate };
    if (inputs != callInputs || sampleRate != callRate)
    {
        callInputs = inputs;
        callRate = sampleRate;
        const float sr = (float) sampleRate;
        const OnePole onePole { sr, 0.45f * sr };
        callEnvelopes[0].setup (s.ampAttack, s.ampDecay, s.ampSustain, s.ampRelease, sampleRate);
        callEnvelopes[1].setup (s.filterAttack, s.filterDecay, s.filterSustain, s.filterRelease, sampleRate);
        callEnvelopes[2].setup (0.0f, s.seqDecay, 0.0f, s.seqDecay, sampleRate);
        callCoefficients[0] = onePole (s.glideRate);
        callCoefficients[1] = onePole (440.0f * std::exp2 (-3.0f));
        callCoefficients[2] = onePole (440.0f * std::exp2 (-2.0f));
    }

    auto copySetup = [] (VantleEnvelope& e, const VantleEnvelope& from)
    {
        e.attackIncrement = from.attackIncrement;
        e.decayCoefficient = from.decayCoefficient;
        e.releaseCoefficient = from.releaseCoefficient;
        e.sustainLevel = from.sustainLevel;
    };
    copySetup (ampEnvelope, callEnvelopes[0]);
    copySetup (filterEnvelope, callEnvelopes[1]);
    copySetup (pulseEnvelope, callEnvelopes[2]);
    glideCoefficient = callCoefficients[0];
    filterOffsetCoefficient = callCoefficients[1];
    ringPitchCoefficient = callCoefficients[2];
}

//==============================================================================
namespace
{
    constexpr int kChunk = 32;

    bool sameBits (float a, float b)
    {
        std::uint32_t x, y;
        std::memcpy (&x, &a, sizeof (x));
        std::memcpy (&y, &b, sizeof (y));
        return x == y;
    }

    // One oscillator over n samples: its outputs and its wrap fractions (-1 where none).
    template <int wave>
    void runFree (VantleOscillator& oscillator, const double* increments, float* out, float* wraps, int n)
    {
        VantleOscillator o = oscillator;
        for (int j = 0; j < n; ++j)
            wraps[j] = o.tick (increments[j], wave, -1.0f, out[j]);
        oscillator = o;
    }

    template <int wave>
    void runSynced (VantleOscillator& oscillator, const double* increments, const float* sync, float* out, int n)
    {
        VantleOscillator o = oscillator;
        for (int j = 0; j < n; ++j)
            o.tick (increments[j], wave, sync[j], out[j]);
        oscillator = o;
    }

    void runOscillator (VantleOscillator& o, int wave, const double* increments, float* out, float* wraps, int n)
    {
        switch (wave)
        {
            case (int) VantleWaveform::saw:      runFree<(int) VantleWaveform::saw> (o, increments, out, wraps, n); break;
            case (int) VantleWaveform::triangle: runFree<(int) VantleWaveform::triangle> (o, increments, out, wraps, n); break;
            case (int) VantleWaveform::pulse:    runFree<(int) VantleWaveform::pulse> (o, increments, out, wraps, n); break;
            // any other number behaves as the sine in every test of tick
            default:                             runFree<(int) VantleWaveform::sine> (o, increments, out, wraps, n); break;
        }
    }

    void runSyncedOscillator (VantleOscillator& o, int wave, const double* increments, const float* sync, float* out, int n)
    {
        switch (wave)
        {
            case (int) VantleWaveform::saw:      runSynced<(int) VantleWaveform::saw> (o, increments, sync, out, n); break;
            case (int) VantleWaveform::triangle: runSynced<(int) VantleWaveform::triangle> (o, increments, sync, out, n); break;
            case (int) VantleWaveform::pulse:    runSynced<(int) VantleWaveform::pulse> (o, increments, sync, out, n); break;
            default:                             runSynced<(int) VantleWaveform::sine> (o, increments, sync, out, n); break;
        }
    }

    // The increments of n pitches through the memo's rule: a pitch equal to the last one
    // computed takes its increment, any other is computed (the same value either way, as
    // the function is pure); the vector path computes the whole chunk when any pitch moved.
    void fillIncrements (float* pitches, double* increments, int n, VantleMemo& memo, double rate)
    {
        int moved = 0;
        for (int j = 0; j < n; ++j)
            moved |= pitches[j] != memo.input ? 1 : 0;
        if (moved == 0)
        {
            for (int j = 0; j < n; ++j)
                increments[j] = memo.output;
            return;
        }
        const int padded = (n + 3) & ~3;
        for (int j = n; j < padded; ++j)
            pitches[j] = pitches[n - 1];
        VantleVectorMath::pitchIncrements (pitches, increments, padded, rate);
        memo.input = pitches[n - 1];
        memo.output = increments[n - 1];
    }
}

void VantleVoice::render (float* mix, int start, int count, const Snapshot& s)
{
    setupCall (s);

    const float ampScale = VantleDsp::velocityScale (s.ampVelocity, velocity);
    const float filterScale = VantleDsp::velocityScale (s.filterVelocity, velocity);
    const float k = 1.0f / std::sqrt (0.4f * s.resonance * s.resonance + 0.5f);

    const float sv = step >= 0 ? s.steps[(size_t) (step & 7)] : 0.0f;
    const auto dest = (VantleSeqDestination) s.seqDest;
    const float semitoneStep = std::round (12.0f * sv) / 12.0f;
    const float osc1Offset = (dest == VantleSeqDestination::osc1 || dest == VantleSeqDestination::bothOsc) ? semitoneStep : 0.0f;
    const float osc2Offset = (dest == VantleSeqDestination::osc2 || dest == VantleSeqDestination::bothOsc) ? semitoneStep : 0.0f;
    const float pulseGain = sv + 2.0f;
    const float filterTarget = dest == VantleSeqDestination::filter ? 2.0f * sv : 0.0f;
    const float widthOffset = dest == VantleSeqDestination::width ? sv : 0.0f;
    const float ringTarget = dest == VantleSeqDestination::ring ? sv + 5.0f : 5.0f;
    const bool toAmp = dest == VantleSeqDestination::amp;
    const bool toRing = dest == VantleSeqDestination::ring;
    const double rate = sampleRate;
    auto ringStep = [rate] (float pitch) { return std::min ((double) hz (pitch) / rate, 0.45); };

    // The snapshot's values and the voice's state in locals for the loops: stores into mix
    // may not alias them.
    const float pitchBend = s.pitchBend, vibAmount = s.vibAmount, vibFilter = s.vibFilter;
    const float widthEnv = s.widthEnv, filterEnv = s.filterEnv, syncSweep = s.syncSweep;
    const float osc1Octave = s.osc1Octave, osc2Octave = s.osc2Octave, osc2Detune = s.osc2Detune;
    const float oscMix = s.oscMix, width = s.width, cutoff = s.cutoff, volume = s.volume;
    const int osc1Wave = s.osc1Wave, osc2Wave = s.osc2Wave;
    const bool glideOn = s.glideOn, syncOn = s.syncOn, peakOn = s.peakOn;
    const float* const vibrato = s.vibrato;

    VantleEnvelope amp = ampEnvelope, filter = filterEnvelope, pulse = pulseEnvelope;
    VantleOscillator o1 = osc1, o2 = osc2;
    VantleMemo increment1 = osc1Increment, increment2 = osc2Increment, ringMemo = ringIncrement;
    float glided = glidedPitch, offset = filterOffset, ring = ringPitch;
    float upperState = upperPoleState, lowerState = lowerPoleState;
    float upperCoefficient = upperPoleCoefficient, lowerCoefficient = lowerPoleCoefficient;
    int vibratoDelay = vibratoDelayCount, pulseLeft = pulseCount;
    std::uint32_t counter = sampleCounter;
    double ringAt = ringPhase;
    const float glideK = glideCoefficient, offsetK = filterOffsetCoefficient, ringK = ringPitchCoefficient;
    const float p = pitchBend + targetPitch;

    // The filter state by path (both sections of a path share the coefficients).
    VantleFloat4 a1 {}, a2 {}, a3 {}, ic1eq[2] {}, ic2eq[2] {};
    float laneK = sections[0].k;
    for (int path = 0; path < 3; ++path)
    {
        a1[path] = sections[(size_t) (2 * path)].a1;
        a2[path] = sections[(size_t) (2 * path)].a2;
        a3[path] = sections[(size_t) (2 * path)].a3;
        for (int stage = 0; stage < 2; ++stage)
        {
            ic1eq[stage][path] = sections[(size_t) (2 * path + stage)].ic1eq;
            ic2eq[stage][path] = sections[(size_t) (2 * path + stage)].ic2eq;
        }
    }
    // The last sample's section inputs and outputs, for the sections' low, band and high.
    VantleFloat4 lastInput[2] {}, lastBand[2] {}, lastLow[2] {};

    // Each chunk runs in passes: the envelopes, then the other control values (glide, pitches,
    // levels, smoothers, filter coefficients), the increments, each oscillator, and the
    // filter, each in a loop of its own.
    alignas (16) float ampValues[kChunk], filterValues[kChunk], pulseValues[kChunk], lfos[kChunk];
    alignas (16) float voicePitches[kChunk], offsets[kChunk], ringFactors[kChunk];
    alignas (16) float pitches1[kChunk + 4], pitches2[kChunk + 4], gains[kChunk];
    alignas (16) float out1[kChunk], out2[kChunk], wraps[kChunk], xs[kChunk];
    alignas (16) double increments1[kChunk + 4], increments2[kChunk + 4];
    VantleFilterCoefficients sets[kChunk / 4 + 1];

    for (int chunkStart = start; chunkStart < start + count; chunkStart += kChunk)
    {
        const int n = std::min (kChunk, start + count - chunkStart);

        amp.run (ampValues, n);
        filter.run (filterValues, n);
        // The pulse's countdown releases it after the tick that brings it to zero.
        if (pulseLeft > 0)
        {
            const int m = std::min (n, pulseLeft);
            pulse.run (pulseValues, m);
            pulseLeft -= m;
            if (pulseLeft == 0 && pulse.stage != VantleEnvelope::idle)
                pulse.stage = VantleEnvelope::release;
            pulse.run (pulseValues + m, n - m);
        }
        else
        {
            pulse.run (pulseValues, n);
        }

        int j = 0;
        for (; j < n && vibratoDelay > 0; ++j)
        {
            --vibratoDelay;
            lfos[j] = 0.0f;
        }
        for (; j < n; ++j)
            lfos[j] = vibrato != nullptr ? vibrato[chunkStart + j] : 0.0f;

        // The glide runs whether on or not; at its fixed point it stays there.
        if (! sameBits (glided + (p - glided) * glideK, glided))
        {
            for (j = 0; j < n; ++j)
            {
                glided += (p - glided) * glideK;
                voicePitches[j] = glideOn ? glided : p;
            }
        }
        else
        {
            for (j = 0; j < n; ++j)
                voicePitches[j] = glideOn ? glided : p;
        }

        for (j = 0; j < n; ++j)
        {
            const float fe = filterScale * filterValues[j];
            const float fi = 10.0f - fe;
            const float we = 0.1f * ((10.0f - widthEnv) * fe + widthEnv * fi);
            const float vib = lfos[j] * vibAmount * 0.1f;
            pitches1[j] = voicePitches[j] + osc1Octave + vib + osc1Offset;
            const float sweep = syncOn ? we * syncSweep * 0.1f : 0.0f;
            pitches2[j] = voicePitches[j] + osc2Octave + osc2Detune + vib + osc2Offset + sweep;
            const float a = ampScale * ampValues[j];
            gains[j] = toAmp ? (pulseValues[j] * pulseGain * 2.5f + volume) * a * 0.1f : volume * a * 0.1f;
        }

        // The smoothers, also left alone at their fixed points.
        const bool offsetMoving = ! sameBits (offset + (filterTarget - offset) * offsetK, offset);
        if (offsetMoving)
            for (j = 0; j < n; ++j)
            {
                offset += (filterTarget - offset) * offsetK;
                offsets[j] = offset;
            }
        if (toRing)
        {
            for (j = 0; j < n; ++j)
            {
                ring += (ringTarget - ring) * ringK;
                ringAt += ringMemo (ring, ringStep);
                ringAt = VantleVectorMath::wrapUnit (ringAt);
                ringFactors[j] = std::sin (kTwoPiF * (float) ringAt) * 5.0f * 0.1f;
            }
        }
        else if (! sameBits (ring + (ringTarget - ring) * ringK, ring))
        {
            for (j = 0; j < n; ++j)
                ring += (ringTarget - ring) * ringK;
        }

        // The filter refreshes on every fourth sample of the voice's count.
        const int first = (int) ((4u - (counter & 3u)) & 3u);
        int setCount = 0;
        for (j = first; j < n; j += 4)
        {
            const float fe = filterScale * filterValues[j];
            const float fi = 10.0f - fe;
            const float we = 0.1f * ((10.0f - widthEnv) * fe + widthEnv * fi);
            const float spread = 0.18f * we + width + widthOffset;
            const float centre = ((10.0f - filterEnv) * fe + filterEnv * fi) * 0.1f * 0.8f + cutoff;
            const float upper = spread + centre;
            const float lower = centre - spread;
            filterOffset = offsetMoving ? offsets[j] : offset;
            setFilter (upper, lower, centre, lfos[j] * vibFilter * 0.1f, k);
            sets[setCount++] = filterCoefficients;
        }
        counter += (std::uint32_t) n;

        fillIncrements (pitches1, increments1, n, increment1, rate);
        fillIncrements (pitches2, increments2, n, increment2, rate);

        runOscillator (o1, osc1Wave, increments1, out1, wraps, n);
        if (syncOn)
            runSyncedOscillator (o2, osc2Wave, increments2, wraps, out2, n);
        else
            runOscillator (o2, osc2Wave, increments2, out2, wraps, n);

        for (j = 0; j < n; ++j)
            xs[j] = (10.0f - oscMix) * out2[j] * 0.1f + oscMix * out1[j] * 0.1f;

        // The poles and the sections, in runs between refreshes.
        int setIndex = 0;
        int nextRefresh = first;
        for (int runStart = 0; runStart < n;)
        {
            if (runStart == nextRefresh)
            {
                const auto& set = sets[setIndex++];
                a1 = set.a1;
                a2 = set.a2;
                a3 = set.a3;
                laneK = set.k;
                upperCoefficient = set.upperPole;
                lowerCoefficient = set.lowerPole;
                nextRefresh += 4;
            }
            const int runEnd = std::min (n, nextRefresh);
            for (j = runStart; j < runEnd; ++j)
            {
                const float x = xs[j];
                const float w = peakOn ? -x : x;
                upperState += (w - upperState) * upperCoefficient;
                lowerState += (w - lowerState) * lowerCoefficient;
                const VantleFloat4 input { upperState, w - lowerState, x, 0.0f };
                VantleFloat4 band0, band1;
                const VantleFloat4 low0 = runFilterSection (input, a1, a2, a3, ic1eq[0], ic2eq[0], band0);
                const VantleFloat4 y = runFilterSection (low0, a1, a2, a3, ic1eq[1], ic2eq[1], band1);
                if (j == n - 1)
                {
                    lastInput[0] = input;
                    lastBand[0] = band0;
                    lastLow[0] = low0;
                    lastInput[1] = low0;
                    lastBand[1] = band1;
                    lastLow[1] = y;
                }
                const float sum = (y[1] + y[0]) + y[2];
                float out = gains[j] * sum * 0.1f;
                if (toRing)
                    out = ringFactors[j] * out;
                mix[chunkStart + j] += out;
            }
            runStart = runEnd;
        }
    }

    ampEnvelope = amp;
    filterEnvelope = filter;
    pulseEnvelope = pulse;
    osc1 = o1;
    osc2 = o2;
    osc1Increment = increment1;
    osc2Increment = increment2;
    ringIncrement = ringMemo;
    glidedPitch = glided;
    filterOffset = offset;
    ringPitch = ring;
    upperPoleState = upperState;
    lowerPoleState = lowerState;
    vibratoDelayCount = vibratoDelay;
    pulseCount = pulseLeft;
    sampleCounter = counter;
    ringPhase = ringAt;

    if (count > 0)
        for (int stage = 0; stage < 2; ++stage)
        {
            const VantleFloat4 high = lastInput[stage] - laneK * lastBand[stage] - lastLow[stage];
            for (int path = 0; path < 3; ++path)
            {
                auto& section = sections[(size_t) (2 * path + stage)];
                section.ic1eq = ic1eq[stage][path];
                section.ic2eq = ic2eq[stage][path];
                section.low = lastLow[stage][path];
                section.band = lastBand[stage][path];
                section.high = high[path];
            }
        }
    storeCoefficients();

    if (! gate && ampEnvelope.stage == VantleEnvelope::idle)
        note = -1;
}
