/*
 * Checks the processor shell: plug-in creation, the built-in bank built from embedded CSV
 * resources, parameter writes by row, the binary resource lookup, and the patch, bank and state
 * round trips. Static asserts pin the Program, Bank and processor member types, including 320
 * pointers to atomic raw values. The file test follows one order on a single processor. It stores
 * values into a program and converts them through XML both ways. It then saves and reloads patch
 * and bank files and changes bank and program slot. Last, it saves the plug-in state and restores
 * it into a second processor.
 */
#include "MirelInterfaceTestSupport.h"

#include <gtest/gtest.h>

// The processor shell: the built-in bank, program selection, state, patch and bank files.

//==============================================================================
// Processor shell, built-in bank and program selection

static_assert (same<decltype (P::Program::name), juce::String>);
static_assert (same<decltype (P::Program::values), std::vector<float>>);
static_assert (same<decltype (P::Program::trim), float>);
static_assert (same<decltype (P::Bank::name), juce::String>);
static_assert (same<decltype (P::Bank::programs), std::vector<P::Program>>);
static_assert (same<decltype (P::keyboardState), juce::MidiKeyboardState>);
static_assert (same<decltype (P::parameters), juce::AudioProcessorValueTreeState>);
static_assert (same<decltype (P::currentBank), P::Bank>);
static_assert (same<decltype (P::bankIndex), int> && same<decltype (P::bankChanged), bool>);
static_assert (same<decltype (P::currentProgram), std::atomic<int>>);
static_assert (same<decltype (P::trim), std::atomic<float>>);
static_assert (same<std::remove_pointer_t<decltype (P::rawParameters)::value_type>, std::atomic<float>>);
static_assert (std::tuple_size_v<decltype (P::rawParameters)> == 320);

TEST (InterfaceProcessorShell, ProgramsBankAndResources)
{
    // createPluginFilter returns a base AudioProcessor pointer, owned here by the unique_ptr. The
    // cast checks that it really is a MirelProcessor.
    std::unique_ptr<juce::AudioProcessor> created (createPluginFilter());
    auto* processor = dynamic_cast<P*> (created.get());
    ASSERT_NE (processor, nullptr);
    EXPECT_EQ (processor->getName(), "Mirel");

    const std::vector<P::Bank>& list = P::getFactoryPrograms();
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list[0].name, "Mirel (built in)");
    // makeFactoryBankList builds the list again, with the same 128 programs in its first bank.
    EXPECT_EQ (P::makeFactoryBankList().front().programs.size(), 128u);

    const P::Bank fromResources = P::buildFactoryBank();
    ASSERT_EQ (fromResources.programs.size(), 128u);
    // Building the bank again from the resources reproduces program 5's name and values from the
    // cached factory list.
    EXPECT_EQ (fromResources.programs[5].name, list[0].programs[5].name);
    EXPECT_EQ (fromResources.programs[5].values, list[0].programs[5].values);

    // A line of a name, an empty field and 5: row 0 reads 0, row 1 reads 5, the rest their defaults.
    const char csv[] = "Line,,5\n";
    // The length leaves out the terminating null. The empty second field gives row 0 the value 0
    // rather than its default.
    const P::Bank small = P::buildFactoryBank (csv, (int) sizeof (csv) - 1, nullptr, 0);
    ASSERT_EQ (small.programs.size(), 1u);
    EXPECT_EQ (small.programs[0].values[0], 0.0f);
    EXPECT_EQ (small.programs[0].values[1], 5.0f);
    EXPECT_EQ (small.programs[0].values[2], kParameterTable[2].defaultValue);
    // The line sets no trim, so trim starts at 1.
    EXPECT_EQ (small.programs[0].trim, 1.0f);

    // An out-of-range write is clamped: 99 is stored as 6.
    processor->setParameterByIndex (row ("Volume"), 99.0f);
    EXPECT_EQ (raw (*processor, "Volume"), 6.0f);

    // size starts at -1, so the test shows that each lookup writes it: the byte count on a hit and
    // 0 on a miss.
    int size = -1;
    EXPECT_NE (BinaryData::getNamedResource ("factory_csv", size), nullptr);
    EXPECT_EQ (size, 148991);
    EXPECT_EQ (BinaryData::getNamedResource ("", size), nullptr);
    EXPECT_EQ (size, 0);
}

//==============================================================================
// Plug-in state, patch and bank files

TEST (InterfaceFiles, DocumentsAndBankOperations)
{
    P processor;
    P::Program program;
    processor.storeCurrentValues (program);
    ASSERT_EQ (program.values.size(), 320u);
    program.name = "Probe";
    program.trim = 2.0f;

    const std::unique_ptr<juce::XmlElement> xml = P::programToXml (program);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("MirelPatch"));
    P::Program back;
    EXPECT_TRUE (P::programFromXml (*xml, back));
    EXPECT_EQ (back.name, "Probe");
    EXPECT_EQ (back.values, program.values);

    P::Bank bank;
    bank.name = "Two";
    bank.programs = { program, program };
    const juce::String text = P::bankToXmlText (bank, 1);
    P::Bank parsed;
    juce::String error;
    EXPECT_TRUE (P::parseBankXml (text, parsed, error));
    EXPECT_EQ (parsed.programs.size(), 2u);
    EXPECT_FALSE (P::parseBankXml ("junk", parsed, error));
    EXPECT_EQ (error, "This is not a Mirel bank.");

    const juce::TemporaryFile patch (".mirelpatch"), bankFile (".mirelbank");
    EXPECT_TRUE (processor.savePatchFile (patch.getFile()));
    EXPECT_TRUE (processor.loadPatchFile (patch.getFile()));
    EXPECT_TRUE (processor.saveBankFile (bankFile.getFile()));
    EXPECT_TRUE (processor.loadBankFile (bankFile.getFile(), error));
    // A bank loaded from a file has no built-in index (-1) and is marked changed.
    EXPECT_EQ (processor.bankIndex, -1);
    EXPECT_TRUE (processor.bankChanged);

    // Copying moves the current program from slot 0 to slot 1. Reverting sets bankIndex back to 0
    // and clears bankChanged.
    processor.copyProgramToNextSlot();
    EXPECT_EQ (processor.getCurrentProgram(), 1);
    processor.revertToBuiltInBank();
    EXPECT_EQ (processor.bankIndex, 0);
    EXPECT_FALSE (processor.bankChanged);

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    P restored;
    // A fresh processor restored from the saved state starts at program 0.
    restored.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (restored.getCurrentProgram(), 0);
}
