#pragma once

#include "DuvonParameters.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Where the Duvon panel background puts its zones, rules and captions. The artwork tool
// draws from these tables and the panel tests check them against the controls.
//
// The knobs' captions are the panel's own (drawn above each knob from the control table);
// the zones follow the controls: the filters, oscillators, amplifier, LFO A and the
// sequencer's middle share one zone, because their controls overlap each other's columns.
namespace DuvonLayout
{
enum class Ink { text, heading, scale };

struct Caption
{
    int owner;              // kControlTable row of the list it names, or -1
    const char* text;
    juce::Rectangle<int> box;
    float size;             // font height, bold
    Ink ink;
    juce::Justification just;
};

// Text wider than its box is squeezed down to this fraction before it is cut short.
constexpr float kMinimumTextScale = 0.8f;

// A zone: its outline passes through the listed pixels, one pixel wide, corners rounded.
struct Zone
{
    const char* name;
    std::vector<juce::Point<int>> corners;
};

inline Zone rectangleZone (const char* name, int x, int y, int right, int bottom)
{
    return { name, { { x, y }, { right, y }, { right, bottom }, { x, bottom } } };
}

inline const std::vector<Zone>& zones()
{
    static const std::vector<Zone> table {
        { "filters, oscillators, amp, LFO A and sequencer",
          { { 3, 1 }, { 736, 1 }, { 736, 133 }, { 467, 133 }, { 467, 344 }, { 269, 344 },
            { 269, 212 }, { 183, 212 }, { 183, 133 }, { 3, 133 } } },
        rectangleZone ("run clock", 3, 135, 181, 210),
        rectangleZone ("LFO B and warp", 469, 135, 736, 210),
        rectangleZone ("step row A", 3, 212, 267, 344),
        rectangleZone ("step row B", 473, 212, 736, 344),
    };
    return table;
}

// Rules either side of the oscillator column.
inline const std::vector<juce::Rectangle<int>>& rules()
{
    static const std::vector<juce::Rectangle<int>> table { { 340, 42, 1, 88 }, { 396, 42, 1, 88 } };
    return table;
}

// Wave selectors with a wave icon over each cell: the selector's row, the icons' top, and
// whether the icons follow the LFO order of the waves.
struct Legend
{
    int row;
    int iconY;
    bool lfoOrder;
};

inline const std::vector<Legend>& legends()
{
    static const std::vector<Legend> table {
        { Row::osc1Wave, 14, false },
        { Row::osc2Wave, 14, false },
        { Row::lfoAWave, 147, true },
        { Row::lfoBWave, 148, true },
    };
    return table;
}

constexpr int kIconHeight = 6;

inline const std::vector<Caption>& captions()
{
    using J = juce::Justification;
    static const std::vector<Caption> table = []
    {
        std::vector<Caption> c {
            // Headings in the margins the knob captions leave free.
            { -1, "FILTERS 1+2 AND MOD ENVELOPES 1, 2", { 10, 65, 240, 8 }, 7.0f, Ink::heading, J::centredLeft },
            { -1, "FILTERS 3+4 AND MOD ENVELOPES 3, 4", { 486, 65, 240, 8 }, 7.0f, Ink::heading, J::centredRight },
            { -1, "AMP", { 430, 196, 34, 10 }, 8.0f, Ink::heading, J::centred },
            { -1, "RUN CLOCK", { 130, 198, 48, 10 }, 8.0f, Ink::heading, J::centred },
            { -1, "SEQUENCER", { 320, 318, 100, 10 }, 8.0f, Ink::heading, J::centred },
            { -1, "STEP ROW A", { 62, 212, 188, 10 }, 8.0f, Ink::heading, J::centred },
            { -1, "STEP ROW B", { 482, 212, 188, 10 }, 8.0f, Ink::heading, J::centred },
            // Titles over the wave selectors.
            { -1, "OSC 1", { 319, 2, 52, 10 }, 9.0f, Ink::text, J::centred },
            { -1, "OSC 2", { 366, 2, 52, 10 }, 9.0f, Ink::text, J::centred },
            { -1, "LFO A", { 198, 135, 52, 10 }, 9.0f, Ink::text, J::centred },
            { -1, "LFO B", { 488, 136, 52, 10 }, 9.0f, Ink::text, J::centred },
            // Lists without their own caption: the caption row of each box.
            { Row::lfoARate, "Rate", { 200, 175, 26, 11 }, 9.0f, Ink::text, J::centred },
            { Row::lfoASync, "Sync", { 244, 175, 22, 11 }, 9.0f, Ink::text, J::centred },
            { Row::lfoBRate, "Rate", { 486, 173, 28, 11 }, 9.0f, Ink::text, J::centred },
            { Row::lfoBSync, "Sync", { 535, 173, 26, 11 }, 9.0f, Ink::text, J::centred },
            { Row::clockDivide, "Div", { 110, 167, 18, 12 }, 8.0f, Ink::text, J::centredRight },
            // Horizontal sliders.
            { -1, "Run LFO", { 58, 197, 80, 10 }, 9.0f, Ink::text, J::centred },
            { -1, "Wild", { 594, 186, 80, 10 }, 9.0f, Ink::text, J::centred },
            // The step sliders' scale, both rows.
            { -1, "+2", { 50, 226, 13, 10 }, 8.0f, Ink::scale, J::centred },
            { -1, "0", { 50, 274, 13, 10 }, 8.0f, Ink::scale, J::centred },
            { -1, "-2", { 50, 322, 13, 10 }, 8.0f, Ink::scale, J::centred },
            { -1, "+2", { 670, 226, 13, 10 }, 8.0f, Ink::scale, J::centred },
            { -1, "0", { 670, 274, 13, 10 }, 8.0f, Ink::scale, J::centred },
            { -1, "-2", { 670, 322, 13, 10 }, 8.0f, Ink::scale, J::centred },
            // Name plate in the free middle of the sequencer.
            { -1, "DUVON", { 320, 276, 100, 30 }, 24.0f, Ink::text, J::centred },
        };
        // Step names under the step sliders (24 pixels apart from x 62 and 482).
        for (int i = 0; i < 8; ++i)
        {
            static const char* const numbers[] { "1", "2", "3", "4", "5", "6", "7", "8" };
            static const char* const letters[] { "A", "B", "C", "D", "E", "F", "G", "H" };
            c.push_back ({ -1, numbers[i], { 62 + 24 * i, 335, 20, 9 }, 8.0f, Ink::text, J::centred });
            c.push_back ({ -1, letters[i], { 482 + 24 * i, 335, 20, 9 }, 8.0f, Ink::text, J::centred });
        }
        return c;
    }();
    return table;
}
} // namespace DuvonLayout
