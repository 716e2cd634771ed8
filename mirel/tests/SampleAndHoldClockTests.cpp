#include "MirelRig.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using R = MirelRig;

// A play head that may give no position at all.
struct FakePlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> position;
    juce::Optional<PositionInfo> getPosition() const override { return position; }
};
}

TEST (MirelSampleAndHold, StepsFollowTheClockAndTheHostsBeatsAndStayFinite)
{
    // Without a play head: 120 bpm, one step per beat = 24000 samples, running across blocks.
    R r;
    r.plainPatch();
    r.set ("S&H Clock", 1.0f);
    r.set ("S&H Wave", 5.0f); // white noise: a new value at each step
    std::vector<float> values;
    for (int block = 0; block < 400; ++block)
    {
        r.render (256);
        const float* sh = r.processor.modulationBuffer.getReadPointer (4);
        for (int k = 0; k < 256; ++k)
            values.push_back (sh[k]);
    }
    std::vector<size_t> changes;
    for (size_t k = 1; k < values.size(); ++k)
        if (values[k] != values[k - 1])
            changes.push_back (k);
    EXPECT_EQ (changes, (std::vector<size_t> { 24000, 48000, 72000, 96000 }));

    // A clock of 0 or below acts as 0.01 beats: a step every 240 samples at 120 bpm.
    r.set ("S&H Clock", -1.0f);
    int steps = 0;
    float previous = r.processor.modulationBuffer.getSample (4, 255);
    for (int block = 0; block < 15; ++block)
    {
        r.render (256);
        const float* sh = r.processor.modulationBuffer.getReadPointer (4);
        for (int k = 0; k < 256; ++k)
        {
            steps += sh[k] != previous ? 1 : 0;
            previous = sh[k];
        }
    }
    EXPECT_NEAR (steps, 16, 1);

    // A playing host sets the beat position at each block start, and its tempo drives the steps.
    R hosted;
    FakePlayHead head;
    hosted.processor.setPlayHead (&head);
    hosted.set ("S&H Clock", 1.0f);
    hosted.set ("S&H Wave", 5.0f);
    juce::AudioPlayHead::PositionInfo info;
    info.setIsPlaying (true);
    info.setBpm (60.0);
    info.setPpqPosition (2.999);
    head.position = info;
    hosted.render (256);
    const float* hostSh = hosted.processor.modulationBuffer.getReadPointer (4);
    int firstChange = -1;
    for (int k = 1; k < 256 && firstChange < 0; ++k)
        if (hostSh[k] != hostSh[k - 1])
            firstChange = k;
    EXPECT_NEAR (firstChange, 48, 1); // 0.001 beats at 60 bpm
    EXPECT_NEAR (hosted.processor.beatPosition, 2.999 + 256.0 / 48000.0, 1e-9);

    // A host position or tempo far outside any song keeps the engine running and finite.
    for (const double ppq : { 1.0e300, -1.0e300, std::numeric_limits<double>::quiet_NaN() })
    {
        info.setPpqPosition (ppq);
        info.setBpm (std::numeric_limits<double>::infinity());
        head.position = info;
        const auto out = hosted.renderChannels (512, { R::noteOn (0, 60) });
        for (int k = 0; k < 512; ++k)
            ASSERT_TRUE (std::isfinite (out[0][k]));
        ASSERT_TRUE (std::isfinite (hosted.processor.modulationBuffer.getSample (4, 100)));
    }
    hosted.processor.setPlayHead (nullptr);
}
