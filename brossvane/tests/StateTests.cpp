#include "BrossvaneProcessor.h"
#include "BrossvaneXmlReader.h"
#include "ByteDigest.h"
#include "FinishesWithin.h"
#include "HostileDocuments.h"
#include "BrossvaneNumberText.h"
#include "NumberTextCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace
{
float value (BrossvaneProcessor& p, int row) { return p.rawParameters[row]->load(); }

void setParameter (BrossvaneProcessor& p, int row, float v)
{
    auto* parameter = p.apvts.getParameter (kParameterTable[row].id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (v));
}

std::unique_ptr<juce::XmlElement> stateXml (BrossvaneProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

void restore (BrossvaneProcessor& p, const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    p.setStateInformation (block.getData(), (int) block.getSize());
}

// A state saved from program 2 with drive moved off the program's value and the circuit view on.
std::unique_ptr<juce::XmlElement> editedState()
{
    BrossvaneProcessor source;
    source.setCurrentProgram (2);
    setParameter (source, ParamRow::drive, 11.9f);
    source.trim = 1.25f;
    source.circuitView = true;
    return stateXml (source);
}

struct Snapshot
{
    int program;
    float trim;
    bool circuit;
    float values[kNumParameters];

    explicit Snapshot (BrossvaneProcessor& p)
        : program (p.getCurrentProgram()), trim (p.trim.load()), circuit (p.circuitView.load())
    {
        for (int i = 0; i < kNumParameters; ++i)
            values[i] = value (p, i);
    }
};

void expectUnchanged (BrossvaneProcessor& p, const Snapshot& before, const char* what)
{
    const Snapshot after (p);
    EXPECT_EQ (after.program, before.program) << what;
    EXPECT_EQ (after.trim, before.trim) << what;
    EXPECT_EQ (after.circuit, before.circuit) << what;
    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_EQ (after.values[i], before.values[i]) << what << " " << kParameterTable[i].id;
}
} // namespace

TEST (BrossvaneState, LayoutOfTheDataBlock)
{
    BrossvaneProcessor processor;
    processor.setCurrentProgram (4);
    processor.circuitView = true;
    juce::MemoryBlock block;
    processor.getStateInformation (block);

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    ASSERT_EQ (block.getSize(), 8u + length + 1u);
    EXPECT_EQ (bytes[8 + length], 0);

    const juce::String text (juce::CharPointer_UTF8 ((const char*) bytes + 8), length);
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Brossvane");
    EXPECT_EQ (xml->getStringAttribute ("program"), "4");
    EXPECT_EQ (xml->getStringAttribute ("circuit"), "1");
    EXPECT_NEAR (xml->getDoubleAttribute ("trim"), kFactoryTrims[4], 1.0e-6);
    EXPECT_EQ (xml->getNumChildElements(), kNumParameters);
    for (int i = 0; i < kNumParameters; ++i)
    {
        const auto* param = xml->getChildByAttribute ("id", kParameterTable[i].id);
        ASSERT_NE (param, nullptr) << kParameterTable[i].id;
        EXPECT_EQ (param->getTagName(), "PARAM");
        EXPECT_NEAR (param->getDoubleAttribute ("value"), kFactoryPrograms[4].values[i], 1.0e-5);
    }
}

TEST (BrossvaneState, RoundTripKeepsEverything)
{
    const auto xml = editedState();
    BrossvaneProcessor target;
    target.setCurrentProgram (9);
    restore (target, *xml);

    EXPECT_EQ (target.getCurrentProgram(), 2);
    EXPECT_FLOAT_EQ (target.trim.load(), 1.25f);
    EXPECT_TRUE (target.circuitView.load());
    EXPECT_NEAR (value (target, ParamRow::drive), 11.9f, 1.0e-5f);
    for (int i = 0; i < kNumParameters; ++i)
        if (i != ParamRow::drive)
            EXPECT_NEAR (value (target, i), kFactoryPrograms[2].values[i], 1.0e-5f) << kParameterTable[i].id;

    for (const auto* property : { "program", "trim", "circuit" })
        EXPECT_FALSE (target.apvts.state.hasProperty (property)) << property;

    // Saving again gives the same document.
    EXPECT_TRUE (stateXml (target)->isEquivalentTo (xml.get(), false));
}

TEST (BrossvaneState, EveryRandomValueSurvivesASaveAndRestore)
{
    std::mt19937 random (41);
    for (int round = 0; round < 4; ++round)
    {
        BrossvaneProcessor source;
        source.setCurrentProgram (round * 9);
        for (int i = 0; i < kNumParameters; ++i)
        {
            const auto& info = kParameterTable[i];
            const float lo = std::min (info.low, info.high), hi = std::max (info.low, info.high);
            std::uniform_real_distribution<float> pick (lo, hi);
            float v = pick (random);
            if (info.numChoices > 0)
                v = (float) (int) std::min (std::floor (v + 0.5f), hi);
            setParameter (source, i, v);
        }
        source.trim = 0.4145f + 0.37f * (float) round;
        source.circuitView = (round % 2) == 0;

        juce::MemoryBlock block;
        source.getStateInformation (block);

        BrossvaneProcessor target;
        target.setCurrentProgram (31 - round);
        target.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (target.getCurrentProgram(), source.getCurrentProgram()) << round;
        EXPECT_EQ (target.trim.load(), source.trim.load()) << round;
        EXPECT_EQ (target.circuitView.load(), source.circuitView.load()) << round;
        for (int i = 0; i < kNumParameters; ++i)
        {
            const float span = std::abs (kParameterTable[i].high - kParameterTable[i].low);
            EXPECT_NEAR (value (target, i), value (source, i), 1.0e-6f * span) << round << " " << kParameterTable[i].id;
        }
        for (const auto* property : { "program", "trim", "circuit" })
            EXPECT_FALSE (target.apvts.state.hasProperty (property)) << property;

        // A second save of the restored processor gives back the same block.
        juce::MemoryBlock again;
        target.getStateInformation (again);
        EXPECT_EQ (again, block) << round;
    }
}

TEST (BrossvaneState, RestoreRules)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::XmlElement&)> edit;
        bool accepted;
        int program;
        float trim;
        bool circuit;
    };

    const Case cases[] = {
        { "program 99 selects the last", [] (auto& x) { x.setAttribute ("program", 99); }, true, 31, 1.25f, true },
        { "program -5 selects the first", [] (auto& x) { x.setAttribute ("program", -5); }, true, 0, 1.25f, true },
        { "program beyond the integers", [] (auto& x) { x.setAttribute ("program", "99999999999"); }, true, 31, 1.25f, true },
        { "program below the integers", [] (auto& x) { x.setAttribute ("program", "-99999999999"); }, true, 0, 1.25f, true },
        { "program with a fraction", [] (auto& x) { x.setAttribute ("program", "3.7"); }, true, 3, 1.25f, true },
        { "root tag in another case", [] (auto& x) { x.setTagName ("BROSSVANE"); }, true, 2, 1.25f, true },
        { "foreign root", [] (auto& x) { x.setTagName ("Duvon"); }, false, 0, 0, false },
        { "missing program", [] (auto& x) { x.removeAttribute ("program"); }, true, 0, 1.25f, true },
        { "missing trim", [] (auto& x) { x.removeAttribute ("trim"); }, true, 2, 1.0f, true },
        { "missing circuit", [] (auto& x) { x.removeAttribute ("circuit"); }, true, 2, 1.25f, false },
        { "circuit off", [] (auto& x) { x.setAttribute ("circuit", 0); }, true, 2, 1.25f, false },
        { "trim nan", [] (auto& x) { x.setAttribute ("trim", "nan"); }, true, 2, 1.0f, true },
        { "trim inf", [] (auto& x) { x.setAttribute ("trim", "inf"); }, true, 2, 1.0f, true },
        { "trim beyond float", [] (auto& x) { x.setAttribute ("trim", "1e300"); }, true, 2, 1.0f, true },
    };

    for (const auto& c : cases)
    {
        auto xml = editedState();
        c.edit (*xml);

        BrossvaneProcessor target;
        target.setCurrentProgram (7);
        const Snapshot before (target);
        restore (target, *xml);

        if (! c.accepted)
        {
            expectUnchanged (target, before, c.what);
            continue;
        }
        EXPECT_EQ (target.getCurrentProgram(), c.program) << c.what;
        EXPECT_FLOAT_EQ (target.trim.load(), c.trim) << c.what;
        EXPECT_EQ (target.circuitView.load(), c.circuit) << c.what;
        // The stored values win over the selected program's values.
        EXPECT_NEAR (value (target, ParamRow::drive), 11.9f, 1.0e-5f) << c.what;
        EXPECT_NEAR (value (target, ParamRow::drawbar1), kFactoryPrograms[2].values[0], 1.0e-5f) << c.what;
        EXPECT_EQ (target.apvts.state.getType().toString(), "Brossvane") << c.what;
        EXPECT_EQ (stateXml (target)->getTagName(), "Brossvane") << c.what;
    }
}

TEST (BrossvaneState, MissingParametersTakeTheirDefaults)
{
    auto xml = editedState();
    xml->removeChildElement (xml->getChildByAttribute ("id", "shape"), true);

    BrossvaneProcessor target;
    target.setCurrentProgram (11);
    restore (target, *xml);
    EXPECT_NEAR (value (target, ParamRow::shape), kParameterTable[ParamRow::shape].defaultValue, 1.0e-5f);
    EXPECT_NEAR (value (target, ParamRow::drive), 11.9f, 1.0e-5f);
}

TEST (BrossvaneState, HostileDataChangesNothing)
{
    juce::MemoryBlock good;
    {
        BrossvaneProcessor source;
        source.getStateInformation (good);
    }
    const auto goodBytes = std::string ((const char*) good.getData(), good.getSize());

    auto withMagic = [] (const std::string& text, juce::uint32 length) {
        std::string s (8, '\0');
        juce::ByteOrder::littleEndianInt (s.data());
        const juce::uint32 magic = 0x21324356;
        std::memcpy (s.data(), &magic, 4);
        std::memcpy (s.data() + 4, &length, 4);
        return s + text;
    };

    const std::pair<const char*, std::string> inputs[] = {
        { "empty", "" },
        { "one byte", "x" },
        { "magic only", goodBytes.substr (0, 4) },
        { "truncated header", goodBytes.substr (0, 7) },
        { "truncated text", goodBytes.substr (0, goodBytes.size() / 2) },
        { "wrong magic", "XXXX" + goodBytes.substr (4) },
        { "zero length", withMagic ("<Brossvane/>", 0) },
        { "length past a cut document", withMagic ("<Brossvane program=\"3\"><PARAM id=", 0x7fffffff) },
        { "not xml", withMagic ("this is not xml at all", 22) },
        { "foreign root", withMagic ("<Vantle program=\"3\"/>", 21) },
        { "random bytes", std::string ("\x13\x99\xff\x00\x42\x17\x88\x01\x02\x03", 10) },
    };

    for (const auto& [what, bytes] : inputs)
    {
        BrossvaneProcessor target;
        target.setCurrentProgram (6);
        target.circuitView = true;
        const Snapshot before (target);
        target.setStateInformation (bytes.data(), (int) bytes.size());
        expectUnchanged (target, before, what);
    }
}

TEST (BrossvaneState, HostileValuesKeepTheOutputFinite)
{
    const char* values[] = { "nan", "-nan", "inf", "-inf", "1e30", "-1e30", "", "abc", "12abc", "1e-45" };
    for (const auto* bad : values)
    {
        auto xml = editedState();
        xml->setAttribute ("program", bad);
        xml->setAttribute ("trim", bad);
        xml->setAttribute ("circuit", bad);
        for (auto* param : xml->getChildIterator())
            param->setAttribute ("value", bad);

        BrossvaneProcessor target;
        target.setCurrentProgram (5);
        target.prepareToPlay (44100.0, 256);
        restore (target, *xml);

        for (int i = 0; i < kNumParameters; ++i)
        {
            EXPECT_TRUE (std::isfinite (value (target, i))) << bad << " " << kParameterTable[i].id;
            if (juce::String (bad).containsIgnoreCase ("nan") || juce::String (bad).endsWithIgnoreCase ("inf"))
                EXPECT_NEAR (value (target, i), kFactoryPrograms[5].values[i], 1.0e-5f) << bad << " " << kParameterTable[i].id;
        }

        EXPECT_GE (target.getCurrentProgram(), 0) << bad;
        EXPECT_LT (target.getCurrentProgram(), 32) << bad;
        EXPECT_TRUE (std::isfinite (target.trim.load())) << bad;

        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        for (int block = 0; block < 40; ++block)
        {
            target.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << bad;
        }
    }
}

TEST (BrossvaneState, FuzzedStatesNeverCrashOrPoisonTheOutput)
{
    juce::MemoryBlock good;
    {
        BrossvaneProcessor source;
        source.setCurrentProgram (3);
        source.getStateInformation (good);
    }

    std::mt19937 random (20261216);
    BrossvaneProcessor target;
    target.prepareToPlay (48000.0, 128);
    juce::AudioBuffer<float> buffer (2, 128);

    const char* tokens[] = { "nan", "inf", "-1e39", "99999999999", "<", ">", "\"", "&", "\0", "PARAM", "Brossvane" };
    for (int round = 0; round < 300; ++round)
    {
        std::string bytes ((const char*) good.getData(), good.getSize());
        const int edits = 1 + (int) (random() % 6);
        for (int e = 0; e < edits; ++e)
        {
            const size_t at = random() % bytes.size();
            switch (random() % 4)
            {
                case 0: bytes[at] = (char) (random() & 0xff); break;
                case 1: bytes.erase (at, 1 + random() % 8); break;
                case 2: bytes.insert (at, tokens[random() % std::size (tokens)]); break;
                default: bytes.resize (at); break;
            }
            if (bytes.empty())
                bytes = "x";
        }
        target.setStateInformation (bytes.data(), (int) bytes.size());

        ASSERT_GE (target.getCurrentProgram(), 0);
        ASSERT_LT (target.getCurrentProgram(), 32);
        ASSERT_TRUE (std::isfinite (target.trim.load()));

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 48 + round % 24, (juce::uint8) 90), 0);
        target.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 128; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << "round " << round;
    }
}

// What this version writes for every factory program's state, pinned; and a state restored
// into a new processor is written again byte for byte.
TEST (BrossvaneState, WrittenBytesOfTheFactoryProgramsStayTheSame)
{
    BrossvaneProcessor p;
    ByteDigest states;

    for (int i = 0; i < p.getNumPrograms(); ++i)
    {
        p.setCurrentProgram (i);
        p.circuitView = (i % 2) == 1;
        juce::MemoryBlock block;
        p.getStateInformation (block);
        states.add (block);

        BrossvaneProcessor restored;
        restored.setStateInformation (block.getData(), (int) block.getSize());
        juce::MemoryBlock again;
        restored.getStateInformation (again);
        EXPECT_EQ (again, block) << "program " << i;
    }

    EXPECT_EQ (states.value(), 8415824694055882010ull);
}

// Documents that hung, over-read, overflowed or lost a parameter: each is handled at once,
// a rejected one changes nothing, and an accepted one saves every parameter exactly once.
TEST (BrossvaneHostileDocuments, States)
{
    using namespace HostileDocuments;

    // A parameter without an entry takes its default; one whose value is not finite keeps its value.
    const float defaultDrive = kParameterTable[ParamRow::drive].defaultValue;
    const float defaultVolume = kParameterTable[ParamRow::volume].defaultValue;
    const float keptDrive = 11.9f;
    const float keptVolume = -1.0f;

    struct Case
    {
        const char* what;
        std::string text;
        bool accepted;
        float trim, drive, volume; // what an accepted state leaves; volume -1: kept
    };

    const Case cases[] {
        { "processing instruction then text", "<Brossvane><?a?>b</Brossvane>", true, 1.0f, defaultDrive, defaultVolume },
        { "processing instruction in a PARAM", "<Brossvane trim=\"2\"><PARAM id=\"drive\" value=\"10.5\"><?a?>b</PARAM></Brossvane>", true, 2.0f, 10.5f, defaultVolume },
        { "data ends inside a UTF-8 sequence", "<Brossvane trim=\"2\" note=\"\xf4", false },
        { "value ends in a cut UTF-8 sequence", "<Brossvane trim=\"2\" note=\"A\xf4\"/>", false },
        { "overlong UTF-8", "<Brossvane trim=\"2\" note=\"\xc0\xaf\"/>", false },
        { "reference to no character", "<Brossvane trim=\"2\" note=\"&#xD800;\"/>", false },
        { "text outside the root", "<Brossvane trim=\"2\"/>tail", false },
        { "repeated attribute", "<Brossvane trim=\"2\" trim=\"3\"/>", false },
        { "huge exponents", "<Brossvane program=\"" + kHugeNumber + "\" trim=\"" + kHugeNumber + "\" circuit=\"" + kHugeNumber
                                + "\"><PARAM id=\"drive\" value=\"" + kHugeNumber + "\"/><PARAM id=\"volume\" value=\"-" + kHugeNumber
                                + "\"/></Brossvane>", true, 1.0f, keptDrive, keptVolume },
        { "exponent that wraps a 32-bit integer", "<Brossvane trim=\"" + kWrappingNumber + "\"><PARAM id=\"drive\" value=\"" + kWrappingNumber + "\"/></Brossvane>", true, 1.0f, keptDrive, defaultVolume },
        { "tiny number", "<Brossvane trim=\"2\"><PARAM id=\"volume\" value=\"" + kTinyNumber + "\"/></Brossvane>", true, 2.0f, defaultDrive, 0.0f },
        { "two entries of one id", "<Brossvane trim=\"2\"><PARAM id=\"drive\" value=\"10.5\"/><PARAM id=\"drive\" value=\"11.5\"/></Brossvane>", true, 2.0f, 10.5f, defaultVolume },
        { "entry without a value", "<Brossvane trim=\"2\"><PARAM id=\"drive\"/><PARAM id=\"volume\" value=\"0.25\"/></Brossvane>", true, 2.0f, defaultDrive, 0.25f },
        { "entry without a number", "<Brossvane trim=\"2\"><PARAM id=\"drive\" value=\"soft\"/></Brossvane>", true, 2.0f, defaultDrive, defaultVolume },
        { "entry without a value, then one with", "<Brossvane><PARAM id=\"volume\"/><PARAM id=\"volume\" value=\"0.3\"/></Brossvane>", true, 1.0f, defaultDrive, 0.3f },
        { "entry not finite, then a finite one", "<Brossvane><PARAM id=\"drive\" value=\"nan\"/><PARAM id=\"drive\" value=\"11\"/></Brossvane>", true, 1.0f, 11.0f, defaultVolume },
        { "entry of another type", "<Brossvane><Other id=\"volume\" value=\"0.3\"/><PARAM/></Brossvane>", true, 1.0f, defaultDrive, 0.3f },
    };

    std::vector<const char*> ids;
    for (const auto& row : kParameterTable)
        ids.push_back (row.id);

    for (const auto& c : cases)
    {
        BrossvaneProcessor p;
        p.setCurrentProgram (3);
        setParameter (p, ParamRow::drive, keptDrive);
        p.trim = 0.5f;
        const float volumeBefore = value (p, ParamRow::volume);
        const Snapshot before (p);
        const auto block = stateBlock (c.text);

        expectFinishesWithin (std::chrono::seconds (5), c.what, [&] { p.setStateInformation (block.getData(), (int) block.getSize()); });

        if (! c.accepted)
        {
            expectUnchanged (p, before, c.what);
            continue;
        }

        EXPECT_FLOAT_EQ (p.trim.load(), c.trim) << c.what;
        EXPECT_NEAR (value (p, ParamRow::drive), c.drive, 1.0e-5f) << c.what;
        EXPECT_NEAR (value (p, ParamRow::volume), c.volume < 0 ? volumeBefore : c.volume, 1.0e-5f) << c.what;
        expectEveryParameterSavedOnceAndStably (p, ids, c.what);
    }
}

TEST (BrossvaneHostileDocuments, NestingIsLimited)
{
    const auto nested = [] (int levels)
    {
        std::string text = "<Brossvane>";
        for (int level = 1; level < levels; ++level)
            text += "<a>";
        for (int level = 1; level < levels; ++level)
            text += "</a>";
        return text + "</Brossvane>";
    };

    const auto within = nested (BrossvaneXml::kMaxNesting), deep = nested (BrossvaneXml::kMaxNesting + 1), deeper = nested (100000);
    EXPECT_NE (BrossvaneXml::parse (within.data(), within.size()), nullptr);
    EXPECT_EQ (BrossvaneXml::parse (deep.data(), deep.size()), nullptr);
    EXPECT_EQ (BrossvaneXml::parse (deeper.data(), deeper.size()), nullptr);
}

TEST (BrossvaneHostileDocuments, NumbersAreReadWithoutOverflow)
{
    expectNumbersReadAsJuceReadsThemWithoutOverflow (BrossvaneNumberText::read);
}
