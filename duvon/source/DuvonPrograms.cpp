/*
 * Builds the factory program list from two embedded text resources. The first is a CSV with one
 * program per line: a name, then one value per parameter row. The second is an optional trim list,
 * matched to the programs by line position after blank CSV lines are dropped. The list is parsed
 * on first use and kept for the rest of the process.
 */
#include "DuvonProcessor.h"
#include "DuvonNumberText.h"

#include "BinaryData.h"

#include <cmath>

namespace
{
    juce::StringArray linesOf (const void* data, size_t size)
    {
        if (data == nullptr || size == 0)
            return {};

        return juce::StringArray::fromLines (juce::String::createStringFromData (data, (int) size));
    }
}

Program DuvonProcessor::parseProgramLine (const juce::String& line)
{
    const auto tokens = juce::StringArray::fromTokens (line, ",", "");

    Program program;
    program.name = tokens.isEmpty() ? juce::String() : tokens[0];
    program.values.resize ((size_t) kNumParameters);

    for (int row = 0; row < kNumParameters; ++row)
    {
        const auto& info = kParameterTable[(size_t) row];
        float value = info.defaultValue;

        // Missing trailing columns keep the row's default: a line such as "Bass,1.5" reads only
        // the first row and defaults the other 73.
        if (row + 1 < tokens.size())
        {
            value = (float) DuvonNumberText::read (tokens[row + 1]).value_or (0.0);

            // "nan", "inf" or an overflowing number would poison the engine.
            if (! std::isfinite (value))
                value = info.defaultValue;
        }

        // Every value, whether read or default, is clamped to the row's min..max; text that reads
        // as no number becomes 0 before the clamp.
        program.values[(size_t) row] = juce::jlimit (info.min, info.max, value);
    }

    program.trim = 1.0f;
    return program;
}

std::vector<Program> DuvonProcessor::parseFactoryData (const void* csv, size_t csvSize, const void* trimData, size_t trimSize)
{
    const auto trims = linesOf (trimData, trimSize);
    auto lines = linesOf (csv, csvSize);

    for (int i = lines.size(); --i >= 0;)
        if (lines[i].trim().isEmpty())
            lines.remove (i);

    std::vector<Program> list;
    list.reserve ((size_t) lines.size());

    for (int k = 0; k < lines.size(); ++k)
    {
        auto program = parseProgramLine (lines[k]);

        // A blank or missing trim line leaves the trim at 1.0, and so does non-finite text.
        if (k < trims.size() && trims[k].isNotEmpty())
        {
            const auto value = (float) DuvonNumberText::read (trims[k]).value_or (0.0);
            program.trim = std::isfinite (value) ? value : 1.0f;
        }

        list.push_back (std::move (program));
    }

    return list;
}

std::vector<Program> DuvonProcessor::loadFactoryPrograms()
{
    int trimSize = 0;
    const char* trimData = BinaryData::getNamedResource ("trims_factory_txt", trimSize);

    return parseFactoryData (BinaryData::factory_csv, (size_t) BinaryData::factory_csvSize,
                             trimData, trimData != nullptr ? (size_t) trimSize : 0);
}

const std::vector<Program>& DuvonProcessor::getFactoryPrograms()
{
    // A function-local static is initialised once, and C++ makes that initialisation thread-safe.
    static const std::vector<Program> list = loadFactoryPrograms();
    return list;
}
