#pragma once

// Placement tables of the panel's controls; positions in panel pixels.

struct KnobInfo
{
    const char* id;
    int x, y;             // 40 x 40 knob
    int shadowX, shadowY; // top-left of its shadow
};

struct DrawbarInfo
{
    const char* label; // footage printed on the background
    int x, y, width, height;
    int x2, y2;        // where the numbered rod is drawn
    const char* capImage;
};

struct RadioButtonInfo
{
    const char* id;
    int choice;
    int x, y; // 40 x 70 button
    const char* image;
};

struct TrimInfo
{
    const char* id;
};

constexpr int kNumKnobs = 12;
constexpr int kNumRadioButtons = 7;
constexpr int kNumTrims = 2;

extern const KnobInfo kKnobTable[kNumKnobs];
extern const DrawbarInfo kDrawbarTable[9];
extern const RadioButtonInfo kRadioButtonTable[kNumRadioButtons];
extern const TrimInfo kTrimTable[kNumTrims];

// The same tables, seen from the controls' namespace.
namespace Brossvane
{
using ::DrawbarInfo;
using ::KnobInfo;
using ::RadioButtonInfo;
using ::TrimInfo;
using ::kDrawbarTable;
using ::kKnobTable;
using ::kRadioButtonTable;
using ::kTrimTable;
} // namespace Brossvane
