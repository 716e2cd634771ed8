#pragma once

#include <algorithm>
#include <cmath>

namespace mirel
{
// Linear attack, exponential decay and release; 0..10 controls.
struct Envelope
{
    enum Stage : int { idle = 0, attack, decay, sustainStage, releaseStage };

    int stage = idle;
    float level = 0.0f; // 0..1
    float attackStep = 0.0f;
    float decayCoef = 0.0f;
    float releaseCoef = 0.0f;
    float sustain = 0.0f;

    // Attack rows run from -1; below 0 acts as 0 (2 ms).
    void setup (float a, float d, float s, float r, double sampleRate) noexcept
    {
        const float rate = (float) sampleRate;
        const auto seconds = [] (float v) { v = v > 0.0f ? v : 0.0f; return v * v * v / 200.0f + 0.002f; };

        attackStep = 1.0f / std::max (seconds (a) * rate, 1.0f);
        decayCoef = std::exp (-1.0f / (rate * std::max (0.0005f, seconds (d) * 0.4f + 0.03f)));
        releaseCoef = std::exp (-1.0f / (rate * std::max (0.0005f, seconds (r) * 0.4f + 0.01f)));
        sustain = std::clamp (s * 0.1f, 0.0f, 1.0f);
    }

    void start() noexcept { stage = attack; } // from the current level
    void release() noexcept
    {
        if (stage != idle)
            stage = releaseStage;
    }
    void kill() noexcept
    {
        stage = idle;
        level = 0.0f;
    }
    bool isIdle() const noexcept { return stage == idle; }

    float step() noexcept
    {
        switch (stage)
        {
            case attack:
                level += attackStep;
                if (level >= 1.0f)
                {
                    level = 1.0f;
                    stage = decay;
                }
                break;
            case decay:
                level = (level - sustain) * decayCoef + sustain;
                if (std::abs (level - sustain) < 0.0005f)
                {
                    level = sustain;
                    stage = sustainStage;
                }
                break;
            case sustainStage:
                level = sustain;
                break;
            case releaseStage:
                level *= releaseCoef;
                if (level < 0.0002f)
                {
                    level = 0.0f;
                    stage = idle;
                }
                break;
            default:
                break;
        }
        return level;
    }

    // out[k] = step() for k = 0 .. n - 1; a held stage fills the rest at once.
    void run (float* out, int n) noexcept
    {
        Envelope e = *this; // a local copy that the stores to out cannot alias
        int k = 0;
        for (; k < n && e.stage != sustainStage && e.stage != idle; ++k)
            out[k] = e.step();
        if (k < n)
        {
            if (e.stage == sustainStage)
                e.level = e.sustain;
            std::fill (out + k, out + n, e.level);
        }
        *this = e;
    }
};
}
