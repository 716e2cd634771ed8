// Reference copy of the engine as it stood before the vectorised render; the arithmetic
// is untouched. Tests compare the engine in source/ with it.

#include "OrganVoice.h"

#include <algorithm>
#include <cmath>

#include "FastMath.h"

namespace reference
{

namespace
{
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kPi = 3.14159265358979323846f;

// Maps a control value to seconds along a cubic: 0 gives 0.002 s, 5 gives 0.627 s and 10 gives
// 5.002 s. Negative values count as 0.
float envelopeTime (float v)
{
    v = std::max (v, 0.0f);
    return v * v * v / 200.0f + 0.002f;
}

// One-pole low-pass coefficient for corner hz, with hz kept within 1 .. 0.49 × rate. Drive 10's
// 14080 Hz at 44.1 kHz gives 1 − e^−2.006 ≈ 0.865.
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
    // A negative attack rises in a single step. Otherwise the level climbs linearly over
    // envelopeTime(a) × rate samples, and over at least one.
    attackInc = a < 0.0f ? 1.0f : 1.0f / std::max (envelopeTime (a) * rate, 1.0f);
    // Decay and release are per-sample one-pole coefficients. Their time constants are 0.4 ×
    // envelopeTime plus 30 ms and 10 ms respectively, never below 0.5 ms.
    decayCoef = std::exp (-1.0f / (rate * std::max (0.0005f, envelopeTime (d) * 0.4f + 0.03f)));
    releaseCoef = std::exp (-1.0f / (rate * std::max (0.0005f, envelopeTime (r) * 0.4f + 0.01f)));
    // Sustain is given on a 0..10 scale, so 7 becomes 0.7.
    sustain = std::clamp (s * 0.1f, 0.0f, 1.0f);
}

void Envelope::release()
{
    // An idle envelope stays idle, so releasing a voice never wakes a finished percussion or click
    // envelope.
    if (stage != EnvelopeStage::idle)
        stage = EnvelopeStage::release;
}

void Envelope::silence()
{
    stage = EnvelopeStage::idle;
    level = 0.0f;
}

//==============================================================================
//==============================================================================
void Voice::start (int newNote, double rate)
{
    // Phases and envelopes restart from zero, and the band-pass integrators and low-pass state are
    // cleared, but the pink filter state is left as it was.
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
    // The noise seed depends only on the note, so a restarted note repeats its click noise.
    noiseSeed = (uint32_t) newNote * 7919u + 12345u;
    lpState = 0.0f;
    // A countdown of 0 makes the first clickBand call compute the filter coefficients.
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
    // Note −1 marks the voice as free.
    note = -1;
    mainEnv.silence();
    percEnv.silence();
    clickEnv.silence();
}

void Voice::render (float* mix, const float* vib, int count, const EngineParams& params)
{
    const double rate = params.rate;
    const auto rateF = (float) rate;

    // Pitch, the fundamental and the percussion harmonic count are fixed for the whole call from
    // the note and bend, without vibrato.
    const float pitch = (float) (note - 69) / 12.0f + 4.0f + params.bend;
    const float f0 = 440.0f * std::exp2 (pitch - 5.0f);
    const int percCount = maxHarmonicCount (f0, rate);

    float amps[kMaxHarmonics];
    for (int k = 0; k < kMaxHarmonics; ++k)
        amps[k] = 5.0f * params.levels[k];

    // The percussion series has one partial, 80 at harmonic 4 (Lo) or 6 (Hi); it sounds
    // only while that harmonic is within the limit.
    const int percHarmonic = params.percussion == 1 ? 4 : (params.percussion == 2 ? 6 : 0);
    // Requiring percCount ≥ percHarmonic holds the percussion partial to the same limits as the
    // drawbar harmonics.
    const bool percSounds = percHarmonic != 0 && percCount >= percHarmonic;

    lpCoef = shaperLowPassCoefficient (440.0f * std::exp2 (2.0f * (15.0f - params.drive) - 5.0f), rateF);

    const float tT = params.transistor * 0.1f;
    const float tC = (10.0f - params.transistor) * 0.1f;
    // The drive-curve amount (drive − 10) × 0.015 is clamped to −0.95 .. 1. Drive 10 makes the
    // curve output 10 × y.
    const float curve = std::clamp ((params.drive - 10.0f) * 15.0f * 0.1f * 0.01f, -0.95f, 1.0f);
    const float q = std::clamp (params.shape, 1.0f, 12.0f);
    const float invQ = 1.0f / q;
    const float invLimit = 1.0f / std::max (params.limit, 0.5f);
    const float driveGain = params.drive * 0.01f;
    const float level = params.volume * 0.1f;
    const double percInc = f0 / rate;
    // The percussion partial turns by percHarmonic × f0 / rate per sample. The sine and cosine of
    // that step drive the phasor rotation below.
    const auto percStep = (float) (percHarmonic * percInc);
    const float percStepSin = std::sin (kTwoPi * percStep);
    const float percStepCos = std::cos (kTwoPi * percStep);

    constexpr int chunk = 32;
    float freq[chunk], shaped[chunk];
    int counts[chunk];
    double increments[chunk];

    // Chunks of 32 keep the scratch arrays a fixed size while any count still works.
    for (int start = 0; start < count; start += chunk)
    {
        const int n = std::min (chunk, count - start);
        float* out = mix + start;
        const float* vibrato = vib + start;

        // Vibrated fundamental and its harmonic count per sample.
        for (int i = 0; i < n; ++i)
            freq[i] = 440.0f * fastmath::exp2 (pitch + vibrato[i] - 5.0f);
        for (int i = 0; i < n; ++i)
        {
            counts[i] = maxHarmonicCount (freq[i], rate);
            increments[i] = freq[i] / rate;
        }

        // The percussion partial sin(h 2 pi percPhase) turns by a fixed step per sample;
        // its phasor is set afresh from the phase at every chunk.
        float percSin = 0.0f, percCos = 1.0f;
        if (percSounds)
        {
            const double turns = percHarmonic * percPhase;
            // turns is never negative, so dropping its integer part wraps it to [0, 1) before the
            // float conversion can lose precision.
            const auto wrapped = (float) (turns - (double) (int) turns);
            percSin = std::sin (kTwoPi * wrapped);
            percCos = std::cos (kTwoPi * wrapped);
        }

        // Drawbar tone and percussion through the transistor blend, times the envelope.
        for (int i = 0; i < n; ++i)
        {
            float x = sumHarmonicSeries (mainPhase, amps, counts[i]);

            percEnv.step();
            if (percSounds)
            {
                x += percEnv.level * 20.0f * (80.0f * percSin) * 0.1f;
                // Angle addition rotates the phasor by one step. Its rounding drift is bounded by
                // the reset at each chunk.
                const float nextSin = percSin * percStepCos + percCos * percStepSin;
                percCos = percCos * percStepCos - percSin * percStepSin;
                percSin = nextSin;
            }

            mainPhase += increments[i];
            if (mainPhase >= 1.0)
                mainPhase -= 1.0;
            percPhase += percInc;
            if (percPhase >= 1.0)
                percPhase -= 1.0;

            mainEnv.step();

            const float t = (std::abs (x) * 2.0f * 0.1f - 5.0f) * tT + x * tC;
            shaped[i] = level * mainEnv.level * t;
        }

        // Soft limiter y / ((|y| / L0)^q + 1)^(1/q), then the drive curve.
        for (int i = 0; i < n; ++i)
        {
            float y = shaped[i];
            // (|y| / L)^q is computed as exp2(q log2 …). y = 0 stays 0, because log2 clamps its
            // input to 1e-30.
            const float power = fastmath::exp2 (q * fastmath::log2 (std::abs (y) * invLimit));
            y = y / fastmath::exp2 (invQ * fastmath::log2 (power + 1.0f));

            // The ±2 clamp bounds the input of the drive curve.
            y = std::clamp (y * driveGain, -2.0f, 2.0f);
            shaped[i] = (curve + 1.0f) * 10.0f * y / (std::abs (y) * curve + 1.0f);
        }

        // Shaper low-pass and key click.
        for (int i = 0; i < n; ++i)
        {
            lpState += (shaped[i] - lpState) * lpCoef;
            float sample = lpState;

            clickEnv.step();
            const float e = params.click * clickEnv.level;
            // Noise and filter states advance whenever the click envelope is running, even with
            // click 0.
            if (e > 0.0f || ! clickEnv.isIdle())
                sample += e * clickBand (e, rateF) * 0.1f;

            out[i] += sample;
        }
    }

    // The voice is freed only after the whole call, so a voice that falls silent mid-call still
    // adds its full slice.
    if (mainEnv.isIdle() && clickEnv.isIdle())
        reset();
}

float Voice::clickBand (float e, float rate)
{
    // The coefficients are refreshed every 8 samples as e follows the click envelope. The centre
    // is 440 × 2^(e − 3), so e = 3 gives 440 Hz.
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
    // The top 24 bits of the LCG state are scaled to [−1, 1).
    const float white = (float) (noiseSeed >> 8) * (1.0f / 8388608.0f) - 1.0f;

    // Six leaky one-pole sections, plus b[6] updated after it is read, sum to noise with a pink
    // tilt.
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
    // The integrator states bpIc1 and bpIc2 update as 2 × output − state, the trapezoidal form.
    const float h = u - bpIc2;
    const float band = bpA1 * bpIc1 + bpA2 * h;
    const float low = bpIc2 + bpA2 * bpIc1 + bpA3 * h;
    bpIc1 = 2.0f * band - bpIc1;
    bpIc2 = 2.0f * low - bpIc2;
    return band;
}
} // namespace reference
