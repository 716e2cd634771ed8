#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <string_view>

// Writing of the big "bankData" attribute of the plug-in state.
//
// JUCE's XML writer builds one juce::String entity by entity, which takes seconds on an
// attribute of several megabytes (the bank carried in a plug-in state). These helpers write
// such an attribute directly into the document, byte for byte as JUCE's own writer would.
namespace MirelXml
{
    // Appends value escaped the way JUCE writes attribute values.
    void appendEscapedAttribute (std::string& out, const juce::String& value);

    // The end of the root element's start tag: the offset of its ">" or of the "/" of "/>".
    // False when the document's start does not read as a plain root element.
    bool findRootStartTagEnd (std::string_view text, size_t& offset);
}
