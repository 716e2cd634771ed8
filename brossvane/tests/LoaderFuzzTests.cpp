/*
 * Takes a valid state block from a fresh processor's getStateInformation, then feeds hand-made
 * broken blocks, edited XML and randomly mutated copies to another processor's
 * setStateInformation. After each load the tests check the processor's parameters, program, trim
 * and circuit view, and for the last two tests render audio. The random test reuses one processor
 * for every round, so each load starts from whatever the previous round left behind.
 */
#include "BrossvaneDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

// Broken state blocks change nothing, values that are not numbers keep the sound finite, and
// seeded mutations of a valid state never leave the program, trim or sound out of bounds.
TEST (BrossvaneState, HostileDataChangesNothing)
{
    // The source processor lives only inside the inner scope; only the bytes of its state block
    // are kept.
    juce::MemoryBlock good;
    {
        BrossvaneProcessor source;
        source.getStateInformation (good);
    }
    const auto goodBytes = std::string ((const char*) good.getData(), good.getSize());

    // Builds a header of 4 magic bytes and a 32-bit length, copied in the machine's own byte
    // order, ahead of the text. The length may disagree with the text: 0, or 0x7fffffff for a cut
    // document, so the reader's length checks are tested. For the "not xml" and "foreign root"
    // cases it matches the text exactly (22 and 21 characters), so only the content is wrong.
    auto withMagic = [] (const std::string& text, juce::uint32 length) {
        std::string s (8, '\0');
        juce::ByteOrder::littleEndianInt (s.data());
        const juce::uint32 magic = 0x21324356;
        std::memcpy (s.data(), &magic, 4);
        std::memcpy (s.data() + 4, &length, 4);
        return s + text;
    };

    // The cases cover nothing at all, a cut inside the 8-byte header (4 and 7 bytes), half a
    // document, a bad magic word, lengths that disagree with the text, text that is not the
    // expected document, and plain noise.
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
        // The target is moved off its defaults first (program 6, circuit view on), so a load that
        // quietly reset the processor would show up as a change against the snapshot.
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
    // Strings that are not numbers, overflow a float, are empty, carry trailing letters, or are a
    // denormal.
    const char* values[] = { "nan", "-nan", "inf", "-inf", "1e30", "-1e30", "", "abc", "12abc", "1e-45" };
    for (const auto* bad : values)
    {
        // Every top-level attribute and each child's value attribute get the same bad string, so
        // no single parameter is left intact.
        auto xml = editedState();
        xml->setAttribute ("program", bad);
        xml->setAttribute ("trim", bad);
        xml->setAttribute ("circuit", bad);
        for (auto* param : xml->getChildIterator())
            param->setAttribute ("value", bad);

        BrossvaneProcessor target;
        target.setCurrentProgram (5);
        // prepareToPlay comes before the restore so the later processBlock calls run on a prepared
        // processor.
        target.prepareToPlay (44100.0, 256);
        restore (target, *xml);

        for (int i = 0; i < kNumParameters; ++i)
        {
            EXPECT_TRUE (std::isfinite (value (target, i))) << bad << " " << kParameterTable[i].id;
            // For NaN and infinity strings the parameter must still hold program 5's value, so
            // these are rejected outright. The other strings need only end up finite. The inf test
            // matches both "inf" and "-inf".
            if (juce::String (bad).containsIgnoreCase ("nan") || juce::String (bad).endsWithIgnoreCase ("inf"))
                EXPECT_NEAR (value (target, i), kFactoryPrograms[5].values[i], 1.0e-5f) << bad << " " << kParameterTable[i].id;
        }

        EXPECT_GE (target.getCurrentProgram(), 0) << bad;
        EXPECT_LT (target.getCurrentProgram(), 32) << bad;
        EXPECT_TRUE (std::isfinite (target.trim.load())) << bad;

        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        // 40 blocks of 256 samples give 10240 samples, about 0.23 s at 44.1 kHz, so the note's
        // attack and early sustain are covered.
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

    // A fixed seed makes the sequence of mutations repeatable, so a failure reported with its
    // round number can be reproduced.
    std::mt19937 random (20261216);
    BrossvaneProcessor target;
    // One target serves all 300 rounds, so any bad state a load leaves behind carries into the
    // next round's checks.
    target.prepareToPlay (48000.0, 128);
    juce::AudioBuffer<float> buffer (2, 128);

    const char* tokens[] = { "nan", "inf", "-1e39", "99999999999", "<", ">", "\"", "&", "\0", "PARAM", "Brossvane" };
    for (int round = 0; round < 300; ++round)
    {
        std::string bytes ((const char*) good.getData(), good.getSize());
        // Each round applies between 1 and 6 edits to a fresh copy of the valid state.
        const int edits = 1 + (int) (random() % 6);
        for (int e = 0; e < edits; ++e)
        {
            // bytes is never empty at this point, because the reset to "x" below keeps the modulo
            // from dividing by zero.
            const size_t at = random() % bytes.size();
            switch (random() % 4)
            {
                // The edits overwrite one byte with a random value, erase 1 to 8 bytes
                // (std::string::erase stops at the end), insert a token that is meaningful to the
                // parser, or cut the block at the chosen position.
                case 0: bytes[at] = (char) (random() & 0xff); break;
                case 1: bytes.erase (at, 1 + random() % 8); break;
                case 2: bytes.insert (at, tokens[random() % std::size (tokens)]); break;
                default: bytes.resize (at); break;
            }
            // A cut at position 0, or an erase that removes the rest, can leave nothing. A single
            // byte keeps the next edit's position in range.
            if (bytes.empty())
                bytes = "x";
        }
        target.setStateInformation (bytes.data(), (int) bytes.size());

        ASSERT_GE (target.getCurrentProgram(), 0);
        ASSERT_LT (target.getCurrentProgram(), 32);
        ASSERT_TRUE (std::isfinite (target.trim.load()));

        juce::MidiBuffer midi;
        // Notes cycle through 48 to 71, so successive rounds strike different keys on the same
        // processor.
        midi.addEvent (juce::MidiMessage::noteOn (1, 48 + round % 24, (juce::uint8) 90), 0);
        target.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 128; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << "round " << round;
    }
}
