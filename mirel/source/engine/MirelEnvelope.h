/*
 * Envelope generator that moves a 0..1 level through attack, decay, sustain and release, one
 * sample per step() or a whole block per run/runUntilIdle. setup must be called before the first
 * step, since the coefficients start at zero. run and runUntilIdle give the same levels as
 * repeated step() calls, but keep stage and level in locals and store them back at the end. start,
 * release and kill only change the stage and level, so the next block carries on from there.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace mirel
{
// Linear attack, exponential decay and release; 0..10 controls.
struct Envelope
{
    enum Stage : int { idle = 0, attack, decay, sustainStage, releaseStage };

    // One of the Stage values; kept as int so the block loop can copy it into a local.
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
        // v cubed over 200 plus 2 ms; for example v = 10 gives 5.002 s and v = 0 gives 0.002 s.
        const auto seconds = [] (float v) { v = v > 0.0f ? v : 0.0f; return v * v * v / 200.0f + 0.002f; };

        // At least one sample long, so one step never adds more than 1; at 48 kHz with a = 0 the
        // attack takes 96 samples, a step of about 0.0104.
        attackStep = 1.0f / std::max (seconds (a) * rate, 1.0f);
        // The time constant floors at 0.5 ms, so the coefficient stays between 0 and 1 and the
        // decay always converges toward sustain.
        decayCoef = std::exp (-1.0f / (rate * std::max (0.0005f, seconds (d) * 0.4f + 0.03f)));
        releaseCoef = std::exp (-1.0f / (rate * std::max (0.0005f, seconds (r) * 0.4f + 0.01f)));
        sustain = std::clamp (s * 0.1f, 0.0f, 1.0f);
    }

    // The level is not reset, so a retrigger rises from wherever the envelope is and does not
    // click.
    void start() noexcept { stage = attack; } // from the current level
    void release() noexcept
    {
        // An idle envelope stays idle instead of entering release at level 0.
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
                // The exponential only nears sustain, so within 0.0005 it snaps there and the
                // stage ends.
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
                // Below 0.0002 the release counts as finished, which lets the voice go idle in
                // finite time.
                if (level < 0.0002f)
                {
                    level = 0.0f;
                    stage = idle;
                }
                break;
            // Idle leaves the level unchanged.
            default:
                break;
        }
        return level;
    }

    // out[k] = step() for k = 0 .. n - 1, each stage in its own loop; a held stage fills
    // the rest at once.
    void run (float* out, int n) noexcept { runUntilIdle (out, n, false); }

    // The same, but when `stopAtIdle` it ends after the sample at which the envelope goes
    // idle; returns how many samples it wrote.
    int runUntilIdle (float* out, int n, bool stopAtIdle = true) noexcept
    {
        int s = stage;
        float l = level;
        int k = 0;
        while (k < n)
        {
            if (s == attack)
            {
                const float increment = attackStep;
                for (; k < n; ++k)
                {
                    l += increment;
                    if (l >= 1.0f)
                    {
                        l = 1.0f;
                        s = decay;
                        // The sample that ends the stage is written and counted before the outer
                        // loop picks the next stage's loop.
                        out[k++] = l;
                        break;
                    }
                    out[k] = l;
                }
            }
            else if (s == decay)
            {
                const float target = sustain, coefficient = decayCoef;
                for (; k < n; ++k)
                {
                    l = (l - target) * coefficient + target;
                    if (std::abs (l - target) < 0.0005f)
                    {
                        l = target;
                        s = sustainStage;
                        out[k++] = l;
                        break;
                    }
                    out[k] = l;
                }
            }
            else if (s == releaseStage)
            {
                const float coefficient = releaseCoef;
                for (; k < n; ++k)
                {
                    l *= coefficient;
                    if (l < 0.0002f)
                    {
                        l = 0.0f;
                        s = idle;
                        out[k++] = l;
                        break;
                    }
                    out[k] = l;
                }
                // With stopAtIdle the returned count includes the sample that went idle.
                if (s == idle && stopAtIdle)
                    break;
            }
            else
            {
                // Sustain and idle hold a constant level, so the rest of the block is filled in
                // one go; an envelope already idle on entry returns 0 when stopAtIdle.
                if (s == sustainStage)
                    l = sustain;
                else if (s == idle && stopAtIdle)
                    break;
                std::fill (out + k, out + n, l);
                k = n;
            }
        }
        stage = s;
        level = l;
        return k;
    }
};
}
