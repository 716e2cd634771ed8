// Plug-in state and patch files: both are the parameter tree as XML, the state adding the
// current program index, its name and the output trim, a patch only a program name.

#include "VantleProcessor.h"
#include "VantleNumberText.h"
#include "VantleXmlReader.h"

#include <cmath>
#include <optional>
#include <set>

namespace
{
const juce::Identifier kProgramAttribute ("program");
const juce::Identifier kProgramNameAttribute ("programName");
const juce::Identifier kTrimAttribute ("trim");
const juce::Identifier kNameAttribute ("name");
const juce::Identifier kIdProperty ("id");
const juce::Identifier kValueProperty ("value");
constexpr const char* kStateType = "Vantle";

// A property read as a number; nothing when it is absent or holds no number.
std::optional<double> numberProperty (const juce::ValueTree& tree, const juce::Identifier& id)
{
    if (! tree.hasProperty (id))
        return std::nullopt;
    return VantleNumberText::read (tree.getProperty (id).toString());
}

// The parameter children as the value-tree state is to take them: one "PARAM" per
// parameter, its value a number. The first entry of an id (a child of any type, as the
// value-tree state matches them) holding a finite number wins; later entries of that id and
// children for no parameter are dropped. Without such an entry, a parameter whose entries
// hold numbers that are not finite keeps its current value, and one with no number at all
// (no entry, no value, or text) takes its default, as the value-tree state gives it.
// Parameters with a finite entry keep the document's order; the others follow in table order.
void keepOneEntryPerParameter (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
{
    const auto stored = tree.createCopy();
    tree.removeAllChildren (nullptr);
    std::set<juce::String> present, notFinite;

    const auto add = [&] (const juce::String& id, double value)
    {
        tree.appendChild (juce::ValueTree ("PARAM", { { kIdProperty, id }, { kValueProperty, value } }), nullptr);
        present.insert (id);
    };

    for (const auto& child : stored)
    {
        const auto id = child.getProperty (kIdProperty).toString();
        if (present.count (id) != 0 || parameters.getParameter (id) == nullptr)
            continue;
        if (const auto value = numberProperty (child, kValueProperty))
        {
            if (std::isfinite (*value))
                add (id, *value);
            else
                notFinite.insert (id);
        }
    }

    for (const auto& row : kParameterTable)
        if (auto* parameter = parameters.getParameter (row.id); parameter != nullptr && present.count (row.id) == 0)
            add (row.id, parameter->convertFrom0to1 (notFinite.count (row.id) != 0 ? parameter->getValue()
                                                                                    : parameter->getDefaultValue()));
}
} // namespace

void VantleProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto tree = parameters.copyState();
    const int index = currentProgram.load();
    tree.setProperty (kProgramAttribute, index, nullptr);
    tree.setProperty (kProgramNameAttribute, getProgramName (index), nullptr);
    tree.setProperty (kTrimAttribute, (double) trim.load(), nullptr);

    if (auto xml = tree.createXml())
        copyXmlToBinary (*xml, destData);
}

void VantleProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = VantleXml::parseStateBlock (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (kStateType))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return;

    // The tag matched without regard to case; what is written later keeps the state type.
    if (! tree.hasType (kStateType))
    {
        juce::ValueTree typed (kStateType);
        typed.copyPropertiesAndChildrenFrom (tree, nullptr);
        tree = typed;
    }

    // Without programs there is no index to select and no name to change.
    const int count = getNumPrograms();
    if (count > 0)
    {
        double stored = numberProperty (tree, kProgramAttribute).value_or (0.0);
        if (! std::isfinite (stored))
            stored = 0.0;
        const int index = (int) juce::jlimit (0.0, (double) (count - 1), stored);
        currentProgram.exchange (index);

        const auto name = tree.getProperty (kProgramNameAttribute, juce::String()).toString();
        if (name.isNotEmpty())
            programs[(size_t) index].name = name;
    }

    double storedTrim = numberProperty (tree, kTrimAttribute).value_or (1.0);
    if (! std::isfinite (storedTrim))
        storedTrim = 1.0;
    trim.exchange ((float) juce::jlimit (0.01, 100.0, storedTrim));

    tree.removeProperty (kProgramAttribute, nullptr);
    tree.removeProperty (kProgramNameAttribute, nullptr);
    tree.removeProperty (kTrimAttribute, nullptr);
    keepOneEntryPerParameter (tree, parameters);
    parameters.replaceState (tree);
}

bool VantleProcessor::savePatchFile (const juce::File& file)
{
    auto tree = parameters.copyState();
    tree.setProperty (kNameAttribute, getProgramName (currentProgram.load()), nullptr);

    const auto xml = tree.createXml();
    return xml != nullptr && xml->writeTo (file);
}

bool VantleProcessor::loadPatchFile (const juce::File& file)
{
    // Read from memory: a document type or entity in the file never opens another file.
    const auto root = VantleXml::parseFile (file);
    if (root == nullptr || ! root->hasTagName (kStateType))
        return false;

    const auto tree = juce::ValueTree::fromXml (*root);

    for (const auto& row : kParameterTable)
    {
        const auto child = tree.getChildWithProperty (kIdProperty, juce::String (row.id));
        auto* parameter = parameters.getParameter (row.id);
        if (! child.isValid() || parameter == nullptr)
            continue;

        const double value = VantleNumberText::read (child.getProperty (kValueProperty).toString()).value_or (0.0);
        if (! std::isfinite (value))
            continue;

        const auto& range = parameter->getNormalisableRange();
        const auto plain = (float) juce::jlimit ((double) range.start, (double) range.end, value);
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (plain)));
    }

    const auto name = root->hasAttribute (kNameAttribute.toString())
                          ? root->getStringAttribute (kNameAttribute.toString())
                          : file.getFileNameWithoutExtension();
    changeProgramName (currentProgram.load(), name);
    return true;
}
