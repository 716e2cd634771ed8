/*
 * Google Test cases drive MirelProcessor's patch and bank file operations through real files in a
 * scratch folder, checking both the bytes written and the processor state left behind. Each test
 * builds fresh processors, writes XML by hand or through the save methods, then loads it and
 * compares parameter rows, program names, trims and the bankIndex and bankChanged flags.
 * Table-driven tests loop over local Case arrays under SCOPED_TRACE, so a failure names its case.
 * MirelBankFiles::writeTextFileSafely is given injected stream openers to show that a failed write
 * leaves the old file and no temporary behind.
 */
#include "MirelBankFiles.h"
#include "MirelProcessor.h"
#include "ProgramChangeCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace
{
    // Scratch folder for one test. It takes a unique path from createTempFile, makes it a
    // directory, and deletes the whole tree on destruction. operator/ only forms a child path and
    // creates nothing on disk.
    struct TempDir
    {
        TempDir() : dir (juce::File::createTempFile ("mirel-files")) { dir.createDirectory(); }
        ~TempDir() { dir.deleteRecursively(); }
        juce::File operator/ (const char* name) const { return dir.getChildFile (name); }
        juce::File dir;
    };

    // Scans the raw UTF-8 bytes and fails on any LF not preceded by CR, or any CR not followed by
    // LF. For example, "a\r\nb" passes, while "a\nb" and "a\rb" both fail at index 1. A text
    // ending in a lone CR fails through the i + 1 bound, and empty text passes.
    bool everyLineEndsInCrLf (const juce::String& text)
    {
        const std::string_view bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
        for (size_t i = 0; i < bytes.size(); ++i)
        {
            if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
                return false;
            if (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))
                return false;
        }
        return true;
    }

    // Reads a row's stored atomic value directly, so tests see exactly what was applied, with no
    // normalisation.
    float raw (MirelProcessor& p, int row) { return p.rawParameters[(size_t) row]->load(); }

    // Rows are looked up once by display name and shared by every test. volumeId is the table's id
    // string for Volume, which the hand-written XML needs.
    const int volumeRow = MirelProcessor::findParameterRow ("Volume");
    const int portamentoRow = MirelProcessor::findParameterRow ("Portamento");
    const int voicesRow = MirelProcessor::findParameterRow ("Osc 1 Voices");
    const char* const volumeId = kParameterTable[(size_t) volumeRow].id;

    // A stream that accepts a number of bytes and then refuses every write.
    struct FailingStream : juce::OutputStream
    {
        // write accepts a call only while the running total stays within allowed. A call that
        // would cross the limit is refused whole and does not advance written. With allowed 10, a
        // 6-byte write passes and a second 6-byte write fails because 12 > 10. setPosition always
        // refuses, so the stream cannot seek.
        explicit FailingStream (size_t allowed) : allowed (allowed) {}
        void flush() override {}
        bool setPosition (juce::int64) override { return false; }
        juce::int64 getPosition() override { return (juce::int64) written; }
        bool write (const void*, size_t n) override
        {
            if (written + n > allowed)
                return false;
            written += n;
            return true;
        }
        size_t allowed, written = 0;
    };
}

// A patch saved from program 12 with a non-default volume and trim must reload into another
// processor's current program, with the same name, trim and non-global values.
TEST (MirelPatchFiles, SaveThenLoadRoundTrip)
{
    TempDir temp;
    const auto file = temp / "Round.mirelpatch";

    MirelProcessor source;
    source.setCurrentProgram (12);
    source.setParameterByIndex (volumeRow, 1.75f);
    source.trim = 2.5f;
    ASSERT_TRUE (source.savePatchFile (file));
    // Saving only reads state, so the edited flag must stay clear.
    EXPECT_FALSE (source.bankChanged) << "saving a patch changes nothing";

    // Declaration, CR LF line ends, the tag and attribute order of a patch.
    const auto text = file.loadFileAsString();
    // Checks the declaration, a blank line, and the root tag with name before trim, every line
    // ending in CR LF.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<MirelPatch name=\"" + source.getProgramName (12) + "\" trim=\"2.5\">\r\n"));
    EXPECT_TRUE (text.contains ("<PARAM id=\"p0000541F\" value=\""));
    // The two ids must appear in this order, so element order is fixed rather than incidental.
    EXPECT_LT (text.indexOf ("p0000541F"), text.indexOf ("p00001E4C"));
    EXPECT_TRUE (everyLineEndsInCrLf (text));

    MirelProcessor target;
    // A global row is set before loading to show that a patch load leaves global rows as they
    // were.
    target.setParameterByIndex (portamentoRow, 9.0f);
    ASSERT_TRUE (target.loadPatchFile (file));
    // The patch lands in the target's current program 0, not in the slot it was saved from.
    EXPECT_EQ (target.getProgramName (0), source.getProgramName (12));
    EXPECT_EQ (target.trim.load(), 2.5f);
    EXPECT_EQ (target.currentBank.programs[0].trim, 2.5f);
    EXPECT_TRUE (target.bankChanged);
    EXPECT_EQ (raw (target, portamentoRow), 9.0f) << "globals stay";
    // Only non-global rows are compared, since globals are not expected to travel with a patch.
    for (int row = 0; row < kNumParameters; ++row)
        if (! kParameterTable[(size_t) row].isGlobal)
            EXPECT_EQ (raw (target, row), raw (source, row)) << row;
}

// A save that cannot write must return false and leave whatever is at the path as it was.
TEST (MirelPatchFiles, FailedSaveReturnsFalseAndKeepsWhatWasThere)
{
    TempDir temp;
    MirelProcessor processor;

    // The parent folder does not exist, so the file cannot be created.
    EXPECT_FALSE (processor.savePatchFile ((temp / "no such folder").getChildFile ("x.mirelpatch")));

    // A folder in the way stays a folder, empty or not.
    const auto emptyFolder = temp / "Empty.mirelpatch";
    const auto fullFolder = temp / "Full.mirelpatch";
    ASSERT_TRUE (emptyFolder.createDirectory());
    ASSERT_TRUE (fullFolder.createDirectory());
    ASSERT_TRUE (fullFolder.getChildFile ("inside.txt").replaceWithText ("keep"));
    // Each folder sits where the file would go. The save must fail without deleting or replacing
    // the folder, whether it is empty or not.
    for (const auto& folder : { emptyFolder, fullFolder })
    {
        EXPECT_FALSE (processor.savePatchFile (folder)) << folder.getFileName();
        EXPECT_TRUE (folder.isDirectory()) << folder.getFileName();
    }
    EXPECT_EQ (fullFolder.getChildFile ("inside.txt").loadFileAsString(), "keep");
}

TEST (MirelPatchFiles, LoadingRules)
{
    struct Case { const char* label; const char* xml; bool loads; const char* name; float trim; float volume; };
    const juce::String v = volumeId;

    // Rules shown by the table: trim is limited to 0.01..100, and a missing, nan or inf trim reads
    // as 1. A missing name becomes "Patch", while an empty name stays empty. Tag names match
    // without case, but ids and attribute names match with case. A later duplicate overrides an
    // earlier one. At least one known PARAM is needed for the load to succeed. A value of 1e30
    // reads in but is limited to 6 when applied to Volume.
    const Case cases[] = {
        { "trim clamped high", "<MirelPatch name=\"A\" trim=\"500\"><PARAM id=\"%V\" value=\"2\"/></MirelPatch>", true, "A", 100.0f, 2.0f },
        { "trim clamped low", "<MirelPatch name=\"A\" trim=\"0\"><PARAM id=\"%V\" value=\"2\"/></MirelPatch>", true, "A", 0.01f, 2.0f },
        { "no trim", "<MirelPatch name=\"A\"><PARAM id=\"%V\" value=\"2\"/></MirelPatch>", true, "A", 1.0f, 2.0f },
        { "nan trim", "<MirelPatch name=\"A\" trim=\"nan\"><PARAM id=\"%V\" value=\"2\"/></MirelPatch>", true, "A", 1.0f, 2.0f },
        { "inf trim", "<MirelPatch name=\"A\" trim=\"inf\"><PARAM id=\"%V\" value=\"2\"/></MirelPatch>", true, "A", 1.0f, 2.0f },
        { "no name", "<MirelPatch><PARAM id=\"%V\" value=\"2\"/></MirelPatch>", true, "Patch", 1.0f, 2.0f },
        { "empty name", "<MirelPatch name=\"\"><PARAM id=\"%V\" value=\"2\"/></MirelPatch>", true, "", 1.0f, 2.0f },
        { "tags without case", "<mirelpatch name=\"B\"><param id=\"%V\" value=\"3\"/></mirelpatch>", true, "B", 1.0f, 3.0f },
        { "later duplicate wins", "<MirelPatch><PARAM id=\"%V\" value=\"1\"/><PARAM id=\"%V\" value=\"5\"/></MirelPatch>", true, "Patch", 1.0f, 5.0f },
        { "unknown ids skipped", "<MirelPatch><PARAM id=\"pFFFF\" value=\"1\"/><PARAM id=\"%V\" value=\"4\"/></MirelPatch>", true, "Patch", 1.0f, 4.0f },
        { "missing value reads 0", "<MirelPatch><PARAM id=\"%V\"/></MirelPatch>", true, "Patch", 1.0f, 0.0f },
        { "nan value reads 0", "<MirelPatch><PARAM id=\"%V\" value=\"nan\"/></MirelPatch>", true, "Patch", 1.0f, 0.0f },
        { "huge value clamped on apply", "<MirelPatch><PARAM id=\"%V\" value=\"1e30\"/></MirelPatch>", true, "Patch", 1.0f, 6.0f },
        { "ids compare with case", "<MirelPatch name=\"X\"><PARAM id=\"P000059ED\" value=\"1\"/></MirelPatch>", false, nullptr, 0, 0 },
        { "attribute names compare with case", "<MirelPatch name=\"X\"><PARAM ID=\"%V\" value=\"1\"/></MirelPatch>", false, nullptr, 0, 0 },
        { "no known PARAM", "<MirelPatch name=\"X\"><PARAM id=\"zzz\" value=\"1\"/></MirelPatch>", false, nullptr, 0, 0 },
        { "other root", "<MirelBank name=\"X\"><PARAM id=\"%V\" value=\"1\"/></MirelBank>", false, nullptr, 0, 0 },
        { "not XML", "MirelPatch value=1", false, nullptr, 0, 0 },
        { "empty file", "", false, nullptr, 0, 0 },
    };

    TempDir temp;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto file = temp / "case.mirelpatch";
        // %V is replaced by Volume's id, so each case can name the real row.
        ASSERT_TRUE (file.replaceWithText (juce::String (c.xml).replace ("%V", v)));

        MirelProcessor processor;
        // Program 3 is chosen so the checks show the load goes into the current slot, not slot 0.
        processor.setCurrentProgram (3);
        const auto nameBefore = processor.getProgramName (3);
        const float volumeBefore = raw (processor, volumeRow), trimBefore = processor.trim.load();

        EXPECT_EQ (processor.loadPatchFile (file), c.loads);
        if (c.loads)
        {
            EXPECT_EQ (processor.getProgramName (3), juce::String (c.name));
            EXPECT_EQ (processor.trim.load(), c.trim);
            EXPECT_EQ (raw (processor, volumeRow), c.volume);
            // The XML never mentions Osc 1 Voices, so a successful load must reset that row to its
            // table default rather than keep the old value.
            EXPECT_EQ (raw (processor, voicesRow), kParameterTable[(size_t) voicesRow].defaultValue) << "rows without an element take defaults";
        }
        else
        {
            EXPECT_EQ (processor.getProgramName (3), nameBefore);
            EXPECT_EQ (processor.trim.load(), trimBefore);
            EXPECT_EQ (raw (processor, volumeRow), volumeBefore);
            // A rejected file must change nothing, including the edited flag.
            EXPECT_FALSE (processor.bankChanged);
        }
    }

    MirelProcessor processor;
    // A missing file and a directory are both rejected.
    EXPECT_FALSE (processor.loadPatchFile (temp / "missing.mirelpatch"));
    EXPECT_FALSE (processor.loadPatchFile (temp.dir));
}

// After a patch load, moving away from the program and back reapplies the bank's stored values.
// Only the patch's name and trim were written into the bank entry.
TEST (MirelPatchFiles, LoadedPatchIsDroppedWhenLeftButKeepsNameAndTrim)
{
    TempDir temp;
    const auto file = temp / "p.mirelpatch";
    file.replaceWithText ("<MirelPatch name=\"Loaded\" trim=\"3\"><PARAM id=\"" + juce::String (volumeId) + "\" value=\"0.5\"/></MirelPatch>");

    MirelProcessor processor;
    processor.setCurrentProgram (10);
    // Stored value read before loading, to compare after returning to slot 10.
    const float stored = processor.currentBank.programs[10].values[(size_t) volumeRow];
    ASSERT_TRUE (processor.loadPatchFile (file));
    EXPECT_EQ (raw (processor, volumeRow), 0.5f);

    // Switching away and back reapplies slot 10 from the bank, so the live Volume of 0.5 from the
    // file is replaced by the stored value.
    processor.setCurrentProgram (11);
    processor.setCurrentProgram (10);
    EXPECT_EQ (processor.getProgramName (10), "Loaded");
    EXPECT_EQ (processor.trim.load(), 3.0f);
    EXPECT_NEAR (raw (processor, volumeRow), stored, 1.0e-5f);
}

// A saved bank must reload with every program's name, trim and values equal to the source.
TEST (MirelBankFiles, SaveThenLoadRoundTrip)
{
    TempDir temp;
    const auto file = temp / "Round Trip.mirelbank";

    MirelProcessor source;
    source.changeProgramName (5, "Five");
    // Program 6's trim is changed directly in the bank while program 5 is current, so the file
    // must carry every slot and not just the current one.
    source.currentBank.programs[6].trim = 0.125f;
    source.setCurrentProgram (5);
    source.setParameterByIndex (volumeRow, 0.25f);
    ASSERT_TRUE (source.saveBankFile (file));
    // Saving the bank first stores the live values of the current program 5 into its slot.
    EXPECT_EQ (source.currentBank.programs[5].values[(size_t) volumeRow], 0.25f) << "saving stores the current values";

    const auto text = file.loadFileAsString();
    // The root carries the bank name and the current program index, with each patch on its own
    // line indented by two spaces.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<MirelBank name=\"Mirel (built in)\" program=\"5\">\r\n  <MirelPatch name=\""));
    EXPECT_TRUE (everyLineEndsInCrLf (text));

    MirelProcessor target;
    // The target starts on program 9 to show that a bank load always resets to program 0.
    target.setCurrentProgram (9);
    juce::String error;
    ASSERT_TRUE (target.loadBankFile (file, error)) << error;
    // A bank loaded from a file sets bankIndex to -1 and marks the bank as changed.
    EXPECT_EQ (target.bankIndex, -1);
    EXPECT_TRUE (target.bankChanged);
    EXPECT_EQ (target.getCurrentProgram(), 0);
    EXPECT_EQ (target.currentBank.name, "Mirel (built in)");
    ASSERT_EQ (target.getNumPrograms(), source.getNumPrograms());
    for (int k = 0; k < source.getNumPrograms(); ++k)
    {
        EXPECT_EQ (target.currentBank.programs[(size_t) k].name, source.currentBank.programs[(size_t) k].name);
        EXPECT_EQ (target.currentBank.programs[(size_t) k].trim, source.currentBank.programs[(size_t) k].trim);
        EXPECT_EQ (target.currentBank.programs[(size_t) k].values, source.currentBank.programs[(size_t) k].values);
    }
}

TEST (MirelBankFiles, LoadingRules)
{
    const juce::String patch = "<MirelPatch name=\"P\"><PARAM id=\"" + juce::String (volumeId) + "\" value=\"1\"/></MirelPatch>";
    const juce::String noParams = "<MirelPatch name=\"Q\"><PARAM id=\"nothing\" value=\"1\"/></MirelPatch>";

    struct Case { const char* label; const char* fileName; juce::String text; bool loads; const char* bankName; int programs; const char* error; };
    // Rules shown by the table: an empty bank name takes the file name without its extension, and
    // a missing name attribute gives "Bank". Patches without a known PARAM and elements of other
    // tags are skipped. Tag names match without case. Failures give one of two fixed error texts,
    // depending on whether the root is wrong or no usable patch remains.
    const Case cases[] = {
        { "named bank", "a.mirelbank", "<MirelBank name=\"Mine\">" + patch + "</MirelBank>", true, "Mine", 1, "" },
        { "empty name takes the file name", "Dark Pads.mirelbank", "<MirelBank name=\"\">" + patch + "</MirelBank>", true, "Dark Pads", 1, "" },
        { "no extension", "Plain", "<MirelBank name=\"\">" + patch + "</MirelBank>", true, "Plain", 1, "" },
        { "no name attribute", "x.mirelbank", "<MirelBank>" + patch + "</MirelBank>", true, "Bank", 1, "" },
        { "unusable patch skipped", "x.mirelbank", "<MirelBank name=\"B\">" + noParams + patch + "<Other/></MirelBank>", true, "B", 1, "" },
        { "tags without case", "x.mirelbank", "<mirelbank name=\"B\">" + patch.replace ("MirelPatch", "MIRELPATCH") + patch + "</mirelbank>", true, "B", 2, "" },
        { "no usable patch", "x.mirelbank", "<MirelBank name=\"B\">" + noParams + "</MirelBank>", false, nullptr, 0, "The bank holds no patches." },
        { "no patches", "x.mirelbank", "<MirelBank name=\"B\"/>", false, nullptr, 0, "The bank holds no patches." },
        { "other root", "x.mirelbank", patch, false, nullptr, 0, "This is not a Mirel bank." },
        { "not XML", "x.mirelbank", "hello", false, nullptr, 0, "This is not a Mirel bank." },
        { "empty file", "x.mirelbank", "", false, nullptr, 0, "This is not a Mirel bank." },
    };

    TempDir temp;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The folder name contains dots, so a bank name taken from the file cannot come from the
        // path. "Dark Pads.mirelbank" gives "Dark Pads" and "Plain" stays "Plain".
        const auto folder = temp / "folder.with.dots";
        folder.createDirectory();
        const auto file = folder.getChildFile (c.fileName);
        ASSERT_TRUE (file.replaceWithText (c.text));

        MirelProcessor processor;
        processor.setCurrentProgram (4);
        juce::String error;
        EXPECT_EQ (processor.loadBankFile (file, error), c.loads);
        EXPECT_EQ (error, juce::String (c.error));

        if (c.loads)
        {
            EXPECT_EQ (processor.currentBank.name, c.bankName);
            EXPECT_EQ (processor.getNumPrograms(), c.programs);
            EXPECT_EQ (processor.getCurrentProgram(), 0);
            // After a load, program 0 is applied. Its volume of 1 comes from the patch text.
            EXPECT_EQ (raw (processor, volumeRow), 1.0f) << "program 0 is applied";
        }
        else
        {
            // A failed load keeps the 128-program built-in bank, the current program 4, bankIndex
            // 0 and a clear flag.
            EXPECT_EQ (processor.getNumPrograms(), 128);
            EXPECT_EQ (processor.getCurrentProgram(), 4);
            EXPECT_EQ (processor.bankIndex, 0);
            EXPECT_FALSE (processor.bankChanged);
        }
        // Each case writes a file with its own name into the shared folder, so the file is removed
        // before the next case.
        file.deleteFile();
    }

    MirelProcessor processor;
    juce::String error;
    // An unreadable file gives the same error text as a file with a wrong root.
    EXPECT_FALSE (processor.loadBankFile (temp / "missing.mirelbank", error));
    EXPECT_EQ (error, "This is not a Mirel bank.");
}

// Copying puts the current program into the next slot, wrapping at the end, and names the copy
// with the source's 1-based number. Reverting restores the built-in bank.
TEST (MirelBankFiles, CopyToNextSlotAndRevert)
{
    MirelProcessor processor;
    const auto& factory = MirelProcessor::getFactoryPrograms().front();

    // Slot 127 is the last one, so the copy wraps to slot 0. The name becomes "(Copy 128) " plus
    // the source name, cut to 32 characters.
    processor.setCurrentProgram (127);
    processor.setParameterByIndex (volumeRow, 0.5f);
    processor.copyProgramToNextSlot();
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), ("(Copy 128) " + factory.programs[127].name).substring (0, 32));
    EXPECT_EQ (processor.currentBank.programs[0].values[(size_t) volumeRow], 0.5f);
    // The source slot also stores the live volume of 0.5 before the copy is made.
    EXPECT_EQ (processor.currentBank.programs[127].values[(size_t) volumeRow], 0.5f) << "the source stores its values too";
    EXPECT_EQ (processor.currentBank.programs[0].trim, factory.programs[127].trim);
    EXPECT_TRUE (processor.bankChanged);

    // From slot 3 the copy goes to slot 4, and the name uses number 4.
    processor.setCurrentProgram (3);
    processor.copyProgramToNextSlot();
    EXPECT_EQ (processor.getCurrentProgram(), 4);
    EXPECT_EQ (processor.getProgramName (4), ("(Copy 4) " + factory.programs[3].name).substring (0, 32));

    // With a single program, the next slot is the same slot. The bank stays at one program and the
    // name gains a second prefix, checked with startsWith because of the 32-character cut.
    processor.currentBank.programs.resize (1);
    processor.setCurrentProgram (0);
    processor.copyProgramToNextSlot();
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_TRUE (processor.getProgramName (0).startsWith ("(Copy 1) (Copy 128)"));

    // bankIndex is forced to -1 first. Revert must restore 128 factory programs, set bankIndex 0,
    // clear the flag, and leave the live Volume equal to factory program 0.
    processor.bankIndex = -1;
    processor.revertToBuiltInBank();
    EXPECT_EQ (processor.getNumPrograms(), 128);
    EXPECT_EQ (processor.bankIndex, 0);
    EXPECT_FALSE (processor.bankChanged);
    EXPECT_EQ (processor.getProgramName (0), factory.programs[0].name);
    EXPECT_NEAR (raw (processor, volumeRow), factory.programs[0].values[(size_t) volumeRow], 1.0e-5f);
}

// writeTextFileSafely must leave the old file's bytes as they were whenever opening or writing the
// new content fails.
TEST (MirelBankFiles, FailedSaveKeepsTheOldFile)
{
    TempDir temp;
    const auto target = temp / "Keep.mirelbank";
    const juce::String original = "original bank bytes\r\n";
    // The file is written without Unicode conversion, header bytes or line-ending changes, so its
    // exact bytes are known for comparison.
    ASSERT_TRUE (target.replaceWithText (original, false, false, nullptr));
    juce::MemoryBlock before;
    target.loadFileAsData (before);

    // 20000 lines of 5 bytes make 100000 bytes before any CR LF conversion, so a 50000-byte limit
    // fails part way through the write.
    const auto text = juce::String::repeatedString ("line\n", 20000);
    struct Case { const char* label; MirelBankFiles::StreamOpener open; };
    // The three openers cover a stream that never opens, one that refuses the first write, and one
    // that fails after accepting some bytes.
    const Case cases[] = {
        { "stream does not open", [] (const juce::File&) { return std::unique_ptr<juce::OutputStream>(); } },
        { "first write fails", [] (const juce::File&) { return std::make_unique<FailingStream> (0); } },
        { "write fails midway", [] (const juce::File&) { return std::make_unique<FailingStream> (50000); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_FALSE (MirelBankFiles::writeTextFileSafely (target, text, c.open));
        juce::MemoryBlock after;
        target.loadFileAsData (after);
        EXPECT_TRUE (after == before);
        // Only the target stays visible in the folder, and no dot-prefixed file remains after the
        // failure.
        EXPECT_EQ (temp.dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
        EXPECT_EQ (temp.dir.getNumberOfChildFiles (juce::File::findFiles, ".*"), 0) << "no temporary file left";
    }

    MirelProcessor processor;
    EXPECT_FALSE (processor.saveBankFile ((temp / "no such folder").getChildFile ("x.mirelbank")));
    // Saving onto the scratch folder itself must fail and leave it a directory.
    EXPECT_FALSE (processor.saveBankFile (temp.dir)) << "a folder is not replaced";
    EXPECT_TRUE (temp.dir.isDirectory());

    if (geteuid() != 0) // permissions do not bind the superuser
    {
        const auto locked = temp / "locked";
        locked.createDirectory();
        const auto inside = locked.getChildFile ("old.mirelbank");
        inside.replaceWithText (original);
        // A read-only folder stops the save from writing inside it, so the save fails and the old
        // bank text survives. The folder is made writable again so TempDir can delete it.
        locked.setReadOnly (true);
        EXPECT_FALSE (processor.saveBankFile (inside));
        locked.setReadOnly (false);
        EXPECT_EQ (inside.loadFileAsString(), original);
    }

    // A working save replaces the file, turning lone LFs into CR LF.
    EXPECT_TRUE (MirelBankFiles::writeTextFileSafely (target, "a\nb\r\nc\rd\n"));
    // Lone LFs become CR LF, while the lone CR between c and d is kept as it is.
    EXPECT_EQ (target.loadFileAsString(), "a\r\nb\r\nc\rd\r\n");
}

// Each operation is checked for how many program-change notifications it sends and how it leaves
// bankChanged and bankIndex.
TEST (MirelBankFiles, OperationsSetTheBankFlagsAndTellTheHost)
{
    TempDir temp;
    const auto patch = temp / "good.mirelpatch";
    const auto bank = temp / "good.mirelbank";
    const auto junk = temp / "junk.txt";
    ASSERT_TRUE (patch.replaceWithText ("<MirelPatch name=\"P\"><PARAM id=\"" + juce::String (volumeId) + "\" value=\"1\"/></MirelPatch>"));
    ASSERT_TRUE (bank.replaceWithText ("<MirelBank name=\"B\"><MirelPatch name=\"P\"><PARAM id=\"" + juce::String (volumeId) + "\" value=\"1\"/></MirelPatch></MirelBank>"));
    ASSERT_TRUE (junk.replaceWithText ("not xml"));

    juce::MemoryBlock builtInState;
    // State from a fresh processor, used by the restore case as the built-in bank.
    MirelProcessor().getStateInformation (builtInState);

    struct Case
    {
        const char* label;
        bool startEdited; // as after loading a bank file: bankIndex -1, bankChanged
        std::function<void (MirelProcessor&)> run;
        // Number of notifications the counter records while the case runs.
        int programChanges;
        bool bankChanged;
        int bankIndex;
    };

    // Loads that replace content, copy and revert each send one notification. Rejected loads,
    // saves, state save and setCurrentProgram send none. Restoring the built-in state clears the
    // flags without a notification, and saving a bank keeps the edited flags as they were.
    const Case cases[] = {
        { "patch load", false, [&] (MirelProcessor& p) { EXPECT_TRUE (p.loadPatchFile (patch)); }, 1, true, 0 },
        { "rejected patch", false, [&] (MirelProcessor& p) { EXPECT_FALSE (p.loadPatchFile (junk)); }, 0, false, 0 },
        { "patch save", false, [&] (MirelProcessor& p) { EXPECT_TRUE (p.savePatchFile (temp / "out.mirelpatch")); }, 0, false, 0 },
        { "bank load", false, [&] (MirelProcessor& p) { juce::String e; EXPECT_TRUE (p.loadBankFile (bank, e)); }, 1, true, -1 },
        { "rejected bank", true, [&] (MirelProcessor& p) { juce::String e; EXPECT_FALSE (p.loadBankFile (junk, e)); }, 0, true, -1 },
        { "bank save", true, [&] (MirelProcessor& p) { EXPECT_TRUE (p.saveBankFile (temp / "out.mirelbank")); }, 0, true, -1 },
        { "copy to next slot", false, [] (MirelProcessor& p) { p.copyProgramToNextSlot(); }, 1, true, 0 },
        { "revert", true, [] (MirelProcessor& p) { p.revertToBuiltInBank(); }, 1, false, 0 },
        { "program change", true, [] (MirelProcessor& p) { p.setCurrentProgram (5); }, 0, true, -1 },
        { "state save", true, [] (MirelProcessor& p) { juce::MemoryBlock b; p.getStateInformation (b); }, 0, true, -1 },
        { "state restore", true, [&] (MirelProcessor& p) { p.setStateInformation (builtInState.getData(), (int) builtInState.getSize()); }, 0, false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        MirelProcessor processor;
        // Program 3 is selected before the listener is attached, so only changes made by the case
        // are counted.
        processor.setCurrentProgram (3);
        if (c.startEdited)
        {
            processor.bankIndex = -1;
            processor.bankChanged = true;
        }

        ProgramChangeCounter counter;
        // The listener is attached only around the run and removed before the checks.
        processor.addListener (&counter);
        c.run (processor);
        processor.removeListener (&counter);

        EXPECT_EQ (counter.programChanges, c.programChanges);
        EXPECT_EQ (processor.bankChanged, c.bankChanged);
        EXPECT_EQ (processor.bankIndex, c.bankIndex);
    }
}

TEST (MirelBankFiles, ValuesAreStoredAsReadAndLimitedWhenApplied)
{
    const int volume = MirelProcessor::findParameterRow ("Volume");    // 0..6
    const int voices = MirelProcessor::findParameterRow ("Osc 1 Voices");
    const auto id = [] (int row) { return juce::String (kParameterTable[(size_t) row].id); };

    // A TemporaryFile with the bank suffix, so no shared scratch folder is needed.
    juce::TemporaryFile temp (".mirelbank");
    ASSERT_TRUE (temp.getFile().replaceWithText (
        "<MirelBank name=\"Edges\">"
        "<MirelPatch name=\"Loud\" trim=\"1000\"><PARAM id=\"" + id (volume) + "\" value=\"50\"/></MirelPatch>"
        "<MirelPatch name=\"Quiet\" trim=\"0.0001\"><PARAM id=\"" + id (voices) + "\" value=\"-4\"/></MirelPatch>"
        "</MirelBank>"));

    MirelProcessor processor;
    juce::String error;
    ASSERT_TRUE (processor.loadBankFile (temp.getFile(), error)) << error;
    ASSERT_EQ (processor.getNumPrograms(), 2);
    const auto& loud = processor.currentBank.programs[0];
    const auto& quiet = processor.currentBank.programs[1];

    // Trims from files are limited to 0.01..100; values are kept as the file has them.
    EXPECT_EQ (loud.trim, 100.0f);
    EXPECT_EQ (quiet.trim, 0.01f);
    // Out-of-range values are stored in the bank exactly as read: 50 for Volume and -4 for the
    // voices row.
    EXPECT_EQ (loud.values[(size_t) volume], 50.0f);
    EXPECT_EQ (quiet.values[(size_t) voices], -4.0f);

    // Rows without an element hold their defaults.
    for (int row = 0; row < kNumParameters; ++row)
    {
        if (row != volume)
            EXPECT_EQ (loud.values[(size_t) row], kParameterTable[(size_t) row].defaultValue) << kParameterTable[(size_t) row].name;
        if (row != voices)
            EXPECT_EQ (quiet.values[(size_t) row], kParameterTable[(size_t) row].defaultValue) << kParameterTable[(size_t) row].name;
    }

    // Applying a program limits each value into its row's range.
    EXPECT_EQ (processor.trim.load(), 100.0f);
    // Applying program 0 limits Volume's stored 50 to its maximum of 6.
    EXPECT_EQ (processor.rawParameters[(size_t) volume]->load(), 6.0f);
    processor.setCurrentProgram (1);
    // Program 1's -4 is raised to the voices row's minimum. Its Volume has no element, so the
    // default is applied.
    EXPECT_EQ (processor.rawParameters[(size_t) voices]->load(), kParameterTable[(size_t) voices].min);
    EXPECT_EQ (processor.rawParameters[(size_t) volume]->load(), kParameterTable[(size_t) volume].defaultValue);
    processor.setCurrentProgram (0);
    EXPECT_EQ (processor.rawParameters[(size_t) volume]->load(), 6.0f);
    // Reapplying program 0 limits the live value again, while the bank still holds the 50 read
    // from the file.
    EXPECT_EQ (processor.currentBank.programs[0].values[(size_t) volume], 50.0f);
}
