// Editing the matrix cells and the harmonic level bars with the mouse.
#include "EditorHarness.h"
#include "MirelTestParameters.h"
#include "editor/MirelEditor.h"

using namespace EditorHarness;

using MirelCellEdit = EditorHarness::EditorFixture<MirelProcessor, MirelEditor>;

TEST_F (MirelCellEdit, MatrixCellDragsInRoundedStepsWheelsByOneAndDoubleClickClears)
{
    auto* matrix = controlAt (panel.getControls(), "matrix", 69, 341);
    const int r = row ("S&H > Osc 2 Pitch"); // line 7, column 1
    const juce::Point<float> cell (28.0f, 7 * 18 + 8.0f);

    struct Case { float start; float dy; bool shift; float expected; };
    // Dragging up raises the value. Ten pixels add 7.5 (0.75 per pixel), or 1.5 with shift held.
    // The result rounds half away from zero and is held to -99..99.
    const Case cases[] = {
        { 5.0f, -10.0f, false, 13.0f },  // 12.5, the half away from zero
        { 5.0f, -10.0f, true, 7.0f },    // 6.5
        { 5.0f, 10.0f, false, -3.0f },   // -2.5
        { 90.0f, -40.0f, false, 99.0f }, // limited
        { -90.0f, 40.0f, false, -99.0f },
    };
    for (auto& c : cases)
    {
        setPlain (processor, r, c.start);
        host.events.clear();
        drag (*matrix, cell, cell.translated (0.0f, c.dy), c.shift);
        EXPECT_FLOAT_EQ (plain (processor, r), c.expected) << c.start << " " << c.dy;
        // The whole drag must reach the host as a single gesture on that parameter.
        EXPECT_TRUE (host.insideOneGesture (hostIndex (processor, r)));
    }

    setPlain (processor, r, 98.0f);
    // Each wheel step moves by one whole unit in its direction, and 99 stays the ceiling.
    wheel (*matrix, 0.0f, 0.5f, cell);
    EXPECT_FLOAT_EQ (plain (processor, r), 99.0f);
    wheel (*matrix, 0.0f, 0.5f, cell);
    EXPECT_FLOAT_EQ (plain (processor, r), 99.0f);
    wheel (*matrix, 0.0f, -0.5f, cell);
    EXPECT_FLOAT_EQ (plain (processor, r), 98.0f);

    doubleClickEvent (*matrix, cell);
    EXPECT_FLOAT_EQ (plain (processor, r), 0.0f);

    // The last column reaches the right edge; a press below the last line edits nothing.
    setPlain (processor, r, 4.0f);
    host.events.clear();
    // x = 219 is still inside the last column of the 220-wide main matrix, so this drag must reach
    // the host.
    drag (*matrix, { 219.0f, 5.0f }, { 219.0f, -50.0f });
    EXPECT_FALSE (host.events.empty());
    host.events.clear();
    auto* pan = controlAt (panel.getControls(), "matrix", 289, 341);
    // Eleven lines of 18 pixels end at 198, so a press at y = 199 hits no cell.
    drag (*pan, { 99.0f, 199.0f }, { 99.0f, 100.0f }); // below line 10: no cell
    EXPECT_TRUE (host.events.empty());
}

TEST_F (MirelCellEdit, LevelBarsFollowThePointerAndWheelInQuarterSteps)
{
    // The bar under x is set from the pointer's height as 10 * (1 - y / 32). y = 8 gives 7.5, y =
    // 16 gives 5, and anything lower than 32 is held to 0.
    auto* levels = controlAt (panel.getControls(), "levels", 530, 35);
    const int first = row ("Osc 3 Red 1");
    // All sixteen bars start at zero, so each step's effect shows on its own.
    for (int i = 0; i < 16; ++i)
        setPlain (processor, first + i, 0.0f);

    host.events.clear();
    // Sixteen bars share 219 pixels, so each bar is about 13.7 pixels wide.
    const float barWidth = 219.0f / 16.0f;
    const juce::Point<float> start (barWidth * 0.5f, 8.0f);                 // bar 0 at 3/4 height
    press (*levels, start);
    EXPECT_FLOAT_EQ (plain (processor, first), 7.5f);
    const juce::Point<float> over (barWidth * 2.5f, 16.0f);                // bar 2 at half height
    moveHeld (*levels, over, start);
    EXPECT_FLOAT_EQ (plain (processor, first + 2), 5.0f);
    const juce::Point<float> beyond (400.0f, 40.0f);                        // x limited to the last bar, value to 0
    setPlain (processor, first + 15, 3.0f);
    // Past the right edge, x is held to bar 15, and y = 40 is below the bars, so that bar drops to
    // 0.
    moveHeld (*levels, beyond, start);
    EXPECT_FLOAT_EQ (plain (processor, first + 15), 0.0f);
    release (*levels, beyond, start);
    // The press, the held moves and the release must form one host gesture.
    EXPECT_TRUE (host.insideOneGesture (hostIndex (processor, first)));

    // A wheel step adds a quarter, and the result is capped at 10, so 9.9 becomes 10.
    wheel (*levels, 0.0f, 1.0f, start);
    EXPECT_FLOAT_EQ (plain (processor, first), 7.75f);
    setPlain (processor, first, 9.9f);
    wheel (*levels, 0.0f, 1.0f, start);
    EXPECT_FLOAT_EQ (plain (processor, first), 10.0f);

    doubleClickEvent (*levels, start); // does nothing
    EXPECT_FLOAT_EQ (plain (processor, first), 10.0f);
}
