// The scalar engine as it was before vectorisation, kept as the reference of the comparison tests.
#include "MirelWavetables.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <complex>

namespace mirel::reference
{
// Returns the signed amplitude of harmonic k (counting from 1) of basic wave number wave. A wave
// outside 0..10 gives 0 for every harmonic, and so a silent table. Odd harmonics at 1/k make the
// square; signed 1/k² at k mod 4 = 1 and 3 makes the triangle.
float basicWaveHarmonic (int wave, int k)
{
    const float kf = (float) k;
    // A Gaussian over the harmonic number: 1 at centre and about 0.37 one width away. For example,
    // bump (7, 3) at k = 10 gives exp(-1).
    const auto bump = [kf] (float centre, float width)
    {
        const float x = (kf - centre) / width;
        return std::exp (-(x * x));
    };

    switch (wave)
    {
        case 0: return k == 1 ? 1.0f : 0.0f;                                   // Sine
        case 1: return 1.0f / kf;                                              // Saw
        case 2: return 1.0f / std::pow (kf, 0.85f);                            // Ramp
        case 3: return 1.0f / std::pow (kf, 1.7f);                             // Soft Ramp
        case 4: return 1.0f / kf + 0.5f * bump (7.0f, 3.0f);                   // Peak Ramp
        case 5: return (k % 2 == 1) ? 1.0f / kf : 0.0f;                        // Square
        case 6:                                                                // Triangle
            if (k % 4 == 1) return 1.0f / (kf * kf);
            if (k % 4 == 3) return -1.0f / (kf * kf);
            return 0.0f;
        case 7: return std::sin (0.12f * juce::MathConstants<float>::pi * kf) / kf; // Peak
        case 8:                                                                // Octava
            if (k % 2 == 1) return 1.0f / kf;
            // Even harmonics are raised: 2.4/k where k mod 4 is 2, and 3.4/k where it is 0.
            return (k % 4 == 2 ? 2.4f : 3.4f) / kf;
        case 9:                                                                // Cluster 1
            return 0.4f * bump (6.0f, 1.6f) / std::sqrt (kf / 6.0f) + (k == 1 ? 0.7f : 0.0f);
        case 10:                                                               // Cluster 2
            return 0.3f * bump (13.0f, 2.2f) + 0.2f * bump (21.0f, 2.5f) + (k == 1 ? 0.5f : 0.0f);
        default: return 0.0f;
    }
}

// Halves the harmonic count at each level but never goes below 1: level 0 keeps 1023, level 1
// keeps 511, level 9 keeps 1, and level 10 is held at 1.
int harmonicsAtLevel (int levelIndex)
{
    const int count = 1023 >> levelIndex;
    return count > 1 ? count : 1;
}

void buildWavetables (WavetableStore& store)
{
    // Order 11 is a 2048-point transform, so spectrum and signal must hold at least 2048 points.
    juce::dsp::FFT fft (11);
    std::vector<juce::dsp::Complex<float>> spectrum ((size_t) kWavetableLength);
    std::vector<juce::dsp::Complex<float>> signal ((size_t) kWavetableLength);

    for (int wave = 0; wave < kWavetableWaves; ++wave)
    {
        float factor = 1.0f;

        for (int levelIndex = 0; levelIndex < kWavetableLevels; ++levelIndex)
        {
            // Cleared at each level so that harmonics of a richer level do not remain in a poorer
            // one. Bin 0 stays zero, so the table has no DC.
            std::fill (spectrum.begin(), spectrum.end(), juce::dsp::Complex<float> {});
            const int harmonics = harmonicsAtLevel (levelIndex);
            for (int k = 1; k <= harmonics; ++k)
                spectrum[(size_t) k] = { 0.0f, -basicWaveHarmonic (wave, k) };

            // The inverse transform scales by 1/2048: a sine sum of the amplitudes.
            fft.perform (spectrum.data(), signal.data(), true);

            float* table = store.level (wave, levelIndex);
            for (int n = 0; n < kWavetableLength; ++n)
                table[n] = signal[(size_t) n].real();

            // The factor comes from the richest level and is kept for the rest of this wave, so
            // all levels share one gain and only level 0 peaks at exactly 1. An all-zero wave
            // keeps factor 1.
            if (levelIndex == 0)
            {
                float peak = 0.0f;
                for (int n = 0; n < kWavetableLength; ++n)
                    peak = std::max (peak, std::abs (table[n]));
                factor = peak > 0.0f ? 1.0f / peak : 1.0f;
            }

            for (int n = 0; n < kWavetableLength; ++n)
                table[n] *= factor;
            // One extra slot past the cycle repeats the first sample, so each level holds
            // kWavetableLength + 1 floats and sample n + 1 exists for the last n.
            table[kWavetableLength] = table[0];
        }
    }
}

// Built once, on the first call, by a function-local static whose initialisation C++ makes
// thread-safe; later calls return the same store.
const WavetableStore& getWavetables()
{
    static const WavetableStore store = []
    {
        WavetableStore built;
        buildWavetables (built);
        return built;
    }();
    return store;
}

void UnisonRatios::set (int voices, float detune) noexcept
{
    // Clamps the count to 1..kMaxUnison and spreads the voices evenly from -1 to +1, with the
    // outermost voices detune × 0.1 semitones from the centre. For example, count 3 with detune 10
    // gives ratios 2^(-1/12), 1 and 2^(1/12).
    count = voices < 1 ? 1 : (voices > kMaxUnison ? kMaxUnison : voices);
    for (int i = 0; i < count; ++i)
    {
        const float spread = count == 1 ? 0.0f : 2.0f * (float) i / (float) (count - 1) - 1.0f;
        ratio[(size_t) i] = std::exp2 (spread * detune * 0.1f / 12.0f);
    }
    // The square root of the clamped count, for example 2 for four voices.
    rootCount = std::sqrt ((float) count);
}



float renderWavetableOscillator (std::array<float, kMaxUnison>& phases, int wave, int count, float detune,
                                 float increment, bool reset) noexcept
{
    // Recomputes the ratios on every call, then passes them to the UnisonRatios overload.
    UnisonRatios unison;
    unison.set (count, detune);
    return renderWavetableOscillator (phases, wave, unison, increment, reset);
}

float renderWavetableOscillator (float* phases, int wave, int count, float detune, float increment, bool reset) noexcept
{
    // Copies exactly kMaxUnison phases in and back out, so phases must point at that many floats,
    // unused lanes included.
    std::array<float, kMaxUnison> lanes;
    std::copy (phases, phases + kMaxUnison, lanes.begin());
    const float sample = renderWavetableOscillator (lanes, wave, count, detune, increment, reset);
    std::copy (lanes.begin(), lanes.end(), phases);
    return sample;
}


}
