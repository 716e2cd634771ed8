#pragma once

#include "MirelDelayLine.h"

#include <array>
#include <utility>

namespace mirel
{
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
};
}
