#include "DuvonProcessor.h"

#include <cmath>
#include <set>

namespace
{
    // True when the property holds a number that is not finite ("nan", "inf", 1e999).
    bool holdsNonFiniteNumber (const juce::var& value)
    {
        return ! std::isfinite ((double) value);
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
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType().toString()))
        return;

    // Rebuilt under the state type's own spelling, whatever the case of the stored root.
    juce::ValueTree tree (parameters.state.getType());
    tree.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (*xml), nullptr);

    // Clamped as a number first, so that a huge or non-finite index cannot wrap around.
    const int count = (int) programs.size();
    double index = tree.getProperty ("program", 0);
    if (! std::isfinite (index))
        index = 0.0;
    const int program = count > 0 ? (int) juce::jlimit (0.0, (double) (count - 1), index) : 0;
    currentProgram.store (program);

    const auto name = tree.getProperty ("programName").toString();
    if (name.isNotEmpty() && program < count)
        programs[(size_t) program].name = name;

    double gain = tree.getProperty ("trim", 1.0);
    if (! std::isfinite (gain))
        gain = 1.0;
    trim.store ((float) juce::jlimit (0.01, 100.0, gain));

    for (auto id : { "program", "programName", "trim" })
        tree.removeProperty (id, nullptr);

    // A parameter keeps its present value when the state has no child for it or a value
    // that is not a finite number; the value-tree state would otherwise reset it to its default.
    std::set<juce::String> present;

    for (auto child : tree)
    {
        const auto id = child.getProperty ("id").toString();

        if (auto* parameter = parameters.getParameter (id))
        {
            present.insert (id);

            if (child.hasProperty ("value") && holdsNonFiniteNumber (child.getProperty ("value")))
                child.setProperty ("value", parameter->convertFrom0to1 (parameter->getValue()), nullptr);
        }
    }

    for (const auto& row : kParameterTable)
        if (auto* parameter = parameters.getParameter (row.id); parameter != nullptr && present.count (row.id) == 0)
            tree.appendChild (juce::ValueTree ("PARAM", { { "id", row.id },
                                                          { "value", parameter->convertFrom0to1 (parameter->getValue()) } }),
                              nullptr);

    parameters.replaceState (tree);
}
