#include "MirelProcessor.h"
#include "MirelXmlCodec.h"

#include <cmath>
#include <limits>

// The plug-in state: the parameter tree with "program", "bank", "trim" and, while the bank
// differs from the built-in one, "bankData" (the whole bank as bank-file text).

namespace
{
    constexpr juce::uint32 kStateMagic = 0x21324356; // "VC2!", as juce::AudioProcessor writes it

    const juce::Identifier programId ("program"), bankId ("bank"), trimId ("trim"), bankDataId ("bankData");
    const juce::Identifier valueId ("value");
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

    // getXmlFromBinary's reading, with "bankData" taken out of the text before JUCE parses it.
    std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, int size, juce::String& bankData, bool& bankDataFound)
    {
        bankDataFound = false;

        if (data == nullptr || size <= 8 || juce::ByteOrder::littleEndianInt (data) != kStateMagic)
            return {};

        const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
        if (length <= 0)
            return {};

        const auto text = juce::String::fromUTF8 (static_cast<const char*> (data) + 8, juce::jmin (size - 8, length));
        const std::string_view bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());

        if (! MirelXml::isNestingWithin (bytes))
            return {};

        MirelXml::AttributeSpan span;
        std::string decoded;

        if (MirelXml::findRootAttribute (bytes, "bankData", span) && span.found
            && MirelXml::decodeAttribute (bytes.substr (span.valueBegin, span.valueEnd - span.valueBegin), decoded))
        {
            std::string rest (bytes.substr (0, span.begin));
            rest.append (bytes.substr (span.end));
            bankData = juce::String::fromUTF8 (decoded.data(), (int) decoded.size());
            bankDataFound = true;
            return juce::parseXML (juce::String::fromUTF8 (rest.data(), (int) rest.size()));
        }

        return juce::parseXML (text);
    }

    bool isFiniteNumber (const juce::var& value)
    {
        return std::isfinite ((float) (double) value);
    }

    // An integer property; one that reads as a non-finite number counts as absent, and one
    // beyond the range of int stops at its end instead of wrapping round.
    int integerProperty (const juce::ValueTree& tree, const juce::Identifier& id, int fallback)
    {
        if (! tree.hasProperty (id))
            return fallback;

        const auto& value = tree.getProperty (id);
        const auto number = (double) value;
        if (! std::isfinite (number))
            return fallback;
        if (number >= (double) std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
        if (number <= (double) std::numeric_limits<int>::min())
            return std::numeric_limits<int>::min();
        return (int) value;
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
    juce::String bankData;
    bool bankDataFound = false;
    auto xml = readStateBlock (data, sizeInBytes, bankData, bankDataFound);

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

    // A "bankData" left in the tree came later in the root than the one taken out, and wins.
    if (tree.hasProperty (bankDataId) || ! bankDataFound)
        bankData = tree.getProperty (bankDataId).toString();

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
    const auto savedTrim = tree.getProperty (trimId, 1.0);
    trim.exchange (isFiniteNumber (savedTrim) ? (float) (double) savedTrim : 1.0f);

    for (auto id : { programId, bankId, bankDataId, trimId })
        tree.removeProperty (id, nullptr);

    // replaceState takes a parameter's value from any child carrying its "id", whatever its tag.
    for (auto child : tree)
        if (child.hasProperty (valueId) && ! isFiniteNumber (child.getProperty (valueId)))
            child.removeProperty (valueId, nullptr);

    parameters.replaceState (tree);
}
