/*
 * Runs one synth voice's life from note start to silence. prepare must come first: it stores the
 * sample rate that the glide, the envelopes and the DC filters use, seeds the voice's random and
 * noise generators from its index, and ends in kill. startNote restarts phases and clears filter,
 * ensemble and phaser state only when the amp envelope is idle, so a note played over a sounding
 * one keeps that state. render hands its span to renderSlice in slices and then calls settleNoise.
 */
#include "MirelVoice.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mirel
{
// Lane 0 always starts at phase 0; every other lane takes its own random phase.
void randomiseUnisonPhases (std::array<float, kMaxUnison>& phases, juce::Random& rng)
{
    phases[0] = 0.0f;
    for (size_t i = 1; i < phases.size(); ++i)
        phases[i] = rng.nextFloat();
}

void randomiseUnisonPhases (float* phases, juce::Random& rng)
{
    phases[0] = 0.0f;
    for (int i = 1; i < kMaxUnison; ++i)
        phases[i] = rng.nextFloat();
}

void Voice::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    // Seeding by index gives each voice the same phase sequence after every prepare.
    rng.setSeed (index);
    noise.reset ((std::uint32_t) (index * 31 + 777));
    noiseOwed = 0;

    // A one-pole coefficient for a 10 Hz corner; at 48000 Hz it is 1 - 2π·10/48000 ≈ 0.99869.
    const float dcCoefficient = 1.0f - (float) (2.0 * juce::MathConstants<double>::pi * 10.0 / sampleRate);
    osc2Dc.reset (dcCoefficient);
    osc3Dc.reset (dcCoefficient);

    ensemble.prepare (sampleRate);
    phaser.prepare (sampleRate);
    filterTuning = {};
    lanes = {};
    incrementExponent.fill (std::numeric_limits<float>::quiet_NaN());
    kill();
}

void Voice::startNote (int key, float newVelocity, float lastPitch, const VoiceParams& p, bool legato)
{
    note = key;
    velocity = newVelocity;
    // Pitch in octaves, with key 69 at 5.0: key 81 gives 6.0 and key 57 gives 4.0.
    targetPitch = (float) (key - 69) / 12.0f + 5.0f;
    // The per-sample glide step, which reaches 1 - 1/e of the way after glideTime seconds; without
    // glide it jumps at once.
    glideCoef = p.glideTime > 0.0f ? (float) (1.0 - std::exp (-1.0 / (sampleRate * (double) p.glideTime))) : 1.0f;

    if (ampEnvelope.isIdle())
    {
        // Glide starts from the previous note's pitch only if there is one (lastPitch >= 0).
        pitch = (p.glideTime > 0.0f && lastPitch >= 0.0f) ? lastPitch : targetPitch;
        randomiseUnisonPhases (unisonPhases1, rng);
        randomiseUnisonPhases (unisonPhases2, rng);
        masterPhase = osc3Phase = 0.0f;

        for (auto& filter : filters)
            for (auto& channel : filter)
                channel.clearState();
        ensemble.clear();
        phaser.clear();
        coefCountdown = 0;
    }
    else if (p.glideTime <= 0.0f)
    {
        pitch = targetPitch;
    }

    // A legato note keeps its running envelopes, LFO time and LFO fades.
    if (! legato)
    {
        for (size_t k = 0; k < envelopes.size(); ++k)
        {
            const auto& s = p.envelope[k];
            envelopes[k].setup (s.attack, s.decay, s.sustain, s.release, sampleRate);
            envelopes[k].start();
        }
        ampEnvelope.setup (p.amp.attack, p.amp.decay, p.amp.sustain, p.amp.release, sampleRate);
        ampEnvelope.start();

        time = 0.0;
        for (size_t k = 0; k < lfoFade.size(); ++k)
            lfoFade[k] = p.lfoDelay[k] <= 0.0f ? 1.0f : 0.0f;
    }

    gate = true;
}

void Voice::release() noexcept
{
    gate = false;
    for (auto& envelope : envelopes)
        envelope.release();
    ampEnvelope.release();
}

void Voice::kill() noexcept
{
    gate = false;
    note = -1;
    for (auto& envelope : envelopes)
        envelope.kill();
    ampEnvelope.kill();
}

void Voice::updateFilterCoefficients (const VoiceParams& p, float modulation1, float modulation2) noexcept
{
    const float rate = (float) sampleRate;
    setFilterCoefficients (filters[0][0], filters[0][1], p.filter[0], modulation1, rate, filterTuning[0]);
    setFilterCoefficients (filters[1][0], filters[1][1], p.filter[1], modulation2, rate, filterTuning[1]);
}

void Voice::render (float* left, float* right, int start, int count, const VoiceParams& p) noexcept
{
    renderOwingNoise (left, right, start, count, p);
    settleNoise();
}

// The loop stops as soon as the amp envelope goes idle, so the rest of the span is left as it was.
void Voice::renderOwingNoise (float* left, float* right, int start, int count, const VoiceParams& p) noexcept
{
    // Slices of at most kSliceLength samples; the block loop's slices are that long already.
    for (int offset = start; offset < start + count && ! ampEnvelope.isIdle(); offset += kSliceLength)
        renderSlice (left, right, offset, std::min (kSliceLength, start + count - offset), p);
}
}
