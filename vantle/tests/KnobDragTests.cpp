// Dragging and double-clicking a knob.
#include "EditorHarness.h"
#include "VantleProcessor.h"
#include "VantleTestParameters.h"
#include "editor/VantlePanel.h"

using namespace EditorHarness;

using VantleKnobDrag = EditorHarness::PanelFixture<VantleProcessor, VantlePanel>;

TEST_F (VantleKnobDrag, MovesHalfTheTravelIn75PixelsAndShiftIsFiveTimesFiner)
{
    // Each case sets a start value, drags from (20, 20) by dy pixels and checks the plain value
    // after release.
    struct Case
    {
        const char* what;
        int row;
        float start;
        float dy;
        bool shift;
        float expected;
    };
    // Cutoff runs 0 to 10, and 75 px covers half of that, so 150 px spans the whole range; shift
    // divides the speed by five, so 75 px moves 1 and 375 px moves 5. Movement counts in whole
    // pixels: 0.4 gives nothing and 0.6 gives one pixel, 10/150. Up lowers oscMix. Glide travels
    // its display range from 0 to -1.5, so 75 px up from -0.75 reaches -1.5, a start of 8 moves as
    // if from 0, and dragging down stops at 0.
    const Case cases[] = {
        { "up to the end", VantleRow::cutoff, 5.0f, -75.0f, false, 10.0f },
        { "down to the start", VantleRow::cutoff, 5.0f, 75.0f, false, 0.0f },
        { "past the end stops", VantleRow::cutoff, 5.0f, -400.0f, false, 10.0f },
        { "shift: a fifth of the speed", VantleRow::cutoff, 5.0f, -75.0f, true, 6.0f },
        { "shift: 375 px to the end", VantleRow::cutoff, 5.0f, -375.0f, true, 10.0f },
        { "0.4 px counts as nothing", VantleRow::cutoff, 5.0f, -0.4f, false, 5.0f },
        { "0.6 px counts as one", VantleRow::cutoff, 5.0f, -0.6f, false, 5.0f + 10.0f / 150.0f },
        { "reversed travel: up lowers", VantleRow::oscMix, 5.0f, -75.0f, false, 0.0f },
        { "glide up to the slowest", VantleRow::glide, -0.75f, -75.0f, false, -1.5f },
        { "glide never above 0", VantleRow::glide, -0.75f, 500.0f, false, 0.0f },
        { "glide from off", VantleRow::glide, 8.0f, -75.0f, false, -0.75f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setPlain (processor, c.row, c.start);
        drag (controlFor (panel->getControls(), c.row), { 20.0f, 20.0f }, { 20.0f, 20.0f + c.dy }, c.shift, 1);
        EXPECT_NEAR (plain (processor, c.row), c.expected, 1.0e-4f);
    }
}

TEST_F (VantleKnobDrag, DragIsOneGestureFromPressToRelease)
{
    auto& knob = controlFor (panel->getControls(), VantleRow::cutoff);
    GestureCounter counter (*knob.parameter);
    // The knob must begin exactly one gesture on press and end it on release, leaving none open.
    drag (knob, { 20.0f, 20.0f }, { 20.0f, -10.0f }, false, 1);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.depth, 0);
}

TEST_F (VantleKnobDrag, DoubleClickSetsTheDefaultInOneGesture)
{
    auto& knob = controlFor (panel->getControls(), VantleRow::glide);
    const juce::Point<float> at (20.0f, 20.0f);

    // JUCE's order: both presses and releases, then the double-click.
    {
        setPlain (processor, VantleRow::glide, -1.2f);
        GestureCounter counter (*knob.parameter);
        doubleClick (knob, at);
        // The default comes from the table, -0.18 for glide, and setting it must not nest a second
        // gesture inside the one the press opened.
        EXPECT_NEAR (plain (processor, VantleRow::glide), -0.18f, 1.0e-6f);
        EXPECT_EQ (counter.maxDepth, 1);
        EXPECT_EQ (counter.depth, 0);
    }
    // A double-click that arrives while its second press is still down.
    {
        setPlain (processor, VantleRow::glide, -1.2f);
        GestureCounter counter (*knob.parameter);
        knob.mouseDown (mouseEvent (knob, at, at, {}, 2));
        knob.mouseDoubleClick (mouseEvent (knob, at, at, {}, 2));
        knob.mouseUp (mouseEvent (knob, at, at, {}, 2));
        EXPECT_NEAR (plain (processor, VantleRow::glide), -0.18f, 1.0e-6f);
        EXPECT_EQ (counter.maxDepth, 1);
        EXPECT_EQ (counter.begins, 1);
        EXPECT_EQ (counter.depth, 0);
    }
    // Only knobs answer a double-click.
    setPlain (processor, VantleRow::sync, 0.0f);
    auto& list = controlFor (panel->getControls(), VantleRow::sync);
    doubleClickEvent (list, at);
    // A double-click on a list control leaves its value unchanged.
    EXPECT_EQ (plain (processor, VantleRow::sync), 0.0f);
}
