#pragma once

// Today's scalar engine, kept unchanged as the reference the optimised engine is compared with.

#include "VantleSnapshot.h"

#include <array>
#include <cstdint>

namespace VantleReferenceEngine
{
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
    void tick();
};

// A phase accumulator whose steps are corrected by a two-sample polynomial; the output
// runs one sample late so the correction can reach back to the previous sample.
struct VantleOscillator
{
    double phase = 0.0;
    float pending = 0.0f;

    static float waveform (int wave, double p);
    static float waveform (VantleWaveform wave, double p) { return waveform ((int) wave, p); }
    // Writes the output sample into out; returns the wrap fraction or -1.
    float tick (double increment, int wave, float syncFraction, float& out);
    float tick (double increment, VantleWaveform wave, float syncFraction, float& out)
    {
        return tick (increment, (int) wave, syncFraction, out);
    }
};

// State-variable filter with trapezoidal integrators; only `low` is read further.
struct VantleFilterSection
{
    float g = 0.0f, k = 1.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
    float ic1eq = 0.0f, ic2eq = 0.0f, low = 0.0f, band = 0.0f, high = 0.0f;

    void setFrequency (float newG, float newK);
    void run (float x0)
    {
        const float u3 = x0 - ic2eq;
        const float u1 = a1 * ic1eq + a2 * u3;
        const float u2 = ic2eq + a2 * ic1eq + a3 * u3;
        ic1eq = 2.0f * u1 - ic1eq;
        ic2eq = 2.0f * u2 - ic2eq;
        band = u1;
        low = u2;
        high = x0 - k * u1 - u2;
    }
    void clearState() { ic1eq = ic2eq = low = band = high = 0.0f; }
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

    void prepare (double rate);
    void reset();
    void noteOn (int newNote, float level, bool fresh, const Snapshot& s);
    void changeNote (int newNote, float level, bool retrigger, const Snapshot& s);
    void retrigger (const Snapshot& s);
    void noteOff();
    void startPulse (int newStep, const Snapshot& s);
    void render (float* mix, int start, int count, const Snapshot& s);

    // Recomputes the six sections and the two poles unless their inputs are unchanged.
    void setFilter (float upper, float lower, float centre, float vibratoOffset, float k);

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
} // namespace VantleReferenceEngine
