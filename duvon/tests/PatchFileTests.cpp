/*
 * Exercises savePatchFile and loadPatchFile on a processor set to program 4, with two parameters
 * and the trim moved off their stored values. Each test writes its files into a fresh directory
 * made at a temporary file's path and removed afterwards, and reads parameters back through plain.
 * Together the tests fix the saved document's shape and where a loaded name comes from. They also
 * fix how each element carrying an id is read, and that a rejected file changes nothing.
 */
#include "DuvonProcessor.h"
#include "DuvonTestParameters.h"

#include <gtest/gtest.h>

namespace
{
    struct PatchFiles : ::testing::Test
    {
        // Only supplies a unique path: SetUp makes a directory there and TearDown deletes it.
        juce::TemporaryFile folderHolder;
        juce::File folder;
        DuvonProcessor processor;

        void SetUp() override
        {
            folder = folderHolder.getFile();
            ASSERT_TRUE (folder.createDirectory());
            processor.setCurrentProgram (4);
            setPlain (processor, Row::cutoff1, 2.5f);
            setPlain (processor, Row::osc2Octave, -1.0f);
            // The trim is moved so the tests can see that loading a patch leaves it alone.
            processor.trim.store (0.7f);
        }

        void TearDown() override { folder.deleteRecursively(); }

        juce::File write (const juce::String& fileName, const juce::String& text)
        {
            auto file = folder.getChildFile (fileName);
            EXPECT_TRUE (file.replaceWithText (text));
            return file;
        }

        // Collects the plain value of every row in table order, so two snapshots can be compared
        // with ==.
        std::vector<float> values()
        {
            std::vector<float> v;
            for (int row = 0; row < kNumParameters; ++row)
                v.push_back (plain (processor, row));
            return v;
        }
    };
}

TEST_F (PatchFiles, SaveAndLoadRoundTrip)
{
    setPlain (processor, Row::runMode, 2.0f);
    setPlain (processor, Row::stepA3, 1.5f);
    processor.changeProgramName (4, "Bright Lead");
    const auto saved = values();
    const auto file = folder.getChildFile ("round.duvon");
    ASSERT_TRUE (processor.savePatchFile (file));

    DuvonProcessor other;
    other.setCurrentProgram (9);
    const float trim = other.trim.load();
    // Copied before loading, to show below that a load changes the live parameters but not the
    // stored program.
    const auto storedValues = other.programs[9].values;
    ASSERT_TRUE (other.loadPatchFile (file));

    for (int row = 0; row < kNumParameters; ++row)
        EXPECT_FLOAT_EQ (plain (other, row), saved[(size_t) row]) << kParameterTable[(size_t) row].id;

    // A patch renames the current program; the index, trim and stored values stay.
    EXPECT_EQ (other.getProgramName (9), juce::String ("Bright Lead"));
    EXPECT_EQ (other.getCurrentProgram(), 9);
    EXPECT_FLOAT_EQ (other.trim.load(), trim);
    EXPECT_EQ (other.programs[9].values, storedValues);
}

TEST_F (PatchFiles, SavedDocumentCarriesNameAndParametersOnly)
{
    processor.changeProgramName (4, "Dusk Pad");
    const auto file = folder.getChildFile ("saved.duvon");
    ASSERT_TRUE (processor.savePatchFile (file));

    const auto text = file.loadFileAsString();
    // The file must start with a UTF-8 XML declaration ended by CR LF. On failure, the first 60
    // characters are printed.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text.substring (0, 60);

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("Duvon"));
    EXPECT_EQ (xml->getStringAttribute ("name"), juce::String ("Dusk Pad"));
    // The program index, program name and trim stay out of a patch, which carries only the name
    // attribute and one child per parameter.
    for (auto* attribute : { "program", "programName", "trim" })
        EXPECT_FALSE (xml->hasAttribute (attribute)) << attribute;
    EXPECT_EQ (xml->getNumChildElements(), kNumParameters);
    // Saving must not leave the name as a property on the parameter tree's state.
    EXPECT_FALSE (processor.parameters.state.hasProperty ("name"));

    // A file inside a folder that does not exist cannot be written, and the save reports false.
    EXPECT_FALSE (processor.savePatchFile (folder.getChildFile ("missing folder").getChildFile ("x.duvon")));
}

TEST_F (PatchFiles, NameComesFromTheRootOrTheFileName)
{
    struct Case { const char* what; juce::String fileName; juce::String root; juce::String expected; };
    // The 32-character cut keeps "A name that runs well past thirt" once the leading spaces are
    // trimmed. A backslash stays part of the name. A blank root name keeps the old name rather
    // than falling back to the file name.
    const Case cases[] {
        { "root name", "file.duvon", "<Duvon name=\"Warm Bass\">", "Warm Bass" },
        { "root name trimmed and cut", "file.duvon", "<Duvon name=\"   A name that runs well past thirty-two characters \">",
          "A name that runs well past thirt" },
        { "file name without extension", "Bright Lead.duvon", "<Duvon>", "Bright Lead" },
        { "only the last extension goes", "Pad.v2.duvon", "<Duvon>", "Pad.v2" },
        { "backslash is part of the name here", "Left\\Right.duvon", "<Duvon>", "Left\\Right" },
        { "no extension", "Plain", "<Duvon>", "Plain" },
        { "empty root name keeps the old one", "file.duvon", "<Duvon name=\"  \">", "Init Old" },
    };

    for (const auto& c : cases)
    {
        // The name is reset for each case, since every successful load renames program 4.
        processor.changeProgramName (4, "Init Old");
        const auto file = write (c.fileName, c.root + "<PARAM id=\"cutoff1\" value=\"3\"/></Duvon>");
        EXPECT_TRUE (processor.loadPatchFile (file)) << c.what;
        EXPECT_EQ (processor.getProgramName (4), c.expected) << c.what;
    }
}

TEST_F (PatchFiles, ParamElements)
{
    struct Case { const char* what; const char* children; int row; float expected; };
    // The clamps show the ranges: cutoff1 tops out at 10, osc2Octave bottoms out at -3, and
    // clockDivide bottoms out at 1, so a missing value read as 0 becomes 1. Non-numeric text reads
    // as 0, while nan and inf leave the value alone. The first element with a matching id wins,
    // and the element's tag is not checked.
    const Case cases[] {
        { "value applied", "<PARAM id=\"cutoff1\" value=\"7.5\"/>", Row::cutoff1, 7.5f },
        { "value clamped high", "<PARAM id=\"cutoff1\" value=\"1e9\"/>", Row::cutoff1, 10.0f },
        { "value clamped low", "<PARAM id=\"osc2Octave\" value=\"-40\"/>", Row::osc2Octave, -3.0f },
        { "absent element keeps value", "<PARAM id=\"cutoff2\" value=\"1\"/>", Row::cutoff1, 2.5f },
        { "missing value reads 0", "<PARAM id=\"cutoff1\"/>", Row::cutoff1, 0.0f },
        { "missing value clamped into range", "<PARAM id=\"clockDivide\"/>", Row::clockDivide, 1.0f },
        { "text value reads 0", "<PARAM id=\"osc2Octave\" value=\"loud\"/>", Row::osc2Octave, 0.0f },
        { "whole-number row snaps", "<PARAM id=\"runMode\" value=\"1.4\"/>", Row::runMode, 1.0f },
        { "nan keeps value", "<PARAM id=\"cutoff1\" value=\"nan\"/>", Row::cutoff1, 2.5f },
        { "inf keeps value", "<PARAM id=\"osc2Octave\" value=\"inf\"/>", Row::osc2Octave, -1.0f },
        { "unknown id ignored", "<PARAM id=\"cutoff9\" value=\"1\"/>", Row::cutoff1, 2.5f },
        { "first match wins", "<PARAM id=\"cutoff1\" value=\"4\"/><PARAM id=\"cutoff1\" value=\"8\"/>", Row::cutoff1, 4.0f },
        { "any element type", "<OTHER id=\"cutoff1\" value=\"5\"/>", Row::cutoff1, 5.0f },
    };

    for (const auto& c : cases)
    {
        // Reset before each case, since the processor is shared across cases and any case may
        // change these rows.
        setPlain (processor, Row::cutoff1, 2.5f);
        setPlain (processor, Row::osc2Octave, -1.0f);
        setPlain (processor, Row::clockDivide, 16.0f);
        setPlain (processor, Row::runMode, 2.0f);
        // The root is written as DUVON here, and the load still succeeds.
        const auto file = write ("case.duvon", juce::String ("<DUVON name=\"x\">") + c.children + "</DUVON>");
        EXPECT_TRUE (processor.loadPatchFile (file)) << c.what;
        EXPECT_NEAR (plain (processor, c.row), c.expected, 1.0e-5f) << c.what;
    }
}

TEST_F (PatchFiles, RejectedFilesChangeNothing)
{
    processor.changeProgramName (4, "Kept");
    const auto before = values();

    struct Case { const char* what; juce::File file; };
    // A missing file, a directory, text that is not XML, an empty file, a different root tag and
    // an unclosed root must all fail.
    const Case cases[] {
        { "missing file", folder.getChildFile ("absent.duvon") },
        { "folder", folder },
        { "not xml", write ("noise.duvon", "this is not a patch") },
        { "empty", write ("empty.duvon", "") },
        { "foreign root", write ("other.duvon", "<Vantle name=\"x\"><PARAM id=\"cutoff1\" value=\"9\"/></Vantle>") },
        { "unclosed", write ("cut.duvon", "<Duvon name=\"x\"><PARAM id=\"cutoff1\" value=\"9\"/>") },
    };

    for (const auto& c : cases)
    {
        EXPECT_FALSE (processor.loadPatchFile (c.file)) << c.what;
        // On failure, neither the parameters nor the name of program 4 may change.
        EXPECT_EQ (values(), before) << c.what;
        EXPECT_EQ (processor.getProgramName (4), juce::String ("Kept")) << c.what;
    }
}
