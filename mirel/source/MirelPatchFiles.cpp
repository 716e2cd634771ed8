#include "MirelProcessor.h"
#include "MirelNumberText.h"
#include "MirelXmlReader.h"

#include <cmath>

// Programs as "MirelPatch" elements, patch files and the edits of single programs.

namespace
{
    // Row of a parameter ID, trying the expected row first (IDs are unique, so the
    // result equals a search from row 0).
    int rowOfId (const juce::String& id, int expectedRow)
    {
        if (expectedRow >= 0 && expectedRow < kNumParameters && id == kParameterTable[(size_t) expectedRow].id)
            return expectedRow;

        for (int row = 0; row < kNumParameters; ++row)
            if (id == kParameterTable[(size_t) row].id)
                return row;

        return -1;
    }

    // A number read from a file, or nothing when it is not finite as a 32-bit float.
    std::optional<float> readFiniteNumber (const juce::String& text)
    {
        const auto value = (float) MirelNumberText::read (text).value_or (0.0);
        return std::isfinite (value) ? std::optional<float> (value) : std::nullopt;
    }
}

void MirelProcessor::storeCurrentValues (Program& program)
{
    program.values.resize ((size_t) kNumParameters);

    for (int row = 0; row < kNumParameters; ++row)
        program.values[(size_t) row] = rawParameters[(size_t) row] != nullptr ? rawParameters[(size_t) row]->load() : 0.0f;
}

std::unique_ptr<juce::XmlElement> MirelProcessor::programToXml (const Program& program)
{
    auto element = std::make_unique<juce::XmlElement> ("MirelPatch");
    element->setAttribute ("name", program.name);
    element->setAttribute ("trim", (double) program.trim);

    for (size_t i = 0; i < program.values.size() && i < (size_t) kNumParameters; ++i)
    {
        auto* param = element->createNewChildElement ("PARAM");
        param->setAttribute ("id", kParameterTable[i].id);
        param->setAttribute ("value", (double) program.values[i]);
    }

    return element;
}

bool MirelProcessor::programFromXml (const juce::XmlElement& element, Program& program)
{
    if (! element.hasTagName ("MirelPatch"))
        return false;

    program.name = element.hasAttribute ("name") ? element.getStringAttribute ("name") : juce::String ("Patch");

    program.trim = 1.0f;
    if (element.hasAttribute ("trim"))
        if (auto value = readFiniteNumber (element.getStringAttribute ("trim")))
            program.trim = juce::jlimit (0.01f, 100.0f, *value);

    program.values.resize ((size_t) kNumParameters);
    for (int row = 0; row < kNumParameters; ++row)
        program.values[(size_t) row] = kParameterTable[(size_t) row].defaultValue;

    int matches = 0, expectedRow = 0;

    for (auto* child : element.getChildIterator())
    {
        if (! child->hasTagName ("PARAM"))
            continue;

        const int row = rowOfId (child->getStringAttribute ("id"), expectedRow);
        if (row < 0)
            continue;

        // An absent value, or one that is not a finite number, reads 0.
        program.values[(size_t) row] = readFiniteNumber (child->getStringAttribute ("value")).value_or (0.0f);
        ++matches;
        expectedRow = row + 1;
    }

    return matches > 0;
}

bool MirelProcessor::loadPatchFile (const juce::File& file)
{
    // Read from memory: a document type or entity in the file never opens another file.
    auto xml = MirelXml::parseFile (file);
    if (xml == nullptr)
        return false;

    Program patch;
    if (! programFromXml (*xml, patch))
        return false;

    for (int row = 0; row < kNumParameters; ++row)
        if (! kParameterTable[(size_t) row].isGlobal)
            setParameterByIndex (row, patch.values[(size_t) row]);

    const int index = currentProgram.load();
    trim.exchange (patch.trim);
    if ((size_t) index < currentBank.programs.size())
        currentBank.programs[(size_t) index].trim = patch.trim;

    changeProgramName (index, patch.name);
    return true;
}

bool MirelProcessor::savePatchFile (const juce::File& file)
{
    // JUCE's file replacement would delete an empty folder in the way.
    if (file.isDirectory())
        return false;

    Program program;
    program.name = getProgramName (currentProgram.load());
    program.trim = trim.load();
    storeCurrentValues (program);

    return programToXml (program)->writeTo (file);
}

void MirelProcessor::copyProgramToNextSlot()
{
    const int count = (int) currentBank.programs.size();
    if (count == 0)
        return;

    const int index = juce::jlimit (0, count - 1, currentProgram.load());
    const int target = (index + 1) % count;

    auto& source = currentBank.programs[(size_t) index];
    storeCurrentValues (source);

    Program copy = source;
    copy.name = ("(Copy " + juce::String (index + 1) + ") " + source.name).substring (0, 32);
    currentBank.programs[(size_t) target] = std::move (copy);

    bankChanged = true;
    setCurrentProgram (target);
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}
