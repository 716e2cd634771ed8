/*
 * Saves and loads patch files, which hold the parameter state as XML plus the current program's
 * name. Loading matches each table row's id against the file's children and sets that parameter
 * from the first match. It then renames the current program after the file's "name" attribute, or
 * after the file name when the attribute is absent.
 */
#include "DuvonProcessor.h"
#include "DuvonNumberText.h"
#include "DuvonXmlReader.h"

#include <cmath>

bool DuvonProcessor::savePatchFile (const juce::File& file)
{
    auto copy = parameters.copyState();
    copy.setProperty ("name", getProgramName (currentProgram.load()), nullptr);

    const auto xml = copy.createXml();
    return xml != nullptr && xml->writeTo (file);
}

bool DuvonProcessor::loadPatchFile (const juce::File& file)
{
    // Read from memory: a document type or entity in the file never opens another file.
    const auto xml = DuvonXml::parseFile (file);

    // A root tag other than the state type's name rejects the file before any parameter changes.
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType().toString()))
        return false;

    const auto tree = juce::ValueTree::fromXml (*xml);

    for (const auto& row : kParameterTable)
    {
        auto* parameter = parameters.getParameter (row.id);

        if (parameter == nullptr)
            continue;

        for (const auto& child : tree)
        {
            if (child.getProperty ("id").toString() != row.id)
                continue;

            // Text that does not read as a number gives 0.0, which is then set as the parameter's
            // value.
            const double value = DuvonNumberText::read (child.getProperty ("value").toString()).value_or (0.0);

            // A value that is not a finite number counts as missing.
            if (std::isfinite (value))
                parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) value));

            // Only the first child with a row's id counts, and a row whose id appears nowhere
            // keeps its present value.
            break;
        }
    }

    const auto name = xml->hasAttribute ("name") ? xml->getStringAttribute ("name")
                                                 : file.getFileNameWithoutExtension();
    // changeProgramName ignores a blank name, so the program keeps its old name in that case.
    changeProgramName (currentProgram.load(), name);
    return true;
}
