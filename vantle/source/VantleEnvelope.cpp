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

void VantleEnvelope::run (float* out, int n)
{
    using namespace VantleVectorMath;
    // In locals: the stores into out may not alias them.
    int st = stage;
    float v = value;
    const float increment = attackIncrement, decayK = decayCoefficient, releaseK = releaseCoefficient;
    const float level = sustainLevel;
    int j = 0;
    while (j < n)
    {
        switch (st)
        {
            case attack:
                for (; j < n; ++j)
                {
                    v += increment;
                    if (v >= 1.0f)
                    {
                        v = 1.0f;
                        st = decay;
                        out[j++] = v;
                        break;
                    }
                    out[j] = v;
                }
                break;
            case decay:
                // Four samples at a time while none of them reaches the sustain level.
                for (; j + 4 <= n; j += 4)
                {
                    const float v0 = (v - level) * decayK + level;
                    const float v1 = (v0 - level) * decayK + level;
                    const float v2 = (v1 - level) * decayK + level;
                    const float v3 = (v2 - level) * decayK + level;
                    const Float4 four { v0, v1, v2, v3 };
                    if (anyLane (abs (four - level) < 0.0005f))
                        break;
                    store (out + j, four);
                    v = v3;
                }
                for (; j < n; ++j)
                {
                    v = (v - level) * decayK + level;
                    if (std::abs (v - level) < 0.0005f)
                    {
                        v = level;
                        st = sustain;
                        out[j++] = v;
                        break;
                    }
                    out[j] = v;
                }
                break;
            case release:
                for (; j + 4 <= n; j += 4)
                {
                    const float v0 = v * releaseK;
                    const float v1 = v0 * releaseK;
                    const float v2 = v1 * releaseK;
                    const float v3 = v2 * releaseK;
                    const Float4 four { v0, v1, v2, v3 };
                    if (anyLane (four < 0.0002f))
                        break;
                    store (out + j, four);
                    v = v3;
                }
                for (; j < n; ++j)
                {
                    v *= releaseK;
                    if (v < 0.0002f)
                    {
                        st = idle;
                        v = 0.0f;
                        out[j++] = v;
                        break;
                    }
                    out[j] = v;
                }
                break;
            case sustain:
                v = level;
                [[fallthrough]];
            default: // idle (or any other number): the value holds
                for (; j < n; ++j)
                    out[j] = v;
                break;
        }
    }
    stage = st;
    value = v;
}
