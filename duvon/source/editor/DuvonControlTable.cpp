/*
 * Builds the constant table of every panel control. The constexpr helpers fix the image, frame
 * count, size and slider geometry for each kind, so each entry gives only its position, parameter
 * row and caption. Entry order is the order in which the panel creates and stacks the controls.
 * For the first 74 entries the entry index equals the parameter row, so kClockDivideRow (32) names
 * both the list at (65, 153) and its parameter. The final label entry has no parameter.
 */
#include "DuvonControlTable.h"

namespace
{
    // A 44 x 44 knob with 40 frames; the artwork test checks a 44 x 1760 strip, which is 40 frames
    // of 44 rows.
    constexpr ControlInfo knob (int x, int y, int row, const char* caption)
    {
        return { "knob", "Duvon_knob_med_png", 40, x, y, 44, 44, row, caption, 0, 0, 0, 0, 0, 0 };
    }

    // Selectors have no caption; their 40 x 80 strip holds 5 frames of 16 rows, matching the 40 x
    // 16 bounds.
    constexpr ControlInfo selector (int x, int y, int row)
    {
        return { "selector", "Duvon_knob_sm_png", 5, x, y, 40, 16, row, "", 0, 0, 0, 0, 0, 0 };
    }

    // Lists draw their own box and text, so they carry no image and a single frame.
    constexpr ControlInfo list (int x, int y, int w, int h, int row, const char* caption = "")
    {
        return { "list", "", 1, x, y, w, h, row, caption, 0, 0, 0, 0, 0, 0 };
    }

    // The thumb is cut from columns 58..66 of the 67-wide image, and it travels 49 pixels starting
    // 2 pixels in.
    constexpr ControlInfo hslider (int x, int y, int row)
    {
        return { "hslider", "Duvon_hslider_med_png", 1, x, y, 57, 12, row, "", 58, 1, 9, 10, 2, 49 };
    }

    // Every vertical slider sits at y 221; its thumb occupies rows 118..133 at the bottom of the
    // 134-row image and travels 96 pixels.
    constexpr ControlInfo vslider (int x, int row)
    {
        return { "vslider", "Duvon_vslider_med_png", 1, x, 221, 20, 112, row, "", 4, 118, 14, 16, 2, 96 };
    }
}

const std::array<ControlInfo, kNumControls> kControlTable {{
    knob (10, 21, 0, "M1Env"),
    knob (58, 21, 1, "M1A"),
    knob (106, 21, 2, "M1D"),
    knob (154, 21, 3, "M1S"),
    knob (202, 21, 4, "M1R"),
    knob (258, 21, 5, "Cut1"),
    knob (10, 85, 6, "M2Env"),
    knob (58, 85, 7, "M2A"),
    knob (106, 85, 8, "M2D"),
    knob (154, 85, 9, "M2S"),
    knob (202, 85, 10, "M2R"),
    knob (258, 85, 11, "Cut2"),
    knob (290, 53, 12, "Q1"),
    selector (325, 21, 13),
    selector (372, 21, 14),
    knob (346, 52, 15, "Oct"),
    knob (346, 105, 16, "Sub"),
    knob (402, 53, 17, "Q2"),
    knob (434, 21, 18, "Cut3"),
    knob (490, 21, 19, "M3A"),
    knob (538, 21, 20, "M3D"),
    knob (586, 21, 21, "M3S"),
    knob (634, 21, 22, "M3R"),
    knob (682, 21, 23, "M3Env"),
    knob (434, 85, 24, "Cut4"),
    knob (490, 85, 25, "M4A"),
    knob (538, 85, 26, "M4D"),
    knob (586, 85, 27, "M4S"),
    knob (634, 85, 28, "M4R"),
    knob (682, 85, 29, "M4Env"),
    knob (18, 149, 30, "RunSpeed"),
    list (65, 138, 74, 41, 31, "Run"),
    list (65, 153, 63, 36, 32),
    hslider (68, 185, 33),
    knob (130, 149, 34, "Length"),
    selector (204, 154, 35),
    list (188, 174, 55, 34, 36),
    list (226, 174, 51, 36, 37),
    knob (274, 149, 38, "Att"),
    knob (322, 149, 39, "Dec"),
    knob (370, 149, 40, "Sus"),
    knob (418, 149, 41, "Rel"),
    knob (346, 205, 42, "Vol"),
    selector (494, 155, 43),
    list (475, 172, 58, 31, 44),
    list (512, 172, 71, 35, 45),
    knob (560, 149, 46, "Warp"),
    list (613, 144, 55, 42, 47, "Warp"),
    hslider (604, 172, 48),
    knob (674, 149, 49, "FineTune"),
    knob (6, 225, 50, "LFO1"),
    knob (6, 285, 51, "LFO2"),
    vslider (62, 52),
    vslider (86, 53),
    vslider (110, 54),
    vslider (134, 55),
    vslider (158, 56),
    vslider (182, 57),
    vslider (206, 58),
    vslider (230, 59),
    knob (274, 225, 60, "Seq1"),
    knob (274, 289, 61, "Seq2"),
    knob (422, 225, 62, "Seq3"),
    knob (422, 289, 63, "Seq4"),
    vslider (482, 64),
    vslider (506, 65),
    vslider (530, 66),
    vslider (554, 67),
    vslider (578, 68),
    vslider (602, 69),
    vslider (626, 70),
    vslider (650, 71),
    knob (688, 225, 72, "LFO3"),
    knob (688, 289, 73, "LFO4"),
    { "label", "", 1, 381, 259, 33, 13, -1, "v.1.001", 0, 0, 0, 0, 0, 0 },
}};
