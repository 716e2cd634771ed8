#include "KeyboardRangeRules.h"
#include "BrossvaneRig.h"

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
    BrossvaneRig rig;
    KeyboardRange::expectGroupWithinRules (
        rig, GetParam(), kNumFactoryPrograms, 2,
        [] (int program) { return std::to_string (program) + " " + kFactoryPrograms[program].name; }, kDistorting);
}

INSTANTIATE_TEST_SUITE_P (ProgramGroups, BrossvaneFactoryRange, ::testing::Range (0, kGroups));
