/*
 * Patch files written and read by the processor. A save followed by a load restores every
 * parameter and the program name but keeps the target's current program index and trim. The
 * written text is indented XML with one child per parameter. A table of hand-written files shows
 * which values are clamped, snapped or kept, and which files are rejected with no observable
 * change. A loaded name is trimmed, cut and announced to listeners the way a rename is.
 */
#include "VantleDocumentTestSupport.h"
#include "ProgramChangeCounter.h"

#include <gtest/gtest.h>

// Patch files: what is written, how each entry and the name are read, and the files that fail.

//==============================================================================
TEST (VantlePatch, RoundTripSetsParametersAndNameButKeepsProgramAndTrim)
{
    // The source uses program 2 with scrambled values and a new name, so a correct load must copy
    // values that differ from any default.
    VantleProcessor source;
    givePrograms (source, 8);
    source.setCurrentProgram (2);
    scramble (source, 0.73f);
    source.changeProgramName (2, "Glass Bells");
    const auto file = tempPatch ("roundtrip.vantlepatch");
    ASSERT_TRUE (source.savePatchFile (file));

    VantleProcessor target;
    givePrograms (target, 8);
    // The target sits on another program with a non-default trim. The load must write into program
    // 6 and keep both the index and the trim.
    target.setCurrentProgram (6);
    target.trim = 0.75f;
    ASSERT_TRUE (target.loadPatchFile (file));
    for (int r = 0; r < kNumParameters; ++r)
        EXPECT_FLOAT_EQ (plain (target, r), plain (source, r)) << kParameterTable[(size_t) r].id;
    EXPECT_EQ (target.getCurrentProgram(), 6);
    EXPECT_EQ (target.getProgramName (6), "Glass Bells");
    EXPECT_EQ (target.trim.load(), 0.75f);
    // Only the current program is renamed, so the target's program 2 keeps the name givePrograms
    // gave it.
    EXPECT_EQ (target.getProgramName (2), "Program 2");
}

TEST (VantlePatch, FileIsIndentedXmlWithNameAndNoProgramOrTrim)
{
    VantleProcessor p;
    givePrograms (p, 3);
    p.changeProgramName (0, "Warm Pad");
    const auto file = tempPatch ("format.vantlepatch");
    ASSERT_TRUE (p.savePatchFile (file));
    const auto text = file.loadFileAsString();
    // The XML header and the CRLF before a PARAM indented by two spaces show that the file is
    // written in formatted form, not on one line.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n  <PARAM id=\"osc1Octave\""));
    const auto root = juce::parseXML (file);
    ASSERT_NE (root, nullptr);
    EXPECT_TRUE (root->hasTagName ("Vantle"));
    EXPECT_EQ (root->getStringAttribute ("name"), "Warm Pad");
    // The program index and trim are not part of the patch, so neither attribute may appear.
    EXPECT_FALSE (root->hasAttribute ("program"));
    EXPECT_FALSE (root->hasAttribute ("trim"));
    // There is exactly one child element per parameter row.
    EXPECT_EQ (root->getNumChildElements(), kNumParameters);
}

TEST (VantlePatch, EntriesAreClampedOrKeptAndBadFilesChangeNothing)
{
    // Each row gives a file text, whether loading should succeed, one parameter row to check with
    // its expected value, and the expected name of program 1.
    struct Case
    {
        const char* what;
        const char* fileName;
        juce::String text;
        bool loaded;
        int row;            // parameter to look at, -1 for none
        float expected;     // its value after loading
        juce::String name;  // the current program's name after loading
    };
    // Before each case cutoff is 6, vibRate -2, seqRate 8, osc1Wave 0 and the name "Program 1".
    const Case cases[] = {
        { "partial patch changes only its params", "partial.vantlepatch",
          "<Vantle name=\"Partial\">" + paramXml ("cutoff", "2") + "</Vantle>", true, VantleRow::vibRate, -2.0f, "Partial" },
        { "partial patch sets the named param", "partial2.vantlepatch",
          "<Vantle name=\"Partial\">" + paramXml ("cutoff", "2") + "</Vantle>", true, VantleRow::cutoff, 2.0f, "Partial" },
        { "missing value on cutoff reads 0", "a.vantlepatch", "<Vantle name=\"A\"><PARAM id=\"cutoff\"/></Vantle>", true,
          VantleRow::cutoff, 0.0f, "A" },
        { "missing value on vibRate clamps", "a.vantlepatch", "<Vantle name=\"A\"><PARAM id=\"vibRate\"/></Vantle>", true,
          VantleRow::vibRate, -0.5f, "A" },
        { "missing value on seqRate clamps", "a.vantlepatch", "<Vantle name=\"A\"><PARAM id=\"seqRate\"/></Vantle>", true,
          VantleRow::seqRate, 1.0f, "A" },
        { "choice snapped", "a.vantlepatch", "<Vantle name=\"A\">" + paramXml ("osc1Wave", "2.4") + "</Vantle>", true,
          VantleRow::osc1Wave, 2.0f, "A" },
        { "huge value clamped", "a.vantlepatch", "<Vantle name=\"A\">" + paramXml ("cutoff", "1e300") + "</Vantle>", true,
          VantleRow::cutoff, 10.0f, "A" },
        { "nan keeps the value", "a.vantlepatch", "<Vantle name=\"A\">" + paramXml ("cutoff", "nan") + "</Vantle>", true,
          VantleRow::cutoff, 6.0f, "A" },
        { "inf keeps the value", "a.vantlepatch", "<Vantle name=\"A\">" + paramXml ("cutoff", "-inf") + "</Vantle>", true,
          VantleRow::cutoff, 6.0f, "A" },
        { "any element type matches by id", "a.vantlepatch", "<Vantle name=\"A\"><X id=\"cutoff\" value=\"1\"/></Vantle>", true,
          VantleRow::cutoff, 1.0f, "A" },
        { "first match wins", "a.vantlepatch",
          "<Vantle name=\"A\">" + paramXml ("cutoff", "1") + paramXml ("cutoff", "9") + "</Vantle>", true, VantleRow::cutoff,
          1.0f, "A" },
        { "no name: file name without extension", "Deep Bass.v2.vantlepatch", "<Vantle/>", true, -1, 0.0f, "Deep Bass.v2" },
        { "no name, dot file", ".vantlepatch", "<Vantle/>", true, -1, 0.0f, ".vantlepatch" },
        { "blank name leaves the name", "blank.vantlepatch", "<Vantle name=\"   \"/>", true, -1, 0.0f, "Program 1" },
        { "upper-case root", "upper.vantlepatch", "<VANTLE name=\"Up\">" + paramXml ("cutoff", "3") + "</VANTLE>", true,
          VantleRow::cutoff, 3.0f, "Up" },
        { "foreign root", "foreign.vantlepatch", "<Duvon name=\"No\">" + paramXml ("cutoff", "3") + "</Duvon>", false,
          VantleRow::cutoff, 6.0f, "Program 1" },
        { "truncated", "trunc.vantlepatch", "<Vantle name=\"No\"><PARAM id=\"cutoff\" val", false, VantleRow::cutoff, 6.0f,
          "Program 1" },
        { "cut after a child", "cut.vantlepatch", "<Vantle name=\"No\">" + paramXml ("cutoff", "3"), false, VantleRow::cutoff,
          6.0f, "Program 1" },
        { "empty file", "empty.vantlepatch", "", false, -1, 0.0f, "Program 1" },
        { "binary junk", "junk.vantlepatch", juce::String::fromUTF8 ("\x01\x02\xff\xfe<<>>\x7f"), false, -1, 0.0f,
          "Program 1" },
    };
    // Each case gets a fresh processor, so a partial or failed load cannot affect later rows.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        VantleProcessor p;
        givePrograms (p, 4);
        p.setCurrentProgram (1);
        setPlain (p, VantleRow::cutoff, 6.0f);
        setPlain (p, VantleRow::vibRate, -2.0f);
        setPlain (p, VantleRow::seqRate, 8.0f);
        setPlain (p, VantleRow::osc1Wave, 0.0f);
        const auto file = tempPatch (c.fileName);
        ASSERT_TRUE (file.replaceWithText (c.text));
        // This snapshot is taken before loading; for a rejected file the whole observed state must
        // equal it, not just the checked row.
        const Observed before (p);

        // Worked rows: a missing value reads 0, which cutoff keeps, while vibRate and seqRate
        // clamp it to -0.5 and 1. On osc1Wave, 2.4 snaps to 2, and on cutoff 1e300 clamps to 10. A
        // nan or -inf value leaves cutoff at 6.
        EXPECT_EQ (p.loadPatchFile (file), c.loaded);
        if (c.row >= 0)
            EXPECT_FLOAT_EQ (plain (p, c.row), c.expected);
        // A name attribute renames program 1. With no name, the file name minus its last extension
        // is used ("Deep Bass.v2"), and a dot file keeps its whole name. A blank name leaves
        // "Program 1".
        EXPECT_EQ (p.getProgramName (1), c.name);
        // Loading never moves the current program, whether it succeeds or fails.
        EXPECT_EQ (p.getCurrentProgram(), 1);
        if (! c.loaded)
            EXPECT_TRUE (Observed (p) == before);
    }
}

TEST (VantlePatch, MissingOrUnwritableFilesFail)
{
    VantleProcessor p;
    givePrograms (p, 2);
    const Observed before (p);
    // A missing file, an empty juce::File and a tempPatch with an empty name all fail, and none of
    // them changes the observed state.
    EXPECT_FALSE (p.loadPatchFile (tempPatch ("does-not-exist.vantlepatch")));
    EXPECT_FALSE (p.loadPatchFile (juce::File()));
    EXPECT_FALSE (p.loadPatchFile (tempPatch ("")));
    EXPECT_TRUE (Observed (p) == before);
    // The parent folders do not exist, so saving into them must return false.
    EXPECT_FALSE (p.savePatchFile (tempPatch ("no-such-folder").getChildFile ("x").getChildFile ("y.vantlepatch")));
}


//==============================================================================
// A loaded patch renames the current program as a rename does and leaves its stored values.

TEST (VantlePatch, LoadedNameIsTrimmedCutAndAnnouncedAndTheStoredValuesComeBack)
{
    // The test relies on the factory program list of a default processor, so at least four
    // programs are required.
    VantleProcessor p;
    ASSERT_GE (p.getNumPrograms(), 4);
    p.setCurrentProgram (3);
    const float stored = plain (p, VantleRow::cutoff);
    // The patched cutoff is 1 if the stored one is above 5 and 9 otherwise, so the later checks
    // can tell the two apart.
    const float patched = stored > 5.0f ? 1.0f : 9.0f;

    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vantle-edge-name.vantlepatch");
    // The name is two spaces, forty characters and two spaces. The load trims the spaces and cuts
    // the rest to thirty-two characters, the same as changeProgramName does.
    const juce::String longName = "  " + juce::String::repeatedString ("abcd", 10) + "  ";
    ASSERT_TRUE (file.replaceWithText ("<Vantle name=\"" + longName + "\"><PARAM id=\"cutoff\" value=\""
                                       + juce::String (patched) + "\"/></Vantle>"));
    // The listener is attached only around the load, so its count reflects what the load itself
    // announced.
    ProgramChangeCounter listener;
    p.addListener (&listener);
    ASSERT_TRUE (p.loadPatchFile (file));
    p.removeListener (&listener);
    file.deleteFile();

    EXPECT_EQ (p.getProgramName (3), juce::String::repeatedString ("abcd", 8));
    EXPECT_GE (listener.programChanges, 1);
    EXPECT_FLOAT_EQ (plain (p, VantleRow::cutoff), patched);

    // Switching away and back reapplies program 3's stored values. The patch changed the live
    // parameters and the name but not those stored values, so cutoff returns to stored.
    p.setCurrentProgram (2);
    p.setCurrentProgram (3);
    EXPECT_NEAR (plain (p, VantleRow::cutoff), stored, 1.0e-5f);
}
