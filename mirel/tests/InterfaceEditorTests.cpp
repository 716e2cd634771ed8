/*
 * Checks at compile time and at run time that the editor, its panel and the artwork controls keep
 * the member types and call forms other code relies on. The static_asserts pin each field's type,
 * so renaming or retyping a member breaks the build instead of failing a test. The two tests then
 * build a real processor. They reach the panel either through createEditor or by constructing it
 * directly, then drive it through parameter changes, timer ticks, menu results and control
 * operations, checking the state each step leaves.
 */
#include "MirelInterfaceTestSupport.h"

#include <gtest/gtest.h>

// The editor, panel, ArtControl and control table.

//==============================================================================
// Editor and panel

static_assert (same<decltype (MirelEditor::panel), MirelPanel>);
static_assert (same<decltype (MirelPanel::controls), juce::OwnedArray<ArtControl>>);
// The panel keeps only a reference to the processor, so it must not outlive the processor it was
// built from.
static_assert (same<decltype (MirelPanel::processor), MirelProcessor&>);
static_assert (same<decltype (MirelPanel::background), juce::Image>);
static_assert (same<decltype (MirelPanel::nameArea), juce::Rectangle<int>>);
static_assert (same<decltype (MirelPanel::programText), juce::String>);
// chooser stays null until a file dialog is opened, as the test checks right after construction.
static_assert (same<decltype (MirelPanel::chooser), std::unique_ptr<juce::FileChooser>>);
static_assert (same<decltype (MirelPanel::tooltipWindow), juce::TooltipWindow>);
// The flag is set in parameterChanged and cleared in timerCallback; the atomic type lets those two
// run on different threads.
static_assert (same<decltype (MirelPanel::displayDirty), std::atomic<bool>>);
// Deriving from both Timer and the value-tree-state Listener is what gives the panel the
// parameterChanged and timerCallback entry points tested below.
static_assert (std::is_base_of_v<juce::Timer, MirelPanel> && std::is_base_of_v<juce::AudioProcessorValueTreeState::Listener, MirelPanel>);

TEST (InterfaceEditor, EditorAndPanelMembers)
{
    P processor;
    // createEditor returns a base-class pointer; the dynamic_cast confirms it really is a
    // MirelEditor before its panel is reached.
    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
    auto* editor = dynamic_cast<MirelEditor*> (created.get());
    ASSERT_NE (editor, nullptr);

    MirelPanel& panel = editor->panel;
    EXPECT_EQ (&panel.processor, &processor);
    // The panel builds 263 controls, while kControlTable is asserted below to hold 264 entries, so
    // this count is checked on its own rather than derived from the table.
    EXPECT_EQ (panel.controls.size(), 263);
    EXPECT_EQ (panel.nameArea, juce::Rectangle<int> (251, 16, 117, 19));
    // The first program's text starts with its three-digit number and a space.
    EXPECT_TRUE (panel.programText.startsWith ("001 "));
    EXPECT_TRUE (panel.background.isValid());
    EXPECT_EQ (panel.chooser, nullptr);

    // Any parameter change marks the display dirty, and the following timer tick clears the flag,
    // so the two calls must come in this order for the second check to hold.
    panel.parameterChanged (kParameterTable[131].id, 1.0f);
    EXPECT_TRUE (panel.displayDirty.load());
    panel.timerCallback();
    EXPECT_FALSE (panel.displayDirty.load());

    // An unknown command name must be ignored without disturbing the rest of the test.
    panel.runCommand ("no such command");
    // Menu results are one-based: item 3 selects program index 2. A result of 0 leaves the current
    // program unchanged in both the patch and the bank menu.
    panel.onPatchMenuResult (3);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
    panel.onPatchMenuResult (0);
    panel.onBankMenuResult (0);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
}

// The menus and choosers open asynchronously; their forms are checked without opening them.
static_assert (same<decltype (&MirelPanel::showPatchMenu), void (MirelPanel::*)()>);
static_assert (same<decltype (&MirelPanel::showBankMenu), void (MirelPanel::*)()>);
static_assert (same<decltype (&MirelPanel::chooseLoadPatchFile), void (MirelPanel::*)()>);
static_assert (same<decltype (&MirelPanel::chooseSavePatchFile), void (MirelPanel::*)()>);
static_assert (same<decltype (&MirelPanel::chooseLoadBankFile), void (MirelPanel::*)()>);
static_assert (same<decltype (&MirelPanel::chooseSaveBankFile), void (MirelPanel::*)()>);
// Taking member pointers of this exact type checks that each chooser callback receives the
// finished FileChooser by const reference; the array itself is never used at run time.
[[maybe_unused]] constexpr void (MirelPanel::*chooserHandlers[])(const juce::FileChooser&) = {
    &MirelPanel::onLoadPatchChosen, &MirelPanel::onSavePatchChosen, &MirelPanel::onLoadBankChosen, &MirelPanel::onSaveBankChosen
};

//==============================================================================
// ArtControl and control table

static_assert (same<decltype (ControlInfo::kind), const char*> && same<decltype (ControlInfo::imageName), const char*>);
static_assert (same<decltype (ControlInfo::frames), int> && same<decltype (ControlInfo::x), int>);
static_assert (same<decltype (ControlInfo::y), int> && same<decltype (ControlInfo::width), int>);
static_assert (same<decltype (ControlInfo::height), int> && same<decltype (ControlInfo::parameterRow), int>);
static_assert (same<decltype (ControlInfo::subIndex), int> && same<decltype (ControlInfo::command), const char*>);
// tuple_size_v only accepts a tuple-like type, so this line also fails if kControlTable stops
// being a std::array.
static_assert (std::tuple_size_v<std::decay_t<decltype (kControlTable)>> == 264);
static_assert (same<std::decay_t<decltype (ArtControl::kind)>, juce::String> && same<std::decay_t<decltype (ArtControl::command)>, juce::String>);
static_assert (same<std::decay_t<decltype (ArtControl::parameterIndex)>, int> && same<std::decay_t<decltype (ArtControl::subIndex)>, int>);
// parameter is a plain pointer and is null for controls with no single bound parameter, such as
// the matrix checked in the test.
static_assert (same<decltype (ArtControl::parameter), juce::RangedAudioParameter*>);
static_assert (same<decltype (ArtControl::pressed), bool>);
static_assert (same<decltype (ArtControl::processor), MirelProcessor&> && same<decltype (ArtControl::panel), MirelPanel&>);
static_assert (same<std::decay_t<decltype (ArtControl::info)>, ControlInfo>);
static_assert (same<decltype (ArtControl::attachment), std::unique_ptr<juce::ParameterAttachment>>);
static_assert (same<decltype (ArtControl::image), juce::Image> && same<decltype (ArtControl::gridImage), juce::Image>);
static_assert (same<decltype (ArtControl::ringImage), juce::Image>);
static_assert (same<decltype (ArtControl::numFrames), int> && same<decltype (ArtControl::frameHeight), int>);
static_assert (same<decltype (ArtControl::gestureStart), float> && same<decltype (ArtControl::gestureRow), int>);
static_assert (same<decltype (ArtControl::gestureActive), bool>);
static_assert (std::is_base_of_v<juce::SettableTooltipClient, ArtControl>);

TEST (InterfaceArtControl, ControlMembersAndOperations)
{
    P processor;
    // The panel is built straight from the processor here, with no editor around it.
    MirelPanel panel (processor);
    ArtControl* volume = nullptr;
    ArtControl* matrix = nullptr;
    ArtControl* scope = nullptr;
    for (auto* c : panel.controls)
    {
        // The volume knob is matched by kind and parameter row, the first matrix control found is
        // kept, and the last scope found wins.
        if (c->kind == "knob" && c->parameterIndex == row ("Volume")) volume = c;
        if (c->kind == "matrix" && matrix == nullptr) matrix = c;
        if (c->kind == "scope") scope = c;
    }
    ASSERT_NE (volume, nullptr);
    ASSERT_NE (matrix, nullptr);
    ASSERT_NE (scope, nullptr);

    EXPECT_EQ (&volume->processor, &processor);
    EXPECT_EQ (&volume->panel, &panel);
    EXPECT_NE (volume->parameter, nullptr);
    EXPECT_NE (volume->attachment, nullptr);
    // The knob artwork is a strip of 61 frames, each 60 pixels tall.
    EXPECT_EQ (volume->numFrames, 61);
    EXPECT_EQ (volume->frameHeight, 60);
    EXPECT_STREQ (volume->info.imageName, "default_Knob60_png");
    EXPECT_FALSE (volume->pressed);
    EXPECT_FALSE (volume->gestureActive);
    // Before any gesture, gestureRow is -1 and gestureStart is 0.
    EXPECT_EQ (volume->gestureRow, -1);
    EXPECT_EQ (volume->gestureStart, 0.0f);
    EXPECT_TRUE (scope->gridImage.isValid());
    EXPECT_TRUE (scope->ringImage.isValid());
    EXPECT_EQ (matrix->parameter, nullptr);

    // A proportion of 0.5 gives a plain value of 3.0, and reading the proportion back returns 0.5,
    // so the two conversions invert each other.
    volume->setProportion (0.5f, false);
    EXPECT_FLOAT_EQ (volume->getPlainValue(), 3.0f);
    EXPECT_FLOAT_EQ (volume->getProportion(), 0.5f);
    // Both setPlainValue and setParameterByIndex write through to the processor's parameters, as
    // raw reads back.
    volume->setPlainValue (6.0f, false);
    EXPECT_FLOAT_EQ (raw (processor, "Volume"), 6.0f);
    volume->setParameterByIndex (row ("Volume"), 1.5f, false);
    EXPECT_FLOAT_EQ (raw (processor, "Volume"), 1.5f);
    volume->onParameterValueChanged (1.5f);
    volume->updateTooltip();
    // The tooltip shows the parameter name and the value to two decimals, so 1.5 becomes "Volume:
    // 1.50".
    EXPECT_EQ (volume->getTooltip(), "Volume: 1.50");
    EXPECT_FALSE (volume->isLit());

    // On a matrix control the point (21, 19) lands in the cell numbered parameterIndex + subIndex
    // + 1, while a knob maps any point to its own parameterIndex.
    EXPECT_EQ (matrix->cellIndexAt ({ 21, 19 }), matrix->parameterIndex + matrix->subIndex + 1);
    EXPECT_EQ (volume->cellIndexAt ({ 0, 0 }), volume->parameterIndex);

    // Only the first green harmonic of oscillator 3 is set to 10 and the other 15 to 0, so the
    // preview should be a single sine period. The volume control serves only as a way to write
    // parameters by index.
    for (int n = 0; n < 16; ++n)
        volume->setParameterByIndex (row ("Osc 3 Green 1") + n, n == 0 ? 10.0f : 0.0f, false);
    const std::array<float, 64> preview = scope->computeHarmonicPreview();
    // The control's preview and the free computeHarmonicPreview on the processor must agree sample
    // for sample.
    EXPECT_EQ (preview, computeHarmonicPreview (processor));
    EXPECT_NEAR (preview[16], 1.0f, 1e-6f); // one sine period, peak 1 a quarter of the way in

    // Resource images load by name from either a C string or a juce::String; an unknown name gives
    // an invalid image rather than an error.
    EXPECT_TRUE (ArtControl::loadResourceImage ("default_TinyLED_png").isValid());
    EXPECT_TRUE (ArtControl::loadResourceImage (juce::String ("default_TinyLED_png")).isValid());
    EXPECT_FALSE (ArtControl::loadResourceImage ("no_such_png").isValid());
    EXPECT_EQ (ArtControl::commandTooltips().at ("copy"), "Copy the patch to the next slot");
    EXPECT_TRUE (loadResourceImage ("default_TinyLED_png").isValid());
    // The free commandTooltips returns the very same map object, checked by address.
    EXPECT_EQ (&commandTooltips(), &ArtControl::commandTooltips());
}
