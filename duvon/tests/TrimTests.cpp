/*
 * Renders every factory program, converts each RMS level to decibels with -200 dB standing in for
 * silence, and expects every program to sit within 2 dB of the upper-middle level.
 */
#include "DuvonReferenceRender.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST (DuvonFactoryTrims, ProgramsAreLevelMatched)
{
    const auto& bank = DuvonProcessor::getFactoryPrograms();
    std::vector<double> levels;
    for (int program = 0; program < (int) bank.size(); ++program)
        levels.push_back (juce::Decibels::gainToDecibels (DuvonReference::renderRms (program), -200.0));

    auto sorted = levels;
    std::sort (sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];

    for (size_t program = 0; program < levels.size(); ++program)
        EXPECT_NEAR (levels[program], median, 2.0) << bank[program].name;
}
