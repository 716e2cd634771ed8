#include "VantleVoice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

// The voice's render in chunks of up to 32 samples, each in passes of its own: the
// envelopes, the vibrato, the glide, the pitches and levels, the smoothers, the filter
// refreshes, the increments, the oscillators and the filter into the mix.
namespace
{
    using VantleVectorMath::Float4;
    constexpr int kChunk = 32;

    bool sameBits (float a, float b)
    {
        std::uint32_t x, y;
        std::memcpy (&x, &a, sizeof (x));
        std::memcpy (&y, &b, sizeof (y));
        return x == y;
    }

    // What stays fixed over one render call: the snapshot's values, the note's levels and
    // the sequencer step's routing. A copy of its own, so that stores into the mix may
    // not alias it.
    struct Controls
    {
        float ampScale, filterScale, k;
        float osc1Offset, osc2Offset, pulseGain, filterTarget, widthOffset, ringTarget;
        bool toAmp, toRing;
        float pitch; // the note's pitch, bent
        float vibAmount, vibFilter, widthEnv, filterEnv, syncSweep;
        float osc1Octave, osc2Octave, osc2Detune, oscMix, width, cutoff, volume;
        int osc1Wave, osc2Wave;
        bool glideOn, syncOn, peakOn;
        const float* vibrato;
        double rate;
    };

    Controls controlsFor (const VantleVoiceState& v, const VantleParameterSnapshot& s)
    {
        using Dest = VantleSeqDestination;
        Controls c;
        c.ampScale = VantleDsp::velocityScale (s.ampVelocity, v.velocity);
        c.filterScale = VantleDsp::velocityScale (s.filterVelocity, v.velocity);
        c.k = 1.0f / std::sqrt (0.4f * s.resonance * s.resonance + 0.5f);

        const float sv = v.step >= 0 ? s.steps[(size_t) (v.step & 7)] : 0.0f;
        const auto dest = (Dest) s.seqDest;
        const bool toOsc1 = dest == Dest::osc1 || dest == Dest::bothOsc, toOsc2 = dest == Dest::osc2 || dest == Dest::bothOsc;
        const float semitoneStep = toOsc1 || toOsc2 ? std::round (12.0f * sv) / 12.0f : 0.0f;
        c.osc1Offset = toOsc1 ? semitoneStep : 0.0f;
        c.osc2Offset = toOsc2 ? semitoneStep : 0.0f;
        c.pulseGain = sv + 2.0f;
        c.filterTarget = dest == Dest::filter ? 2.0f * sv : 0.0f;
        c.widthOffset = dest == Dest::width ? sv : 0.0f;
        c.ringTarget = dest == Dest::ring ? sv + 5.0f : 5.0f;
        c.toAmp = dest == Dest::amp;
        c.toRing = dest == Dest::ring;
        c.pitch = s.pitchBend + v.targetPitch;

        c.vibAmount = s.vibAmount;
        c.vibFilter = s.vibFilter;
        c.widthEnv = s.widthEnv;
        c.filterEnv = s.filterEnv;
        c.syncSweep = s.syncSweep;
        c.osc1Octave = s.osc1Octave;
        c.osc2Octave = s.osc2Octave;
        c.osc2Detune = s.osc2Detune;
        c.oscMix = s.oscMix;
        c.width = s.width;
        c.cutoff = s.cutoff;
        c.volume = s.volume;
        c.osc1Wave = s.osc1Wave;
        c.osc2Wave = s.osc2Wave;
        c.glideOn = s.glideOn;
        c.syncOn = s.syncOn;
        c.peakOn = s.peakOn;
        c.vibrato = s.vibrato;
        c.rate = v.sampleRate;
        return c;
    }

    // The envelopes and smoothers take the call's coefficients; their stages and values run on.
    void applySettings (VantleVoiceState& v, const VantleCallSettings& call)
    {
        auto copySetup = [] (VantleEnvelope& e, const VantleEnvelope& from)
        {
            e.attackIncrement = from.attackIncrement;
            e.decayCoefficient = from.decayCoefficient;
            e.releaseCoefficient = from.releaseCoefficient;
            e.sustainLevel = from.sustainLevel;
        };
        copySetup (v.ampEnvelope, call.envelopes[0]);
        copySetup (v.filterEnvelope, call.envelopes[1]);
        copySetup (v.pulseEnvelope, call.envelopes[2]);
        v.glideCoefficient = call.glide;
        v.filterOffsetCoefficient = call.filterOffset;
        v.ringPitchCoefficient = call.ringPitch;
    }

    // A voice's envelopes and the pulse's countdown.
    struct EnvelopeStates
    {
        VantleEnvelope amp, filter, pulse;
        int pulseCount;
    };

    static_assert (sizeof (EnvelopeStates) == 3 * sizeof (VantleEnvelope) + sizeof (int) && sizeof (VantleEnvelope) == 24,
                   "no padding, so that equal bytes are equal states");

    EnvelopeStates envelopesOf (const VantleVoiceState& v)
    {
        return { v.ampEnvelope, v.filterEnvelope, v.pulseEnvelope, v.pulseCount };
    }

    // One chunk's values, sample by sample, as the passes leave them (uninitialised: each
    // pass writes what the next reads).
    struct Chunk
    {
        int start, n;
        alignas (16) float ampValues[kChunk], filterValues[kChunk], pulseValues[kChunk], lfo[kChunk];
        // The envelopes' values: the chunk's own, or its partner's where it shares them.
        const float *amp, *filter, *pulse;
        alignas (16) float voicePitch[kChunk], offset[kChunk], ringFactor[kChunk];
        alignas (16) float pitch1[kChunk + 4], pitch2[kChunk + 4], gain[kChunk];
        alignas (16) float out1[kChunk], out2[kChunk], wraps[kChunk], x[kChunk];
        alignas (16) float upperIn[kChunk], lowerIn[kChunk]; // the outer paths' section inputs
        alignas (16) double increment1[kChunk + 4], increment2[kChunk + 4];
        bool offsetMoving;
        // The filter refreshes: the first on sample `first`, then every fourth; their inputs
        // and rate, and whether their coefficients were computed from them.
        int first, refreshes;
        double rate;
        VantleFilterRows rows[kChunk / 16 + 1];
        bool computed;
        VantleFilterCoefficients refreshValues[kChunk / 4 + 1];
        const VantleFilterCoefficients* refresh; // refreshValues, or the partner's where it shares them
        // The envelopes before and after the chunk, as the bytes of EnvelopeStates (so that a
        // chunk is left uninitialised).
        unsigned char envelopesBefore[sizeof (EnvelopeStates)], envelopesAfter[sizeof (EnvelopeStates)];
    };

    void runEnvelopeSteps (VantleVoiceState& v, Chunk& c)
    {
        const int n = c.n;
        VantleEnvelope::runTwo (v.ampEnvelope, c.ampValues, v.filterEnvelope, c.filterValues, n);
        // The pulse's countdown releases it after the tick that brings it to zero.
        if (v.pulseCount > 0)
        {
            const int m = std::min (n, v.pulseCount);
            v.pulseEnvelope.run (c.pulseValues, m);
            v.pulseCount -= m;
            if (v.pulseCount == 0 && v.pulseEnvelope.stage != VantleEnvelope::idle)
                v.pulseEnvelope.stage = VantleEnvelope::release;
            v.pulseEnvelope.run (c.pulseValues + m, n - m);
        }
        else
        {
            v.pulseEnvelope.run (c.pulseValues, n);
        }
    }

    // The envelopes over the chunk; where the partner's chunk (null: none) of as many samples
    // started from the same envelopes, bit for bit, its values and ends, as these would run the same.
    void runEnvelopes (VantleVoiceState& v, Chunk& c, const Chunk* partner)
    {
        const EnvelopeStates before = envelopesOf (v);
        std::memcpy (c.envelopesBefore, &before, sizeof (before));
        if (partner != nullptr && partner->n == c.n && std::memcmp (c.envelopesBefore, partner->envelopesBefore, sizeof (before)) == 0)
        {
            c.amp = partner->amp;
            c.filter = partner->filter;
            c.pulse = partner->pulse;
            EnvelopeStates after;
            std::memcpy (&after, partner->envelopesAfter, sizeof (after));
            v.ampEnvelope = after.amp;
            v.filterEnvelope = after.filter;
            v.pulseEnvelope = after.pulse;
            v.pulseCount = after.pulseCount;
        }
        else
        {
            runEnvelopeSteps (v, c);
            c.amp = c.ampValues;
            c.filter = c.filterValues;
            c.pulse = c.pulseValues;
        }
        const EnvelopeStates after = envelopesOf (v);
        std::memcpy (c.envelopesAfter, &after, sizeof (after));
    }

    void fillVibrato (VantleVoiceState& v, const Controls& k, Chunk& c)
    {
        int j = 0, delay = v.vibratoDelayCount;
        for (; j < c.n && delay > 0; ++j)
        {
            --delay;
            c.lfo[j] = 0.0f;
        }
        const float* const vibrato = k.vibrato != nullptr ? k.vibrato + c.start : nullptr;
        for (; j < c.n; ++j)
            c.lfo[j] = vibrato != nullptr ? vibrato[j] : 0.0f;
        v.vibratoDelayCount = delay;
    }

    // The glide runs whether on or not; at its fixed point it stays there.
    void glide (VantleVoiceState& v, const Controls& k, Chunk& c)
    {
        float glided = v.glidedPitch;
        const float p = k.pitch, coefficient = v.glideCoefficient;
        const bool on = k.glideOn;
        if (! sameBits (glided + (p - glided) * coefficient, glided))
        {
            for (int j = 0; j < c.n; ++j)
            {
                glided += (p - glided) * coefficient;
                c.voicePitch[j] = on ? glided : p;
            }
        }
        else
        {
            for (int j = 0; j < c.n; ++j)
                c.voicePitch[j] = on ? glided : p;
        }
        v.glidedPitch = glided;
    }

    // The width envelope's share of the filter envelope fe, for a float or a Float4.
    template <typename T>
    T widthEnvelope (const Controls& k, T fe)
    {
        const T fi = 10.0f - fe;
        return 0.1f * ((10.0f - k.widthEnv) * fe + k.widthEnv * fi);
    }

    void pitchesAndGains (const Controls& k, Chunk& c)
    {
        // The envelopes' values lie apart from the arrays written here.
        const float* __restrict const amp = c.amp;
        const float* __restrict const filter = c.filter;
        const float* __restrict const pulse = c.pulse;
        for (int j = 0; j < c.n; ++j)
        {
            const float fe = k.filterScale * filter[j];
            const float we = widthEnvelope (k, fe);
            const float vib = c.lfo[j] * k.vibAmount * 0.1f;
            c.pitch1[j] = c.voicePitch[j] + k.osc1Octave + vib + k.osc1Offset;
            const float sweep = k.syncOn ? we * k.syncSweep * 0.1f : 0.0f;
            c.pitch2[j] = c.voicePitch[j] + k.osc2Octave + k.osc2Detune + vib + k.osc2Offset + sweep;
            const float a = k.ampScale * amp[j];
            c.gain[j] = k.toAmp ? (pulse[j] * k.pulseGain * 2.5f + k.volume) * a * 0.1f : k.volume * a * 0.1f;
        }
    }

    // The filter offset and ring pitch smoothers, left alone at their fixed points, and the
    // ring modulator's factors where it is routed.
    void smoothers (VantleVoiceState& v, const Controls& k, Chunk& c)
    {
        float offset = v.filterOffset, ring = v.ringPitch;
        const float offsetTarget = k.filterTarget, offsetK = v.filterOffsetCoefficient;
        const float ringTarget = k.ringTarget, ringK = v.ringPitchCoefficient;
        c.offsetMoving = ! sameBits (offset + (offsetTarget - offset) * offsetK, offset);
        if (c.offsetMoving)
            for (int j = 0; j < c.n; ++j)
            {
                offset += (offsetTarget - offset) * offsetK;
                c.offset[j] = offset;
            }
        if (k.toRing)
        {
            const double rate = k.rate;
            auto ringStep = [rate] (float pitch) { return std::min ((double) VantleDsp::hz (pitch) / rate, 0.45); };
            double at = v.ringPhase;
            VantleMemo memo = v.ringIncrement;
            for (int j = 0; j < c.n; ++j)
            {
                ring += (ringTarget - ring) * ringK;
                at += memo (ring, ringStep);
                at = VantleVectorMath::wrapUnit (at);
                c.ringFactor[j] = std::sin (VantleDsp::twoPi * (float) at) * 5.0f * 0.1f;
            }
            v.ringPhase = at;
            v.ringIncrement = memo;
        }
        else if (! sameBits (ring + (ringTarget - ring) * ringK, ring))
        {
            for (int j = 0; j < c.n; ++j)
                ring += (ringTarget - ring) * ringK;
        }
        v.filterOffset = offset;
        v.ringPitch = ring;
    }

    // Four refreshes' inputs from the chunk's samples at j0 and every fourth after it, none past
    // last (the lanes beyond it repeat it); the offset is held where it does not move.
    VantleFilterRows refreshRows (const Controls& k, const Chunk& c, float heldOffset, int j0, int last)
    {
        using namespace VantleVectorMath;
        int j[4];
        for (int i = 0; i < 4; ++i)
            j[i] = std::min (j0 + 4 * i, last);
        auto at = [&j] (const float* x) { return Float4 { x[j[0]], x[j[1]], x[j[2]], x[j[3]] }; };
        const Float4 fe = k.filterScale * at (c.filter);
        const Float4 fi = 10.0f - fe;
        const Float4 spread = 0.18f * widthEnvelope (k, fe) + k.width + k.widthOffset;
        const Float4 centre = ((10.0f - k.filterEnv) * fe + k.filterEnv * fi) * 0.1f * 0.8f + k.cutoff;
        return { spread + centre, centre - spread, centre, at (c.lfo) * k.vibFilter * 0.1f,
                 c.offsetMoving ? at (c.offset) : splat (heldOffset), splat (k.k) };
    }

    // Lanes of the rows that differ from the refresh before (lane 0 from last).
    VantleVectorMath::Mask4 movedLanes (const VantleFilterRows& r, const VantleFilterInputs& last)
    {
        using VantleVectorMath::shiftIn;
        return (r.upper != shiftIn (r.upper, last.upper)) | (r.lower != shiftIn (r.lower, last.lower))
               | (r.centre != shiftIn (r.centre, last.centre)) | (r.vibrato != shiftIn (r.vibrato, last.vibratoOffset))
               | (r.offset != shiftIn (r.offset, last.offset)) | (r.k != shiftIn (r.k, last.k));
    }

    // Whether the partner's chunk computed its refreshes at the same samples from the same
    // inputs, bit for bit (and so the same coefficients as these would give).
    bool sameRefreshes (const Chunk& c, const Chunk* partner)
    {
        using namespace VantleVectorMath;
        if (partner == nullptr || ! partner->computed || partner->first != c.first || partner->refreshes != c.refreshes
            || partner->rate != c.rate)
            return false;
        Mask4 differ {};
        for (int g = 0; g < (c.refreshes + 3) / 4; ++g)
        {
            const VantleFilterRows &r = c.rows[g], &o = partner->rows[g];
            differ |= ((Int4) r.upper != (Int4) o.upper) | ((Int4) r.lower != (Int4) o.lower) | ((Int4) r.centre != (Int4) o.centre)
                      | ((Int4) r.vibrato != (Int4) o.vibrato) | ((Int4) r.offset != (Int4) o.offset) | ((Int4) r.k != (Int4) o.k);
        }
        return ! anyLane (differ);
    }

    // The filter refreshes on every fourth sample of the voice's count: the coefficients
    // the same as the last ones where no input moved, else all of the chunk's computed, or
    // taken from the partner's chunk where it computed the same (null: none).
    void refreshFilter (VantleVoiceState& v, const Controls& k, Chunk& c, const Chunk* partner)
    {
        c.first = (int) ((4u - (v.sampleCounter & 3u)) & 3u);
        c.refreshes = c.first < c.n ? (c.n - c.first + 3) / 4 : 0;
        c.rate = v.sampleRate;
        c.computed = false;
        c.refresh = c.refreshValues;
        v.sampleCounter += (std::uint32_t) c.n;
        if (c.refreshes == 0)
            return;
        const int groups = (c.refreshes + 3) / 4, last = c.first + 4 * (c.refreshes - 1);
        VantleFilterInputs before = v.filterInputs;
        VantleVectorMath::Mask4 moved {};
        for (int g = 0; g < groups; ++g)
        {
            const VantleFilterRows& r = c.rows[g] = refreshRows (k, c, v.filterOffset, c.first + 16 * g, last);
            moved |= movedLanes (r, before);
            before = { r.upper[3], r.lower[3], r.centre[3], r.vibrato[3], r.offset[3], r.k[3] };
        }
        if (! VantleVectorMath::anyLane (moved))
        {
            for (int r = 0; r < c.refreshes; ++r)
                c.refreshValues[r] = v.filterCoefficients;
            return;
        }
        if (sameRefreshes (c, partner))
            c.refresh = partner->refresh;
        else
            filterCoefficientsFor (c.rows, c.refreshes, v.sampleRate, c.refreshValues);
        c.computed = true;
        v.filterInputs = before;
        v.filterCoefficients = c.refresh[c.refreshes - 1];
    }

    // The increments of n pitches through the memo's rule: a pitch equal to the last one
    // computed takes its increment, any other is computed (the same value either way, as
    // the function is pure); the vector path computes the whole chunk when any pitch moved.
    void fillIncrements (float* pitches, double* increments, int n, VantleMemo& memo, double rate)
    {
        using namespace VantleVectorMath;
        const int padded = (n + 3) & ~3;
        for (int j = n; j < padded; ++j)
            pitches[j] = pitches[n - 1];
        Mask4 moved {};
        for (int j = 0; j < padded; j += 4)
            moved |= load (pitches + j) != memo.input;
        if (! anyLane (moved))
        {
            const Double2 same = splat (memo.output);
            for (int j = 0; j < padded; j += 2)
                store (increments + j, same);
            return;
        }
        VantleVectorMath::pitchIncrements (pitches, increments, padded, rate);
        memo.input = pitches[n - 1];
        memo.output = increments[n - 1];
    }

    // One oscillator over n samples, free (its wrap fractions into wraps, -1 where none)
    // or synced to the wraps of another.
    template <int wave, bool synced>
    void runWave (VantleOscillator& oscillator, const double* increments, float* out, float* wraps, int n)
    {
        VantleOscillator o = oscillator;
        if constexpr (wave != (int) VantleWaveform::sine)
            o.runStepped<wave> (increments, synced ? wraps : nullptr, synced ? nullptr : wraps, out, n);
        else if constexpr (! synced)
            o.runFreeSine (increments, out, wraps, n);
        else
            for (int j = 0; j < n; ++j)
                o.tick (increments[j], wave, wraps[j], out[j]);
        oscillator = o;
    }

    template <bool synced>
    void runOscillator (VantleOscillator& o, int wave, const double* increments, float* out, float* wraps, int n)
    {
        switch (wave)
        {
            case (int) VantleWaveform::saw:      runWave<(int) VantleWaveform::saw, synced> (o, increments, out, wraps, n); break;
            case (int) VantleWaveform::triangle: runWave<(int) VantleWaveform::triangle, synced> (o, increments, out, wraps, n); break;
            case (int) VantleWaveform::pulse:    runWave<(int) VantleWaveform::pulse, synced> (o, increments, out, wraps, n); break;
            // any other number behaves as the sine in every test of tick
            default:                             runWave<(int) VantleWaveform::sine, synced> (o, increments, out, wraps, n); break;
        }
    }

    void runOscillators (VantleVoiceState& v, const Controls& k, Chunk& c)
    {
        fillIncrements (c.pitch1, c.increment1, c.n, v.osc1Increment, k.rate);
        fillIncrements (c.pitch2, c.increment2, c.n, v.osc2Increment, k.rate);
        runOscillator<false> (v.osc1, k.osc1Wave, c.increment1, c.out1, c.wraps, c.n);
        if (k.syncOn)
            runOscillator<true> (v.osc2, k.osc2Wave, c.increment2, c.out2, c.wraps, c.n);
        else
            runOscillator<false> (v.osc2, k.osc2Wave, c.increment2, c.out2, c.wraps, c.n);
        for (int j = 0; j < c.n; ++j)
            c.x[j] = (10.0f - k.oscMix) * c.out2[j] * 0.1f + k.oscMix * c.out1[j] * 0.1f;
    }

    // The filter's state for the render's loops. Lane layout: the paths upper, lower and
    // centre in lanes 0 to 2, lane 3 idle; index [stage] is a path's first or second section.
    struct FilterLanes
    {
        Float4 a1 {}, a2 {}, a3 {}, ic1eq[2] {}, ic2eq[2] {};
        float k = 1.0f;
        float upperCoefficient = 0.0f, lowerCoefficient = 0.0f, upperState = 0.0f, lowerState = 0.0f;
        // The last sample's section inputs and outputs, for the sections' low, band and high
        // (uninitialised: keepLast sets them on each chunk's last sample).
        Float4 lastInput[2], lastBand[2], lastLow[2];
    };

    FilterLanes packFilter (const VantleVoiceState& v)
    {
        FilterLanes f;
        f.k = v.sections[0].k;
        for (int path = 0; path < 3; ++path)
        {
            f.a1[path] = v.sections[(size_t) (2 * path)].a1;
            f.a2[path] = v.sections[(size_t) (2 * path)].a2;
            f.a3[path] = v.sections[(size_t) (2 * path)].a3;
            for (int stage = 0; stage < 2; ++stage)
            {
                f.ic1eq[stage][path] = v.sections[(size_t) (2 * path + stage)].ic1eq;
                f.ic2eq[stage][path] = v.sections[(size_t) (2 * path + stage)].ic2eq;
            }
        }
        f.upperCoefficient = v.upperPoleCoefficient;
        f.lowerCoefficient = v.lowerPoleCoefficient;
        f.upperState = v.upperPoleState;
        f.lowerState = v.lowerPoleState;
        return f;
    }

    // The lanes back into the sections after a call of count samples, and the last
    // coefficients computed when computed says some were.
    void unpackFilter (VantleVoiceState& v, const FilterLanes& f, int count, bool computed)
    {
        v.upperPoleState = f.upperState;
        v.lowerPoleState = f.lowerState;
        if (count > 0)
            for (int stage = 0; stage < 2; ++stage)
            {
                const Float4 high = f.lastInput[stage] - f.k * f.lastBand[stage] - f.lastLow[stage];
                for (int path = 0; path < 3; ++path)
                {
                    auto& section = v.sections[(size_t) (2 * path + stage)];
                    section.ic1eq = f.ic1eq[stage][path];
                    section.ic2eq = f.ic2eq[stage][path];
                    section.low = f.lastLow[stage][path];
                    section.band = f.lastBand[stage][path];
                    section.high = high[path];
                }
            }
        if (! computed)
            return;
        const auto& c = v.filterCoefficients;
        v.upperPoleCoefficient = c.upperPole;
        v.lowerPoleCoefficient = c.lowerPole;
        for (int path = 0; path < 3; ++path)
            for (int stage = 0; stage < 2; ++stage)
            {
                auto& section = v.sections[(size_t) (2 * path + stage)];
                section.g = c.g[path];
                section.k = c.k;
                section.a1 = c.a1[path];
                section.a2 = c.a2[path];
                section.a3 = c.a3[path];
            }
    }

    void useRefresh (FilterLanes& f, const VantleFilterCoefficients& set)
    {
        f.a1 = set.a1;
        f.a2 = set.a2;
        f.a3 = set.a3;
        f.k = set.k;
        f.upperCoefficient = set.upperPole;
        f.lowerCoefficient = set.lowerPole;
    }

    // The refresh at sample `first` and every fourth after it: calls step (f, from, to) for
    // each run of samples between refreshes, f holding the run's coefficients.
    template <typename Step>
    void inRefreshRuns (FilterLanes& f, const Chunk& c, Step&& step)
    {
        int setIndex = 0;
        int nextRefresh = c.first;
        for (int runStart = 0; runStart < c.n;)
        {
            if (runStart == nextRefresh)
            {
                useRefresh (f, c.refresh[setIndex++]);
                nextRefresh += 4;
            }
            const int runEnd = std::min (c.n, nextRefresh);
            step (f, runStart, runEnd);
            runStart = runEnd;
        }
    }

    // The outer paths' one-pole filters over samples from to to: the sections' inputs of the
    // upper path (low-passed) and of the lower path (the rest of the high-passed signal).
    void runPoles (FilterLanes& f, bool peakOn, Chunk& c, int from, int to)
    {
        float upper = f.upperState, lower = f.lowerState;
        const float upperK = f.upperCoefficient, lowerK = f.lowerCoefficient;
        for (int j = from; j < to; ++j)
        {
            const float x = c.x[j];
            const float w = peakOn ? -x : x;
            upper += (w - upper) * upperK;
            lower += (w - lower) * lowerK;
            c.upperIn[j] = upper;
            c.lowerIn[j] = w - lower;
        }
        f.upperState = upper;
        f.lowerState = lower;
    }

    // One sample of the three paths' two sections; the band and low outputs kept for the
    // chunk's last sample.
    struct SectionOutputs
    {
        Float4 band0, low0, band1, y;
    };

    inline SectionOutputs runSections (FilterLanes& f, Float4 input)
    {
        SectionOutputs o;
        o.low0 = runFilterSection (input, f.a1, f.a2, f.a3, f.ic1eq[0], f.ic2eq[0], o.band0);
        o.y = runFilterSection (o.low0, f.a1, f.a2, f.a3, f.ic1eq[1], f.ic2eq[1], o.band1);
        return o;
    }

    void keepLast (FilterLanes& f, Float4 input, const SectionOutputs& o)
    {
        f.lastInput[0] = input;
        f.lastBand[0] = o.band0;
        f.lastLow[0] = o.low0;
        f.lastInput[1] = o.low0;
        f.lastBand[1] = o.band1;
        f.lastLow[1] = o.y;
    }

    // samplesAt<T> (p): the float at p, or the four from p on.
    template <typename T>
    T samplesAt (const float* p);
    template <>
    float samplesAt<float> (const float* p) { return *p; }
    template <>
    Float4 samplesAt<Float4> (const float* p) { return VantleVectorMath::load (p); }

    // The voice's output at sample j (or the four from j on) from its paths' section outputs,
    // for a float or a Float4 of samples.
    template <typename T>
    T voiceOutput (const Chunk& c, bool toRing, int j, T upper, T lower, T centre)
    {
        const T out = samplesAt<T> (c.gain + j) * ((lower + upper) + centre) * 0.1f;
        return toRing ? samplesAt<T> (c.ringFactor + j) * out : out;
    }

    // The poles and sections over the chunk, each sample's output added to mix; a run's
    // poles before its sections, so that the two chains overlap. Where a run holds
    // four samples, the inputs and outputs go through transposes: lanes are the paths
    // (upper, lower, centre, idle) within a sample, and samples within a path's row.
    void filterIntoMix (FilterLanes& lanes, const Controls& k, Chunk& c, float* mix)
    {
        using namespace VantleVectorMath;
        FilterLanes f = lanes;
        const bool toRing = k.toRing, peakOn = k.peakOn;
        const int last = c.n - 1;
        inRefreshRuns (f, c, [&c, mix, toRing, peakOn, last] (FilterLanes& g, int from, int to)
        {
            runPoles (g, peakOn, c, from, to);
            if (to - from == 4)
            {
                Float4 in[4] { load (c.upperIn + from), load (c.lowerIn + from), load (c.x + from), Float4 {} };
                transpose4 (in[0], in[1], in[2], in[3]);
                Float4 y[4];
                for (int i = 0; i < 3; ++i)
                    y[i] = runSections (g, in[i]).y;
                const SectionOutputs o = runSections (g, in[3]);
                y[3] = o.y;
                if (to == last + 1)
                    keepLast (g, in[3], o);
                transpose4 (y[0], y[1], y[2], y[3]);
                store (mix + from, load (mix + from) + voiceOutput (c, toRing, from, y[0], y[1], y[2]));
                return;
            }
            for (int j = from; j < to; ++j)
            {
                const Float4 input { c.upperIn[j], c.lowerIn[j], c.x[j], 0.0f };
                const SectionOutputs o = runSections (g, input);
                if (j == last)
                    keepLast (g, input, o);
                mix[j] += voiceOutput (c, toRing, j, o.y[0], o.y[1], o.y[2]);
            }
        });
        lanes = f;
    }
}

namespace
{
    // One voice's render over a call: its state, its controls and its filter lanes.
    struct VoiceCall
    {
        VantleVoiceState& v;
        Controls controls;
        FilterLanes lanes;
        bool computed = false;

        // The call's begin: the settings applied, the controls read and the filter packed.
        VoiceCall (VantleVoiceState& state, const VantleParameterSnapshot& s)
            : v (state), controls (controlsFor (state, s)), lanes (packFilter (state))
        {
            applySettings (state, state.callSettings (s, state.sampleRate));
        }
    };

    // A chunk's steps up to the filter; partner, if not null, is another voice's chunk over the
    // same samples, whose refreshes this one may share.
    void chunkSteps (VoiceCall& call, Chunk& c, const Chunk* partner)
    {
        VantleVoiceState& v = call.v;
        const Controls k = call.controls; // a local, which the chunk's stores may not alias
        runEnvelopes (v, c, partner);
        fillVibrato (v, k, c);
        glide (v, k, c);
        pitchesAndGains (k, c);
        smoothers (v, k, c);
        refreshFilter (v, k, c, partner);
        call.computed |= c.computed;
        runOscillators (v, k, c);
    }

    void endCall (VoiceCall& call, int count)
    {
        unpackFilter (call.v, call.lanes, count, call.computed);
        if (! call.v.gate && call.v.ampEnvelope.stage == VantleEnvelope::idle)
            call.v.note = -1;
    }

    // The two voices' section outputs ys (lanes as in filterPairIntoMix) into mix, a's then
    // b's sample by sample: four samples at a time through transposes, so that lanes are
    // samples.
    __attribute__ ((target ("avx2"))) void pairIntoMix (const VantleVectorMath::Float8* ys, const Controls& ka, const Chunk& ca,
                                                        const Controls& kb, const Chunk& cb, float* mix)
    {
        using namespace VantleVectorMath;
        const int n = ca.n;
        int j = 0;
        for (; j + 4 <= n; j += 4)
        {
            Float4 ra[4] { lowHalf (ys[j]), lowHalf (ys[j + 1]), lowHalf (ys[j + 2]), lowHalf (ys[j + 3]) };
            Float4 rb[4] { highHalf (ys[j]), highHalf (ys[j + 1]), highHalf (ys[j + 2]), highHalf (ys[j + 3]) };
            transpose4 (ra[0], ra[1], ra[2], ra[3]);
            transpose4 (rb[0], rb[1], rb[2], rb[3]);
            const Float4 outA = voiceOutput (ca, ka.toRing, j, ra[0], ra[1], ra[2]);
            const Float4 outB = voiceOutput (cb, kb.toRing, j, rb[0], rb[1], rb[2]);
            store (mix + j, (load (mix + j) + outA) + outB);
        }
        for (; j < n; ++j)
        {
            const Float4 ya = lowHalf (ys[j]), yb = highHalf (ys[j]);
            mix[j] += voiceOutput (ca, ka.toRing, j, ya[0], ya[1], ya[2]);
            mix[j] += voiceOutput (cb, kb.toRing, j, yb[0], yb[1], yb[2]);
        }
    }

    // The pair's coefficients (lanes as in filterPairIntoMix).
    struct PairCoefficients
    {
        VantleVectorMath::Float8 a1, a2, a3;
        Float4 poleK;
    };

    // x with its low (half 0) or high (half 1) four lanes replaced by v.
    __attribute__ ((target ("avx2"), always_inline)) inline VantleVectorMath::Float8 withHalf (VantleVectorMath::Float8 x, int half,
                                                                                          Float4 v)
    {
        using namespace VantleVectorMath;
        return half == 0 ? join (v, highHalf (x)) : join (lowHalf (x), v);
    }

    // A refresh of voice a (half 0) or b (half 1) into its half of the pair's coefficients.
    __attribute__ ((target ("avx2"), always_inline)) inline void takePairRefresh (int half, const VantleFilterCoefficients& set,
                                                                                  PairCoefficients& p)
    {
        using namespace VantleVectorMath;
        p.a1 = withHalf (p.a1, half, set.a1);
        p.a2 = withHalf (p.a2, half, set.a2);
        p.a3 = withHalf (p.a3, half, set.a3);
        p.poleK[2 * half] = set.upperPole;
        p.poleK[2 * half + 1] = set.lowerPole;
    }

    // Two voices' filters over a chunk each, their samples added to mix (a's, then b's,
    // sample by sample). Lane layout: voice a's paths (upper, lower, centre, idle) in lanes
    // 0 to 3, voice b's in lanes 4 to 7; the poles' four states in one Float4 (a's upper and
    // lower, then b's). Each voice takes its refreshes at its own samples.
    __attribute__ ((target ("avx2"))) void filterPairIntoMix (VoiceCall& a, Chunk& ca, VoiceCall& b, Chunk& cb, float* mix)
    {
        using namespace VantleVectorMath;
        using Float8 = VantleVectorMath::Float8;
        FilterLanes& fa = a.lanes;
        FilterLanes& fb = b.lanes;
        PairCoefficients p { join (fa.a1, fb.a1), join (fa.a2, fb.a2), join (fa.a3, fb.a3),
                             Float4 { fa.upperCoefficient, fa.lowerCoefficient, fb.upperCoefficient, fb.lowerCoefficient } };
        Float8 ic1[2] { join (fa.ic1eq[0], fb.ic1eq[0]), join (fa.ic1eq[1], fb.ic1eq[1]) };
        Float8 ic2[2] { join (fa.ic2eq[0], fb.ic2eq[0]), join (fa.ic2eq[1], fb.ic2eq[1]) };
        // The poles' states and coefficients: a's upper and lower, then b's; the sign bits that
        // turn their inputs where the peak is on.
        Float4 poles { fa.upperState, fa.lowerState, fb.upperState, fb.lowerState };
        const std::int32_t signA = a.controls.peakOn ? INT32_MIN : 0, signB = b.controls.peakOn ? INT32_MIN : 0;
        const Int4 peakSigns { signA, signA, signB, signB };

        const int n = ca.n;
        int nextA = ca.first, nextB = cb.first, setA = 0, setB = 0;
        Float8 ys[kChunk];
        Float8 input, band0, band1, low0;
        for (int j = 0; j < n; ++j)
        {
            if (j == nextA)
            {
                takePairRefresh (0, ca.refresh[setA++], p);
                nextA += 4;
            }
            if (j == nextB)
            {
                takePairRefresh (1, cb.refresh[setB++], p);
                nextB += 4;
            }
            // runPoles' steps for both voices at once (the sign flip being its negation)
            const Float4 xs { ca.x[j], 0.0f, cb.x[j], 0.0f };
            const Float4 w = (Float4) ((Int4) evenLanesTwice (xs) ^ peakSigns);
            poles += (w - poles) * p.poleK;
            const Float4 sectionIns = evenOfAOddOfB (poles, w - poles);
            input = join (lowPairs (sectionIns, xs), highPairs (sectionIns, xs));
            runFilterSection (input, p.a1, p.a2, p.a3, ic1[0], ic2[0], band0, low0);
            runFilterSection (low0, p.a1, p.a2, p.a3, ic1[1], ic2[1], band1, ys[j]);
        }
        // The last refreshes taken (the chunk's, or those before it where it has none).
        if (setA > 0)
            useRefresh (fa, ca.refresh[setA - 1]);
        if (setB > 0)
            useRefresh (fb, cb.refresh[setB - 1]);
        if (n > 0)
        {
            const Float8 y = ys[n - 1];
            keepLast (fa, lowHalf (input), { lowHalf (band0), lowHalf (low0), lowHalf (band1), lowHalf (y) });
            keepLast (fb, highHalf (input), { highHalf (band0), highHalf (low0), highHalf (band1), highHalf (y) });
        }
        pairIntoMix (ys, a.controls, ca, b.controls, cb, mix);
        fa.upperState = poles[0];
        fa.lowerState = poles[1];
        fb.upperState = poles[2];
        fb.lowerState = poles[3];
        for (int stage = 0; stage < 2; ++stage)
        {
            fa.ic1eq[stage] = lowHalf (ic1[stage]);
            fa.ic2eq[stage] = lowHalf (ic2[stage]);
            fb.ic1eq[stage] = highHalf (ic1[stage]);
            fb.ic2eq[stage] = highHalf (ic2[stage]);
        }
    }
}

namespace
{
    // One voice's section outputs ys (lanes as in FilterLanes) into mix, four samples at a time
    // through transposes, so that lanes are samples.
    void voiceIntoMix (const Float4* ys, const Controls& k, const Chunk& c, float* mix)
    {
        using namespace VantleVectorMath;
        int j = 0;
        for (; j + 4 <= c.n; j += 4)
        {
            Float4 r[4] { ys[j], ys[j + 1], ys[j + 2], ys[j + 3] };
            transpose4 (r[0], r[1], r[2], r[3]);
            store (mix + j, load (mix + j) + voiceOutput (c, k.toRing, j, r[0], r[1], r[2]));
        }
        for (; j < c.n; ++j)
            mix[j] += voiceOutput (c, k.toRing, j, ys[j][0], ys[j][1], ys[j][2]);
    }

    // One voice's filter over a chunk (the wide path of filterIntoMix, with its results): the
    // two sections a sample apart in one register. Lane layout: the first section's paths
    // (upper, lower, centre, idle) at sample j in lanes 0 to 3, the second's at sample j - 1
    // in lanes 4 to 7, each half with its sample's coefficients; the poles' states, upper and
    // lower, in lanes 0 and 1 of a Float4 of their own.
    __attribute__ ((target ("avx2"))) void filterWideIntoMix (FilterLanes& lanes, const Controls& k, Chunk& c, float* mix)
    {
        using namespace VantleVectorMath;
        using Float8 = VantleVectorMath::Float8;
        FilterLanes& f = lanes;
        Float4 poles { f.upperState, f.lowerState, 0.0f, 0.0f }, poleK { f.upperCoefficient, f.lowerCoefficient, 0.0f, 0.0f };
        const std::int32_t sign = k.peakOn ? INT32_MIN : 0;
        const Int4 peakSigns { sign, sign, 0, 0 };
        // runPoles' step on sample j (the sign flip being its negation), and the sections' input
        auto sectionInput = [&c, &poles, &poleK, peakSigns] (int j)
        {
            const Float4 xs { c.x[j], 0.0f, 0.0f, 0.0f };
            const Float4 w = (Float4) ((Int4) evenLanesTwice (xs) ^ peakSigns);
            poles += (w - poles) * poleK;
            return lowPairs (evenOfAOddOfB (poles, w - poles), xs);
        };
        const int n = c.n;
        Float4 a1 = f.a1, a2 = f.a2, a3 = f.a3;
        int set = 0;
        if (c.first == 0)
        {
            const auto& r = c.refresh[set++];
            a1 = r.a1, a2 = r.a2, a3 = r.a3;
            poleK = Float4 { r.upperPole, r.lowerPole, 0.0f, 0.0f };
        }
        // sample 0 through the first section alone
        Float4 ic1First = f.ic1eq[0], ic2First = f.ic2eq[0], band0, low0;
        Float4 input = sectionInput (0);
        runFilterSection (input, a1, a2, a3, ic1First, ic2First, band0, low0);
        Float8 p1 = join (a1, a1), p2 = join (a2, a2), p3 = join (a3, a3);
        Float8 ic1 = join (ic1First, f.ic1eq[1]), ic2 = join (ic2First, f.ic2eq[1]);
        Float4 ys[kChunk];
        int next = c.first == 0 ? 4 : c.first;
        for (int j = 1; j < n; ++j)
        {
            if (j == next)
            {
                const auto& r = c.refresh[set++];
                p1 = join (r.a1, highHalf (p1)), p2 = join (r.a2, highHalf (p2)), p3 = join (r.a3, highHalf (p3));
                poleK = Float4 { r.upperPole, r.lowerPole, 0.0f, 0.0f };
                next += 4;
            }
            else if (j == next - 3 && set > 0) // the second section reaches the last refresh's sample
            {
                const auto& r = c.refresh[set - 1];
                p1 = join (lowHalf (p1), r.a1), p2 = join (lowHalf (p2), r.a2), p3 = join (lowHalf (p3), r.a3);
            }
            input = sectionInput (j);
            Float8 band, low;
            runFilterSection (join (input, low0), p1, p2, p3, ic1, ic2, band, low);
            band0 = lowHalf (band);
            low0 = lowHalf (low);
            ys[j - 1] = highHalf (low);
        }
        // sample n - 1 through the second section alone, with its coefficients
        Float4 ic1Second = highHalf (ic1), ic2Second = highHalf (ic2), band1, y;
        runFilterSection (low0, lowHalf (p1), lowHalf (p2), lowHalf (p3), ic1Second, ic2Second, band1, y);
        ys[n - 1] = y;
        if (set > 0)
            useRefresh (f, c.refresh[set - 1]);
        f.upperState = poles[0];
        f.lowerState = poles[1];
        keepLast (f, input, { band0, low0, band1, y });
        f.ic1eq[0] = lowHalf (ic1);
        f.ic2eq[0] = lowHalf (ic2);
        f.ic1eq[1] = ic1Second;
        f.ic2eq[1] = ic2Second;
        voiceIntoMix (ys, k, c, mix);
    }
}

void VantleVoice::render (float* mix, int start, int count, const Snapshot& s)
{
    VoiceCall call (*this, s);
    Chunk c;
    for (c.start = start; c.start < start + count; c.start += kChunk)
    {
        c.n = std::min (kChunk, start + count - c.start);
        chunkSteps (call, c, nullptr);
        if (VantleVectorMath::hasWideVectors)
            filterWideIntoMix (call.lanes, call.controls, c, mix + c.start);
        else
            filterIntoMix (call.lanes, call.controls, c, mix + c.start);
    }
    endCall (call, count);
}

void VantleVoice::renderPair (VantleVoice& a, VantleVoice& b, float* mix, int start, int count, const Snapshot& s)
{
    VantleVoice* const pair[2] { &a, &b };
    renderVoices (pair, 2, mix, start, count, s);
}

void VantleVoice::renderVoices (VantleVoice* const* voices, int count, float* mix, int start, int length, const Snapshot& s)
{
    if (! VantleVectorMath::hasWideVectors || count == 1 || count > kMostVoices)
    {
        for (int i = 0; i < count; ++i)
            voices[i]->render (mix, start, length, s);
        return;
    }
    std::optional<VoiceCall> calls[kMostVoices];
    Chunk chunks[kMostVoices];
    for (int i = 0; i < count; ++i)
        calls[i].emplace (*voices[i], s);
    // Each chunk's voices in turn, each taking what it may share from the one before it.
    for (int at = start; at < start + length; at += kChunk)
        for (int i = 0; i < count; i += 2)
        {
            Chunk& c = chunks[i];
            c.start = at;
            c.n = std::min (kChunk, start + length - at);
            chunkSteps (*calls[i], c, i > 0 ? &chunks[i - 1] : nullptr);
            if (i + 1 == count)
            {
                filterWideIntoMix (calls[i]->lanes, calls[i]->controls, c, mix + at);
                continue;
            }
            Chunk& d = chunks[i + 1];
            d.start = at;
            d.n = c.n;
            chunkSteps (*calls[i + 1], d, &c);
            filterPairIntoMix (*calls[i], c, *calls[i + 1], d, mix + at);
        }
    for (int i = 0; i < count; ++i)
        endCall (*calls[i], length);
}
