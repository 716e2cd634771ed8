// The program display: its text, its refresh and the menu it opens.
#include "EditorHarness.h"
#include "MirelTestParameters.h"
#include "editor/MirelEditor.h"

using namespace EditorHarness;

using MirelProgramDisplay = EditorHarness::EditorFixture<MirelProcessor, MirelEditor>;

// Programs are numbered from 1 with three-digit zero padding, and the title is everything after
// the first dash, spaces and later dashes kept; a name with no dash gives just the number and a
// space. Index 999 gives "1000", so the number is padded but never cut.
TEST (MirelProgramText, NumberFromOneAndTitleAfterTheFirstDash)
{
    struct Case { int index; const char* name; const char* text; };
    const Case cases[] = {
        { 6, "007-Glass Bells", "007 Glass Bells" },
        { 11, "NoDash", "012 " },
        { 0, "12-A-B", "001 A-B" },
        { 999, "x-y", "1000 y" },
        { 3, "004- spaced ", "004  spaced " },
    };
    for (auto& c : cases)
        EXPECT_EQ (MirelPanel::formatProgramText (c.index, c.name), c.text) << c.name;
}

TEST_F (MirelProgramDisplay, ShowsTheCurrentProgramAndOpensTheMenuOnlyInsideItsArea)
{
    EXPECT_EQ (panel.getProgramText(), MirelPanel::formatProgramText (0, processor.getProgramName (0)));
    processor.setCurrentProgram (5);
    // timerCallback is called directly so the refresh happens without waiting for the timer.
    panel.timerCallback();
    EXPECT_EQ (panel.getProgramText(), MirelPanel::formatProgramText (5, processor.getProgramName (5)));

    dismissMenus();
    struct Case { int x, y; bool opens; };
    // Points are in panel coordinates; the menu opens for x from 251 to 367 with y at 16 or 34,
    // but not for x 250, x 368 or y 35.
    for (auto c : { Case { 251, 16, true }, Case { 367, 34, true }, Case { 368, 20, false }, Case { 300, 35, false },
                    Case { 250, 20, false } })
    {
        const juce::Point<float> at ((float) c.x, (float) c.y);
        press (panel, at);
        EXPECT_EQ (dismissMenus(), c.opens) << c.x << "," << c.y;
    }

    // The program text is drawn in light green inside the name area.
    const auto img = snapshot (panel, panel.getNameArea());
    EXPECT_GT (countNear (img, img.getBounds(), juce::Colour (0xff7cf35a), 0x80, 40), 10);
}

// Only parameters drawn by the displays set the dirty flag: Volume leaves it clear, each named row
// raises it, and timerCallback clears it again.
TEST_F (MirelProgramDisplay, OnlyParametersOfTheDrawnDisplaysMarkThemDirty)
{
    panel.timerCallback();
    ASSERT_FALSE (panel.isDisplayDirty());
    setPlain (processor, row ("Volume"), 1.0f);
    EXPECT_FALSE (panel.isDisplayDirty());

    for (const char* name : { "LFO 2 > Filter 1", "Mod Wheel > Mix 5 Pan", "Osc 3 Red 16", "Osc 3 Green 1" })
    {
        setPlain (processor, row (name), 3.0f);
        EXPECT_TRUE (panel.isDisplayDirty()) << name;
        panel.timerCallback();
        EXPECT_FALSE (panel.isDisplayDirty());
    }

    // From another thread the listener only raises the flag.
    std::thread other ([this] { setPlain (processor, row ("Env 3 > Osc 3 Wave"), -4.0f); });
    other.join();
    EXPECT_TRUE (panel.isDisplayDirty());
}
