/*
 * Turns the mono organ mix into stereo. A one-pole low-pass and then a one-pole high-pass
 * band-limit the mix, and the result is copied to both sides as the dry path. Another copy runs
 * through lanes as the wet path, and the two are blended on an equal-power curve. saturateOutput
 * finishes each channel with gain, an optional DC blocker and tanh. prepare sets the rate and
 * sizes the wet buffer before process runs.
 */
#include "EffectSection.h"

#include "FastMath.h"

#include <cmath>

namespace
{
// Pitch is in octaves with 5 at 440 Hz, limited to between 1 Hz and 0.49 times the rate. For
// example, pitch 3 at 44100 Hz gives 110 Hz and a coefficient of about 0.0155.
float onePoleCoefficient (float pitch, double rate)
{
    const auto rateF = (float) rate;
    float hz = 440.0f * std::exp2 (pitch - 5.0f);
    hz = hz < 1.0f ? 1.0f : std::min (hz, 0.49f * rateF);
    return 1.0f - std::exp (-juce::MathConstants<float>::twoPi * hz / rateF);
}
} // namespace

void EffectSection::prepare (double newRate, int maxBlock)
{
    rate = newRate;
    reverb.setSampleRate (newRate);
    lanes.setSampleRate (newRate);
    const int m = std::max (32, maxBlock);
    if (wetBuffer.getNumChannels() != 2 || wetBuffer.getNumSamples() != m)
        wetBuffer.setSize (2, m);
    lpState = hpState = 0.0f;
    reverb.reset();
    lanes.reset();
}

void EffectSection::reset()
{
    lpState = hpState = 0.0f;
    reverb.reset();
    lanes.reset();
}

void EffectSection::process (const float* mix, float* left, float* right, int count,
                             float loPass, float hiPass, float size, float width, float damp, float mixAmount)
{
    if (count > wetBuffer.getNumSamples())
        wetBuffer.setSize (2, count, false, false, true);

    lpCoef = onePoleCoefficient (loPass, rate);
    hpCoef = onePoleCoefficient (hiPass, rate);

    float* wetL = wetBuffer.getWritePointer (0);
    float* wetR = wetBuffer.getWritePointer (1);
    for (int i = 0; i < count; ++i)
    {
        lpState += (mix[i] - lpState) * lpCoef;
        // hpState follows the low part of lpState, so subtracting it leaves a band-pass.
        hpState += (lpState - hpState) * hpCoef;
        wetL[i] = wetR[i] = lpState - hpState;
    }

    juce::Reverb::Parameters settings;
    settings.roomSize = juce::jlimit (0.0f, 1.0f, size * 0.1f);
    settings.damping = juce::jlimit (0.0f, 1.0f, damp * 0.1f);
    settings.width = juce::jlimit (0.0f, 1.0f, width * 0.1f);
    // Fully wet and no dry, so lanes return only the processed signal; the dry path comes from the
    // copies below.
    settings.wetLevel = 1.0f;
    settings.dryLevel = 0.0f;
    settings.freezeMode = 0.0f;
    reverb.setParameters (settings);
    lanes.setParameters (settings);

    // The dry copy is taken before wetL and wetR are handed to processStereo.
    std::copy (wetL, wetL + count, left);
    std::copy (wetR, wetR + count, right);

    lanes.processStereo (wetL, wetR, count);

    // The mix control maps -5..5 onto 0..π/2. At -5 the output is all dry; at 0 the dry gain is
    // 0.707 and the wet gain 0.354; at 5 only the wet path remains, at 0.5.
    const float angle = juce::jlimit (0.0f, 1.0f, (mixAmount + 5.0f) * 0.1f) * juce::MathConstants<float>::halfPi;
    const float dryGain = std::cos (angle);
    const float wetGain = 0.5f * std::sin (angle);
    for (int i = 0; i < count; ++i)
    {
        left[i] = dryGain * left[i] + wetGain * wetL[i];
        right[i] = dryGain * right[i] + wetGain * wetR[i];
    }
}

void saturateOutput (float* out, int count, float gain, DcBlocker& blocker, bool dcBlockerEnabled)
{
    for (int i = 0; i < count; ++i)
        out[i] *= gain;
    if (dcBlockerEnabled)
        for (int i = 0; i < count; ++i)
            out[i] = blocker.process (out[i]);

    // tanh runs four samples at a time. A tail shorter than four is copied into a zero-padded
    // array so the vector load never reads past count; for example, count 10 gives 8 samples in
    // the loop and 2 in rest.
    const int whole = count & ~3;
    for (int i = 0; i < whole; i += 4)
        vec::store (out + i, fastmath::tanh (vec::load (out + i)));
    if (whole < count)
    {
        float rest[4] = {};
        std::copy (out + whole, out + count, rest);
        vec::store (rest, fastmath::tanh (vec::load (rest)));
        std::copy (rest, rest + (count - whole), out + whole);
    }
}
