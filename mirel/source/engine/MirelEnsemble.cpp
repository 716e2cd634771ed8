#include "MirelEnsemble.h"

#include <algorithm>
#include <cmath>

namespace mirel
{
void EnsembleStage::prepare (double sampleRate)
{
    maxDelay = 0.06f * (float) sampleRate;
    line.resize ((int) maxDelay + 12);
    line.clear();
    phases = { 0.0f, 0.5f };
}

void EnsembleStage::clear() noexcept
{
    line.clear();
    phases = { 0.0f, 0.5f };
}

float EnsembleStage::process (float x, float up, float down) noexcept
{
    constexpr float twoPi = 6.28318530717958647692f;
    line.write (x);

    float sum = 0.0f;
    const float ratios[2] = { up, down };

    for (int i = 0; i < 2; ++i)
    {
        float& phase = phases[(size_t) i];
        phase -= (ratios[i] - 1.0f) / maxDelay;
        phase -= std::floor (phase);

        for (const float tap : { 0.0f, 0.5f })
        {
            float g = phase + tap;
            if (g >= 1.0f)
                g -= 1.0f;
            const float window = 0.5f - 0.5f * std::cos (twoPi * g);
            sum += line.read ((maxDelay - 2.0f) * g + 1.0f) * window;
        }
    }

    return sum;
}

void Ensemble::prepare (double sampleRate)
{
    for (auto& stage : stages)
        stage.prepare (sampleRate);
}

void Ensemble::clear() noexcept
{
    for (auto& stage : stages)
        stage.clear();
}

std::pair<float, float> Ensemble::process (float inLeft, float inRight, float detune, float mix) noexcept
{
    return processWithRatio (inLeft, inRight, std::exp2 (detune / 12.0f), mix);
}

std::pair<float, float> Ensemble::processWithRatio (float inLeft, float inRight, float ratio, float mix) noexcept
{
    const float inverse = 1.0f / ratio;
    float left = inLeft, right = inRight;
    for (int s = 0; s < 3; ++s)
        left = stages[(size_t) s].process (left, ratio, inverse);
    for (int s = 3; s < 6; ++s)
        right = stages[(size_t) s].process (right, ratio, inverse);

    const float m = (mix < 0.0f ? 0.0f : (mix > 10.0f ? 10.0f : mix)) * 0.1f;
    return { left * 0.75f * m + inLeft * (1.0f - m), right * 0.75f * m + inRight * (1.0f - m) };
}

void Phaser::prepare (double sampleRate)
{
    const int length = (int) (std::max (sampleRate / 48000.0, 1.0) * 64.0) + 4;
    for (auto& line : lines)
        line.resize (length);
}

void Phaser::clear() noexcept
{
    for (auto& line : lines)
        line.clear();
}

std::pair<float, float> Phaser::process (float inLeft, float inRight, float lfo, float mod, float shift,
                                         float depth) noexcept
{
    auto& [leftDirect, leftChain, rightChain, rightDirect, leftShift, rightShift] = lines;

    const float fb = std::clamp (depth * 0.1f, -0.95f, 0.95f);
    const float sweep = lfo * mod * 0.1f;
    const float d = std::max (sweep + 3.0f, 1.0f);

    const float a = leftShift.read (std::max (shift, 1.0f));
    leftShift.write (a * fb + inLeft);
    const float b = leftChain.read (d);
    leftChain.write (b * fb + a);
    const float c = leftDirect.read (d);
    leftDirect.write (c * fb + inLeft);

    const float ar = rightShift.read (std::max (sweep + shift, 1.0f));
    rightShift.write (ar * fb + inRight);
    const float br = rightChain.read (d);
    rightChain.write (br * fb + ar);
    const float cr = rightDirect.read (d);
    rightDirect.write (cr * fb + inRight);

    return { c + b, cr + br };
}
}
