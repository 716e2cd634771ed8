#pragma once

#include "FastMath.h"
#include "OrganVoice.h"

// The voice's passes over the samples of a chunk, written once over the register type V:
// vec::Float4 here, vec::Float8 in the AVX2 build (VoiceKernelsWide.cpp), the same results
// either way. Lane layout: lane j of the register at g holds sample g + j of the chunk; the
// padded length is a multiple of eight.
namespace voicekernels
{
// Whether this processor takes the AVX2 forms (set once at start-up; tests may clear it).
extern bool useWide;

// The drive curve of the shaper.
template <typename V>
inline V driveCurve (const ToneSettings& t, V y)
{
    using namespace vec;
    y = y * t.driveGain;
    y = select (y < -2.0f, V {} + -2.0f, select (2.0f < y, V {} + 2.0f, y));
    return t.curveGain * y / (abs (y) * t.curve + 1.0f);
}

// Vibrated fundamentals of the chunk.
template <typename V>
inline void frequencies (float pitch, const float* vibrato, float* freq, int padded)
{
    for (int g = 0; g < padded; g += (int) (sizeof (V) / sizeof (float)))
        vec::store (freq + g, 440.0f * fastmath::exp2 (pitch + vec::load<V> (vibrato + g) - 5.0f));
}

// sin and cos of the drawbar phases, a pass of their own so that the registers overlap.
template <typename V>
inline void sinesAndCosines (const float* theta, float* sines, float* cosines, int padded)
{
    for (int g = 0; g < padded; g += (int) (sizeof (V) / sizeof (float)))
    {
        V s1, c1;
        fastmath::sincos (vec::load<V> (theta + g), s1, c1);
        vec::store (sines + g, s1);
        vec::store (cosines + g, c1);
    }
}

// Drawbar tones from the sines and cosines; 0 where a sample has no harmonic.
template <typename V>
inline void drawbarTones (const float* sines, const float* cosines, const int32_t* counts, const V* weights,
                          int passes, bool masked, float* tone, int padded)
{
    using I = decltype (vec::truncate (V {}));
    for (int g = 0; g < padded; g += (int) (sizeof (V) / sizeof (float)))
    {
        const V s1 = vec::load<V> (sines + g), c1 = vec::load<V> (cosines + g);
        const I sampleCounts = vec::load<I> (counts + g);
        const V x = masked ? voicemath::drawbarTone<true> (s1, c1, weights, sampleCounts, passes)
                           : voicemath::drawbarTone<false> (s1, c1, weights, sampleCounts, passes);
        vec::store (tone + g, vec::select (sampleCounts > 0, x, V {}));
    }
}

// Transistor blend times the envelope, the soft limiter y / ((|y| / L0)^q + 1)^(1/q), then
// the drive curve. In passes over the chunk, each a short chain, so that the registers'
// chains overlap. A chunk whose every |y| is below t.quietLevel has (|y| / L0)^q at most
// 2^-26, which adds nothing to 1, so its limiter is exactly 1 and is not worked out.
template <typename V>
inline void shape (const ToneSettings& t, const float* mainLevels, float* tone, float* limiter, int padded)
{
    using namespace vec;
    constexpr int width = (int) (sizeof (V) / sizeof (float));
    using I = decltype (truncate (V {}));
    I quiet = I {} - 1;
    for (int g = 0; g < padded; g += width)
    {
        const V x = load<V> (tone + g);
        const V blend = (abs (x) * 2.0f * 0.1f - 5.0f) * t.tT + x * t.tC;
        const V y = t.level * load<V> (mainLevels + g) * blend;
        store (tone + g, y);
        quiet &= abs (y) < t.quietLevel;
    }
    bool allQuiet = true;
    for (int j = 0; j < width; ++j)
        allQuiet = allQuiet && quiet[j] != 0;
    if (allQuiet)
    {
        for (int g = 0; g < padded; g += width)
            store (tone + g, driveCurve (t, load<V> (tone + g)));
        return;
    }
    for (int g = 0; g < padded; g += width)
        store (limiter + g, t.q * fastmath::log2 (abs (load<V> (tone + g)) * t.invLimit));
    for (int g = 0; g < padded; g += width)
        store (limiter + g, fastmath::exp2 (load<V> (limiter + g)));
    for (int g = 0; g < padded; g += width)
        store (limiter + g, t.invQ * fastmath::log2 (load<V> (limiter + g) + 1.0f));
    for (int g = 0; g < padded; g += width)
        store (limiter + g, fastmath::exp2 (load<V> (limiter + g)));
    for (int g = 0; g < padded; g += width)
        store (tone + g, driveCurve (t, load<V> (tone + g) / load<V> (limiter + g)));
}

// The AVX2 forms, eight samples a register.
namespace wide
{
void frequencies (float pitch, const float* vibrato, float* freq, int padded);
void sinesAndCosines (const float* theta, float* sines, float* cosines, int padded);
void drawbarTones (const float* sines, const float* cosines, const int32_t* counts, const vec::Float4* weights,
                   int passes, bool masked, float* tone, int padded);
void shape (const ToneSettings& t, const float* mainLevels, float* tone, float* limiter, int padded);
} // namespace wide
} // namespace voicekernels
