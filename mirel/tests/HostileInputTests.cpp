#include "MirelProcessor.h"
#include "FinishesWithin.h"
#include "HostileDocuments.h"
#include "MirelNumberText.h"
#include "NumberTextCases.h"
#include "MirelXmlReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>

namespace
{
    // Everything a rejected input must leave alone.
    struct Snapshot
    {
        explicit Snapshot (MirelProcessor& p)
            : bankName (p.currentBank.name), bankIndex (p.bankIndex), bankChanged (p.bankChanged),
              program (p.getCurrentProgram()), trim (p.trim.load())
        {
            for (const auto& program : p.currentBank.programs)
                programs.push_back ({ program.name, program.values, program.trim });
            for (auto* value : p.rawParameters)
                values.push_back (value->load());
        }

        bool operator== (const Snapshot& o) const
        {
            auto sameProgram = [] (const MirelProcessor::Program& a, const MirelProcessor::Program& b)
            { return a.name == b.name && a.values == b.values && a.trim == b.trim; };
            return bankName == o.bankName && bankIndex == o.bankIndex && bankChanged == o.bankChanged
                && program == o.program && trim == o.trim && values == o.values
                && std::equal (programs.begin(), programs.end(), o.programs.begin(), o.programs.end(), sameProgram);
        }

        juce::String bankName;
        int bankIndex;
        bool bankChanged;
        int program;
        float trim;
        std::vector<MirelProcessor::Program> programs;
        std::vector<float> values;
    };

    // The processor stays usable: finite parameters and trim, a bank of full programs, finite output.
    void expectSound (MirelProcessor& p)
    {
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
    const std::string deep = "<Mirel>" + repeat ("<a>", 200000) + repeat ("</a>", 200000) + "</Mirel>";
    const std::string deepBank = "<Mirel bank=\"-1\" bankData=\"" + repeat ("&lt;a&gt;", 200000) + "\"/>";

    struct Case { const char* label; juce::MemoryBlock block; };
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
        const bool bankLoaded = p.loadBankFile (file, error);
        EXPECT_EQ (bankLoaded, error.isEmpty());
        if (! bankLoaded)
            EXPECT_TRUE (Snapshot (p) == before);
        expectSound (p);

        MirelProcessor q;
        const Snapshot beforePatch (q);
        if (! q.loadPatchFile (file))
            EXPECT_TRUE (Snapshot (q) == beforePatch);
        expectSound (q);
    }

    dir.deleteRecursively();
}

TEST (MirelHostileInput, NestingGuard)
{
    const auto nested = [] (int levels)
    {
        return "<Mirel>" + repeat ("<a>", levels - 1) + repeat ("</a>", levels - 1) + "</Mirel>";
    };

    EXPECT_NE (MirelXml::parse (nested (MirelXml::kMaxNesting)), nullptr);
    EXPECT_EQ (MirelXml::parse (nested (MirelXml::kMaxNesting + 1)), nullptr);
    EXPECT_EQ (MirelXml::parse (nested (200000)), nullptr);

    // Only elements count: markup in values, comments and CDATA does not, nor do siblings.
    EXPECT_NE (MirelXml::parse ("<a x=\"&lt;b&gt;&lt;c&gt;\"><!-- <e><f> --><![CDATA[<g><h>]]></a>"), nullptr);
    EXPECT_NE (MirelXml::parse ("<?xml version=\"1.0\"?><!DOCTYPE a><a>" + repeat ("<a></a>", 1000) + "</a>"), nullptr);
}

TEST (MirelHostileInput, SeededFuzz)
{
    const auto valid = smallEditedState();
    const auto* base = static_cast<const unsigned char*> (valid.getData());
    const size_t size = valid.getSize();

    std::mt19937 rng (20261216);
    MirelProcessor p;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (3);
    int runs = 0;

    while (std::chrono::steady_clock::now() < deadline && runs < 3000)
    {
        std::vector<unsigned char> bytes (base, base + size);
        const int mutation = (int) (rng() % 6);

        if (mutation == 0)                                        // random bytes
            for (auto& b : bytes)
                b = (unsigned char) rng();
        else if (mutation == 1)                                   // truncation
            bytes.resize (rng() % size);
        else if (mutation == 2 && bytes.size() > 8)               // huge length field
        {
            const juce::uint32 length = rng() % 2 == 0 ? 0x7fffffffu : (juce::uint32) rng();
            std::memcpy (bytes.data() + 4, &length, 4);
        }
        else if (mutation == 3)                                   // scattered byte changes
        {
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
                const auto at = text.find ("value=", rng() % text.size());
                if (at != std::string::npos)
                    text.insert (at + 7, words[rng() % 5]);
            }
            bytes.assign (text.begin(), text.end());
        }
        else                                                      // a slice cut out
        {
            const size_t from = rng() % bytes.size(), count = rng() % 200;
            bytes.erase (bytes.begin() + (long) from, bytes.begin() + (long) std::min (bytes.size(), from + count));
        }

        p.setStateInformation (bytes.data(), (int) bytes.size());

        // The same bytes as bank and patch text.
        MirelProcessor::Bank bank;
        juce::String error;
        const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes.data()), (int) bytes.size());
        MirelProcessor::parseBankXml (text, bank, error);
        if (auto xml = MirelXml::parse (text))
        {
            MirelProcessor::Program program;
            MirelProcessor::programFromXml (*xml, program);
        }

        ++runs;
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

        const auto juceXml = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
        const auto ours = MirelXml::parse (text.data(), text.size());
        ASSERT_NE (juceXml, nullptr);
        ASSERT_NE (ours, nullptr);
        EXPECT_EQ (ours->getStringAttribute ("bankData"), juceXml->getStringAttribute ("bankData"));
        EXPECT_EQ (ours->getStringAttribute ("program"), juceXml->getStringAttribute ("program"));
        EXPECT_EQ (ours->getNumChildElements(), juceXml->getNumChildElements());
    }
}

namespace
{
    const int cutoffRow = MirelProcessor::findParameterRow ("Filter 1 Cutoff 1");
    const int volumeRow = MirelProcessor::findParameterRow ("Volume");

    // text with %C and %V standing for the ids of cutoffRow and volumeRow.
    std::string withIds (std::string text)
    {
        for (const auto& [mark, row] : { std::pair<std::string, int> { "%C", cutoffRow }, { "%V", volumeRow } })
            for (auto at = text.find (mark); at != std::string::npos; at = text.find (mark, at))
                text.replace (at, 2, kParameterTable[(size_t) row].id);
        return text;
    }

    // A processor moved off its defaults: program 9 selected, cutoff at 2.5, trim 0.5.
    void prepareForHostileDocuments (MirelProcessor& p)
    {
        p.setCurrentProgram (9);
        p.setParameterByIndex (cutoffRow, 2.5f);
        p.trim = 0.5f;
    }

    std::vector<const char*> parameterIds()
    {
        std::vector<const char*> ids;
        for (const auto& row : kParameterTable)
            ids.push_back (row.id);
        return ids;
    }
}

// Documents that hung, over-read, overflowed or lost a parameter: each is handled at once,
// a rejected one changes nothing, and an accepted one saves every parameter exactly once.
TEST (MirelHostileDocuments, States)
{
    using HostileDocuments::kHugeNumber, HostileDocuments::kWrappingNumber, HostileDocuments::kTinyNumber;

    // A parameter without a usable entry takes its default.
    const float defaultCutoff = kParameterTable[(size_t) cutoffRow].defaultValue;
    const float defaultVolume = kParameterTable[(size_t) volumeRow].defaultValue;
    const std::string bankWithInstruction = "&lt;MirelBank&gt;&lt;MirelPatch name=&quot;N&quot;&gt;&lt;?a?&gt;b"
                                            "&lt;PARAM id=&quot;%C&quot; value=&quot;1&quot;/&gt;&lt;/MirelPatch&gt;&lt;/MirelBank&gt;";

    struct Case
    {
        const char* what;
        std::string text;
        bool accepted;
        float trim, cutoff, volume; // what an accepted state leaves
        int programs = 128;         // in the bank it leaves
    };

    const Case cases[] {
        { "processing instruction then text", "<Mirel><?a?>b</Mirel>", true, 1.0f, defaultCutoff, defaultVolume },
        { "processing instruction in a PARAM", "<Mirel trim=\"2\"><PARAM id=\"%C\" value=\"7\"><?a?>b</PARAM></Mirel>", true, 2.0f, 7.0f, defaultVolume },
        { "processing instruction in the bank", "<Mirel bank=\"-1\" bankData=\"" + bankWithInstruction + "\"/>", true, 1.0f, defaultCutoff, defaultVolume, 1 },
        { "data ends inside a UTF-8 sequence", "<Mirel trim=\"2\" note=\"\xf4", false },
        { "value ends in a cut UTF-8 sequence", "<Mirel trim=\"2\" note=\"A\xf4\"/>", false },
        { "overlong UTF-8", "<Mirel trim=\"2\" note=\"\xc0\xaf\"/>", false },
        { "reference to no character", "<Mirel trim=\"2\" note=\"&#xD800;\"/>", false },
        { "text outside the root", "<Mirel trim=\"2\"/>tail", false },
        { "repeated attribute", "<Mirel trim=\"2\" trim=\"3\"/>", false },
        { "huge exponents", "<Mirel program=\"" + kHugeNumber + "\" bank=\"" + kHugeNumber + "\" trim=\"" + kHugeNumber
                                + "\"><PARAM id=\"%C\" value=\"" + kHugeNumber + "\"/><PARAM id=\"%V\" value=\"-" + kHugeNumber
                                + "\"/></Mirel>", true, 1.0f, defaultCutoff, defaultVolume },
        { "exponent that wraps a 32-bit integer", "<Mirel trim=\"" + kWrappingNumber + "\"><PARAM id=\"%C\" value=\"" + kWrappingNumber + "\"/></Mirel>", true, 1.0f, defaultCutoff, defaultVolume },
        { "tiny number", "<Mirel trim=\"2\"><PARAM id=\"%C\" value=\"" + kTinyNumber + "\"/></Mirel>", true, 2.0f, 0.0f, defaultVolume },
        { "two entries of one id", "<Mirel trim=\"2\"><PARAM id=\"%C\" value=\"4\"/><PARAM id=\"%C\" value=\"8\"/></Mirel>", true, 2.0f, 4.0f, defaultVolume },
        { "entry without a value", "<Mirel trim=\"2\"><PARAM id=\"%C\"/><PARAM id=\"%V\" value=\"0.25\"/></Mirel>", true, 2.0f, defaultCutoff, 0.25f },
        { "entry without a number", "<Mirel trim=\"2\"><PARAM id=\"%C\" value=\"soft\"/></Mirel>", true, 2.0f, defaultCutoff, defaultVolume },
        { "entry without a value, then one with", "<Mirel><PARAM id=\"%V\"/><PARAM id=\"%V\" value=\"0.5\"/></Mirel>", true, 1.0f, defaultCutoff, 0.5f },
        { "entry not finite, then a finite one", "<Mirel><PARAM id=\"%C\" value=\"nan\"/><PARAM id=\"%C\" value=\"3\"/></Mirel>", true, 1.0f, 3.0f, defaultVolume },
        { "entry of another type", "<Mirel><Other id=\"%V\" value=\"0.5\"/><PARAM/></Mirel>", true, 1.0f, defaultCutoff, 0.5f },
    };

    for (const auto& c : cases)
    {
        MirelProcessor p;
        prepareForHostileDocuments (p);
        const Snapshot before (p);
        const auto block = stateBlock (withIds (c.text));

        expectFinishesWithin (std::chrono::seconds (5), c.what, [&] { p.setStateInformation (block.getData(), (int) block.getSize()); });

        if (! c.accepted)
        {
            EXPECT_TRUE (Snapshot (p) == before) << c.what;
            continue;
        }

        EXPECT_FLOAT_EQ (p.trim.load(), c.trim) << c.what;
        EXPECT_FLOAT_EQ (p.rawParameters[(size_t) cutoffRow]->load(), c.cutoff) << c.what;
        EXPECT_FLOAT_EQ (p.rawParameters[(size_t) volumeRow]->load(), c.volume) << c.what;
        EXPECT_EQ (p.getNumPrograms(), c.programs) << c.what;
        HostileDocuments::expectEveryParameterSavedOnceAndStably (p, parameterIds(), c.what);
    }
}

TEST (MirelHostileDocuments, PatchAndBankFiles)
{
    using HostileDocuments::kHugeNumber, HostileDocuments::kWrappingNumber;

    // A document type naming a file: a reader that opened it would take the entity's value.
    juce::TemporaryFile dtd (".dtd");
    ASSERT_TRUE (dtd.getFile().replaceWithText ("<!ENTITY level \"7.5\">"));
    const auto dtdPath = dtd.getFile().getFullPathName().toStdString();

    struct Case
    {
        const char* what;
        std::string patch; // a program element, loaded as a patch and as the one program of a bank
        bool accepted;
        float cutoff;
    };

    const Case cases[] {
        { "processing instruction then text", "<MirelPatch name=\"P\"><?a?>b<PARAM id=\"%C\" value=\"6\"/></MirelPatch>", true, 6.0f },
        { "external document type of an endless file", "<!DOCTYPE MirelPatch SYSTEM \"/dev/zero\"><MirelPatch name=\"P\">&undeclared;<PARAM id=\"%C\" value=\"6\"/></MirelPatch>", true, 6.0f },
        { "external document type with an entity", "<!DOCTYPE MirelPatch SYSTEM \"" + dtdPath + "\"><MirelPatch name=\"P\"><PARAM id=\"%C\" value=\"&level;\"/></MirelPatch>", true, 0.0f },
        { "value ends in a cut UTF-8 sequence", "<MirelPatch name=\"A\xf4\"><PARAM id=\"%C\" value=\"6\"/></MirelPatch>", false, 0 },
        { "data ends inside a UTF-8 sequence", "<MirelPatch name=\"P\"><PARAM id=\"%C\" value=\"6\"/></MirelPatch><!-- \xf4", false, 0 },
        { "huge exponent", "<MirelPatch name=\"P\"><PARAM id=\"%C\" value=\"" + kHugeNumber + "\"/></MirelPatch>", true, 0.0f },
        { "exponent that wraps a 32-bit integer", "<MirelPatch name=\"P\"><PARAM id=\"%C\" value=\"" + kWrappingNumber + "\"/></MirelPatch>", true, 0.0f },
        { "huge negative exponent", "<MirelPatch name=\"P\"><PARAM id=\"%C\" value=\"5e-99999999999\"/></MirelPatch>", true, 0.0f },
    };

    juce::TemporaryFile file (".mirelpatch");
    for (const auto& c : cases)
    {
        const auto patch = withIds (c.patch);
        const auto prologEnd = patch.find ("<MirelPatch");
        const auto bank = patch.substr (0, prologEnd) + "<MirelBank name=\"B\">" + patch.substr (prologEnd) + "</MirelBank>";
        const auto bankText = [&]
        {
            // A document type belongs before the bank's root.
            auto text = bank;
            const auto doctype = text.find ("<!DOCTYPE MirelPatch");
            if (doctype != std::string::npos)
                text.replace (doctype, 20, "<!DOCTYPE MirelBank");
            return text;
        }();

        for (const bool asBank : { false, true })
        {
            const auto& text = asBank ? bankText : patch;
            ASSERT_TRUE (file.getFile().replaceWithData (text.data(), text.size()));
            MirelProcessor p;
            prepareForHostileDocuments (p);
            const Snapshot before (p);

            bool loaded = false;
            juce::String error;
            expectFinishesWithin (std::chrono::seconds (5), c.what, [&]
            {
                loaded = asBank ? p.loadBankFile (file.getFile(), error) : p.loadPatchFile (file.getFile());
            });

            EXPECT_EQ (loaded, c.accepted) << c.what << (asBank ? " (bank)" : " (patch)");
            if (! c.accepted)
                EXPECT_TRUE (Snapshot (p) == before) << c.what;
            else
                EXPECT_FLOAT_EQ (p.rawParameters[(size_t) cutoffRow]->load(), c.cutoff) << c.what << (asBank ? " (bank)" : " (patch)");
        }
    }
}

TEST (MirelHostileDocuments, NumbersAreReadWithoutOverflow)
{
    expectNumbersReadAsJuceReadsThemWithoutOverflow (MirelNumberText::read);
}
