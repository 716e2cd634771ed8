#include "BrossvaneLayout.h"
#include "BrossvanePanel.h"

#include "BrossvanePanelLayout.h"
#include "PanelLayoutCheck.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace BrossvaneLayout;

std::vector<PanelCheck::Box> captionAreas()
{
    std::vector<PanelCheck::Box> areas;
    for (const auto& c : captions())
        areas.push_back ({ c.text, PanelCheck::textArea (c.text, font (c.size, c.bold), c.box, c.just, kMinimumTextScale) });
    return areas;
}

// Everything the panel places over the background, bottom to top. A knob's area takes in
// the scale printed around it (its dots run over the top, from one side to the other).
std::vector<PanelCheck::Box> controlAreas()
{
    using Brossvane::Panel;
    std::vector<PanelCheck::Box> areas;
    const float scale = kScaleRadius + kScaleDot / 2.0f - 20.0f;
    for (const auto& k : kKnobTable)
        areas.push_back ({ juce::String ("knob ") + k.id,
                           juce::Rectangle<float> ((float) k.x - scale, (float) k.y - scale, 40.0f + 2.0f * scale,
                                                   40.0f + scale) });
    for (const auto& d : kDrawbarTable)
    {
        const int left = std::min (d.x, d.x2);
        areas.push_back ({ juce::String ("drawbar ") + d.label,
                           juce::Rectangle<int> (left, d.y, d.width + d.x - left, d.height).toFloat() });
    }
    for (const auto& b : kRadioButtonTable)
        areas.push_back ({ juce::String (b.id) + " " + juce::String (b.choice),
                           juce::Rectangle<int> (b.x, b.y, 40, 70).toFloat() });
    for (const auto& t : kTrimTable)
        areas.push_back ({ juce::String ("trim ") + t.id,
                           juce::Rectangle<int> (juce::String (t.id) == "vibRate" ? 73 : 133, 29, 36, 36).toFloat() });
    areas.push_back ({ "circuit switch", Panel::circuitSwitch.toFloat() });
    areas.push_back ({ "program strip", Panel::programStrip.toFloat() });
    areas.push_back ({ "credit", { 39.0f, 116.0f, 186.0f, 30.0f } });
    return areas;
}

std::vector<PanelCheck::Frame> outlines()
{
    std::vector<PanelCheck::Frame> all;
    for (const auto& b : boxes())
        all.push_back (PanelCheck::frame (b.title, b.rect, kFrameInset - kFrameLine / 2, kFrameInset + kFrameLine / 2,
                                          kFrameShadow));
    return all;
}
} // namespace

// Captions read clear of the controls and of each other, every box carries its title
// inside, and no box's outline runs through a caption or a control.
TEST (BrossvanePanelArtwork, CaptionsAndBoxesKeepClearOfTheControls)
{
    const auto clashes = PanelCheck::findClashes (captionAreas(), controlAreas(), outlines(),
                                                  { 0, 0, Brossvane::Panel::panelWidth, Brossvane::Panel::panelHeight });
    for (const auto& clash : clashes)
        ADD_FAILURE() << clash;
    EXPECT_TRUE (clashes.empty()) << clashes.size() << " clashes";

    const auto titles = captionAreas();
    for (const auto& b : boxes())
    {
        const auto title = std::find_if (titles.begin(), titles.end(), [&] (auto& t) { return t.name == b.title; });
        ASSERT_NE (title, titles.end()) << b.title;
        EXPECT_TRUE (b.rect.toFloat().reduced (kFrameInset + kFrameLine / 2).contains (title->area)) << b.title;
    }
}

// The labels and scales follow the panel's own placements.
TEST (BrossvanePanelArtwork, LabelsFollowTheControlTables)
{
    ASSERT_EQ (std::size (kKnobLabels), (size_t) kNumKnobs);
    for (int i = 0; i < kNumKnobs; ++i)
    {
        EXPECT_EQ (kKnobLabels[i].x, kKnobTable[i].x) << kKnobTable[i].id;
        EXPECT_EQ (kKnobLabels[i].y, kKnobTable[i].y) << kKnobTable[i].id;
    }
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (kDrawbarX[i], kDrawbarTable[i].x) << i;
}
