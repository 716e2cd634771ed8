#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// juce::Reverb (eight parallel combs and four all-passes in series a channel, the same
// tunings, parameter law and 10 ms smoothing), giving the same samples bit for bit. Four
// samples at a time wherever no line wraps within them and no setting glides; otherwise
// juce::Reverb's own loop, a sample at a time. Every sum is taken in juce::Reverb's order and
// each (x + 0.1) - 0.1 step that it takes against denormals is kept.
class ReverbLanes
{
public:
    using Parameters = juce::Reverb::Parameters;
    static constexpr int numCombs = 8, numAllPasses = 4;

    ReverbLanes();

    void setParameters (const Parameters& newParameters);
    void setSampleRate (double sampleRate);
    void reset();
    void processStereo (float* left, float* right, int count) noexcept;

private:
    struct Line
    {
        std::vector<float> buffer;
        int size = 0, index = 0;

        void setSize (int newSize);
        void clear() { std::fill (buffer.begin(), buffer.end(), 0.0f); }
        void advance (int steps)
        {
            index += steps;
            if (index >= size)
                index -= size;
        }
    };

    // The settings while none glides.
    struct Steady
    {
        float damp, keep, feedback, dry, wet1, wet2;
    };

    void processSample (float* left, float* right, int i) noexcept;
    void processFour (const Steady& s, float* left, float* right, int i) noexcept;
    void runCombs (const Steady& s, int channel, const float (&input)[4], float* out) noexcept;
    void runAllPasses (int channel, float* x) noexcept;
    int samplesBeforeAWrap() const noexcept;

    float gain = 0.015f;
    Line combs[2][numCombs], allPasses[2][numAllPasses];
    float combLast[2][numCombs] = {};
    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;
};
