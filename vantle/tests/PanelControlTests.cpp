/*
 * Tests single ArtControls and the VantlePanel without a host. Control tests build a control from
 * a kControlTable row and drive it with synthetic wheel, drag, press, click and menu events from
 * EditorHarness. They then check the parameter's plain value, the changes a GestureCounter records
 * and the painted pixels. Panel tests check that the panel still paints without its background
 * picture, and that it starts its polling timer and owns a hidden tooltip window.
 */
#include "EditorHarness.h"
#include "VantleProcessor.h"
#include "VantleTestParameters.h"
#include "editor/ArtControl.h"
#include "editor/VantlePanel.h"

#include <cmath>

using namespace EditorHarness;

namespace
{
// Returns the first table row bound to this parameter row with this kind, or nullptr when there is
// none, which the callers turn into an assertion failure.
const ControlInfo* tableRowFor (int parameterRow, const char* kind)
{
    for (const auto& row : kControlTable)
        if (row.parameterRow == parameterRow && juce::String (row.kind) == kind)
            return &row;
    return nullptr;
}
} // namespace

//==============================================================================
// A control on its own: what it sends to the host, draws and answers to the mouse.

TEST (VantleArtControl, EventsThatLeaveTheValueSendNoChangeToTheHost)
{
    struct Case
    {
        const char* what;
        int row;
        const char* kind;
        float start;
        float wheelDy;    // 0: no wheel event
        float dragDy;     // 0: no drag
        int menuResult;   // 0: no menu result
    };
    // Every case starts either at a limit of its range that the event pushes against, or on the
    // value the menu would pick. Any change sent to the host would therefore be one that does not
    // move the value.
    const Case cases[] = {
        { "knob at the top, wheel up", VantleRow::cutoff, "knob", 10.0f, 1.0f, 0.0f, 0 },
        { "knob at the bottom, wheel down", VantleRow::cutoff, "knob", 0.0f, -1.0f, 0.0f, 0 },
        { "knob at the top, dragged further up", VantleRow::cutoff, "knob", 10.0f, 0.0f, -50.0f, 0 },
        { "glide at its slowest, wheel up", VantleRow::glide, "knob", -1.5f, 1.0f, 0.0f, 0 },
        { "seqRate at 64, wheel up", VantleRow::seqRate, "list", 64.0f, 1.0f, 0.0f, 0 },
        { "seqRate at 1, wheel down", VantleRow::seqRate, "list", 1.0f, -1.0f, 0.0f, 0 },
        { "seqRate menu picks the current 32", VantleRow::seqRate, "list", 32.0f, 0.0f, 0.0f, 32 },
        { "last choice, wheel up", VantleRow::osc1Wave, "list", 3.0f, 1.0f, 0.0f, 0 },
        { "choice menu picks the current item", VantleRow::sync, "list", 0.0f, 0.0f, 0.0f, 1 },
    };
    VantleProcessor processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto* row = tableRowFor (c.row, c.kind);
        ASSERT_NE (row, nullptr);
        // The control is built fresh for each case. The GestureCounter is attached only after the
        // start value is set, so that setup write is not counted.
        ArtControl control (processor, *row);
        setPlain (processor, c.row, c.start);
        GestureCounter traffic (*control.parameter);

        const juce::Point<float> at (10.0f, 10.0f);
        if (c.wheelDy != 0.0f)
            wheel (control, 0.0f, c.wheelDy, at);
        if (c.dragDy != 0.0f)
            drag (control, at, at.translated (0.0f, c.dragDy), false, 1);
        if (c.menuResult != 0)
            control.makeListMenuCallback() (c.menuResult);

        EXPECT_EQ (traffic.changes, 0);
        EXPECT_FLOAT_EQ (plain (processor, c.row), c.start);
    }
}

TEST (VantleArtControl, OnlyAKnobPressStartsADragASwitchPressToggles)
{
    VantleProcessor processor;
    const juce::Point<float> at (10.0f, 10.0f);
    for (int row : { VantleRow::mono, VantleRow::peak })
    {
        SCOPED_TRACE (kParameterTable[(size_t) row].id);
        const auto* tableRow = tableRowFor (row, "switch");
        ASSERT_NE (tableRow, nullptr);
        ArtControl toggle (processor, *tableRow);
        setPlain (processor, row, 0.0f);
        // A switch press must not set dragging, so the held 60-pixel move that follows cannot act
        // as a knob drag.
        press (toggle, at);
        EXPECT_FALSE (toggle.dragging);
        moveHeld (toggle, at.translated (0.0f, 60.0f), at);
        release (toggle, at.translated (0.0f, 60.0f), at);
        EXPECT_EQ (plain (processor, row), 10.0f); // the click alone: on, not dragged anywhere
    }
}

// Controls whose image is missing draw nothing but still answer the mouse as their kind says.

TEST (VantleArtControl, MissingImageDrawsNothingButKeepsTheMouse)
{
    VantleProcessor processor;
    const juce::Point<float> at (10.0f, 10.0f);

    const ControlInfo knobRow { "knob", "No_such_image_png", 61, 0, 0, 40, 40, VantleRow::cutoff };
    ArtControl knob (processor, knobRow);
    // The image fails to load, yet the control is still built and keeps the behaviour of its kind.
    EXPECT_FALSE (knob.image.isValid());
    setPlain (processor, VantleRow::cutoff, 5.0f);
    EXPECT_EQ (inkedPixels (paintWithChildren (knob)), 0);
    // From the middle value 5, an upward drag of 75 pixels takes cutoff to its top of 10, within
    // 1e-4.
    drag (knob, at, at.translated (0.0f, -75.0f), false, 1);
    EXPECT_NEAR (plain (processor, VantleRow::cutoff), 10.0f, 1.0e-4f);

    const ControlInfo switchRow { "switch", "No_such_image_png", 2, 0, 0, 20, 30, VantleRow::mono };
    ArtControl toggle (processor, switchRow);
    setPlain (processor, VantleRow::mono, 0.0f);
    EXPECT_EQ (inkedPixels (paintWithChildren (toggle)), 0);
    click (toggle, at);
    EXPECT_EQ (plain (processor, VantleRow::mono), 10.0f);

    const ControlInfo lampRow { "step", "No_such_image_png", 2, 0, 0, 20, 20, VantleRow::step1 };
    ArtControl lamp (processor, lampRow);
    setPlain (processor, VantleRow::step1, 1.0f);
    EXPECT_EQ (inkedPixels (paintWithChildren (lamp)), 0);
    // The lamp takes no mouse input whether or not its image is present.
    EXPECT_FALSE (lamp.isInteractive());
}

TEST (VantleArtControl, LabelReadsTheVersion)
{
    VantleProcessor processor;
    const ControlInfo* labelRow = nullptr;
    // Keeps the last label row found; the test needs at least one.
    for (const auto& row : kControlTable)
        if (juce::String (row.kind) == "label")
            labelRow = &row;
    ASSERT_NE (labelRow, nullptr);
    ArtControl label (processor, *labelRow);

    // The reference is drawn in the label's own ink, taken from its most opaque pixel.
    const auto painted = paintWithChildren (label);
    // ink starts fully transparent, so the scan ends holding the most opaque pixel painted.
    juce::Colour ink;
    for (int y = 0; y < painted.getHeight(); ++y)
        for (int x = 0; x < painted.getWidth(); ++x)
            if (painted.getPixelAt (x, y).getAlpha() > ink.getAlpha())
                ink = painted.getPixelAt (x, y);
    auto reference = [&] (const juce::String& text)
    {
        // The reference is a cleared ARGB image of the label's own size, so both images can be
        // compared pixel by pixel.
        juce::Image image (juce::Image::ARGB, label.getWidth(), label.getHeight(), true);
        juce::Graphics g (image);
        g.setColour (ink.withAlpha ((juce::uint8) 255));
        g.setFont (ArtControl::makeFont (9.0f, false));
        g.drawText (text, label.getLocalBounds().toFloat(), juce::Justification::centred, true);
        return image;
    };
    // Compares alpha only and allows a difference of 2 per pixel; colour is not compared.
    auto sameInk = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (std::abs (a.getPixelAt (x, y).getAlpha() - b.getPixelAt (x, y).getAlpha()) > 2)
                    return false;
        return true;
    };
    EXPECT_GT (inkedPixels (painted), 10);
    // Matching "v1.01" but not "v1.00" shows the label draws that exact text, not merely text of a
    // similar shape.
    EXPECT_TRUE (sameInk (painted, reference ("v1.01")));
    EXPECT_FALSE (sameInk (painted, reference ("v1.00")));
}

//==============================================================================
// The panel on its own.

TEST (VantlePanel, WithoutBackgroundStillDrawsStripAndControls)
{
    VantleProcessor processor;
    VantlePanel panel (processor);
    panel.background = {};
    const auto image = paintWithChildren (panel);
    // More than 1000 inked pixels means the strip and the controls still painted.
    EXPECT_GT (inkedPixels (image), 1000);
    // Without the picture some of the panel stays clear for the editor's black.
    EXPECT_LT (inkedPixels (image), image.getWidth() * image.getHeight());
}

TEST (VantlePanel, PollsEvery50msAndOwnsAHiddenTooltipWindow)
{
    VantleProcessor processor;
    VantlePanel panel (processor);
    EXPECT_TRUE (panel.isTimerRunning());
    EXPECT_EQ (panel.getTimerInterval(), 50);
    // The tooltip window is a child of the panel, not a separate desktop window, and it starts
    // hidden.
    EXPECT_EQ (panel.tooltipWindow.getParentComponent(), &panel);
    EXPECT_FALSE (panel.tooltipWindow.isVisible());
}
