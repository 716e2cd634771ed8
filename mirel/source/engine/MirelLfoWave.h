#pragma once

#include "MirelNoise.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace mirel
{
// The LFO and S&H shapes: "Sine,Saw,Ramp,Triangle,Pulse,White Noise,Pink Noise".
// x is the phase in 0..1; the noise shapes ignore it and give a new value per call.
inline float lfoWave (int wave, float x, juce::Random& random, PinkNoise& pink)
{
    switch (wave)
    {
        case 1: return 1.0f - 2.0f * x;
        case 2: return 2.0f * x - 1.0f;
        case 3: return 1.0f - 4.0f * std::abs (x - 0.5f);
        case 4: return x < 0.5f ? 1.0f : -1.0f;
        case 5: return 2.0f * random.nextFloat() - 1.0f;
        case 6: return pink.next();
        default: return std::sin (2.0f * juce::MathConstants<float>::pi * x);
    }
}

// Whether a shape draws from a noise generator at each call (white and pink noise).
inline bool lfoWaveDraws (int wave) { return wave == 5 || wave == 6; }
}
