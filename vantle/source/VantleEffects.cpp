/*
 * Runs the mono mix through a flanger and then an echo, each built on a circular delay line.
 * process works in chunks of 32 samples, filling a flanger LFO for each chunk. It hands four
 * samples at a time to processFour, which reads and writes the lines four slots at once and
 * declines when the delays or the write position do not allow it. processOne handles declined
 * groups and leftover samples one by one. prepare must run first to size the lines and reset the
 * LFO and DC blocker state.
 */
#include "VantleEffects.h"
#include "VantleVectorMath.h"

#include <algorithm>
#include <cmath>

void VantleDelayLine::resize (int n)
{
    samples.assign ((size_t) std::max (n + 4, 4), 0.0f);
    writeIndex = 0;
}

float VantleDelayLine::read (float delay) const
{
    const int length = (int) samples.size();
    // The delay is capped at length - 2, so the older neighbour still lies within the line.
    const float d = std::min (delay, (float) (length - 2));
    const int k = (int) d;
    const float frac = d - (float) k;
    // Interpolates linearly between the sample k back and the one before it. A delay of 2.5 takes
    // half of writeIndex - 2 and half of writeIndex - 3.
    int i0 = writeIndex - k;
    if (i0 < 0)
        i0 += length;
    int i1 = i0 - 1;
    if (i1 < 0)
        i1 += length;
    const float s0 = samples[(size_t) i0];
    return s0 + (samples[(size_t) i1] - s0) * frac;
}

namespace
{
    using VantleVectorMath::Float4;
    using VantleVectorMath::Int4;

    // The whole samples of four delays as read takes them on a line of the given length.
    Int4 wholeDelays (Float4 delay, int length)
    {
        using namespace VantleVectorMath;
        return truncate (min (delay, splat ((float) (length - 2))));
    }
}

bool VantleDelayLine::fitsFour (Float4 delay) const
{
    const Int4 whole = wholeDelays (delay, (int) samples.size());
    // Every whole delay must be at least 4, so all reads come from samples written before this
    // group. There must also be four free slots before the end, so writeFour stores without
    // wrapping.
    return writeIndex + 4 <= (int) samples.size() && VantleVectorMath::laneBits (whole < 4) == 0;
}

Float4 VantleDelayLine::readFour (Float4 delay) const
{
    using namespace VantleVectorMath;
    const int length = (int) samples.size();
    const Float4 d = min (delay, splat ((float) (length - 2)));
    const Int4 k = wholeDelays (delay, length);
    const Float4 frac = d - toFloat (k);
    const float* const at = samples.data();
    // One whole delay whose reads all wrap or none do (as a rule): the samples in a row.
    const int first = writeIndex - k[0];
    // For example, writeIndex 100 and k 10 give first 90, so s0 comes from slots 90 to 93 and s1
    // from 89 to 92.
    if (laneBits (k == k[0]) == 15 && (first >= 1 || first + 3 < 0))
    {
        const float* const row = at + (first >= 1 ? first : first + length);
        const Float4 s0 = load (row), s1 = load (row - 1);
        return s0 + (s1 - s0) * frac;
    }
    // Lane j stands for the sample j after writeIndex, as if j writes had already happened.
    // Negative indices wrap by adding length on those lanes only.
    Int4 i0 = writeIndex + Int4 { 0, 1, 2, 3 } - k;
    i0 += (i0 < 0) & length;
    Int4 i1 = i0 - 1;
    i1 += (i1 < 0) & length;
    const Float4 s0 { at[i0[0]], at[i0[1]], at[i0[2]], at[i0[3]] };
    const Float4 s1 { at[i1[0]], at[i1[1]], at[i1[2]], at[i1[3]] };
    return s0 + (s1 - s0) * frac;
}

void VantleDelayLine::writeFour (Float4 values)
{
    VantleVectorMath::store (samples.data() + writeIndex, values);
    writeIndex += 4;
    // fitsFour keeps writeIndex + 4 within the line, so the index can only land exactly on the
    // end, which wraps to 0.
    if (writeIndex >= (int) samples.size())
        writeIndex = 0;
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

// Flattened: the four-sample steps and the delay lines' reads and writes inline into the loop.
__attribute__ ((flatten)) void VantleEffects::process (float* mix, int count, const VantleEffectParameters& p)
{
    // flangeRate is on the pitch scale (5 is 440 Hz) and becomes cycles per sample, as the vibrato
    // rate does.
    const double inc = (double) (440.0f * std::exp2 (p.flangeRate - 5.0f)) / sampleRate;
    const Settings settings = settingsFor (p);

    constexpr int chunk = 32;
    float lfos[chunk];
    for (int start = 0; start < count; start += chunk)
    {
        const int m = std::min (chunk, count - start);
        VantleVectorMath::fillSine (lfos, m, flangerLfoPhase, inc, 5.0f);
        int i = 0;
        for (; i + 4 <= m; i += 4)
            if (! processFour (settings, mix + start + i, lfos + i))
                for (int j = i; j < i + 4; ++j)
                    mix[start + j] = processOne (settings, mix[start + j], lfos[j]);
        for (; i < m; ++i)
            mix[start + i] = processOne (settings, mix[start + i], lfos[i]);
    }
}

VantleEffects::Settings VantleEffects::settingsFor (const VantleEffectParameters& p) const
{
    const float sr = (float) sampleRate;
    return { sr,
             p.flangeMod,
             p.flangeTone,
             std::clamp (0.1f * p.flangeFeedback, 0.0f, 0.95f),
             0.1f * p.flangeAmount,
             std::max (p.echoDelay * sr, 1.0f),
             std::clamp (0.1f * p.echoRepeat, 0.0f, 0.95f),
             0.1f * p.echoAmount };
}

float VantleEffects::processOne (const Settings& s, float x, float lfo)
{
    // The flanger delay in samples is flangeTone plus an LFO part scaled by flangeMod, and is at
    // least one sample.
    const float flangeDelay = std::max (((lfo + 5.0f) / 1000.0f * s.flangeMod * 0.1f + s.flangeTone) * s.sr, 1.0f);
    const float y = flangerLine.read (flangeDelay);
    // The flanger line takes its own output as feedback, and the flanger's mix then feeds the
    // echo.
    flangerLine.write (y * s.fb1 + x);
    const float f = y * s.wet1 + x * (1.0f - s.wet1);

    const float e = echoLine.read (s.echoDelay);
    echoLine.write (e * s.fb2 + f);
    return f * (1.0f - s.wet2) + e * s.wet2;
}

// The same arithmetic as processOne, lane by lane: lanes are four consecutive samples.
bool VantleEffects::processFour (const Settings& s, float* mix, const float* lfo)
{
    using namespace VantleVectorMath;
    const Float4 flangeDelay = max (((load (lfo) + 5.0f) / 1000.0f * s.flangeMod * 0.1f + s.flangeTone) * s.sr, splat (1.0f));
    const Float4 echoDelay = splat (s.echoDelay);
    if (! flangerLine.fitsFour (flangeDelay) || ! echoLine.fitsFour (echoDelay))
        return false;
    const Float4 x = load (mix);
    const Float4 y = flangerLine.readFour (flangeDelay);
    flangerLine.writeFour (y * s.fb1 + x);
    const Float4 f = y * s.wet1 + x * (1.0f - s.wet1);

    const Float4 e = echoLine.readFour (echoDelay);
    echoLine.writeFour (e * s.fb2 + f);
    store (mix, f * (1.0f - s.wet2) + e * s.wet2);
    return true;
}
