// The circuit switch and the two views of the panel.
#include "BrossvaneEditor.h"
#include "BrossvaneLayout.h"
#include "BrossvaneTestParameters.h"
#include "EditorHarness.h"

using namespace EditorHarness;

using BrossvaneCircuitView = EditorHarness::EditorFixture<BrossvaneProcessor, BrossvaneEditor>;

TEST_F (BrossvaneCircuitView, SwitchShowsAndHidesTheTrimsAndTheBoard)
{
    // The panel opens in the compact view, with the trims hidden.
    for (auto* t : panel.trims)
        EXPECT_FALSE (t->isVisible());
    // Taken in the compact view, to tell the two views apart at (120, 40).
    const auto compactPixel = pixelOf (panel, 120, 40);

    // (22, 50) is just right of the switch: it only clears the read-out.
    auto& drive = controlFor (panel.knobs, ParamRow::drive);
    // Entering the knob makes it the read-out's control, which the click beside the switch must
    // then clear.
    enter (drive, { 20, 20 });
    ASSERT_EQ (panel.readoutControl, &drive);
    click (panel, { 22, 50 });
    EXPECT_FALSE (processor.circuitView.load());
    EXPECT_EQ (panel.readoutControl, nullptr);
    leave (drive, { 50, 50 });

    click (panel, { 21, 98 });
    EXPECT_TRUE (processor.circuitView.load());
    EXPECT_TRUE (panel.circuitShown);
    for (auto* t : panel.trims)
        EXPECT_TRUE (t->isVisible());
    for (auto* k : panel.knobs)
        EXPECT_TRUE (k->isVisible());
    EXPECT_NE (pixelOf (panel, 120, 40), compactPixel); // the circuit board covers the logo

    // A click at (5, 19) also lands on the switch and turns the view back off.
    click (panel, { 5, 19 });
    EXPECT_FALSE (processor.circuitView.load());
    for (auto* t : panel.trims)
        EXPECT_FALSE (t->isVisible());
    EXPECT_EQ (pixelOf (panel, 120, 40), compactPixel);

    // In a scaled window a click lands between panel pixels: the switch ends at x 22, y 99.
    struct Case
    {
        juce::Point<float> at;
        bool toggles;
    };
    for (const auto& c : { Case { { 21.75f, 98.75f }, true }, Case { { 21.5f, 50.0f }, true },
                           Case { { 4.75f, 50.0f }, false }, Case { { 22.0f, 50.0f }, false } })
    {
        // Each case compares with the state before its own click, so cases that toggle can follow
        // one another.
        const bool before = processor.circuitView.load();
        click (panel, c.at);
        EXPECT_EQ (processor.circuitView.load() != before, c.toggles) << c.at.x << ", " << c.at.y;
    }
}

TEST_F (BrossvaneCircuitView, RestoredCircuitViewShowsAtTheNextTick)
{
    BrossvaneProcessor source;
    source.circuitView = true;
    source.setCurrentProgram (9);
    juce::MemoryBlock state;
    source.getStateInformation (state);

    // The panel polls on a 66 ms timer; setStateInformation alone does not change what it shows.
    EXPECT_TRUE (panel.isTimerRunning());
    EXPECT_EQ (panel.getTimerInterval(), 66);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FALSE (panel.circuitShown);
    // Panel point (120, 40) is board pixel (101, 24), with the board placed at (19, 16); the pixel
    // is opaque, so once the board shows, the panel must show it exactly.
    const auto board = panel.circuitBoard.getPixelAt (120 - 19, 40 - 16);
    ASSERT_EQ (board.getAlpha(), 255);
    EXPECT_NE (pixelOf (panel, 120, 40), board);
    panel.timerCallback();
    EXPECT_TRUE (panel.circuitShown);
    EXPECT_EQ (pixelOf (panel, 120, 40), board);
    EXPECT_TRUE (panel.trims[0]->isVisible());
    // Program 9 shows as 10 on the strip, which counts programs from one.
    EXPECT_EQ (panel.lastProgram, 9);
    EXPECT_TRUE (panel.getProgramStripText().startsWith ("10  "));
}
