#pragma once

#include "MirelReverbLanes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace mirel
{
// The global reverb: its output holds the reverb's own dry share besides the wet signal.
// `reverb` is juce::Reverb's algorithm computed four lanes at a time, with the same numbers.
struct ReverbUnit
{
    ReverbLanes reverb;
    juce::AudioBuffer<float> work { 2, 32 };

    // The controls the reverb reads itself: size, width, damp, mix; a missing one reads 0.
    std::array<const std::atomic<float>*, 4> controls {};

    void prepare (double sampleRate, int blockSize)
    {
        reverb.setSampleRate (sampleRate);
        reverb.reset();
        if (work.getNumChannels() != 2 || work.getNumSamples() != blockSize)
            work.setSize (2, blockSize);
    }

    // Reads the four controls once per call.
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n) noexcept
    {
        float v[4];
        for (size_t i = 0; i < 4; ++i)
            v[i] = controls[i] != nullptr ? controls[i]->load (std::memory_order_relaxed) : 0.0f;
        process (inLeft, inRight, outLeft, outRight, n, v[0], v[1], v[2], v[3]);
    }

    // size, width and damp 0..10; mix -5..0 (wet level (mix + 5) / 10).
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
                  float size, float width, float damp, float mix) noexcept
    {
        ReverbLanes::Parameters parameters;
        parameters.roomSize = juce::jlimit (0.0f, 1.0f, size * 0.068f + 0.3f);
        parameters.damping = juce::jlimit (0.0f, 1.0f, damp * 0.1f);
        parameters.width = juce::jlimit (0.0f, 1.0f, width * 0.1f);
        parameters.wetLevel = juce::jlimit (0.0f, 1.0f, (mix + 5.0f) * 0.1f);
        parameters.dryLevel = 1.0f - parameters.wetLevel;
        parameters.freezeMode = 0.0f;
        reverb.setParameters (parameters);

        if (work.getNumSamples() < n)
            work.setSize (2, n, false, false, true);

        std::copy (inLeft, inLeft + n, work.getWritePointer (0));
        std::copy (inRight, inRight + n, work.getWritePointer (1));
        reverb.processStereo (work.getWritePointer (0), work.getWritePointer (1), n);
        std::copy (work.getReadPointer (0), work.getReadPointer (0) + n, outLeft);
        std::copy (work.getReadPointer (1), work.getReadPointer (1) + n, outRight);
    }
};
}
