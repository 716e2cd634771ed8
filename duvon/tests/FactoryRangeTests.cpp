#include "DuvonRig.h"
#include "KeyboardRangeRules.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
    // Programs plainly meant to distort, excused from the clipping rule: none so far.
    const std::vector<KeyboardRange::Distorting> kDistorting {};

    constexpr int kGroups = 8;

    class DuvonFactoryRange : public ::testing::TestWithParam<int> {};
}

// Every factory program across the keyboard: no clipping, no note far above the program's
// triad level, no swell of a held chord; sixteen programs per test.
TEST_P (DuvonFactoryRange, ProgramsStayWithinLevelRules)
{
    const auto& bank = DuvonProcessor::getFactoryPrograms();
    ASSERT_EQ (KeyboardRange::groupsFor ((int) bank.size()), kGroups);
    DuvonRig rig;
    KeyboardRange::expectGroupWithinRules (
        rig, GetParam(), (int) bank.size(), 1,
        [&] (int program) { return std::to_string (program) + " " + bank[(size_t) program].name.toStdString(); }, kDistorting);
}

INSTANTIATE_TEST_SUITE_P (ProgramGroups, DuvonFactoryRange, ::testing::Range (0, kGroups));

// A quick phrase up and down from C4 to D5, each note ringing on under the next ones:
// the decays add up, and no program saturates the output.
TEST (DuvonFactoryPhrase, OverlappingNotesStayClean)
{
    const auto& bank = DuvonProcessor::getFactoryPrograms();
    std::vector<DuvonRig::Event> phrase;
    const int notes[] { 60, 62, 64, 65, 67, 69, 71, 72, 74, 72, 71, 69, 67, 65, 64, 62, 60 };
    for (int k = 0; k < (int) std::size (notes); ++k)
    {
        phrase.push_back (DuvonRig::noteOn (k * 12000, notes[k]));
        phrase.push_back (DuvonRig::noteOff (k * 12000 + 11000, notes[k]));
    }

    DuvonRig rig;
    for (int program = 0; program < (int) bank.size(); ++program)
    {
        rig.processor.setCurrentProgram (program);
        rig.restart();
        const auto x = rig.render (6 * 48000, phrase);
        const auto clipped = std::count_if (x.begin(), x.end(), [] (float v) { return std::abs (v) >= KeyboardRange::kClipLevel; });
        EXPECT_EQ (clipped, 0) << program << " " << bank[(size_t) program].name;
    }
}
