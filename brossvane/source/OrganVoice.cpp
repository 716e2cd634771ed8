#include "OrganVoice.h"

#include <algorithm>
#include <cmath>

#include "FastMath.h"

namespace
{
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kPi = 3.14159265358979323846f;

float envelopeTime (float v)
{
    v = std::max (v, 0.0f);
    return v * v * v / 200.0f + 0.002f;
}

// Drawbar tone of four samples (sin and cos of their phases): sin(k theta) by the
// recurrence s[k + 4] = 2 cos(4 theta) s[k] - s[k - 4] in four lanes (harmonics k = 1, 2, 3,
// 4 mod 4), summed over the first 4 * passes harmonics; when masked, a harmonic weighs 0 at
// or beyond its sample's count.
template <bool masked>
vec::Float4 drawbarTone (vec::Float4 s1, vec::Float4 c1, const vec::Float4* weights, vec::Int4 counts, int passes)
{
    using namespace vec;
    const Float4 s2 = 2.0f * c1 * s1;
    const Float4 s3 = 2.0f * c1 * s2 - s1;
    const Float4 s4 = 2.0f * c1 * s3 - s2;
    const Float4 c2 = 2.0f * c1 * c1 - 1.0f;
    const Float4 twoCos4 = 2.0f * (2.0f * c2 * c2 - 1.0f);

    Float4 current[4] = { s1, s2, s3, s4 };
    Float4 previous[4] = { -s3, -s2, -s1, splat (0.0f) };
    Float4 sum[4] = {};
    for (int pass = 0; pass < 4; ++pass)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            const int k = 4 * pass + lane;
            const Float4 weight = masked ? select (k < counts, weights[k], splat (0.0f)) : weights[k];
            sum[lane] += weight * current[lane];
        }
        if (pass + 1 >= passes)
            break;
        for (int lane = 0; lane < 4; ++lane)
        {
            const Float4 next = twoCos4 * current[lane] - previous[lane];
            previous[lane] = current[lane];
            current[lane] = next;
        }
    }
    return (sum[0] + sum[1]) + (sum[2] + sum[3]);
}

float shaperLowPassCoefficient (float hz, float rate)
{
    hz = hz < 1.0f ? 1.0f : std::min (hz, 0.49f * rate);
    return 1.0f - std::exp (-kTwoPi * hz / rate);
}
} // namespace

//==============================================================================
void Envelope::setup (float a, float d, float s, float r, double sampleRate)
{
    const float rate = (float) sampleRate;
    attackInc = a < 0.0f ? 1.0f : 1.0f / std::max (envelopeTime (a) * rate, 1.0f);
    decayCoef = std::exp (-1.0f / (rate * std::max (0.0005f, envelopeTime (d) * 0.4f + 0.03f)));
    releaseCoef = std::exp (-1.0f / (rate * std::max (0.0005f, envelopeTime (r) * 0.4f + 0.01f)));
    sustain = std::clamp (s * 0.1f, 0.0f, 1.0f);
}

int Envelope::render (float* levels, int n)
{
    int i = 0;
    int sounding = n;
    while (i < n)
    {
        switch (stage)
        {
            case EnvelopeStage::sustain:
                level = sustain;
                std::fill (levels + i, levels + n, level);
                return n;
            case EnvelopeStage::idle:
                std::fill (levels + i, levels + n, level);
                return std::min (sounding, i);
            case EnvelopeStage::decay:
            {
                // step() on locals, so that the stores to levels do not reload them
                float value = level;
                while (i < n)
                {
                    value = (value - sustain) * decayCoef + sustain;
                    if (std::abs (value - sustain) < 0.0005f)
                    {
                        value = sustain;
                        stage = sustain > 0.0f ? EnvelopeStage::sustain : EnvelopeStage::idle;
                        levels[i++] = value;
                        break;
                    }
                    levels[i++] = value;
                }
                level = value;
                break;
            }
            case EnvelopeStage::release:
            {
                float value = level;
                while (i < n)
                {
                    value *= releaseCoef;
                    if (value < 0.0002f)
                    {
                        stage = EnvelopeStage::idle;
                        value = 0.0f;
                        levels[i++] = value;
                        break;
                    }
                    levels[i++] = value;
                }
                level = value;
                break;
            }
            case EnvelopeStage::attack:
                step();
                levels[i++] = level;
                break;
            default: // not a stage: step() leaves it as it is
                std::fill (levels + i, levels + n, level);
                return sounding;
        }
        if (stage == EnvelopeStage::idle)
            sounding = std::min (sounding, i - 1);
    }
    return sounding;
}

void Envelope::release()
{
    if (stage != EnvelopeStage::idle)
        stage = EnvelopeStage::release;
}

void Envelope::silence()
{
    stage = EnvelopeStage::idle;
    level = 0.0f;
}

//==============================================================================
void Voice::start (int newNote, double rate)
{
    mainPhase = percPhase = 0.0;
    note = newNote;
    active = held = true;

    const auto r = (float) rate;
    mainEnv.setup (0.0f, 5.0f, 7.0f, 4.0f, r);
    percEnv.setup (0.0f, 5.0f, 2.0f, 0.0f, r);
    clickEnv.setup (-2.0f, 1.2f, 0.0f, 0.0f, r);
    for (auto* env : { &mainEnv, &percEnv, &clickEnv })
    {
        env->stage = EnvelopeStage::attack;
        env->level = 0.0f;
    }

    bpIc1 = bpIc2 = 0.0f;
    noiseSeed = (uint32_t) newNote * 7919u + 12345u;
    lpState = 0.0f;
    bpCountdown = 0;
}

void Voice::release()
{
    held = false;
    mainEnv.release();
    percEnv.release();
    clickEnv.release();
}

void Voice::reset()
{
    active = held = false;
    note = -1;
    mainEnv.silence();
    percEnv.silence();
    clickEnv.silence();
}

void Voice::render (float* mix, const float* vib, int count, const EngineParams& params)
{
    const VoiceSettings s = settingsFor (params);
    lpCoef = s.lpCoef;

    VoiceChunk c;
    for (int start = 0; start < count; start += VoiceChunk::size)
    {
        c.n = std::min (VoiceChunk::size, count - start);
        c.groups = (c.n + 3) / 4;
        followPitch (s, vib + start, c);
        advancePhases (s, c);
        sumDrawbars (s, c);
        renderEnvelopes (c);
        addPercussion (s, c);
        shape (s, c);
        filterAndClick (s, c, mix + start);
    }

    if (mainEnv.isIdle() && clickEnv.isIdle())
        reset();
}

VoiceSettings Voice::settingsFor (const EngineParams& params) const
{
    VoiceSettings s;
    s.rate = params.rate;
    s.rateF = (float) params.rate;
    s.pitch = (float) (note - 69) / 12.0f + 4.0f + params.bend;
    const float f0 = 440.0f * std::exp2 (s.pitch - 5.0f);
    const int percCount = maxHarmonicCount (f0, s.rate);

    // Drawbar weights; harmonics above the highest sounding one are not summed.
    for (int k = 0; k < kMaxHarmonics; ++k)
    {
        const float amp = 5.0f * params.levels[k];
        s.weights[k] = vec::splat (amp);
        if (amp != 0.0f)
            s.highest = k + 1;
    }

    // The percussion series has one partial, 80 at harmonic 4 (Lo) or 6 (Hi); it sounds
    // only while that harmonic is within the limit.
    s.percHarmonic = params.percussion == 1 ? 4 : (params.percussion == 2 ? 6 : 0);
    s.percSounds = s.percHarmonic != 0 && percCount >= s.percHarmonic;

    s.lpCoef = shaperLowPassCoefficient (440.0f * std::exp2 (2.0f * (15.0f - params.drive) - 5.0f), s.rateF);

    s.tT = params.transistor * 0.1f;
    s.tC = (10.0f - params.transistor) * 0.1f;
    s.curve = std::clamp ((params.drive - 10.0f) * 15.0f * 0.1f * 0.01f, -0.95f, 1.0f);
    s.curveGain = (s.curve + 1.0f) * 10.0f;
    s.q = std::clamp (params.shape, 1.0f, 12.0f);
    s.invQ = 1.0f / s.q;
    s.invLimit = 1.0f / std::max (params.limit, 0.5f);
    s.driveGain = params.drive * 0.01f;
    s.level = params.volume * 0.1f;
    s.click = params.click;
    s.percInc = f0 / s.rate;
    const auto percStep = (float) (s.percHarmonic * s.percInc);
    s.percStepSin = std::sin (kTwoPi * percStep);
    s.percStepCos = std::cos (kTwoPi * percStep);
    return s;
}

// Vibrated fundamental and its harmonic count per sample.
void Voice::followPitch (const VoiceSettings& s, const float* vib, VoiceChunk& c) const
{
    using namespace vec;
    const int n = c.n, padded = 4 * c.groups;
    std::fill (c.vibrato + n, c.vibrato + padded, 0.0f);
    std::copy (vib, vib + n, c.vibrato);

    for (int g = 0; g < padded; g += 4)
        store (c.freq + g, 440.0f * fastmath::exp2 (s.pitch + load (c.vibrato + g) - 5.0f));
    int most = 0, fewest = kMaxHarmonics;
    for (int i = 0; i < n; ++i)
    {
        c.counts[i] = maxHarmonicCount (c.freq[i], s.rate);
        most = std::max (most, (int) c.counts[i]);
        fewest = std::min (fewest, (int) c.counts[i]);
        c.increments[i] = c.freq[i] / s.rate;
    }
    std::fill (c.counts + n, c.counts + padded, 0);
    c.mostHarmonics = most;
    c.fewestHarmonics = fewest;
}

// Phases: theta is the drawbar phase of each sample before it advances. The percussion
// partial's phasor starts from the percussion phase at the chunk's start.
void Voice::advancePhases (const VoiceSettings& s, VoiceChunk& c)
{
    c.percTurns = s.percHarmonic * percPhase;
    for (int i = 0; i < c.n; ++i)
    {
        c.theta[i] = kTwoPi * (float) mainPhase;
        mainPhase += c.increments[i];
        if (mainPhase >= 1.0)
            mainPhase -= 1.0;
        percPhase += s.percInc;
        if (percPhase >= 1.0)
            percPhase -= 1.0;
    }
    std::fill (c.theta + c.n, c.theta + 4 * c.groups, 0.0f);
}

// Drawbar tone four samples at a time; the count masks only where some sample of the chunk
// has fewer harmonics than are summed.
void Voice::sumDrawbars (const VoiceSettings& s, VoiceChunk& c)
{
    using namespace vec;
    const int summed = std::min (s.highest, c.mostHarmonics);
    const int passes = (summed + 3) / 4;
    const bool masked = c.fewestHarmonics < std::min (s.highest, 4 * passes);
    if (passes == 0)
    {
        std::fill (c.tone, c.tone + 4 * c.groups, 0.0f);
        return;
    }
    for (int g = 0; g < 4 * c.groups; g += 4)
    {
        Float4 s1, c1;
        fastmath::sincos (load (c.theta + g), s1, c1);
        const Int4 sampleCounts = load (c.counts + g);
        const Float4 x = masked ? drawbarTone<true> (s1, c1, s.weights, sampleCounts, passes)
                                : drawbarTone<false> (s1, c1, s.weights, sampleCounts, passes);
        store (c.tone + g, select (sampleCounts > 0, x, splat (0.0f)));
    }
}

void Voice::renderEnvelopes (VoiceChunk& c)
{
    percEnv.render (c.percLevels, c.n);
    mainEnv.render (c.mainLevels, c.n);
    c.clickSounding = clickEnv.render (c.clickLevels, c.n);
    std::fill (c.mainLevels + c.n, c.mainLevels + 4 * c.groups, 0.0f);
    std::fill (c.percLevels + c.n, c.percLevels + 4 * c.groups, 0.0f);
}

// The percussion partial sin(h 2 pi percPhase) turns by a fixed step per sample; its
// phasor is set afresh from the phase at every chunk.
void Voice::addPercussion (const VoiceSettings& s, VoiceChunk& c)
{
    using namespace vec;
    if (! s.percSounds)
        return;
    const auto wrapped = (float) (c.percTurns - (double) (int) c.percTurns);
    float percSin = std::sin (kTwoPi * wrapped);
    float percCos = std::cos (kTwoPi * wrapped);
    alignas (16) float partial[VoiceChunk::size] = {};
    for (int i = 0; i < c.n; ++i)
    {
        partial[i] = percSin;
        const float nextSin = percSin * s.percStepCos + percCos * s.percStepSin;
        percCos = percCos * s.percStepCos - percSin * s.percStepSin;
        percSin = nextSin;
    }
    for (int g = 0; g < 4 * c.groups; g += 4)
    {
        const Float4 sine = load (partial + g);
        store (c.tone + g, load (c.tone + g) + load (c.percLevels + g) * 20.0f * (80.0f * sine) * 0.1f);
    }
}

// Transistor blend times the envelope, the soft limiter y / ((|y| / L0)^q + 1)^(1/q), then
// the drive curve. Three passes over the chunk, so that the groups' long chains of
// dependent steps overlap.
void Voice::shape (const VoiceSettings& s, VoiceChunk& c)
{
    using namespace vec;
    const int padded = 4 * c.groups;
    for (int g = 0; g < padded; g += 4)
    {
        const Float4 x = load (c.tone + g);
        const Float4 t = (abs (x) * 2.0f * 0.1f - 5.0f) * s.tT + x * s.tC;
        const Float4 y = s.level * load (c.mainLevels + g) * t;
        store (c.tone + g, y);
        store (c.limiter + g, fastmath::exp2 (s.q * fastmath::log2 (abs (y) * s.invLimit)));
    }
    for (int g = 0; g < padded; g += 4)
        store (c.limiter + g, fastmath::exp2 (s.invQ * fastmath::log2 (load (c.limiter + g) + 1.0f)));
    for (int g = 0; g < padded; g += 4)
    {
        Float4 y = load (c.tone + g) / load (c.limiter + g);
        y = y * s.driveGain;
        y = select (y < -2.0f, splat (-2.0f), select (2.0f < y, splat (2.0f), y));
        store (c.tone + g, s.curveGain * y / (abs (y) * s.curve + 1.0f));
    }
}

// Shaper low-pass and key click into out; a click that is idle through the chunk (its
// level then stays as it is) adds nothing.
void Voice::filterAndClick (const VoiceSettings& s, const VoiceChunk& c, float* out)
{
    float lp = lpState;
    if (c.clickSounding == 0 && ! (s.click * c.clickLevels[0] > 0.0f))
    {
        for (int i = 0; i < c.n; ++i)
        {
            lp += (c.tone[i] - lp) * s.lpCoef;
            out[i] += lp;
        }
    }
    else
    {
        for (int i = 0; i < c.n; ++i)
        {
            lp += (c.tone[i] - lp) * s.lpCoef;
            float sample = lp;

            const float e = s.click * c.clickLevels[i];
            if (e > 0.0f || i < c.clickSounding)
                sample += e * clickBand (e, s.rateF) * 0.1f;

            out[i] += sample;
        }
    }
    lpState = lp;
}

float Voice::clickBand (float e, float rate)
{
    if (--bpCountdown <= 0)
    {
        float fc = 440.0f * std::exp2 (e + 2.0f - 5.0f);
        fc = fc < 10.0f ? 10.0f : std::min (fc, 0.45f * rate);
        const float g = std::tan (kPi * fc / rate);
        constexpr float k = 0.038314175f; // Q = 26.1
        bpA1 = 1.0f / ((g + k) * g + 1.0f);
        bpA2 = g * bpA1;
        bpA3 = g * bpA2;
        bpCountdown = 8;
    }

    noiseSeed = noiseSeed * 1664525u + 1013904223u;
    const float white = (float) (noiseSeed >> 8) * (1.0f / 8388608.0f) - 1.0f;

    float* b = pink;
    b[0] = 0.99886f * b[0] + 0.0555179f * white;
    b[1] = 0.99332f * b[1] + 0.0750759f * white;
    b[2] = 0.969f * b[2] + 0.153852f * white;
    b[3] = 0.8665f * b[3] + 0.3104856f * white;
    b[4] = 0.55f * b[4] + 0.5329522f * white;
    b[5] = -0.7616f * b[5] - 0.016898f * white;
    const float pinkNoise = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + 0.5362f * white;
    b[6] = 0.115926f * white;

    // Trapezoidal state-variable band-pass.
    const float u = pinkNoise * 0.2f * 5.0f;
    const float h = u - bpIc2;
    const float band = bpA1 * bpIc1 + bpA2 * h;
    const float low = bpIc2 + bpA2 * bpIc1 + bpA3 * h;
    bpIc1 = 2.0f * band - bpIc1;
    bpIc2 = 2.0f * low - bpIc2;
    return band;
}
