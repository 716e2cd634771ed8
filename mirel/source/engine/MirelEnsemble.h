#pragma once

#include "MirelDelayLine.h"
#include "MirelSimd.h"
#include "MirelWavetables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace mirel
{
// One sample of a shifter's sweep: the phase moves back by the step and is wrapped into
// 0..1. The sweep moves far less than a cycle per sample, so the wrap is mostly one add or
// subtract of 1; the floor catches the rest.
inline float sweepStep (float phase, float step) noexcept
{
    phase -= step;
    if (phase < 0.0f)
        phase += 1.0f;
    else if (phase >= 1.0f)
        phase -= 1.0f;
    if (! (phase >= 0.0f && phase < 1.0f))
        phase -= std::floor (phase);
    return phase;
}

// A pair of pitch shifters on one delay line, each reading two Hann-windowed taps
// half a sweep apart.
struct EnsembleStage
{
    DelayLine line;
    float maxDelay = 2880.0f; // samples
    std::array<float, 2> phases { 0.0f, 0.5f };

    void prepare (double sampleRate);
    void clear() noexcept;
    // up > 1 raises the first shifter's pitch by that ratio; down < 1 lowers the second's.
    float process (float x, float up, float down) noexcept;
    // The same with each shifter's sweep step, (ratio - 1) / maxDelay, worked out by the caller.
    float processSteps (float x, float upStep, float downStep) noexcept;
};

// Three stages in series per side.
struct Ensemble
{
    std::array<EnsembleStage, 6> stages; // 0..2 left, 3..5 right

    void prepare (double sampleRate);
    void clear() noexcept;
    // Detune in semitones, mix 0..10.
    std::pair<float, float> process (float inLeft, float inRight, float detune, float mix) noexcept;
    // The same with the pitch ratio 2^(detune / 12) given.
    std::pair<float, float> processWithRatio (float inLeft, float inRight, float ratio, float mix) noexcept;
    // The same with the sweep steps of the shifters given (every stage has the same maximum delay).
    std::pair<float, float> processSteps (float inLeft, float inRight, float upStep, float downStep, float mix) noexcept;
    // Four successive samples of processSteps at once: the same results, sample by sample.
    void processFour (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                      float upStep, float downStep, float mix) noexcept;
    // The same over count successive samples, any count.
    void processRun (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int count,
                     float upStep, float downStep, float mix) noexcept;
};

// Six short feedback combs: left direct, left chain, right chain, right direct,
// left shift, right shift. Delays are in samples.
struct Phaser
{
    std::array<DelayLine, 6> lines;

    void prepare (double sampleRate);
    void clear() noexcept;
    // lfo 0..10, mod 0..7, shift 0..20, depth 0..7.
    std::pair<float, float> process (float inLeft, float inRight, float lfo, float mod, float shift, float depth) noexcept;
    // The same over n samples, lfo[k] the sweep of sample k.
    void process (const float* inLeft, const float* inRight, const float* lfo, float* outLeft, float* outRight, int n,
                  float mod, float shift, float depth) noexcept;
};

inline float EnsembleStage::process (float x, float up, float down) noexcept
{
    return processSteps (x, (up - 1.0f) / maxDelay, (down - 1.0f) / maxDelay);
}

inline float EnsembleStage::processSteps (float x, float upStep, float downStep) noexcept
{
    const auto& cosineTable = getSineTable();
    line.write (x);

    // Every tap lies between delay 1 and maxDelay - 1, inside the line: no clamping needed.
    const int n = (int) line.buffer.size();
    const float* buffer = line.buffer.data();
    const auto tap = [n, buffer, writePos = line.writePos] (float d)
    {
        const int i = (int) d;
        int p = writePos - i;
        if (p < 0)
            p += n;
        const int q = p - 1 < 0 ? n - 1 : p - 1;
        return buffer[p] + (buffer[q] - buffer[p]) * (d - (float) i);
    };

    float sum = 0.0f;
    const float steps[2] = { upStep, downStep };

    for (int i = 0; i < 2; ++i)
    {
        float& phase = phases[(size_t) i];
        phase = sweepStep (phase, steps[i]);

        // Two taps half a sweep apart; the second one's window is the first one's cosine negated.
        float g2 = phase + 0.5f;
        if (g2 >= 1.0f)
            g2 -= 1.0f;
        const float c = 0.5f * readCosine (cosineTable, phase); // the engine's sine table, within 3e-7 of std::cos
        sum += tap ((maxDelay - 2.0f) * phase + 1.0f) * (0.5f - c);
        sum += tap ((maxDelay - 2.0f) * g2 + 1.0f) * (0.5f + c);
    }

    return sum;
}

// DelayLine::place over four successive samples of the phaser's two swept delays, sweep + 3
// and sweep + shift (each at least 1), the first written at writePos.
struct PhaserTaps
{
    Int4 written; // sample k is written at writePos + k, wrapped
    Int4 sweptP, sweptQ, shiftedP, shiftedQ;
    Float4 sweptFraction, shiftedFraction;
    bool far; // every tap at least 4 back: none reads what the four samples write

    static PhaserTaps place (int n, int writePos, Float4 sweep, float shift) noexcept
    {
        Int4 written = writePos + Int4 { 0, 1, 2, 3 };
        written = written >= n ? written - n : written;
        const auto atLeastOne = [] (Float4 x) { return select (x < 1.0f, splat (1.0f), x); };
        const Float4 longest = splat ((float) (n - 2));
        Mask4 far = Mask4 {} - 1;
        const auto taps = [&] (Float4 delay, Int4& p, Int4& q, Float4& fraction)
        {
            const Float4 d = select (delay < 1.0f, splat (1.0f), select (delay < longest, delay, longest));
            far &= d >= 4.0f;
            const Int4 whole = truncate (d);
            p = written - whole;
            p = p < 0 ? p + n : p;
            q = p - 1 < 0 ? Int4 {} + (n - 1) : p - 1;
            fraction = d - toFloat (whole);
        };
        PhaserTaps t;
        t.written = written;
        taps (atLeastOne (sweep + 3.0f), t.sweptP, t.sweptQ, t.sweptFraction);
        taps (atLeastOne (sweep + shift), t.shiftedP, t.shiftedQ, t.shiftedFraction);
        t.far = allLanes (far);
        return t;
    }

    DelayLine::Tap swept (int k) const noexcept { return { sweptP[k], sweptQ[k], sweptFraction[k] }; }
    DelayLine::Tap rightShifted (int k) const noexcept { return { shiftedP[k], shiftedQ[k], shiftedFraction[k] }; }
};

// A read between a tap's sample x and its older neighbour, `fraction` of the way.
template <typename T>
inline T between (T x, T older, T fraction) noexcept
{
    return x + (older - x) * fraction;
}

// One phaser step (float, or four samples in lanes): what each line is written, in
// Phaser::lines' order, and the two outputs.
template <typename T>
struct PhaserStep
{
    std::array<T, 6> written;
    T left, right;
};

// From the six lines' taps in Phaser::lines' order.
template <typename T>
inline PhaserStep<T> phaserStep (const std::array<T, 6>& tapped, float fb, T inLeft, T inRight) noexcept
{
    const auto [leftDirect, leftChain, rightChain, rightDirect, leftShift, rightShift] = tapped;
    return { { leftDirect * fb + inLeft, leftChain * fb + leftShift, rightChain * fb + rightShift,
               rightDirect * fb + inRight, leftShift * fb + inLeft, rightShift * fb + inRight },
             leftDirect + leftChain,
             rightDirect + rightChain };
}

// Four samples of Phaser::process whose taps all lie at least 4 back, so that they read
// nothing the four write: each line's four reads and writes at once, lane k sample k, the
// same arithmetic as the process's step. Taps and writes at four neighbouring positions
// (mostly: the delays move slowly) are loaded and stored as one. Lines in Phaser::lines'
// order; the left shift's tap moves on by four.
inline void phaserFour (const std::array<float*, 6>& lines, int n, const PhaserTaps& t, DelayLine::Tap& leftShifted,
                        float fb, const float* inLeft, const float* inRight, float* outLeft, float* outRight) noexcept
{
    const Int4 ahead = { 0, 1, 2, 3 };
    const auto neighbours = [&] (Int4 p, Int4 q) { return allLanes ((p == p[0] + ahead) & (q == p - 1)); };
    const auto at4 = [] (const float* line, Int4 p, Int4 q, Float4 fraction, bool together)
    {
        const Float4 x = together ? load (line + p[0]) : Float4 { line[p[0]], line[p[1]], line[p[2]], line[p[3]] };
        const Float4 older = together ? load (line + p[0] - 1) : Float4 { line[q[0]], line[q[1]], line[q[2]], line[q[3]] };
        return between (x, older, fraction);
    };
    const auto onward = [n, ahead] (int from) { const Int4 i = from + ahead; return i >= n ? i - n : i; };
    const Int4 leftP = onward (leftShifted.p), leftQ = onward (leftShifted.q);
    const bool leftTogether = neighbours (leftP, leftQ), sweptTogether = neighbours (t.sweptP, t.sweptQ);
    const bool rightTogether = neighbours (t.shiftedP, t.shiftedQ);
    const auto swept = [&] (int line) { return at4 (lines[(size_t) line], t.sweptP, t.sweptQ, t.sweptFraction, sweptTogether); };
    const auto s = phaserStep<Float4> ({ swept (0), swept (1), swept (2), swept (3),
                                         at4 (lines[4], leftP, leftQ, splat (leftShifted.fraction), leftTogether),
                                         at4 (lines[5], t.shiftedP, t.shiftedQ, t.shiftedFraction, rightTogether) },
                                       fb, load (inLeft), load (inRight));
    const bool writesTogether = t.written[3] == t.written[0] + 3;
    for (int line = 0; line < 6; ++line)
        if (writesTogether)
            store (lines[(size_t) line] + t.written[0], s.written[(size_t) line]);
        else
            for (int lane = 0; lane < 4; ++lane)
                lines[(size_t) line][t.written[lane]] = s.written[(size_t) line][lane];
    store (outLeft, s.left);
    store (outRight, s.right);
    const auto fourOn = [n] (int i) { return i + 4 >= n ? i + 4 - n : i + 4; };
    leftShifted.p = fourOn (leftShifted.p);
    leftShifted.q = fourOn (leftShifted.q);
}

inline std::pair<float, float> Phaser::process (float inLeft, float inRight, float lfo, float mod, float shift,
                                                float depth) noexcept
{
    float left, right;
    process (&inLeft, &inRight, &lfo, &left, &right, 1, mod, shift, depth);
    return { left, right };
}

MIREL_WIDE_PATH inline void Phaser::process (const float* inLeft, const float* inRight, const float* lfo, float* outLeft, float* outRight,
                             int count, float mod, float shift, float depth) noexcept
{
    // The six lines are sized, cleared and written together, so they share their length and
    // write position: each of the three delays is placed once a sample.
    float* const leftDirect = lines[0].buffer.data();
    float* const leftChain = lines[1].buffer.data();
    float* const rightChain = lines[2].buffer.data();
    float* const rightDirect = lines[3].buffer.data();
    float* const leftShift = lines[4].buffer.data();
    float* const rightShift = lines[5].buffer.data();
    const int n = (int) lines[0].buffer.size();
    int writePos = lines[0].writePos;

    const float fb = std::clamp (depth * 0.1f, -0.95f, 0.95f);
    // The left shift's delay holds: its tap moves on with the write position.
    auto leftShifted = DelayLine::place (n, writePos, std::max (shift, 1.0f));
    const std::array<float*, 6> all = { leftDirect, leftChain, rightChain, rightDirect, leftShift, rightShift };
    const auto at = [&all] (int line, const DelayLine::Tap& t)
    {
        const float* const x = all[(size_t) line];
        return between (x[t.p], x[t.q], t.fraction);
    };
    // The swept taps of four samples are placed at once ahead of them (they hang on the sweep
    // and the write position only); a tail of fewer than four, sample by sample.
    const auto step = [&] (int k, const DelayLine::Tap& swept, const DelayLine::Tap& rightShifted)
    {
        const auto s = phaserStep<float> ({ at (0, swept), at (1, swept), at (2, swept), at (3, swept),
                                            at (4, leftShifted), at (5, rightShifted) },
                                          fb, inLeft[k], inRight[k]);
        leftDirect[writePos] = s.written[0];
        leftChain[writePos] = s.written[1];
        rightChain[writePos] = s.written[2];
        rightDirect[writePos] = s.written[3];
        leftShift[writePos] = s.written[4];
        rightShift[writePos] = s.written[5];
        writePos = writePos + 1 >= n ? 0 : writePos + 1;
        leftShifted.p = leftShifted.p + 1 >= n ? 0 : leftShifted.p + 1;
        leftShifted.q = leftShifted.q + 1 >= n ? 0 : leftShifted.q + 1;

        outLeft[k] = s.left;
        outRight[k] = s.right;
    };
    const int leftBack = writePos - leftShifted.p;
    const bool leftFar = (leftBack < 0 ? leftBack + n : leftBack) >= 4; // whole samples back of the left shift's tap
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        const auto ahead = PhaserTaps::place (n, writePos, load (lfo + k) * mod * 0.1f, shift);
        if (leftFar && ahead.far)
        {
            phaserFour (all, n, ahead, leftShifted, fb, inLeft + k, inRight + k, outLeft + k, outRight + k);
            writePos = ahead.written[3] + 1 >= n ? 0 : ahead.written[3] + 1;
        }
        else
            for (int lane = 0; lane < 4; ++lane)
                step (k + lane, ahead.swept (lane), ahead.rightShifted (lane));
    }
    for (; k < count; ++k)
    {
        const float sweep = lfo[k] * mod * 0.1f;
        step (k, DelayLine::place (n, writePos, std::max (sweep + 3.0f, 1.0f)),
              DelayLine::place (n, writePos, std::max (sweep + shift, 1.0f)));
    }
    for (auto& line : lines)
        line.writePos = writePos;
}
}
