/*
 * Turns a saved state block into a juce::XmlElement tree through pugixml, refusing any input
 * outside a narrow form rather than repairing it. parseStateBlock checks the 8-byte header, a
 * magic word and a length, both little-endian, and passes the text up to the first zero byte or
 * the stated length to parse. parse checks the raw bytes for well-formed UTF-8 and for numeric
 * references that name real characters. pugixml then reads the text as a fragment whose top level
 * must hold one element and nothing else. convert copies that element into JUCE elements and
 * returns null for the whole tree when any part breaks a limit.
 */
#include "BrossvaneXmlReader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>

namespace BrossvaneXml
{
namespace
{
    constexpr juce::uint32 kStateMagic = 0x21324356; // "VC2!", as copyXmlToBinary writes it

    // Well-formed UTF-8 without zero bytes: no overlong forms, no surrogates, nothing above U+10FFFF.
    bool isUtf8 (std::string_view text)
    {
        const auto* s = reinterpret_cast<const unsigned char*> (text.data());
        const auto* end = s + text.size();

        while (s < end)
        {
            const unsigned c = *s++;
            // Zero bytes are refused anywhere, even though the string_view could hold them.
            if (c == 0)
                return false;
            if (c < 0x80)
                continue;

            int more = 0;
            unsigned low = 0x80, high = 0xbf;
            // The lead byte sets the number of continuation bytes and the range of the first one.
            // E0 needs A0..BF, which rejects overlong three-byte forms; ED stops at 9F, which
            // rejects surrogates; F4 stops at 8F, which rejects anything past U+10FFFF. C0, C1,
            // F5..FF and stray continuation bytes reach the else.
            if (c >= 0xc2 && c <= 0xdf)      more = 1;
            else if (c == 0xe0)              { more = 2; low = 0xa0; }
            else if (c == 0xed)              { more = 2; high = 0x9f; }
            else if (c >= 0xe1 && c <= 0xef) more = 2;
            else if (c == 0xf0)              { more = 3; low = 0x90; }
            else if (c >= 0xf1 && c <= 0xf3) more = 3;
            else if (c == 0xf4)              { more = 3; high = 0x8f; }
            else
                return false;

            // Checks that enough bytes remain and that the first continuation byte lies in the
            // narrowed range; the later ones only need the 10xxxxxx form.
            if (end - s < more || *s < low || *s > high)
                return false;
            ++s;
            for (int k = 1; k < more; ++k, ++s)
                if ((*s & 0xc0) != 0x80)
                    return false;
        }

        return true;
    }

    // False when a numeric character reference that pugixml decodes ("&#" digits ";" or
    // "&#x" hex digits ";") names no character: 0, a surrogate or beyond U+10FFFF.
    bool referencesAreCharacters (std::string_view text)
    {
        for (size_t i = text.find ("&#"); i != std::string_view::npos; i = text.find ("&#", i + 2))
        {
            size_t j = i + 2;
            const bool hex = j < text.size() && text[j] == 'x';
            if (hex)
                ++j;

            uint32_t code = 0;
            size_t digits = 0;
            for (; j < text.size(); ++j, ++digits)
            {
                const char c = text[j];
                int d = -1;
                if (c >= '0' && c <= '9')
                    d = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    d = c - 'A' + 10;
                if (d < 0)
                    break;
                // Saturates at 0x110000, so a long run of digits cannot overflow and still counts
                // as beyond range; for example, "&#99999999999;" is refused.
                code = std::min<uint32_t> (0x110000, code * (hex ? 16u : 10u) + (uint32_t) d);
            }

            // Only a reference with at least one digit and a closing ';' is judged. "&#0;" and
            // "&#xD800;" are refused, "&#65;" passes, and "&#65" or "&#x;" is left to pugixml.
            const bool decoded = digits > 0 && j < text.size() && text[j] == ';';
            if (decoded && (code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)))
                return false;
        }

        return true;
    }

    juce::String stringOf (const char* utf8)
    {
        // Reads up to the terminating zero of pugixml's name and value strings.
        return juce::String::fromUTF8 (utf8, (int) std::strlen (utf8));
    }

    // The element and its subtree, or null when a part of it breaks one of the limits.
    std::unique_ptr<juce::XmlElement> convert (const pugi::xml_node& node, int depth)
    {
        // Depth is 1 at the root. An element deeper than kMaxNesting, or with a name JUCE rejects,
        // fails the whole conversion.
        if (depth > kMaxNesting || ! juce::XmlElement::isValidXmlName (node.name()))
            return {};

        auto element = std::make_unique<juce::XmlElement> (stringOf (node.name()));

        // A repeated attribute name, or more than kMaxAttributes attributes, refuses the element.
        std::unordered_set<std::string_view> names;
        for (const auto& attribute : node.attributes())
        {
            if ((int) names.size() >= kMaxAttributes || ! names.insert (attribute.name()).second
                || ! juce::XmlElement::isValidXmlName (attribute.name()))
                return {};
            element->setAttribute (juce::Identifier (stringOf (attribute.name())), stringOf (attribute.value()));
        }

        // Prepending from the last child keeps adding each child constant in time.
        for (auto child = node.last_child(); child; child = child.previous_sibling())
        {
            // Elements, text and CDATA are copied; any other node type is skipped. CDATA becomes a
            // plain text element.
            if (child.type() == pugi::node_element)
            {
                auto converted = convert (child, depth + 1);
                if (converted == nullptr)
                    return {};
                element->prependChildElement (converted.release());
            }
            else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            {
                element->prependChildElement (juce::XmlElement::createTextElement (stringOf (child.value())));
            }
        }

        return element;
    }
}

std::unique_ptr<juce::XmlElement> parse (const char* data, size_t size)
{
    const std::string_view text (data, size);
    // Both byte checks cover the whole buffer before pugixml sees it.
    if (data == nullptr || ! isUtf8 (text) || ! referencesAreCharacters (text))
        return {};

    // Escapes and CDATA only: no document type, no entities of its own, line ends and blanks
    // in attribute values kept as they stand. Read as a fragment so that text outside the
    // root shows, and is refused.
    pugi::xml_document document;
    const auto result = document.load_buffer (data, size, pugi::parse_escapes | pugi::parse_cdata | pugi::parse_fragment,
                                              pugi::encoding_utf8);
    if (! result)
        return {};

    pugi::xml_node root;
    for (const auto& node : document.children())
    {
        // A text node, or a second element, at the top level refuses the document.
        if (node.type() != pugi::node_element || root)
            return {};
        root = node;
    }

    // A document with no element gives null.
    return root ? convert (root, 1) : nullptr;
}

std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int size)
{
    // Needs more than the 8-byte header, and the first word must equal kStateMagic.
    if (data == nullptr || size <= 8 || juce::ByteOrder::littleEndianInt (data) != kStateMagic)
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0)
        return {};

    const auto* text = static_cast<const char*> (data) + 8;
    // Reads up to whichever is shorter, the stated length or the bytes present, and then stops at
    // the first zero byte in that span; for example, with size 108 and length 200, at most 100
    // bytes are examined.
    const auto available = (size_t) juce::jmin (size - 8, length);
    return parse (text, strnlen (text, available));
}
}
