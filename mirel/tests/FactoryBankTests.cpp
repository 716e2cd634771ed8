/*
 * Builds factory banks from CSV text plus an optional trims text and checks how fields, blank
 * lines, non-finite values, encodings and missing resources are read, then checks the shipped bank
 * built from the embedded resources and feeds random and malformed bytes through the parser.
 * parse() wraps buildFactoryBank, which takes each text as a pointer and a byte count, with a null
 * pointer and zero standing for no trims.
 */
#include "MirelProcessor.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace
{
    // A null trims pointer is passed with size 0, not the address of an empty string.
    MirelProcessor::Bank parse (const std::string& csv, const std::string* trims)
    {
        return MirelProcessor::buildFactoryBank (csv.data(), (int) csv.size(),
                                                 trims != nullptr ? trims->data() : nullptr,
                                                 trims != nullptr ? (int) trims->size() : 0);
    }

    // A name followed by kNumParameters copies of value, so every field is present.
    std::string fullLine (const char* name, const char* value)
    {
        std::string line = name;
        for (int i = 0; i < kNumParameters; ++i)
            line += std::string (",") + value;
        return line;
    }
}

TEST (MirelFactoryParser, FieldsAndFallbacks)
{
    // Trim lines pair with programs by position: 2.5 for the first, an empty line for the second,
    // 0.25 for the third, and no line for the fourth.
    const std::string trims = "2.5\n\n0.25\n";
    // The blank and whitespace lines are dropped before numbering, so "All Threes" is program 1
    // and takes the empty trim line.
    const auto bank = parse ("Short,,5\n"                    // empty field reads 0, missing ones take defaults
                             "\n   \n"                      // blank lines are dropped before numbering
                             + fullLine ("All Threes", "3") + ",99,99\n"   // extra fields are ignored
                             "Odd Values,nan,inf,-inf,1e39,12,-40\r\n"
                             "Last\n", &trims);

    EXPECT_EQ (bank.name, "Mirel (built in)");
    ASSERT_EQ (bank.programs.size(), 4u);

    const auto& shortLine = bank.programs[0];
    EXPECT_EQ (shortLine.name, "Short");
    ASSERT_EQ (shortLine.values.size(), (size_t) kNumParameters);
    // An empty field that is present reads 0, unlike a missing field, which takes the default.
    EXPECT_EQ (shortLine.values[0], 0.0f);
    EXPECT_EQ (shortLine.values[1], 5.0f);
    for (int row = 2; row < kNumParameters; ++row)
        EXPECT_EQ (shortLine.values[(size_t) row], kParameterTable[(size_t) row].defaultValue) << row;
    EXPECT_EQ (shortLine.trim, 2.5f);

    const auto& threes = bank.programs[1];
    EXPECT_EQ (threes.name, "All Threes");
    for (auto v : threes.values)
        EXPECT_EQ (v, 3.0f);
    EXPECT_EQ (threes.trim, 1.0f) << "an empty trim line keeps 1.0";

    const auto& odd = bank.programs[2];
    EXPECT_EQ (odd.name, "Odd Values");
    // nan, inf, -inf and 1e39 (beyond float range) all fall back to the row's default.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ (odd.values[(size_t) row], kParameterTable[(size_t) row].defaultValue) << "non-finite field " << row;
    EXPECT_EQ (odd.values[4], 12.0f) << "values are not clamped";
    EXPECT_EQ (odd.values[5], -40.0f);
    EXPECT_EQ (odd.trim, 0.25f);

    EXPECT_EQ (bank.programs[3].trim, 1.0f) << "a missing trim line gives 1.0";
}

TEST (MirelFactoryParser, MissingResourcesAndBadTrims)
{
    const auto noTrims = parse ("A,1\nB,2\n", nullptr);
    ASSERT_EQ (noTrims.programs.size(), 2u);
    EXPECT_EQ (noTrims.programs[0].trim, 1.0f);
    EXPECT_EQ (noTrims.programs[1].trim, 1.0f);

    const std::string badTrims = "nan\ninf\n";
    const auto bad = parse ("A,1\nB,2\n", &badTrims);
    EXPECT_EQ (bad.programs[0].trim, 1.0f);
    EXPECT_EQ (bad.programs[1].trim, 1.0f);

    // Null text still yields a named bank, with no programs.
    const auto empty = MirelProcessor::buildFactoryBank (nullptr, 0, nullptr, 0);
    EXPECT_EQ (empty.name, "Mirel (built in)");
    EXPECT_TRUE (empty.programs.empty());

    // Windows-1252 bytes that are not valid UTF-8 still give a name.
    const std::string latin = "Caf\xe9 Pad,1\n";
    const auto decoded = parse (latin, nullptr);
    ASSERT_EQ (decoded.programs.size(), 1u);
    // "Café Pad" is 8 characters: the lone 0xE9 byte becomes one character instead of being
    // dropped or breaking the name.
    EXPECT_EQ (decoded.programs[0].name.length(), 8);
}

TEST (MirelFactoryResources, NamedResourceLookup)
{
    int size = -1;
    EXPECT_EQ (BinaryData::getNamedResource ("factory_csv", size), BinaryData::factory_csv);
    EXPECT_EQ (size, BinaryData::factory_csvSize);
    EXPECT_EQ (BinaryData::getNamedResource ("trims_factory_txt", size), BinaryData::trims_factory_txt);
    EXPECT_EQ (size, BinaryData::trims_factory_txtSize);

    // Null, empty, suffixed and wrongly cased names all miss; size is first set to 123 to show
    // that a miss writes 0.
    for (const char* name : { (const char*) nullptr, "", "factory_csv2", "Factory_csv", "no_such_png" })
    {
        size = 123;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << (name != nullptr ? name : "null");
        EXPECT_EQ (size, 0);
    }
}

TEST (MirelFactoryContent, ShippedBankIsWellFormed)
{
    const auto& banks = MirelProcessor::getFactoryPrograms();
    ASSERT_EQ (banks.size(), 1u);
    const auto& bank = banks.front();
    ASSERT_EQ (bank.programs.size(), 128u);

    // Every line carries all 320 values.
    const auto lines = juce::StringArray::fromLines (juce::String::createStringFromData (BinaryData::factory_csv, BinaryData::factory_csvSize));
    int programLines = 0;
    for (const auto& line : lines)
        if (line.isNotEmpty())
        {
            ++programLines;
            // Name plus kNumParameters values per line; the message shows at most the 23
            // characters a name may have.
            EXPECT_EQ (juce::StringArray::fromTokens (line, ",", "").size(), kNumParameters + 1) << line.substring (0, 23);
        }
    EXPECT_EQ (programLines, 128);

    std::set<juce::String> titles;
    const auto& first = bank.programs.front();

    for (size_t k = 0; k < bank.programs.size(); ++k)
    {
        const auto& program = bank.programs[k];
        SCOPED_TRACE (program.name);
        EXPECT_LE (program.name.length(), 23);
        // Example: the first program must start with "001-".
        EXPECT_TRUE (program.name.startsWith (juce::String (k + 1).paddedLeft ('0', 3) + "-")); // the display's number
        // Titles are compared without the four-character number prefix, so two programs may not
        // share a title under different numbers.
        EXPECT_TRUE (titles.insert (program.name.substring (4)).second) << "duplicate title";
        EXPECT_TRUE (std::isfinite (program.trim));
        EXPECT_GT (program.trim, 0.0f);

        for (int row = 0; row < kNumParameters; ++row)
        {
            const auto& info = kParameterTable[(size_t) row];
            const float v = program.values[(size_t) row];
            EXPECT_GE (v, info.min) << info.name;
            EXPECT_LE (v, info.max) << info.name;
            // Rows with a positive interval must hold whole numbers.
            if (info.interval > 0.0f)
                EXPECT_EQ (v, std::round (v)) << info.name;
            // Global rows must hold the same value in every program as in the first.
            if (info.isGlobal)
                EXPECT_EQ (v, first.values[(size_t) row]) << info.name;
        }
    }
}

TEST (MirelFactoryParser, HostileDataGivesWholePrograms)
{
    std::mt19937 rng (7);
    std::vector<std::string> inputs = {
        std::string (100000, ','),
        std::string (50000, '\n') + "Late,1",
        "\xff\xfe" + std::string ("N\0a\0m\0e\0,\0001\0", 12),   // UTF-16 with a byte-order mark
        "\xef\xbb\xbfName,2,3",                                      // UTF-8 byte-order mark
        "Name," + std::string (5000, '9') + ",1e-400,-1e400,0x10,--5,  7  ",
    };
    static constexpr char alphabet[] = " ,\n\r0123456789.-eEnaif\x80\xff";
    for (int k = 0; k < 20; ++k)
    {
        // 1 to 4000 bytes drawn from the alphabet; sizeof - 1 leaves out the literal's terminating
        // NUL.
        std::string bytes (1 + rng() % 4000, ' ');
        for (auto& b : bytes)
            b = alphabet[rng() % (sizeof (alphabet) - 1)];
        inputs.push_back (bytes);
    }

    for (const auto& input : inputs)
    {
        // Each input serves as both the CSV and the trims text; any number of programs may result,
        // but each must be whole and finite.
        const auto bank = parse (input, &input);
        for (const auto& program : bank.programs)
        {
            ASSERT_EQ (program.values.size(), (size_t) kNumParameters);
            for (auto v : program.values)
                ASSERT_TRUE (std::isfinite (v));
            ASSERT_TRUE (std::isfinite (program.trim));
        }
    }

    // The UTF-16 input with its byte-order mark must decode to one program named "Name" with first
    // value 1.
    const auto utf16 = parse (inputs[2], nullptr);
    ASSERT_EQ (utf16.programs.size(), 1u);
    EXPECT_EQ (utf16.programs[0].name, "Name");
    EXPECT_EQ (utf16.programs[0].values[0], 1.0f);
    EXPECT_EQ (parse (inputs[3], nullptr).programs[0].name, "Name");
}
