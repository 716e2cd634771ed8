#include "VantleProcessor.h"
#include "VantleTestParameters.h"
#include "ByteDigest.h"
#include "FinishesWithin.h"
#include "HostileDocuments.h"
#include "VantleNumberText.h"
#include "NumberTextCases.h"
#include "VantleXmlReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// A processor with a known program list, whatever the factory data holds.
void givePrograms (VantleProcessor& p, int count)
{
    p.programs.resize ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        p.programs[(size_t) i].name = "Program " + juce::String (i);
        p.programs[(size_t) i].trim = 1.0f;
    }
}

// Every value a state or patch may change, to show that a rejected input changed nothing.
struct Observed
{
    std::vector<float> values;
    int program = 0;
    float trim = 0.0f;
    std::vector<juce::String> names;

    explicit Observed (VantleProcessor& p)
    {
        for (int r = 0; r < kNumParameters; ++r)
            values.push_back (plain (p, r));
        program = p.getCurrentProgram();
        trim = p.trim.load();
        for (int i = 0; i < p.getNumPrograms(); ++i)
            names.push_back (p.getProgramName (i));
    }

    bool operator== (const Observed& o) const
    {
        return values == o.values && program == o.program && trim == o.trim && names == o.names;
    }
};

// Moves every parameter away from its program value so a restore is visible.
void scramble (VantleProcessor& p, float seed)
{
    for (int r = 0; r < kNumParameters; ++r)
    {
        const auto& row = kParameterTable[(size_t) r];
        const float t = std::fmod (seed + 0.37f * (float) r, 1.0f);
        setPlain (p, r, row.min + (row.max - row.min) * t);
    }
}

juce::MemoryBlock stateFromXml (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    const auto xml = juce::parseXML (xmlText);
    if (xml != nullptr)
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

void applyState (VantleProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

juce::MemoryBlock header (juce::uint32 magic, juce::uint32 length)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt ((int) magic);
    out.writeInt ((int) length);
    return block;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return false;
    return true;
}

// Plays a chord through a few blocks; true when every sample is finite.
bool rendersFinite (VantleProcessor& p)
{
    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    bool finite = true;
    for (int b = 0; b < 20; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            for (int note : { 60, 64, 67 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        p.processBlock (buffer, midi);
        finite = finite && allFinite (buffer);
    }
    return finite;
}

void expectSane (VantleProcessor& p)
{
    for (int r = 0; r < kNumParameters; ++r)
    {
        const float v = plain (p, r);
        ASSERT_TRUE (std::isfinite (v)) << kParameterTable[(size_t) r].id;
        ASSERT_GE (v, kParameterTable[(size_t) r].min);
        ASSERT_LE (v, kParameterTable[(size_t) r].max);
    }
    const float t = p.trim.load();
    ASSERT_TRUE (std::isfinite (t));
    ASSERT_GE (t, 0.01f);
    ASSERT_LE (t, 100.0f);
    ASSERT_GE (p.getCurrentProgram(), 0);
    ASSERT_LT (p.getCurrentProgram(), juce::jmax (1, p.getNumPrograms()));
}

juce::String paramXml (const char* id, const juce::String& value)
{
    return "<PARAM id=\"" + juce::String (id) + "\" value=\"" + value + "\"/>";
}

juce::File tempPatch (const juce::String& name)
{
    auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vantle-state-tests");
    dir.createDirectory();
    return dir.getChildFile (name);
}
} // namespace

//==============================================================================
TEST (VantleState, RoundTripRestoresParametersProgramNameAndTrim)
{
    VantleProcessor source;
    givePrograms (source, 8);
    source.setCurrentProgram (5);
    scramble (source, 0.21f);
    source.changeProgramName (5, "Night Lead");
    source.trim = 3.25f;

    juce::MemoryBlock block;
    source.getStateInformation (block);

    VantleProcessor restored;
    givePrograms (restored, 8);
    applyState (restored, block);

    for (int r = 0; r < kNumParameters; ++r)
        EXPECT_FLOAT_EQ (plain (restored, r), plain (source, r)) << kParameterTable[(size_t) r].id;
    EXPECT_EQ (restored.getCurrentProgram(), 5);
    EXPECT_EQ (restored.getProgramName (5), "Night Lead");
    EXPECT_EQ (restored.trim.load(), 3.25f);
    EXPECT_EQ (restored.getProgramName (4), "Program 4");
}

TEST (VantleState, BlockLayoutIsOneLineOfXmlWithAttributesInOrder)
{
    VantleProcessor p;
    givePrograms (p, 4);
    p.setCurrentProgram (2);
    juce::MemoryBlock block;
    p.getStateInformation (block);

    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    ASSERT_EQ (block.getSize(), 8u + length + 1u);
    EXPECT_EQ (bytes[8 + length], 0);

    const juce::String text (juce::CharPointer_UTF8 ((const char*) bytes + 8), (size_t) length);
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    const int program = text.indexOf ("program=\""), name = text.indexOf ("programName="), trimAt = text.indexOf ("trim=");
    EXPECT_GT (program, 0);
    EXPECT_LT (program, name);
    EXPECT_LT (name, trimAt);
    EXPECT_LT (trimAt, text.indexOf ("<PARAM"));
}

TEST (VantleState, AttributeClampsAndFallbacks)
{
    struct Case
    {
        const char* what;
        juce::String attributes;
        int program;
        float trim;
        juce::String nameOfProgram;
    };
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
        p.setCurrentProgram (4);
        applyState (p, stateFromXml ("<Vantle " + c.attributes + ">" + paramXml ("cutoff", "3") + "</Vantle>"));
        EXPECT_EQ (p.getCurrentProgram(), c.program);
        EXPECT_EQ (p.trim.load(), c.trim);
        EXPECT_EQ (p.getProgramName (c.program), c.nameOfProgram);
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
    setPlain (p, VantleRow::cutoff, 6.0f);
    setPlain (p, VantleRow::resonance, 2.0f);
    setPlain (p, VantleRow::volume, 1.0f);
    setPlain (p, VantleRow::width, 1.0f);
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
    p.programs.clear();
    applyState (p, stateFromXml ("<Vantle program=\"5\" programName=\"Ghost\" trim=\"2\">" + paramXml ("cutoff", "4")
                                 + "</Vantle>"));
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getNumPrograms(), 0);
    EXPECT_EQ (p.trim.load(), 2.0f);
    EXPECT_FLOAT_EQ (plain (p, VantleRow::cutoff), 4.0f);

    juce::MemoryBlock block;
    p.getStateInformation (block);
    VantleProcessor other;
    other.programs.clear();
    applyState (other, block);
    EXPECT_FLOAT_EQ (plain (other, VantleRow::cutoff), 4.0f);
}

TEST (VantleState, HostileBlocksChangeNothing)
{
    std::vector<std::pair<const char*, juce::MemoryBlock>> cases;
    cases.push_back ({ "empty", {} });
    cases.push_back ({ "four bytes", juce::MemoryBlock ("VC2!", 4) });
    cases.push_back ({ "header only", header (0x21324356, 10) });
    {
        auto b = header (0x12345678, 20);
        b.append ("<Vantle program=\"2\"/>", 21);
        cases.push_back ({ "wrong magic", b });
    }
    {
        auto b = header (0x21324356, 0);
        b.append ("<Vantle program=\"2\"/>", 21);
        cases.push_back ({ "zero length", b });
    }
    {
        auto b = header (0x21324356, 0x80000000u);
        b.append ("<Vantle program=\"2\"/>", 21);
        cases.push_back ({ "length of 2^31", b });
    }
    {
        auto b = header (0x21324356, 40);
        b.append ("<Vantle program=\"2\" trim=", 25);
        cases.push_back ({ "truncated text", b });
    }
    {
        auto b = header (0x21324356, 12);
        b.append ("not xml at all", 14);
        cases.push_back ({ "text that is not xml", b });
    }
    cases.push_back ({ "cut after a child", stateFromXml ("<Vantle program=\"2\" trim=\"5\"/>") });
    {
        const juce::String text ("<?xml version=\"1.0\"?><Vantle program=\"2\"><PARAM id=\"cutoff\" value=\"1\"/>");
        auto b = header (0x21324356, (juce::uint32) text.getNumBytesAsUTF8());
        b.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
        cases.back() = { "cut after a child", b };
    }
    cases.push_back ({ "foreign root", stateFromXml ("<MirelBank program=\"2\" trim=\"5\"/>") });
    {
        juce::MemoryBlock b;
        std::mt19937 random (7);
        for (int i = 0; i < 600; ++i)
            b.append (std::vector<char> (1, (char) (random() & 0xff)).data(), 1);
        cases.push_back ({ "random bytes", b });
    }

    VantleProcessor p;
    givePrograms (p, 6);
    p.setCurrentProgram (1);
    scramble (p, 0.6f);
    for (const auto& [what, block] : cases)
    {
        SCOPED_TRACE (what);
        const Observed before (p);
        applyState (p, block);
        EXPECT_TRUE (Observed (p) == before);
    }
    p.setStateInformation (nullptr, 100);
    EXPECT_TRUE (rendersFinite (p));
}

TEST (VantleState, FuzzedStatesNeverLeaveAnInsaneProcessor)
{
    VantleProcessor source;
    givePrograms (source, 6);
    juce::MemoryBlock valid;
    source.getStateInformation (valid);

    const char* tokens[] = { "nan", "inf", "-inf", "1e999", "-1e38", "\"", "<", "/>", "PARAM", "value=", "999999999999" };
    std::mt19937 random (20261216);
    VantleProcessor p;
    givePrograms (p, 6);
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 2000.0;
    for (int i = 0; i < 4000 && juce::Time::getMillisecondCounterHiRes() < deadline; ++i)
    {
        juce::MemoryBlock block (valid);
        auto* bytes = static_cast<char*> (block.getData());
        const int edits = 1 + (int) (random() % 6);
        for (int e = 0; e < edits; ++e)
        {
            const size_t at = random() % block.getSize();
            switch (random() % 4)
            {
                case 0: bytes[at] = (char) (random() & 0xff); break;
                case 1: block.setSize (juce::jmax ((size_t) 1, at)); bytes = static_cast<char*> (block.getData()); break;
                default:
                {
                    if (at < 8)
                        break;
                    const char* token = tokens[random() % std::size (tokens)];
                    const size_t len = std::strlen (token);
                    if (at + len < block.getSize())
                        std::memcpy (bytes + at, token, len);
                    break;
                }
            }
        }
        applyState (p, block);
        expectSane (p);
        if (HasFatalFailure())
            return;
    }
    EXPECT_TRUE (rendersFinite (p));
}

//==============================================================================
TEST (VantlePatch, RoundTripSetsParametersAndNameButKeepsProgramAndTrim)
{
    VantleProcessor source;
    givePrograms (source, 8);
    source.setCurrentProgram (2);
    scramble (source, 0.73f);
    source.changeProgramName (2, "Glass Bells");
    const auto file = tempPatch ("roundtrip.vantlepatch");
    ASSERT_TRUE (source.savePatchFile (file));

    VantleProcessor target;
    givePrograms (target, 8);
    target.setCurrentProgram (6);
    target.trim = 0.75f;
    ASSERT_TRUE (target.loadPatchFile (file));
    for (int r = 0; r < kNumParameters; ++r)
        EXPECT_FLOAT_EQ (plain (target, r), plain (source, r)) << kParameterTable[(size_t) r].id;
    EXPECT_EQ (target.getCurrentProgram(), 6);
    EXPECT_EQ (target.getProgramName (6), "Glass Bells");
    EXPECT_EQ (target.trim.load(), 0.75f);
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
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n  <PARAM id=\"osc1Octave\""));
    const auto root = juce::parseXML (file);
    ASSERT_NE (root, nullptr);
    EXPECT_TRUE (root->hasTagName ("Vantle"));
    EXPECT_EQ (root->getStringAttribute ("name"), "Warm Pad");
    EXPECT_FALSE (root->hasAttribute ("program"));
    EXPECT_FALSE (root->hasAttribute ("trim"));
    EXPECT_EQ (root->getNumChildElements(), kNumParameters);
}

TEST (VantlePatch, LoadingRules)
{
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
        const Observed before (p);

        EXPECT_EQ (p.loadPatchFile (file), c.loaded);
        if (c.row >= 0)
            EXPECT_FLOAT_EQ (plain (p, c.row), c.expected);
        EXPECT_EQ (p.getProgramName (1), c.name);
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
    EXPECT_FALSE (p.loadPatchFile (tempPatch ("does-not-exist.vantlepatch")));
    EXPECT_FALSE (p.loadPatchFile (juce::File()));
    EXPECT_FALSE (p.loadPatchFile (tempPatch ("")));
    EXPECT_TRUE (Observed (p) == before);
    EXPECT_FALSE (p.savePatchFile (tempPatch ("no-such-folder").getChildFile ("x").getChildFile ("y.vantlepatch")));
}

TEST (VantlePatch, FuzzedPatchesNeverLeaveAnInsaneProcessor)
{
    VantleProcessor source;
    givePrograms (source, 2);
    const auto validFile = tempPatch ("fuzz-source.vantlepatch");
    ASSERT_TRUE (source.savePatchFile (validFile));
    const auto valid = validFile.loadFileAsString();

    const char* tokens[] = { "nan", "inf", "-inf", "1e999", "\"", "<", ">", "/>", "value=\"", "&#0;", "]]>" };
    std::mt19937 random (99);
    VantleProcessor p;
    givePrograms (p, 2);
    const auto file = tempPatch ("fuzz.vantlepatch");
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 2000.0;
    for (int i = 0; i < 1500 && juce::Time::getMillisecondCounterHiRes() < deadline; ++i)
    {
        juce::String text = valid;
        const int edits = 1 + (int) (random() % 5);
        for (int e = 0; e < edits; ++e)
        {
            const int at = (int) (random() % (unsigned) juce::jmax (1, text.length()));
            switch (random() % 3)
            {
                case 0: text = text.substring (0, at); break;
                case 1: text = text.replaceSection (at, 1, juce::String::charToString ((juce::juce_wchar) (1 + random() % 126))); break;
                default: text = text.replaceSection (at, (int) (random() % 4), tokens[random() % std::size (tokens)]); break;
            }
        }
        ASSERT_TRUE (file.replaceWithText (text));
        p.loadPatchFile (file);
        expectSane (p);
        if (HasFatalFailure())
            return;
    }
    EXPECT_TRUE (rendersFinite (p));
}

// What this version writes for every factory program, state and patch file, pinned; and a
// state restored into a new processor is written again byte for byte.
TEST (VantleState, WrittenBytesOfTheFactoryProgramsStayTheSame)
{
    VantleProcessor p;
    ByteDigest states, patches;
    juce::TemporaryFile patch (".vantlepatch");

    for (int i = 0; i < p.getNumPrograms(); ++i)
    {
        p.setCurrentProgram (i);
        juce::MemoryBlock block;
        p.getStateInformation (block);
        states.add (block);

        VantleProcessor restored;
        restored.setStateInformation (block.getData(), (int) block.getSize());
        juce::MemoryBlock again;
        restored.getStateInformation (again);
        EXPECT_EQ (again, block) << "program " << i;

        ASSERT_TRUE (p.savePatchFile (patch.getFile()));
        patches.addFile (patch.getFile());
    }

    EXPECT_EQ (states.value(), 6667646205125375166ull);
    EXPECT_EQ (patches.value(), 1577944315528770235ull);
}

//==============================================================================
// Documents that hung, over-read, overflowed or lost a parameter: each is handled at once,
// a rejected one changes nothing, and an accepted one saves every parameter exactly once.
namespace
{
int rowOf (const char* id)
{
    for (int r = 0; r < kNumParameters; ++r)
        if (juce::String (kParameterTable[(size_t) r].id) == id)
            return r;
    return -1;
}

// A processor moved off its defaults: program 3 renamed, cutoff at 2.5, trim 0.5.
void prepareForHostileDocuments (VantleProcessor& p)
{
    p.setCurrentProgram (3);
    p.changeProgramName (3, "Kept");
    setPlain (p, rowOf ("cutoff"), 2.5f);
    p.trim = 0.5f;
}

std::vector<const char*> parameterIds()
{
    std::vector<const char*> ids;
    for (const auto& row : kParameterTable)
        ids.push_back (row.id);
    return ids;
}
} // namespace

TEST (VantleHostileDocuments, States)
{
    using namespace HostileDocuments;

    // A parameter without an entry takes its default; one whose value is not a finite number keeps its value.
    const float defaultCutoff = kParameterTable[(size_t) rowOf ("cutoff")].defaultValue;
    const float defaultVolume = kParameterTable[(size_t) rowOf ("volume")].defaultValue;
    const float keptCutoff = 2.5f;

    struct Case
    {
        const char* what;
        std::string text;
        bool accepted;
        float trim, cutoff, volume; // what an accepted state leaves; volume -1: kept
    };

    const Case cases[] {
        { "processing instruction then text", "<Vantle><?a?>b</Vantle>", true, 1.0f, defaultCutoff, defaultVolume },
        { "processing instruction in a PARAM", "<Vantle trim=\"2\"><PARAM id=\"cutoff\" value=\"7\"><?a?>b</PARAM></Vantle>", true, 2.0f, 7.0f, defaultVolume },
        { "data ends inside a UTF-8 sequence", "<Vantle trim=\"2\" programName=\"\xf4", false },
        { "value ends in a cut UTF-8 sequence", "<Vantle trim=\"2\" programName=\"A\xf4\"/>", false },
        { "overlong UTF-8", "<Vantle trim=\"2\" programName=\"\xc0\xaf\"/>", false },
        { "reference to no character", "<Vantle trim=\"2\" programName=\"&#xD800;\"/>", false },
        { "text outside the root", "<Vantle trim=\"2\"/>tail", false },
        { "repeated attribute", "<Vantle trim=\"2\" trim=\"3\"/>", false },
        { "huge exponents", "<Vantle program=\"" + kHugeNumber + "\" trim=\"" + kHugeNumber + "\"><PARAM id=\"cutoff\" value=\""
                                + kHugeNumber + "\"/><PARAM id=\"volume\" value=\"-" + kHugeNumber + "\"/></Vantle>", true, 1.0f, keptCutoff, -1 },
        { "exponent that wraps a 32-bit integer", "<Vantle trim=\"" + kWrappingNumber + "\"><PARAM id=\"cutoff\" value=\"" + kWrappingNumber + "\"/></Vantle>", true, 1.0f, keptCutoff, defaultVolume },
        { "tiny number", "<Vantle trim=\"2\"><PARAM id=\"cutoff\" value=\"" + kTinyNumber + "\"/></Vantle>", true, 2.0f, 0.0f, defaultVolume },
        { "two entries of one id", "<Vantle trim=\"2\"><PARAM id=\"cutoff\" value=\"4\"/><PARAM id=\"cutoff\" value=\"8\"/></Vantle>", true, 2.0f, 4.0f, defaultVolume },
        { "entry without a value", "<Vantle trim=\"2\"><PARAM id=\"cutoff\"/><PARAM id=\"volume\" value=\"0.25\"/></Vantle>", true, 2.0f, defaultCutoff, 0.25f },
        { "entry without a number", "<Vantle trim=\"2\"><PARAM id=\"cutoff\" value=\"soft\"/></Vantle>", true, 2.0f, defaultCutoff, defaultVolume },
        { "entry without a value, then one with", "<Vantle><PARAM id=\"volume\"/><PARAM id=\"volume\" value=\"0.5\"/></Vantle>", true, 1.0f, defaultCutoff, 0.5f },
        { "entry not finite, then a finite one", "<Vantle><PARAM id=\"cutoff\" value=\"nan\"/><PARAM id=\"cutoff\" value=\"3\"/></Vantle>", true, 1.0f, 3.0f, defaultVolume },
        { "entry of another type", "<Vantle><Other id=\"volume\" value=\"0.5\"/><PARAM/></Vantle>", true, 1.0f, defaultCutoff, 0.5f },
    };

    for (const auto& c : cases)
    {
        VantleProcessor p;
        prepareForHostileDocuments (p);
        const float volumeBefore = plain (p, rowOf ("volume"));
        const Observed before (p);
        const auto block = stateBlock (c.text);

        expectFinishesWithin (std::chrono::seconds (5), c.what, [&] { applyState (p, block); });

        if (! c.accepted)
        {
            EXPECT_TRUE (Observed (p) == before) << c.what;
            continue;
        }

        EXPECT_FLOAT_EQ (p.trim.load(), c.trim) << c.what;
        EXPECT_FLOAT_EQ (plain (p, rowOf ("cutoff")), c.cutoff) << c.what;
        EXPECT_FLOAT_EQ (plain (p, rowOf ("volume")), c.volume < 0 ? volumeBefore : c.volume) << c.what;
        expectSane (p);
        expectEveryParameterSavedOnceAndStably (p, parameterIds(), c.what);
    }
}

TEST (VantleHostileDocuments, NestingIsLimited)
{
    const auto nested = [] (int levels)
    {
        std::string text = "<Vantle>";
        for (int level = 1; level < levels; ++level)
            text += "<a>";
        for (int level = 1; level < levels; ++level)
            text += "</a>";
        return text + "</Vantle>";
    };

    const auto within = nested (VantleXml::kMaxNesting), deep = nested (VantleXml::kMaxNesting + 1), deeper = nested (100000);
    EXPECT_NE (VantleXml::parse (within.data(), within.size()), nullptr);
    EXPECT_EQ (VantleXml::parse (deep.data(), deep.size()), nullptr);
    EXPECT_EQ (VantleXml::parse (deeper.data(), deeper.size()), nullptr);
}

TEST (VantleHostileDocuments, PatchFiles)
{
    using namespace HostileDocuments;

    // A document type naming a file: a reader that opened it would take the entity's value.
    juce::TemporaryFile dtd (".dtd");
    ASSERT_TRUE (dtd.getFile().replaceWithText ("<!ENTITY level \"7.5\">"));
    const auto dtdPath = dtd.getFile().getFullPathName().toStdString();

    struct Case
    {
        const char* what;
        std::string text;
        bool accepted;
        float cutoff;
    };

    const Case cases[] {
        { "processing instruction then text", "<Vantle name=\"P\"><?a?>b<PARAM id=\"cutoff\" value=\"6\"/></Vantle>", true, 6.0f },
        { "external document type of an endless file", "<!DOCTYPE Vantle SYSTEM \"/dev/zero\"><Vantle name=\"P\">&undeclared;<PARAM id=\"cutoff\" value=\"6\"/></Vantle>", true, 6.0f },
        { "external document type with an entity", "<!DOCTYPE Vantle SYSTEM \"" + dtdPath + "\"><Vantle name=\"P\"><PARAM id=\"cutoff\" value=\"&level;\"/></Vantle>", true, 0.0f },
        { "value ends in a cut UTF-8 sequence", "<Vantle name=\"A\xf4\"><PARAM id=\"cutoff\" value=\"6\"/></Vantle>", false, 0 },
        { "data ends inside a UTF-8 sequence", "<Vantle name=\"P\"><PARAM id=\"cutoff\" value=\"6\"/></Vantle><!-- \xf4", false, 0 },
        { "huge exponent", "<Vantle name=\"P\"><PARAM id=\"cutoff\" value=\"" + kHugeNumber + "\"/></Vantle>", true, 2.5f },
        { "exponent that wraps a 32-bit integer", "<Vantle name=\"P\"><PARAM id=\"cutoff\" value=\"" + kWrappingNumber + "\"/></Vantle>", true, 2.5f },
        { "huge negative exponent", "<Vantle name=\"P\"><PARAM id=\"cutoff\" value=\"5e-99999999999\"/></Vantle>", true, 0.0f },
    };

    juce::TemporaryFile patch (".vantlepatch");
    for (const auto& c : cases)
    {
        ASSERT_TRUE (patch.getFile().replaceWithData (c.text.data(), c.text.size()));
        VantleProcessor p;
        prepareForHostileDocuments (p);
        const Observed before (p);

        bool loaded = false;
        expectFinishesWithin (std::chrono::seconds (5), c.what, [&] { loaded = p.loadPatchFile (patch.getFile()); });

        EXPECT_EQ (loaded, c.accepted) << c.what;
        if (! c.accepted)
            EXPECT_TRUE (Observed (p) == before) << c.what;
        else
            EXPECT_FLOAT_EQ (plain (p, rowOf ("cutoff")), c.cutoff) << c.what;
    }
}

TEST (VantleHostileDocuments, NumbersAreReadWithoutOverflow)
{
    expectNumbersReadAsJuceReadsThemWithoutOverflow (VantleNumberText::read);
}

//==============================================================================
// A loaded patch renames the current program as a rename does and leaves its stored values.

namespace
{
struct ProgramChangeListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        programChanges += details.programChanged ? 1 : 0;
    }
    int programChanges = 0;
};
} // namespace

TEST (VantlePatch, LoadedNameIsTrimmedCutAndAnnouncedAndTheStoredValuesComeBack)
{
    VantleProcessor p;
    ASSERT_GE (p.getNumPrograms(), 4);
    p.setCurrentProgram (3);
    const float stored = plain (p, VantleRow::cutoff);
    const float patched = stored > 5.0f ? 1.0f : 9.0f;

    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vantle-edge-name.vantlepatch");
    const juce::String longName = "  " + juce::String::repeatedString ("abcd", 10) + "  ";
    ASSERT_TRUE (file.replaceWithText ("<Vantle name=\"" + longName + "\"><PARAM id=\"cutoff\" value=\""
                                       + juce::String (patched) + "\"/></Vantle>"));
    ProgramChangeListener listener;
    p.addListener (&listener);
    ASSERT_TRUE (p.loadPatchFile (file));
    p.removeListener (&listener);
    file.deleteFile();

    EXPECT_EQ (p.getProgramName (3), juce::String::repeatedString ("abcd", 8));
    EXPECT_GE (listener.programChanges, 1);
    EXPECT_FLOAT_EQ (plain (p, VantleRow::cutoff), patched);

    p.setCurrentProgram (2);
    p.setCurrentProgram (3);
    EXPECT_NEAR (plain (p, VantleRow::cutoff), stored, 1.0e-5f);
}
