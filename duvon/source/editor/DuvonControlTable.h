#pragma once

#include <array>
#include <cstdint>

// Text colour of the panel: knob captions, list captions, the label, arrows and the program strip.
constexpr std::uint32_t kPanelTextColour = 0xffb8e8c4;

// One control of the panel. Every row becomes an ArtControl, created in table order, so a
// later row lies above an earlier one where their bounds overlap.
struct ControlInfo
{
    const char* kind;        // "knob", "selector", "list", "hslider", "vslider" or "label"
    const char* imageName;   // embedded PNG strip, "" for lists and the label
    int frames;              // frames stacked top to bottom in the image
    int x, y, width, height; // bounds in panel pixels (sliders grow to their thumb travel)
    int parameterRow;        // kParameterTable row, -1 for none
    const char* caption;     // drawn by the panel above a knob; lists and the label draw their own
    int thumbX, thumbY, thumbWidth, thumbHeight; // thumb rectangle inside a slider image
    int travelStart;         // pixels from the control's edge to the start of the thumb's travel
    int travelLength;        // pixels of thumb travel (and drag distance) over the display range
};

constexpr int kNumControls = 75;
constexpr int kClockDivideRow = 32;

extern const std::array<ControlInfo, kNumControls> kControlTable;

// The clock divisions the clock divide list offers, in menu order.
constexpr std::array<int, 10> kClockDivideChoices { 1, 2, 3, 4, 8, 12, 16, 24, 32, 64 };
