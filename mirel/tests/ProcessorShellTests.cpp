/*
 * These tests check MirelProcessor without an editor: its output layout and fixed plugin answers,
 * the state it starts in from program 0 of the built-in factory bank, and how program selection
 * treats per-program values, global rows and indices out of range. They also cover the snapping
 * and clamping done by setParameterByIndex, renaming with its length limit and listener calls, and
 * that a new processor matches the first lines of the embedded factory CSV and trim resources.
 * Values are read straight from rawParameters by row, with rows found through findParameterRow or
 * kParameterTable.
 */
#include "MirelProcessor.h"
#include "ProcessorShellChecks.h"
#include "ProgramChangeCounter.h"
#include <BinaryData.h>

#include <gtest/gtest.h>

TEST (MirelProcessorShell, AcceptsOnlyStereoOutput)
{
    MirelProcessor processor;
    expectOnlyStereoOutputAccepted (processor);
}

namespace
{
    // The name has to exist, since findParameterRow's result is cast to size_t and used as the
    // index with no check.
    float valueOf (MirelProcessor& processor, const char* name)
    {
        return processor.rawParameters[(size_t) MirelProcessor::findParameterRow (name)]->load();
    }
}

TEST (MirelProcessorShell, FixedAnswers)
{
    MirelProcessor processor;
    expectInstrumentAnswers (processor, "Mirel", 10.0);
    EXPECT_EQ (processor.parameters.state.getType().toString(), "Mirel");

    // createPluginFilter is the plugin's JUCE entry point; the check is that the object it builds
    // is a MirelProcessor.
    std::unique_ptr<juce::AudioProcessor> created (createPluginFilter());
    EXPECT_NE (dynamic_cast<MirelProcessor*> (created.get()), nullptr);
}

TEST (MirelProcessorShell, StartsOnProgramZero)
{
    MirelProcessor processor;
    // The first entry of getFactoryPrograms is the built-in bank the processor starts on; its
    // program 0 supplies the expected name, trim and values.
    const auto& factory = MirelProcessor::getFactoryPrograms().front();

    EXPECT_EQ (processor.getNumPrograms(), 128);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), factory.programs[0].name);
    EXPECT_EQ (processor.trim.load(), factory.programs[0].trim);
    EXPECT_EQ (processor.bankIndex, 0);
    EXPECT_FALSE (processor.bankChanged);
    EXPECT_EQ (processor.currentBank.name, "Mirel (built in)");

    // The tolerance scales with each row's range, 1e-5 × (max - min): a row running from 0 to 10
    // allows 1e-4.
    for (int row = 0; row < kNumParameters; ++row)
        EXPECT_NEAR (processor.rawParameters[(size_t) row]->load(), factory.programs[0].values[(size_t) row],
                     1.0e-5f * (kParameterTable[(size_t) row].max - kParameterTable[(size_t) row].min))
            << kParameterTable[(size_t) row].name;
}

TEST (MirelProcessorShell, ProgramSelection)
{
    MirelProcessor processor;
    const auto& factory = MirelProcessor::getFactoryPrograms().front();

    // Portamento and Note Priority are set before any program change so the test can show later
    // which values survive one; Volume at 0.5 shows that bad indices load nothing.
    processor.setParameterByIndex (MirelProcessor::findParameterRow ("Portamento"), 7.5f);
    processor.setParameterByIndex (MirelProcessor::findParameterRow ("Note Priority"), 1.0f);
    processor.setParameterByIndex (MirelProcessor::findParameterRow ("Volume"), 0.5f);

    // Indices out of range, INT_MIN included, are ignored: the current program stays 0, Volume
    // keeps 0.5 and getProgramName returns an empty string.
    for (int bad : { 128, -1, 1000, std::numeric_limits<int>::min() })
    {
        processor.setCurrentProgram (bad);
        EXPECT_EQ (processor.getCurrentProgram(), 0) << bad;
        EXPECT_NEAR (valueOf (processor, "Volume"), 0.5f, 1.0e-5f) << bad;
        EXPECT_EQ (processor.getProgramName (bad), juce::String()) << bad;
    }

    // Selecting program 5 loads its trim and its per-program rows, while rows marked global keep
    // what the player set: Portamento stays 7.5 and Note Priority stays 1.
    processor.setCurrentProgram (5);
    EXPECT_EQ (processor.getCurrentProgram(), 5);
    EXPECT_EQ (processor.trim.load(), factory.programs[5].trim);
    EXPECT_NEAR (valueOf (processor, "Portamento"), 7.5f, 1.0e-5f) << "globals keep the player's value";
    EXPECT_EQ (valueOf (processor, "Note Priority"), 1.0f);
    // values[258] is compared with the Volume row, so this check and the edit below rely on Volume
    // sitting at row 258.
    EXPECT_NEAR (valueOf (processor, "Volume"), factory.programs[5].values[258], 1.0e-5f);

    // Edits are dropped when the program is left and selected again.
    processor.setParameterByIndex (258, 1.0f);
    // Going to program 6 and back reloads program 5 from its stored values, so the edit of Volume
    // to 1.0 is lost.
    processor.setCurrentProgram (6);
    processor.setCurrentProgram (5);
    EXPECT_NEAR (valueOf (processor, "Volume"), factory.programs[5].values[258], 1.0e-5f);
}

TEST (MirelProcessorShell, SetParameterByIndexSnapsAndIgnoresBadRows)
{
    MirelProcessor processor;
    const int voices = MirelProcessor::findParameterRow ("Osc 1 Voices");
    const int volume = MirelProcessor::findParameterRow ("Volume");

    // Each case gives the value stored after snapping and clamping: Osc 1 Voices rounds to a whole
    // number in 1..7 (3.4 gives 3, 3.6 gives 4, 99 gives 7, -5 gives 1), Volume stays continuous
    // within 0..6, and row 131 rounds -37.2 to -37 and caps 150 at 99.
    const struct { int row; float value; float expected; } cases[] = {
        { voices, 3.4f, 3.0f }, { voices, 3.6f, 4.0f }, { voices, 99.0f, 7.0f }, { voices, -5.0f, 1.0f },
        { volume, 2.25f, 2.25f }, { volume, 9.0f, 6.0f }, { volume, -1.0f, 0.0f },
        { 131, -37.2f, -37.0f }, { 131, 150.0f, 99.0f },
    };
    for (const auto& c : cases)
    {
        processor.setParameterByIndex (c.row, c.value);
        EXPECT_NEAR (processor.rawParameters[(size_t) c.row]->load(), c.expected, 1.0e-5f) << c.row << " " << c.value;
    }

    // Row -1 and row kNumParameters lie outside the table; these calls only have to return, and
    // nothing further is checked.
    processor.setParameterByIndex (-1, 1.0f);
    processor.setParameterByIndex (kNumParameters, 1.0f);
}

// A rename cuts the name to 32 characters, marks the bank as changed and notifies listeners once;
// indices out of range are ignored and send no notification.
TEST (MirelProcessorShell, RenamingPrograms)
{
    MirelProcessor processor;
    MirelProcessor other;
    ProgramChangeCounter recorder;
    processor.addListener (&recorder);

    // forty holds 40 characters, so the stored name shows the cut at 32.
    const juce::String forty = "0123456789012345678901234567890123456789";
    processor.changeProgramName (3, forty);
    EXPECT_EQ (processor.getProgramName (3), forty.substring (0, 32));
    EXPECT_TRUE (processor.bankChanged);
    EXPECT_EQ (recorder.programChanges, 1);

    // An empty name is accepted and still counts as a change, taking programChanges to 2.
    processor.changeProgramName (3, {});
    EXPECT_EQ (processor.getProgramName (3), juce::String());
    EXPECT_EQ (recorder.programChanges, 2);

    // The second processor keeps the factory name and an unchanged bank, so renaming writes only
    // into the instance's own bank and not into the shared factory programs.
    EXPECT_EQ (other.getProgramName (3), MirelProcessor::getFactoryPrograms().front().programs[3].name)
        << "names belong to one instance";
    EXPECT_FALSE (other.bankChanged);

    processor.changeProgramName (128, "x");
    processor.changeProgramName (-1, "x");
    EXPECT_EQ (recorder.programChanges, 2);

    processor.removeListener (&recorder);
}

namespace
{
// Decodes a BinaryData block into a String and splits it into lines.
juce::StringArray resourceLines (const char* data, int size)
{
    return juce::StringArray::fromLines (juce::String::createStringFromData (data, size));
}
}

// A new processor, read against the embedded resources themselves.
TEST (MirelProcessorShell, StartsOnTheFirstLinesOfTheEmbeddedResources)
{
    auto programs = resourceLines (BinaryData::factory_csv, BinaryData::factory_csvSize);
    // Empty lines are removed so that programs.size() counts only program rows and can be compared
    // with getNumPrograms.
    programs.removeEmptyStrings();
    const auto trims = resourceLines (BinaryData::trims_factory_txt, BinaryData::trims_factory_txtSize);
    ASSERT_FALSE (programs.isEmpty());
    ASSERT_FALSE (trims.isEmpty());
    // A CSV row holds the program name followed by one field per parameter, hence kNumParameters +
    // 1 fields, with row r read from fields[r + 1].
    const auto fields = juce::StringArray::fromTokens (programs[0], ",", "");
    ASSERT_EQ (fields.size(), kNumParameters + 1);

    MirelProcessor processor;
    // The program count equals the number of CSV rows, and the trim comes from the first line of
    // the trims resource.
    EXPECT_EQ (processor.getNumPrograms(), programs.size());
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), fields[0]);
    EXPECT_EQ (processor.trim.load(), (float) trims[0].getDoubleValue());

    // Every row, the two globals included, holds program 0's field.
    for (int row = 0; row < kNumParameters; ++row)
    {
        const auto& info = kParameterTable[(size_t) row];
        EXPECT_NEAR (processor.rawParameters[(size_t) row]->load(), (float) fields[row + 1].getDoubleValue(),
                     1.0e-5f * (info.max - info.min))
            << info.name;
    }
    // The two global rows were checked in the loop above, so a new processor takes even its global
    // values from program 0; this loop only confirms that both rows exist and carry isGlobal.
    for (const char* global : { "Portamento", "Note Priority" })
    {
        const int row = MirelProcessor::findParameterRow (global);
        ASSERT_GE (row, 0) << global;
        EXPECT_TRUE (kParameterTable[(size_t) row].isGlobal) << global;
    }
}
