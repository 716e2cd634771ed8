/*
 * Gathers the box each caption, section title, free caption and step-lamp number fills when drawn,
 * the box each control occupies, and the band each section outline covers. PanelCheck then looks
 * for any overlap inside the 550 by 437 panel, and each clash it reports becomes a separate test
 * failure.
 */
#include "editor/ArtControl.h"
#include "editor/ControlTable.h"

#include "PanelLayoutCheck.h"
#include "VantlePanelLayout.h"

#include <gtest/gtest.h>

namespace
{
using namespace VantleLayout;

PanelCheck::Box text (const juce::String& s, juce::Rectangle<int> box, float size, juce::Justification just)
{
    // Pairs the string, used as the label in clash reports, with the area PanelCheck::textArea
    // measures for it in ArtControl's font at this size inside the box, allowing shrinking down to
    // kMinimumTextScale.
    return { s, PanelCheck::textArea (s, ArtControl::makeFont (size, true), box, just, kMinimumTextScale) };
}

std::vector<PanelCheck::Box> captionAreas()
{
    std::vector<PanelCheck::Box> areas;
    for (const auto& cap : kCaptions)
    {
        // A caption is placed relative to the control on its row, offset by dx and dy, and its
        // justification depends on that control's kind.
        const auto& c = kControlTable[(size_t) cap.row];
        areas.push_back (text (cap.text, { c.x + cap.dx, c.y + cap.dy, cap.w, cap.h }, kCaptionSize,
                               captionJustification (cap, c.kind)));
    }
    for (const auto& s : kSections)
    {
        const juce::Rectangle<int> title (s.tx, s.ty, s.tw, s.th);
        // Vertical titles are measured with upwardTextArea, because their text runs upward instead
        // of left to right.
        if (s.verticalTitle)
            areas.push_back ({ s.title, PanelCheck::upwardTextArea (s.title, ArtControl::makeFont (kTitleSize, true),
                                                                    title.toFloat(), juce::Justification::centred,
                                                                    kMinimumTextScale) });
        else
            areas.push_back (text (s.title, title, kTitleSize, juce::Justification::centredLeft));
    }
    for (const auto& c : kFreeCaptions)
        areas.push_back (text (c.text, { c.x, c.y, c.w, c.h }, c.size, c.just));
    for (int i = 0; i < kNumStepLamps; ++i)
    {
        const auto& lamp = kControlTable[(size_t) (kFirstStepLampRow + i)];
        // Numbers start at 1 and sit in a 10-pixel band 20 pixels below each lamp's top edge; the
        // first lamp reads "1".
        areas.push_back (text (juce::String (i + 1), { lamp.x, lamp.y + 20, lamp.width, 10 }, kCaptionSize,
                               juce::Justification::centred));
    }
    return areas;
}

// A list draws its choice into a box 13 pixels down (its window is painted a pixel larger)
// and leaves the rows above to its caption.
std::vector<PanelCheck::Box> controlAreas()
{
    std::vector<PanelCheck::Box> areas;
    for (const auto& c : kControlTable)
    {
        auto bounds = juce::Rectangle<int> (c.x, c.y, c.width, c.height);
        if (juce::String (c.kind) == "list")
            bounds = bounds.withTrimmedTop (12);
        areas.push_back ({ juce::String (c.kind) + " " + juce::String (c.x) + "," + juce::String (c.y), bounds.toFloat() });
    }
    return areas;
}

std::vector<PanelCheck::Frame> outlines()
{
    std::vector<PanelCheck::Frame> all;
    for (const auto& s : kSections)
        all.push_back (PanelCheck::frame (s.title, { s.x, s.y, s.w, s.h }, kFrameInset - kFrameLine / 2,
                                          kFrameInset + kFrameLine / 2));
    return all;
}
} // namespace

// Captions read clear of the controls and of each other, and no section's outline runs
// through a caption or a control.
TEST (VantlePanelArtwork, CaptionsAndSectionsKeepClearOfTheControls)
{
    const auto clashes = PanelCheck::findClashes (captionAreas(), controlAreas(), outlines(), { 0, 0, 550, 437 });
    for (const auto& clash : clashes)
        ADD_FAILURE() << clash;
    EXPECT_TRUE (clashes.empty()) << clashes.size() << " clashes";
}
