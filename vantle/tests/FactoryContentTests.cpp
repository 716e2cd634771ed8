/*
 * Checks the factory bank and the levels it produces. The bank must hold 128 programs with unique,
 * non-blank names of at most 32 characters, whole numbers in certain rows, and a trim from 0.19 to
 * 16. A fresh processor must start on program 0 with its values. Every program's rendered level
 * must lie within 2 dB of the bank's median.
 */
#include "VantleReferenceRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

TEST (VantleFactory, BankHoldsNamedProgramsWithWholeChoices)
{
    const auto& list = VantleProcessor::getFactoryPrograms();
    ASSERT_EQ (list.size(), 128u);
    std::set<juce::String> names;
    for (const auto& program : list)
    {
        SCOPED_TRACE (program.name);
        EXPECT_TRUE (program.name.trim().isNotEmpty());
        EXPECT_LE (program.name.length(), 32);
        // set::insert reports false for a name already seen, so any repeated name fails here.
        EXPECT_TRUE (names.insert (program.name).second);
        // Rows 0 to 3, 11 and 42 to 44 must hold whole values; rounding must leave each one
        // unchanged.
        for (int row : { 0, 1, 2, 3, 11, 42, 43, 44 })
            EXPECT_EQ (program.values[(size_t) row], std::round (program.values[(size_t) row])) << row;
        EXPECT_GE (program.trim, 0.19f);
        EXPECT_LE (program.trim, 16.0f);
    }
}

TEST (VantleFactory, FreshProcessorAppliesProgramZero)
{
    VantleProcessor processor;
    const auto& first = VantleProcessor::getFactoryPrograms()[0];
    EXPECT_EQ (processor.getNumPrograms(), 128);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), first.name);
    EXPECT_EQ (processor.trim.load(), first.trim);
    for (int r = 0; r < kNumParameters; ++r)
        EXPECT_NEAR (processor.rawParameters[(size_t) r]->load(), first.values[(size_t) r], 1.0e-5f) << kParameterTable[(size_t) r].id;
}

TEST (VantleFactory, TrimsLevelEveryProgramNearTheMedian)
{
    VantleProcessor processor;
    std::vector<double> levels;
    for (int i = 0; i < processor.getNumPrograms(); ++i)
    {
        // Each program is rendered with its own trim, so the trims are what bring the levels
        // together.
        const double rms = VantleReference::renderRms (processor, i, processor.programs[(size_t) i].trim);
        ASSERT_TRUE (std::isfinite (rms));
        ASSERT_GT (rms, 0.0) << processor.getProgramName (i);
        // Converts RMS to decibels; an RMS of 0.1 gives -20 dB.
        levels.push_back (20.0 * std::log10 (rms));
    }
    auto sorted = levels;
    std::sort (sorted.begin(), sorted.end());
    // With 128 levels the median is the mean of the 64th and 65th sorted values.
    const double median = (sorted[63] + sorted[64]) / 2.0;
    for (size_t i = 0; i < levels.size(); ++i)
        EXPECT_NEAR (levels[i], median, 2.0) << processor.getProgramName ((int) i);
}
