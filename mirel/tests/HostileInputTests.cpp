/*
 * Feeds malformed state blocks, patch and bank files, seeded mutations of a valid state, and
 * random well-formed attribute text into the processor and its XML reader. After each rejected
 * input, a Snapshot taken before is compared with one taken after. expectSound then checks that
 * parameters, trims and the bank are intact, and renders a note to confirm the output stays
 * finite. The fuzz loop reuses one processor, so each mutated state is applied on top of whatever
 * the previous one left. The final test compares MirelXml::parse with juce::parseXML on the same
 * generated documents.
 */
#include "MirelDocumentTestSupport.h"
#include "MirelXmlReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <iostream>
#include <random>

// Broken state blocks, patch and bank files change nothing and leave a processor that
// sounds; seeded mutations of a state never leave it otherwise; the reader reads attribute
// text as JUCE's reader does.
namespace
{
    // The processor stays usable: finite parameters and trim, a bank of full programs, finite output.
    void expectSound (MirelProcessor& p)
    {
        // Checks the invariants any accepted or rejected input must leave behind: finite trims, a
        // non-empty bank whose programs each hold a value per parameter, a current program in
        // range, and every parameter finite and within its table range.
        EXPECT_TRUE (std::isfinite (p.trim.load()));
        ASSERT_FALSE (p.currentBank.programs.empty());
        EXPECT_LT (p.getCurrentProgram(), p.getNumPrograms());
        for (const auto& program : p.currentBank.programs)
        {
            ASSERT_EQ (program.values.size(), (size_t) kNumParameters);
            EXPECT_TRUE (std::isfinite (program.trim));
        }
        for (int row = 0; row < kNumParameters; ++row)
        {
            const float v = p.rawParameters[(size_t) row]->load();
            ASSERT_TRUE (std::isfinite (v)) << kParameterTable[(size_t) row].name;
            EXPECT_GE (v, kParameterTable[(size_t) row].min);
            EXPECT_LE (v, kParameterTable[(size_t) row].max);
        }

        // Four 256-sample blocks at 48 kHz with a note-on at sample 0 exercise the voice and
        // effect paths, so a non-finite value that only shows up in audio is caught.
        p.prepareToPlay (48000.0, 256);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        for (int block = 0; block < 4; ++block)
        {
            p.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
        }
    }

    // The magic and the length are appended as raw 4-byte integers in host byte order, followed by
    // the text with no terminator.
    juce::MemoryBlock header (juce::uint32 magic, juce::uint32 length, const std::string& text)
    {
        juce::MemoryBlock block;
        block.append (&magic, 4);
        block.append (&length, 4);
        block.append (text.data(), text.size());
        return block;
    }

    juce::MemoryBlock stateBlock (const std::string& xml)
    {
        // The length counts the NUL appended below. For example, "<Mirel/>" has 8 characters,
        // giving a length of 9 and a 17-byte block.
        auto block = header (0x21324356, (juce::uint32) xml.size() + 1, xml);
        block.append ("", 1);
        return block;
    }

    std::string repeat (const std::string& s, int n)
    {
        std::string out;
        out.reserve (s.size() * (size_t) n);
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    }

    // A state with an edited bank of a few programs: a valid input to mutate.
    juce::MemoryBlock smallEditedState()
    {
        MirelProcessor p;
        // A three-program bank with one renamed and selected program gives a short state that
        // still holds a bank, a name and a program choice for the mutations to damage.
        p.currentBank.programs.resize (3);
        p.changeProgramName (1, "Edited");
        p.setCurrentProgram (1);
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }
}

TEST (MirelHostileInput, RejectedStatesChangeNothing)
{
    // 200000 nested elements, once directly in the state and once escaped inside bankData, where
    // they only nest after the attribute is decoded.
    const std::string deep = "<Mirel>" + repeat ("<a>", 200000) + repeat ("</a>", 200000) + "</Mirel>";
    const std::string deepBank = "<Mirel bank=\"-1\" bankData=\"" + repeat ("&lt;a&gt;", 200000) + "\"/>";

    struct Case { const char* label; juce::MemoryBlock block; };
    // Each case breaks one layer: block size, magic, length field, root name, XML syntax, nesting
    // depth, or an unterminated attribute.
    const Case cases[] = {
        { "empty", {} },
        { "eight bytes", header (0x21324356, 0, "") },
        { "wrong magic", header (0x21324357, 8, "<Mirel/>") },
        { "zero length", header (0x21324356, 0, "<Mirel program=\"5\"/>") },
        { "negative length", header (0x21324356, 0xffffffffu, "<Mirel program=\"5\"/>") },
        { "other root", stateBlock ("<Duvon program=\"5\"/>") },
        { "not XML", stateBlock ("Mirel program=5") },
        { "random text", stateBlock ("\x01\x02\xff\xfe<<<>>>&&&") },
        { "deep XML", stateBlock (deep) },
        { "deep XML in an attribute", stateBlock ("<Mirel a=\"" + repeat ("<b>", 100000) + "\">" + repeat ("<a>", 100000) + "</Mirel>") },
        { "unterminated attribute", stateBlock ("<Mirel program=\"5") },
        { "unterminated bankData", stateBlock ("<Mirel bankData=\"&lt;MirelBank") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        MirelProcessor p;
        p.setCurrentProgram (9);
        p.changeProgramName (2, "Mine");
        const Snapshot before (p);
        // Every case must be refused as a whole. The snapshot comparison fails if any part, such
        // as the program choice or the edited name, was applied before the refusal.
        p.setStateInformation (c.block.getData(), (int) c.block.getSize());
        EXPECT_TRUE (Snapshot (p) == before);
        expectSound (p);
    }

    // A deep bank inside an otherwise good state leaves the bank alone.
    MirelProcessor p;
    p.changeProgramName (2, "Mine");
    const auto block = stateBlock (deepBank);
    p.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (p.getProgramName (2), "Mine");
    expectSound (p);

    MirelProcessor nullData;
    // A null pointer with a zero or negative size must be ignored, not read.
    nullData.setStateInformation (nullptr, 0);
    nullData.setStateInformation (nullptr, -5);
    expectSound (nullData);
}

TEST (MirelHostileInput, HostileFilesAreRefused)
{
    const juce::String id = kParameterTable[0].id;
    const std::pair<const char*, std::string> cases[] = {
        { "random bytes", std::string ("\x00\x13\xff\xfe\x80junk", 10) },
        { "deep patch", "<MirelPatch>" + repeat ("<PARAM>", 200000) + "</MirelPatch>" },
        { "deep bank", "<MirelBank>" + repeat ("<MirelPatch>", 200000) + "</MirelBank>" },
        { "truncated", "<MirelBank name=\"x\"><MirelPatch name=\"y\"><PARAM id=\"" + id.toStdString() + "\" val" },
        { "nan everywhere", "<MirelBank><MirelPatch trim=\"nan\"><PARAM id=\"" + id.toStdString() + "\" value=\"nan\"/></MirelPatch></MirelBank>" },
        { "huge numbers", "<MirelBank><MirelPatch trim=\"1e400\"><PARAM id=\"" + id.toStdString() + "\" value=\"-1e400\"/></MirelPatch></MirelBank>" },
        { "many unknown params", "<MirelPatch>" + repeat ("<PARAM id=\"nope\" value=\"1\"/>", 100000) + "</MirelPatch>" },
    };

    // createTempFile gives an unused path, and it is made into a directory; every case rewrites
    // the same input.xml inside it.
    auto dir = juce::File::createTempFile ("mirel-hostile");
    dir.createDirectory();

    for (const auto& [label, bytes] : cases)
    {
        SCOPED_TRACE (label);
        const auto file = dir.getChildFile ("input.xml");
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));

        MirelProcessor p;
        p.setCurrentProgram (6);
        const Snapshot before (p);

        juce::String error;
        // A bank load reports failure through an empty return and a filled error, so the two must
        // agree. Only a refused file is required to leave the snapshot unchanged.
        const bool bankLoaded = p.loadBankFile (file, error);
        EXPECT_EQ (bankLoaded, error.isEmpty());
        if (! bankLoaded)
            EXPECT_TRUE (Snapshot (p) == before);
        expectSound (p);

        // The patch loader gets a fresh processor, so its result does not depend on what the bank
        // load did.
        MirelProcessor q;
        const Snapshot beforePatch (q);
        if (! q.loadPatchFile (file))
            EXPECT_TRUE (Snapshot (q) == beforePatch);
        expectSound (q);
    }

    dir.deleteRecursively();
}

TEST (MirelHostileInput, SeededFuzz)
{
    const auto valid = smallEditedState();
    const auto* base = static_cast<const unsigned char*> (valid.getData());
    const size_t size = valid.getSize();

    // A fixed seed makes every run apply the same mutations in the same order, so a failure can be
    // reproduced.
    std::mt19937 rng (20261216);
    MirelProcessor p;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (3);
    int runs = 0;

    // The run stops at 3000 mutations or after three seconds, whichever comes first, so the count
    // printed at the end can vary with machine speed.
    while (std::chrono::steady_clock::now() < deadline && runs < 3000)
    {
        std::vector<unsigned char> bytes (base, base + size);
        // Each run starts from a fresh copy of the valid state. When mutation 2 draws a buffer of
        // 8 bytes or fewer, it falls through to the slice cut at the end of the chain.
        const int mutation = (int) (rng() % 6);

        if (mutation == 0)                                        // random bytes
            for (auto& b : bytes)
                b = (unsigned char) rng();
        else if (mutation == 1)                                   // truncation
            bytes.resize (rng() % size);
        else if (mutation == 2 && bytes.size() > 8)               // huge length field
        {
            // Bytes 4 to 7 hold the length field, which gets either the largest positive 32-bit
            // int or a random value.
            const juce::uint32 length = rng() % 2 == 0 ? 0x7fffffffu : (juce::uint32) rng();
            std::memcpy (bytes.data() + 4, &length, 4);
        }
        else if (mutation == 3)                                   // scattered byte changes
        {
            // Characters from XML syntax, entities and number text make it likely that a change
            // lands in something the reader interprets, not merely in plain text.
            static constexpr char alphabet[] = " <>\"'&;#=/0123456789nanif.-e";
            for (int k = 0, n = 1 + (int) (rng() % 16); k < n; ++k)
                bytes[rng() % bytes.size()] = (unsigned char) alphabet[rng() % (sizeof (alphabet) - 1)];
        }
        else if (mutation == 4)                                   // a number becomes non-finite
        {
            static const char* words[] = { "nan", "inf", "-inf", "1e999", "1e39" };
            std::string text (bytes.begin(), bytes.end());
            for (int k = 0; k < 8; ++k)
            {
                // The insertion goes 7 characters past the match, just after value=" when the
                // attribute is double-quoted. For example, value="0.5" becomes value="nan0.5", so
                // the number text starts with a non-finite word.
                const auto at = text.find ("value=", rng() % text.size());
                if (at != std::string::npos)
                    text.insert (at + 7, words[rng() % 5]);
            }
            bytes.assign (text.begin(), text.end());
        }
        else                                                      // a slice cut out
        {
            const size_t from = rng() % bytes.size(), count = rng() % 200;
            // The end of the cut is clamped to the buffer's size, so a slice near the end removes
            // only what remains.
            bytes.erase (bytes.begin() + (long) from, bytes.begin() + (long) std::min (bytes.size(), from + count));
        }

        p.setStateInformation (bytes.data(), (int) bytes.size());

        // The same bytes as bank and patch text.
        MirelProcessor::Bank bank;
        juce::String error;
        const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes.data()), (int) bytes.size());
        // The same bytes also go straight to the bank parser and the program reader, with results
        // discarded: these calls must return without crashing or hanging on any input.
        MirelProcessor::parseBankXml (text, bank, error);
        if (auto xml = MirelXml::parse (text))
        {
            MirelProcessor::Program program;
            MirelProcessor::programFromXml (*xml, program);
        }

        ++runs;
        // Checking every 200 runs points a failure to a window of runs, without paying for a
        // render on every mutation.
        if (runs % 200 == 0)
            expectSound (p);
    }

    expectSound (p);
    std::cout << "fuzz runs: " << runs << "\n";
}

TEST (MirelHostileInput, ReaderAgreesWithJuceReader)
{
    // Pieces of well-formed attribute text, and root tags to carry them.
    const char* const pieces[] = { "a", "Z9 ", "\xc3\xa9", "\xf0\x9f\x8e\xb9", "&amp;", "&lt;", "&gt;", "&quot;",
                                   "&apos;", "&#65;", "&#x41;", "&#x1F3B9;", "&#1;", ">", "\r\n", "\t", ";", "#", "'" };
    const char* const roots[] = { "<Mirel bankData=\"%V\" program=\"1\"><PARAM id=\"x\" value=\"1\"/></Mirel>",
                                  "<Mirel program='1' bankData='%V'/>",
                                  "<?xml version=\"1.0\"?>\r\n<!-- c --><Mirel  bankData = \"%V\" ></Mirel>" };

    std::mt19937 rng (1216);
    for (int run = 0; run < 3000; ++run)
    {
        const std::string root = roots[rng() % std::size (roots)];
        // The attribute's quote character decides which pieces may appear, because a piece
        // containing it would end the value early and change the document's structure.
        const char quote = root.find ("'%V'") != std::string::npos ? '\'' : '"';
        std::string value;
        for (int k = 0, n = (int) (rng() % 12); k < n; ++k)
        {
            const std::string piece = pieces[rng() % std::size (pieces)];
            if (piece.find (quote) == std::string::npos)
                value += piece;
        }
        std::string text = root;
        text.replace (text.find ("%V"), 2, value);
        SCOPED_TRACE (text);

        // Both readers must accept every generated document, since it is well formed by
        // construction; the test then compares the decoded attribute text and the number of
        // children.
        const auto juceXml = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
        const auto ours = MirelXml::parse (text.data(), text.size());
        ASSERT_NE (juceXml, nullptr);
        ASSERT_NE (ours, nullptr);
        EXPECT_EQ (ours->getStringAttribute ("bankData"), juceXml->getStringAttribute ("bankData"));
        EXPECT_EQ (ours->getStringAttribute ("program"), juceXml->getStringAttribute ("program"));
        EXPECT_EQ (ours->getNumChildElements(), juceXml->getNumChildElements());
    }
}
