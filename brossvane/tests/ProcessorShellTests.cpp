/*
 * Covers the processor's host-facing shell: its answers to the host, the 32 program slots, program
 * selection, renaming, pitch stability and what reaches the saved state. Slots 0 to 15 are named
 * factory registrations, and the tested slots 16, 23 and 31 read as Empty. Selecting a program
 * writes its values and trim into the parameters and notifies host listeners of each change. Names
 * are kept per instance and stay out of the state, which carries the program index.
 */
#include "BrossvaneProcessor.h"
#include "ProcessorShellChecks.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
float parameterValue (BrossvaneProcessor& p, int row) { return p.rawParameters[row]->load(); }
} // namespace

TEST (BrossvaneProcessorShell, AnswersTheHostsQuestions)
{
    BrossvaneProcessor processor;
    expectInstrumentAnswers (processor, "Brossvane", 6.0);
    expectOnlyStereoOutputAccepted (processor);
}

TEST (BrossvaneProcessorShell, StartsOnProgramZero)
{
    BrossvaneProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), 32);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_FALSE (processor.circuitView.load());
    // A fresh instance takes program 0's trim and values, which are close to, but not exactly, the
    // table defaults.
    EXPECT_FLOAT_EQ (processor.trim.load(), kFactoryTrims[0]);
    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_NEAR (parameterValue (processor, i), processor.programs[0].values[i], 1.0e-5f) << kParameterTable[i].id;
}

TEST (BrossvanePrograms, ProgramZeroIsTheTableDefaultsWithoutTies)
{
    const auto& row = kFactoryPrograms[0];
    for (int i = 0; i < kNumParameters; ++i)
    {
        const float v = row.values[i];
        // Program 0 may differ from the table default by under 0.005, so it can sit off a rounding
        // tie while still showing the same text.
        EXPECT_LT (std::abs (v - kParameterTable[i].defaultValue), 0.005f) << kParameterTable[i].id;
        // Nudging the value either way leaves its text alone: it sits on no rounding tie.
        if (kParameterTable[i].numChoices == 0)
        {
            // The nudge is 0.02% of the span, 0.002 on a 0..10 range.
            const float nudge = 2.0e-4f * std::abs (kParameterTable[i].high - kParameterTable[i].low);
            EXPECT_EQ (parameterValueToText (i, v), parameterValueToText (i, v + nudge)) << kParameterTable[i].id;
            EXPECT_EQ (parameterValueToText (i, v), parameterValueToText (i, v - nudge)) << kParameterTable[i].id;
        }
        EXPECT_EQ (parameterValueToText (i, v), parameterValueToText (i, kParameterTable[i].defaultValue))
            << kParameterTable[i].id;
    }
    EXPECT_EQ (row.values[ParamRow::vibrato], 1.0f);
    EXPECT_EQ (row.values[ParamRow::percussion], 0.0f);
}

TEST (BrossvanePrograms, NamedRowsAreDistinctRegistrationsInRange)
{
    const auto programs = makeFactoryPrograms();
    ASSERT_EQ (programs.size(), 32);
    bool vibratoModes[4] = {}, percussionModes[3] = {};
    juce::StringArray names;
    for (int r = 0; r < 16; ++r)
    {
        const auto& p = programs.getReference (r);
        // Names may have at most 32 characters, the same limit that renaming enforces.
        EXPECT_TRUE (p.name.isNotEmpty() && p.name != "Empty" && p.name.length() <= 32) << r;
        names.addIfNotAlreadyThere (p.name);
        EXPECT_GE (p.trim, 0.4145f);
        EXPECT_LE (p.trim, 2.295f);
        for (int i = 0; i < kNumParameters; ++i)
            EXPECT_EQ (p.values[i], kFactoryPrograms[r].values[i]) << "row " << r << " " << kParameterTable[i].id;
        // The choice value is used as an index, so every vibrato mode 0..3 and every percussion
        // mode 0..2 must appear among the 16 named rows.
        vibratoModes[(int) p.values[ParamRow::vibrato]] = true;
        percussionModes[(int) p.values[ParamRow::percussion]] = true;
    }
    EXPECT_EQ (names.size(), 16);
    for (bool used : vibratoModes)
        EXPECT_TRUE (used);
    for (bool used : percussionModes)
        EXPECT_TRUE (used);
}

TEST (BrossvanePrograms, EmptySlotsAreTheClampedInitProgram)
{
    // The expected values for an Empty slot, in table order, are checked to within 1e-5.
    const float expected[kNumParameters] = { 10, 10, 10, 0, 0, 0, 0, 0, 0.085429f, 0, 0, 10, 2, 10, 0.5f,
                                             0.0230402f, 0.962501f, 6.33518f, 1.47542f, -5, 1.67563f, 4.5f, 2, 0, 0 };
    for (int program : { 16, 23, 31 })
    {
        BrossvaneProcessor processor;
        processor.setCurrentProgram (program);
        EXPECT_EQ (processor.getCurrentProgram(), program);
        EXPECT_EQ (processor.getProgramName (program), "Empty");
        EXPECT_FLOAT_EQ (processor.trim.load(), 0.6307f);
        for (int i = 0; i < kNumParameters; ++i)
            EXPECT_NEAR (parameterValue (processor, i), expected[i], 1.0e-5f) << kParameterTable[i].id;
    }
}

TEST (BrossvanePrograms, ProgramCallsIgnoreIndicesOutOfRange)
{
    BrossvaneProcessor processor;
    processor.setCurrentProgram (5);
    const float drive = parameterValue (processor, ParamRow::drive);
    // No bad index may change the current program, any value or any name, and renaming with one
    // must not alter program 5's name, which is checked after the loop.
    for (int bad : { -1, 32, 1000, std::numeric_limits<int>::min() })
    {
        processor.setCurrentProgram (bad);
        EXPECT_EQ (processor.getCurrentProgram(), 5);
        EXPECT_EQ (parameterValue (processor, ParamRow::drive), drive);
        EXPECT_EQ (processor.getProgramName (bad), juce::String());
        processor.changeProgramName (bad, "nope");
    }
    EXPECT_EQ (processor.getProgramName (5), kFactoryPrograms[5].name);
}

TEST (BrossvanePrograms, SelectingAProgramSetsItsValuesAndTrim)
{
    BrossvaneProcessor processor;
    for (int program = 0; program < 16; ++program)
    {
        processor.setCurrentProgram (program);
        EXPECT_FLOAT_EQ (processor.trim.load(), kFactoryTrims[program]);
        for (int i = 0; i < kNumParameters; ++i)
            EXPECT_NEAR (parameterValue (processor, i), kFactoryPrograms[program].values[i], 2.0e-5f)
                << program << " " << kParameterTable[i].id;
    }
}

TEST (BrossvanePrograms, RenamingTouchesOnlyThisInstance)
{
    BrossvaneProcessor first, second;
    // Forty characters go in and 32 come out: names are cut to their first 32 characters.
    first.changeProgramName (3, "A forty character long registration name");
    EXPECT_EQ (first.getProgramName (3), "A forty character long registrat");
    EXPECT_EQ (first.getProgramName (3).length(), 32);
    EXPECT_EQ (second.getProgramName (3), kFactoryPrograms[3].name);
    // The factory list still holds the built-in name after the rename.
    EXPECT_EQ (makeFactoryPrograms()[3].name, kFactoryPrograms[3].name);
}

TEST (BrossvanePrograms, RegistrationsWithoutVibratoStayInTune)
{
    // With the vibrato off, the pitch may not wander by a cent over half a minute.
    for (int program = 0; program < 32; ++program)
    {
        // Only programs with vibrato mode 0, Off, are checked.
        if (kFactoryPrograms[program].values[ParamRow::vibrato] != 0.0f)
            continue;
        BrossvaneProcessor processor;
        processor.setCurrentProgram (program);
        processor.prepareToPlay (44100.0, 4096);
        float widest = 0.0f;
        // 322 blocks of 4096 samples, about 29.9 seconds at 44.1 kHz.
        for (int block = 0; block < 44100 * 30 / 4096; ++block)
        {
            processor.renderVibratoLfo (4096);
            const float* vib = processor.vibratoBuffer.getReadPointer (0);
            for (int i = 0; i < 4096; ++i)
                widest = std::max (widest, std::abs (vib[i]));
        }
        // Vibrato samples are in octaves, so one cent is 1/1200.
        EXPECT_LT (widest, 1.0f / 1200.0f) << processor.getProgramName (program);
    }
}

namespace
{
struct HostListener : juce::AudioProcessorListener
{
    std::map<int, float> changed; // parameter index -> last normalised value heard
    // Only the last value per index is kept, so repeated notifications collapse into one entry.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { changed[index] = value; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};
} // namespace

TEST (BrossvanePrograms, SelectingAProgramTellsTheHostOfEveryChange)
{
    for (int program : { 5, 12, 20 })
    {
        BrossvaneProcessor processor;
        HostListener host;
        processor.addListener (&host);
        processor.setCurrentProgram (program);
        processor.removeListener (&host);

        const auto& parameters = processor.getParameters();
        for (int i = 0; i < kNumParameters; ++i)
        {
            // Only the rows whose values differ between program 0 and the selected program must be
            // reported to the host.
            const bool differs = std::abs (processor.programs[0].values[i] - processor.programs[program].values[i]) > 1.0e-6f;
            if (! differs)
                continue;
            ASSERT_EQ (host.changed.count (i), 1u) << program << " " << kParameterTable[i].id;
            // The last normalised value heard must equal the parameter's current value.
            EXPECT_FLOAT_EQ (host.changed[i], parameters[i]->getValue()) << program << " " << kParameterTable[i].id;
        }
    }
}

TEST (BrossvanePrograms, NamesStayOutOfTheState)
{
    BrossvaneProcessor source;
    source.setCurrentProgram (3);
    source.changeProgramName (3, "My Own Registration");
    juce::MemoryBlock block;
    source.getStateInformation (block);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    const auto text = xml->toString();
    // The custom name must not appear anywhere in the XML state.
    EXPECT_FALSE (text.contains ("My Own Registration"));

    // A new instance restored from it shows the built-in name; the renamed instance keeps its own.
    BrossvaneProcessor target;
    target.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (target.getCurrentProgram(), 3);
    EXPECT_EQ (target.getProgramName (3), kFactoryPrograms[3].name);
    // Restoring into the renamed instance keeps its own name, because the state carries the
    // program index but no names.
    source.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (source.getProgramName (3), "My Own Registration");
}
