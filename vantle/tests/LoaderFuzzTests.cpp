/*
 * Feeds the processor malformed and randomly mutated state blocks and patch files. A fixed list of
 * broken blocks must leave every observed value exactly as it was. Seeded edits of a valid state
 * block or a saved patch must leave the processor sane after each load. Each fuzz loop ends at its
 * iteration count or after two seconds, whichever comes first, and every test ends by checking
 * that the processor still renders finite audio.
 */
#include "VantleDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

// Broken state blocks change nothing, and seeded mutations of a valid state or patch never
// leave a value, the trim or the sound out of bounds.
TEST (VantleState, HostileBlocksChangeNothing)
{
    // Each case pairs a name, which SCOPED_TRACE shows on failure, with a block that must change
    // nothing when applied. The header cases vary one field at a time: the magic first, then the
    // declared length.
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
        // A declared length of 2^31 is far beyond the 21 bytes that actually follow.
        auto b = header (0x21324356, 0x80000000u);
        b.append ("<Vantle program=\"2\"/>", 21);
        cases.push_back ({ "length of 2^31", b });
    }
    {
        // Declares 40 bytes but supplies only 25, which stop inside an unfinished tag.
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

    // The processor gets programs, is moved off program 0 and is scrambled. Any reset to defaults
    // or program change would then show up as a difference from the observed snapshot.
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
    // A null pointer with a nonzero size is one more broken input; afterwards the processor must
    // still render finite audio.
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
                // Cuts the block at the chosen offset but keeps at least one byte, so the modulo
                // on the next edit never divides by zero. The data pointer is fetched again
                // because resizing may move the storage.
                case 1: block.setSize (juce::jmax ((size_t) 1, at)); bytes = static_cast<char*> (block.getData()); break;
                default:
                {
                    // Token overwrites never touch the first eight bytes; only the random-byte
                    // edit can change those.
                    if (at < 8)
                        break;
                    const char* token = tokens[random() % std::size (tokens)];
                    const size_t len = std::strlen (token);
                    // A token is written only when it fits wholly inside the block. It overwrites
                    // bytes in place and never changes the size.
                    if (at + len < block.getSize())
                        std::memcpy (bytes + at, token, len);
                    break;
                }
            }
        }
        applyState (p, block);
        expectSane (p);
        // Stops at the first fatal failure, so one bad state is not reported on every later
        // iteration.
        if (HasFatalFailure())
            return;
    }
    EXPECT_TRUE (rendersFinite (p));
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
            // jmax keeps the divisor at least 1 once truncation has emptied the text.
            const int at = (int) (random() % (unsigned) juce::jmax (1, text.length()));
            switch (random() % 3)
            {
                case 0: text = text.substring (0, at); break;
                // Replaces one character with a code point from 1 to 126, never 0.
                case 1: text = text.replaceSection (at, 1, juce::String::charToString ((juce::juce_wchar) (1 + random() % 126))); break;
                // Replaces up to three characters with a token; a count of 0 inserts the token
                // instead.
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
