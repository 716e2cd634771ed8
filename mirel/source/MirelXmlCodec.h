#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <string_view>

// Helpers for the XML documents of states, patches and banks.
//
// JUCE's XML reader appends entity by entity to one juce::String, which takes seconds on
// an attribute of several megabytes (the bank carried in a plug-in state). These helpers
// read and write one such attribute directly, byte-compatible with JUCE's own writer and
// reader, and keep hostile documents away from the reader's recursion.
namespace MirelXml
{
    // Deepest element nesting accepted; our documents nest three levels.
    constexpr int kMaxNesting = 64;

    // False when the document nests elements deeper than maxDepth (an upper estimate).
    bool isNestingWithin (std::string_view text, int maxDepth = kMaxNesting);

    // juce::parseXML after the nesting check; null for a document that fails either.
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    // Appends value escaped the way JUCE writes attribute values.
    void appendEscapedAttribute (std::string& out, const juce::String& value);

    // Decodes an attribute value as JUCE's reader would. Returns false for anything but
    // plain characters, the five named entities and well-formed numeric references.
    bool decodeAttribute (std::string_view escaped, std::string& out);

    // Byte offsets of one attribute of the root element: [begin, end) spans the blank before
    // the name through the closing quote; [valueBegin, valueEnd) the value between the quotes.
    struct AttributeSpan
    {
        size_t begin = 0, end = 0, valueBegin = 0, valueEnd = 0;
        bool found = false;
    };

    // Finds the first attribute called name on the root element. Returns false when the
    // document's start does not read as a plain root element (the caller then falls back
    // to JUCE's reader); found tells whether the attribute is there.
    bool findRootAttribute (std::string_view text, std::string_view name, AttributeSpan& span);

    // The end of the root element's start tag: the offset of its ">" or of the "/" of "/>".
    bool findRootStartTagEnd (std::string_view text, size_t& offset);
}
