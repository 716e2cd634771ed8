#include "KeyboardRangeRules.h"
#include "MirelRig.h"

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
    MirelRig rig;
    const int count = rig.processor.getNumPrograms();
    ASSERT_EQ (KeyboardRange::groupsFor (count), kGroups);
    KeyboardRange::expectGroupWithinRules (
        rig, GetParam(), count, 2,
        [&] (int program) { return rig.processor.getProgramName (program).toStdString(); }, kDistorting);
}

INSTANTIATE_TEST_SUITE_P (ProgramGroups, MirelFactoryRange, ::testing::Range (0, kGroups));
