/*
 * Tests the factory program parser and the shipped bank. parseProgramLine turns one
 * comma-separated line into a name, one value per parameter row and a trim. parseFactoryData
 * splits a CSV buffer and an optional trims buffer into lines, drops blank program lines, and
 * pairs each kept program with the trim line in the same position, counting empty trim lines. The
 * tests check fallbacks to table defaults, clamping to each row's range, line endings and
 * encodings, lookup of embedded resources by name, the exact format of the shipped data, and
 * fuzzed input that must still give finite, in-range values.
 */
#include "DuvonProcessor.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
    // Default value of a row as listed in kParameterTable.
    float defaultOf (int row) { return kParameterTable[(size_t) row].defaultValue; }

    // Passing withTrims as false sends nullptr and a size of 0, which is how a missing trim
    // resource looks to the parser.
    std::vector<Program> parse (const std::string& csv, const std::string& trims, bool withTrims = true)
    {
        return DuvonProcessor::parseFactoryData (csv.data(), csv.size(),
                                                 withTrims ? trims.data() : nullptr, withTrims ? trims.size() : 0);
    }
}

TEST (DuvonFactoryParser, MissingAndUnreadableValuesFallBack)
{
    // A bare name gives every row its default and a trim of 1.
    const auto onlyName = DuvonProcessor::parseProgramLine ("Lonely");
    EXPECT_EQ (onlyName.name, juce::String ("Lonely"));
    ASSERT_EQ (onlyName.values.size(), (size_t) kNumParameters);
    for (int row = 0; row < kNumParameters; ++row)
        EXPECT_EQ (onlyName.values[(size_t) row], defaultOf (row)) << row;
    EXPECT_EQ (onlyName.trim, 1.0f);

    // An empty field between commas reads 0, not the default; rows after the last field take their
    // defaults.
    const auto emptyFirst = DuvonProcessor::parseProgramLine ("Gap,,5");
    EXPECT_EQ (emptyFirst.values[0], 0.0f);
    EXPECT_EQ (emptyFirst.values[1], 5.0f);
    for (int row = 2; row < kNumParameters; ++row)
        EXPECT_EQ (emptyFirst.values[(size_t) row], defaultOf (row)) << row;

    const auto empty = DuvonProcessor::parseProgramLine ("");
    EXPECT_TRUE (empty.name.isEmpty());
    EXPECT_EQ (empty.values[Row::cutoff1], defaultOf (Row::cutoff1));

    // The name is kept as it stands; words and trailing commas read 0 before clamping.
    const auto odd = DuvonProcessor::parseProgramLine ("  Spaced Name ,abc,");
    EXPECT_EQ (odd.name, juce::String ("  Spaced Name "));
    EXPECT_EQ (odd.values[0], 0.0f);
    EXPECT_EQ (odd.values[1], 0.0f);
    // The trailing comma makes an empty second field, which reads 0, while the third row has no
    // field and keeps its default.
    EXPECT_EQ (odd.values[2], defaultOf (2));
}

TEST (DuvonFactoryParser, ValuesAreClampedAndNonFiniteTakeTheDefault)
{
    struct Case { int row; const char* token; float expected; };
    // Out-of-range tokens clamp to the row's limits, such as 12 to 9.4 for q12 and 0 to 1 for
    // clockDivide. Non-finite or overflowing tokens, such as 1e999, take the default, and a
    // leading number is read before trailing letters.
    const Case cases[] {
        { Row::q12,        "12",     9.4f },
        { Row::osc2Octave, "-7",     -3.0f },
        { Row::clockDivide, "0",     1.0f },
        { Row::clockDivide, "1000",  64.0f },
        { Row::fineTune,   "1",      0.833333f },
        { Row::runSpeed,   "-100",   -4.0f },
        { Row::cutoff1,    "1e30",   10.0f },
        { Row::cutoff1,    "nan",    defaultOf (Row::cutoff1) },
        { Row::cutoff2,    "inf",    defaultOf (Row::cutoff2) },
        { Row::cutoff3,    "-inf",   defaultOf (Row::cutoff3) },
        { Row::sub,        "1e999",  defaultOf (Row::sub) },
        { Row::volume,     "3.5xyz", 3.5f },
    };

    for (const auto& c : cases)
    {
        juce::String line ("Test");
        // Every other row gets its default, so only the row under test differs.
        for (int row = 0; row < kNumParameters; ++row)
            line << "," << (row == c.row ? juce::String (c.token) : juce::String (defaultOf (row)));

        const auto program = DuvonProcessor::parseProgramLine (line);
        EXPECT_FLOAT_EQ (program.values[(size_t) c.row], c.expected) << c.token;
        EXPECT_TRUE (std::isfinite (program.values[(size_t) c.row]));
    }

    // 90 fields exceed the parameter rows; the extras are ignored and the value count stays
    // kNumParameters.
    juce::String extra ("Long");
    for (int i = 0; i < 90; ++i)
        extra << ",1";
    EXPECT_EQ (DuvonProcessor::parseProgramLine (extra).values.size(), (size_t) kNumParameters);
}

TEST (DuvonFactoryParser, TrimsFollowTheirLines)
{
    // Mixes CR LF, an empty line, a whitespace-only line, a bare LF and a lone CR.
    const std::string csv = "One\r\n\r\n  \r\nTwo\nThree\rFour\r\n";

    const auto list = parse (csv, "0.5\r\n\r\n2.25\r\nnan");
    ASSERT_EQ (list.size(), 4u); // blank lines are dropped before counting
    EXPECT_EQ (list[0].name, juce::String ("One"));
    EXPECT_EQ (list[3].name, juce::String ("Four"));
    EXPECT_FLOAT_EQ (list[0].trim, 0.5f);
    EXPECT_FLOAT_EQ (list[1].trim, 1.0f);  // empty trim line
    EXPECT_FLOAT_EQ (list[2].trim, 2.25f);
    EXPECT_FLOAT_EQ (list[3].trim, 1.0f);  // not a finite number

    for (const auto& program : parse (csv, "", false))
        EXPECT_EQ (program.trim, 1.0f);    // no trim resource

    // A single trim line covers only the first program, and the rest fall back to 1.
    const auto shortTrims = parse (csv, "3");
    EXPECT_FLOAT_EQ (shortTrims[0].trim, 3.0f);
    EXPECT_FLOAT_EQ (shortTrims[1].trim, 1.0f);

    EXPECT_FLOAT_EQ (parse ("A", "x")[0].trim, 0.0f); // a word reads 0; factory trims are not clamped
    EXPECT_TRUE (parse ("", "1").empty());
    EXPECT_TRUE (parse (" \r\n\r\n", "1").empty());
    // A null buffer gives an empty bank.
    EXPECT_TRUE (DuvonProcessor::parseFactoryData (nullptr, 0, nullptr, 0).empty());
}

TEST (DuvonFactoryParser, ReadsByteOrderMarksAndNonUtf8Text)
{
    // A UTF-8 byte order mark must not become part of the name.
    const std::string bom = "\xEF\xBB\xBFMarked,1";
    const auto marked = parse (bom, "");
    ASSERT_EQ (marked.size(), 1u);
    EXPECT_EQ (marked[0].name, juce::String ("Marked"));

    // A lone high byte that is not valid UTF-8 must still decode as one character, giving a
    // four-character name, and the value after it must still parse.
    const std::string latin = "Caf\xE9,2";
    const auto decoded = parse (latin, "");
    ASSERT_EQ (decoded.size(), 1u);
    EXPECT_EQ (decoded[0].values[0], 2.0f);
    EXPECT_EQ (decoded[0].name.length(), 4);
}

TEST (DuvonFactoryResources, LookupByName)
{
    // Size starts at -1 so the test can see that a failed lookup writes 0.
    int size = -1;
    EXPECT_EQ (BinaryData::getNamedResource ("no_such_resource", size), nullptr);
    EXPECT_EQ (size, 0);
    size = -1;
    EXPECT_EQ (BinaryData::getNamedResource ("", size), nullptr);
    EXPECT_EQ (size, 0);

    const char* csv = BinaryData::getNamedResource ("factory_csv", size);
    ASSERT_NE (csv, nullptr);
    EXPECT_EQ (size, BinaryData::factory_csvSize);
    EXPECT_NE (BinaryData::getNamedResource ("trims_factory_txt", size), nullptr);
    EXPECT_GT (size, 0);
}

TEST (DuvonFactoryBank, ShippedDataIsWellFormed)
{
    const auto& bank = DuvonProcessor::getFactoryPrograms();
    // 127 programs, and the first one must match the table defaults exactly.
    ASSERT_EQ (bank.size(), 127u);

    for (int row = 0; row < kNumParameters; ++row)
        EXPECT_EQ (bank[0].values[(size_t) row], defaultOf (row)) << kParameterTable[(size_t) row].id;

    // The only clock divisions a factory program may use.
    const std::set<int> divides { 1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64 };
    std::set<juce::String> names;

    for (const auto& program : bank)
    {
        EXPECT_TRUE (program.name.isNotEmpty());
        EXPECT_LE (program.name.length(), 32) << program.name;
        EXPECT_TRUE (names.insert (program.name).second) << "duplicate " << program.name;
        // A trim must be finite and lie strictly between 0.1 and 20.
        EXPECT_TRUE (std::isfinite (program.trim) && program.trim > 0.1f && program.trim < 20.0f) << program.name;

        for (int row = 0; row < kNumParameters; ++row)
        {
            const float v = program.values[(size_t) row];
            // Rows with whole-number steps must hold integers in every program.
            if (hasWholeNumberSteps (row))
                EXPECT_EQ (v, std::round (v)) << program.name << " " << kParameterTable[(size_t) row].id;
        }
        EXPECT_EQ (divides.count ((int) program.values[Row::clockDivide]), 1u) << program.name;
    }

    // Plain ASCII, CR LF after every program line, and trims with three decimals and no final line end.
    const juce::String csv (BinaryData::factory_csv, (size_t) BinaryData::factory_csvSize);
    EXPECT_TRUE (csv.endsWith ("\r\n"));
    // Equal counts of LF and CR, with the final CR LF, match one CR LF per program line.
    EXPECT_EQ (csv.retainCharacters ("\n").length(), 127);
    EXPECT_EQ (csv.retainCharacters ("\r").length(), 127);
    for (int i = 0; i < BinaryData::factory_csvSize; ++i)
        ASSERT_LT ((unsigned char) BinaryData::factory_csv[i], 128u);

    const juce::String trims (BinaryData::trims_factory_txt, (size_t) BinaryData::trims_factory_txtSize);
    // With no trailing line end, fromLines yields exactly one line per program.
    EXPECT_FALSE (trims.endsWithChar ('\n'));
    const auto trimLines = juce::StringArray::fromLines (trims);
    ASSERT_EQ (trimLines.size(), 127);
    for (const auto& line : trimLines)
        EXPECT_EQ (line.fromFirstOccurrenceOf (".", false, false).length(), 3) << line;
}

TEST (DuvonFactoryParser, SurvivesMutatedAndRandomData)
{
    // Seeded mutations of the shipped bank and random bytes: every program keeps 74 finite
    // values inside their ranges, and never more programs than non-blank lines appear.
    const std::string shipped (BinaryData::factory_csv, (size_t) BinaryData::factory_csvSize);
    // "\0" builds an empty std::string, so the insert below puts a single NUL byte in its place.
    const std::string pieces[] { ",", "\r\n", "nan", "-inf", "1e39", "-", ".", "\"", "\xff\xfe", "\0", "99999999999", " " };
    // A fixed seed makes every run apply the same mutations.
    juce::Random random (20261216);

    for (int round = 0; round < 300; ++round)
    {
        std::string data;
        // One round in three uses up to 4000 random bytes; the others cut the shipped bank at a
        // random length and apply 40 random edits.
        if (round % 3 == 0)
        {
            data.resize ((size_t) random.nextInt (4000));
            for (auto& c : data)
                c = (char) random.nextInt (256);
        }
        else
        {
            data = shipped.substr (0, (size_t) random.nextInt ((int) shipped.size()));
            for (int edit = 0; edit < 40; ++edit)
            {
                // The position may equal the size, which appends; the erase happens only inside
                // the data.
                const auto at = (size_t) random.nextInt ((int) data.size() + 1);
                const auto& piece = pieces[random.nextInt (12)];
                if (random.nextBool() && at < data.size())
                    data.erase (at, (size_t) random.nextInt (8));
                data.insert (std::min (at, data.size()), piece.empty() ? std::string (1, '\0') : piece);
            }
        }

        // The same bytes, cut to at most 300, also serve as the trims buffer.
        const auto list = DuvonProcessor::parseFactoryData (data.data(), data.size(), data.data(), std::min<size_t> (data.size(), 300));
        // A program needs a line of its own, so there can be at most one more program than the
        // count of LF and CR bytes.
        ASSERT_LE (list.size(), (size_t) std::count (data.begin(), data.end(), '\n') + std::count (data.begin(), data.end(), '\r') + 1);
        for (const auto& program : list)
        {
            ASSERT_EQ (program.values.size(), (size_t) kNumParameters);
            for (int row = 0; row < kNumParameters; ++row)
            {
                const float v = program.values[(size_t) row];
                ASSERT_TRUE (std::isfinite (v));
                ASSERT_GE (v, kParameterTable[(size_t) row].min);
                ASSERT_LE (v, kParameterTable[(size_t) row].max);
            }
            ASSERT_TRUE (std::isfinite (program.trim));
        }
    }
}
