#include "KeyboardRangeRules.h"
#include "OrganTestRig.h"

#include <gtest/gtest.h>

namespace
{
    // Programs plainly meant to distort, excused from the clipping rule: none so far.
    const std::vector<KeyboardRange::Distorting> kDistorting {};

    constexpr int kGroups = 2;

    class BrossvaneFactoryRange : public ::testing::TestWithParam<int> {};
}

// Every built-in program across the keyboard: no clipping, no note far above the program's
// triad level, no swell of a held chord; sixteen programs per test.
TEST_P (BrossvaneFactoryRange, ProgramsStayWithinLevelRules)
{
    ASSERT_EQ (KeyboardRange::groupsFor (kNumFactoryPrograms), kGroups);
    OrganTestRig rig;
    const int first = GetParam() * KeyboardRange::kGroupSize;
    for (int program = first; program < std::min (kNumFactoryPrograms, first + KeyboardRange::kGroupSize); ++program)
    {
        const auto render = [&] (const std::vector<int>& notes, int samples)
        {
            rig.processor.setCurrentProgram (program);
            rig.processor.prepareToPlay (rig.rate, rig.blockSize);
            std::vector<OrganTestRig::Event> events;
            for (int note : notes)
                events.push_back (OrganTestRig::noteOn (0, note));
            KeyboardRange::Channels channels (2);
            channels[0] = rig.render (samples, events, 2, &channels[1]);
            return channels;
        };
        const auto figures = KeyboardRange::measure (render, rig.rate);
        KeyboardRange::expectWithinRules (std::to_string (program) + " " + kFactoryPrograms[program].name, figures,
                                          KeyboardRange::distortingReason (kDistorting, program));
    }
}

INSTANTIATE_TEST_SUITE_P (ProgramGroups, BrossvaneFactoryRange, ::testing::Range (0, kGroups));
