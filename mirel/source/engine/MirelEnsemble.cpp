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
    const float maxDelay = stages[0].maxDelay;
    return processSteps (inLeft, inRight, (ratio - 1.0f) / maxDelay, (1.0f / ratio - 1.0f) / maxDelay, mix);
}

std::pair<float, float> Ensemble::processSteps (float inLeft, float inRight, float upStep, float downStep, float mix) noexcept
{
    float left = inLeft, right = inRight;
    for (size_t s = 0; s < 3; ++s)
    {
        left = stages[s].processSteps (left, upStep, downStep);
        right = stages[s + 3].processSteps (right, upStep, downStep);
    }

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


}
