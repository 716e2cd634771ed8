#include "KeyboardRangeRules.h"
#include "VantleRenderHelper.h"

#include <gtest/gtest.h>

namespace
{
    // Programs plainly meant to distort, excused from the clipping rule: none so far.
    const std::vector<KeyboardRange::Distorting> kDistorting {};

    constexpr int kGroups = 8;

    class VantleFactoryRange : public ::testing::TestWithParam<int> {};
}

// Every factory program across the keyboard: no clipping, no note far above the program's
// triad level, no swell of a held chord; sixteen programs per test.
TEST_P (VantleFactoryRange, ProgramsStayWithinLevelRules)
{
    VantleRender rig;
    const int count = rig.processor.getNumPrograms();
    ASSERT_EQ (KeyboardRange::groupsFor (count), kGroups);
    const int first = GetParam() * KeyboardRange::kGroupSize;
    for (int program = first; program < std::min (count, first + KeyboardRange::kGroupSize); ++program)
    {
        const auto render = [&] (const std::vector<int>& notes, int samples)
        {
            rig.processor.setCurrentProgram (program);
            rig.processor.prepareToPlay (rig.sampleRate, rig.blockSize);
            rig.events.clear();
            rig.output.clear();
            rig.position = 0;
            for (int note : notes)
                rig.noteOn (0, note);
            rig.render (samples);
            return KeyboardRange::Channels { rig.output };
        };
        const auto figures = KeyboardRange::measure (render, rig.sampleRate);
        KeyboardRange::expectWithinRules (std::to_string (program) + " " + rig.processor.getProgramName (program).toStdString(),
                                          figures, KeyboardRange::distortingReason (kDistorting, program));
    }
}

INSTANTIATE_TEST_SUITE_P (ProgramGroups, VantleFactoryRange, ::testing::Range (0, kGroups));
