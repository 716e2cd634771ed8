/*
 * Pins the editor-side interface. The static_asserts fix the exact member types of ControlInfo,
 * ArtControl, DuvonPanel and DuvonEditor, along with their JUCE bases. The tests build controls
 * and a panel against a live DuvonProcessor. An ArtControl is made from one kControlTable row and
 * attaches to the parameter that row names, so a value written through it changes the processor.
 * The panel comes from createEditor, and its menu and chooser callbacks are called directly,
 * without opening any pop-up.
 */
#include "DuvonInterfaceTestSupport.h"

#include <gtest/gtest.h>

// The control table, controls, panel and editor.

// ---- Control table, controls, panel and editor -------------------------------------------

static_assert (same<decltype (ControlInfo::frames), int> && same<decltype (ControlInfo::x), int>
               && same<decltype (ControlInfo::y), int> && same<decltype (ControlInfo::width), int>
               && same<decltype (ControlInfo::height), int> && same<decltype (ControlInfo::parameterRow), int>);
static_assert (same<decltype (ControlInfo::thumbX), int> && same<decltype (ControlInfo::thumbY), int>
               && same<decltype (ControlInfo::thumbWidth), int> && same<decltype (ControlInfo::thumbHeight), int>
               && same<decltype (ControlInfo::travelStart), int> && same<decltype (ControlInfo::travelLength), int>);
// 75 control rows, one more than the 74 parameters; row 74 carries only a caption, as
// ControlTableRow shows.
static_assert (std::tuple_size_v<std::decay_t<decltype (kControlTable)>> == 75);
// Ten divide choices, with 12 at index 5; onDivideMenuResult below receives such a value directly.
static_assert (kClockDivideChoices.size() == 10 && kClockDivideChoices[5] == 12);
static_assert (kPanelTextColour == 0xffb8e8c4);
static_assert (std::is_base_of_v<juce::Component, ArtControl> && std::is_base_of_v<juce::SettableTooltipClient, ArtControl>);
static_assert (std::is_base_of_v<juce::Component, DuvonPanel> && std::is_base_of_v<juce::Timer, DuvonPanel>);
static_assert (std::is_base_of_v<juce::AudioProcessorEditor, DuvonEditor>);

static_assert (same<decltype (ArtControl::kind), juce::String>);
static_assert (same<decltype (ArtControl::parameterIndex), int>);
static_assert (same<decltype (ArtControl::parameter), juce::RangedAudioParameter*>);
static_assert (same<decltype (ArtControl::processor), DuvonProcessor&>);
static_assert (same<decltype (ArtControl::info), ControlInfo>);
static_assert (same<decltype (ArtControl::attachment), std::unique_ptr<juce::ParameterAttachment>>);
static_assert (same<decltype (ArtControl::image), juce::Image>);
static_assert (same<decltype (ArtControl::numFrames), int> && same<decltype (ArtControl::frameHeight), int>);
static_assert (same<decltype (ArtControl::dragStartPosition), float> && same<decltype (ArtControl::dragging), bool>);

static_assert (same<decltype (DuvonPanel::controls), juce::OwnedArray<ArtControl>>);
static_assert (same<decltype (DuvonPanel::processor), DuvonProcessor&>);
static_assert (same<decltype (DuvonPanel::background), juce::Image>);
static_assert (same<decltype (DuvonPanel::programText), juce::String>);
static_assert (same<decltype (DuvonPanel::chooser), std::unique_ptr<juce::FileChooser>>);
static_assert (same<decltype (DuvonPanel::tooltipWindow), juce::TooltipWindow>);
static_assert (same<decltype (DuvonEditor::panel), DuvonPanel>);

TEST (DuvonInterfaceEditor, ControlTableRow)
{
    // Row 52 is a single-frame vertical slider bound to parameter row 52, with no caption; its
    // thumb box is 14 by 16 at 4,118, and its travel is 96 starting at 2.
    const ControlInfo& row = kControlTable[52];
    EXPECT_STREQ (row.kind, "vslider");
    EXPECT_STREQ (row.imageName, "Duvon_vslider_med_png");
    EXPECT_EQ (row.frames, 1);
    EXPECT_EQ (row.parameterRow, 52);
    EXPECT_STREQ (row.caption, "");
    EXPECT_EQ (row.thumbX, 4);
    EXPECT_EQ (row.thumbY, 118);
    EXPECT_EQ (row.thumbWidth, 14);
    EXPECT_EQ (row.thumbHeight, 16);
    EXPECT_EQ (row.travelStart, 2);
    EXPECT_EQ (row.travelLength, 96);
    // parameterRow -1 marks a row that has a caption and no parameter.
    EXPECT_STREQ (kControlTable[74].caption, "v.1.001");
    EXPECT_EQ (kControlTable[74].parameterRow, -1);
}

TEST (DuvonInterfaceEditor, ControlMembersAndOperations)
{
    DuvonProcessor p;
    // Row 5 names parameter row 5, cutoff1, so the constructor looks that parameter up, creates
    // the attachment and loads a 40-frame image whose frames are 44 pixels tall.
    ArtControl knob (p, kControlTable[5]);
    EXPECT_EQ (knob.kind, "knob");
    EXPECT_EQ (knob.parameterIndex, 5);
    EXPECT_EQ (knob.parameter, p.parameters.getParameter ("cutoff1"));
    EXPECT_EQ (&knob.processor, &p);
    EXPECT_EQ (knob.info.x, 258);
    EXPECT_NE (knob.attachment, nullptr);
    EXPECT_TRUE (knob.image.isValid());
    EXPECT_EQ (knob.numFrames, 40);
    EXPECT_EQ (knob.frameHeight, 44);
    EXPECT_EQ (knob.dragStartPosition, 0.0f);
    EXPECT_FALSE (knob.dragging);

    // Cutoff 1 runs from 0 to 10, so a plain 5.0 is the midpoint and reads back as 0.5 normalised.
    knob.sendValue (5.0f, false);
    EXPECT_FLOAT_EQ (knob.getParameterValue(), 5.0f);
    EXPECT_FLOAT_EQ (knob.getNormalisedPosition(), 0.5f);
    // The callback is handed 0, yet the tooltip still shows 440.0 Hz, the text for the parameter's
    // value of 5.0, so the tooltip follows the parameter rather than this argument.
    knob.onParameterValueChanged (0.0f);
    knob.updateTooltip();
    EXPECT_EQ (knob.getTooltip(), "Cutoff 1: 440.0 Hz");

    ArtControl list (p, kControlTable[31]);
    // Row 31 is runMode with three choices; one step forward lands on 2, the last of them.
    list.stepChoice (1);
    EXPECT_EQ (list.getParameterValue(), 2.0f);
    // Menu item ids start at 1, so item 1 selects choice 0.
    list.onChoiceMenuResult (1);
    EXPECT_EQ (list.getParameterValue(), 0.0f);
    EXPECT_EQ (list.getTextArea(), juce::Rectangle<int> (0, 13, 74, 14));
    ArtControl divide (p, kControlTable[32]);
    // The divide menu result carries the divide value itself, 12, which is stored as the parameter
    // value.
    divide.onDivideMenuResult (12);
    EXPECT_EQ (divide.getParameterValue(), 12.0f);
    // Taking the member address pins showChoiceMenu's signature without opening a menu.
    void (ArtControl::*showMenu)() = &ArtControl::showChoiceMenu;
    (void) showMenu;

    juce::Font (*font) (float, int) = &ArtControl::makeFont;
    EXPECT_TRUE (font (10.0f, 1).isBold());
    EXPECT_TRUE (ArtControl::loadImage ("Duvon_knob_sm_png").isValid());
    EXPECT_FALSE (ArtControl::loadImage ("no_such_image").isValid());
}

TEST (DuvonInterfaceEditor, PanelAndEditorMembersAndOperations)
{
    DuvonProcessor p;
    std::unique_ptr<juce::AudioProcessorEditor> made (p.createEditor());
    auto* editor = dynamic_cast<DuvonEditor*> (made.get());
    ASSERT_NE (editor, nullptr);
    DuvonPanel& panel = editor->panel;
    EXPECT_EQ (panel.controls.size(), 75);
    EXPECT_EQ (&panel.processor, &p);
    EXPECT_TRUE (panel.background.isValid());
    // The program line shows the one-based program number, three spaces and then the name.
    EXPECT_EQ (panel.programText, "1   " + p.getProgramName (0));
    EXPECT_EQ (panel.chooser, nullptr);
    EXPECT_EQ (panel.tooltipWindow.getParentComponent(), &panel);

    // Stepping back from program 0 wraps to 126, the last of the 127 programs.
    panel.stepProgram (-1);
    EXPECT_EQ (p.getCurrentProgram(), 126);
    // Program menu ids are one-based, so id 3 selects program 2.
    panel.onProgramMenuResult (3);
    EXPECT_EQ (p.getCurrentProgram(), 2);
    // The timer callback rebuilds programText from the current program, which now shows number 3.
    panel.timerCallback();
    EXPECT_TRUE (panel.programText.startsWith ("3   "));
    void (DuvonPanel::*showMenu)() = &DuvonPanel::showProgramMenu;
    (void) showMenu;

    const juce::File docs = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // Both choosers are built and returned but never launched, so neither holds a result.
    std::unique_ptr<juce::FileChooser> loadChooser = panel.chooseLoadPatchFile (docs);
    std::unique_ptr<juce::FileChooser> saveChooser = panel.chooseSavePatchFile (docs);
    ASSERT_NE (loadChooser, nullptr);
    ASSERT_NE (saveChooser, nullptr);
    void (DuvonPanel::*onLoad) (const juce::FileChooser&) = &DuvonPanel::onLoadPatchChosen;
    void (DuvonPanel::*onSave) (const juce::FileChooser&) = &DuvonPanel::onSavePatchChosen;
    (panel.*onLoad) (*loadChooser); // no result yet: nothing happens
    (panel.*onSave) (*saveChooser);
    // Neither callback changed the program, because neither chooser had a chosen file.
    EXPECT_EQ (p.getCurrentProgram(), 2);
}
