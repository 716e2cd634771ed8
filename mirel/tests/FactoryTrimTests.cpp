#include "MirelReferenceRender.h"

#include <gtest/gtest.h>

#include <algorithm>

// The shipped trims level the factory programs: with the reference render every program
// sounds, and each lies within 2 dB of the bank's median.
TEST (MirelFactoryTrims, EveryProgramWithinTwoDecibelsOfTheMedian)
{
    MirelProcessor processor;
    const auto& bank = MirelProcessor::getFactoryPrograms().front();
    ASSERT_EQ (processor.getNumPrograms(), 128);

    std::vector<double> levels;
    for (int p = 0; p < processor.getNumPrograms(); ++p)
    {
        const auto m = MirelReference::render (processor, p, bank.programs[(size_t) p].trim);
        ASSERT_TRUE (std::isfinite (m.rms)) << processor.getProgramName (p);
        EXPECT_GT (MirelReference::decibels (m.rms), -40.0) << processor.getProgramName (p) << " is silent";
        EXPECT_LE (m.peak, 1.0f);
        levels.push_back (MirelReference::decibels (m.rms));
    }

    auto sorted = levels;
    std::sort (sorted.begin(), sorted.end());
    const double median = 0.5 * (sorted[63] + sorted[64]);
    for (int p = 0; p < (int) levels.size(); ++p)
        EXPECT_NEAR (levels[(size_t) p], median, 2.0) << processor.getProgramName (p);
}
