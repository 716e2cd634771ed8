// The scalar engine as it was before vectorisation, kept as the reference of the comparison tests.
#include "MirelEnsemble.h"

#include <algorithm>
#include <cmath>

namespace mirel::reference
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
    // The six stages are prepared, cleared and run together, so their sweeps, windows, line
    // lengths and write positions are the same: the sweep and the tap positions are worked
    // out once here and each stage only writes its line and reads its four taps.
    auto& lead = stages[0];
    const int n = (int) lead.line.buffer.size();
    const int writePos = lead.line.writePos;
    const auto& cosineTable = getSineTable();

    struct Tap { int p, q; float fraction, window; };
    Tap taps[4];
    const float steps[2] = { upStep, downStep };

    for (int i = 0; i < 2; ++i)
    {
        float phase = lead.phases[(size_t) i] - steps[i];
        if (phase < 0.0f)
            phase += 1.0f;
        else if (phase >= 1.0f)
            phase -= 1.0f;
        if (! (phase >= 0.0f && phase < 1.0f))
            phase -= std::floor (phase);
        for (auto& stage : stages)
            stage.phases[(size_t) i] = phase;

        float g2 = phase + 0.5f;
        if (g2 >= 1.0f)
            g2 -= 1.0f;
        const float c = 0.5f * readCosine (cosineTable, phase);
        const float delays[2] = { (lead.maxDelay - 2.0f) * phase + 1.0f, (lead.maxDelay - 2.0f) * g2 + 1.0f };
        const float windows[2] = { 0.5f - c, 0.5f + c };

        for (int t = 0; t < 2; ++t)
        {
            // Delay 1 reads the sample about to be written, as the stage writes before it reads.
            const int whole = (int) delays[t];
            int p = writePos + 1 - whole;
            if (p >= n)
                p -= n;
            if (p < 0)
                p += n;
            taps[2 * i + t] = { p, p - 1 < 0 ? n - 1 : p - 1, delays[t] - (float) whole, windows[t] };
        }
    }

    const auto stage = [&taps] (EnsembleStage& s, float x)
    {
        s.line.write (x);
        const float* buffer = s.line.buffer.data();
        float sum = 0.0f;
        for (const auto& tap : taps)
            sum += (buffer[tap.p] + (buffer[tap.q] - buffer[tap.p]) * tap.fraction) * tap.window;
        return sum;
    };

    float left = inLeft, right = inRight;
    for (size_t s = 0; s < 3; ++s)
    {
        left = stage (stages[s], left);
        right = stage (stages[s + 3], right);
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
