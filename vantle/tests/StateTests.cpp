/*
 * Checks the processor's saved state. getStateInformation writes a header, one line of XML and a
 * trailing zero byte. setStateInformation reads back the program index, program name, trim and
 * PARAM entries, clamping or ignoring bad values. The helpers fix the program list, wrap XML text
 * as a state, apply it, and capture everything a restore could change. The last test pins digests
 * of what is written for the factory programs, both as states and as patch files.
 */
#include "VantleDocumentTestSupport.h"
#include "EveryProgramWritten.h"

#include <gtest/gtest.h>

// The plug-in state: what is written, and how a restore reads each attribute and entry.
TEST (VantleState, RoundTripRestoresParametersProgramNameAndTrim)
{
    VantleProcessor source;
    // Eight named programs with trim 1 are given, so program names and indices are known whatever
    // the factory data holds.
    givePrograms (source, 8);
    source.setCurrentProgram (5);
    // Parameters are moved away from their program values with seed 0.21, so a restore that did
    // nothing would show.
    scramble (source, 0.21f);
    source.changeProgramName (5, "Night Lead");
    source.trim = 3.25f;

    juce::MemoryBlock block;
    source.getStateInformation (block);

    // A fresh processor with the same program list must get back the parameters, program 5, its
    // new name and the trim.
    VantleProcessor restored;
    givePrograms (restored, 8);
    applyState (restored, block);

    for (int r = 0; r < kNumParameters; ++r)
        EXPECT_FLOAT_EQ (plain (restored, r), plain (source, r)) << kParameterTable[(size_t) r].id;
    EXPECT_EQ (restored.getCurrentProgram(), 5);
    EXPECT_EQ (restored.getProgramName (5), "Night Lead");
    EXPECT_EQ (restored.trim.load(), 3.25f);
    // A program other than the current one keeps the name givePrograms gave it.
    EXPECT_EQ (restored.getProgramName (4), "Program 4");
}

TEST (VantleState, BlockLayoutIsOneLineOfXmlWithAttributesInOrder)
{
    VantleProcessor p;
    givePrograms (p, 4);
    p.setCurrentProgram (2);
    juce::MemoryBlock block;
    p.getStateInformation (block);

    // Eight header bytes plus at least one text byte and the terminator.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    // The second little-endian word is the text length. The block must hold exactly 8 bytes of
    // header, that many text bytes, and one zero byte.
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    ASSERT_EQ (block.getSize(), 8u + length + 1u);
    EXPECT_EQ (bytes[8 + length], 0);

    const juce::String text (juce::CharPointer_UTF8 ((const char*) bytes + 8), (size_t) length);
    EXPECT_TRUE (text.startsWith ("<?xml"));
    // Neither a carriage return nor a line feed may appear, so the XML is one line.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    // Attributes come in the order program, programName, trim, and all of them before the first
    // PARAM. A positive index also shows that something, the XML declaration, precedes program.
    const int program = text.indexOf ("program=\""), name = text.indexOf ("programName="), trimAt = text.indexOf ("trim=");
    EXPECT_GT (program, 0);
    EXPECT_LT (program, name);
    EXPECT_LT (name, trimAt);
    EXPECT_LT (trimAt, text.indexOf ("<PARAM"));
}

TEST (VantleState, AttributesAreClampedOrFallBack)
{
    struct Case
    {
        const char* what;
        juce::String attributes;
        int program;
        float trim;
        juce::String nameOfProgram;
    };
    // With 10 programs, the index is clamped to 0..9 (500 gives 9, -3 gives 0), and a missing
    // index gives 0. Trim is clamped to 0.01..100 and becomes 1 when missing or not finite; 1e999
    // overflows to infinity. The name is kept exactly as stored, spaces and length included, and
    // an empty name leaves the existing one.
    const Case cases[] = {
        { "index past the end", "program=\"500\" trim=\"2\"", 9, 2.0f, "Program 9" },
        { "negative index", "program=\"-3\" trim=\"2\"", 0, 2.0f, "Program 0" },
        { "huge trim", "program=\"1\" trim=\"1000\"", 1, 100.0f, "Program 1" },
        { "tiny trim", "program=\"1\" trim=\"0.0001\"", 1, 0.01f, "Program 1" },
        { "missing trim", "program=\"1\"", 1, 1.0f, "Program 1" },
        { "missing index", "trim=\"0.5\"", 0, 0.5f, "Program 0" },
        { "nan trim", "program=\"1\" trim=\"nan\"", 1, 1.0f, "Program 1" },
        { "infinite trim", "program=\"1\" trim=\"-inf\"", 1, 1.0f, "Program 1" },
        { "overflowing trim", "program=\"1\" trim=\"1e999\"", 1, 1.0f, "Program 1" },
        { "name as stored", "program=\"3\" programName=\"  An untrimmed name longer than thirty-two characters \"", 3, 1.0f,
          "  An untrimmed name longer than thirty-two characters " },
        { "empty name", "program=\"3\" programName=\"\"", 3, 1.0f, "Program 3" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        VantleProcessor p;
        givePrograms (p, 10);
        // Starting on program 4 shows that a missing index moves to 0 rather than keeping the
        // current program.
        p.setCurrentProgram (4);
        applyState (p, stateFromXml ("<Vantle " + c.attributes + ">" + paramXml ("cutoff", "3") + "</Vantle>"));
        EXPECT_EQ (p.getCurrentProgram(), c.program);
        EXPECT_EQ (p.trim.load(), c.trim);
        EXPECT_EQ (p.getProgramName (c.program), c.nameOfProgram);
        // The PARAM entry applies in every case, so bad attributes never block the parameters.
        EXPECT_FLOAT_EQ (plain (p, VantleRow::cutoff), 3.0f);
    }
}

TEST (VantleState, RootTagIsComparedWithoutCaseAndForeignRootsAreIgnored)
{
    const struct
    {
        const char* root;
        bool accepted;
    } cases[] = { { "Vantle", true }, { "VANTLE", true }, { "vantle", true }, { "Duvon", false }, { "VantleX", false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.root);
        VantleProcessor p;
        givePrograms (p, 4);
        // Captured before the restore, so a rejected root can be shown to change nothing at all.
        const Observed before (p);
        const juce::String root (c.root);
        applyState (p, stateFromXml ("<" + root + " program=\"2\" trim=\"4\">" + paramXml ("cutoff", "1.5") + "</" + root + ">"));
        if (c.accepted)
        {
            EXPECT_EQ (p.getCurrentProgram(), 2);
            EXPECT_EQ (p.trim.load(), 4.0f);
            EXPECT_FLOAT_EQ (plain (p, VantleRow::cutoff), 1.5f);

            // What is written afterwards carries the state type, whatever the case read.
            juce::MemoryBlock saved;
            p.getStateInformation (saved);
            // The state is saved as the tag Vantle even when it was read as VANTLE or vantle; the
            // patch file is checked the same way.
            const auto state = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
            ASSERT_NE (state, nullptr);
            EXPECT_EQ (state->getTagName(), "Vantle");
            const auto patch = tempPatch ("root-case.vantlepatch");
            ASSERT_TRUE (p.savePatchFile (patch));
            const auto patchXml = juce::parseXML (patch);
            ASSERT_NE (patchXml, nullptr);
            EXPECT_EQ (patchXml->getTagName(), "Vantle");
            patch.deleteFile();
        }
        else
        {
            EXPECT_TRUE (Observed (p) == before);
        }
    }
}

TEST (VantleState, ParamValuesThatAreNotFiniteKeepTheirParameter)
{
    VantleProcessor p;
    givePrograms (p, 2);
    // Known values are set first, so a value that is kept can be told apart from one that is
    // written.
    setPlain (p, VantleRow::cutoff, 6.0f);
    setPlain (p, VantleRow::resonance, 2.0f);
    setPlain (p, VantleRow::volume, 1.0f);
    setPlain (p, VantleRow::width, 1.0f);
    // nan, inf and -1e999 (negative infinity) are skipped. 1e300 is finite as a double, so it is
    // clamped. 2.5 is in range and is applied.
    applyState (p, stateFromXml ("<Vantle>" + paramXml ("cutoff", "nan") + paramXml ("resonance", "inf")
                                 + paramXml ("volume", "-1e999") + paramXml ("width", "1e300") + paramXml ("oscMix", "2.5")
                                 + "</Vantle>"));
    EXPECT_FLOAT_EQ (plain (p, VantleRow::cutoff), 6.0f);
    EXPECT_FLOAT_EQ (plain (p, VantleRow::resonance), 2.0f);
    EXPECT_FLOAT_EQ (plain (p, VantleRow::volume), 1.0f);
    EXPECT_FLOAT_EQ (plain (p, VantleRow::width), 2.0f); // finite but huge: clamped to the top
    EXPECT_FLOAT_EQ (plain (p, VantleRow::oscMix), 2.5f);
}

TEST (VantleState, ProgramFieldsDoNothingWithoutPrograms)
{
    VantleProcessor p;
    // With no programs, the program index and name are ignored, while trim and parameters still
    // apply.
    p.programs.clear();
    applyState (p, stateFromXml ("<Vantle program=\"5\" programName=\"Ghost\" trim=\"2\">" + paramXml ("cutoff", "4")
                                 + "</Vantle>"));
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getNumPrograms(), 0);
    EXPECT_EQ (p.trim.load(), 2.0f);
    EXPECT_FLOAT_EQ (plain (p, VantleRow::cutoff), 4.0f);

    // A state written without programs must still restore into another processor with none.
    juce::MemoryBlock block;
    p.getStateInformation (block);
    VantleProcessor other;
    other.programs.clear();
    applyState (other, block);
    EXPECT_FLOAT_EQ (plain (other, VantleRow::cutoff), 4.0f);
}


// What this version writes for every factory program, state and patch file, pinned; and a
// state restored into a new processor is written again byte for byte.
TEST (VantleState, WrittenBytesOfTheFactoryProgramsStayTheSame)
{
    VantleProcessor p;
    ByteDigest states, patches;
    EveryProgramWritten<VantleProcessor> how;
    // The shared digest helper writes patches through this callback and tags the files with the
    // extension.
    how.savePatch = [] (VantleProcessor& processor, const juce::File& file) { return processor.savePatchFile (file); };
    how.patchExtension = ".vantlepatch";
    digestEveryProgramWritten (p, how, states, &patches);

    // Any change to any byte written for any program changes these digests.
    EXPECT_EQ (states.value(), 6667646205125375166ull);
    EXPECT_EQ (patches.value(), 1577944315528770235ull);
}
