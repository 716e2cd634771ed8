#include "BrossvaneProcessor.h"

#include <cmath>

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
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType()))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);
    if (! restored.isValid())
        return;

    // A root read in another letter case keeps the state type's own spelling.
    juce::ValueTree tree (apvts.state.getType());
    tree.copyPropertiesAndChildrenFrom (restored, nullptr);

    // Read as a number so that a value beyond the integers stops at the end of the range.
    const double stored = tree.getProperty ("program", 0);
    currentProgram.exchange (! (stored >= 0.0) ? 0 : (int) std::min (stored, (double) (programs.size() - 1)));

    // A trim that is not a finite number counts as absent.
    const auto storedTrim = (float) (double) tree.getProperty ("trim", 1.0);
    trim.exchange (std::isfinite (storedTrim) ? storedTrim : 1.0f);

    circuitView.exchange ((bool) tree.getProperty ("circuit", false));

    for (const auto* name : { "program", "trim", "circuit" })
        tree.removeProperty (name, nullptr);

    // A parameter value that is not a finite number keeps the parameter's current value.
    for (auto child : tree)
    {
        const double stored = child.getProperty ("value", 0.0);
        if (std::isfinite ((float) stored))
            continue;
        if (auto* parameter = apvts.getParameter (child.getProperty ("id").toString()))
            child.setProperty ("value", parameter->convertFrom0to1 (parameter->getValue()), nullptr);
    }

    apvts.replaceState (tree);
}
