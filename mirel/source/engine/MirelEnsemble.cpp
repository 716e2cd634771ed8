#include "MirelEnsemble.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
    // The six stages are prepared, cleared and run together, so their sweeps, windows, line
    // lengths and write positions are the same: the sweep and the four tap positions are
    // worked out once here and each stage only writes its line and reads its four taps.
    auto& lead = stages[0];
    const int n = (int) lead.line.buffer.size();
    const int writePos = lead.line.writePos;
    const auto& cosineTable = getSineTable();

    float phases[2];
    float halfCosines[2];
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
        phases[i] = phase;
        halfCosines[i] = 0.5f * readCosine (cosineTable, phase);
    }

    // Taps in the order: up shifter at its phase and half a sweep on, then the down shifter.
    const auto halfOn = [] (float g) { return g + 0.5f >= 1.0f ? (g + 0.5f) - 1.0f : g + 0.5f; };
    const Float4 sweep = { phases[0], halfOn (phases[0]), phases[1], halfOn (phases[1]) };
    const Float4 window = { 0.5f - halfCosines[0], 0.5f + halfCosines[0], 0.5f - halfCosines[1], 0.5f + halfCosines[1] };
    const Float4 delay = (lead.maxDelay - 2.0f) * sweep + 1.0f;

    // Delay 1 reads the sample about to be written, as the stage writes before it reads.
    const Int4 whole = truncateToInt (delay);
    Int4 p = writePos + 1 - whole;
    p = p >= n ? p - n : p;
    p = p < 0 ? p + n : p;
    const Int4 q = p - 1 < 0 ? Int4 {} + (n - 1) : p - 1;
    const Float4 fraction = delay - toFloat (whole);

    const auto stage = [&] (EnsembleStage& s, float x)
    {
        s.line.write (x);
        const float* b = s.line.buffer.data();
        const Float4 at = { b[p[0]], b[p[1]], b[p[2]], b[p[3]] };
        const Float4 older = { b[q[0]], b[q[1]], b[q[2]], b[q[3]] };
        return sumInOrder ((at + (older - at) * fraction) * window);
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

void Ensemble::processFour (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                            float upStep, float downStep, float mix) noexcept
{
    auto& lead = stages[0];
    const int n = (int) lead.line.buffer.size();
    const int writePos = lead.line.writePos;
    const auto& cosineTable = getSineTable();

    // The sweeps of the four samples, one after the other as processSteps moves them.
    Float4 sweeps[2], halfCosines[2];
    const float steps[2] = { upStep, downStep };
    for (int i = 0; i < 2; ++i)
    {
        float phase = lead.phases[(size_t) i];
        for (int k = 0; k < 4; ++k)
        {
            phase -= steps[i];
            if (phase < 0.0f)
                phase += 1.0f;
            else if (phase >= 1.0f)
                phase -= 1.0f;
            if (! (phase >= 0.0f && phase < 1.0f))
                phase -= std::floor (phase);
            sweeps[i][k] = phase;
        }
        for (auto& stage : stages)
            stage.phases[(size_t) i] = phase;

        // readCosine for the four sweeps at once.
        Float4 shifted = sweeps[i] + 0.25f;
        shifted = shifted >= 1.0f ? shifted - 1.0f : shifted;
        const Float4 x = shifted * (float) kSineTableLength;
        Float4 held = x > 0.0f ? x : Float4 {};
        held = held < (float) (kSineTableLength - 1) ? held : Float4 {} + (float) (kSineTableLength - 1);
        const Int4 index = truncateToInt (held);
        Float4 a, b;
        loadPairs (cosineTable.data(), index, a, b);
        halfCosines[i] = 0.5f * (a + (b - a) * (x - toFloat (index)));
    }

    // Each tap over the four samples: its window, fraction and read positions. Sample k is
    // written at writePos + k (wrapped), so delay 1 reads that position.
    const Int4 sample = { 0, 1, 2, 3 };
    Int4 written = writePos + sample;
    written = written >= n ? written - n : written;

    struct Tap { Float4 window, fraction; Int4 p, q; bool contiguous; };
    Tap taps[4];
    const float span = lead.maxDelay - 2.0f;
    for (int t = 0; t < 4; ++t)
    {
        const int i = t / 2;
        Float4 g = sweeps[i];
        if (t % 2 == 1)
        {
            g = g + 0.5f;
            g = g >= 1.0f ? g - 1.0f : g;
        }
        const Float4 delay = span * g + 1.0f;
        const Int4 whole = truncateToInt (delay);
        Int4 p = written + 1 - whole;
        p = p >= n ? p - n : p;
        p = p < 0 ? p + n : p;
        const Int4 q = p - 1 < 0 ? Int4 {} + (n - 1) : p - 1;
        auto& tap = taps[t];
        tap.window = t % 2 == 0 ? 0.5f - halfCosines[i] : 0.5f + halfCosines[i];
        tap.fraction = delay - toFloat (whole);
        tap.p = p;
        tap.q = q;
        // Four neighbouring positions, none wrapped: two plain loads read them.
        tap.contiguous = p[0] >= 1 && p[1] == p[0] + 1 && p[2] == p[0] + 2 && p[3] == p[0] + 3;
    }

    const auto loadFour = [] (const float* x)
    {
        Float4 v;
        std::memcpy (&v, x, sizeof (v));
        return v;
    };

    // One stage: the four inputs are written first; no tap reaches past the sample it is
    // read for, nor back to a position that the later writes overwrite.
    const auto stage = [&] (EnsembleStage& s, Float4 x)
    {
        float* b = s.line.buffer.data();
        for (int k = 0; k < 4; ++k)
            b[written[k]] = x[k];
        Float4 sum {};
        for (int t = 0; t < 4; ++t)
        {
            const auto& tap = taps[t];
            Float4 at, older;
            if (tap.contiguous)
            {
                at = loadFour (b + tap.p[0]);
                older = loadFour (b + tap.p[0] - 1);
            }
            else
            {
                at = Float4 { b[tap.p[0]], b[tap.p[1]], b[tap.p[2]], b[tap.p[3]] };
                older = Float4 { b[tap.q[0]], b[tap.q[1]], b[tap.q[2]], b[tap.q[3]] };
            }
            const Float4 value = (at + (older - at) * tap.fraction) * tap.window;
            sum = t == 0 ? value : sum + value;
        }
        return sum;
    };

    const Float4 dryLeft = loadFour (inLeft), dryRight = loadFour (inRight);
    Float4 left = dryLeft, right = dryRight;
    for (size_t s = 0; s < 3; ++s)
    {
        left = stage (stages[s], left);
        right = stage (stages[s + 3], right);
    }
    for (auto& stage : stages)
        stage.line.writePos = written[3] + 1 >= n ? 0 : written[3] + 1;

    const float m = (mix < 0.0f ? 0.0f : (mix > 10.0f ? 10.0f : mix)) * 0.1f;
    const Float4 mixedLeft = left * 0.75f * m + dryLeft * (1.0f - m);
    const Float4 mixedRight = right * 0.75f * m + dryRight * (1.0f - m);
    std::memcpy (outLeft, &mixedLeft, sizeof (mixedLeft));
    std::memcpy (outRight, &mixedRight, sizeof (mixedRight));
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
