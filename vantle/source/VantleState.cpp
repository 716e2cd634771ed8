// Plug-in state and patch files: both are the parameter tree as XML, the state adding the
// current program index, its name and the output trim, a patch only a program name.

#include "VantleProcessor.h"

#include <cmath>

namespace
{
const juce::Identifier kProgramAttribute ("program");
const juce::Identifier kProgramNameAttribute ("programName");
const juce::Identifier kTrimAttribute ("trim");
const juce::Identifier kNameAttribute ("name");
const juce::Identifier kIdProperty ("id");
const juce::Identifier kValueProperty ("value");
constexpr const char* kStateType = "Vantle";

bool isFiniteNumber (const juce::var& v)
{
    return std::isfinite ((double) v);
}

// JUCE's parser accepts a document that stops early; a whole document ends by closing its root.
bool endsWithClosedRoot (const juce::String& text, const juce::XmlElement& root)
{
    const auto trimmed = text.trimEnd();
    if (trimmed.endsWithIgnoreCase ("</" + root.getTagName() + ">"))
        return true;
    return root.getNumChildElements() == 0 && trimmed.endsWith ("/>");
}

// The XML text of a plug-in state block, as getXmlFromBinary reads it.
juce::String stateText (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 8)
        return {};
    const auto size = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (data) + 4);
    const auto available = juce::jmin (size, (size_t) sizeInBytes - 8);
    return juce::String::fromUTF8 (static_cast<const char*> (data) + 8, (int) available);
}

// A PARAM whose value is not a finite number takes its parameter's current value, so
// restoring the tree leaves that parameter as it is.
void keepValuesThatAreNotFinite (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
{
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        auto child = tree.getChild (i);
        if (! child.hasProperty (kValueProperty) || isFiniteNumber (child.getProperty (kValueProperty)))
            continue;
        if (auto* parameter = parameters.getParameter (child.getProperty (kIdProperty).toString()))
            child.setProperty (kValueProperty, parameter->convertFrom0to1 (parameter->getValue()), nullptr);
        else
            tree.removeChild (i, nullptr);
    }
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
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (kStateType) || ! endsWithClosedRoot (stateText (data, sizeInBytes), *xml))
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
        const int index = juce::jlimit (0, count - 1, (int) tree.getProperty (kProgramAttribute, 0));
        currentProgram.exchange (index);

        const auto name = tree.getProperty (kProgramNameAttribute, juce::String()).toString();
        if (name.isNotEmpty())
            programs[(size_t) index].name = name;
    }

    double storedTrim = 1.0;
    if (tree.hasProperty (kTrimAttribute) && isFiniteNumber (tree.getProperty (kTrimAttribute)))
        storedTrim = (double) tree.getProperty (kTrimAttribute);
    trim.exchange ((float) juce::jlimit (0.01, 100.0, storedTrim));

    tree.removeProperty (kProgramAttribute, nullptr);
    tree.removeProperty (kProgramNameAttribute, nullptr);
    tree.removeProperty (kTrimAttribute, nullptr);
    keepValuesThatAreNotFinite (tree, parameters);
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
    const auto text = file.loadFileAsString();
    const auto root = juce::parseXML (text);
    if (root == nullptr || ! root->hasTagName (kStateType) || ! endsWithClosedRoot (text, *root))
        return false;

    const auto tree = juce::ValueTree::fromXml (*root);

    for (const auto& row : kParameterTable)
    {
        const auto child = tree.getChildWithProperty (kIdProperty, juce::String (row.id));
        auto* parameter = parameters.getParameter (row.id);
        if (! child.isValid() || parameter == nullptr)
            continue;

        const double value = child.getProperty (kValueProperty, 0.0);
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
