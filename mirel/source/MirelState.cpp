#include "MirelProcessor.h"
#include "MirelNumberText.h"
#include "MirelXmlCodec.h"
#include "MirelXmlReader.h"

#include <cmath>
#include <limits>
#include <optional>
#include <set>

// The plug-in state: the parameter tree with "program", "bank", "trim" and, while the bank
// differs from the built-in one, "bankData" (the whole bank as bank-file text).

namespace
{
    constexpr juce::uint32 kStateMagic = 0x21324356; // "VC2!", as juce::AudioProcessor writes it

    const juce::Identifier programId ("program"), bankId ("bank"), trimId ("trim"), bankDataId ("bankData");
    const juce::Identifier idId ("id"), valueId ("value");
    const juce::Identifier kStateType ("Mirel"); // the parameter tree's type

    // copyXmlToBinary's block, with the big "bankData" attribute spliced in as JUCE would write it.
    void writeStateBlock (const juce::XmlElement& xml, const juce::String& bankData, juce::MemoryBlock& destination)
    {
        juce::MemoryOutputStream text;
        xml.writeTo (text, juce::XmlElement::TextFormat().singleLine());
        std::string document (static_cast<const char*> (text.getData()), text.getDataSize());

        if (bankData.isNotEmpty())
        {
            size_t tagEnd = 0;
            const bool ok = MirelXml::findRootStartTagEnd (document, tagEnd);
            jassert (ok);
            if (ok)
            {
                std::string attribute = " bankData=\"";
                MirelXml::appendEscapedAttribute (attribute, bankData);
                attribute += '"';
                document.insert (tagEnd, attribute);
            }
        }

        destination.setSize (8 + document.size() + 1);
        auto* bytes = static_cast<char*> (destination.getData());
        const auto magic = juce::ByteOrder::swapIfBigEndian (kStateMagic);
        const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) document.size());
        std::memcpy (bytes, &magic, 4);
        std::memcpy (bytes + 4, &length, 4);
        std::memcpy (bytes + 8, document.data(), document.size());
        bytes[8 + document.size()] = 0;
    }

    // A property read as a number; nothing when it is absent or holds no number.
    std::optional<double> numberProperty (const juce::ValueTree& tree, const juce::Identifier& id)
    {
        if (! tree.hasProperty (id))
            return std::nullopt;
        return MirelNumberText::read (tree.getProperty (id).toString());
    }

    // An integer property; one that is absent, holds no number or a non-finite one counts as
    // absent, and one beyond the range of int stops at its end instead of wrapping round.
    int integerProperty (const juce::ValueTree& tree, const juce::Identifier& id, int fallback)
    {
        const auto number = numberProperty (tree, id);
        if (! number || ! std::isfinite (*number))
            return fallback;
        if (*number >= (double) std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
        if (*number <= (double) std::numeric_limits<int>::min())
            return std::numeric_limits<int>::min();
        return (int) *number;
    }

    // The parameter children as the value-tree state is to take them: one "PARAM" per
    // parameter, its value a number. The first entry of an id (a child of any type, as the
    // value-tree state matches them) holding a number finite as a float wins; later entries
    // of that id and children for no parameter are dropped. A parameter without such an entry
    // (none, no value, text or a number that is not finite) takes its default, as the
    // value-tree state gives it. Parameters with a finite entry keep the document's order;
    // the others follow in table order.
    void keepOneEntryPerParameter (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
    {
        const auto stored = tree.createCopy();
        tree.removeAllChildren (nullptr);
        std::set<juce::String> present;

        const auto add = [&] (const juce::String& id, double value)
        {
            tree.appendChild (juce::ValueTree ("PARAM", { { idId, id }, { valueId, value } }), nullptr);
            present.insert (id);
        };

        for (const auto& child : stored)
        {
            const auto id = child.getProperty (idId).toString();
            if (present.count (id) != 0 || parameters.getParameter (id) == nullptr)
                continue;
            if (const auto value = numberProperty (child, valueId); value && std::isfinite ((float) *value))
                add (id, *value);
        }

        for (const auto& row : kParameterTable)
            if (auto* parameter = parameters.getParameter (row.id); parameter != nullptr && present.count (row.id) == 0)
                add (row.id, parameter->convertFrom0to1 (parameter->getDefaultValue()));
    }
}

void MirelProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto tree = parameters.copyState();
    const int program = currentProgram.load();

    tree.setProperty (programId, program, nullptr);
    tree.setProperty (bankId, bankIndex, nullptr);
    tree.setProperty (trimId, trim.load(), nullptr);

    juce::String bankData;
    if (bankChanged && (size_t) program < currentBank.programs.size())
    {
        storeCurrentValues (currentBank.programs[(size_t) program]);
        bankData = bankToXmlText (currentBank, program);
    }

    if (auto xml = tree.createXml())
        writeStateBlock (*xml, bankData, destData);
}

void MirelProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = MirelXml::parseStateBlock (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (kStateType.toString()))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return;

    // The tag matched without regard to case; later states are still written as "Mirel".
    if (! tree.hasType (kStateType))
    {
        juce::ValueTree typed (kStateType);
        typed.copyPropertiesAndChildrenFrom (tree, nullptr);
        tree = typed;
    }

    const auto bankData = tree.getProperty (bankDataId).toString();

    Bank restored;
    juce::String error;

    if (bankData.isNotEmpty() && parseBankXml (bankData, restored, error))
    {
        currentBank = std::move (restored);
        bankChanged = true;
        bankIndex = integerProperty (tree, bankId, -1);
    }
    else
    {
        const int index = integerProperty (tree, bankId, 0);
        const auto& factory = getFactoryPrograms();

        if ((unsigned) index < (unsigned) factory.size())
        {
            currentBank = factory[(size_t) index];
            bankIndex = index;
            bankChanged = false;
        }
    }

    const int lastProgram = juce::jmax ((int) currentBank.programs.size() - 1, 0);
    currentProgram.exchange (juce::jlimit (0, lastProgram, integerProperty (tree, programId, 0)));

    // A number that is not finite counts as absent.
    const auto savedTrim = (float) numberProperty (tree, trimId).value_or (1.0);
    trim.exchange (std::isfinite (savedTrim) ? savedTrim : 1.0f);

    for (auto id : { programId, bankId, bankDataId, trimId })
        tree.removeProperty (id, nullptr);

    keepOneEntryPerParameter (tree, parameters);

    parameters.replaceState (tree);
}
