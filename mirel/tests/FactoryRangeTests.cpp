#include "KeyboardRangeRules.h"
#include "MirelRenderHelper.h"

#include <gtest/gtest.h>

namespace
{
    // Programs plainly meant to distort, excused from the clipping rule: none so far.
    const std::vector<KeyboardRange::Distorting> kDistorting {};

    constexpr int kGroups = 8;

    class MirelFactoryRange : public ::testing::TestWithParam<int> {};
}

// Every factory program across the keyboard: no clipping, no note far above the program's
// triad level, no swell of a held chord; sixteen programs per test.
TEST_P (MirelFactoryRange, ProgramsStayWithinLevelRules)
{
    MirelRender rig;
    const int count = rig.processor.getNumPrograms();
    ASSERT_EQ (KeyboardRange::groupsFor (count), kGroups);
    const int first = GetParam() * KeyboardRange::kGroupSize;
    for (int program = first; program < std::min (count, first + KeyboardRange::kGroupSize); ++program)
    {
        const auto render = [&] (const std::vector<int>& notes, int samples)
        {
            rig.processor.setCurrentProgram (program);
            rig.processor.prepareToPlay (rig.rate, rig.blockSize);
            std::vector<MirelRender::Event> events;
            for (int note : notes)
                events.push_back (MirelRender::on (0, note));
            const auto out = rig.render (samples, events);
            KeyboardRange::Channels channels;
            for (int c = 0; c < out.getNumChannels(); ++c)
                channels.emplace_back (out.getReadPointer (c), out.getReadPointer (c) + out.getNumSamples());
            return channels;
        };
        const auto figures = KeyboardRange::measure (render, rig.rate);
        KeyboardRange::expectWithinRules (rig.processor.getProgramName (program).toStdString(), figures,
                                          KeyboardRange::distortingReason (kDistorting, program));
    }
}

INSTANTIATE_TEST_SUITE_P (ProgramGroups, MirelFactoryRange, ::testing::Range (0, kGroups));
