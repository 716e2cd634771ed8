/*
 * Tests state save and restore: getStateInformation writes XML in JUCE's binary block form, a
 * Duvon root with program, programName and trim attributes and one PARAM child per parameter, and
 * setStateInformation reads it back. The restore clamps or falls back attribute by attribute and
 * leaves the processor as it was when the bytes or root tag are rejected. Helpers build state
 * blocks from XML text and capture everything a restore can change, so that states before and
 * after a restore can be compared.
 */
#include "DuvonProcessor.h"
#include "DuvonTestParameters.h"
#include "EveryProgramWritten.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // When the XML text does not parse, the test fails here and an empty block is returned.
    juce::MemoryBlock stateBytes (const juce::String& xmlText)
    {
        juce::MemoryBlock block;
        const auto xml = juce::parseXML (xmlText);
        EXPECT_NE (xml, nullptr) << xmlText;
        if (xml != nullptr)
            juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block;
    }

    void apply (DuvonProcessor& p, const juce::MemoryBlock& block)
    {
        p.setStateInformation (block.getData(), (int) block.getSize());
    }

    // Everything a state restore may change.
    struct Snapshot
    {
        std::vector<float> values;
        int program;
        float trim;
        juce::StringArray names;

        // Captures program, trim, the plain value of every row and every program name.
        explicit Snapshot (DuvonProcessor& p) : program (p.getCurrentProgram()), trim (p.trim.load())
        {
            for (int row = 0; row < kNumParameters; ++row)
                values.push_back (plain (p, row));
            for (int i = 0; i < p.getNumPrograms(); ++i)
                names.add (p.getProgramName (i));
        }

        bool operator== (const Snapshot& o) const
        {
            // Exact float comparison works because a rejected restore should leave each value
            // exactly as it was.
            return values == o.values && program == o.program && trim == o.trim && names == o.names;
        }
    };

    // A processor moved away from its defaults, so that "unchanged" means something.
    void moveAway (DuvonProcessor& p)
    {
        // Program 3 and trim 0.7 are repeated in the XML of the ParamChildren cases, so there only
        // the PARAM children vary.
        p.setCurrentProgram (3);
        setPlain (p, Row::cutoff1, 2.5f);
        setPlain (p, Row::osc2Octave, -1.0f);
        p.trim.store (0.7f);
    }
}

TEST (DuvonState, RoundTripsIntoANewProcessor)
{
    DuvonProcessor source;
    // A program other than 0 and a renamed program check that both the selected program and its
    // name survive the round trip.
    source.setCurrentProgram (17);
    source.changeProgramName (17, "Glass Steps");
    source.trim.store (1.75f);
    setPlain (source, Row::cutoff1, 3.21f);
    // Menu rows, a clock divide and a negative step value are included alongside a continuous
    // cutoff.
    setPlain (source, Row::runMode, 2.0f);
    setPlain (source, Row::clockDivide, 24.0f);
    setPlain (source, Row::stepBH, -1.5f);

    juce::MemoryBlock block;
    source.getStateInformation (block);

    DuvonProcessor restored;
    apply (restored, block);

    EXPECT_EQ (restored.getCurrentProgram(), 17);
    EXPECT_EQ (restored.getProgramName (17), juce::String ("Glass Steps"));
    EXPECT_FLOAT_EQ (restored.trim.load(), 1.75f);

    // Every row is compared, and a failure names the row's id.
    for (int row = 0; row < kNumParameters; ++row)
        EXPECT_FLOAT_EQ (plain (restored, row), plain (source, row)) << kParameterTable[(size_t) row].id;

    // The live tree never carries the extra attributes.
    EXPECT_FALSE (restored.parameters.state.hasProperty ("program"));
    // program and trim are attributes of the written XML only, never properties of the parameters
    // tree of either processor.
    EXPECT_FALSE (source.parameters.state.hasProperty ("trim"));
}

TEST (DuvonState, BytesAreTheXmlBlockForm)
{
    DuvonProcessor p;
    juce::MemoryBlock block;
    p.getStateInformation (block);

    // The block has an 8-byte header (magic word, then length), the XML text and a final zero
    // byte, so it must be longer than 9 bytes.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    // The first four bytes must be the fixed magic value that getXmlFromBinary checks.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    // The length field counts the text after the header without the trailing zero: total size
    // minus 9.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) (block.getSize() - 9));
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("Duvon"));
    // A new processor writes program 0 and that program's current name.
    EXPECT_EQ (xml->getIntAttribute ("program", -1), 0);
    EXPECT_EQ (xml->getStringAttribute ("programName"), p.getProgramName (0));
    EXPECT_EQ (xml->getNumChildElements(), kNumParameters);
}

TEST (DuvonState, ClampsAndFallsBack)
{
    const juce::String longName ("A forty character program name for tests");
    // Asserted so that the "long name kept whole" case tests a name of exactly 40 characters.
    ASSERT_EQ (longName.length(), 40);

    struct Case { const char* what; juce::String attributes; int program; float trim; juce::String name; };
    // Programs clamp to 0..126 and fractions truncate (7.9 gives 7); a missing, NaN or textual
    // program gives 0. Trim clamps to 0.01..100, and a NaN, infinite or overflowing trim falls
    // back to 1.0.
    const Case cases[] {
        { "program past the end", "program=\"500\"", 126, 1.0f, {} },
        { "negative program", "program=\"-3\"", 0, 1.0f, {} },
        { "no program", "", 0, 1.0f, {} },
        { "fractional program", "program=\"7.9\"", 7, 1.0f, {} },
        { "program beyond any integer", "program=\"99999999999\"", 126, 1.0f, {} },
        { "program nan", "program=\"nan\"", 0, 1.0f, {} },
        { "program text", "program=\"first\"", 0, 1.0f, {} },
        { "trim 0", "program=\"2\" trim=\"0\"", 2, 0.01f, {} },
        { "trim 250", "trim=\"250\"", 0, 100.0f, {} },
        { "trim nan", "trim=\"nan\"", 0, 1.0f, {} },
        { "trim inf", "trim=\"inf\"", 0, 1.0f, {} },
        { "trim huge exponent", "trim=\"1e999\"", 0, 1.0f, {} },
        { "trim in range", "trim=\"0.5\"", 0, 0.5f, {} },
        { "long name kept whole", "program=\"9\" programName=\"" + longName + "\"", 9, 1.0f, longName },
        { "empty name ignored", "program=\"9\" programName=\"\"", 9, 1.0f, {} },
        { "name with spaces kept as it is", "programName=\"  Spaced  \"", 0, 1.0f, "  Spaced  " },
    };

    for (const auto& c : cases)
    {
        DuvonProcessor p;
        // Trim is 0.3 before the restore, so the expected 1.0 shows that a missing or unusable
        // trim resets to 1.0 rather than keeping the old value.
        p.trim.store (0.3f);
        // The name is read before the restore; when a case expects an empty name, the program's
        // name must stay unchanged.
        const auto before = p.getProgramName (c.program);

        apply (p, stateBytes ("<Duvon " + c.attributes + "/>"));

        EXPECT_EQ (p.getCurrentProgram(), c.program) << c.what;
        EXPECT_FLOAT_EQ (p.trim.load(), c.trim) << c.what;
        EXPECT_EQ (p.getProgramName (c.program), c.name.isEmpty() ? before : c.name) << c.what;
    }
}

TEST (DuvonState, RootTagIgnoresLetterCase)
{
    for (auto* tag : { "Duvon", "DUVON", "duvon" })
    {
        DuvonProcessor p;
        // The root tag is matched without regard to letter case.
        apply (p, stateBytes (juce::String ("<") + tag + " program=\"5\"><PARAM id=\"cutoff1\" value=\"1.25\"/></" + tag + ">"));
        EXPECT_EQ (p.getCurrentProgram(), 5) << tag;
        EXPECT_FLOAT_EQ (plain (p, Row::cutoff1), 1.25f) << tag;

        // The restored tree keeps the state type's own spelling.
        juce::MemoryBlock block;
        p.getStateInformation (block);
        // Written back, the root is spelled "Duvon" whatever spelling was read.
        EXPECT_TRUE (juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize())->hasTagNameIgnoringNamespace ("Duvon"));
        EXPECT_EQ (p.parameters.state.getType().toString(), juce::String ("Duvon")) << tag;
    }
}

TEST (DuvonState, ParamChildren)
{
    struct Case { const char* what; const char* children; int row; float expected; };
    // Values relative to moveAway: cutoff1 2.5, osc2Octave -1.
    const Case cases[] {
        { "value applied", "<PARAM id=\"cutoff1\" value=\"7.5\"/>", Row::cutoff1, 7.5f },
        { "value clamped", "<PARAM id=\"cutoff1\" value=\"99\"/>", Row::cutoff1, 10.0f },
        { "missing child keeps value", "<PARAM id=\"cutoff2\" value=\"1\"/>", Row::cutoff1, 2.5f },
        { "nan keeps value", "<PARAM id=\"cutoff1\" value=\"nan\"/>", Row::cutoff1, 2.5f },
        { "inf keeps value", "<PARAM id=\"osc2Octave\" value=\"-inf\"/>", Row::osc2Octave, -1.0f },
        { "missing value keeps value", "<PARAM id=\"cutoff1\"/>", Row::cutoff1, 2.5f },
        { "text keeps value", "<PARAM id=\"cutoff1\" value=\"soft\"/>", Row::cutoff1, 2.5f },
        { "first usable entry wins", "<PARAM id=\"cutoff1\"/><PARAM id=\"cutoff1\" value=\"4\"/><PARAM id=\"cutoff1\" value=\"8\"/>", Row::cutoff1, 4.0f },
        { "unknown id ignored", "<PARAM id=\"nothing\" value=\"3\"/>", Row::cutoff1, 2.5f },
    };

    for (const auto& c : cases)
    {
        DuvonProcessor p;
        moveAway (p);
        // program and trim match moveAway, so only the PARAM children under test change anything.
        apply (p, stateBytes (juce::String ("<Duvon program=\"3\" trim=\"0.7\">") + c.children + "</Duvon>"));
        // The tolerance allows for the round trip through the parameter's normalised value.
        EXPECT_NEAR (plain (p, c.row), c.expected, 1.0e-5f) << c.what;
    }
}

TEST (DuvonState, RejectedInputChangesNothing)
{
    const auto valid = stateBytes ("<Duvon program=\"5\" trim=\"2\"><PARAM id=\"cutoff1\" value=\"9\"/></Duvon>");

    auto patched = [&] (std::function<void (juce::MemoryBlock&)> change)
    {
        // Each patched case edits its own copy of the valid block.
        juce::MemoryBlock b (valid);
        change (b);
        return b;
    };
    // Writes a 32-bit length, least significant byte first, into header bytes 4 to 7.
    auto setLength = [] (juce::uint32 length)
    {
        return [length] (juce::MemoryBlock& b)
        {
            auto* bytes = static_cast<juce::uint8*> (b.getData());
            for (int i = 0; i < 4; ++i)
                bytes[4 + i] = (juce::uint8) (length >> (8 * i));
        };
    };

    // The fixed seed makes the 600 noise bytes the same on every run.
    juce::Random random (7);
    juce::MemoryBlock noise (600);
    random.fillBitsRandomly (noise.getData(), noise.getSize());

    struct Case { const char* what; juce::MemoryBlock bytes; };
    // Covers a foreign or prefixed root, an empty block, a bare 8-byte header, a flipped magic
    // byte, zero or oversized lengths, a non-XML first character at byte 8, truncated XML and
    // random bytes.
    const Case cases[] {
        { "foreign root", stateBytes ("<Vantle program=\"5\" trim=\"2\"><PARAM id=\"cutoff1\" value=\"9\"/></Vantle>") },
        { "root with a prefix", stateBytes ("<DuvonX program=\"5\"/>") },
        { "empty", {} },
        { "only the header", juce::MemoryBlock (valid.getData(), 8) },
        { "wrong magic", patched ([] (juce::MemoryBlock& b) { static_cast<char*> (b.getData())[0] ^= 0x55; }) },
        { "zero length", patched (setLength (0)) },
        { "length with top bit", patched (setLength (0x80000010u)) },
        { "text not xml", patched ([] (juce::MemoryBlock& b) { static_cast<char*> (b.getData())[8] = '#'; }) },
        { "truncated xml", juce::MemoryBlock (valid.getData(), valid.getSize() / 2) },
        { "random bytes", noise },
    };

    for (const auto& c : cases)
    {
        DuvonProcessor p;
        moveAway (p);
        // Renaming program 3 lets the name comparison catch a restore that resets names.
        p.changeProgramName (3, "Kept Name");
        // Captured after every change, so any change made by setStateInformation makes the
        // comparison fail.
        const Snapshot before (p);

        p.setStateInformation (c.bytes.getData(), (int) c.bytes.getSize());
        EXPECT_TRUE (Snapshot (p) == before) << c.what;
    }
}

// What this version writes for every factory program, state and patch file, pinned; and a
// state restored into a new processor is written again byte for byte.
TEST (DuvonState, WrittenBytesOfTheFactoryProgramsStayTheSame)
{
    DuvonProcessor p;
    ByteDigest states, patches;
    EveryProgramWritten<DuvonProcessor> how;
    // Patch files are written through savePatchFile with the .duvon extension.
    how.savePatch = [] (DuvonProcessor& processor, const juce::File& file) { return processor.savePatchFile (file); };
    how.patchExtension = ".duvon";
    digestEveryProgramWritten (p, how, states, &patches);

    // Pinned digests of every factory program's written state and patch bytes; any change to what
    // is written shows up as a different value.
    EXPECT_EQ (states.value(), 9872002985709058267ull);
    EXPECT_EQ (patches.value(), 10484170481973449197ull);
}
