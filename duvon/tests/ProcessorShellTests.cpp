/*
 * Checks the processor as the plugin wrapper sees it: shared checks from ProcessorShellChecks
 * cover its answers and bus layouts, then its 127 programs are tested. Selecting a program must
 * copy that program's values and trim into the live state, and bad indices must change nothing.
 * Renaming must trim and cut names, notify listeners once per real change, and leave other
 * instances and the factory list alone. An emptied program list must not break any program call.
 */
#include "DuvonProcessor.h"
#include "ProcessorShellChecks.h"
#include "ProgramChangeCounter.h"

#include <gtest/gtest.h>

namespace
{
    float parameterValue (DuvonProcessor& processor, int row)
    {
        // Reads the value the processor itself holds for row through rawParameters.
        return processor.rawParameters[(size_t) row]->load();
    }
}

TEST (DuvonProcessorShell, AnswersTheWrapper)
{
    DuvonProcessor processor;
    expectInstrumentAnswers (processor, "Duvon", 8.0);
    EXPECT_EQ (processor.parameters.state.getType().toString(), juce::String ("Duvon"));
}

TEST (DuvonProcessorShell, AcceptsOnlyStereoOutput)
{
    DuvonProcessor processor;
    expectOnlyStereoOutputAccepted (processor);
}

TEST (DuvonProcessorShell, StartsAtProgramZero)
{
    DuvonProcessor processor;
    ASSERT_EQ (processor.getNumPrograms(), 127);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_FLOAT_EQ (processor.trim.load(), processor.programs[0].trim);

    for (int row = 0; row < kNumParameters; ++row)
    {
        EXPECT_NEAR (parameterValue (processor, row), processor.programs[0].values[(size_t) row], 1.0e-5f) << row;
        EXPECT_FLOAT_EQ (processor.programs[0].values[(size_t) row], kParameterTable[(size_t) row].defaultValue) << row;
    }
}

TEST (DuvonProcessorShell, SelectsProgramsAndIgnoresBadIndices)
{
    DuvonProcessor processor;
    processor.setCurrentProgram (5);
    EXPECT_EQ (processor.getCurrentProgram(), 5);
    EXPECT_FLOAT_EQ (processor.trim.load(), processor.programs[5].trim);

    for (int row = 0; row < kNumParameters; ++row)
    {
        auto* parameter = processor.parameters.getParameter (kParameterTable[(size_t) row].id);
        // The stored value is converted to 0..1 and back, so any snapping the parameter applies is
        // included in the expected value.
        const float expected = parameter->convertFrom0to1 (parameter->convertTo0to1 (processor.programs[5].values[(size_t) row]));
        EXPECT_NEAR (parameterValue (processor, row), expected, 1.0e-5f) << row;
    }

    const float trimBefore = processor.trim.load();
    const float cutoffBefore = parameterValue (processor, Row::cutoff1);

    // 127 is one past the last program, and the smallest int is the most negative index possible.
    for (int bad : { 127, -1, 1000, std::numeric_limits<int>::min() })
    {
        processor.setCurrentProgram (bad);
        EXPECT_EQ (processor.getCurrentProgram(), 5) << bad;
        EXPECT_EQ (processor.trim.load(), trimBefore) << bad;
        EXPECT_EQ (parameterValue (processor, Row::cutoff1), cutoffBefore) << bad;
        EXPECT_TRUE (processor.getProgramName (bad).isEmpty()) << bad;
    }
}

TEST (DuvonProcessorShell, RenamesOnlyThisInstance)
{
    DuvonProcessor processor, other;
    ProgramChangeCounter listener;
    processor.addListener (&listener);

    const auto original = processor.getProgramName (3);
    // A whitespace-only name is ignored and sends no notification.
    processor.changeProgramName (3, "   \t ");
    EXPECT_EQ (processor.getProgramName (3), original);
    EXPECT_EQ (listener.programChanges, 0);

    // The name is trimmed and then cut to 32 characters, and this counts as exactly one change.
    processor.changeProgramName (3, "  0123456789abcdefghijklmnopqrstuvwxyzABCD  ");
    EXPECT_EQ (processor.getProgramName (3), juce::String ("0123456789abcdefghijklmnopqrstuv"));
    EXPECT_EQ (listener.programChanges, 1);
    EXPECT_EQ (other.getProgramName (3), original);
    EXPECT_EQ (DuvonProcessor::getFactoryPrograms()[3].name, original);

    // Indices outside 0..126 neither rename nor notify.
    processor.changeProgramName (127, "Nowhere");
    processor.changeProgramName (-1, "Nowhere");
    EXPECT_EQ (listener.programChanges, 1);
    processor.removeListener (&listener);
}

TEST (DuvonProcessorShell, EmptyProgramListIsHarmless)
{
    DuvonProcessor processor;
    // programs and currentProgram are public, so the list can be emptied directly. Every call
    // below must then leave the processor as it is.
    processor.programs.clear();
    processor.currentProgram = 0;

    EXPECT_EQ (processor.getNumPrograms(), 0);
    processor.setCurrentProgram (0);
    processor.changeProgramName (0, "Ghost");
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());
    EXPECT_TRUE (processor.getProgramName (processor.getCurrentProgram()).isEmpty());
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}
