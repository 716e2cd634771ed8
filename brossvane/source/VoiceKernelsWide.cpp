// The voice's kernels eight samples a register. Built with -mavx2 (no FMA, so every lane's
// arithmetic is the four-lane form's) and called only when the processor has AVX2; it uses
// only the eight-lane forms, so none of its code stands in for an inline function of the
// other files.
#include "VoiceKernels.h"

namespace voicekernels::wide
{
void frequencies (float pitch, const float* vibrato, float* freq, int padded)
{
    voicekernels::frequencies<vec::Float8> (pitch, vibrato, freq, padded);
}

void sinesAndCosines (const float* theta, float* sines, float* cosines, int padded)
{
    voicekernels::sinesAndCosines<vec::Float8> (theta, sines, cosines, padded);
}

void drawbarTones (const float* sines, const float* cosines, const int32_t* counts, const vec::Float4* weights,
                   int passes, bool masked, float* tone, int padded)
{
    vec::Float8 wideWeights[kMaxHarmonics];
    for (int k = 0; k < kMaxHarmonics; ++k)
    {
        const float w = weights[k][0];
        wideWeights[k] = vec::Float8 { w, w, w, w, w, w, w, w };
    }
    voicekernels::drawbarTones (sines, cosines, counts, wideWeights, passes, masked, tone, padded);
}

void shape (const ToneSettings& t, const float* mainLevels, float* tone, float* limiter, int padded)
{
    voicekernels::shape<vec::Float8> (t, mainLevels, tone, limiter, padded);
}
} // namespace voicekernels::wide
