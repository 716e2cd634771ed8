#include "DuvonRender.h"
#include "KeyboardRangeRules.h"

#include <gtest/gtest.h>

namespace
{
    // Programs whose sound is the output stage's saturation: none so far.
    const std::vector<KeyboardRange::Distorting> kDistorting {};

    class DuvonFactoryRange : public ::testing::TestWithParam<int> {};
}

// Every factory program across the keyboard: no clipping, no note far above the program's
// triad level, no swell of a held chord; sixteen programs per test.
TEST_P (DuvonFactoryRange, ProgramsStayWithinLevelRules)
{
    const auto& bank = DuvonProcessor::getFactoryPrograms();
    DuvonRender rig;
    const int first = GetParam() * KeyboardRange::kGroupSize;
    for (int program = first; program < std::min ((int) bank.size(), first + KeyboardRange::kGroupSize); ++program)
    {
        const auto render = [&] (const std::vector<int>& notes, int samples)
        {
            rig.processor.setCurrentProgram (program);
            rig.processor.prepareToPlay (rig.rate, rig.blockSize);
            std::vector<DuvonRender::Event> events;
            for (int note : notes)
                events.push_back (DuvonRender::noteOn (0, note));
            return KeyboardRange::Channels { rig.render (samples, events) };
        };
        const auto figures = KeyboardRange::measure (render, rig.rate);
        KeyboardRange::expectWithinRules (std::to_string (program) + " " + bank[(size_t) program].name.toStdString(),
                                          figures, KeyboardRange::distortingReason (kDistorting, program));
    }
}

INSTANTIATE_TEST_SUITE_P (ProgramGroups, DuvonFactoryRange, ::testing::Range (0, 8));
