#include "MirelXmlCodec.h"

namespace MirelXml
{
namespace
{
    bool isBlank (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // JUCE's attribute writer keeps these ASCII characters and escapes every other one.
    bool isLegal (juce::juce_wchar c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || (c < 128 && std::string_view (" .,;:-()_+=?!$#@[]/|*%~{}'\\").find ((char) c) != std::string_view::npos);
    }

    void appendUtf8 (std::string& out, uint32_t c)
    {
        if (c < 0x80)
            out += (char) c;
        else if (c < 0x800)
        {
            out += (char) (0xc0 | (c >> 6));
            out += (char) (0x80 | (c & 0x3f));
        }
        else if (c < 0x10000)
        {
            out += (char) (0xe0 | (c >> 12));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
        else
        {
            out += (char) (0xf0 | (c >> 18));
            out += (char) (0x80 | ((c >> 12) & 0x3f));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
    }

    bool startsWithIgnoringCase (std::string_view text, size_t at, std::string_view word)
    {
        if (text.size() - at < word.size())
            return false;
        for (size_t i = 0; i < word.size(); ++i)
            if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) text[at + i]) != (juce::juce_wchar) word[i])
                return false;
        return true;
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
            if (text.compare (i, 4, "<!--") == 0)
                closing = "-->";
            else if (text.compare (i, 2, "<?") == 0)
                closing = "?>";
            else if (text.compare (i, 2, "<!") == 0)
                return false; // a document type may carry its own markup; leave it to JUCE
            else
                return true;

            const auto end = text.find (closing, i + 2);
            if (end == std::string_view::npos)
                return false;
            i = end + closing.size();
        }
    }

    bool isNameChar (char c)
    {
        return ! (isBlank (c) || c == '=' || c == '>' || c == '/' || c == '<' || c == '"' || c == '\'' || c == 0);
    }

    // Walks the root start tag; calls onAttribute (nameBegin, nameEnd, valueBegin, valueEnd, spanBegin)
    // for each attribute; leaves i on the ">" or "/" that ends the tag.
    template <typename Callback>
    bool walkRootStartTag (std::string_view text, size_t& i, Callback&& onAttribute)
    {
        if (! skipProlog (text, i))
            return false;

        ++i; // '<'
        const auto nameStart = i;
        while (i < text.size() && isNameChar (text[i]))
            ++i;
        if (i == nameStart)
            return false;

        for (;;)
        {
            const auto spanBegin = i;
            while (i < text.size() && isBlank (text[i]))
                ++i;
            if (i >= text.size())
                return false;
            if (text[i] == '>' || text[i] == '/')
                return true;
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
            const auto close = text.find (quote, i);
            if (close == std::string_view::npos)
                return false;

            onAttribute (text.substr (attributeName, attributeNameEnd - attributeName), i, close, spanBegin);
            i = close + 1;
        }
    }
}

bool isNestingWithin (std::string_view text, int maxDepth)
{
    int depth = 0;
    size_t i = 0;

    while ((i = text.find ('<', i)) != std::string_view::npos)
    {
        std::string_view closing;
        if (text.compare (i, 4, "<!--") == 0)
            closing = "-->";
        else if (text.compare (i, 9, "<![CDATA[") == 0)
            closing = "]]>";
        else if (text.compare (i, 2, "<?") == 0)
            closing = "?>";

        if (! closing.empty())
        {
            const auto end = text.find (closing, i + 2);
            if (end == std::string_view::npos)
                return true;
            i = end + closing.size();
            continue;
        }

        const bool isEndTag = text.compare (i, 2, "</") == 0;
        const bool isDeclaration = text.compare (i, 2, "<!") == 0;

        // Find the tag's end, honouring quoted attribute values.
        size_t j = i + 1;
        char quote = 0;
        for (; j < text.size(); ++j)
        {
            const char c = text[j];
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                break;
        }

        if (isEndTag)
            depth = std::max (0, depth - 1);
        else if (! isDeclaration)
        {
            const bool selfClosing = j < text.size() && j > i + 1 && text[j - 1] == '/';
            if (! selfClosing && ++depth > maxDepth)
                return false;
        }

        if (j >= text.size())
            return true;
        i = j + 1;
    }

    return true;
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    if (! isNestingWithin (std::string_view (text.toRawUTF8(), text.getNumBytesAsUTF8())))
        return {};

    return juce::parseXML (text);
}

void appendEscapedAttribute (std::string& out, const juce::String& value)
{
    out.reserve (out.size() + value.getNumBytesAsUTF8() + value.getNumBytesAsUTF8() / 4);

    for (auto t = value.getCharPointer(); ! t.isEmpty();)
    {
        const auto c = t.getAndAdvance();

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
            out += "&#";
            out += std::to_string ((uint32_t) c);
            out += ';';
        }
    }
}

bool decodeAttribute (std::string_view in, std::string& out)
{
    out.clear();
    out.reserve (in.size());

    for (size_t i = 0; i < in.size();)
    {
        const auto amp = in.find ('&', i);
        const auto runEnd = amp == std::string_view::npos ? in.size() : amp;
        if (in.substr (i, runEnd - i).find ('\0') != std::string_view::npos)
            return false;
        out.append (in.data() + i, runEnd - i);
        i = runEnd;
        if (i >= in.size())
            break;

        ++i; // '&'
        static constexpr std::pair<std::string_view, char> named[] = {
            { "amp;", '&' }, { "quot;", '"' }, { "apos;", '\'' }, { "lt;", '<' }, { "gt;", '>' }
        };

        bool matched = false;
        for (const auto& [word, character] : named)
        {
            if (startsWithIgnoringCase (in, i, word))
            {
                out += character;
                i += word.size();
                matched = true;
                break;
            }
        }
        if (matched)
            continue;

        if (i >= in.size() || in[i] != '#')
            return false;
        ++i;

        const bool hex = i < in.size() && (in[i] == 'x' || in[i] == 'X');
        if (hex)
            ++i;

        uint64_t code = 0;
        size_t digits = 0;
        for (; i < in.size() && in[i] != ';'; ++i, ++digits)
        {
            const int d = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) in[i])
                              : (in[i] >= '0' && in[i] <= '9' ? in[i] - '0' : -1);
            if (d < 0 || digits >= 8)
                return false;
            code = code * (hex ? 16u : 10u) + (uint64_t) d;
        }

        if (i >= in.size() || digits == 0 || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;

        ++i; // ';'
        appendUtf8 (out, (uint32_t) code);
    }

    return true;
}

bool findRootAttribute (std::string_view text, std::string_view name, AttributeSpan& span)
{
    span = {};
    size_t i = 0;

    return walkRootStartTag (text, i, [&] (std::string_view attributeName, size_t valueBegin, size_t valueEnd, size_t spanBegin)
    {
        if (! span.found && attributeName == name)
        {
            span.found = true;
            span.begin = spanBegin;
            span.end = valueEnd + 1;
            span.valueBegin = valueBegin;
            span.valueEnd = valueEnd;
        }
    });
}

bool findRootStartTagEnd (std::string_view text, size_t& offset)
{
    size_t i = 0;
    if (! walkRootStartTag (text, i, [] (std::string_view, size_t, size_t, size_t) {}))
        return false;
    offset = i;
    return true;
}
}
