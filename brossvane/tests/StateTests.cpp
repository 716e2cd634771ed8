/*
 * Checks the block the processor saves and how a restore reads it back. getStateInformation writes
 * a header, a single-line XML document and a trailing zero byte. The document has a Brossvane root
 * carrying program, trim and circuit attributes, and one PARAM child per parameter. The tests save
 * and restore across processors set to other programs, feed edited documents to check clamping and
 * fallbacks, and pin the bytes written for every factory program with a digest.
 */
#include "BrossvaneDocumentTestSupport.h"
#include "EveryProgramWritten.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

// The plug-in state: its layout, what a save and restore keep, and how a restore reads each
// attribute and entry.
TEST (BrossvaneState, BlockIsOneLineOfXmlHoldingEveryParameter)
{
    // Program 4 with circuit view on gives known values to look for in the written XML.
    BrossvaneProcessor processor;
    processor.setCurrentProgram (4);
    processor.circuitView = true;
    juce::MemoryBlock block;
    processor.getStateInformation (block);

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    // The layout checked below is a four-byte tag, a four-byte little-endian length, that many
    // bytes of UTF-8 text and one zero byte, so the size is 8 + length + 1.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    ASSERT_EQ (block.getSize(), 8u + length + 1u);
    EXPECT_EQ (bytes[8 + length], 0);

    // Reads exactly length bytes from offset 8, leaving out the trailing zero.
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
        // Each parameter's element is found by its id attribute, not by its position among the
        // children.
        const auto* param = xml->getChildByAttribute ("id", kParameterTable[i].id);
        ASSERT_NE (param, nullptr) << kParameterTable[i].id;
        EXPECT_EQ (param->getTagName(), "PARAM");
        EXPECT_NEAR (param->getDoubleAttribute ("value"), kFactoryPrograms[4].values[i], 1.0e-5);
    }
}

TEST (BrossvaneState, RoundTripKeepsEverything)
{
    // The document from editedState() is expected to restore as program 2, trim 1.25, circuit on
    // and drive 11.9, with every other parameter at program 2's value. The target starts on
    // program 9, so a restore that kept the old program would fail.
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

    // program, trim and circuit are carried only as XML attributes; after a restore none of them
    // may remain as a property of the parameter tree's state.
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
            // low and high are put in order first, because a table row may list them the other way
            // round.
            const float lo = std::min (info.low, info.high), hi = std::max (info.low, info.high);
            std::uniform_real_distribution<float> pick (lo, hi);
            float v = pick (random);
            // Choice parameters get a whole number: the value is rounded to nearest and then
            // capped at hi, e.g. 2.6 becomes 3.
            if (info.numChoices > 0)
                v = (float) (int) std::min (std::floor (v + 0.5f), hi);
            setParameter (source, i, v);
        }
        // Trims are 0.4145, 0.7845, 1.1545 and 1.5245 over the four rounds; circuit view is on in
        // rounds 0 and 2.
        source.trim = 0.4145f + 0.37f * (float) round;
        source.circuitView = (round % 2) == 0;

        juce::MemoryBlock block;
        source.getStateInformation (block);

        BrossvaneProcessor target;
        // The target starts on program 31 - round (31 to 28), never the source's round * 9 (0, 9,
        // 18, 27), so a matching program must come from the block.
        target.setCurrentProgram (31 - round);
        target.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (target.getCurrentProgram(), source.getCurrentProgram()) << round;
        EXPECT_EQ (target.trim.load(), source.trim.load()) << round;
        EXPECT_EQ (target.circuitView.load(), source.circuitView.load()) << round;
        for (int i = 0; i < kNumParameters; ++i)
        {
            const float span = std::abs (kParameterTable[i].high - kParameterTable[i].low);
            // The tolerance scales with the parameter's range: 1e-6 of a 0 to 20 span is 2e-5.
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

TEST (BrossvaneState, AttributesAreClampedOrFallBackAndTheStoredValuesWin)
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

    // Each case edits one thing in the saved document. Program values clamp to 0..31 (99 and
    // 99999999999 give 31; -5 and -99999999999 give 0), "3.7" gives 3, and the root tag matches
    // without regard to case. A missing or unusable value falls back: program 0, trim 1.0 (also
    // for nan, inf and 1e300), circuit off.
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
        // Starting on program 7 tells a restored program apart from the one already selected.
        target.setCurrentProgram (7);
        // Records the processor before the restore, so a rejected document (a root other than
        // Brossvane) can be checked to have changed nothing.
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
        // Even where the program attribute is clamped to 31 or 0, drawbar1 keeps the value stored
        // in the document, which is program 2's.
        EXPECT_NEAR (value (target, ParamRow::drawbar1), kFactoryPrograms[2].values[0], 1.0e-5f) << c.what;
        // The tree's type stays "Brossvane" even when the document's root was written "BROSSVANE",
        // and a new save writes "Brossvane" again.
        EXPECT_EQ (target.apvts.state.getType().toString(), "Brossvane") << c.what;
        EXPECT_EQ (stateXml (target)->getTagName(), "Brossvane") << c.what;
    }
}

TEST (BrossvaneState, MissingParametersTakeTheirDefaults)
{
    auto xml = editedState();
    // Removes the shape element. The restore must then give shape its table default, not program
    // 11's or program 2's value, while drive still takes its stored 11.9.
    xml->removeChildElement (xml->getChildByAttribute ("id", "shape"), true);

    BrossvaneProcessor target;
    target.setCurrentProgram (11);
    restore (target, *xml);
    EXPECT_NEAR (value (target, ParamRow::shape), kParameterTable[ParamRow::shape].defaultValue, 1.0e-5f);
    EXPECT_NEAR (value (target, ParamRow::drive), 11.9f, 1.0e-5f);
}

// What this version writes for every factory program's state, pinned; and a state restored
// into a new processor is written again byte for byte.
TEST (BrossvaneState, WrittenBytesOfTheFactoryProgramsStayTheSame)
{
    BrossvaneProcessor p;
    ByteDigest states;
    EveryProgramWritten<BrossvaneProcessor> how;
    // Circuit view is on for odd programs, so the written bytes cover both values of that
    // attribute.
    how.select = [] (BrossvaneProcessor& processor, int program)
    {
        processor.setCurrentProgram (program);
        processor.circuitView = (program % 2) == 1;
    };
    digestEveryProgramWritten (p, how, states);

    // The digest over every program's written state must keep this value; any change to what the
    // save writes changes it.
    EXPECT_EQ (states.value(), 8415824694055882010ull);
}
