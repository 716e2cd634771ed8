/*
 * Renders each of the sixteen factory programs through the reference path and checks that every
 * program's level sits close to the median.
 */
#include "ReferenceRender.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST (BrossvanePrograms, NamedProgramsAreLevelMatched)
{
    std::vector<double> levels;
    for (int program = 0; program < 16; ++program)
        levels.push_back (referenceRenderLevelDb (program));

    auto sorted = levels;
    std::sort (sorted.begin(), sorted.end());
    // With sixteen levels the median is the mean of the eighth and ninth sorted values, at indices
    // 7 and 8.
    const double median = 0.5 * (sorted[7] + sorted[8]);
    for (int program = 0; program < 16; ++program)
        EXPECT_NEAR (levels[(size_t) program], median, 2.0) << kFactoryPrograms[program].name;
}
