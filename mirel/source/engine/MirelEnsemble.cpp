#include "MirelEnsemble.h"
#include "MirelSimd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <type_traits>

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
        const float phase = sweepStep (lead.phases[(size_t) i], steps[i]);
        for (auto& stage : stages)
            stage.phases[(size_t) i] = phase;
        phases[i] = phase;
        halfCosines[i] = 0.5f * readCosine (cosineTable, phase);
    }

    // Taps in the order: up shifter at its phase and half a sweep on, then the down shifter.
    const Float4 sweep = { phases[0], wrapOnce (phases[0] + 0.5f), phases[1], wrapOnce (phases[1] + 0.5f) };
    const Float4 window = { 0.5f - halfCosines[0], 0.5f + halfCosines[0], 0.5f - halfCosines[1], 0.5f + halfCosines[1] };
    const Float4 delay = (lead.maxDelay - 2.0f) * sweep + 1.0f;

    // Delay 1 reads the sample about to be written, as the stage writes before it reads.
    const Int4 whole = truncate (delay);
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

namespace
{
// The sweeps of the two shifters over four samples, as EnsembleStage::processSteps moves
// them one sample after the other. The step is far below a cycle, so mostly no sample
// leaves 0..1: then the four subtractions are all there is (both shifters side by side).
// Otherwise every sample takes processSteps' wrap, sample by sample. True where the four
// subtractions were all (every sweep then lies in 0..1).
inline bool sweepFour (std::array<float, 2>& phases, float upStep, float downStep, Float4& up, Float4& down) noexcept
{
    const Float4 steps = { upStep, downStep, 0.0f, 0.0f };
    const Float4 x0 = { phases[0], phases[1], 0.0f, 0.0f };
    const Float4 x1 = x0 - steps, x2 = x1 - steps, x3 = x2 - steps, x4 = x3 - steps;
    const Float4 low = pick<0, 4, 1, 5> (x1, x2);  // up 1, up 2, down 1, down 2
    const Float4 high = pick<0, 4, 1, 5> (x3, x4); // up 3, up 4, down 3, down 4
    up = pick<0, 1, 4, 5> (low, high);
    down = pick<2, 3, 6, 7> (low, high);
    if (allLanes ((up >= 0.0f) & (up < 1.0f) & (down >= 0.0f) & (down < 1.0f)))
    {
        phases = { x4[0], x4[1] };
        return true;
    }

    const float steps1[2] = { upStep, downStep };
    Float4* sweeps[2] = { &up, &down };
    for (int i = 0; i < 2; ++i)
    {
        float x = phases[(size_t) i];
        for (int k = 0; k < 4; ++k)
        {
            x = sweepStep (x, steps1[i]);
            (*sweeps[i])[k] = x;
        }
        phases[(size_t) i] = x;
    }
    return false;
}

// What the six stages share over four samples. Lane layout: the taps' window and fraction
// one register per tap, lanes 0-3 the four samples and 4-7 the same again (for the right
// stage beside the left one); taps in the order: the up shifter at its phase
// and half a sweep on, then the down shifter the same. Tap t reads four neighbours from
// first[t] (older ones from first[t] - 1) or, where bit t of `scattered` is set, p[t] and
// its older neighbour q[t] sample by sample.
struct Four
{
    Float8 window[4], fraction[4];
    int first[4];
    int scattered;
    int writePos;    // where sample 0 is written
    bool writesWrap; // the four writes wrap past the line's end
    Int4 written;    // sample k is written at writePos + k, wrapped
    Int4 p[4], q[4];
};

// `inRange`: every sweep lies in 0..1, so the cosines' table index needs no hold.
Four placeFour (const EnsembleStage& lead, int writePos, const float* cosineTable, Float4 upSweep, Float4 downSweep,
                bool inRange) noexcept
{
    const int n = (int) lead.line.buffer.size();
    const Float8 sweeps = join (upSweep, downSweep);
    // The up shifter's samples low, the down shifter's high.
    const Float8 cosines = 0.5f * (inRange ? readCosine<false> (cosineTable, sweeps) : readCosine (cosineTable, sweeps));
    const Float4 upCosine = lowHalf (cosines), downCosine = highHalf (cosines);

    Four four;
    four.window[0] = join (0.5f - upCosine, 0.5f - upCosine);
    four.window[1] = join (0.5f + upCosine, 0.5f + upCosine);
    four.window[2] = join (0.5f - downCosine, 0.5f - downCosine);
    four.window[3] = join (0.5f + downCosine, 0.5f + downCosine);
    // Each shifter's taps at its phase (lanes 0-3 up, 4-7 down), then half a sweep on.
    const float span = lead.maxDelay - 2.0f;
    const Float8 delays[2] = { span * sweeps + 1.0f, span * wrapOnce (sweeps + 0.5f) + 1.0f };
    Int4 whole[4];
    for (int h = 0; h < 2; ++h)
    {
        const Int8 wholes = truncate (delays[h]);
        const Float8 fractions = delays[h] - toFloat (wholes);
        whole[h] = lowHalf (wholes);
        whole[h + 2] = highHalf (wholes);
        four.fraction[h] = join (lowHalf (fractions), lowHalf (fractions));
        four.fraction[h + 2] = join (highHalf (fractions), highHalf (fractions));
    }

    // Sample k is written at writePos + k (wrapped), so delay 1 reads that position.
    four.writePos = writePos;
    four.writesWrap = writePos + 3 >= n;
    const Int4 written = writePos + Int4 { 0, 1, 2, 3 };
    four.written = written >= n ? written - n : written;

    // A tap reads four neighbours when its four samples have one whole delay and none of the
    // eight positions wraps. Transposed: lane t of row k is tap t's whole delay at sample k.
    Float4 rows[4] = { (Float4) whole[0], (Float4) whole[1], (Float4) whole[2], (Float4) whole[3] };
    transpose4 (rows[0], rows[1], rows[2], rows[3]);
    const Int4 atFirst = (Int4) rows[0];
    const Mask4 oneWhole = (atFirst == (Int4) rows[1]) & (atFirst == (Int4) rows[2]) & (atFirst == (Int4) rows[3]);
    Int4 first = writePos + 1 - atFirst;
    first = first < 0 ? first + n : first;
    std::memcpy (four.first, &first, sizeof (four.first));
    four.scattered = four.writesWrap ? 15 : ~laneBits (oneWhole & (first >= 1) & (first + 3 < n)) & 15;

    for (int t = 0; t < 4; ++t)
        if ((four.scattered & (1 << t)) != 0)
        {
            Int4 p = four.written + 1 - whole[t];
            p = p >= n ? p - n : p;
            p = p < 0 ? p + n : p;
            four.p[t] = p;
            four.q[t] = p - 1 < 0 ? Int4 {} + (n - 1) : p - 1;
        }
    return four;
}

// A stage's four samples written into its line; then its four neighbours (and the older
// ones) at a tap, read at once or, where the tap is scattered, one by one.
template <bool allNeighbours>
void writeFour (float* b, Float4 x, const Four& four) noexcept
{
    if (allNeighbours || ! four.writesWrap)
        store (b + four.writePos, x);
    else
        for (int k = 0; k < 4; ++k)
            b[four.written[k]] = x[k];
}
template <bool allNeighbours>
void readFour (const float* b, const Four& four, int t, Float4& at, Float4& older) noexcept
{
    if (allNeighbours || (four.scattered & (1 << t)) == 0)
    {
        at = load (b + four.first[t]);
        older = load (b + four.first[t] - 1);
    }
    else
    {
        const Int4& p = four.p[t];
        const Int4& q = four.q[t];
        at = Float4 { b[p[0]], b[p[1]], b[p[2]], b[p[3]] };
        older = Float4 { b[q[0]], b[q[1]], b[q[2]], b[q[3]] };
    }
}

// A left stage and its right twin over four samples, side by side in eight lanes: lanes 0-3
// the left stage's samples, 4-7 the right one's. Each stage writes its four inputs first; no
// tap reaches past the sample it is read for, nor back to a position that the later writes
// overwrite.
template <bool allNeighbours>
Float8 stagePairFour (EnsembleStage& left, EnsembleStage& right, Float8 x, const Four& four) noexcept
{
    float* const lines[2] = { left.line.buffer.data(), right.line.buffer.data() };
    writeFour<allNeighbours> (lines[0], lowHalf (x), four);
    writeFour<allNeighbours> (lines[1], highHalf (x), four);

    Float8 sum {};
    for (int t = 0; t < 4; ++t)
    {
        Float4 atLeft, olderLeft, atRight, olderRight;
        readFour<allNeighbours> (lines[0], four, t, atLeft, olderLeft);
        readFour<allNeighbours> (lines[1], four, t, atRight, olderRight);
        const Float8 at = join (atLeft, atRight), older = join (olderLeft, olderRight);
        const Float8 value = (at + (older - at) * four.fraction[t]) * four.window[t];
        sum = t == 0 ? value : sum + value;
    }
    return sum;
}

template <bool allNeighbours>
void runStagesFour (std::array<EnsembleStage, 6>& stages, Float4& left, Float4& right, const Four& four) noexcept
{
    Float8 both = join (left, right);
    for (size_t s = 0; s < 3; ++s)
        both = stagePairFour<allNeighbours> (stages[s], stages[s + 3], both, four);
    left = lowHalf (both);
    right = highHalf (both);
}
}

void Ensemble::processFour (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                            float upStep, float downStep, float mix) noexcept
{
    processRun (inLeft, inRight, outLeft, outRight, 4, upStep, downStep, mix);
}

// Four samples at a time: the sweeps move, the taps are placed once for the six stages, the
// stages run in series per side, and the dry and wet signals are mixed. The shared sweeps
// and write position stay in locals over the run and are handed to the stages at its end;
// the last count % 4 samples go one by one.
MIREL_WIDE_PATH void Ensemble::processRun (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int count,
                           float upStep, float downStep, float mix) noexcept
{
    auto& lead = stages[0];
    const int n = (int) lead.line.buffer.size();
    const float* cosineTable = getSineTable().data();
    const float m = (mix < 0.0f ? 0.0f : (mix > 10.0f ? 10.0f : mix)) * 0.1f;
    std::array<float, 2> phases = lead.phases;
    int writePos = lead.line.writePos;
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        Float4 upSweep, downSweep;
        const bool inRange = sweepFour (phases, upStep, downStep, upSweep, downSweep);
        const Four four = placeFour (lead, writePos, cosineTable, upSweep, downSweep, inRange);

        const Float4 dryLeft = load (inLeft + k), dryRight = load (inRight + k);
        Float4 left = dryLeft, right = dryRight;
        if (four.scattered == 0)
            runStagesFour<true> (stages, left, right, four);
        else
            runStagesFour<false> (stages, left, right, four);
        writePos = four.written[3] + 1 >= n ? 0 : four.written[3] + 1;

        store (outLeft + k, left * 0.75f * m + dryLeft * (1.0f - m));
        store (outRight + k, right * 0.75f * m + dryRight * (1.0f - m));
    }
    if (k > 0)
        for (auto& stage : stages)
        {
            stage.phases = phases;
            stage.line.writePos = writePos;
        }
    for (; k < count; ++k)
        std::tie (outLeft[k], outRight[k]) = processSteps (inLeft[k], inRight[k], upStep, downStep, mix);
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
