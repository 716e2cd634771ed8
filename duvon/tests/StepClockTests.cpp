#include "DuvonRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

// The step clock: free running, following the host, and what it makes of a host's odd tempo
// and positions.

namespace
{
    struct FakePlayHead : juce::AudioPlayHead
    {
        bool playing = true;
        double bpm = 120.0;
        double ppq = 0.0;
        bool hasPpq = true;
        bool hasTempo = true;

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setIsPlaying (playing);
            if (hasTempo)
                info.setBpm (bpm);
            if (hasPpq)
                info.setPpqPosition (ppq);
            return info;
        }
    };

    // Block indices (of 32-sample blocks) at which the sequencer moved in Clock mode.
    std::vector<int> clockSteps (DuvonRig& r, int blocks, FakePlayHead* head = nullptr)
    {
        std::vector<int> moves;
        juce::AudioBuffer<float> buffer (2, 32);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            if (head != nullptr)
                head->ppq = b * 32 / r.rate * head->bpm / 60.0;
            const int before = r.processor.engine.step;
            r.processor.processBlock (buffer, midi);
            if (r.processor.engine.step != before)
                moves.push_back (b);
        }
        return moves;
    }

    void silentClockVoice (DuvonRig& r, int divide)
    {
        r.set (Row::runMode, 0.0f);
        r.set (Row::clockDivide, (float) divide);
        r.set (Row::pulseLength, 0.5f); // 50 ms gates, shorter than the fastest step here
    }

    // A host play head whose every field can be left out.
    struct EdgePlayHead : juce::AudioPlayHead
    {
        bool hasPosition = true;
        bool playing = false;
        juce::Optional<double> bpm;
        juce::Optional<double> ppq;

        juce::Optional<PositionInfo> getPosition() const override
        {
            if (! hasPosition)
                return {};
            PositionInfo info;
            info.setIsPlaying (playing);
            info.setBpm (bpm);
            info.setPpqPosition (ppq);
            return info;
        }
    };

    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();

    // Clock mode with gates shorter than any step used here, so every gate is a new edge.
    void clockVoice (DuvonRig& r, int divide)
    {
        r.set (Row::runMode, 0.0f);
        r.set (Row::clockDivide, (float) divide);
        r.set (Row::pulseLength, 0.2f); // 20 ms gates
    }

    // Sample positions (block starts) at which the sequencer moved.
    std::vector<int> stepMoves (DuvonRig& r, int samples)
    {
        std::vector<int> moves;
        juce::AudioBuffer<float> buffer (2, r.blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start < samples; start += r.blockSize)
        {
            const int before = r.processor.engine.step;
            r.processor.processBlock (buffer, midi);
            if (r.processor.engine.step != before)
                moves.push_back (start);
        }
        return moves;
    }
}

TEST (DuvonStepClock, FreeClockAt120Bpm)
{
    struct Case { int divide; double secondsPerStep; };
    const Case cases[] { { 4, 0.5 }, { 1, 2.0 }, { 16, 0.125 }, { 3, 4.0 / 6.0 } };

    for (const auto& c : cases)
    {
        DuvonRig r (48000.0, 32);
        silentClockVoice (r, c.divide);
        const int blocks = (int) (c.secondsPerStep * 4.5 * 48000.0 / 32.0);
        const auto moves = clockSteps (r, blocks);
        ASSERT_EQ (moves.size(), 4u) << c.divide;
        for (size_t k = 0; k < moves.size(); ++k)
        {
            // The gate fires in the slice in which the phase wraps.
            const double expected = (double) (k + 1) * c.secondsPerStep * 48000.0 / 32.0 - 1.0;
            EXPECT_NEAR (moves[k], expected, 1.0) << c.divide;
        }
    }

    // Positions run 0 .. 7 and back to 0 once per bar at clock divide 1.
    DuvonRig r (48000.0, 32);
    silentClockVoice (r, 1);
    const auto moves = clockSteps (r, 8 * 3000 + 100);
    EXPECT_EQ (moves.size(), 8u);
    EXPECT_EQ (r.processor.engine.step, 0);
}

TEST (DuvonStepClock, FollowsAPlayingHost)
{
    DuvonRig r (48000.0, 32);
    silentClockVoice (r, 16);
    FakePlayHead head;
    r.processor.setPlayHead (&head);

    // Quarter-beat steps at 120 bpm: every 6000 samples; a gate fires in the first slice
    // that starts at or past each step.
    const auto moves = clockSteps (r, 800, &head);
    ASSERT_GE (moves.size(), 4u);
    EXPECT_EQ (moves[0], 0);
    EXPECT_EQ (moves[1], 188); // 188 * 32 = 6016
    EXPECT_EQ (moves[2], 375); // 12000
    EXPECT_EQ (moves[3], 563); // 18016

    // Starting part-way: no gate until the step changes after the first one.
    DuvonRig late (48000.0, 32);
    silentClockVoice (late, 4);
    FakePlayHead lateHead;
    late.processor.setPlayHead (&lateHead);
    lateHead.ppq = 10.5;
    juce::AudioBuffer<float> buffer (2, 32);
    juce::MidiBuffer midi;
    late.processor.processBlock (buffer, midi);
    EXPECT_EQ (late.processor.lastHostStep, 10);
    EXPECT_EQ (late.processor.engine.step, 1);
    EXPECT_EQ (late.processor.freeStepPhase, 0.0);

    // A stopped host falls back to the free clock.
    lateHead.playing = false;
    late.processor.processBlock (buffer, midi);
    EXPECT_EQ (late.processor.lastHostStep, -1);
    EXPECT_GT (late.processor.freeStepPhase, 0.0);
    r.processor.setPlayHead (nullptr);
    late.processor.setPlayHead (nullptr);
}

TEST (DuvonStepClock, HostTempoIsClampedAndAMissingOrUnusableOneGives120)
{
    struct Case { const char* what; bool hasPosition; bool playing; juce::Optional<double> bpm; double expectedBpm; };
    const Case cases[] {
        { "slow tempo clamps to 20", true, true, 5.0, 20.0 },
        { "fast tempo clamps to 999", true, true, 2000.0, 999.0 },
        { "tempo in range is taken", true, true, 90.0, 90.0 },
        { "playing without a tempo", true, true, {}, 120.0 },
        { "no position", false, false, 200.0, 120.0 },
        { "stopped without a tempo", true, false, {}, 120.0 },
        { "tempo not a number", true, false, notANumber, 120.0 },
        { "infinite tempo clamps to the top", true, false, infinity, 999.0 },
        { "negative infinite tempo clamps to the bottom", true, false, -infinity, 20.0 },
        { "zero tempo clamps to the bottom", true, false, 0.0, 20.0 },
    };

    for (const auto& c : cases)
    {
        DuvonRig r (48000.0, 64);
        r.set (Row::lfoARate, 4.0f); // "1/1": one cycle per beat
        EdgePlayHead head;
        head.hasPosition = c.hasPosition;
        head.playing = c.playing;
        head.bpm = c.bpm;
        if (c.playing)
            head.ppq = 0.0;
        r.processor.setPlayHead (&head);
        const auto out = r.render (64, { DuvonRig::noteOn (0, 60) });
        EXPECT_DOUBLE_EQ (r.processor.snapshot.lfoRateHz[0], c.expectedBpm / 60.0) << c.what;
        EXPECT_TRUE (std::isfinite (r.processor.freeStepPhase)) << c.what;
        EXPECT_TRUE (allFinite (out)) << c.what;
        r.processor.setPlayHead (nullptr);
    }
}

TEST (DuvonStepClock, ABadTempoBlockLeavesTheClockAndSoundIntact)
{
    // One block with an unusable tempo must not stop the clock or poison later blocks.
    DuvonRig r (48000.0, 32);
    clockVoice (r, 4);
    EdgePlayHead head;
    head.bpm = notANumber;
    r.processor.setPlayHead (&head);
    r.render (32, { DuvonRig::noteOn (0, 60) });

    head.bpm = 120.0;
    const auto moves = stepMoves (r, 48000 * 2 + 64);
    EXPECT_EQ (moves.size(), 4u); // one beat each at 120 bpm
    EXPECT_TRUE (allFinite (r.render (4800)));
    r.processor.setPlayHead (nullptr);
}

TEST (DuvonStepClock, StoppedHostsClampedTempoDrivesTheFreeClock)
{
    // A stopped host's tempo still sets the free clock, clamped like the LFO rates.
    struct Case { double hostBpm; double secondsPerStep; };
    const Case cases[] { { 5.0, 3.0 }, { 2000.0, 60.0 / 999.0 }, { 60.0, 1.0 } };

    for (const auto& c : cases)
    {
        DuvonRig r (48000.0, 32);
        clockVoice (r, 4);
        EdgePlayHead head;
        head.bpm = c.hostBpm;
        r.processor.setPlayHead (&head);
        const int samples = (int) (c.secondsPerStep * 3.5 * 48000.0);
        const auto moves = stepMoves (r, samples);
        ASSERT_EQ (moves.size(), 3u) << c.hostBpm;
        for (size_t k = 0; k < moves.size(); ++k)
            EXPECT_NEAR (moves[k], (double) (k + 1) * c.secondsPerStep * 48000.0, 32.0) << c.hostBpm;
        r.processor.setPlayHead (nullptr);
    }
}

TEST (DuvonStepClock, SyncedClockGatesOnlyAtUsableStepPositions)
{
    struct Case { const char* what; double ppq; bool gate; juce::int64 hostStep; };
    const Case cases[] {
        { "pre-roll lies in step -1: no gate", -0.1, false, -1 },
        { "transport start at 0 fires", 0.0, true, 0 },
        { "a hair before a step counts as that step", 1.0 - 1.0e-12, true, 1 },
        { "position not a number runs free", notANumber, false, -1 },
        { "infinite position runs free", infinity, false, -1 },
        { "position beyond any step index runs free", 1.0e300, false, -1 },
    };

    for (const auto& c : cases)
    {
        DuvonRig r (48000.0, 32);
        clockVoice (r, 4);
        EdgePlayHead head;
        head.playing = true;
        head.bpm = 120.0;
        head.ppq = c.ppq;
        r.processor.setPlayHead (&head);
        const auto out = r.render (32);
        EXPECT_EQ (r.processor.engine.step, c.gate ? 1 : 0) << c.what;
        EXPECT_EQ (r.processor.lastHostStep, c.hostStep) << c.what;
        EXPECT_TRUE (std::isfinite (r.processor.freeStepPhase)) << c.what;
        EXPECT_TRUE (allFinite (out)) << c.what;
        r.processor.setPlayHead (nullptr);
    }
}

TEST (DuvonStepClock, ClockDivideRoundsHalvesToEvenAndClamps)
{
    // The free clock's advance over one 32-sample slice at 120 bpm shows the divide used.
    struct Case { float raw; int divide; };
    const Case cases[] { { 2.5f, 2 }, { 3.5f, 4 }, { 0.0f, 1 }, { -5.0f, 1 }, { 100.0f, 64 }, { 12.4f, 12 } };

    for (const auto& c : cases)
    {
        DuvonRig r (48000.0, 32);
        r.processor.rawParameters[(size_t) Row::clockDivide]->store (c.raw);
        r.render (32);
        EXPECT_NEAR (r.processor.freeStepPhase, 32.0 / 48000.0 * 2.0 * c.divide / 4.0, 1.0e-12) << c.raw;
    }
}
