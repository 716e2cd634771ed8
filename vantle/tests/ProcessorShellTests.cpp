/*
 * Checks the processor shell and its program list. It covers the bus layout and fixed host
 * answers, the parsing of factory program lines and trim lines with their fallbacks and clamps,
 * and program calls that are out of range or hit an empty list. It also covers renaming and
 * reapplying stored values on selection. A seeded run of mixed byte pieces through the factory
 * loader must still give finite trims and values within each parameter's range.
 */
#include "VantleProcessor.h"
#include "ProcessorShellChecks.h"
#include "VantleTestParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
    // Reads a parameter's plain value by row index straight from the processor's raw parameter
    // atomics.
    float plainValue (VantleProcessor& processor, int row)
    {
        return processor.rawParameters[(size_t) row]->load();
    }
}

TEST (VantleProcessorShell, AcceptsOnlyStereoOutput)
{
    VantleProcessor processor;
    expectOnlyStereoOutputAccepted (processor);
}

TEST (VantleProcessorShell, FixedAnswers)
{
    VantleProcessor processor;
    expectInstrumentAnswers (processor, "Vantle", 8.0);
    EXPECT_EQ (processor.displayStep.load(), -1);
}

TEST (VantleProgramParser, FieldsFallBackAndClamp)
{
    struct Case
    {
        const char* line;
        int row;
        float expected;
    };
    // Rows that a line does not reach keep the table default, as the third case shows for cutoff.
    const float defaultCutoff = kParameterTable[VantleRow::cutoff].defaultValue;
    // More worked rows: "Below,-7,1" raises -7 to 0 on row 0, "Huge,1e30,1e30" clamps row 1 to 3,
    // and leading spaces before 2.5 are accepted. Non-finite fields fall back to each row's
    // default.
    const Case cases[] = {
        { "Two fields,1,2", 0, 1.0f },
        { "Two fields,1,2", 1, 2.0f },
        { "Two fields,1,2", VantleRow::cutoff, defaultCutoff },
        { "Empty field,,9", 0, 0.0f },          // an empty field reads 0
        { "Empty field,,9", 1, 3.0f },          // 9 clamped to the maximum of osc1Wave
        { "Words,abc,1", 0, 0.0f },             // not a number reads 0
        { "Below,-7,1", 0, 0.0f },
        { "Huge,1e30,1e30", 1, 3.0f },
        { "Spaces,  2.5", 0, 2.5f },
        { "Not finite,nan,inf,-inf", 0, kParameterTable[0].defaultValue },
        { "Not finite,nan,inf,-inf", 1, kParameterTable[1].defaultValue },
        { "Not finite,nan,inf,-inf", 2, kParameterTable[2].defaultValue },
        { "", VantleRow::step8, kParameterTable[VantleRow::step8].defaultValue },
    };
    for (const auto& c : cases)
    {
        // The first field is the name and each later field fills the next parameter row; the
        // parser always sets trim to 1.
        const auto program = VantleProcessor::parseProgramLine (c.line);
        EXPECT_EQ (program.values[(size_t) c.row], c.expected) << c.line << " row " << c.row;
        EXPECT_EQ (program.trim, 1.0f);
    }
    EXPECT_EQ (VantleProcessor::parseProgramLine ("Lead one,1").name, "Lead one");
    // The name is kept as written, without trimming.
    EXPECT_EQ (VantleProcessor::parseProgramLine ("  padded ,1").name, "  padded ");
    EXPECT_EQ (VantleProcessor::parseProgramLine ("").name, "");
}

TEST (VantleProgramParser, TrimsAndBlankLines)
{
    // Blank and whitespace-only CSV lines are skipped, so seven lines give five programs. Trim
    // lines are matched to programs by position with blanks counted: "2.5", empty, "abc" and "nan"
    // give 2.5, 1, 0 and 1, and the fifth program falls back to 1.
    const juce::String csv = "First,1\r\n\r\n   \r\nSecond,2\r\nThird,3\r\nFourth,0\r\nFifth,1\r\n";
    const juce::String trims = "2.5\r\n\r\nabc\r\nnan";
    const auto list = VantleProcessor::loadFactoryPrograms (csv.toRawUTF8(), (int) csv.getNumBytesAsUTF8(),
                                                            trims.toRawUTF8(), (int) trims.getNumBytesAsUTF8());
    ASSERT_EQ (list.size(), 5u);
    EXPECT_EQ (list[1].name, "Second");
    EXPECT_EQ (list[0].trim, 2.5f);
    EXPECT_EQ (list[1].trim, 1.0f); // empty trim line
    EXPECT_EQ (list[2].trim, 0.0f); // a line that is not a number
    EXPECT_EQ (list[3].trim, 1.0f); // not finite
    EXPECT_EQ (list[4].trim, 1.0f); // beyond the trim lines

    // Without trim data every program gets trim 1.
    const auto noTrims = VantleProcessor::loadFactoryPrograms (csv.toRawUTF8(), (int) csv.getNumBytesAsUTF8(), nullptr, 0);
    ASSERT_EQ (noTrims.size(), 5u);
    EXPECT_EQ (noTrims[0].trim, 1.0f);

    // No CSV data yields an empty list.
    EXPECT_TRUE (VantleProcessor::loadFactoryPrograms (nullptr, 0, nullptr, 0).empty());
}

TEST (VantlePrograms, OutOfRangeCallsChangeNothing)
{
    VantleProcessor processor;
    const int count = processor.getNumPrograms();
    processor.setCurrentProgram (std::min (1, count - 1));
    const int current = processor.getCurrentProgram();
    const float trim = processor.trim.load();

    // An index of -1, the count or far beyond leaves the current program and trim alone. Reading
    // or renaming such an index gives and keeps an empty name.
    for (int index : { -1, count, count + 100 })
    {
        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.getCurrentProgram(), current);
        EXPECT_EQ (processor.trim.load(), trim);
        EXPECT_EQ (processor.getProgramName (index), "");
        processor.changeProgramName (index, "Nope");
        EXPECT_EQ (processor.getProgramName (index), "");
    }
}

TEST (VantlePrograms, RenamingTrimsCutsAndStaysInOneInstance)
{
    // A second instance shows that a rename changes only this instance's copy, not another
    // processor or the factory list.
    VantleProcessor processor, other;
    ASSERT_GT (processor.getNumPrograms(), 0);
    const auto factoryName = processor.getProgramName (0);

    processor.changeProgramName (0, "   Night Drive  ");
    EXPECT_EQ (processor.getProgramName (0), "Night Drive");

    // A name of only whitespace trims to nothing and is ignored, so the previous name stays.
    processor.changeProgramName (0, "    \t  ");
    EXPECT_EQ (processor.getProgramName (0), "Night Drive");

    // Forty characters are cut to thirty-two.
    processor.changeProgramName (0, juce::String::repeatedString ("abcd", 10));
    EXPECT_EQ (processor.getProgramName (0), juce::String::repeatedString ("abcd", 8));

    EXPECT_EQ (other.getProgramName (0), factoryName);
    EXPECT_EQ (VantleProcessor::getFactoryPrograms()[0].name, factoryName);
}

TEST (VantlePrograms, EmptyListTouchesNoProgram)
{
    VantleProcessor processor;
    // With the list cleared, each call leaves everything as it was and the current index stays 0.
    processor.programs.clear();
    EXPECT_EQ (processor.getNumPrograms(), 0);
    processor.setCurrentProgram (0);
    processor.changeProgramName (0, "Name");
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST (VantlePrograms, SelectingAProgramAppliesItsStoredValues)
{
    VantleProcessor processor;
    ASSERT_GE (processor.getNumPrograms(), 7);

    processor.setCurrentProgram (5);
    EXPECT_EQ (processor.getCurrentProgram(), 5);
    // Selecting a program also loads its trim.
    EXPECT_EQ (processor.trim.load(), processor.programs[5].trim);
    const float stored = plainValue (processor, VantleRow::cutoff);
    // Moves cutoff clear of the stored value so the reselection below is visible.
    setPlain (processor, VantleRow::cutoff, stored > 5.0f ? 1.0f : 9.0f);
    EXPECT_NE (plainValue (processor, VantleRow::cutoff), stored);

    processor.setCurrentProgram (6);
    processor.setCurrentProgram (5);
    EXPECT_NEAR (plainValue (processor, VantleRow::cutoff), stored, 1.0e-5f);
    // Editing the live parameter did not write back into the stored program, which still equals
    // the factory entry.
    EXPECT_EQ (processor.programs[5].values[VantleRow::cutoff], VantleProcessor::getFactoryPrograms()[5].values[VantleRow::cutoff]);
}

TEST (VantleProgramParser, HostileFactoryBytesGiveProgramsInRange)
{
    // A fixed seed keeps the byte mix the same on every run.
    juce::Random random (20261216);
    // The pieces give field separators, both line endings, non-finite and overflowing numbers,
    // stray signs and dots, a NUL and a 0xff byte.
    const char* pieces[] = { ",", "\r\n", "\n", "nan", "-inf", "1e39", "-", ".", "9", "Pad", " ", "\0", "\xff" };
    for (int run = 0; run < 300; ++run)
    {
        juce::MemoryBlock csv, trims;
        for (auto* block : { &csv, &trims })
        {
            const int parts = random.nextInt (400);
            for (int i = 0; i < parts; ++i)
            {
                // About one part in four is a random byte and the rest are pieces.
                if (random.nextInt (4) == 0)
                {
                    const char byte = (char) random.nextInt (256);
                    block->append (&byte, 1);
                }
                else
                {
                    const char* piece = pieces[random.nextInt ((int) std::size (pieces))];
                    // strlen of the "\0" piece is 0, so at least one byte is appended, which puts
                    // the NUL into the data.
                    block->append (piece, std::max<size_t> (1, std::strlen (piece)));
                }
            }
        }
        const auto list = VantleProcessor::loadFactoryPrograms (csv.getData(), (int) csv.getSize(),
                                                                trims.getData(), (int) trims.getSize());
        for (const auto& program : list)
        {
            EXPECT_TRUE (std::isfinite (program.trim));
            for (int r = 0; r < kNumParameters; ++r)
            {
                const float v = program.values[(size_t) r];
                // ASSERT stops at the first out-of-range value and reports the run and row.
                ASSERT_TRUE (v >= kParameterTable[(size_t) r].min && v <= kParameterTable[(size_t) r].max) << run << " " << r;
            }
        }
    }
}
