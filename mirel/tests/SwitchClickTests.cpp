// Clicks on lamps, keys and command buttons.
#include "EditorHarness.h"
#include "MirelTestParameters.h"
#include "editor/MirelEditor.h"

using namespace EditorHarness;

using MirelSwitchClicks = EditorHarness::EditorFixture<MirelProcessor, MirelEditor>;

// A key and a lamp each set Osc 1 Voices to 5 from wherever it was, while the Osc 2 Sync lamp
// toggles between off and on instead of selecting a choice.
TEST_F (MirelSwitchClicks, LampsAndKeysSelectTheirChoiceAndSwitchesToggle)
{
    const int voices = row ("Osc 1 Voices");
    // Starting from 1 before each click means the 5 read afterwards can only come from the click
    // itself.
    setPlain (processor, voices, 1.0f);
    click (*controlAt (panel.getControls(), "led", 40, 83), { 6.0f, 4.0f }); // key
    EXPECT_FLOAT_EQ (plain (processor, voices), 5.0f);
    setPlain (processor, voices, 1.0f);
    click (*controlAt (panel.getControls(), "led", 56, 83), { 4.0f, 4.0f }); // lamp
    EXPECT_FLOAT_EQ (plain (processor, voices), 5.0f);
    // Clicking a lamp whose choice is already selected leaves the value at 5 rather than turning
    // it off.
    click (*controlAt (panel.getControls(), "led", 56, 83), { 4.0f, 4.0f }); // already lit: stays
    EXPECT_FLOAT_EQ (plain (processor, voices), 5.0f);

    const int sync = row ("Osc 2 Sync");
    // A value of 7 counts as on, so the first click turns the switch off to 0 and the second turns
    // it on at 10, not back to 7.
    setPlain (processor, sync, 7.0f);
    auto* lamp = controlAt (panel.getControls(), "led", 365, 103);
    click (*lamp, { 4.0f, 4.0f });
    EXPECT_FLOAT_EQ (plain (processor, sync), 0.0f);
    click (*lamp, { 4.0f, 4.0f });
    EXPECT_FLOAT_EQ (plain (processor, sync), 10.0f);
}

TEST_F (MirelSwitchClicks, ButtonRunsItsCommandOnlyWhenReleasedInside)
{
    auto* loadBank = controlAt (panel.getControls(), "button", 210, 28);
    // Closes any menu already open, so the later dismissMenus results reflect only this test's
    // clicks.
    dismissMenus();

    press (*loadBank, { 6.0f, 4.0f });
    EXPECT_EQ (loadBank->currentFrame(), 1);
    // Releasing outside still returns the button to frame 0 but runs no command, so no menu is
    // open afterwards.
    release (*loadBank, { 12.0f, 4.0f }, { 6.0f, 4.0f }); // x = width: outside
    EXPECT_EQ (loadBank->currentFrame(), 0);
    EXPECT_FALSE (dismissMenus());

    // A press and release at the same point inside opens the bank menu.
    click (*loadBank, { 6.0f, 4.0f });
    EXPECT_TRUE (dismissMenus()); // the bank menu
}

TEST_F (MirelSwitchClicks, CopyButtonCopiesToTheNextSlotOnlyWhenReleasedInside)
{
    auto* copy = controlAt (panel.getControls(), "button", 150, 28);
    processor.setCurrentProgram (4);
    const auto name = processor.getProgramName (4);

    press (*copy, { 6.0f, 4.0f });
    // Released outside, the copy does not happen: the program stays at 4 and the bank is
    // unchanged.
    release (*copy, { 6.0f, 8.0f }, { 6.0f, 4.0f }); // y = height: outside
    EXPECT_EQ (processor.getCurrentProgram(), 4);
    EXPECT_FALSE (processor.bankChanged);

    click (*copy, { 6.0f, 4.0f });
    EXPECT_EQ (processor.getCurrentProgram(), 5);
    EXPECT_TRUE (processor.bankChanged);
    // The copy's name is the prefix followed by the source name, cut to 32 characters, so a long
    // name loses its end.
    EXPECT_EQ (processor.getProgramName (5), ("(Copy 5) " + name).substring (0, 32));
    // The program text updates on the timer and numbers programs from one, so index 5 shows as
    // 006.
    panel.timerCallback();
    EXPECT_TRUE (panel.getProgramText().startsWith ("006 "));

    // runCommand matches names exactly, so neither of these two calls runs anything and the
    // program stays at 5.
    panel.runCommand ("Copy"); // names match exactly
    panel.runCommand ("unknown");
    EXPECT_EQ (processor.getCurrentProgram(), 5);
}
