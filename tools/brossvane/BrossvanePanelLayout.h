#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Where the Brossvane panel background puts its boxes and captions. The artwork tool
// draws from these tables and the panel tests check them against the controls.
namespace BrossvaneLayout
{
// The background's typeface: Arial where it is installed, else a metric-compatible stand-in.
inline juce::String fontName()
{
    static const juce::String name = []
    {
        const auto names = juce::Font::findAllTypefaceNames();
        for (auto candidate : { "Arial", "Liberation Sans", "DejaVu Sans" })
            if (names.contains (candidate))
                return juce::String (candidate);
        return juce::Font::getDefaultSansSerifFontName();
    }();
    return name;
}

inline juce::Font font (float height, bool bold = true)
{
    return juce::Font (fontName(), height, bold ? juce::Font::bold : juce::Font::plain);
}

enum class Ink { label, dim, title, red, grey };

struct Caption
{
    const char* text;
    juce::Rectangle<int> box;
    float size;
    Ink ink;
    juce::Justification::Flags just;
    bool bold = true;
};

// Text wider than its box is squeezed down to this fraction before it is cut short.
constexpr float kMinimumTextScale = 0.7f;

// A box's outline is drawn half a pixel inside its rectangle, with a shadow line one pixel lower.
constexpr float kFrameInset = 0.5f, kFrameLine = 1.0f, kFrameShadow = 1.0f;

struct Box
{
    const char* title;
    juce::Rectangle<int> rect;
    juce::Rectangle<int> titleBox; // every box carries its title inside, at its top
    juce::Justification::Flags titleJust;
};

inline const std::vector<Box>& boxes()
{
    using J = juce::Justification;
    static const std::vector<Box> table {
        { "DRAWBARS", { 24, 150, 238, 172 }, { 30, 152, 226, 11 }, J::centredLeft },
        { "VIBRATO", { 265, 4, 172, 108 }, { 271, 6, 160, 11 }, J::centredLeft },
        { "PERCUSSION", { 440, 4, 132, 108 }, { 446, 6, 120, 11 }, J::centredLeft },
        { "PREAMP", { 262, 114, 314, 60 }, { 450, 118, 64, 11 }, J::centred },
        { "TONE", { 262, 176, 76, 146 }, { 268, 178, 64, 10 }, J::centredLeft },
        { "REVERB", { 342, 176, 234, 71 }, { 348, 178, 100, 10 }, J::centredLeft },
        { "FILTER", { 394, 249, 182, 73 }, { 508, 258, 62, 11 }, J::centredLeft },
    };
    return table;
}

constexpr float kTitleSize = 9.0f;

// The knobs as the panel places them (kKnobTable), with the names printed under them.
struct KnobLabel
{
    int x, y;
    const char* name;
};

inline const KnobLabel kKnobLabels[] = {
    { 272, 120, "DRIVE" }, { 336, 120, "SHAPE" },   { 408, 120, "LIMIT" }, { 520, 120, "VOLUME" },
    { 280, 208, "TRANSISTOR" }, { 280, 264, "CLICK" }, { 352, 192, "SIZE" }, { 408, 192, "WIDTH" },
    { 464, 192, "MIX" }, { 520, 192, "DAMP" }, { 404, 256, "LO PASS" }, { 460, 256, "HI PASS" },
};

// The printed scale around a 40 x 40 knob: dots on a 22.5 pixel radius, 2.2 across.
constexpr float kScaleRadius = 22.5f, kScaleDot = 2.2f;

// Drawbar slots (kDrawbarTable's x) and the footage printed above each.
inline const int kDrawbarX[] = { 34, 58, 82, 106, 130, 154, 178, 202, 226 };
inline const char* const kFootage[] = { "16'", "5 1/3'", "8'", "4'", "2 2/3'", "2'", "1 3/5'", "1 1/3'", "1'" };
inline const Ink kFootageInk[] = { Ink::red, Ink::red, Ink::label, Ink::label, Ink::grey,
                                   Ink::label, Ink::grey, Ink::grey, Ink::label };

inline const std::vector<Caption>& captions()
{
    using J = juce::Justification;
    static const std::vector<Caption> table = []
    {
        std::vector<Caption> c {
            { "VIEW", { 0, 102, 28, 10 }, 7.5f, Ink::dim, J::centred },
            // Name plate beside the program strip.
            { "BROSSVANE", { 300, 328, 270, 20 }, 17.0f, Ink::label, J::centredRight },
            { "DRAWBAR ORGAN  -  TELKAR", { 300, 348, 270, 12 }, 8.0f, Ink::dim, J::centredRight },
        };
        for (const auto& b : boxes())
            c.push_back ({ b.title, b.titleBox, kTitleSize, Ink::title, b.titleJust });
        for (int i = 0; i < 9; ++i)
            c.push_back ({ kFootage[i], { kDrawbarX[i] - 5, 170, 35, 12 }, 8.5f, kFootageInk[i], J::centred });
        // The tabs' names under them.
        for (auto [x, name] : { std::pair { 271, "OFF" }, { 311, "V1" }, { 351, "V2" }, { 391, "V3" },
                                { 446, "OFF" }, { 486, "LO" }, { 526, "HI" } })
            c.push_back ({ name, { x, 96, 40, 12 }, 9.0f, Ink::label, J::centred });
        for (const auto& k : kKnobLabels)
            c.push_back ({ k.name, { k.x - 12, k.y + 42, 64, 11 }, 8.0f, Ink::label, J::centred });
        return c;
    }();
    return table;
}
} // namespace BrossvaneLayout
