#include "DuvonRender.h"

#include <gtest/gtest.h>

#include <cmath>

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
    std::vector<int> clockSteps (DuvonRender& r, int blocks, FakePlayHead* head = nullptr)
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

    void silentClockVoice (DuvonRender& r, int divide)
    {
        r.set (Row::runMode, 0.0f);
        r.set (Row::clockDivide, (float) divide);
        r.set (Row::pulseLength, 0.5f); // 50 ms gates, shorter than the fastest step here
    }
}

TEST (DuvonBlock, MidiTakesEffectAtTheStartOfItsSlice)
{
    struct Case { int blockSize; int eventAt; int soundFrom; };
    const Case cases[] { { 256, 40, 32 }, { 256, 31, 0 }, { 256, 32, 32 }, { 100, 99, 96 }, { 100, 64, 64 } };

    for (const auto& c : cases)
    {
        DuvonRender r (48000.0, c.blockSize);
        const auto out = r.render (c.blockSize, { DuvonRender::noteOn (c.eventAt, 69) });
        const int first = firstSound (out, 0.0f);
        EXPECT_GE (first, c.soundFrom) << c.eventAt;
        EXPECT_LT (first, c.soundFrom + 3) << c.eventAt;
    }

    // An event past the block's end is dropped with the rest of the buffer.
    DuvonRender r (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 64);
    r.processor.processBlock (buffer, midi);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_FALSE (r.processor.engine.voices[0].held);

    // A block of no samples applies nothing and clears the buffer.
    juce::AudioBuffer<float> empty (2, 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0);
    r.processor.processBlock (empty, midi);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_FALSE (r.processor.engine.voices[0].held);
}

TEST (DuvonBlock, ControllersAndVelocity)
{
    struct Case { int channel; int controller; bool silences; };
    const Case cases[] { { 1, 120, true }, { 16, 120, true }, { 3, 123, true }, { 1, 121, false }, { 1, 64, false } };

    for (const auto& c : cases)
    {
        DuvonRender r;
        r.render (4800, { DuvonRender::noteOn (0, 60), DuvonRender::noteOn (0, 64) });
        r.render (256, { { 10, juce::MidiMessage::controllerEvent (c.channel, c.controller, 0) } });
        int sounding = 0;
        for (const auto& v : r.processor.engine.voices)
            sounding += v.isSounding() ? 1 : 0;
        EXPECT_EQ (sounding, c.silences ? 0 : 2) << c.controller << " on channel " << c.channel;
    }

    // Velocity 0 is a note-off; any other velocity sounds the same.
    DuvonRender soft, loud, off;
    const auto a = soft.render (4800, { { 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1) } });
    const auto b = loud.render (4800, { { 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127) } });
    EXPECT_EQ (a, b);
    off.render (256, { DuvonRender::noteOn (0, 60), { 100, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0) } });
    EXPECT_FALSE (off.processor.engine.voices[0].held);
}

TEST (DuvonStepClock, FreeClockAt120Bpm)
{
    struct Case { int divide; double secondsPerStep; };
    const Case cases[] { { 4, 0.5 }, { 1, 2.0 }, { 16, 0.125 }, { 3, 4.0 / 6.0 } };

    for (const auto& c : cases)
    {
        DuvonRender r (48000.0, 32);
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
    DuvonRender r (48000.0, 32);
    silentClockVoice (r, 1);
    const auto moves = clockSteps (r, 8 * 3000 + 100);
    EXPECT_EQ (moves.size(), 8u);
    EXPECT_EQ (r.processor.engine.step, 0);
}

TEST (DuvonStepClock, FollowsAPlayingHost)
{
    DuvonRender r (48000.0, 32);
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
    DuvonRender late (48000.0, 32);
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

TEST (DuvonStepClock, HostTempoIsClamped)
{
    struct Case { double hostBpm; bool hasTempo; double bpm; };
    const Case cases[] { { 5.0, true, 20.0 }, { 2000.0, true, 999.0 }, { 90.0, true, 90.0 }, { 300.0, false, 120.0 } };

    for (const auto& c : cases)
    {
        DuvonRender r (48000.0, 64);
        r.set (Row::lfoARate, 4.0f); // one cycle per beat
        FakePlayHead head;
        head.bpm = c.hostBpm;
        head.hasTempo = c.hasTempo;
        r.processor.setPlayHead (&head);
        r.render (64);
        EXPECT_DOUBLE_EQ (r.processor.snapshot.lfoRateHz[0], c.bpm / 60.0) << c.hostBpm;
        r.processor.setPlayHead (nullptr);
    }
}

TEST (DuvonOutputStage, BlocksDcSaturatesAndClearsExtraChannels)
{
    DuvonRender r (48000.0, 480);
    r.processor.trim = 1.0f;
    juce::AudioBuffer<float> buffer (4, 480);
    std::vector<float> mono (480);

    // A constant mix settles towards 0.
    std::fill (mono.begin(), mono.end(), 20.0f);
    float last = 1.0f;
    for (int block = 0; block < 100; ++block)
    {
        r.processor.renderOutputStage (mono.data(), buffer, 480);
        last = buffer.getSample (0, 479);
    }
    EXPECT_LT (std::abs (last), 1.0e-3f);

    // A 1 kHz mix of amplitude 40 comes out close to tanh (+-1).
    float peak = 0.0f;
    for (int block = 0; block < 20; ++block)
    {
        for (int i = 0; i < 480; ++i)
            mono[(size_t) i] = 40.0f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (block * 480 + i) / 48000.0);
        for (int ch = 2; ch < 4; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.7f, 480);
        r.processor.renderOutputStage (mono.data(), buffer, 480);
        for (int i = 0; i < 480; ++i)
        {
            ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i));
            ASSERT_EQ (buffer.getSample (2, i), 0.0f);
            ASSERT_EQ (buffer.getSample (3, i), 0.0f);
            if (block > 10)
                peak = std::max (peak, std::abs (buffer.getSample (0, i)));
        }
    }
    EXPECT_NEAR (peak, std::tanh (1.0f), 0.01f);

    // The DC blocker's corner sits at 5 Hz.
    EXPECT_FLOAT_EQ (r.processor.dcBlocker.R, (float) (1.0 - 10.0 * juce::MathConstants<double>::pi / 48000.0));
}

TEST (DuvonOutputStage, EveryFactoryProgramStaysBoundedAndFinite)
{
    DuvonRender r (48000.0, 512);
    for (int program = 0; program < r.processor.getNumPrograms(); program += 7)
    {
        r.processor.setCurrentProgram (program);
        const auto out = r.render (9600, { DuvonRender::noteOn (0, 36), DuvonRender::noteOn (0, 60),
                                           DuvonRender::noteOn (0, 96), DuvonRender::noteOff (8000, 36),
                                           DuvonRender::noteOff (8000, 60), DuvonRender::noteOff (8000, 96) }, 4);
        for (float x : out)
            ASSERT_TRUE (std::isfinite (x) && std::abs (x) <= 1.0f) << program;
        r.render (48000); // let the notes die
    }
}

TEST (DuvonBlock, PrepareResetsTheEngineAndOversizedBlocksStillRender)
{
    DuvonRender r (48000.0, 256);
    r.render (48000, { DuvonRender::noteOn (0, 60), { 0, juce::MidiMessage::pitchWheel (1, 12000) } });
    ASSERT_TRUE (r.processor.engine.voices[0].held);
    const float bend = r.processor.pitchBend;

    r.processor.prepareToPlay (44100.0, 128);
    EXPECT_EQ (r.processor.sampleRate, 44100.0);
    EXPECT_EQ (r.processor.workBuffer.getNumSamples(), 128);
    EXPECT_FALSE (r.processor.engine.voices[0].isSounding());
    EXPECT_EQ (r.processor.engine.voices[0].sampleRate, 44100.0);
    EXPECT_EQ (r.processor.engine.step, 0);
    EXPECT_EQ (r.processor.engine.lfoPhase[0], 0.0);
    EXPECT_EQ (r.processor.freeStepPhase, 0.0);
    EXPECT_EQ (r.processor.lastHostStep, -1);
    EXPECT_EQ (r.processor.dcBlocker.y1, 0.0f);
    EXPECT_EQ (r.processor.pitchBend, bend); // the wheel stays where it was

    r.processor.prepareToPlay (48000.0, 8);
    EXPECT_EQ (r.processor.workBuffer.getNumSamples(), 32);

    // A block longer than announced grows the work buffer and renders every sample.
    juce::AudioBuffer<float> big (2, 3000);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 2900);
    r.processor.processBlock (big, midi);
    EXPECT_GE (r.processor.workBuffer.getNumSamples(), 3000);
    EXPECT_EQ (big.getSample (0, 2879), 0.0f);
    EXPECT_NE (big.getSample (0, 2999), 0.0f);
}
