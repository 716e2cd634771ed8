/*
 * Reads the factory programs from two embedded texts: a CSV with one program per line (a name,
 * then one value per table row), and a trims list whose nth line belongs to the nth non-blank CSV
 * line. Without embedded resources the list is empty. getFactoryPrograms builds the list once, on
 * its first call, and frees it at exit.
 */
#include "VantleProcessor.h"
#include "VantleNumberText.h"

#if __has_include(<BinaryData.h>)
 #include <BinaryData.h>
 #define VANTLE_HAS_RESOURCES 1
#else
 #define VANTLE_HAS_RESOURCES 0
#endif

#include <cmath>

namespace
{
    juce::StringArray textLines (const void* data, int size)
    {
        // A missing or empty resource yields no lines, and so no programs or no trims.
        if (data == nullptr || size <= 0)
            return {};
        return juce::StringArray::fromLines (juce::String::createStringFromData (data, size));
    }

    float clampToRow (int row, float value)
    {
        const auto& info = kParameterTable[(size_t) row];
        if (value < info.min)
            return info.min;
        return std::min (value, info.max);
    }
}

VantleProcessor::Program VantleProcessor::parseProgramLine (const juce::String& line)
{
    // Field 0 is the name and field r + 1 is row r. A short line keeps defaults for the rows past
    // its end, extra fields are ignored, and each value is clamped into its row's range.
    const auto items = juce::StringArray::fromTokens (line, ",", "");
    Program program;
    program.name = items.isEmpty() ? juce::String() : items[0];
    for (int r = 0; r < kNumParameters; ++r)
    {
        float value = kParameterTable[(size_t) r].defaultValue;
        if (r + 1 < items.size())
        {
            const auto read = (float) VantleNumberText::read (items[r + 1]).value_or (0.0);
            // "nan" or "inf" in the data would poison the whole voice; such a field keeps the default.
            if (std::isfinite (read))
                value = read;
        }
        program.values[(size_t) r] = clampToRow (r, value);
    }
    program.trim = 1.0f;
    return program;
}

std::vector<VantleProcessor::Program> VantleProcessor::loadFactoryPrograms (const void* csvData, int csvSize,
                                                                            const void* trimsData, int trimsSize)
{
    const auto trims = textLines (trimsData, trimsSize);
    auto lines = textLines (csvData, csvSize);

    std::vector<Program> list;
    // Counts only the programs kept, so blank CSV lines do not shift the pairing with trims; a
    // blank trim line leaves the trim at 1.0.
    int index = 0;
    for (const auto& line : lines)
    {
        if (line.trim().isEmpty())
            continue;
        auto program = parseProgramLine (line);
        if (index < trims.size() && trims[index].isNotEmpty())
        {
            const auto t = (float) VantleNumberText::read (trims[index]).value_or (0.0);
            program.trim = std::isfinite (t) ? t : 1.0f;
        }
        list.push_back (std::move (program));
        ++index;
    }
    return list;
}

std::vector<VantleProcessor::Program> VantleProcessor::loadFactoryPrograms()
{
   #if VANTLE_HAS_RESOURCES
    int csvSize = 0, trimsSize = 0;
    const char* csv = BinaryData::getNamedResource ("factory_csv", csvSize);
    const char* trims = BinaryData::getNamedResource ("trims_factory_txt", trimsSize);
    return loadFactoryPrograms (csv, csvSize, trims, trimsSize);
   #else
    return {};
   #endif
}

const std::vector<VantleProcessor::Program>& VantleProcessor::getFactoryPrograms()
{
    // Built on first use, released at process exit.
    struct FactoryList
    {
        std::vector<Program> programs = loadFactoryPrograms();
        ~FactoryList() { destroyFactoryPrograms (programs); }
    };
    static const FactoryList list;
    return list.programs;
}

void VantleProcessor::destroyFactoryPrograms (std::vector<Program>& list)
{
    // Swapping with an empty vector releases the storage, which clear() would keep.
    std::vector<Program>().swap (list);
}
