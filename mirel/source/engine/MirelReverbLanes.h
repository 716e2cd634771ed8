#pragma once

#include "MirelSimd.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace mirel
{
// juce::Reverb (eight parallel combs and four allpasses in series per side, the
// same tunings, smoothing and parameter law), computed block-wise with four lanes at a time
// and giving the same numbers sample by sample, down to the last bit: every sum is taken in
// juce::Reverb's order and every JUCE_UNDENORMALISE step ((x + 0.1) - 0.1) is kept.
//
// The combs run four at a time (one lane per comb, their outputs read four samples at once
// and transposed), the allpasses four samples at a time, in runs that no line's wrap
// interrupts. Lines shorter than 4 samples (a sample rate below about 790 Hz) take
// juce::Reverb's own sample-by-sample loop.
class ReverbLanes
{
public:
    using Parameters = juce::Reverb::Parameters;

    ReverbLanes();

    const Parameters& getParameters() const noexcept { return parameters; }
    void setParameters (const Parameters& newParameters);
    void setSampleRate (double sampleRate);
    void reset();
    void processStereo (float* left, float* right, int numSamples) noexcept;

    // juce::Reverb::processStereo's loop as it stands, sample by sample (the short-line case).
    void processStereoBySample (float* left, float* right, int numSamples) noexcept;

    static constexpr int numCombs = 8, numAllPasses = 4;

private:
    struct Line
    {
        std::vector<float> buffer;
        int size = 0, index = 0;

        void setSize (int newSize);
        void clear() noexcept { std::fill (buffer.begin(), buffer.end(), 0.0f); }
    };

    // One run of at most kRun samples.
    static constexpr int kRun = 256;
    template <bool steady>
    void processRun (float* left, float* right, int n) noexcept;
    template <bool steady>
    void runCombs (const float* input, float* sumLeft, float* sumRight, int n) noexcept;

    // A run of the combs in which no line wraps: the lines from their current positions.
    struct CombSpan
    {
        float* at[16];
        const float* input;
        float* sums[2];
        int start, length; // within the run
    };
    struct CombSettings
    {
        Float4 damp, keep, feedback;
    };
    template <bool steady>
    CombSettings combSettings (int k, const CombSettings& fixed) const noexcept;
    template <bool steady>
    void runCombSpan (const CombSpan& span) noexcept;
    static void combSideFour (float* const* lines, int i, const Float4 (&xs)[4], const CombSettings (&settings)[4],
                              Float4* last, float* sum) noexcept;
    void runAllPasses (Line* lines, float* x, int n) noexcept;

    Parameters parameters;
    float gain = 0.015f;

    // Combs 0..7 left, 8..15 right (juce's comb[0][j] and comb[1][j]); their `last` values
    // four combs to a register.
    std::array<Line, 16> combs;
    alignas (16) float combLast[16] {};
    std::array<Line, 8> allPasses; // 0..3 left, 4..7 right
    bool shortLines = true;

    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;

    // Per-sample values of a run while a smoothing moves.
    struct Ramps
    {
        float damp[kRun], keep[kRun], feedback[kRun], dry[kRun], wet1[kRun], wet2[kRun];
    };
    Ramps ramps;
};
}
