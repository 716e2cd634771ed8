#pragma once

#include <array>

// One control of the Vantle panel: what it is, which strip it draws, where it sits
// (panel pixels) and which parameter row it shows (-1 for none).
struct ControlInfo
{
    const char* kind;
    const char* imageName;
    int frames;
    int x, y, width, height;
    int parameterRow;
};

constexpr int kNumControls = 66;
extern const std::array<ControlInfo, kNumControls> kControlTable;

// The divisions the seqRate list offers, shown as "1/N".
constexpr int kNumSeqRateChoices = 10;
extern const std::array<int, kNumSeqRateChoices> kSeqRateChoices;

// Parameter rows the controls treat specially.
constexpr int kSeqRateRow = 43;
constexpr int kStep1Row = 47;
