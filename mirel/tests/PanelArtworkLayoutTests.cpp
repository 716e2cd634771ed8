#include "editor/MirelControlTable.h"
#include "editor/MirelFont.h"

#include "MirelPanelLayout.h"
#include "PanelLayoutCheck.h"

#include <gtest/gtest.h>

namespace
{
std::vector<PanelCheck::Box> captionAreas()
{
    std::vector<PanelCheck::Box> areas;
    for (const auto& c : MirelLayout::captions())
    {
        const auto font = mirelFont (c.size, true);
        areas.push_back ({ c.text, c.upward ? PanelCheck::upwardTextArea (c.text, font, c.box.toFloat(), c.just,
                                                                          MirelLayout::kMinimumTextScale)
                                            : PanelCheck::textArea (c.text, font, c.box, c.just,
                                                                    MirelLayout::kMinimumTextScale) });
    }
    return areas;
}

std::vector<PanelCheck::Box> controlAreas()
{
    std::vector<PanelCheck::Box> areas;
    for (const auto& r : kControlTable)
        areas.push_back ({ juce::String (r.kind) + " " + juce::String (r.x) + "," + juce::String (r.y),
                           juce::Rectangle<int> (r.x, r.y, r.width, r.height).toFloat() });
    return areas;
}

std::vector<PanelCheck::Frame> frameOutlines()
{
    std::vector<PanelCheck::Frame> outlines;
    for (const auto& f : MirelLayout::frames())
        outlines.push_back (PanelCheck::frame (f.name, f.rect, MirelLayout::kFrameInset - MirelLayout::kFrameLine / 2,
                                               MirelLayout::kFrameInset + MirelLayout::kFrameLine / 2));
    for (const auto& r : MirelLayout::rules())
        outlines.push_back (PanelCheck::rule (r.name, r.rect));
    return outlines;
}
} // namespace

// Captions read clear of the controls and of each other, and no section's outline runs
// through a caption or a control.
TEST (MirelPanelArtwork, CaptionsAndFramesKeepClearOfTheControls)
{
    const auto clashes = PanelCheck::findClashes (captionAreas(), controlAreas(), frameOutlines(), { 0, 0, 783, 559 });
    for (const auto& clash : clashes)
        ADD_FAILURE() << clash;
    EXPECT_TRUE (clashes.empty()) << clashes.size() << " clashes";
}

// The check itself: text boxes follow the font and the justification, and a frame
// crosses what straddles its outline but neither what lies inside nor what lies outside.
TEST (MirelPanelArtwork, LayoutCheckMeasuresTextAndOutlines)
{
    const auto font = mirelFont (8.0f, true);
    const auto wide = PanelCheck::textArea ("ENSEMBLE", font, { 0, 0, 100, 10 }, juce::Justification::centredLeft, 0.6f);
    EXPECT_NEAR (wide.getX(), 0.0f, 0.5f);
    EXPECT_NEAR (wide.getWidth(), font.getStringWidthFloat ("ENSEMBLE"), 0.5f);
    EXPECT_NEAR (wide.getHeight(), 8.0f, 0.5f);
    const auto squeezed = PanelCheck::textArea ("ENSEMBLE", font, { 0, 0, 30, 10 }, juce::Justification::centred, 0.6f);
    EXPECT_LE (squeezed.getRight(), 30.5f);
    const auto up = PanelCheck::upwardTextArea ("ENSEMBLE", font, { 0.0f, 0.0f, 10.0f, 60.0f },
                                                juce::Justification::centred, 0.6f);
    EXPECT_GT (up.getHeight(), up.getWidth());

    const auto f = PanelCheck::frame ("f", { 10, 10, 100, 50 }, 1.0f, 2.0f);
    EXPECT_FALSE (PanelCheck::crosses (f, { 20.0f, 20.0f, 10.0f, 10.0f }));  // inside
    EXPECT_FALSE (PanelCheck::crosses (f, { 120.0f, 20.0f, 10.0f, 10.0f })); // outside
    EXPECT_FALSE (PanelCheck::crosses (f, { 100.0f, 20.0f, 8.0f, 10.0f }));  // just inside the line
    EXPECT_TRUE (PanelCheck::crosses (f, { 100.0f, 20.0f, 10.0f, 10.0f }));  // on the line
    EXPECT_TRUE (PanelCheck::crosses (f, { 20.0f, 55.0f, 10.0f, 10.0f }));   // across the bottom edge
    EXPECT_TRUE (PanelCheck::crosses (f, { 0.0f, 0.0f, 200.0f, 100.0f }));   // over the whole frame
}
