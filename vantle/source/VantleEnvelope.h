#pragma once

#include <cmath>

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
    // a.run (outA, n) and b.run (outB, n), their decays' steps side by side where both decay.
    static void runTwo (VantleEnvelope& a, float* outA, VantleEnvelope& b, float* outB, int n);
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
