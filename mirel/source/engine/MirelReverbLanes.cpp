/*
 * A stereo reverb that repeats juce::Reverb's arithmetic: each side has eight damped feedback
 * combs summed, then four all-passes in series, then a wet and dry mix across the channels.
 * processStereo cuts a block into runs of at most kRun samples. Each run mixes the input to mono,
 * runs all sixteen combs through spans in which no line wraps, then each side's all-passes over
 * the whole run, then the mix. When no smoothed value is ramping the target values are used
 * directly; otherwise the ramps are drawn per sample into `ramps` first. Lines shorter than four
 * samples send processing to the sample-by-sample path.
 */
#include "MirelReverbLanes.h"
#include "MirelSimd.h"

#include <algorithm>

namespace mirel
{
namespace
{
// Lengths in samples at 44100 Hz, scaled by setSampleRate with integer division: comb 1116 at
// 48000 Hz gives 1116 x 48000 / 44100 = 1214, and its right twin 1139 gives 1239.
constexpr short kCombTunings[] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 }; // at 44100 Hz
constexpr short kAllPassTunings[] = { 556, 441, 341, 225 };
constexpr int kStereoSpread = 23;

// JUCE_UNDENORMALISE as juce::Reverb applies it on Intel: (x + 0.1) - 0.1.
inline float undenormalise (float x) noexcept
{
    // Values far below 0.1 vanish when rounded against 0.1, so denormals come back as zero; both
    // steps must stay in this order for results to match juce::Reverb's.
    x += 0.1f;
    x -= 0.1f;
    return x;
}
inline Float4 undenormalise (Float4 x) noexcept
{
    x += 0.1f;
    x -= 0.1f;
    return x;
}

// Lane k of v in every lane.
template <int k>
inline Float4 lane (Float4 v) noexcept
{
    return pick<k, k, k, k> (v, v);
}
}

// The buffer is resized, zeroed and its index reset only when the size changes; clear() follows in
// both cases.
void ReverbLanes::Line::setSize (int newSize)
{
    if (newSize != size)
    {
        index = 0;
        buffer.assign ((size_t) std::max (newSize, 0), 0.0f);
        size = newSize;
    }
    clear();
}

ReverbLanes::ReverbLanes()
{
    // Default parameters and 44100 Hz lines, so the object can process before any setup call.
    setParameters (Parameters());
    setSampleRate (44100.0);
}

void ReverbLanes::setParameters (const Parameters& newParameters)
{
    // juce::Reverb::setParameters and updateDamping.
    const float wetScaleFactor = 3.0f;
    const float dryScaleFactor = 2.0f;

    // width splits the wet level: width 1 gives wet1 = wet and wet2 = 0, no crossfeed; width 0
    // gives both wet / 2, a mono wet sum.
    const float wet = newParameters.wetLevel * wetScaleFactor;
    dryGain.setTargetValue (newParameters.dryLevel * dryScaleFactor);
    wetGain1.setTargetValue (0.5f * wet * (1.0f + newParameters.width));
    wetGain2.setTargetValue (0.5f * wet * (1.0f - newParameters.width));

    // Frozen, no new input enters (gain 0) while feedback 1 and damping 0 keep the tail
    // circulating unchanged.
    const bool frozen = newParameters.freezeMode >= 0.5f;
    gain = frozen ? 0.0f : 0.015f;
    parameters = newParameters;

    const float roomScaleFactor = 0.28f;
    const float roomOffset = 0.7f;
    const float dampScaleFactor = 0.4f;
    if (frozen)
    {
        damping.setTargetValue (0.0f);
        feedback.setTargetValue (1.0f);
    }
    else
    {
        damping.setTargetValue (parameters.damping * dampScaleFactor);
        // roomSize 0.5 gives feedback 0.5 x 0.28 + 0.7 = 0.84.
        feedback.setTargetValue (parameters.roomSize * roomScaleFactor + roomOffset);
    }
}

void ReverbLanes::setSampleRate (double sampleRate)
{
    // The rate is truncated to whole hertz before scaling the tunings.
    const int intSampleRate = (int) sampleRate;
    for (int i = 0; i < numCombs; ++i)
    {
        combs[(size_t) i].setSize ((intSampleRate * kCombTunings[i]) / 44100);
        combs[(size_t) (numCombs + i)].setSize ((intSampleRate * (kCombTunings[i] + kStereoSpread)) / 44100);
    }
    for (int i = 0; i < numAllPasses; ++i)
    {
        allPasses[(size_t) i].setSize ((intSampleRate * kAllPassTunings[i]) / 44100);
        allPasses[(size_t) (numAllPasses + i)].setSize ((intSampleRate * (kAllPassTunings[i] + kStereoSpread)) / 44100);
    }
    // The combs' filter memories belong to the old line contents, so they start from zero too.
    std::fill (std::begin (combLast), std::end (combLast), 0.0f);

    // The vector paths read four line positions before writing them; a line under four samples,
    // which the 225-sample all-pass reaches below roughly 785 Hz, would read its own unwritten
    // output.
    shortLines = false;
    for (const auto& line : combs)
        shortLines = shortLines || line.size < 4;
    for (const auto& line : allPasses)
        shortLines = shortLines || line.size < 4;

    const double smoothTime = 0.01;
    damping.reset (sampleRate, smoothTime);
    feedback.reset (sampleRate, smoothTime);
    dryGain.reset (sampleRate, smoothTime);
    wetGain1.reset (sampleRate, smoothTime);
    wetGain2.reset (sampleRate, smoothTime);
}

// Only lines and comb memories are cleared; parameters and smoothers keep their values.
void ReverbLanes::reset()
{
    for (auto& line : combs)
        line.clear();
    for (auto& line : allPasses)
        line.clear();
    std::fill (std::begin (combLast), std::end (combLast), 0.0f);
}

// The scalar reference path, step for step as juce::Reverb: each comb reads its oldest sample
// before overwriting it, and `last` is a one-pole low-pass in the feedback, e.g. damp 0.2 gives
// last = 0.8 x output + 0.2 x last.
void ReverbLanes::processStereoBySample (float* left, float* right, int numSamples) noexcept
{
    const auto comb = [this] (int j, float input, float damp, float feedbackLevel)
    {
        auto& line = combs[(size_t) j];
        float& last = combLast[j];
        const float output = line.buffer[(size_t) line.index];
        last = (output * (1.0f - damp)) + (last * damp);
        last = undenormalise (last);
        const float temp = undenormalise (input + (last * feedbackLevel));
        line.buffer[(size_t) line.index] = temp;
        line.index = (line.index + 1) % line.size;
        return output;
    };
    const auto allPass = [this] (int j, float input)
    {
        auto& line = allPasses[(size_t) j];
        const float bufferedValue = line.buffer[(size_t) line.index];
        const float temp = undenormalise (input + (bufferedValue * 0.5f));
        line.buffer[(size_t) line.index] = temp;
        line.index = (line.index + 1) % line.size;
        // The all-pass output is the buffered value minus the input; the input plus half the
        // buffered value is what is stored.
        return bufferedValue - input;
    };

    for (int i = 0; i < numSamples; ++i)
    {
        const float input = (left[i] + right[i]) * gain;
        float outL = 0, outR = 0;

        const float damp = damping.getNextValue();
        const float feedbck = feedback.getNextValue();

        // Combs are summed in index order from 0 on each side, the order the vector path keeps
        // too.
        for (int j = 0; j < numCombs; ++j)
        {
            outL += comb (j, input, damp, feedbck);
            outR += comb (numCombs + j, input, damp, feedbck);
        }
        for (int j = 0; j < numAllPasses; ++j)
        {
            outL = allPass (j, outL);
            outR = allPass (numAllPasses + j, outR);
        }

        // The smoothers advance in this order each sample; the ramped run path draws them in the
        // same order.
        const float dry = dryGain.getNextValue();
        const float wet1 = wetGain1.getNextValue();
        const float wet2 = wetGain2.getNextValue();

        left[i] = outL * wet1 + outR * wet2 + left[i] * dry;
        right[i] = outR * wet1 + outL * wet2 + right[i] * dry;
    }
}

void ReverbLanes::processStereo (float* left, float* right, int numSamples) noexcept
{
    if (shortLines)
    {
        processStereoBySample (left, right, numSamples);
        return;
    }

    for (int start = 0; start < numSamples; start += kRun)
    {
        const int n = std::min (kRun, numSamples - start);
        // With nothing ramping, getNextValue would return the target every sample, so the run may
        // use the targets without advancing the smoothers.
        const bool steady = ! (damping.isSmoothing() || feedback.isSmoothing() || dryGain.isSmoothing()
                               || wetGain1.isSmoothing() || wetGain2.isSmoothing());
        if (steady)
            processRun<true> (left + start, right + start, n);
        else
            processRun<false> (left + start, right + start, n);
    }
}

template <bool steady>
void ReverbLanes::processRun (float* left, float* right, int n) noexcept
{
    // sumLeft and sumRight are filled entirely by runCombs before being read.
    alignas (16) float input[kRun] {}, sumLeft[kRun], sumRight[kRun];
    int i = 0;
    for (; i + 4 <= n; i += 4)
        store (input + i, (load (left + i) + load (right + i)) * gain);
    for (; i < n; ++i)
        input[i] = (left[i] + right[i]) * gain;

    // Drawing the ramps up front lets the combs and mix read them by sample index; keep is 1 -
    // damp per sample as the scalar comb computes it.
    if constexpr (! steady)
    {
        // The smoothed values sample by sample, each in its own order as juce::Reverb takes them.
        for (int k = 0; k < n; ++k)
        {
            const float damp = damping.getNextValue();
            ramps.damp[k] = damp;
            ramps.keep[k] = 1.0f - damp;
            ramps.feedback[k] = feedback.getNextValue();
            ramps.dry[k] = dryGain.getNextValue();
            ramps.wet1[k] = wetGain1.getNextValue();
            ramps.wet2[k] = wetGain2.getNextValue();
        }
    }

    // Combs for the whole run first, then the all-passes: a side's all-passes take only that
    // side's comb sums, so running them later changes no value.
    runCombs<steady> (input, sumLeft, sumRight, n);
    runAllPasses (allPasses.data(), sumLeft, n);
    runAllPasses (allPasses.data() + numAllPasses, sumRight, n);

    // left = outL x wet1 + outR x wet2 + left x dry, and the mirror for the right.
    i = 0;
    if constexpr (steady)
    {
        const float dry = dryGain.getTargetValue(), wet1 = wetGain1.getTargetValue(), wet2 = wetGain2.getTargetValue();
        for (; i + 4 <= n; i += 4)
        {
            const Float4 outL = load (sumLeft + i), outR = load (sumRight + i);
            store (left + i, outL * wet1 + outR * wet2 + load (left + i) * dry);
            store (right + i, outR * wet1 + outL * wet2 + load (right + i) * dry);
        }
        for (; i < n; ++i)
        {
            const float outL = sumLeft[i], outR = sumRight[i];
            left[i] = outL * wet1 + outR * wet2 + left[i] * dry;
            right[i] = outR * wet1 + outL * wet2 + right[i] * dry;
        }
    }
    else
    {
        for (; i + 4 <= n; i += 4)
        {
            const Float4 outL = load (sumLeft + i), outR = load (sumRight + i);
            const Float4 dry = load (ramps.dry + i), wet1 = load (ramps.wet1 + i), wet2 = load (ramps.wet2 + i);
            store (left + i, outL * wet1 + outR * wet2 + load (left + i) * dry);
            store (right + i, outR * wet1 + outL * wet2 + load (right + i) * dry);
        }
        for (; i < n; ++i)
        {
            const float outL = sumLeft[i], outR = sumRight[i];
            left[i] = outL * ramps.wet1[i] + outR * ramps.wet2[i] + left[i] * ramps.dry[i];
            right[i] = outR * ramps.wet1[i] + outL * ramps.wet2[i] + right[i] * ramps.dry[i];
        }
    }
}

// length is the fewest positions any comb has left before its end, so every pointer plus offset in
// a span stays in its buffer; with n = 64 and one comb 10 from its end, a span of 10 runs, that
// comb wraps to 0, and a span of 54 follows.
template <bool steady>
void ReverbLanes::runCombs (const float* input, float* sumLeft, float* sumRight, int n) noexcept
{
    // Runs in which no comb's position wraps; in a run every comb reads and then writes
    // each of its positions once, so four samples' reads may come before their writes.
    for (int done = 0; done < n;)
    {
        int length = n - done;
        for (const auto& line : combs)
            length = std::min (length, line.size - line.index);

        CombSpan span;
        // Pointers 0..7 are the left combs, 8..15 the right, matching combs' order.
        for (size_t j = 0; j < 16; ++j)
            span.at[j] = combs[j].buffer.data() + combs[j].index;
        span.input = input + done;
        span.sums[0] = sumLeft + done;
        span.sums[1] = sumRight + done;
        span.start = done;
        span.length = length;
        runCombSpan<steady> (span);

        for (auto& line : combs)
        {
            // At most the combs exactly at their end wrap, since no span passes any line's end.
            line.index += length;
            if (line.index >= line.size)
                line.index -= line.size;
        }
        done += length;
    }
}

// The damping, its complement and the feedback of sample k of the run, in every lane;
// `fixed` holds the steady ones.
template <bool steady>
ReverbLanes::CombSettings ReverbLanes::combSettings (int k, const CombSettings& fixed) const noexcept
{
    if constexpr (steady)
        return fixed;
    else
        return { splat (ramps.damp[k]), splat (ramps.keep[k]), splat (ramps.feedback[k]) };
}

// Lane layout: one comb per lane, combs 4q .. 4q + 3 of a side in register q; the lines'
// four samples are transposed to samples by register and back.
template <bool steady>
void ReverbLanes::runCombSpan (const CombSpan& span) noexcept
{
    // fixed is built in both forms but read only when steady.
    const float steadyDamp = damping.getTargetValue();
    const CombSettings fixed = { splat (steadyDamp), splat (1.0f - steadyDamp), splat (feedback.getTargetValue()) };
    const auto settingsAt = [this, &fixed] (int k) { return combSettings<steady> (k, fixed); };

    // Registers 0 and 1 hold the left combs' memories 0..3 and 4..7, 2 and 3 the right's;
    // combSideFour gets last + 2 x side.
    Float4 last[4];
    for (int q = 0; q < 4; ++q)
        last[q] = load (combLast + 4 * q);

    int i = 0;
    for (; i + 4 <= span.length; i += 4)
    {
        const Float4 inputs = load (span.input + i);
        const Float4 xs[4] = { lane<0> (inputs), lane<1> (inputs), lane<2> (inputs), lane<3> (inputs) };
        const int k = span.start + i;
        const CombSettings settings[4] = { settingsAt (k), settingsAt (k + 1), settingsAt (k + 2), settingsAt (k + 3) };
        for (int side = 0; side < 2; ++side)
            combSideFour (span.at + 8 * side, i, xs, settings, last + 2 * side, span.sums[side] + i);
    }

    // Stored back before the tail, which updates combLast element by element.
    for (int q = 0; q < 4; ++q)
        store (combLast + 4 * q, last[q]);

    // Fewer than four samples left: the same arithmetic per comb, reading the settings from lane
    // 0.
    for (; i < span.length; ++i)
    {
        const auto settings = settingsAt (span.start + i);
        const float damp = settings.damp[0], keep = settings.keep[0], fb = settings.feedback[0];
        const float x = span.input[i];
        for (int side = 0; side < 2; ++side)
        {
            float sum = 0.0f;
            for (int j = 8 * side; j < 8 * side + 8; ++j)
            {
                const float output = span.at[j][i];
                float& l = combLast[j];
                l = undenormalise ((output * keep) + (l * damp));
                span.at[j][i] = undenormalise (x + (l * fb));
                sum += output;
            }
            span.sums[side][i] = sum;
        }
    }
}

// One side's eight combs over four samples at position i of their lines: the outputs
// summed into sum in comb order, then each comb's last value and line moved on.
inline void ReverbLanes::combSideFour (float* const* lines, int i, const Float4 (&xs)[4], const CombSettings (&settings)[4],
                                Float4* last, float* sum) noexcept
{
    // outputs[j] is comb j's four consecutive samples; the recurrence in `last` needs the samples
    // in order, hence the transpose to one sample per register with one comb per lane.
    Float4 outputs[8];
    for (int j = 0; j < 8; ++j)
        outputs[j] = load (lines[j] + i);

    // outL += comb j's output, j = 0..7, from 0.
    Float4 total = Float4 {} + outputs[0];
    for (int j = 1; j < 8; ++j)
        total = total + outputs[j];
    store (sum, total);

    for (int q = 0; q < 2; ++q)
    {
        Float4 bySample[4] = { outputs[4 * q], outputs[4 * q + 1], outputs[4 * q + 2], outputs[4 * q + 3] };
        transpose4 (bySample[0], bySample[1], bySample[2], bySample[3]);
        Float4& l = last[q];
        Float4 written[4];
        for (int k = 0; k < 4; ++k)
        {
            l = undenormalise ((bySample[k] * settings[k].keep) + (l * settings[k].damp));
            written[k] = undenormalise (xs[k] + (l * settings[k].feedback));
        }
        // Back to one comb per register so each line's four new samples store contiguously.
        transpose4 (written[0], written[1], written[2], written[3]);
        for (int j = 0; j < 4; ++j)
            store (lines[4 * q + j] + i, written[j]);
    }
}

// Each all-pass overwrites x in place, which then feeds the next all-pass; a line's run is split
// where its index wraps.
void ReverbLanes::runAllPasses (Line* lines, float* x, int n) noexcept
{
    // In series, each over the whole run: a line is at least four samples long, so the four
    // positions a step reads were written before the step.
    for (int a = 0; a < numAllPasses; ++a)
    {
        auto& line = lines[a];
        for (int done = 0; done < n;)
        {
            const int length = std::min (n - done, line.size - line.index);
            float* b = line.buffer.data() + line.index;
            float* v = x + done;
            int i = 0;
            for (; i + 4 <= length; i += 4)
            {
                const Float4 in = load (v + i);
                const Float4 buffered = load (b + i);
                store (b + i, undenormalise (in + (buffered * 0.5f)));
                store (v + i, buffered - in);
            }
            for (; i < length; ++i)
            {
                const float in = v[i];
                const float buffered = b[i];
                b[i] = undenormalise (in + (buffered * 0.5f));
                v[i] = buffered - in;
            }
            line.index += length;
            if (line.index >= line.size)
                line.index -= line.size;
            done += length;
        }
    }
}
}
