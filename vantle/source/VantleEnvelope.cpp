#include "VantleEnvelope.h"

#include "VantleVectors.h"

#include <algorithm>

namespace
{
    float envelopeSeconds (float knob)
    {
        const float k = std::max (knob, 0.0f);
        return k * k * k / 200.0f + 0.002f;
    }
}

void VantleEnvelope::setup (float a, float d, float s, float r, double rate)
{
    const float sr = (float) rate;
    attackIncrement = 1.0f / std::max (envelopeSeconds (a) * sr, 1.0f);
    decayCoefficient = std::exp (-1.0f / (sr * std::max (0.0005f, envelopeSeconds (d) * 0.4f + 0.03f)));
    releaseCoefficient = std::exp (-1.0f / (sr * std::max (0.0005f, envelopeSeconds (r) * 0.4f + 0.01f)));
    sustainLevel = std::clamp (0.1f * s, 0.0f, 1.0f);
}

namespace
{
    using namespace VantleVectorMath;
    using Stage = VantleEnvelope::Stage;

    // Where a run has got to: the stage, the value and the next sample to write. Each stage's
    // formula runs from there until the stage ends or the run does.
    struct Progress
    {
        int stage;
        float v;
        int j;
    };

    Progress runAttack (Progress p, float increment, float* out, int n)
    {
        // With an increment of zero or more the values never fall, so the last of four reaches
        // the top first.
        if (increment >= 0.0f)
            for (; p.j + 4 <= n; p.j += 4)
            {
                const float v0 = p.v + increment;
                const float v1 = v0 + increment;
                const float v2 = v1 + increment;
                const float v3 = v2 + increment;
                if (v3 >= 1.0f)
                    break;
                store (out + p.j, Float4 { v0, v1, v2, v3 });
                p.v = v3;
            }
        for (; p.j < n; ++p.j)
        {
            p.v += increment;
            if (p.v >= 1.0f)
            {
                p.v = 1.0f;
                p.stage = Stage::decay;
                out[p.j++] = p.v;
                break;
            }
            out[p.j] = p.v;
        }
        return p;
    }

    // The decay's steps v = next (v) towards level.
    template <typename Next>
    Progress decaySteps (Progress p, Next&& next, float level, float* out, int n)
    {
        // Eight samples at a time while none of them reaches the sustain level.
        for (; p.j + 8 <= n; p.j += 8)
        {
            const float v0 = next (p.v), v1 = next (v0), v2 = next (v1), v3 = next (v2);
            const float v4 = next (v3), v5 = next (v4), v6 = next (v5), v7 = next (v6);
            const Float4 low { v0, v1, v2, v3 }, high { v4, v5, v6, v7 };
            if (anyLane ((abs (low - level) < 0.0005f) | (abs (high - level) < 0.0005f)))
                break;
            store (out + p.j, low);
            store (out + p.j + 4, high);
            p.v = v7;
        }
        for (; p.j < n; ++p.j)
        {
            p.v = next (p.v);
            if (std::abs (p.v - level) < 0.0005f)
            {
                p.v = level;
                p.stage = Stage::sustain;
                out[p.j++] = p.v;
                break;
            }
            out[p.j] = p.v;
        }
        return p;
    }

    // f (next) with the decay's step towards level.
    template <typename F>
    auto withDecayStep (float decayK, float level, F&& f)
    {
        // At a level of +0, v - 0 is v and t + 0 is t but where t is -0, which reaches the level
        // and is replaced by it: the step is v * decayK.
        if (level == 0.0f && ! std::signbit (level))
            return f ([decayK] (float v) { return v * decayK; });
        return f ([decayK, level] (float v) { return (v - level) * decayK + level; });
    }

    Progress runDecay (Progress p, float decayK, float level, float* out, int n)
    {
        return withDecayStep (decayK, level, [&] (auto next) { return decaySteps (p, next, level, out, n); });
    }

    // Two decays eight samples at a time while neither reaches its level, the two chains
    // side by side; returns the samples done.
    template <typename NextA, typename NextB>
    int decayTogether (VantleEnvelope& a, NextA&& nextA, float* outA, VantleEnvelope& b, NextB&& nextB, float* outB, int n)
    {
        float va = a.value, vb = b.value;
        const float levelA = a.sustainLevel, levelB = b.sustainLevel;
        int j = 0;
        for (; j + 8 <= n; j += 8)
        {
            float x[8], y[8];
            x[0] = nextA (va);
            y[0] = nextB (vb);
            for (int i = 1; i < 8; ++i)
            {
                x[i] = nextA (x[i - 1]);
                y[i] = nextB (y[i - 1]);
            }
            const Float4 lowA = load (x), highA = load (x + 4), lowB = load (y), highB = load (y + 4);
            if (anyLane ((abs (lowA - levelA) < 0.0005f) | (abs (highA - levelA) < 0.0005f) | (abs (lowB - levelB) < 0.0005f)
                         | (abs (highB - levelB) < 0.0005f)))
                break;
            store (outA + j, lowA);
            store (outA + j + 4, highA);
            store (outB + j, lowB);
            store (outB + j + 4, highB);
            va = x[7];
            vb = y[7];
        }
        a.value = va;
        b.value = vb;
        return j;
    }

    Progress runRelease (Progress p, float releaseK, float* out, int n)
    {
        // With releaseK in [0, 1) a value at or above zero never rises (rounding is monotonic)
        // and one below zero stays below, so the last of the four reaches the floor first.
        if (releaseK >= 0.0f && releaseK < 1.0f)
            for (; p.j + 4 <= n; p.j += 4)
            {
                const float v0 = p.v * releaseK;
                const float v1 = v0 * releaseK;
                const float v2 = v1 * releaseK;
                const float v3 = v2 * releaseK;
                if (v3 < 0.0002f)
                    break;
                store (out + p.j, Float4 { v0, v1, v2, v3 });
                p.v = v3;
            }
        for (; p.j < n; ++p.j)
        {
            p.v *= releaseK;
            if (p.v < 0.0002f)
            {
                p.stage = Stage::idle;
                p.v = 0.0f;
                out[p.j++] = p.v;
                break;
            }
            out[p.j] = p.v;
        }
        return p;
    }

    Progress hold (Progress p, float* out, int n)
    {
        for (; p.j < n; ++p.j)
            out[p.j] = p.v;
        return p;
    }
}

void VantleEnvelope::run (float* out, int n)
{
    // In locals: the stores into out may not alias them.
    Progress p { stage, value, 0 };
    const float increment = attackIncrement, decayK = decayCoefficient, releaseK = releaseCoefficient;
    const float level = sustainLevel;
    while (p.j < n)
    {
        switch (p.stage)
        {
            case attack:  p = runAttack (p, increment, out, n); break;
            case decay:   p = runDecay (p, decayK, level, out, n); break;
            case release: p = runRelease (p, releaseK, out, n); break;
            case sustain:
                p.v = level;
                p = hold (p, out, n);
                break;
            default: // idle (or any other number): the value holds
                p = hold (p, out, n);
                break;
        }
    }
    stage = p.stage;
    value = p.v;
}

void VantleEnvelope::runTwo (VantleEnvelope& a, float* outA, VantleEnvelope& b, float* outB, int n)
{
    int j = 0;
    if (a.stage == decay && b.stage == decay)
        j = withDecayStep (a.decayCoefficient, a.sustainLevel, [&] (auto nextA)
        {
            return withDecayStep (b.decayCoefficient, b.sustainLevel, [&] (auto nextB)
                                  { return decayTogether (a, nextA, outA, b, nextB, outB, n); });
        });
    a.run (outA + j, n - j);
    b.run (outB + j, n - j);
}
