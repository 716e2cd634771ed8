#pragma once

#include <algorithm>
#include <cmath>

// The scalar engine as it was before the voice was vectorised, kept unchanged as the
// reference the engine is compared with sample by sample.
namespace reference
{
enum class EnvelopeStage : int { Idle = 0, Attack = 1, Decay = 2, Sustain = 3, Release = 4 };

// ADSR with a linear attack and exponential decay and release.
struct Envelope
{
    EnvelopeStage stage = EnvelopeStage::Idle;
    float level = 0.0f;
    float attackStep = 1.0f; // level added per sample in Attack
    float decayCoef = 0.0f;  // per-sample factor of the approach to sustain
    float releaseCoef = 0.0f;
    float sustain = 1.0f;

    // Knob time 0..10 to seconds.
    static float timeSeconds (float knob)
    {
        const float x = std::max (knob, 0.0f);
        return x * x * x / 200.0f + 0.002f;
    }

    void setRates (float attack, float decay, float sustainKnob, float release, float sampleRate)
    {
        attackStep = 1.0f / std::max (1.0f, timeSeconds (attack) * sampleRate);
        decayCoef = std::exp (-1.0f / (std::max (0.0005f, timeSeconds (decay) * 0.4f + 0.03f) * sampleRate));
        releaseCoef = std::exp (-1.0f / (std::max (0.0005f, timeSeconds (release) * 0.4f + 0.01f) * sampleRate));
        sustain = std::clamp (sustainKnob * 0.1f, 0.0f, 1.0f);
    }

    void start()   { stage = EnvelopeStage::Attack; }
    void release() { if (stage != EnvelopeStage::Idle) stage = EnvelopeStage::Release; }
    void reset()   { stage = EnvelopeStage::Idle; level = 0.0f; }
    bool isIdle() const { return stage == EnvelopeStage::Idle; }

    void step()
    {
        switch (stage)
        {
            case EnvelopeStage::Attack:
                level += attackStep;
                if (level >= 1.0f) { level = 1.0f; stage = EnvelopeStage::Decay; }
                break;
            case EnvelopeStage::Decay:
                level = sustain + (level - sustain) * decayCoef;
                if (std::abs (level - sustain) < 0.0005f) { level = sustain; stage = EnvelopeStage::Sustain; }
                break;
            case EnvelopeStage::Sustain:
                level = sustain;
                break;
            case EnvelopeStage::Release:
                level *= releaseCoef;
                if (level < 0.0002f) { level = 0.0f; stage = EnvelopeStage::Idle; }
                break;
            case EnvelopeStage::Idle:
                break;
        }
    }
};
} // namespace reference
