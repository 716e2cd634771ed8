/*
 * Runs a stereo reverb with eight damped combs in parallel and four all-passes in series on each
 * channel, each built on a circular Line. setParameters maps the settings onto smoothed gains and
 * the input gain. setSampleRate sizes every line from its 44.1 kHz tuning and restarts the 10 ms
 * ramps. processStereo mixes wet and dry back into the buffers in place. It uses processSample,
 * which steps every line one sample and reads the smoothed values sample by sample, or
 * processFour, which hands four samples with fixed settings to runCombs and runAllPasses, and only
 * while nothing glides and samplesBeforeAWrap leaves at least four positions in every line.
 */
#include "ReverbLanes.h"

#include "Vec4.h"

#include <algorithm>

namespace
{
constexpr short kCombTunings[] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 }; // at 44.1 kHz
constexpr short kAllPassTunings[] = { 556, 441, 341, 225 };
constexpr int kStereoSpread = 23;

// juce::Reverb's guard against denormals on this processor: (x + 0.1) - 0.1.
template <typename F>
inline F undenormalise (F x)
{
    x += 0.1f;
    x -= 0.1f;
    return x;
}
} // namespace

// As juce::Reverb's lines: a new size starts at position 0; every size change clears.
void ReverbLanes::Line::setSize (int newSize)
{
    index = newSize == size ? index : 0;
    size = newSize;
    // Every call zeroes the buffer, even when the size is unchanged and the index is kept; a
    // negative size gives an empty buffer.
    buffer.assign ((size_t) std::max (newSize, 0), 0.0f);
}

ReverbLanes::ReverbLanes()
{
    // The targets are set first so that setSampleRate's reset of each SmoothedValue jumps straight
    // to them, and the first block does not glide.
    setParameters ({});
    setSampleRate (44100.0);
}

void ReverbLanes::setParameters (const Parameters& p)
{
    // Example: wetLevel 0.5 and width 1 give wet 1.5, wetGain1 1.5 and wetGain2 0, so each
    // channel's wet output comes only from its own tank.
    const float wet = p.wetLevel * 3.0f;
    dryGain.setTargetValue (p.dryLevel * 2.0f);
    wetGain1.setTargetValue (0.5f * wet * (1.0f + p.width));
    wetGain2.setTargetValue (0.5f * wet * (1.0f - p.width));

    // When frozen, no new input enters because gain is 0, and feedback 1 with damping 0 keeps what
    // the combs hold circulating; gain changes at once, while the other settings glide.
    const bool frozen = p.freezeMode >= 0.5f;
    gain = frozen ? 0.0f : 0.015f;
    damping.setTargetValue (frozen ? 0.0f : p.damping * 0.4f);
    feedback.setTargetValue (frozen ? 1.0f : p.roomSize * 0.28f + 0.7f);
}

void ReverbLanes::setSampleRate (double sampleRate)
{
    const int rate = (int) sampleRate;
    for (int i = 0; i < numCombs; ++i)
    {
        // Integer division truncates: at 48000 Hz comb 0 gets 48000 * 1116 / 44100 = 1214 on the
        // left and 48000 * 1139 / 44100 = 1239 on the right; at 44100 Hz the sizes equal the
        // tunings.
        combs[0][i].setSize ((rate * kCombTunings[i]) / 44100);
        combs[1][i].setSize ((rate * (kCombTunings[i] + kStereoSpread)) / 44100);
        // The damping filter's memory is cleared along with the lines, which setSize zeroes.
        combLast[0][i] = combLast[1][i] = 0.0f;
    }
    for (int i = 0; i < numAllPasses; ++i)
    {
        allPasses[0][i].setSize ((rate * kAllPassTunings[i]) / 44100);
        allPasses[1][i].setSize ((rate * (kAllPassTunings[i] + kStereoSpread)) / 44100);
    }
    for (auto* value : { &damping, &feedback, &dryGain, &wetGain1, &wetGain2 })
        value->reset (sampleRate, 0.01);
}

void ReverbLanes::reset()
{
    for (int c = 0; c < 2; ++c)
    {
        for (auto& line : combs[c])
            line.clear();
        for (auto& line : allPasses[c])
            line.clear();
        std::fill (std::begin (combLast[c]), std::end (combLast[c]), 0.0f);
    }
}

int ReverbLanes::samplesBeforeAWrap() const noexcept
{
    // The smallest size - index over all 24 lines, which is how many samples can be read and
    // written at each line's position before any index has to wrap to 0.
    int room = combs[0][0].size - combs[0][0].index;
    for (int c = 0; c < 2; ++c)
    {
        for (const auto& line : combs[c])
            room = std::min (room, line.size - line.index);
        for (const auto& line : allPasses[c])
            room = std::min (room, line.size - line.index);
    }
    return room;
}

void ReverbLanes::processStereo (float* left, float* right, int count) noexcept
{
    const bool gliding = damping.isSmoothing() || feedback.isSmoothing() || dryGain.isSmoothing()
                         || wetGain1.isSmoothing() || wetGain2.isSmoothing();
    // A gliding value must advance every sample through getNextValue, so the whole block takes the
    // per-sample path.
    if (gliding)
    {
        for (int i = 0; i < count; ++i)
            processSample (left, right, i);
        return;
    }

    // With no glide, each target equals what getNextValue would return, so the fixed settings give
    // the same numbers as processSample.
    const float damp = damping.getTargetValue();
    const Steady s { damp, 1.0f - damp, feedback.getTargetValue(), dryGain.getTargetValue(),
                     wetGain1.getTargetValue(), wetGain2.getTargetValue() };
    int room = samplesBeforeAWrap();
    for (int i = 0; i < count;)
    {
        // Example: with room 6 and 10 samples, one four-sample step leaves room 2, the next two
        // samples go one at a time and recompute room, and the wrap they cross restores a large
        // room for the rest.
        if (room >= 4 && count - i >= 4)
        {
            processFour (s, left, right, i);
            i += 4;
            room -= 4;
        }
        else
        {
            processSample (left, right, i);
            i += 1;
            room = samplesBeforeAWrap();
        }
        // A four-sample step that ends exactly at a line's end wraps that line to 0, so room is
        // recomputed instead of staying at 0 and forcing single samples.
        if (room == 0)
            room = samplesBeforeAWrap();
    }
}

// juce::Reverb::processStereo's loop body for sample i.
void ReverbLanes::processSample (float* left, float* right, int i) noexcept
{
    const float input = (left[i] + right[i]) * gain;
    float out[2] = { 0.0f, 0.0f };
    const float damp = damping.getNextValue();
    const float feedbackLevel = feedback.getNextValue();
    for (int j = 0; j < numCombs; ++j)
        for (int c = 0; c < 2; ++c)
        {
            Line& line = combs[c][j];
            float& last = combLast[c][j];
            const float output = line.buffer[(size_t) line.index];
            // Each comb's output is read before its slot is overwritten, and out[c] adds the combs
            // in index order j, the same order in which runCombs sums them.
            last = undenormalise ((output * (1.0f - damp)) + (last * damp));
            line.buffer[(size_t) line.index] = undenormalise (input + (last * feedbackLevel));
            line.advance (1);
            out[c] += output;
        }
    for (int j = 0; j < numAllPasses; ++j)
        for (int c = 0; c < 2; ++c)
        {
            Line& line = allPasses[c][j];
            const float buffered = line.buffer[(size_t) line.index];
            line.buffer[(size_t) line.index] = undenormalise (out[c] + (buffered * 0.5f));
            line.advance (1);
            out[c] = buffered - out[c];
        }
    const float dry = dryGain.getNextValue();
    const float wet1 = wetGain1.getNextValue();
    const float wet2 = wetGain2.getNextValue();
    left[i] = out[0] * wet1 + out[1] * wet2 + left[i] * dry;
    right[i] = out[1] * wet1 + out[0] * wet2 + right[i] * dry;
}

// Samples i .. i + 3, none of whose line positions wraps: the combs and all-passes read
// their four samples at once (each line's reads come before its writes, so none sees a
// sample written in the same four).
void ReverbLanes::processFour (const Steady& s, float* left, float* right, int i) noexcept
{
    using namespace vec;
    alignas (16) float input[4], out[2][4];
    store (input, (load (left + i) + load (right + i)) * gain);
    for (int c = 0; c < 2; ++c)
    {
        runCombs (s, c, input, out[c]);
        runAllPasses (c, out[c]);
    }
    const Float4 outL = load (out[0]), outR = load (out[1]);
    // The mix formula and its operand order match processSample's last two lines, lane by lane.
    store (left + i, outL * s.wet1 + outR * s.wet2 + load (left + i) * s.dry);
    store (right + i, outR * s.wet1 + outL * s.wet2 + load (right + i) * s.dry);
}

// Lanes: `rows[j]` holds four samples of one comb; transposed, `column[k]` holds sample k of
// four combs (combs 4h .. 4h + 3 of the channel), whose `last` values share a register.
void ReverbLanes::runCombs (const Steady& s, int channel, const float (&input)[4], float* out) noexcept
{
    using namespace vec;
    Float4 sum = splat (0.0f);
    for (int h = 0; h < 2; ++h)
    {
        // h = 0 takes combs 0 to 3 of the channel, and h = 1 takes combs 4 to 7.
        Line* lines = combs[channel] + 4 * h;
        Float4 rows[4];
        for (int j = 0; j < 4; ++j)
        {
            // The four-float read at index is in bounds because processStereo calls this only
            // while room >= 4, so index + 4 <= size.
            rows[j] = load (lines[j].buffer.data() + lines[j].index);
            sum += rows[j];
        }
        transpose4 (rows);
        Float4 last = load (combLast[channel] + 4 * h);
        // The damping filter is recursive in time but independent between combs, so the samples
        // run in order k while the four combs share lanes; rows[k] becomes the value written at
        // sample k.
        for (int k = 0; k < 4; ++k)
        {
            last = undenormalise ((rows[k] * s.keep) + (last * s.damp));
            rows[k] = undenormalise (splat (input[k]) + (last * s.feedback));
        }
        store (combLast[channel] + 4 * h, last);
        // Back to one row per comb, so that each comb's four new samples are stored with one
        // store.
        transpose4 (rows);
        for (int j = 0; j < 4; ++j)
        {
            store (lines[j].buffer.data() + lines[j].index, rows[j]);
            lines[j].advance (4);
        }
    }
    store (out, sum);
}

// The four all-passes in series over four samples of x.
void ReverbLanes::runAllPasses (int channel, float* x) noexcept
{
    using namespace vec;
    Float4 v = load (x);
    // Four samples pass through each all-pass at once because each sample's output depends only on
    // the value buffered a full line length earlier and on the input at that sample, not on
    // another sample of the same four.
    for (auto& line : allPasses[channel])
    {
        float* at = line.buffer.data() + line.index;
        const Float4 buffered = load (at);
        store (at, undenormalise (v + (buffered * 0.5f)));
        line.advance (4);
        v = buffered - v;
    }
    store (x, v);
}
