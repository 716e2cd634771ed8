/*
 * Implements the reference flanger and echo, run in series over a mono mix buffer, each through
 * its own interpolating delay line. prepare must come first: it sizes the flanger line for 50 ms
 * and the echo line for 4 s at the given rate, and resets the LFO phase and the DC blocker's
 * state. process reads one block's parameters and rewrites the buffer in place; the DC blocker is
 * only reset here, and the reference processor applies it after process.
 */
#include "VantleEffects.h"

#include <algorithm>
#include <cmath>

namespace VantleReferenceEngine
{
void VantleDelayLine::resize (int n)
{
    // Four slots beyond n mean a delay of up to n + 2 samples is read without clamping, so the
    // requested length is never cut short; a negative n still gives four slots.
    samples.assign ((size_t) std::max (n + 4, 4), 0.0f);
    writeIndex = 0;
}

float VantleDelayLine::read (float delay) const
{
    const int length = (int) samples.size();
    const float d = std::min (delay, (float) (length - 2));
    const int k = (int) d;
    const float frac = d - (float) k;
    // writeIndex is the next slot to write, so k back from it is k samples old; for writeIndex 10
    // and delay 2.25, i0 is 8, i1 is 7 and the result is s8 + (s7 − s8) × 0.25.
    int i0 = writeIndex - k;
    if (i0 < 0)
        i0 += length;
    int i1 = i0 - 1;
    if (i1 < 0)
        i1 += length;
    const float s0 = samples[(size_t) i0];
    return s0 + (samples[(size_t) i1] - s0) * frac;
}

void VantleEffects::prepare (double rate)
{
    sampleRate = rate;
    flangerLine.resize ((int) (rate * 0.05));
    echoLine.resize ((int) (rate * 4.0));
    flangerLfoPhase = 0.0;
    dcBlocker.x1 = 0.0f;
    dcBlocker.y1 = 0.0f;
}

void VantleEffects::process (float* mix, int count, const VantleEffectParameters& p)
{
    const float sr = (float) sampleRate;
    const double inc = (double) (440.0f * std::exp2 (p.flangeRate - 5.0f)) / sampleRate;
    // Feedback is clamped to 0.95, so a knob at 10 (which would give 1.0) still leaves a decaying
    // loop.
    const float fb1 = std::clamp (0.1f * p.flangeFeedback, 0.0f, 0.95f);
    const float wet1 = 0.1f * p.flangeAmount;
    const float echoDelay = std::max (p.echoDelay * sr, 1.0f);
    const float fb2 = std::clamp (0.1f * p.echoRepeat, 0.0f, 0.95f);
    const float wet2 = 0.1f * p.echoAmount;
    constexpr double twoPi = 6.283185307179586;

    for (int i = 0; i < count; ++i)
    {
        const float x = mix[i];
        const float lfo = 5.0f * (float) std::sin (twoPi * flangerLfoPhase);
        flangerLfoPhase += inc;
        flangerLfoPhase -= std::floor (flangerLfoPhase);

        // The LFO gives (lfo + 5) / 1000 between 0 and 10 ms, scaled by flangeMod / 10 and offset
        // by flangeTone, then converted to samples; it is held at one sample or more, and read()
        // caps it near the 50 ms line length.
        const float flangeDelay = std::max (((lfo + 5.0f) / 1000.0f * p.flangeMod * 0.1f + p.flangeTone) * sr, 1.0f);
        const float y = flangerLine.read (flangeDelay);
        flangerLine.write (y * fb1 + x);
        const float f = y * wet1 + x * (1.0f - wet1);

        // The echo takes the flanger's output, so the two effects are in series.
        const float e = echoLine.read (echoDelay);
        echoLine.write (e * fb2 + f);
        mix[i] = f * (1.0f - wet2) + e * wet2;
    }
}
} // namespace VantleReferenceEngine
