#pragma once

#include <juce_graphics/juce_graphics.h>

// The panel's typeface: "Arial" where it is installed, else a metric-compatible
// stand-in, else the system's default sans-serif face.
inline juce::String mirelFontName()
{
    static const juce::String name = []
    {
        const auto installed = juce::Font::findAllTypefaceNames();
        for (auto candidate : { "Arial", "Liberation Sans" })
            if (installed.contains (candidate))
                return juce::String (candidate);
        return juce::Font::getDefaultSansSerifFontName();
    }();
    return name;
}

inline juce::Font mirelFont (float height, bool bold)
{
    return juce::Font (mirelFontName(), height, bold ? juce::Font::bold : juce::Font::plain);
}
