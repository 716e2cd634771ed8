/*
 * Implements one reference synth voice and its parts: envelopes, band-limited oscillators, filter
 * sections and the per-sample render loop. Each render call first rebuilds envelope and smoothing
 * coefficients from the snapshot. Per sample it then glides the pitch, ticks three envelopes,
 * applies the delayed vibrato and runs both oscillators, the second reset by the first's wrap when
 * sync is on. It recomputes the filter every fourth sample, runs three filter paths and sums them,
 * shapes the result by amp envelope and sequencer destination, and adds it to the mix. The voice
 * is prepared once, then driven by noteOn, changeNote, noteOff and startPulse between renders, and
 * it frees itself by setting note to −1.
 */
#include "VantleVoice.h"

#include <algorithm>
#include <cmath>

namespace VantleReferenceEngine
{
namespace
{
    constexpr float kTwoPiF = 6.2831855f;
    constexpr float kPiF = 3.1415927f;
    constexpr double kTwoPi = 6.283185307179586;

    // Pitch is in octaves with 5 at 440 Hz, so 4 gives 220 Hz and 6 gives 880 Hz.
    float hz (float pitch) { return 440.0f * std::exp2 (pitch - 5.0f); }

    // Cubic in the knob with 2 ms added: a knob of 10 gives 1000/200 + 0.002 = 5.002 s, and
    // negative knobs count as 0.
    float envelopeSeconds (float knob)
    {
        const float k = std::max (knob, 0.0f);
        return k * k * k / 200.0f + 0.002f;
    }

    struct OnePole
    {
        float sr, nyq;
        float clamp (float f) const { return f < 1.0e-4f ? 1.0e-4f : std::min (nyq, f); }
        // Coefficient 1 − exp(−2πf/sr), with f held between 1e-4 Hz and nyq; 55 Hz at 48 kHz gives
        // about 0.0072.
        float operator() (float f) const { return 1.0f - std::exp (-kTwoPiF * clamp (f) / sr); }
    };
}

//==============================================================================
double VantleDsp::pitchToIncrement (float pitch, double sampleRate)
{
    // Cycles per sample, capped at 0.45 so no oscillator runs above 0.45 of the rate; pitch 5 at
    // 48 kHz gives about 0.00917.
    return std::min ((double) hz (pitch) / sampleRate, 0.45);
}

float VantleDsp::velocityScale (float amount, float level)
{
    // An amount of 0 gives 10 whatever the velocity, and 10 gives level × 1.5; amount 5 at level
    // 10 gives 7.5 + 5 = 12.5.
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

// Attack hands over to decay on reaching 1. Decay snaps to sustain once it is within 0.0005, and
// sustain follows any new sustain level. Release goes idle and zero below 0.0002, and an idle
// envelope keeps its value.
void VantleEnvelope::tick()
{
    switch (stage)
    {
        case attack:
            value += attackIncrement;
            if (value >= 1.0f)
            {
                value = 1.0f;
                stage = decay;
            }
            break;
        case decay:
            value = (value - sustainLevel) * decayCoefficient + sustainLevel;
            if (std::abs (value - sustainLevel) < 0.0005f)
            {
                value = sustainLevel;
                stage = sustain;
            }
            break;
        case sustain:
            value = sustainLevel;
            break;
        case release:
            value *= releaseCoefficient;
            if (value < 0.0002f)
            {
                stage = idle;
                value = 0.0f;
            }
            break;
        default:
            break;
    }
}

//==============================================================================
float VantleOscillator::waveform (int wave, double p)
{
    switch (wave)
    {
        case (int) VantleWaveform::saw:      return (float) (1.0 - 2.0 * p);
        case (int) VantleWaveform::triangle: return (float) (1.0 - 4.0 * std::abs (p - 0.5));
        case (int) VantleWaveform::pulse:    return p < 0.5 ? 1.0f : -1.0f;
        default:                             return (float) std::sin (kTwoPi * p);
    }
}

// Output runs one sample late, so a step's correction can be split between the sample before and
// the sample after it. pending holds the previous sample, and out is 5 × pending after adding its
// share. With t ≥ 0 the oscillator is reset t of a sample before the sample's end: its phase
// becomes t × inc, and h, half the jump from the value at reset to the value at 0, is spread over
// both samples; triangle gets no correction. Without reset, the returned fraction is how far into
// the sample a wrap lies, or −1 when there is none. It is what a synced oscillator receives as t.
float VantleOscillator::tick (double inc, int wave, float t, float& out)
{
    double newPhase;
    float d;
    float fraction;

    if (t >= 0.0f)
    {
        newPhase = (double) t * inc;
        d = waveform (wave, newPhase);
        if (wave != (int) VantleWaveform::triangle)
        {
            double atReset = phase + (1.0 - (double) t) * inc;
            atReset -= std::floor (atReset);
            const float h = (waveform (wave, 0.0) - waveform (wave, atReset)) * 0.5f;
            pending += h * t * t;
            d -= h * (1.0f - t) * (1.0f - t);
        }
        fraction = t;
    }
    else
    {
        newPhase = phase + inc;
        fraction = -1.0f;
        bool wrapped = false;
        if (newPhase >= 1.0)
        {
            newPhase -= 1.0;
            // For inc 0.1 from phase 0.95, the new phase 0.05 gives fraction 0.5, and a saw's 0.9
            // becomes 0.65 while 0.25 goes to the late sample.
            fraction = (float) (newPhase / inc);
            wrapped = true;
        }
        d = waveform (wave, newPhase);
        const bool stepped = wave == (int) VantleWaveform::saw || wave == (int) VantleWaveform::pulse;
        if (wrapped && stepped)
        {
            pending += fraction * fraction;
            d -= (1.0f - fraction) * (1.0f - fraction);
        }
        else if (! wrapped && wave == (int) VantleWaveform::pulse && phase < 0.5 && newPhase >= 0.5)
        {
            const float u = (float) ((newPhase - 0.5) / inc);
            pending -= u * u;
            d += (1.0f - u) * (1.0f - u);
        }
    }

    out = 5.0f * pending;
    pending = d;
    phase = newPhase;
    return fraction;
}

//==============================================================================
void VantleFilterSection::setFrequency (float newG, float newK)
{
    g = newG;
    k = newK;
    // The three products come from g and k alone; with g = 1 and k = 1 each is 1/3.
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
    // A cache that can never match, so the first setFilter always computes.
    filterInputs.fill (-1.0e30f);
    reset();
    // −100 marks that no pitch has been set, so the first noteOn starts the glide at its own
    // pitch.
    glidedPitch = -100.0f;
}

// note −1 marks the voice free. ringPitch 5 equals the ring target when the destination is not
// ring. glidedPitch and sampleCounter are left as they are.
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
    // Note 69 gives pitch 5 (440 Hz) and note 60 gives 4.25, about 261.6 Hz.
    targetPitch = (float) (newNote - 69) / 12.0f + 5.0f;
    if (glidedPitch < -50.0f)
        glidedPitch = targetPitch;

    // Only a fresh note clears oscillators and filter states; otherwise they carry on from the
    // previous note.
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

// Moves to a new note without starting the envelopes again unless retrig is set, so held envelopes
// carry on.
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
    // Envelopes restart in attack from their current value, not from zero.
    ampEnvelope.stage = VantleEnvelope::attack;
    filterEnvelope.stage = VantleEnvelope::attack;
    // The vibrato delay is counted in samples.
    vibratoDelayCount = (int) (s.vibDelaySeconds * sampleRate);
}

void VantleVoice::noteOff()
{
    gate = false;
    // An idle envelope stays idle, so a note-off on a silent voice starts no release.
    if (ampEnvelope.stage != VantleEnvelope::idle)
        ampEnvelope.stage = VantleEnvelope::release;
    if (filterEnvelope.stage != VantleEnvelope::idle)
        filterEnvelope.stage = VantleEnvelope::release;
}

void VantleVoice::startPulse (int newStep, const Snapshot& s)
{
    step = newStep;
    pulseEnvelope.stage = VantleEnvelope::attack;
    // The gate lasts at least one sample; render moves the pulse envelope to release when the
    // count runs out.
    pulseCount = std::max (1, (int) (s.pulseSeconds * sampleRate));
}

void VantleVoice::setFilter (float upper, float lower, float centre, float vf, float k)
{
    const std::array<float, 6> inputs { upper, lower, centre, vf, filterOffset, k };
    // All six inputs, including the smoothed filterOffset, are compared with the last call, so the
    // exp and tan work runs only when one of them has changed.
    if (inputs == filterInputs)
        return;
    filterInputs = inputs;

    const float sr = (float) sampleRate;
    const float nyq = 0.45f * sr;
    const OnePole onePole { sr, nyq };
    // The one-pole coefficients use upper and lower without vibrato or offset; only the sections
    // follow those.
    upperPoleCoefficient = onePole (hz (upper));
    lowerPoleCoefficient = onePole (hz (lower));
    const float frequencies[3] = { hz (upper + vf + filterOffset), hz (lower + vf + filterOffset),
                                   hz (centre + vf + filterOffset) };
    for (int path = 0; path < 3; ++path)
    {
        // Each path's frequency is held between 10 Hz and 0.45 of the rate before g = tan(πf/sr),
        // and both sections of a path share g and k.
        const float f = std::clamp (frequencies[path], 10.0f, nyq);
        const float g = std::tan (kPiF * f / sr);
        sections[(size_t) (2 * path)].setFrequency (g, k);
        sections[(size_t) (2 * path + 1)].setFrequency (g, k);
    }
}

void VantleVoice::render (float* mix, int start, int count, const Snapshot& s)
{
    const float sr = (float) sampleRate;
    const OnePole onePole { sr, 0.45f * sr };

    ampEnvelope.setup (s.ampAttack, s.ampDecay, s.ampSustain, s.ampRelease, sampleRate);
    filterEnvelope.setup (s.filterAttack, s.filterDecay, s.filterSustain, s.filterRelease, sampleRate);
    pulseEnvelope.setup (0.0f, s.seqDecay, 0.0f, s.seqDecay, sampleRate);

    // The glide rate is taken as a frequency in Hz. The filter offset smooths at 55 Hz and the
    // ring pitch at 110 Hz.
    glideCoefficient = onePole (s.glideRate);
    filterOffsetCoefficient = onePole (440.0f * std::exp2 (-3.0f));
    ringPitchCoefficient = onePole (440.0f * std::exp2 (-2.0f));

    const float ampScale = VantleDsp::velocityScale (s.ampVelocity, velocity);
    const float filterScale = VantleDsp::velocityScale (s.filterVelocity, velocity);
    // k falls as resonance rises: about 1.414 at 0 and about 0.157 at 10.
    const float k = 1.0f / std::sqrt (0.4f * s.resonance * s.resonance + 0.5f);

    // The step index wraps to eight steps with & 7, and no step (−1) gives 0.
    const float sv = step >= 0 ? s.steps[(size_t) (step & 7)] : 0.0f;
    const auto dest = (VantleSeqDestination) s.seqDest;
    // Step values are in octaves, rounded to the nearest semitone: 0.3 becomes 4/12 ≈ 0.333.
    const float semitoneStep = std::round (12.0f * sv) / 12.0f;
    const float osc1Offset = (dest == VantleSeqDestination::osc1 || dest == VantleSeqDestination::bothOsc) ? semitoneStep : 0.0f;
    const float osc2Offset = (dest == VantleSeqDestination::osc2 || dest == VantleSeqDestination::bothOsc) ? semitoneStep : 0.0f;
    const float pulseGain = sv + 2.0f;
    const float filterTarget = dest == VantleSeqDestination::filter ? 2.0f * sv : 0.0f;
    const float widthOffset = dest == VantleSeqDestination::width ? sv : 0.0f;
    const float ringTarget = dest == VantleSeqDestination::ring ? sv + 5.0f : 5.0f;
    const double rate = sampleRate;
    auto increment = [rate] (float pitch) { return VantleDsp::pitchToIncrement (pitch, rate); };
    auto ringStep = [rate] (float pitch) { return std::min ((double) hz (pitch) / rate, 0.45); };

    for (int i = start; i < start + count; ++i)
    {
        // Bend adds up to ±1 in pitch units, one octave either way.
        const float p = s.pitchBend + targetPitch;
        // The glided pitch is tracked even with glide off, so turning glide on starts from where
        // the note is.
        glidedPitch += (p - glidedPitch) * glideCoefficient;
        const float voicePitch = s.glideOn ? glidedPitch : p;

        ampEnvelope.tick();
        filterEnvelope.tick();
        pulseEnvelope.tick();

        // The pulse envelope goes to release on the sample its gate count reaches zero.
        if (pulseCount > 0 && --pulseCount == 0 && pulseEnvelope.stage != VantleEnvelope::idle)
            pulseEnvelope.stage = VantleEnvelope::release;

        float lfo = 0.0f;
        if (vibratoDelayCount > 0)
            --vibratoDelayCount;
        else if (s.vibrato != nullptr)
            lfo = s.vibrato[i];

        const float fe = filterScale * filterEnvelope.value;
        const float fi = 10.0f - fe;
        // widthEnv 0 takes the filter envelope as it is and 10 takes its inverse, 10 − fe.
        const float we = 0.1f * ((10.0f - s.widthEnv) * fe + s.widthEnv * fi);
        const float vib = lfo * s.vibAmount * 0.1f;
        const float pitch1 = voicePitch + s.osc1Octave + vib + osc1Offset;
        const float sweep = s.syncOn ? we * s.syncSweep * 0.1f : 0.0f;
        const float pitch2 = voicePitch + s.osc2Octave + s.osc2Detune + vib + osc2Offset + sweep;

        float out1 = 0.0f, out2 = 0.0f;
        // osc1 runs free, and when sync is on the wrap fraction it returns resets osc2 within that
        // same sample.
        const float w1 = osc1.tick (osc1Increment (pitch1, increment), s.osc1Wave, -1.0f, out1);
        osc2.tick (osc2Increment (pitch2, increment), s.osc2Wave, s.syncOn ? w1 : -1.0f, out2);

        const std::uint32_t c = sampleCounter++;

        filterOffset += (filterTarget - filterOffset) * filterOffsetCoefficient;
        ringPitch += (ringTarget - ringPitch) * ringPitchCoefficient;

        // oscMix 10 gives only osc1 and 0 gives only osc2.
        const float x = (10.0f - s.oscMix) * out2 * 0.1f + s.oscMix * out1 * 0.1f;

        // The filter is recomputed on every fourth sample, counted across render calls.
        if ((c & 3u) == 0)
        {
            const float spread = 0.18f * we + s.width + widthOffset;
            const float centre = ((10.0f - s.filterEnv) * fe + s.filterEnv * fi) * 0.1f * 0.8f + s.cutoff;
            const float upper = spread + centre;
            const float lower = centre - spread;
            setFilter (upper, lower, centre, lfo * s.vibFilter * 0.1f, k);
        }

        // Peak inverts the input to the upper and lower paths only; the centre path keeps x, so it
        // adds against them in the sum.
        const float w = s.peakOn ? -x : x;

        upperPoleState += (w - upperPoleState) * upperPoleCoefficient;
        sections[0].run (upperPoleState);
        sections[1].run (sections[0].low);
        const float y1 = sections[1].low;

        lowerPoleState += (w - lowerPoleState) * lowerPoleCoefficient;
        // The lower path takes the input minus its one-pole low-pass, a high-pass, before its two
        // sections.
        sections[2].run (w - lowerPoleState);
        sections[3].run (sections[2].low);
        const float y2 = sections[3].low;

        sections[4].run (x);
        sections[5].run (sections[4].low);
        const float y3 = sections[5].low;

        const float sum = (y2 + y1) + y3;
        const float a = ampScale * ampEnvelope.value;
        float out;
        // On the amp destination the pulse envelope, scaled by the step value plus 2, adds to
        // volume as the level.
        if (dest == VantleSeqDestination::amp)
        {
            out = (pulseEnvelope.value * pulseGain * 2.5f + s.volume) * a * 0.1f * sum * 0.1f;
        }
        else
        {
            out = s.volume * a * 0.1f * sum * 0.1f;
            if (dest == VantleSeqDestination::ring)
            {
                // The ring phase advances only while the destination is ring.
                ringPhase += ringIncrement (ringPitch, ringStep);
                ringPhase -= std::floor (ringPhase);
                out = std::sin (kTwoPiF * (float) ringPhase) * 5.0f * 0.1f * out;
            }
        }
        // Output is added, so the caller clears mix before the voices render.
        mix[i] += out;
    }

    // Once the gate is off and the amp envelope is idle, the voice marks itself free.
    if (! gate && ampEnvelope.stage == VantleEnvelope::idle)
        note = -1;
}
} // namespace VantleReferenceEngine
