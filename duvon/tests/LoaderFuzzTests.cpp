#include "DuvonProcessor.h"
#include "DuvonXmlReader.h"
#include "FinishesWithin.h"
#include "HostileDocuments.h"
#include "DuvonNumberText.h"
#include "NumberTextCases.h"

#include <gtest/gtest.h>

#include <cmath>

// Seeded mutations of a valid state and a valid patch: no crash, a rejected input changes
// nothing, and every value, the trim and the sound stay finite and in range afterwards.
namespace
{
    struct Observed
    {
        std::vector<float> values;
        int program;
        float trim;
        juce::String name;

        explicit Observed (DuvonProcessor& p)
            : program (p.getCurrentProgram()), trim (p.trim.load()), name (p.getProgramName (p.getCurrentProgram()))
        {
            for (int row = 0; row < kNumParameters; ++row)
                values.push_back (p.rawParameters[(size_t) row]->load());
        }

        bool operator== (const Observed& o) const
        {
            return values == o.values && program == o.program && trim == o.trim && name == o.name;
        }
    };

    void expectSane (DuvonProcessor& p, int iteration)
    {
        for (int row = 0; row < kNumParameters; ++row)
        {
            const float v = p.rawParameters[(size_t) row]->load();
            const auto& info = kParameterTable[(size_t) row];
            ASSERT_TRUE (std::isfinite (v) && v >= info.min && v <= info.max) << info.id << " " << v << " at " << iteration;
        }

        const float trim = p.trim.load();
        ASSERT_TRUE (std::isfinite (trim) && trim >= 0.01f && trim <= 100.0f) << iteration;
        ASSERT_GE (p.getCurrentProgram(), 0);
        ASSERT_LT (p.getCurrentProgram(), p.getNumPrograms());
    }

    void expectFiniteSound (DuvonProcessor& p)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        for (int block = 0; block < 8; ++block)
        {
            p.processBlock (buffer, midi);
            midi.clear();
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
        }
    }

    // Flips, overwrites with hostile text, inserts, deletes or truncates.
    juce::MemoryBlock mutate (const juce::MemoryBlock& source, juce::Random& random, int headerBytes)
    {
        static const char* const tokens[] { "nan", "inf", "-inf", "1e999", "-1e999", "\"", "<", ">", "/>",
                                             "\xff\xfe", "9999999999", "-2147483649", "&amp;", "<!--", "]]>" };
        juce::MemoryBlock b (source);
        const int edits = 1 + random.nextInt (4);

        for (int e = 0; e < edits && b.getSize() > 0; ++e)
        {
            const int size = (int) b.getSize();
            const int at = random.nextInt (size);
            auto* bytes = static_cast<char*> (b.getData());

            switch (random.nextInt (5))
            {
                case 0: bytes[at] = (char) (bytes[at] ^ (1 << random.nextInt (8))); break;
                case 1:
                {
                    const char* t = tokens[random.nextInt ((int) std::size (tokens))];
                    b.insert (t, std::strlen (t), (size_t) juce::jmax (headerBytes, at));
                    break;
                }
                case 2: b.removeSection ((size_t) at, (size_t) random.nextInt (juce::jmin (40, size - at) + 1)); break;
                case 3: b.setSize ((size_t) at); break;
                default: bytes[at] = (char) random.nextInt (256); break;
            }
        }

        return b;
    }
}

TEST (DuvonLoaderFuzz, StateBytes)
{
    DuvonProcessor source;
    source.setCurrentProgram (12);
    juce::MemoryBlock valid;
    source.getStateInformation (valid);

    DuvonProcessor p;
    p.prepareToPlay (48000.0, 256);
    juce::Random random (20261216);
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;

    for (int i = 0; i < 3000 && juce::Time::getMillisecondCounter() < deadline; ++i)
    {
        const auto bytes = mutate (valid, random, 8);
        const auto xml = DuvonXml::parseStateBlock (bytes.getData(), (int) bytes.getSize());
        const bool rejected = xml == nullptr || ! xml->hasTagName ("Duvon");

        const Observed before (p);
        p.setStateInformation (bytes.getData(), (int) bytes.getSize());

        if (rejected)
            ASSERT_TRUE (Observed (p) == before) << "iteration " << i;

        expectSane (p, i);

        if (i % 200 == 0)
            expectFiniteSound (p);
    }
}

TEST (DuvonLoaderFuzz, PatchFiles)
{
    juce::TemporaryFile temp (".duvon");
    DuvonProcessor source;
    source.setCurrentProgram (30);
    ASSERT_TRUE (source.savePatchFile (temp.getFile()));
    juce::MemoryBlock valid;
    ASSERT_TRUE (temp.getFile().loadFileAsData (valid));

    DuvonProcessor p;
    p.prepareToPlay (48000.0, 256);
    juce::Random random (77);
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;

    for (int i = 0; i < 1500 && juce::Time::getMillisecondCounter() < deadline; ++i)
    {
        const auto bytes = mutate (valid, random, 0);
        ASSERT_TRUE (temp.getFile().replaceWithData (bytes.getData(), bytes.getSize()));

        const Observed before (p);
        if (! p.loadPatchFile (temp.getFile()))
            ASSERT_TRUE (Observed (p) == before) << "iteration " << i;

        expectSane (p, i);

        if (i % 200 == 0)
            expectFiniteSound (p);
    }
}

namespace
{
    // A processor moved off its defaults: program 3 renamed, cutoff1 at 2.5, trim 0.5.
    void prepare (DuvonProcessor& p)
    {
        p.setCurrentProgram (3);
        p.changeProgramName (3, "Kept");
        auto* cutoff = p.parameters.getParameter ("cutoff1");
        cutoff->setValueNotifyingHost (cutoff->convertTo0to1 (2.5f));
        p.trim = 0.5f;
    }

    float plainValue (DuvonProcessor& p, const char* id)
    {
        for (size_t row = 0; row < (size_t) kNumParameters; ++row)
            if (juce::String (kParameterTable[row].id) == id)
                return p.rawParameters[row]->load();
        return std::nanf ("");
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
TEST (DuvonHostileDocuments, States)
{
    using namespace HostileDocuments;
    struct Case
    {
        const char* what;
        std::string text;
        bool accepted;
        float trim, cutoff1, volume; // what an accepted state leaves; volume -1: kept
    };

    const Case cases[] {
        { "processing instruction then text", "<Duvon><?a?>b</Duvon>", true, 1.0f, 2.5f, -1 },
        { "processing instruction in a PARAM", "<Duvon trim=\"2\"><PARAM id=\"cutoff1\" value=\"7\"><?a?>b</PARAM></Duvon>", true, 2.0f, 7.0f, -1 },
        { "data ends inside a UTF-8 sequence", "<Duvon trim=\"2\" programName=\"\xf4", false },
        { "value ends in a cut UTF-8 sequence", "<Duvon trim=\"2\" programName=\"A\xf4\"/>", false },
        { "overlong UTF-8", "<Duvon trim=\"2\" programName=\"\xc0\xaf\"/>", false },
        { "reference to no character", "<Duvon trim=\"2\" programName=\"&#xD800;\"/>", false },
        { "text outside the root", "<Duvon trim=\"2\"/>tail", false },
        { "repeated attribute", "<Duvon trim=\"2\" trim=\"3\"/>", false },
        { "huge exponents", "<Duvon program=\"" + kHugeNumber + "\" trim=\"" + kHugeNumber + "\"><PARAM id=\"cutoff1\" value=\"" + kHugeNumber
                                + "\"/><PARAM id=\"volume\" value=\"-" + kHugeNumber + "\"/></Duvon>", true, 1.0f, 2.5f, -1 },
        { "exponent that wraps a 32-bit integer", "<Duvon trim=\"" + kWrappingNumber + "\"><PARAM id=\"cutoff1\" value=\"" + kWrappingNumber + "\"/></Duvon>", true, 1.0f, 2.5f, -1 },
        { "tiny number", "<Duvon trim=\"2\"><PARAM id=\"cutoff1\" value=\"" + kTinyNumber + "\"/></Duvon>", true, 2.0f, 0.0f, -1 },
        { "two entries of one id", "<Duvon trim=\"2\"><PARAM id=\"cutoff1\" value=\"4\"/><PARAM id=\"cutoff1\" value=\"8\"/></Duvon>", true, 2.0f, 4.0f, -1 },
        { "entry without a value", "<Duvon trim=\"2\"><PARAM id=\"cutoff1\"/><PARAM id=\"volume\" value=\"0.25\"/></Duvon>", true, 2.0f, 2.5f, 0.25f },
        { "entry without a value, then one with", "<Duvon><PARAM id=\"volume\"/><PARAM id=\"volume\" value=\"0.5\"/></Duvon>", true, 1.0f, 2.5f, 0.5f },
        { "entry of another type", "<Duvon><Other id=\"volume\" value=\"0.5\"/><PARAM/></Duvon>", true, 1.0f, 2.5f, 0.5f },
    };

    for (const auto& c : cases)
    {
        DuvonProcessor p;
        prepare (p);
        const float volumeBefore = plainValue (p, "volume");
        const Observed before (p);
        const auto block = stateBlock (c.text);

        expectFinishesWithin (std::chrono::seconds (5), c.what, [&] { p.setStateInformation (block.getData(), (int) block.getSize()); });

        if (! c.accepted)
        {
            EXPECT_TRUE (Observed (p) == before) << c.what;
            continue;
        }

        EXPECT_FLOAT_EQ (p.trim.load(), c.trim) << c.what;
        EXPECT_FLOAT_EQ (plainValue (p, "cutoff1"), c.cutoff1) << c.what;
        EXPECT_FLOAT_EQ (plainValue (p, "volume"), c.volume < 0 ? volumeBefore : c.volume) << c.what;
        expectSane (p, 0);
        expectEveryParameterSavedOnceAndStably (p, parameterIds(), c.what);
    }
}

TEST (DuvonHostileDocuments, NestingIsLimited)
{
    const auto nested = [] (int levels)
    {
        std::string text = "<Duvon>";
        for (int level = 1; level < levels; ++level)
            text += "<a>";
        for (int level = 1; level < levels; ++level)
            text += "</a>";
        return text + "</Duvon>";
    };

    EXPECT_NE (DuvonXml::parse (nested (DuvonXml::kMaxNesting).data(), nested (DuvonXml::kMaxNesting).size()), nullptr);
    const auto deep = nested (DuvonXml::kMaxNesting + 1);
    EXPECT_EQ (DuvonXml::parse (deep.data(), deep.size()), nullptr);
    const auto deeper = nested (100000);
    EXPECT_EQ (DuvonXml::parse (deeper.data(), deeper.size()), nullptr);
}

TEST (DuvonHostileDocuments, PatchFiles)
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
        float cutoff1;
    };

    const Case cases[] {
        { "processing instruction then text", "<Duvon name=\"P\"><?a?>b<PARAM id=\"cutoff1\" value=\"6\"/></Duvon>", true, 6.0f },
        { "external document type of an endless file", "<!DOCTYPE Duvon SYSTEM \"/dev/zero\"><Duvon name=\"P\">&undeclared;<PARAM id=\"cutoff1\" value=\"6\"/></Duvon>", true, 6.0f },
        { "external document type with an entity", "<!DOCTYPE Duvon SYSTEM \"" + dtdPath + "\"><Duvon name=\"P\"><PARAM id=\"cutoff1\" value=\"&level;\"/></Duvon>", true, 0.0f },
        { "value ends in a cut UTF-8 sequence", "<Duvon name=\"A\xf4\"><PARAM id=\"cutoff1\" value=\"6\"/></Duvon>", false, 0 },
        { "data ends inside a UTF-8 sequence", "<Duvon name=\"P\"><PARAM id=\"cutoff1\" value=\"6\"/></Duvon><!-- \xf4", false, 0 },
        { "huge exponent", "<Duvon name=\"P\"><PARAM id=\"cutoff1\" value=\"" + kHugeNumber + "\"/></Duvon>", true, 2.5f },
        { "exponent that wraps a 32-bit integer", "<Duvon name=\"P\"><PARAM id=\"cutoff1\" value=\"" + kWrappingNumber + "\"/></Duvon>", true, 2.5f },
        { "huge negative exponent", "<Duvon name=\"P\"><PARAM id=\"cutoff1\" value=\"5e-99999999999\"/></Duvon>", true, 0.0f },
    };

    juce::TemporaryFile patch (".duvon");
    for (const auto& c : cases)
    {
        ASSERT_TRUE (patch.getFile().replaceWithData (c.text.data(), c.text.size()));
        DuvonProcessor p;
        prepare (p);
        const Observed before (p);

        bool loaded = false;
        expectFinishesWithin (std::chrono::seconds (5), c.what, [&] { loaded = p.loadPatchFile (patch.getFile()); });

        EXPECT_EQ (loaded, c.accepted) << c.what;
        if (! c.accepted)
            EXPECT_TRUE (Observed (p) == before) << c.what;
        else
            EXPECT_FLOAT_EQ (plainValue (p, "cutoff1"), juce::jlimit (0.0f, 10.0f, c.cutoff1)) << c.what;
    }
}

TEST (DuvonHostileDocuments, NumbersAreReadWithoutOverflow)
{
    expectNumbersReadAsJuceReadsThemWithoutOverflow (DuvonNumberText::read);
}
