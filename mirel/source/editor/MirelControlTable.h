#pragma once

#include <array>

// One row of the panel layout. Every row but the "name" row becomes an ArtControl.
struct ControlInfo
{
    const char* kind;      // "knob", "fader", "vtop", "vbottom", "vinner", "led", "button",
                           // "meter", "matrix", "levels", "scope" or "name"
    const char* imageName; // embedded PNG strip, "" for none
    int frames;            // frames stacked vertically in the strip (16 bars for "levels")
    int x, y, width, height; // bounds in panel pixels
    int parameterRow;      // kParameterTable row, the first of its block for "matrix"/"levels", -1 for none
    int subIndex;          // "led": choice index or -1 (switch); "meter": channel;
                           // "levels": harmonic set; "matrix": column count; else -1
    const char* command;   // command of a "button" or the "name" row, else ""
};

constexpr int kNumControlRows = 264;

// Ordered by y, then x: the order in which the panel creates and stacks the controls.
extern const std::array<ControlInfo, kNumControlRows> kControlTable;
