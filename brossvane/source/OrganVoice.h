#pragma once

#include "Vec4.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Organ voice: up to sixteen drawbar harmonics, a percussion partial, a transistor-style
// shaper with soft limiter and drive, and a band-passed pink-noise key click.
// Everything is 32-bit float except the phases and the sample rate.

constexpr int kMaxHarmonics = 16;

// Harmonic number (counted from one octave below the key) that each drawbar row sounds.
constexpr int kHarmonicNumbers[9] = { 1, 2, 3, 4, 6, 8, 10, 12, 16 };

enum class EnvelopeStage : int32_t { idle = 0, attack = 1, decay = 2, sustain = 3, release = 4 };

// A stage also compares with its number (0 idle .. 4 release).
constexpr bool operator== (EnvelopeStage s, int32_t n) { return (int32_t) s == n; }
constexpr bool operator== (int32_t n, EnvelopeStage s) { return (int32_t) s == n; }
constexpr bool operator!= (EnvelopeStage s, int32_t n) { return (int32_t) s != n; }
constexpr bool operator!= (int32_t n, EnvelopeStage s) { return (int32_t) s != n; }

struct Envelope
{
    EnvelopeStage stage = EnvelopeStage::idle;
    float level = 0.0f;       // 0..1
    float attackInc = 0.0f;   // level added per sample in attack
    float decayCoef = 0.0f;   // per-sample multipliers
    float releaseCoef = 0.0f;
    float sustain = 0.0f;     // 0..1

    // Times in panel units: t(v) = v^3 / 200 + 0.002 seconds.
    void setup (float attack, float decay, float sustainValue, float release, double sampleRate);
    void step();
    // Steps n times, writing the level after each step; returns how many of the n steps
    // left the envelope sounding (idle stays idle, so those are the first ones).
    int render (float* levels, int n);
    void release();
    void silence();
    bool isIdle() const { return stage == EnvelopeStage::idle; }
};

// A voice's per-sample formulas over its sample type: float for one voice, vec::Float4 for
// four voices side by side (each lane one voice's arithmetic, the same results lane by lane).
namespace voicemath
{
// The envelope's steps of one voice (VoiceGroup::Envelopes takes them in lanes in one form).
inline float attackStep (float level, float increment) { return level + increment; }
inline float decayStep (float level, float sustain, float coef) { return (level - sustain) * coef + sustain; }
inline float releaseStep (float level, float coef) { return level * coef; }
// The envelope's stage changes: attack ends at 1, decay within this of the sustain level,
// release below the other.
constexpr float kDecayDone = 0.0005f, kReleaseDone = 0.0002f;

// A phase in cycles advanced by inc and wrapped back below 1 (D is double or vec::Double2).
template <typename D>
inline D advancePhase (D phase, D inc)
{
    phase = phase + inc;
    return vec::select (phase >= 1.0, phase - 1.0, phase);
}

// The shaper's one-pole low-pass.
template <typename F>
inline F lowPass (F state, F x, F coef) { return state + (x - state) * coef; }

// The percussion partial's phasor turned by one step.
template <typename F>
inline void rotate (F& sine, F& cosine, F stepSin, F stepCos)
{
    const F nextSin = sine * stepCos + cosine * stepSin;
    cosine = cosine * stepCos - sine * stepSin;
    sine = nextSin;
}

// The key click's next white-noise draw, -1 .. 1 (U is uint32_t or vec::UInt4).
template <typename F, typename U>
inline F whiteNoise (U& seed)
{
    using namespace vec;
    using I = decltype (truncate (F {}));
    seed = seed * 1664525u + 1013904223u;
    return toFloat ((I) (seed >> 8)) * (1.0f / 8388608.0f) - 1.0f;
}

// Pink noise from white by seven one-pole sections.
template <typename F>
inline F pinkNoise (F (&b)[7], F white)
{
    b[0] = 0.99886f * b[0] + 0.0555179f * white;
    b[1] = 0.99332f * b[1] + 0.0750759f * white;
    b[2] = 0.969f * b[2] + 0.153852f * white;
    b[3] = 0.8665f * b[3] + 0.3104856f * white;
    b[4] = 0.55f * b[4] + 0.5329522f * white;
    b[5] = -0.7616f * b[5] - 0.016898f * white;
    const F pink = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + 0.5362f * white;
    b[6] = 0.115926f * white;
    return pink;
}

// Trapezoidal state-variable band-pass: the band output for input u.
template <typename F>
inline F bandPass (F u, F& ic1, F& ic2, F a1, F a2, F a3)
{
    const F h = u - ic2;
    const F band = a1 * ic1 + a2 * h;
    const F low = ic2 + a2 * ic1 + a3 * h;
    ic1 = 2.0f * band - ic1;
    ic2 = 2.0f * low - ic2;
    return band;
}
// Drawbar tone of a sample or a register of samples (sin and cos of their phases): sin(k theta) by the
// recurrence s[k + 4] = 2 cos(4 theta) s[k] - s[k - 4] in four chains (harmonics k = 1, 2, 3,
// 4 mod 4), summed over the first 4 * passes harmonics; when masked, a harmonic weighs 0 at
// or beyond its sample's count.
template <bool masked, typename V, typename I>
inline V drawbarTone (V s1, V c1, const V* weights, I counts, int passes)
{
    const V s2 = 2.0f * c1 * s1;
    const V s3 = 2.0f * c1 * s2 - s1;
    const V s4 = 2.0f * c1 * s3 - s2;
    const V c2 = 2.0f * c1 * c1 - 1.0f;
    const V twoCos4 = 2.0f * (2.0f * c2 * c2 - 1.0f);

    V current[4] = { s1, s2, s3, s4 };
    V previous[4] = { -s3, -s2, -s1, V {} };
    V sum[4] = {};
    for (int pass = 0; pass < 4; ++pass)
    {
        for (int chain = 0; chain < 4; ++chain)
        {
            const int k = 4 * pass + chain;
            const V weight = masked ? vec::select (k < counts, weights[k], V {}) : weights[k];
            sum[chain] += weight * current[chain];
        }
        if (pass + 1 >= passes)
            break;
        for (int chain = 0; chain < 4; ++chain)
        {
            const V next = twoCos4 * current[chain] - previous[chain];
            previous[chain] = current[chain];
            current[chain] = next;
        }
    }
    return (sum[0] + sum[1]) + (sum[2] + sum[3]);
}
} // namespace voicemath

// Per-block snapshot of the values the voices read.
struct EngineParams
{
    double rate = 44100.0;
    float levels[kMaxHarmonics] = {}; // harmonics 1..16, panel units 0..10
    int32_t percussion = 0;           // 0 Off, 1 Lo, 2 Hi
    float transistor = 0.0f, click = 0.0f, volume = 0.0f;
    float drive = 10.0f, shape = 2.0f, limit = 10.0f;
    float bend = 0.0f;                // octaves
};

// Number of harmonics of f that stay at or below 45% of the rate and 20 kHz (0..16). It
// never rises as f rises.
inline int maxHarmonicCount (float frequency, double rate)
{
    // The quotient is never negative, so truncation is the floor.
    const double limit = std::max (std::min (0.45 * rate, 20000.0), 0.0);
    const double count = limit / std::max ((double) frequency, 1.0);
    return count >= (double) kMaxHarmonics ? kMaxHarmonics : (int) count;
}

// Sum over k = 1..count of levels[k - 1] * sin(k * 2 pi phase), by the sine recurrence.
inline float sumHarmonicSeries (double phase, const float* levels, int count)
{
    if (count <= 0)
        return 0.0f;

    const float theta = 6.28318530717958647692f * (float) phase;
    return voicemath::drawbarTone<true> (std::sin (theta), std::cos (theta), levels, count, 4);
}

// What every voice reads in one render call: fixed for the call, the same for all voices.
struct ToneSettings
{
    double rate = 44100.0;
    float rateF = 44100.0f;
    float bend = 0.0f;            // octaves
    vec::Float4 weights[kMaxHarmonics] = {};
    int highest = 0;              // harmonics above this one weigh 0
    int percHarmonic = 0;         // 4, 6, or 0 without percussion
    float lpCoef = 1.0f;          // shaper low-pass
    float tT = 0.0f, tC = 0.0f;   // transistor blend
    float q = 2.0f, invQ = 0.5f, invLimit = 0.1f;
    float quietLevel = 0.0f;      // below it the limiter is 1
    float level = 0.0f, driveGain = 0.0f, curve = 0.0f, curveGain = 0.0f;
    float click = 0.0f;

    explicit ToneSettings (const EngineParams& params);
};

// One voice's pitch and percussion step, kept while its note, bend, rate and percussion
// stay as they are.
struct PitchSettings
{
    int32_t note = -1;
    float bend = 0.0f;
    double rate = 0.0;
    int percHarmonic = -1;

    float pitch = 0.0f;           // octaves, 4 at A440, bend included
    double percInc = 0.0;         // unvibrated fundamental, cycles per sample
    bool percSounds = false;
    float percStepSin = 0.0f, percStepCos = 1.0f;

    // These settings for the note under t, worked out again only where they changed.
    const PitchSettings& follow (int32_t newNote, const ToneSettings& t);
};

// The percussion partial's phasor (sin, cos) at `turns` cycles, which is never negative.
void percussionPhasor (double turns, float& sine, float& cosine);

// The key click's band-pass for click level e, set afresh every `period` samples.
struct ClickBandCoefficients
{
    static constexpr int period = 8;
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
    ClickBandCoefficients (float e, float rate);
    ClickBandCoefficients (float b1, float b2, float b3) : a1 (b1), a2 (b2), a3 (b3) {}
};

// Per-sample values of one chunk, passed from step to step. The vector passes run over
// whole groups of four (an even number of them), so the arrays are zero-padded past n.
struct VoiceChunk
{
    static constexpr int size = 32;
    // Four-sample groups that cover n samples: an even number, for the passes eight samples
    // at a time.
    static int groupsFor (int n) { return 2 * ((n + 7) / 8); }
    int n = 0, groups = 0;
    alignas (16) float vibrato[size], freq[size], theta[size], sin1[size], cos1[size], tone[size], limiter[size];
    alignas (16) float percLevels[size], mainLevels[size], clickLevels[size];
    alignas (16) int32_t counts[size];
    double increments[size];
    int mostHarmonics = 0, fewestHarmonics = kMaxHarmonics;
    double percTurns = 0.0;       // percussion partial's phase at the chunk's start, turns
    int clickSounding = 0;        // samples of the chunk with the click envelope sounding
};

struct Voice
{
    uint64_t startOrder = 0;
    int32_t note = -1;
    bool active = false;
    bool held = false;
    double mainPhase = 0.0; // vibrated fundamental, cycles
    double percPhase = 0.0; // unvibrated fundamental, cycles
    Envelope mainEnv, percEnv, clickEnv;
    float pink[7] = {};
    uint32_t noiseSeed = 22222;
    float bpA1 = 0.0f, bpA2 = 0.0f, bpA3 = 0.0f;
    float bpIc1 = 0.0f, bpIc2 = 0.0f;
    float lpCoef = 1.0f, lpState = 0.0f; // shaper low-pass: the coefficient of the last render
    int32_t bpCountdown = 0;

    void start (int newNote, double rate);
    void release();
    void reset();
    void prepare() { reset(); }

    // Adds `count` samples into mix; vib holds the vibrato offset in octaves per sample.
    void render (float* mix, const float* vib, int count, const EngineParams& params);
    // The same with the settings all voices share, taken once for the call.
    void renderWith (float* mix, const float* vib, int count, const ToneSettings& t);

private:
    friend class VoiceGroup; // renders four voices side by side with these same steps
    PitchSettings pitchSettings;

    // The steps of a chunk, in the order they run.
    static void followPitch (const ToneSettings& t, const PitchSettings& p, const float* vib, VoiceChunk& c);
    static void countHarmonics (const ToneSettings& t, VoiceChunk& c);
    void advancePhases (const ToneSettings& t, const PitchSettings& p, VoiceChunk& c);
    static void sumDrawbars (const ToneSettings& t, VoiceChunk& c);
    void renderEnvelopes (VoiceChunk& c);
    static void addPercussion (const PitchSettings& p, VoiceChunk& c);
    static void shape (const ToneSettings& t, VoiceChunk& c);
    void filterAndClick (const ToneSettings& t, const VoiceChunk& c, float* out);

    // Next key-click sample: pink noise through the band-pass that follows the click level.
    float clickBand (float clickLevel, float rate);
};

inline void Envelope::step()
{
    switch (stage)
    {
        case EnvelopeStage::attack:
            level = voicemath::attackStep (level, attackInc);
            if (level >= 1.0f)
            {
                level = 1.0f;
                stage = EnvelopeStage::decay;
            }
            break;
        case EnvelopeStage::decay:
            level = voicemath::decayStep (level, sustain, decayCoef);
            if (std::abs (level - sustain) < voicemath::kDecayDone)
            {
                level = sustain;
                stage = sustain > 0.0f ? EnvelopeStage::sustain : EnvelopeStage::idle;
            }
            break;
        case EnvelopeStage::sustain:
            level = sustain;
            break;
        case EnvelopeStage::release:
            level = voicemath::releaseStep (level, releaseCoef);
            if (level < voicemath::kReleaseDone)
            {
                stage = EnvelopeStage::idle;
                level = 0.0f;
            }
            break;
        case EnvelopeStage::idle:
            break;
    }
}

