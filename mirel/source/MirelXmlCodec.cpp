/*
 * Writes the bank attribute into the state's XML without building it through juce::String.
 * appendEscapedAttribute escapes each character the way JUCE's attribute writer does.
 * findRootStartTagEnd finds where the root start tag closes, so the caller can splice text in
 * there. A small scanner does the finding: skipProlog passes over declarations and comments, and
 * walkRootStartTag steps through the root's name and its quoted attributes. Any shape the scanner
 * does not expect makes it return false rather than guess.
 */
#include "MirelXmlCodec.h"

namespace MirelXml
{
namespace
{
    // The four XML whitespace characters; no other character counts as blank.
    bool isBlank (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // JUCE's attribute writer keeps these ASCII characters and escapes every other one.
    bool isLegal (juce::juce_wchar c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || (c < 128 && std::string_view (" .,;:-()_+=?!$#@[]/|*%~{}'\\").find ((char) c) != std::string_view::npos);
    }

    // Skips the declaration, comments, a document type and blanks before the root element.
    bool skipProlog (std::string_view text, size_t& i)
    {
        for (;;)
        {
            while (i < text.size() && isBlank (text[i]))
                ++i;

            if (i >= text.size() || text[i] != '<')
                return false;

            std::string_view closing;
            // A comment needs "-->" to close it and a declaration or processing instruction needs
            // "?>". Anything else starting with "<" ends the prolog.
            if (text.compare (i, 4, "<!--") == 0)
                closing = "-->";
            else if (text.compare (i, 2, "<?") == 0)
                closing = "?>";
            else if (text.compare (i, 2, "<!") == 0)
                return false; // a document type may carry markup of its own; the state never has one
            else
                return true;

            // The search starts after the two characters every opener shares.
            const auto end = text.find (closing, i + 2);
            if (end == std::string_view::npos)
                return false;
            i = end + closing.size();
        }
    }

    bool isNameChar (char c)
    {
        // Any character that is not a delimiter, a quote, a blank or NUL counts toward a name.
        // Names are not checked against XML's name rules.
        return ! (isBlank (c) || c == '=' || c == '>' || c == '/' || c == '<' || c == '"' || c == '\'' || c == 0);
    }

    // Walks the root start tag; calls onAttribute (nameBegin, nameEnd, valueBegin, valueEnd, spanBegin)
    // for each attribute; leaves i on the ">" or "/" that ends the tag.
    template <typename Callback>
    bool walkRootStartTag (std::string_view text, size_t& i, Callback&& onAttribute)
    {
        if (! skipProlog (text, i))
            return false;

        // skipProlog returns true only with i on a "<".
        ++i; // '<'
        const auto nameStart = i;
        while (i < text.size() && isNameChar (text[i]))
            ++i;
        if (i == nameStart)
            return false;

        for (;;)
        {
            // Marks where the blanks before an attribute begin, so the callback can cover the
            // whole span, leading blank included.
            const auto spanBegin = i;
            while (i < text.size() && isBlank (text[i]))
                ++i;
            if (i >= text.size())
                return false;
            if (text[i] == '>' || text[i] == '/')
                return true;
            // An attribute that follows a name or the previous value with no blank, as in
            // x="1"y="2", is rejected.
            if (i == spanBegin)
                return false; // attributes are separated by blanks

            const auto attributeName = i;
            while (i < text.size() && isNameChar (text[i]))
                ++i;
            if (i == attributeName || i >= text.size())
                return false;
            const auto attributeNameEnd = i;

            while (i < text.size() && isBlank (text[i]))
                ++i;
            if (i >= text.size() || text[i] != '=')
                return false;
            ++i;
            while (i < text.size() && isBlank (text[i]))
                ++i;
            if (i >= text.size() || (text[i] != '"' && text[i] != '\''))
                return false;

            const char quote = text[i++];
            // The value ends at the next quote of the same kind, so the other kind of quote may
            // appear inside it. The callback gets the offsets [i, close), quotes excluded.
            const auto close = text.find (quote, i);
            if (close == std::string_view::npos)
                return false;

            onAttribute (text.substr (attributeName, attributeNameEnd - attributeName), i, close, spanBegin);
            i = close + 1;
        }
    }
}

void appendEscapedAttribute (std::string& out, const juce::String& value)
{
    // Reserves a quarter more than the UTF-8 size for escapes. This guesses the growth and does
    // not bound it.
    out.reserve (out.size() + value.getNumBytesAsUTF8() + value.getNumBytesAsUTF8() / 4);

    for (auto t = value.getCharPointer(); ! t.isEmpty();)
    {
        // Each step yields a whole code point, not a UTF-8 byte.
        const auto c = t.getAndAdvance();

        // Apostrophes are in the legal set, so they are written raw. Only &, ", > and < get named
        // entities.
        if (isLegal (c))
            out += (char) c;
        else if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '<')
            out += "&lt;";
        else
        {
            // Every other code point becomes a decimal reference, so a tab is written as "&#9;"
            // and U+00E9 as "&#233;".
            out += "&#";
            out += std::to_string ((uint32_t) c);
            out += ';';
        }
    }
}

bool findRootStartTagEnd (std::string_view text, size_t& offset)
{
    size_t i = 0;
    // The callback ignores the attributes. Only the position where the walk stops, on ">" or on
    // the "/" of "/>", is used.
    if (! walkRootStartTag (text, i, [] (std::string_view, size_t, size_t, size_t) {}))
        return false;
    offset = i;
    return true;
}
}
