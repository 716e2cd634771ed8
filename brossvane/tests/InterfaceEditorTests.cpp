/*
 * Checks the editor side of the plugin in two layers. The static_asserts pin the declared types of
 * the editor, its panel and the art controls, so changing a member's type fails the build. The
 * three tests then drive real objects against a live processor. The controls write straight
 * through to the processor's raw parameters. The panel gathers their activity into one read-out,
 * maps program-menu results to programs and is scaled by the editor when it is resized. Placement
 * tables, film-strip helpers and image loading are checked against fixed numbers that any change
 * to the art or the tables must keep.
 */
#include "BrossvaneInterfaceTestSupport.h"

#include <gtest/gtest.h>

// The panel, editor and controls.

// ---- Panel, editor and controls ----

static_assert (std::is_base_of_v<juce::AudioProcessorEditor, BrossvaneEditor>);
// The editor holds its panel and tooltip window by value, so both live exactly as long as the
// editor.
static_assert (same<decltype (BrossvaneEditor::panel), Brossvane::Panel>);
static_assert (same<decltype (BrossvaneEditor::tooltipWindow), juce::TooltipWindow>);
static_assert (std::is_base_of_v<juce::Component, Brossvane::Panel> && std::is_base_of_v<juce::Timer, Brossvane::Panel>);
// The panel holds the processor by reference and so must not outlive it, while the controls below
// hold it by pointer.
static_assert (same<decltype (Brossvane::Panel::processor), BrossvaneProcessor&>);
static_assert (same<decltype (Brossvane::Panel::knobs), juce::OwnedArray<Brossvane::Knob>>);
static_assert (same<decltype (Brossvane::Panel::drawbars), juce::OwnedArray<Brossvane::Drawbar>>);
static_assert (same<decltype (Brossvane::Panel::radioButtons), juce::OwnedArray<Brossvane::RadioButton>>);
static_assert (same<decltype (Brossvane::Panel::trims), juce::OwnedArray<Brossvane::Trim>>);
// The read-out is a plain pointer to the control being shown, plus its text and area.
// EditorAndPanel checks that it starts null and empty, and that it is cleared when its control
// reports activity while no longer hovered.
static_assert (same<decltype (Brossvane::Panel::readoutControl), Brossvane::ArtControl*>);
static_assert (same<decltype (Brossvane::Panel::readoutText), juce::String>);
static_assert (same<decltype (Brossvane::Panel::readoutBounds), juce::Rectangle<int>>);
// EditorAndPanel expects lastProgram to catch up with the processor's program after one
// timerCallback.
static_assert (same<decltype (Brossvane::Panel::lastProgram), int32_t>);
static_assert (same<decltype (Brossvane::Panel::circuitShown), bool>);
static_assert (same<decltype (&Brossvane::Panel::applyCircuitView), void (Brossvane::Panel::*)()>);
static_assert (same<decltype (&Brossvane::Panel::showProgramMenu), void (Brossvane::Panel::*)()>);
static_assert (same<decltype (&Brossvane::Panel::onProgramMenuResult), void (Brossvane::Panel::*) (int)>);

// Knob, Drawbar and Trim share ArtControl's drag and parameter handling. RadioButton stands apart
// and declares its own processor, index and attachment members.
static_assert (std::is_base_of_v<juce::Component, Brossvane::ArtControl>
               && std::is_base_of_v<juce::SettableTooltipClient, Brossvane::ArtControl>);
static_assert (std::is_base_of_v<Brossvane::ArtControl, Brossvane::Knob>
               && std::is_base_of_v<Brossvane::ArtControl, Brossvane::Drawbar>
               && std::is_base_of_v<Brossvane::ArtControl, Brossvane::Trim>);
static_assert (! std::is_base_of_v<Brossvane::ArtControl, Brossvane::RadioButton>
               && std::is_base_of_v<juce::SettableTooltipClient, Brossvane::RadioButton>);
// The virtual destructor lets any control be deleted through an ArtControl pointer.
static_assert (std::has_virtual_destructor_v<Brossvane::ArtControl>);
static_assert (same<decltype (Brossvane::ArtControl::processor), BrossvaneProcessor*>);
static_assert (same<decltype (Brossvane::ArtControl::parameterIndex), int32_t>);
// Each control owns its parameter attachment, and ControlsAndFilmStrips expects it to exist as
// soon as the control is built.
static_assert (same<decltype (Brossvane::ArtControl::attachment), std::unique_ptr<juce::ParameterAttachment>>);
static_assert (same<decltype (Brossvane::ArtControl::dragStartNorm), float>);
static_assert (same<decltype (Brossvane::ArtControl::dragging), bool> && same<decltype (Brossvane::ArtControl::hovered), bool>);
static_assert (same<decltype (&Brossvane::ArtControl::getDragSensitivity), float (Brossvane::ArtControl::*)() const>);
static_assert (same<decltype (&Brossvane::ArtControl::isVerticalDrag), bool (Brossvane::ArtControl::*)() const>);
static_assert (same<decltype (&Brossvane::ArtControl::isInverted), bool (Brossvane::ArtControl::*)() const>);
static_assert (same<decltype (&Brossvane::ArtControl::getNormalisedValue), float (Brossvane::ArtControl::*)() const>);
static_assert (same<decltype (Brossvane::Knob::shadowOffset), juce::Point<int>>);
static_assert (same<decltype (Brossvane::Drawbar::capImage), juce::Image>
               && same<decltype (Brossvane::Drawbar::stripImage), juce::Image>);
static_assert (same<decltype (Brossvane::Drawbar::stripOffset), juce::Point<int>>);
static_assert (same<decltype (&Brossvane::Drawbar::getCapBounds), juce::Rectangle<int> (Brossvane::Drawbar::*)() const>);
static_assert (same<decltype (Brossvane::RadioButton::processor), BrossvaneProcessor*>);
static_assert (same<decltype (Brossvane::RadioButton::parameterIndex), int32_t>
               && same<decltype (Brossvane::RadioButton::choiceIndex), int32_t>);
static_assert (same<decltype (Brossvane::RadioButton::image), juce::Image>);
static_assert (same<decltype (Brossvane::RadioButton::attachment), std::unique_ptr<juce::ParameterAttachment>>);

// The helpers must resolve both unqualified and with the Brossvane prefix, because the tests call
// them both ways.
static_assert (same<decltype (loadPanelImage (juce::String())), juce::Image>);
static_assert (same<decltype (filmStripFrameIndex (0.0f, juce::Image(), 1)), int>);
static_assert (same<decltype (Brossvane::loadPanelImage (juce::String())), juce::Image>);

TEST (BrossvaneInterface, PlacementTables)
{
    // These counts match the panel's control arrays checked in EditorAndPanel: 12 knobs, 9
    // drawbars, 7 radio buttons and 2 trims.
    EXPECT_EQ (countOf (kKnobTable), 12u);
    EXPECT_EQ (countOf (kDrawbarTable), 9u);
    EXPECT_EQ (countOf (kRadioButtonTable), 7u);
    EXPECT_EQ (countOf (kTrimTable), 2u);
    const KnobInfo& drive = kKnobTable[0];
    EXPECT_EQ (juce::String (drive.id), "drive");
    // The drive knob's shadow sits 13 pixels to the right of the knob. This is the same offset a
    // constructed Knob reports as shadowOffset (13, 13).
    EXPECT_EQ (drive.shadowX - drive.x, 13);
    const DrawbarInfo& first = kDrawbarTable[0];
    EXPECT_EQ (juce::String (first.label), "16");
    EXPECT_EQ (first.x2, first.x - 2);
    EXPECT_EQ (juce::String (first.capImage), "RD-DB.png");
    // Row 2 of the radio buttons is choice 2 with the red button image, matching the V2 button
    // built by hand in ControlsAndFilmStrips.
    const RadioButtonInfo& v2 = Brossvane::kRadioButtonTable[2];
    EXPECT_EQ (v2.choice, 2);
    EXPECT_EQ (juce::String (v2.image), "buttonrd.png");
    const Brossvane::TrimInfo& depth = kTrimTable[1];
    EXPECT_EQ (juce::String (depth.id), "vibDepth");
}

TEST (BrossvaneInterface, ControlsAndFilmStrips)
{
    BrossvaneProcessor processor;

    // Index 11 is the drive parameter, as its tooltip confirms. The knob's sensitivity of 1/180 is
    // half the drawbar's 1/90, and unlike the drawbar it is inverted.
    Brossvane::Knob knob (processor, 11);
    EXPECT_EQ (knob.processor, &processor);
    EXPECT_EQ (knob.parameterIndex, 11);
    EXPECT_NE (knob.attachment, nullptr);
    EXPECT_FALSE (knob.dragging || knob.hovered);
    EXPECT_EQ (knob.shadowOffset, juce::Point<int> (13, 13));
    EXPECT_FLOAT_EQ (knob.getDragSensitivity(), 1.0f / 180.0f);
    EXPECT_TRUE (knob.isVerticalDrag() && knob.isInverted());
    EXPECT_EQ (knob.getTooltip(), "Drive");

    int calls = 0;
    knob.onActivity = [&calls] (Brossvane::ArtControl&) { ++calls; };
    // Setting the normalised value writes through to the processor's raw parameter, so 1.0 on
    // drive gives 12, the top of its 10 to 12 range.
    knob.setNormalisedValue (1.0f);
    EXPECT_FLOAT_EQ (knob.getNormalisedValue(), 1.0f);
    EXPECT_FLOAT_EQ (processor.rawParameters[11]->load(), 12.0f);

    // Limit measures from its table's low end 10 towards 4.
    Brossvane::Knob limit (processor, 13);
    // The mapping follows the table's direction, so the top of the normalised range gives the
    // smaller number.
    limit.setNormalisedValue (1.0f);
    EXPECT_FLOAT_EQ (processor.rawParameters[13]->load(), 4.0f);

    Brossvane::Drawbar drawbar (processor, 0, "RD-DB.png");
    drawbar.setSize (29, 126);
    drawbar.setNormalisedValue (0.5f);
    // In the 126-high drawbar, the 36-high cap at half travel has its top at 45, which is half of
    // 126 − 36.
    EXPECT_EQ (drawbar.getCapBounds(), juce::Rectangle<int> (3, 45, 24, 36));
    EXPECT_EQ (drawbar.stripOffset, juce::Point<int> (0, 1));
    EXPECT_TRUE (drawbar.capImage.isValid());
    EXPECT_FLOAT_EQ (drawbar.getDragSensitivity(), 1.0f / 90.0f);
    EXPECT_FALSE (drawbar.isInverted());

    Brossvane::Trim trim (processor, 23);
    EXPECT_TRUE (trim.isVerticalDrag() && trim.isInverted());

    // The controls also take the processor by pointer, as they hold it.
    Brossvane::ArtControl base (&processor, 20);
    Brossvane::Knob byPointer (&processor, 12);
    Brossvane::Drawbar drawbarByPointer (&processor, 1, "LG-DB.png");
    Brossvane::Trim trimByPointer (&processor, 24);
    Brossvane::RadioButton buttonByPointer (&processor, 10, 1, "buttonbl.png");
    EXPECT_EQ (base.processor, &processor);
    // A bare ArtControl's tooltip is its parameter's name, here for index 20. A radio button's
    // tooltip adds its choice after a colon.
    EXPECT_EQ (base.getTooltip(), "Reverb Damp");
    EXPECT_EQ (byPointer.parameterIndex, 12);
    EXPECT_EQ (drawbarByPointer.processor, &processor);
    EXPECT_EQ (trimByPointer.parameterIndex, 24);
    EXPECT_EQ (buttonByPointer.getTooltip(), "Percussion: Lo");

    // Parameter 9's choices are Off, V1, V2 and V3, so choice 2 is V2, as the tooltip shows.
    Brossvane::RadioButton v2 (processor, 9, 2, "buttonrd.png");
    EXPECT_EQ (v2.processor, &processor);
    EXPECT_EQ (v2.parameterIndex, 9);
    EXPECT_EQ (v2.choiceIndex, 2);
    EXPECT_EQ (v2.image.getHeight(), 140);
    EXPECT_EQ (v2.getTooltip(), "Vibrato: V2");

    const juce::Image strip = loadPanelImage ("knob_med40.png");
    ASSERT_TRUE (strip.isValid());
    EXPECT_FALSE (loadPanelImage ("missing.png").isValid());
    // For this strip with 40-pixel frames, 1.0 picks frame 62 and 0.5 picks frame 31, half of it.
    EXPECT_EQ (filmStripFrameIndex (1.0f, strip, 40), 62);
    EXPECT_EQ (Brossvane::filmStripFrameIndex (0.5f, strip, 40), 31);

    juce::Image canvas (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (canvas);
    drawFilmStripFrame (g, strip, 40, 62, 0, 0);
    Brossvane::drawFilmStripFrame (g, juce::Image(), 40, 0, 0, 0); // a null image draws nothing
    // A non-zero alpha at the centre of the 40 by 40 canvas shows that frame 62 was drawn there.
    EXPECT_GT (canvas.getPixelAt (20, 20).getAlpha(), 0);
}

TEST (BrossvaneInterface, EditorAndPanel)
{
    BrossvaneProcessor processor;
    // The owning pointer is declared after the processor, so the editor and its panel are
    // destroyed first at the end of the test.
    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
    auto* editor = dynamic_cast<BrossvaneEditor*> (created.get());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 610);
    EXPECT_EQ (editor->tooltipWindow.getName(), "tooltip");

    Brossvane::Panel& panel = editor->panel;
    EXPECT_EQ (&panel.processor, &processor);
    EXPECT_EQ (panel.knobs.size(), 12);
    EXPECT_EQ (panel.drawbars.size(), 9);
    EXPECT_EQ (panel.radioButtons.size(), 7);
    EXPECT_EQ (panel.trims.size(), 2);
    EXPECT_TRUE (panel.background.isValid() && panel.knurlShadow.isValid() && panel.panelPush.isValid()
                 && panel.credit.isValid() && panel.logo.isValid() && panel.compact.isValid()
                 && panel.circuitBoard.isValid());
    EXPECT_EQ (panel.readoutControl, nullptr);
    EXPECT_TRUE (panel.readoutText.isEmpty());
    EXPECT_TRUE (panel.readoutBounds.isEmpty());
    EXPECT_FALSE (panel.circuitShown);

    // circuitView is the processor's atomic flag. The panel only picks it up when applyCircuitView
    // runs, and after that the first trim is shown.
    processor.circuitView = true;
    panel.applyCircuitView();
    EXPECT_TRUE (panel.circuitShown);
    EXPECT_TRUE (panel.trims[0]->isVisible());

    // Knob 8 is the reverb mix control, so its read-out pairs that name with parameter 19's value
    // text.
    Brossvane::ArtControl& mix = *panel.knobs[8];
    mix.hovered = true;
    // Activity from a hovered control makes that control the read-out's control.
    panel.onControlActivity (mix);
    EXPECT_EQ (panel.readoutControl, &mix);
    EXPECT_EQ (panel.readoutText, "Reverb Mix  " + parameterValueToText (19, processor.rawParameters[19]->load()));
    mix.hovered = false;
    panel.onControlActivity (&mix); // leaving the read-out's control clears it
    EXPECT_EQ (panel.readoutControl, nullptr);

    // Menu results are one above the program index, so result 5 selects program 4. Result 0, a
    // dismissed menu, changes nothing.
    panel.onProgramMenuResult (5);
    EXPECT_EQ (processor.getCurrentProgram(), 4);
    panel.onProgramMenuResult (0);
    EXPECT_EQ (processor.getCurrentProgram(), 4);
    panel.timerCallback();
    EXPECT_EQ (panel.lastProgram, 4);

    // The canvas matches the editor's 610-pixel width, and these paint calls only have to
    // complete.
    juce::Image canvas (juce::Image::ARGB, 610, 379, true);
    juce::Graphics g (canvas);
    panel.paint (g);
    panel.paintOverChildren (g);
    editor->paint (g);
    // Doubling the 610-wide editor to 1220 makes resized scale the panel by 2, which is read off
    // the transform's first matrix entry.
    editor->setSize (1220, 758);
    editor->resized();
    EXPECT_FLOAT_EQ (panel.getTransform().mat00, 2.0f);
}
