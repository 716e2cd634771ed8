/*
 * Checks the panel layout for overlaps. Every control from kControlTable becomes a named box, and
 * so do the captions and legend icon strips from DuvonLayout and the panel's own knob and list
 * captions. Zone polygons and rules become outline frames. PanelCheck::findClashes then reports
 * each conflict within the 740 by 345 panel. A second test pins how a polygon is turned into one
 * rule per side.
 */
#include "editor/ArtControl.h"
#include "editor/DuvonControlTable.h"

#include "DuvonPanelLayout.h"
#include "PanelLayoutCheck.h"

#include <gtest/gtest.h>

namespace
{
// Bounds as the panel gives them: a slider grows to hold its thumb's whole travel.
juce::Rectangle<float> controlBounds (const ControlInfo& c)
{
    const juce::String kind (c.kind);
    int w = c.width, h = c.height;
    // Kinds are compared as strings. A vslider of height 50 with thumbHeight 10, travelStart 5 and
    // travelLength 60 grows to 75, while a larger table height is kept.
    if (kind == "vslider")
        h = juce::jmax (h, c.thumbHeight + c.travelStart + c.travelLength);
    else if (kind == "hslider")
        w = juce::jmax (w, c.thumbWidth + c.travelStart + c.travelLength);
    return juce::Rectangle<int> (c.x, c.y, w, h).toFloat();
}

std::vector<PanelCheck::Box> controlAreas()
{
    std::vector<PanelCheck::Box> areas;
    // Each box is named by its kind and position, plus its caption when that is not empty, so a
    // clash report points at one table row.
    for (const auto& c : kControlTable)
        areas.push_back ({ juce::String (c.kind) + " " + juce::String (c.x) + "," + juce::String (c.y)
                               + (*c.caption != 0 ? " " + juce::String (c.caption) : juce::String()),
                           controlBounds (c) });
    return areas;
}

std::vector<PanelCheck::Box> captionAreas()
{
    std::vector<PanelCheck::Box> areas;
    for (const auto& c : DuvonLayout::captions())
        areas.push_back ({ c.text,
                           PanelCheck::textArea (c.text, ArtControl::makeFont (c.size, juce::Font::bold), c.box, c.just,
                                                 DuvonLayout::kMinimumTextScale),
                           c.owner });

    for (const auto& l : DuvonLayout::legends())
    {
        const auto& s = kControlTable[(size_t) l.row];
        // The icon strip starts one pixel right of the control and is 38 wide, and it pads the
        // icon height by 0.6 above and below.
        areas.push_back ({ "wave icons", { (float) s.x + 1.0f, (float) l.iconY - 0.6f, 38.0f,
                                           (float) DuvonLayout::kIconHeight + 1.2f } });
    }

    // The panel's own captions: above each knob, and in the top row of a list.
    const auto font = ArtControl::makeFont (10.0f, juce::Font::bold);
    for (size_t row = 0; row < kControlTable.size(); ++row)
    {
        const auto& c = kControlTable[row];
        const juce::String kind (c.kind);
        // Labels and controls without a caption get no panel caption.
        if (*c.caption == 0 || kind == "label")
            continue;
        const bool list = kind == "list";
        // A list's caption is the top 13-pixel row inside its own bounds, and any other caption is
        // a 13-pixel strip just above the control. Lists pass their row as owner and other
        // captions pass -1. Text may shrink to 0.75 scale only outside lists.
        const auto box = list ? juce::Rectangle<int> (c.x, c.y, c.width, 13) : juce::Rectangle<int> (c.x, c.y - 13, c.width, 13);
        areas.push_back ({ c.caption,
                           PanelCheck::textArea (c.caption, font, box, juce::Justification::centred, list ? 1.0f : 0.75f),
                           list ? (int) row : -1, true });
    }
    return areas;
}

std::vector<PanelCheck::Frame> outlines()
{
    std::vector<PanelCheck::Frame> all;
    for (const auto& z : DuvonLayout::zones())
        for (auto& side : PanelCheck::polygonOutline (z.name, z.corners))
            all.push_back (side);
    for (const auto& r : DuvonLayout::rules())
        all.push_back (PanelCheck::rule ("oscillator rule", r));
    return all;
}
} // namespace

// Captions read clear of the controls and of each other, and no zone's outline runs
// through a caption or a control.
TEST (DuvonPanelArtwork, CaptionsAndZonesKeepClearOfTheControls)
{
    const auto clashes = PanelCheck::findClashes (captionAreas(), controlAreas(), outlines(), { 0, 0, 740, 345 });
    for (const auto& clash : clashes)
        ADD_FAILURE() << clash;
    EXPECT_TRUE (clashes.empty()) << clashes.size() << " clashes";
}

// A polygon's outline is one rule per side, through the listed pixels.
TEST (DuvonPanelArtwork, ZoneOutlinesRunThroughTheirCorners)
{
    // Corners (3,1) to (10,5) give rules one pixel thick that include both end pixels. The top
    // side runs x 3..10, width 8, and the right side runs y 1..5, height 5.
    const auto sides = PanelCheck::polygonOutline ("z", { { 3, 1 }, { 10, 1 }, { 10, 5 }, { 3, 5 } });
    ASSERT_EQ (sides.size(), 4u);
    EXPECT_EQ (sides[0].outer, juce::Rectangle<float> (3.0f, 1.0f, 8.0f, 1.0f));
    EXPECT_EQ (sides[1].outer, juce::Rectangle<float> (10.0f, 1.0f, 1.0f, 5.0f));
    EXPECT_EQ (sides[2].outer, juce::Rectangle<float> (3.0f, 5.0f, 8.0f, 1.0f));
    EXPECT_EQ (sides[3].outer, juce::Rectangle<float> (3.0f, 1.0f, 1.0f, 5.0f));
    // A box covering x 9 to 12 spans column 10 and crosses the right side. One covering x 4 to 10
    // ends before column 10 and does not.
    EXPECT_TRUE (PanelCheck::crosses (sides[1], { 9.0f, 2.0f, 3.0f, 1.0f }));
    EXPECT_FALSE (PanelCheck::crosses (sides[1], { 4.0f, 2.0f, 6.0f, 1.0f }));
}
