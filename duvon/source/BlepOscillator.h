#pragma once

#include "DuvonParameters.h"
#include "SineCycles.h"

#include <algorithm>
#include <cmath>

// Band-limited oscillator: two-sample polyBLEP corrections applied with one sample of
// latency, so a step's correction can reach back into the previous sample.
struct BlepOscillator
{
    double phase = 0.0;   // cycles, 0 <= phase < 1
    float pending = 0.0f; // corrected value of the previous sample

    // The wave at phase p, rounded to float; D is double, or Double4 in an AVX kernel.
    template <typename D>
    static auto waveValue (Waveform wave, D p, double pulseWidth)
    {
        using std::abs;
        const D one (1.0), two (2.0);
        switch (wave)
        {
            case Waveform::Sine:     return toFloat (sineCycles (p));
            case Waveform::SawUp:    return toFloat (two * p - one);
            case Waveform::SawDown:  return toFloat (one - two * p);
            case Waveform::Triangle: return toFloat (one - D (4.0) * abs (p - D (0.5)));
            case Waveform::Pulse:    return toFloat (select (p < D (pulseWidth), one, -one));
        }
        return toFloat (D (0.0));
    }

    void clear() { phase = 0.0; pending = 0.0f; }

    // The phase one step of inc on, unsynced, brought into 0..1; wrap is the fraction of the
    // step after a wrap, or -1 without one (or for a step of inc <= 0).
    double nextPhase (double inc, float& wrap) const
    {
        double newPhase = phase + inc;
        wrap = -1.0f;
        if (inc <= 0.0)
        {
            if (newPhase < 0.0)
                newPhase -= std::floor (newPhase);
        }
        else if (newPhase >= 1.0)
        {
            newPhase -= std::floor (newPhase);
            wrap = (float) std::min (1.0, newPhase / inc);
        }
        return newPhase;
    }

    // process<Sine> unsynced in two steps, so that the sines of many samples can be worked
    // at once: sinePhase moves the phase on and gives the phase whose sine is the next value;
    // sineOutputs takes the sines of n such phases and writes the n outputs.
    double sinePhase (double inc)
    {
        float wrap;
        phase = nextPhase (inc, wrap);
        return phase;
    }

    void sineOutputs (const double* phases, int n, float* out)
    {
        double sines[64];
        for (int done = 0; done < n; done += 64)
        {
            const int m = std::min (64, n - done);
            sineCyclesMany (phases + done, sines, m);
            // Each output is the previous sample's sine: a loop without a carried value.
            out[done] = pending * 5.0f;
            for (int i = 1; i < m; ++i)
                out[done + i] = (float) sines[i - 1] * 5.0f;
            pending = (float) sines[m - 1];
        }
    }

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
            float b;
            newPhase = nextPhase (inc, b);
            v = waveValue (wave, newPhase, 0.5);
            result = b;
            if (inc > 0.0)
            {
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
            }
        }

        out = pending * 5.0f;
        phase = newPhase;
        pending = v;
        return result;
    }
};
