/*
 * Pins the editor-side interface. The static_asserts fix base classes, menu ids and the exact
 * member types of ArtControl, VantlePanel and VantleEditor, so changing any of them fails at
 * compile time. The tests then check the shape of kControlTable and one sample row. They build a
 * real editor and read the members of its panel, one knob and one label. Finally they drive the
 * panel's program stepping, program menu and file-chooser callbacks with no user present.
 */
#include "VantleInterfaceTestSupport.h"

#include <gtest/gtest.h>

// The editor, panel, controls and control table.

//==============================================================================
// Editor, panel and controls

static_assert (std::is_base_of_v<juce::AudioProcessorEditor, VantleEditor>);
static_assert (std::is_base_of_v<juce::Component, VantlePanel> && std::is_base_of_v<juce::Timer, VantlePanel>);
static_assert (std::is_base_of_v<juce::Component, ArtControl>
               && std::is_base_of_v<juce::SettableTooltipClient, ArtControl>);
static_assert (kLoadPatchMenuId == 1001 && kSavePatchMenuId == 1002);
// The menu ids exist both at namespace scope and inside VantlePanel, and both pairs are pinned to
// the same numbers so they cannot drift apart.
static_assert (VantlePanel::kLoadPatchMenuId == 1001 && VantlePanel::kSavePatchMenuId == 1002);
static_assert (std::is_same_v<decltype (ControlInfo::frames), int>);
static_assert (std::is_same_v<decltype (ArtControl::kind), juce::String>);
static_assert (std::is_same_v<decltype (ArtControl::parameterIndex), int>);
static_assert (std::is_same_v<decltype (ArtControl::parameter), juce::RangedAudioParameter*>);
static_assert (std::is_same_v<decltype (ArtControl::lit), bool>);
static_assert (std::is_same_v<decltype (ArtControl::info), ControlInfo>);
static_assert (std::is_same_v<decltype (ArtControl::attachment), std::unique_ptr<juce::ParameterAttachment>>);
static_assert (std::is_same_v<decltype (ArtControl::image), juce::Image>);
static_assert (std::is_same_v<decltype (ArtControl::numFrames), int>);
static_assert (std::is_same_v<decltype (ArtControl::frameHeight), int>);
static_assert (std::is_same_v<decltype (ArtControl::dragStartPosition), float>);
static_assert (std::is_same_v<decltype (ArtControl::dragging), bool>);
static_assert (std::is_same_v<decltype (VantlePanel::controls), juce::OwnedArray<ArtControl>>);
static_assert (std::is_same_v<decltype (VantlePanel::background), juce::Image>);
static_assert (std::is_same_v<decltype (VantlePanel::programText), juce::String>);
static_assert (std::is_same_v<decltype (VantlePanel::lastStep), int>);
static_assert (std::is_same_v<decltype (VantlePanel::chooser), std::unique_ptr<juce::FileChooser>>);
static_assert (std::is_same_v<decltype (VantlePanel::tooltipWindow), juce::TooltipWindow>);
static_assert (std::is_same_v<decltype (VantleEditor::panel), VantlePanel>);
static_assert (std::is_same_v<decltype (ControlInfo::parameterRow), int>);

TEST (InterfaceEditor, ControlTableRows)
{
    // Sixty-six rows, one per panel control, since the panel built below also holds 66 controls.
    ASSERT_EQ (kControlTable.size(), 66u);
    const ControlInfo& mix = kControlTable[4];
    EXPECT_STREQ (mix.kind, "knob");
    EXPECT_STREQ (mix.imageName, "Vantle_knob_med_png");
    EXPECT_EQ (mix.frames, 61);
    EXPECT_EQ (mix.x, 124);
    EXPECT_EQ (mix.y, 50);
    EXPECT_EQ (mix.width, 40);
    EXPECT_EQ (mix.height, 40);
    EXPECT_EQ (mix.parameterRow, 4);
    // The last row points at no parameter, so its control, checked below as label, gets no
    // parameter and no attachment.
    EXPECT_EQ (kControlTable[65].parameterRow, -1);

    // Ten rate choices, running from 1 to 64.
    ASSERT_EQ (kSeqRateChoices.size(), 10u);
    EXPECT_EQ (kSeqRateChoices[0], 1);
    EXPECT_EQ (kSeqRateChoices[9], 64);
}

TEST (InterfaceEditor, EditorPanelAndControlMembers)
{
    VP p;
    std::unique_ptr<juce::AudioProcessorEditor> created (p.createEditor());
    auto* editor = dynamic_cast<VantleEditor*> (created.get());
    ASSERT_NE (editor, nullptr);
    // The editor is 825 wide, while the panel on its own is 550 wide.
    EXPECT_EQ (editor->getWidth(), 825);

    VantlePanel& panel = editor->panel;
    ASSERT_EQ (panel.controls.size(), 66);
    EXPECT_EQ (&panel.processor, &p);
    EXPECT_TRUE (panel.background.isValid());
    // A fresh processor's program text begins with "1" followed by three spaces.
    EXPECT_TRUE (panel.programText.startsWith ("1   "));
    EXPECT_EQ (panel.lastStep, -1);
    EXPECT_EQ (panel.chooser, nullptr);
    // This only proves the member exists and compiles.
    juce::ignoreUnused (panel.tooltipWindow);

    // Control 4 is built from table row 4, so its kind, image and frame count match the mix row
    // checked above.
    ArtControl& knob = *panel.controls[4];
    EXPECT_EQ (knob.kind, "knob");
    EXPECT_EQ (knob.parameterIndex, 4);
    EXPECT_NE (knob.parameter, nullptr);
    EXPECT_FALSE (knob.lit);
    EXPECT_EQ (&knob.processor, &p);
    EXPECT_STREQ (knob.info.imageName, "Vantle_knob_med_png");
    EXPECT_NE (knob.attachment, nullptr);
    EXPECT_TRUE (knob.image.isValid());
    EXPECT_EQ (knob.numFrames, 61);
    // The frame height is 40, the same as the row's height of 40, with 61 frames as the table
    // gives.
    EXPECT_EQ (knob.frameHeight, 40);
    EXPECT_FLOAT_EQ (knob.dragStartPosition, 0.0f);
    EXPECT_FALSE (knob.dragging);
    EXPECT_TRUE (knob.isInteractive());
    // getParameterValue returns the plain value, the same figure plain() reads for row 4.
    EXPECT_FLOAT_EQ (knob.getParameterValue(), plain (p, 4));
    knob.updateTooltip();
    EXPECT_TRUE (knob.getTooltip().startsWith ("Osc Mix: "));

    const ArtControl& label = *panel.controls[65];
    EXPECT_EQ (label.parameter, nullptr);
    EXPECT_EQ (label.attachment, nullptr);
    EXPECT_FALSE (label.isInteractive());

    // A control built outside any panel takes its bounds straight from its table row: row 14 sits
    // at (300, 37) and is 40 by 40. The three callbacks are then called with 0 only to show they
    // run without a menu.
    ArtControl standalone (p, kControlTable[14]);
    EXPECT_EQ (standalone.getBounds(), juce::Rectangle<int> (300, 37, 40, 40));
    standalone.onParameterChanged();
    standalone.onRateMenuResult (0);
    standalone.onChoiceMenuResult (0);

    // makeFont accepts either a bool or a juce::Font style flag.
    juce::Font bold = ArtControl::makeFont (10.5f, true);
    EXPECT_TRUE (bold.isBold());
    EXPECT_FALSE (ArtControl::makeFont (9.0f, juce::Font::plain).isBold());
    EXPECT_TRUE (ArtControl::makeFont (9.0f, juce::Font::bold).isBold());
    EXPECT_FALSE (ArtControl::loadImage ("Vantle_led2_png").isNull());
    // An unknown image name gives a null image rather than failing.
    EXPECT_TRUE (ArtControl::loadImage ("no_such_png").isNull());
}

TEST (InterfaceEditor, PanelOperations)
{
    VP p;
    VantlePanel panel (p);
    EXPECT_EQ (panel.getWidth(), 550);
    EXPECT_EQ (panel.getHeight(), 461);
    // Stepping back by one from a fresh processor lands on the last program.
    panel.stepProgram (-1);
    EXPECT_EQ (p.getCurrentProgram(), p.getNumPrograms() - 1);
    // Menu item ids are one more than program indices, so result 3 selects program 2.
    panel.onProgramMenuResult (3);
    EXPECT_EQ (p.getCurrentProgram(), 2);
    panel.timerCallback();

    const auto start = juce::File::getSpecialLocation (juce::File::tempDirectory);
    std::unique_ptr<juce::FileChooser> load = panel.createLoadChooser (start);
    std::unique_ptr<juce::FileChooser> save = panel.createSaveChooser (start);
    ASSERT_NE (load, nullptr);
    ASSERT_NE (save, nullptr);
    // A chooser that was never shown has an empty result.
    EXPECT_EQ (load->getResult(), juce::File());

    // A chooser that returned nothing loads and saves nothing.
    panel.onLoadChooserResult (*load);
    panel.onSaveChooserResult (*save);
    // The menu function is only taken by address, because showing a menu needs a user.
    juce::ignoreUnused (&VantlePanel::showProgramMenu);
}
