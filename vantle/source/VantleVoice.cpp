#include "VantleVoice.h"

#include <algorithm>
#include <cmath>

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

void VantleFilterLanes::load (const std::array<VantleFilterSection, 6>& sections)
{
    for (int path = 0; path < 3; ++path)
        for (int stage = 0; stage < 2; ++stage)
        {
            const auto& section = sections[(size_t) (2 * path + stage)];
            ic1eq[stage][path] = section.ic1eq;
            ic2eq[stage][path] = section.ic2eq;
        }
    loadCoefficients (sections);
}

void VantleFilterLanes::loadCoefficients (const std::array<VantleFilterSection, 6>& sections)
{
    // Both sections of a path share their coefficients.
    for (int path = 0; path < 3; ++path)
    {
        const auto& section = sections[(size_t) (2 * path)];
        a1[path] = section.a1;
        a2[path] = section.a2;
        a3[path] = section.a3;
        k[path] = section.k;
    }
}

void VantleFilterLanes::store (std::array<VantleFilterSection, 6>& sections) const
{
    for (int stage = 0; stage < 2; ++stage)
    {
        const VantleFloat4 high = input[stage] - k * band[stage] - low[stage];
        for (int path = 0; path < 3; ++path)
        {
            auto& section = sections[(size_t) (2 * path + stage)];
            section.ic1eq = ic1eq[stage][path];
            section.ic2eq = ic2eq[stage][path];
            section.low = low[stage][path];
            section.band = band[stage][path];
            section.high = high[path];
        }
    }
}

//==============================================================================
void VantleVoice::setFilter (float upper, float lower, float centre, float vf, float k)
{
    const std::array<float, 6> inputs { upper, lower, centre, vf, filterOffset, k };
    if (inputs == filterInputs)
        return;
    filterInputs = inputs;

    // The three paths' frequencies as lanes, through the same float steps as the scalar
    // hz, onePole and clamp (NaN included); only exp2, exp and tan are the vector ones.
    using namespace VantleVectorMath;
    auto hz4 = [] (VantleFloat4 pitch) { return 440.0f * VantleVectorMath::exp2 (pitch - 5.0f); };
    const float sr = (float) sampleRate;
    const VantleFloat4 nyq = splat (0.45f * sr);

    const VantleFloat4 unshifted { upper, lower, centre, 0.0f };
    const VantleFloat4 poleHz = hz4 (unshifted);
    // Without a shift the sections' frequencies are the poles' ones (x + 0 is x).
    const bool shifted = vf != 0.0f || filterOffset != 0.0f;
    const VantleFloat4 sectionHz = shifted ? hz4 (unshifted + vf + filterOffset) : poleHz;

    VantleFloat4 f = poleHz < nyq ? poleHz : nyq;
    f = poleHz < 1.0e-4f ? splat (1.0e-4f) : f;
    const VantleFloat4 poleArgument = -kTwoPiF * f / sr;
    const VantleDouble2 poleExp = VantleVectorMath::exp (VantleDouble2 { poleArgument[0], poleArgument[1] });
    upperPoleCoefficient = 1.0f - (float) poleExp[0];
    lowerPoleCoefficient = 1.0f - (float) poleExp[1];

    f = nyq < sectionHz ? nyq : sectionHz;
    f = sectionHz < 10.0f ? splat (10.0f) : f;
    const VantleFloat4 g = VantleVectorMath::tan (kPiF * f / sr);
    const VantleFloat4 a1 = 1.0f / ((g + k) * g + 1.0f);
    const VantleFloat4 a2 = g * a1;
    const VantleFloat4 a3 = g * a2;

    const VantleFloat4 used { 1.0f, 1.0f, 1.0f, 0.0f }; // lane 3 idles on zeros
    laneCoefficients = { a1 * used, a2 * used, a3 * used, k * used };
    laneG = g;
    sectionsStale = true;
}

void VantleVoice::storeCoefficients()
{
    if (! sectionsStale)
        return;
    sectionsStale = false;
    for (int path = 0; path < 3; ++path)
        for (int stage = 0; stage < 2; ++stage)
        {
            auto& section = sections[(size_t) (2 * path + stage)];
            section.g = laneG[path];
            section.k = laneCoefficients.k[path];
            section.a1 = laneCoefficients.a1[path];
            section.a2 = laneCoefficients.a2[path];
            section.a3 = laneCoefficients.a3[path];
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
    auto increment = [rate] (float pitch) { return VantleDsp::pitchToIncrement (pitch, rate); };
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
    VantleFilterLanes lanes;
    lanes.load (sections);

    // Each chunk runs in two passes: the control pass (glide, envelopes, pitches, filter
    // coefficients, level), which calls the transcendental functions, then the audio pass
    // (oscillators, filter, output), which calls none unless a wave or the ring is a sine.
    constexpr int chunkLength = 32;
    struct FilterSet
    {
        VantleFilterLanes::Coefficients lanes;
        float upperPole, lowerPole;
    };
    float pitches1[chunkLength], pitches2[chunkLength];
    double increments1[chunkLength], increments2[chunkLength];
    float gains[chunkLength], ringFactors[chunkLength];
    bool refresh[chunkLength];
    FilterSet sets[chunkLength / 4 + 1];

    for (int chunkStart = start; chunkStart < start + count; chunkStart += chunkLength)
    {
        const int n = std::min (chunkLength, start + count - chunkStart);
        int setCount = 0;

        for (int j = 0; j < n; ++j)
        {
            const int i = chunkStart + j;
            const float p = pitchBend + targetPitch;
            glided += (p - glided) * glideK;
            const float voicePitch = glideOn ? glided : p;

            amp.tick();
            filter.tick();
            pulse.tick();

            if (pulseLeft > 0 && --pulseLeft == 0 && pulse.stage != VantleEnvelope::idle)
                pulse.stage = VantleEnvelope::release;

            float lfo = 0.0f;
            if (vibratoDelay > 0)
                --vibratoDelay;
            else if (vibrato != nullptr)
                lfo = vibrato[i];

            const float fe = filterScale * filter.value;
            const float fi = 10.0f - fe;
            const float we = 0.1f * ((10.0f - widthEnv) * fe + widthEnv * fi);
            const float vib = lfo * vibAmount * 0.1f;
            const float pitch1 = voicePitch + osc1Octave + vib + osc1Offset;
            const float sweep = syncOn ? we * syncSweep * 0.1f : 0.0f;
            const float pitch2 = voicePitch + osc2Octave + osc2Detune + vib + osc2Offset + sweep;
            pitches1[j] = pitch1;
            pitches2[j] = pitch2;

            const std::uint32_t c = counter++;

            offset += (filterTarget - offset) * offsetK;
            ring += (ringTarget - ring) * ringK;

            refresh[j] = (c & 3u) == 0;
            if (refresh[j])
            {
                const float spread = 0.18f * we + width + widthOffset;
                const float centre = ((10.0f - filterEnv) * fe + filterEnv * fi) * 0.1f * 0.8f + cutoff;
                const float upper = spread + centre;
                const float lower = centre - spread;
                filterOffset = offset;
                setFilter (upper, lower, centre, lfo * vibFilter * 0.1f, k);
                sets[setCount++] = { laneCoefficients, upperPoleCoefficient, lowerPoleCoefficient };
            }

            const float a = ampScale * amp.value;
            gains[j] = toAmp ? (pulse.value * pulseGain * 2.5f + volume) * a * 0.1f : volume * a * 0.1f;
            if (toRing)
            {
                ringAt += ringMemo (ring, ringStep);
                ringAt -= std::floor (ringAt);
                ringFactors[j] = std::sin (kTwoPiF * (float) ringAt) * 5.0f * 0.1f;
            }
        }

        // The increments in a loop of their own: little is live across the calls.
        for (int j = 0; j < n; ++j)
            increments1[j] = increment1 (pitches1[j], increment);
        for (int j = 0; j < n; ++j)
            increments2[j] = increment2 (pitches2[j], increment);

        int setIndex = 0;
        for (int j = 0; j < n; ++j)
        {
            if (refresh[j])
            {
                const auto& set = sets[setIndex++];
                lanes.setCoefficients (set.lanes);
                upperCoefficient = set.upperPole;
                lowerCoefficient = set.lowerPole;
            }

            float out1 = 0.0f, out2 = 0.0f;
            const float w1 = o1.tick (increments1[j], osc1Wave, -1.0f, out1);
            o2.tick (increments2[j], osc2Wave, syncOn ? w1 : -1.0f, out2);

            const float x = (10.0f - oscMix) * out2 * 0.1f + oscMix * out1 * 0.1f;
            const float w = peakOn ? -x : x;

            upperState += (w - upperState) * upperCoefficient;
            lowerState += (w - lowerState) * lowerCoefficient;
            const VantleFloat4 y = lanes.run (VantleFloat4 { upperState, w - lowerState, x, 0.0f });

            const float sum = (y[1] + y[0]) + y[2];
            float out = gains[j] * sum * 0.1f;
            if (toRing)
                out = ringFactors[j] * out;
            mix[chunkStart + j] += out;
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
    lanes.store (sections);
    storeCoefficients();

    if (! gate && ampEnvelope.stage == VantleEnvelope::idle)
        note = -1;
}
