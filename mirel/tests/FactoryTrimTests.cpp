#include "MirelReferenceRender.h"

#include <BinaryData.h>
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

// The shipped resources keep the sizes the resource table lists: trailing blank lines pad
// them, and the padding adds no program and shifts no trim.
TEST (MirelFactoryTrims, ResourcesArePaddedToTheirListedSizes)
{
    struct Case { const char* name; int bytes; };
    for (const auto& c : { Case { "factory_csv", 148991 }, Case { "trims_factory_txt", 894 } })
    {
        int size = 0;
        const char* data = BinaryData::getNamedResource (c.name, size);
        ASSERT_NE (data, nullptr) << c.name;
        EXPECT_EQ (size, c.bytes) << c.name;
        EXPECT_EQ (data[size - 1], '\n') << c.name;
    }

    const auto& bank = MirelProcessor::getFactoryPrograms().front();
    ASSERT_EQ (bank.programs.size(), 128u);
    const auto trimLines = juce::StringArray::fromLines (juce::String::createStringFromData (
        BinaryData::trims_factory_txt, BinaryData::trims_factory_txtSize));
    for (size_t p = 0; p < bank.programs.size(); ++p)
        EXPECT_FLOAT_EQ (bank.programs[p].trim, trimLines[(int) p].getFloatValue()) << p;
    for (int line = 128; line < trimLines.size(); ++line)
        EXPECT_TRUE (trimLines[line].isEmpty()) << line;
}
