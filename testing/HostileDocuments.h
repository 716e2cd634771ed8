#pragma once

#include "FinishesWithin.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Helpers for the tests of documents from outside: state blocks around any text, the check
// that a saved state holds each parameter once and reads back to itself, and the documents
// that hung, over-read, overflowed or lost a parameter, run against any instrument.
namespace HostileDocuments
{
    // A plug-in state block as copyXmlToBinary lays it out, around text taken as it stands;
    // its length may count the closing zero too, as some writers have it.
    inline juce::MemoryBlock stateBlock (const std::string& text, bool lengthCountsTheZero = false)
    {
        juce::MemoryBlock block;
        const auto magic = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356);
        const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.size() + (lengthCountsTheZero ? 1u : 0u));
        block.append (&magic, 4);
        block.append (&length, 4);
        block.append (text.data(), text.size());
        block.append ("", 1);
        return block;
    }

    inline juce::MemoryBlock savedState (juce::AudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    // The processor's saved state has one child per id, each with a value and no other
    // children; a new Processor restored from it saves the same bytes.
    template <typename Processor, typename Ids>
    void expectEveryParameterSavedOnceAndStably (Processor& p, const Ids& ids, const std::string& what)
    {
        const auto saved = savedState (p);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        ASSERT_NE (xml, nullptr) << what;

        int count = 0;
        for (const auto& id : ids)
        {
            int entries = 0;
            for (auto* child : xml->getChildIterator())
                entries += child->getStringAttribute ("id") == juce::String (id) && child->hasAttribute ("value") ? 1 : 0;
            EXPECT_EQ (entries, 1) << what << ": " << id;
            ++count;
        }
        EXPECT_EQ (xml->getNumChildElements(), count) << what;

        Processor again;
        again.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (savedState (again), saved) << what;
    }

    // Numbers that overflow a 32-bit exponent: one beyond any double, one that wraps round to
    // a small exponent in a reader that lets it, one too small for any double.
    const std::string kHugeNumber = "1e99999999999";
    const std::string kWrappingNumber = "5e4294967297";
    const std::string kTinyNumber = "1e-99999999999";

    // A parameter table's ids in order, and the row of one of them (-1 for none).
    template <typename Table>
    std::vector<const char*> idsOf (const Table& table)
    {
        std::vector<const char*> ids;
        for (const auto& row : table)
            ids.push_back (row.id);
        return ids;
    }

    template <typename Table>
    int rowOf (const Table& table, const std::string& id)
    {
        int row = 0;
        for (const auto& entry : table)
        {
            if (id == entry.id)
                return row;
            ++row;
        }
        return -1;
    }

    // What an instrument does with a parameter that a document leaves without a usable number.
    enum class Rule
    {
        keepsItsValue,   // the value it had before the document
        takesItsDefault, // its table default
        readsZero        // 0, clamped to its range
    };

    // An instrument's side of the document cases: its names and its rules.
    struct Profile
    {
        std::string root;                          // the state's root tag
        std::string patchRoot;                     // a patch file's root tag
        std::string textAttribute;                 // a root attribute holding text
        std::vector<std::string> numberAttributes; // root attributes besides trim holding numbers
        std::string first, second;                 // two parameter ids; prepare moves the first
        std::string zeroable;                      // one of them whose range starts at 0
        std::vector<std::string> firstValues;      // four texts within the first's range
        std::vector<std::string> secondValues;     // two within the second's
        Rule stateWithoutNumber;                   // no entry, no value or a value that is no number
        Rule stateNotFinite;                       // a value beyond any float
        Rule patchNotFinite;                       // the same in a patch file
        float tolerance = 0.0f;                    // 0: within four units in the last place
    };

    // Outcomes of a case for one parameter, besides a value text.
    const std::string kWithoutNumber = "(without number)";
    const std::string kNotFinite = "(not finite)";

    struct StateCase
    {
        const char* what;
        std::string text;            // %R root, %T text attribute, %A and %B the two ids, %1-%4 and %5-%6 their values
        bool accepted;
        float trim = 0.0f;           // what an accepted state leaves
        std::string first, second;   // a value text, kWithoutNumber or kNotFinite
        int programs = 0;            // the program count it leaves; 0: as before
    };

    inline std::string withNames (std::string text, const Profile& profile)
    {
        const std::pair<std::string, std::string> names[] = {
            { "%R", profile.root }, { "%P", profile.patchRoot }, { "%T", profile.textAttribute },
            { "%A", profile.first }, { "%B", profile.second }, { "%Z", profile.zeroable },
            { "%1", profile.firstValues.at (0) }, { "%2", profile.firstValues.at (1) }, { "%3", profile.firstValues.at (2) },
            { "%4", profile.firstValues.at (3) }, { "%5", profile.secondValues.at (0) }, { "%6", profile.secondValues.at (1) },
        };
        for (const auto& [mark, name] : names)
            for (auto at = text.find (mark); at != std::string::npos; at = text.find (mark, at + name.size()))
                text.replace (at, mark.size(), name);
        return text;
    }

    inline std::vector<StateCase> stateCases (const Profile& profile)
    {
        std::string numbers;
        for (const auto& attribute : profile.numberAttributes)
            numbers += " " + attribute + "=\"" + kHugeNumber + "\"";
        const bool tinyInFirst = profile.zeroable == profile.first;

        return {
            { "processing instruction then text", "<%R><?a?>b</%R>", true, 1.0f, kWithoutNumber, kWithoutNumber },
            { "processing instruction in a PARAM", "<%R trim=\"2\"><PARAM id=\"%A\" value=\"%1\"><?a?>b</PARAM></%R>", true, 2.0f, "%1", kWithoutNumber },
            { "data ends inside a UTF-8 sequence", "<%R trim=\"2\" %T=\"\xf4", false },
            { "value ends in a cut UTF-8 sequence", "<%R trim=\"2\" %T=\"A\xf4\"/>", false },
            { "overlong UTF-8", "<%R trim=\"2\" %T=\"\xc0\xaf\"/>", false },
            { "reference to no character", "<%R trim=\"2\" %T=\"&#xD800;\"/>", false },
            { "text outside the root", "<%R trim=\"2\"/>tail", false },
            { "repeated attribute", "<%R trim=\"2\" trim=\"3\"/>", false },
            { "huge exponents", "<%R" + numbers + " trim=\"" + kHugeNumber + "\"><PARAM id=\"%A\" value=\"" + kHugeNumber
                                    + "\"/><PARAM id=\"%B\" value=\"-" + kHugeNumber + "\"/></%R>", true, 1.0f, kNotFinite, kNotFinite },
            { "exponent that wraps a 32-bit integer", "<%R trim=\"" + kWrappingNumber + "\"><PARAM id=\"%A\" value=\"" + kWrappingNumber + "\"/></%R>",
              true, 1.0f, kNotFinite, kWithoutNumber },
            { "tiny number", "<%R trim=\"2\"><PARAM id=\"%Z\" value=\"" + kTinyNumber + "\"/></%R>", true, 2.0f,
              tinyInFirst ? "0" : kWithoutNumber, tinyInFirst ? kWithoutNumber : "0" },
            { "two entries of one id", "<%R trim=\"2\"><PARAM id=\"%A\" value=\"%2\"/><PARAM id=\"%A\" value=\"%3\"/></%R>", true, 2.0f, "%2", kWithoutNumber },
            { "entry without a value", "<%R trim=\"2\"><PARAM id=\"%A\"/><PARAM id=\"%B\" value=\"%5\"/></%R>", true, 2.0f, kWithoutNumber, "%5" },
            { "entry without a number", "<%R trim=\"2\"><PARAM id=\"%A\" value=\"soft\"/></%R>", true, 2.0f, kWithoutNumber, kWithoutNumber },
            { "entry without a value, then one with", "<%R><PARAM id=\"%B\"/><PARAM id=\"%B\" value=\"%6\"/></%R>", true, 1.0f, kWithoutNumber, "%6" },
            { "entry not finite, then a finite one", "<%R><PARAM id=\"%A\" value=\"nan\"/><PARAM id=\"%A\" value=\"%4\"/></%R>", true, 1.0f, "%4", kWithoutNumber },
            { "entry of another type", "<%R><Other id=\"%B\" value=\"%6\"/><PARAM/></%R>", true, 1.0f, kWithoutNumber, "%6" },
        };
    }

    // What a parameter should hold after a document: a value text, or the instrument's rule.
    template <typename Instrument>
    float expectedValue (const std::string& outcome, Rule rule, const std::string& id, float before)
    {
        if (outcome == kWithoutNumber || outcome == kNotFinite)
        {
            switch (rule)
            {
                case Rule::keepsItsValue: return before;
                case Rule::takesItsDefault: return Instrument::defaultValue (id);
                case Rule::readsZero: break;
            }
            return 0.0f;
        }
        return std::stof (withNames (outcome, Instrument::profile()));
    }

    inline void expectValue (float actual, float expected, float tolerance, const std::string& what)
    {
        if (tolerance > 0.0f)
            EXPECT_NEAR (actual, expected, tolerance) << what;
        else
            EXPECT_FLOAT_EQ (actual, expected) << what;
    }

    // Each state, with either length, is handled at once; a rejected one changes nothing, an
    // accepted one leaves the values its case names and saves every parameter exactly once.
    //
    // Instrument gives: Processor, Observed, profile(), ids(), prepare (moves the profile's first
    // parameter off its default), value and defaultValue by id, observe, expectUnchanged, expectSane.
    template <typename Instrument>
    void expectStatesHandled (const std::vector<StateCase>& ownCases = {})
    {
        const auto profile = Instrument::profile();
        auto cases = stateCases (profile);
        cases.insert (cases.end(), ownCases.begin(), ownCases.end());

        for (const auto& c : cases)
        for (const bool lengthCountsTheZero : { false, true })
        {
            const std::string what = std::string (c.what) + (lengthCountsTheZero ? " (length counts the closing zero)" : "");
            typename Instrument::Processor p;
            Instrument::prepare (p);
            const float firstBefore = Instrument::value (p, profile.first);
            const float secondBefore = Instrument::value (p, profile.second);
            const int programsBefore = p.getNumPrograms();
            const auto before = Instrument::observe (p);
            const auto block = stateBlock (withNames (c.text, profile), lengthCountsTheZero);

            expectFinishesWithin (std::chrono::seconds (5), what.c_str(), [&] { p.setStateInformation (block.getData(), (int) block.getSize()); });

            if (! c.accepted)
            {
                Instrument::expectUnchanged (p, before, what);
                continue;
            }

            const auto rule = [&] (const std::string& outcome) { return outcome == kNotFinite ? profile.stateNotFinite : profile.stateWithoutNumber; };
            EXPECT_FLOAT_EQ (p.trim.load(), c.trim) << what;
            expectValue (Instrument::value (p, profile.first),
                         expectedValue<Instrument> (c.first, rule (c.first), profile.first, firstBefore), profile.tolerance, what + ": " + profile.first);
            expectValue (Instrument::value (p, profile.second),
                         expectedValue<Instrument> (c.second, rule (c.second), profile.second, secondBefore), profile.tolerance, what + ": " + profile.second);
            EXPECT_EQ (p.getNumPrograms(), c.programs > 0 ? c.programs : programsBefore) << what;
            Instrument::expectSane (p);
            expectEveryParameterSavedOnceAndStably (p, Instrument::ids(), what);
        }
    }

    // A way an instrument reads a patch document: as it stands, or turned into another file.
    template <typename Processor>
    struct PatchForm
    {
        const char* name;
        std::string (*text) (const std::string& patch); // nullptr: the patch as it stands
        bool (*load) (Processor&, const juce::File&);
    };

    // Each patch file is handled at once, no document type is read from outside, and a rejected
    // file changes nothing. Instrument gives, besides what expectStatesHandled takes, patchForms()
    // and patchExtension().
    template <typename Instrument>
    void expectPatchFilesHandled()
    {
        const auto profile = Instrument::profile();

        // A document type naming a file: a reader that opened it would take the entity's value.
        juce::TemporaryFile dtd (".dtd");
        ASSERT_TRUE (dtd.getFile().replaceWithText ("<!ENTITY level \"7.5\">"));
        const auto dtdPath = dtd.getFile().getFullPathName().toStdString();

        struct Case
        {
            const char* what;
            std::string text; // %P the patch root, %A the first parameter's id
            bool accepted;
            std::string first; // a value text or kNotFinite
        };

        const Case cases[] {
            { "processing instruction then text", "<%P name=\"P\"><?a?>b<PARAM id=\"%A\" value=\"6\"/></%P>", true, "6" },
            { "external document type of an endless file", "<!DOCTYPE %P SYSTEM \"/dev/zero\"><%P name=\"P\">&undeclared;<PARAM id=\"%A\" value=\"6\"/></%P>", true, "6" },
            { "external document type with an entity", "<!DOCTYPE %P SYSTEM \"" + dtdPath + "\"><%P name=\"P\"><PARAM id=\"%A\" value=\"&level;\"/></%P>", true, "0" },
            { "value ends in a cut UTF-8 sequence", "<%P name=\"A\xf4\"><PARAM id=\"%A\" value=\"6\"/></%P>", false, "" },
            { "data ends inside a UTF-8 sequence", "<%P name=\"P\"><PARAM id=\"%A\" value=\"6\"/></%P><!-- \xf4", false, "" },
            { "huge exponent", "<%P name=\"P\"><PARAM id=\"%A\" value=\"" + kHugeNumber + "\"/></%P>", true, kNotFinite },
            { "exponent that wraps a 32-bit integer", "<%P name=\"P\"><PARAM id=\"%A\" value=\"" + kWrappingNumber + "\"/></%P>", true, kNotFinite },
            { "huge negative exponent", "<%P name=\"P\"><PARAM id=\"%A\" value=\"5e-99999999999\"/></%P>", true, "0" },
        };

        juce::TemporaryFile file (Instrument::patchExtension());
        for (const auto& c : cases)
        {
            const auto patch = withNames (c.text, profile);
            for (const auto& form : Instrument::patchForms())
            {
                const std::string what = std::string (c.what) + " (" + form.name + ")";
                const auto text = form.text != nullptr ? form.text (patch) : patch;
                ASSERT_TRUE (file.getFile().replaceWithData (text.data(), text.size()));
                typename Instrument::Processor p;
                Instrument::prepare (p);
                const float firstBefore = Instrument::value (p, profile.first);
                const auto before = Instrument::observe (p);

                bool loaded = false;
                expectFinishesWithin (std::chrono::seconds (5), what.c_str(), [&] { loaded = form.load (p, file.getFile()); });

                EXPECT_EQ (loaded, c.accepted) << what;
                if (! c.accepted)
                    Instrument::expectUnchanged (p, before, what);
                else
                    expectValue (Instrument::value (p, profile.first),
                                 expectedValue<Instrument> (c.first, profile.patchNotFinite, profile.first, firstBefore), profile.tolerance, what);
            }
        }
    }

    // The reader takes documents nested to its limit and refuses deeper ones at once.
    template <typename Parse>
    void expectNestingLimited (const std::string& root, int maxNesting, Parse parse)
    {
        const auto nested = [&] (int levels)
        {
            std::string text = "<" + root + ">";
            for (int level = 1; level < levels; ++level)
                text += "<a>";
            for (int level = 1; level < levels; ++level)
                text += "</a>";
            return text + "</" + root + ">";
        };

        const auto within = nested (maxNesting), deep = nested (maxNesting + 1);
        EXPECT_NE (parse (within.data(), within.size()), nullptr);
        EXPECT_EQ (parse (deep.data(), deep.size()), nullptr);
        for (int levels : { 100000, 200000 })
        {
            const auto deeper = nested (levels);
            EXPECT_EQ (parse (deeper.data(), deeper.size()), nullptr) << levels;
        }
    }
}
