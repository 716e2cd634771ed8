#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reading of documents that come from outside (plug-in states, patch files). The bytes are
// checked as UTF-8 and parsed from memory by pugixml, which expands no document type and no
// entity beyond the predefined ones and never opens another file; its tree is then turned
// into the juce::XmlElement the rest of the code reads.
namespace VantleXml
{
    // Deepest element nesting accepted, the root counting as 1; our documents nest two levels.
    constexpr int kMaxNesting = 64;

    // Most attributes one element may carry.
    constexpr int kMaxAttributes = 256;

    // Largest file read (a patch file is a few kilobytes).
    constexpr juce::int64 kMaxFileBytes = 64 * 1024 * 1024;

    // The root element of a whole, well-formed document of size bytes; null for anything
    // else: bytes that are not UTF-8, a character reference to no character, a document that
    // stops early, more than one root, a repeated attribute, names JUCE does not take, more
    // than kMaxAttributes on an element or nesting deeper than kMaxNesting.
    std::unique_ptr<juce::XmlElement> parse (const char* data, size_t size);

    // The document of a plug-in state block as getXmlFromBinary finds it: more than 8 bytes,
    // the magic 0x21324356, a text length above 0 and below 2^31, the text being that many
    // bytes or the rest of the block, whichever is shorter, up to its first zero byte.
    std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int size);

    // The document of a file; null also when it cannot be read or exceeds kMaxFileBytes.
    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);
}
