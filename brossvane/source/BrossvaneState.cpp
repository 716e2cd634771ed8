#include "BrossvaneProcessor.h"
#include "BrossvaneNumberText.h"
#include "BrossvaneXmlReader.h"

#include <cmath>
#include <optional>
#include <set>

namespace
{
    // A property read as a number; nothing when it is absent or holds no number.
    std::optional<double> numberProperty (const juce::ValueTree& tree, const juce::Identifier& id)
    {
        if (! tree.hasProperty (id))
            return std::nullopt;
        return BrossvaneNumberText::read (tree.getProperty (id).toString());
    }

    // The parameter children as the value-tree state is to take them: one "PARAM" per
    // parameter, its value a number. The first entry of an id (a child of any type, as the
    // value-tree state matches them) holding a number finite as a float wins; later entries
    // of that id and children for no parameter are dropped. Without such an entry, a
    // parameter whose entries hold numbers that are not finite keeps its current value, and
    // one with no number at all (no entry, no value, or text) takes its default, as the
    // value-tree state gives it. Parameters with a finite entry keep the document's order;
    // the others follow in table order.
    void keepOneEntryPerParameter (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& apvts)
    {
        const auto stored = tree.createCopy();
        tree.removeAllChildren (nullptr);
        std::set<juce::String> present, notFinite;

        const auto add = [&] (const juce::String& id, double value)
        {
            tree.appendChild (juce::ValueTree ("PARAM", { { "id", id }, { "value", value } }), nullptr);
            present.insert (id);
        };

        for (const auto& child : stored)
        {
            const auto id = child.getProperty ("id").toString();
            if (present.count (id) != 0 || apvts.getParameter (id) == nullptr)
                continue;
            if (const auto value = numberProperty (child, "value"))
            {
                if (std::isfinite ((float) *value))
                    add (id, *value);
                else
                    notFinite.insert (id);
            }
        }

        for (const auto& row : kParameterTable)
            if (auto* parameter = apvts.getParameter (row.id); parameter != nullptr && present.count (row.id) == 0)
                add (row.id, parameter->convertFrom0to1 (notFinite.count (row.id) != 0 ? parameter->getValue()
                                                                                        : parameter->getDefaultValue()));
    }
}

void BrossvaneProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto tree = apvts.copyState();
    tree.setProperty ("program", currentProgram.load(), nullptr);
    tree.setProperty ("trim", (double) trim.load(), nullptr);
    tree.setProperty ("circuit", circuitView.load(), nullptr);

    if (auto xml = tree.createXml())
        copyXmlToBinary (*xml, destData);
}

void BrossvaneProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = BrossvaneXml::parseStateBlock (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType()))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);
    if (! restored.isValid())
        return;

    // A root read in another letter case keeps the state type's own spelling.
    juce::ValueTree tree (apvts.state.getType());
    tree.copyPropertiesAndChildrenFrom (restored, nullptr);

    // Read as a number so that a value beyond the integers stops at the end of the range.
    const double stored = numberProperty (tree, "program").value_or (0.0);
    currentProgram.exchange (! (stored >= 0.0) ? 0 : (int) std::min (stored, (double) (programs.size() - 1)));

    // A trim that is not a finite number counts as absent.
    const auto storedTrim = (float) numberProperty (tree, "trim").value_or (1.0);
    trim.exchange (std::isfinite (storedTrim) ? storedTrim : 1.0f);

    // As a juce::var reads it: a whole number other than 0, or "true".
    const auto circuit = tree.getProperty ("circuit", false).toString();
    const auto circuitNumber = numberProperty (tree, "circuit").value_or (0.0);
    circuitView.exchange (std::abs (circuitNumber) >= 1.0 || circuit.trim().equalsIgnoreCase ("true"));

    for (const auto* name : { "program", "trim", "circuit" })
        tree.removeProperty (name, nullptr);

    keepOneEntryPerParameter (tree, apvts);
    apvts.replaceState (tree);
}
