#include "DuvonProcessor.h"
#include "DuvonNumberText.h"
#include "DuvonXmlReader.h"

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
        return DuvonNumberText::read (tree.getProperty (id).toString());
    }

    // The parameter children as the value-tree state is to take them: one "PARAM" per
    // parameter, its value a number. The first entry of an id (a child of any type, as the
    // value-tree state matches them) with a finite number wins; later entries of that id,
    // entries without a value or with one that is no finite number, and children for no
    // parameter are dropped. A parameter left without an entry keeps its present value.
    // Parameters keep the order of their entries; those without one follow in table order.
    void keepOneEntryPerParameter (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
    {
        const auto stored = tree.createCopy();
        tree.removeAllChildren (nullptr);
        std::set<juce::String> present;

        const auto add = [&] (const juce::String& id, double value)
        {
            tree.appendChild (juce::ValueTree ("PARAM", { { "id", id }, { "value", value } }), nullptr);
            present.insert (id);
        };

        for (const auto& child : stored)
        {
            const auto id = child.getProperty ("id").toString();
            if (present.count (id) != 0 || parameters.getParameter (id) == nullptr)
                continue;
            if (const auto value = numberProperty (child, "value"); value && std::isfinite (*value))
                add (id, *value);
        }

        for (const auto& row : kParameterTable)
            if (auto* parameter = parameters.getParameter (row.id); parameter != nullptr && present.count (row.id) == 0)
                add (row.id, parameter->convertFrom0to1 (parameter->getValue()));
    }
}

void DuvonProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto copy = parameters.copyState();

    const int program = currentProgram.load();
    copy.setProperty ("program", program, nullptr);
    copy.setProperty ("programName", getProgramName (program), nullptr);
    copy.setProperty ("trim", (double) trim.load(), nullptr);

    if (auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

void DuvonProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = DuvonXml::parseStateBlock (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType().toString()))
        return;

    // Rebuilt under the state type's own spelling, whatever the case of the stored root.
    juce::ValueTree tree (parameters.state.getType());
    tree.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (*xml), nullptr);

    // Clamped as a number first, so that a huge or non-finite index cannot wrap around.
    const int count = (int) programs.size();
    double index = numberProperty (tree, "program").value_or (0.0);
    if (! std::isfinite (index))
        index = 0.0;
    const int program = count > 0 ? (int) juce::jlimit (0.0, (double) (count - 1), index) : 0;
    currentProgram.store (program);

    const auto name = tree.getProperty ("programName").toString();
    if (name.isNotEmpty() && program < count)
        programs[(size_t) program].name = name;

    double gain = numberProperty (tree, "trim").value_or (1.0);
    if (! std::isfinite (gain))
        gain = 1.0;
    trim.store ((float) juce::jlimit (0.01, 100.0, gain));

    for (auto id : { "program", "programName", "trim" })
        tree.removeProperty (id, nullptr);

    keepOneEntryPerParameter (tree, parameters);
    parameters.replaceState (tree);
}
