/*
 * Lays out every control of the panel as rows that ArtControl reads: a kind, a bitmap resource,
 * the strip's frame count, the position and size in panel pixels, and the parameter row the
 * control binds to. Knobs and sliders use 61-frame strips, switches and LEDs 2 frames, and lists
 * and the label have no image and 1 frame. Several rows share a parameter: the two polarity LEDs
 * show rows 18 and 13, which knobs also edit, and each step LED repeats the row of one slider from
 * 47 to 54.
 */
#include "ControlTable.h"

namespace
{
// Names looked up with BinaryData::getNamedResource; a name with no resource leaves its controls
// without an image, and paint then draws nothing from the strip.
constexpr const char* kKnobMed = "Vantle_knob_med_png";
constexpr const char* kKnobSm = "Vantle_knob_sm_png";
constexpr const char* kVSlider = "Vantle_vslider_med_png";
constexpr const char* kHSlider = "Vantle_hslider_med_png";
constexpr const char* kButton = "Vantle_button_png";
constexpr const char* kLed = "Vantle_led_png";
constexpr const char* kLed2 = "Vantle_led2_png";
} // namespace

// The label's row of -1 binds no parameter, since ArtControl only binds rows from 0 below
// kNumParameters. Frame counts must match the strip images, because the frame height is the image
// height divided by this count.
const std::array<ControlInfo, kNumControls> kControlTable { {
    { "list", "", 1, 41, 22, 47, 38, 0 },
    { "list", "", 1, 83, 22, 58, 38, 1 },
    { "list", "", 1, 40, 90, 49, 38, 2 },
    { "list", "", 1, 84, 90, 52, 38, 3 },
    { "knob", kKnobMed, 61, 124, 50, 40, 40, 4 },
    { "knob", kKnobMed, 61, 164, 30, 40, 40, 5 },
    { "knob", kKnobMed, 61, 164, 71, 40, 40, 6 },
    { "knob", kVSlider, 61, 38, 150, 40, 40, 7 },
    { "knob", kVSlider, 61, 79, 150, 40, 40, 8 },
    { "knob", kVSlider, 61, 119, 150, 40, 40, 9 },
    { "knob", kVSlider, 61, 160, 150, 40, 40, 10 },
    { "list", "", 1, 223, 103, 58, 38, 11 },
    { "knob", kKnobSm, 61, 228, 149, 40, 40, 12 },
    { "knob", kKnobMed, 61, 252, 37, 40, 40, 13 },
    { "knob", kVSlider, 61, 300, 37, 40, 40, 14 },
    { "knob", kVSlider, 61, 340, 37, 40, 40, 15 },
    { "switch", kButton, 2, 389, 30, 22, 48, 16 },
    { "knob", kHSlider, 61, 420, 37, 40, 40, 17 },
    { "knob", kHSlider, 61, 468, 37, 40, 40, 18 },
    { "knob", kKnobSm, 61, 302, 94, 40, 40, 19 },
    { "knob", kKnobSm, 61, 343, 94, 40, 40, 20 },
    { "knob", kKnobSm, 61, 385, 94, 40, 40, 21 },
    { "knob", kKnobSm, 61, 428, 94, 40, 40, 22 },
    { "knob", kKnobSm, 61, 468, 94, 40, 40, 23 },
    { "knob", kVSlider, 61, 380, 148, 40, 40, 24 },
    { "knob", kVSlider, 61, 424, 148, 40, 40, 25 },
    { "knob", kVSlider, 61, 468, 148, 40, 40, 26 },
    { "knob", kKnobSm, 61, 38, 207, 40, 40, 27 },
    { "knob", kKnobSm, 61, 80, 207, 40, 40, 28 },
    { "knob", kKnobSm, 61, 120, 207, 40, 40, 29 },
    { "knob", kKnobSm, 61, 160, 207, 40, 40, 30 },
    { "knob", kKnobMed, 61, 204, 207, 40, 40, 31 },
    { "knob", kHSlider, 61, 39, 264, 40, 40, 32 },
    { "knob", kHSlider, 61, 80, 264, 40, 40, 33 },
    { "knob", kHSlider, 61, 120, 264, 40, 40, 34 },
    { "knob", kHSlider, 61, 160, 264, 40, 40, 35 },
    { "knob", kKnobMed, 61, 204, 264, 40, 40, 36 },
    { "knob", kHSlider, 61, 284, 266, 40, 40, 37 },
    { "switch", kButton, 2, 340, 256, 22, 48, 38 },
    { "switch", kButton, 2, 389, 256, 22, 48, 39 },
    { "knob", kKnobMed, 61, 428, 263, 40, 40, 40 },
    { "switch", kButton, 2, 477, 256, 22, 48, 41 },
    { "list", "", 1, 49, 329, 76, 38, 42 },
    { "list", "", 1, 49, 354, 77, 38, 43 },
    { "list", "", 1, 49, 379, 83, 39, 44 },
    { "knob", kKnobSm, 61, 132, 326, 40, 40, 45 },
    { "knob", kKnobSm, 61, 132, 385, 40, 40, 46 },
    { "knob", kVSlider, 61, 188, 338, 40, 40, 47 },
    { "knob", kVSlider, 61, 228, 338, 40, 40, 48 },
    { "knob", kVSlider, 61, 268, 338, 40, 40, 49 },
    { "knob", kVSlider, 61, 308, 338, 40, 40, 50 },
    { "knob", kVSlider, 61, 348, 338, 40, 40, 51 },
    { "knob", kVSlider, 61, 388, 338, 40, 40, 52 },
    { "knob", kVSlider, 61, 428, 338, 40, 40, 53 },
    { "knob", kVSlider, 61, 468, 338, 40, 40, 54 },
    { "polarity", kLed, 2, 460, 30, 54, 50, 18 },
    { "step", kLed2, 2, 198, 384, 20, 20, 47 },
    { "step", kLed2, 2, 238, 384, 20, 20, 48 },
    { "step", kLed2, 2, 278, 384, 20, 20, 49 },
    { "step", kLed2, 2, 318, 384, 20, 20, 50 },
    { "step", kLed2, 2, 358, 384, 20, 20, 51 },
    { "step", kLed2, 2, 398, 384, 20, 20, 52 },
    { "step", kLed2, 2, 438, 384, 20, 20, 53 },
    { "step", kLed2, 2, 478, 384, 20, 20, 54 },
    { "polarity", kLed, 2, 244, 31, 54, 50, 13 },
    { "label", "", 1, 460, 236, 25, 13, -1 },
} };

// Must stay ascending and above 0: seqRateIndexFor and wheel stepping rely on the order, and the
// list menu uses each value as its item id, where 0 would read as a dismissed menu. The values are
// the parameter's real values, shown as "1/n".
const std::array<int, kNumSeqRateChoices> kSeqRateChoices { { 1, 2, 3, 4, 8, 12, 16, 24, 32, 64 } };
