#pragma once

#include "VantleSnapshot.h"
#include "VantleVectorMath.h"

#include <array>
#include <cmath>
#include <cstdint>

// Attack, decay, sustain, release; ticked once per sample.
struct VantleEnvelope
{
    enum Stage : int { idle = 0, attack = 1, decay = 2, sustain = 3, release = 4 };

    int stage = idle;
    float value = 0.0f;
    float attackIncrement = 0.0f;
    float decayCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    float sustainLevel = 0.0f;

    void setup (float attackKnob, float decayKnob, float sustainKnob, float releaseKnob, double rate);
    // n ticks, each value after its tick written to out: the stage's formula in a loop of its
    // own until the stage changes.
    void run (float* out, int n);
    void tick()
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
};

// A phase accumulator whose steps are corrected by a two-sample polynomial; the output
// runs one sample late so the correction can reach back to the previous sample.
struct VantleOscillator
{
    double phase = 0.0;
    float pending = 0.0f;

    static float waveform (int wave, double p)
    {
        switch (wave)
        {
            case (int) VantleWaveform::saw:      return (float) (1.0 - 2.0 * p);
            case (int) VantleWaveform::triangle: return (float) (1.0 - 4.0 * std::abs (p - 0.5));
            case (int) VantleWaveform::pulse:    return p < 0.5 ? 1.0f : -1.0f;
            // sin (2 pi p) from the series, rounded to float as the library's double sin would be
            default:                             return (float) VantleVectorMath::sinTwoPi (VantleDouble2 { p, p })[0];
        }
    }
    static float waveform (VantleWaveform wave, double p) { return waveform ((int) wave, p); }
    // Writes the output sample into out; returns the wrap fraction or -1.
    float tick (double increment, int wave, float syncFraction, float& out)
    {
        double newPhase;
        float d;
        float fraction;

        if (syncFraction >= 0.0f)
        {
            const float t = syncFraction;
            newPhase = (double) t * increment;
            d = waveform (wave, newPhase);
            if (wave != (int) VantleWaveform::triangle)
            {
                double atReset = phase + (1.0 - (double) t) * increment;
                atReset -= std::floor (atReset);
                const float h = (waveform (wave, 0.0) - waveform (wave, atReset)) * 0.5f;
                pending += h * t * t;
                d -= h * (1.0f - t) * (1.0f - t);
            }
            fraction = t;
        }
        else
        {
            newPhase = phase + increment;
            fraction = -1.0f;
            bool wrapped = false;
            if (newPhase >= 1.0)
            {
                newPhase -= 1.0;
                fraction = (float) (newPhase / increment);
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
                const float u = (float) ((newPhase - 0.5) / increment);
                pending -= u * u;
                d += (1.0f - u) * (1.0f - u);
            }
        }

        out = 5.0f * pending;
        pending = d;
        phase = newPhase;
        return fraction;
    }
    float tick (double increment, VantleWaveform wave, float syncFraction, float& out)
    {
        return tick (increment, (int) wave, syncFraction, out);
    }
};

// One step of a state-variable filter section on input x0, for a float or a vector of
// floats (paths as lanes): updates the integrators, writes band, returns low.
template <typename T>
T runFilterSection (T x0, T a1, T a2, T a3, T& ic1eq, T& ic2eq, T& band)
{
    const T u3 = x0 - ic2eq;
    const T u1 = a1 * ic1eq + a2 * u3;
    const T u2 = ic2eq + a2 * ic1eq + a3 * u3;
    ic1eq = 2.0f * u1 - ic1eq;
    ic2eq = 2.0f * u2 - ic2eq;
    band = u1;
    return u2;
}

// State-variable filter with trapezoidal integrators; only `low` is read further.
struct VantleFilterSection
{
    float g = 0.0f, k = 1.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
    float ic1eq = 0.0f, ic2eq = 0.0f, low = 0.0f, band = 0.0f, high = 0.0f;

    void setFrequency (float newG, float newK);
    void run (float x0)
    {
        low = runFilterSection (x0, a1, a2, a3, ic1eq, ic2eq, band);
        high = x0 - k * band - low;
    }
    void clearState() { ic1eq = ic2eq = low = band = high = 0.0f; }
};

// The coefficients of one filter refresh: the three paths' a1, a2, a3 as lanes 0 to 2 (both
// sections of a path share them; lane 3 idles on zeros), the paths' k, g, and the poles'.
struct VantleFilterCoefficients
{
    VantleFloat4 a1 {}, a2 {}, a3 {}, g {};
    float k = 1.0f;
    float upperPole = 0.0f, lowerPole = 0.0f;
};

// The last result of a pure function of one float, kept so that a steady input (a held
// pitch, a settled smoother) skips the transcendental call.
struct VantleMemo
{
    float input = -1.0e30f;
    double output = 0.0;

    template <typename Function>
    double operator() (float x, Function&& f)
    {
        if (x != input)
        {
            input = x;
            output = f (x);
        }
        return output;
    }
};

// One voice: two oscillators with sync, vibrato, glide, a three-path filter, three envelopes
// and the sequencer step routed to one destination.
struct VantleVoice
{
    using Snapshot = VantleParameterSnapshot;

    int note = -1;
    bool gate = false;
    std::uint64_t age = 0;
    int step = -1;
    double sampleRate = 44100.0;
    float velocity = 0.0f;
    float targetPitch = 5.0f;
    float glideCoefficient = 0.0f;
    float glidedPitch = -100.0f;
    VantleEnvelope ampEnvelope, filterEnvelope, pulseEnvelope;
    int vibratoDelayCount = 0;
    int pulseCount = 0;
    VantleOscillator osc1, osc2;
    double ringPhase = 0.0;
    float filterOffsetCoefficient = 0.0f;
    float filterOffset = 0.0f;
    float ringPitchCoefficient = 0.0f;
    float ringPitch = 5.0f;
    float upperPoleCoefficient = 0.0f, upperPoleState = 0.0f;
    float lowerPoleCoefficient = 0.0f, lowerPoleState = 0.0f;
    std::array<VantleFilterSection, 6> sections {};
    // Only its four-sample cadence is used; unsigned so it wraps instead of overflowing.
    std::uint32_t sampleCounter = 0;

    // Memos of the per-sample increments and of the filter coefficients' inputs.
    VantleMemo osc1Increment, osc2Increment, ringIncrement;
    std::array<float, 6> filterInputs { -1.0e30f };
    VantleFilterCoefficients filterCoefficients; // setFilter's last result
    bool sectionsStale = false; // filterCoefficients not yet written to the sections
    std::array<float, 10> callInputs { -1.0e30f };
    double callRate = 0.0;
    std::array<VantleEnvelope, 3> callEnvelopes {};
    std::array<float, 3> callCoefficients {};

    void prepare (double rate);
    void reset();
    void noteOn (int newNote, float level, bool fresh, const Snapshot& s);
    void changeNote (int newNote, float level, bool retrigger, const Snapshot& s);
    void retrigger (const Snapshot& s);
    void noteOff();
    void startPulse (int newStep, const Snapshot& s);
    void render (float* mix, int start, int count, const Snapshot& s);

    // Recomputes filterCoefficients (the six sections' and the two poles') unless their
    // inputs are unchanged.
    void setFilter (float upper, float lower, float centre, float vibratoOffset, float k);
    // Writes the last coefficients setFilter made into the sections and poles, once per render call.
    void storeCoefficients();
    // The envelopes' and smoothers' coefficients of one render call, recomputed only when
    // the knobs behind them (or the rate) change.
    void setupCall (const Snapshot& s);

    bool isSounding() const { return gate || ampEnvelope.stage != VantleEnvelope::idle; }
};

namespace VantleDsp
{
    // Cycles per sample of a pitch, limited to 0.45.
    double pitchToIncrement (float pitch, double sampleRate);
    // amount * level * 1.5 / 10 + (10 - amount), both on the 0 to 10 scale.
    float velocityScale (float amount, float level);
    // MIDI velocity on the 0 to 10 scale.
    float velocityToLevel (int velocity);
}
