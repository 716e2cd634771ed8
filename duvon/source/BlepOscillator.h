#pragma once

#include "DuvonParameters.h"
#include "SineCycles.h"

#include <cmath>

// Band-limited oscillator: two-sample polyBLEP corrections applied with one sample of
// latency, so a step's correction can reach back into the previous sample.
struct BlepOscillator
{
    double phase = 0.0;   // cycles, 0 <= phase < 1
    float pending = 0.0f; // corrected value of the previous sample

    static float waveValue (Waveform wave, double p, double pulseWidth)
    {
        switch (wave)
        {
            case Waveform::Sine:     return (float) sineCycles (p);
            case Waveform::SawUp:    return (float) (2.0 * p - 1.0);
            case Waveform::SawDown:  return (float) (1.0 - 2.0 * p);
            case Waveform::Triangle: return (float) (1.0 - 4.0 * std::abs (p - 0.5));
            case Waveform::Pulse:    return p < pulseWidth ? 1.0f : -1.0f;
        }
        return 0.0f;
    }

    void clear() { phase = 0.0; pending = 0.0f; }

    // Advances one sample and writes the output (+-5). Returns the fraction of the
    // sample after this sample's wrap, or -1 without a wrap; a synced oscillator
    // returns the sync fraction it was given (syncFraction < 0: no sync).
    [[gnu::always_inline]] float process (double inc, Waveform wave, float syncFraction, float& out)
    {
        switch (wave)
        {
            case Waveform::Sine:     return process<Waveform::Sine> (inc, syncFraction, out);
            case Waveform::SawUp:    return process<Waveform::SawUp> (inc, syncFraction, out);
            case Waveform::SawDown:  return process<Waveform::SawDown> (inc, syncFraction, out);
            case Waveform::Triangle: return process<Waveform::Triangle> (inc, syncFraction, out);
            case Waveform::Pulse:    return process<Waveform::Pulse> (inc, syncFraction, out);
        }
        return process<static_cast<Waveform> (-1)> (inc, syncFraction, out); // no wave: silent, as waveValue
    }

    // process for a wave known when compiled.
    template <Waveform wave>
    [[gnu::always_inline]] float process (double inc, float syncFraction, float& out)
    {
        double newPhase;
        float v;
        float result;

        if (syncFraction >= 0.0f && inc > 0.0)
        {
            const double sf = syncFraction;
            newPhase = sf * inc;
            v = waveValue (wave, newPhase, 0.5);
            if (wave != Waveform::Triangle)
            {
                double q = phase + (1.0 - sf) * inc;
                q -= std::floor (q);
                const float h = (waveValue (wave, 0.0, 0.5) - waveValue (wave, q, 0.5)) * 0.5f;
                pending += h * syncFraction * syncFraction;
                v -= h * (1.0f - syncFraction) * (1.0f - syncFraction);
            }
            result = syncFraction;
        }
        else
        {
            newPhase = phase + inc;
            if (inc <= 0.0)
            {
                if (newPhase < 0.0)
                    newPhase -= std::floor (newPhase);
                v = waveValue (wave, newPhase, 0.5);
                result = -1.0f;
            }
            else
            {
                float b = -1.0f;
                if (newPhase >= 1.0)
                {
                    newPhase -= std::floor (newPhase);
                    b = (float) std::min (1.0, newPhase / inc);
                }
                v = waveValue (wave, newPhase, 0.5);
                if (b >= 0.0f)
                {
                    if (wave == Waveform::SawUp || wave == Waveform::SawDown || wave == Waveform::Pulse)
                    {
                        const float j = wave == Waveform::SawUp ? -1.0f : 1.0f;
                        pending += j * b * b;
                        v -= j * (1.0f - b) * (1.0f - b);
                    }
                }
                else if (wave == Waveform::Pulse && phase < 0.5 && newPhase >= 0.5)
                {
                    const float f = (float) ((newPhase - 0.5) / inc);
                    pending -= f * f;
                    v += (1.0f - f) * (1.0f - f);
                }
                result = b;
            }
        }

        out = pending * 5.0f;
        phase = newPhase;
        pending = v;
        return result;
    }
};
