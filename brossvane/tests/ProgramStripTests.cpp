// The program strip: its arrows, its text and the program menu.
#include "BrossvaneEditor.h"
#include "BrossvaneLayout.h"
#include "BrossvaneTestParameters.h"
#include "EditorHarness.h"

using namespace EditorHarness;

using BrossvaneProgramStrip = EditorHarness::EditorFixture<BrossvaneProcessor, BrossvaneEditor>;

// A click on the left arrow steps down and one on the right steps up, wrapping 0 to 31 and 31 to
// 0.
TEST_F (BrossvaneProgramStrip, ArrowsStepAndWrapAroundThe32Programs)
{
    EXPECT_EQ (panel.getProgramStripText(), "01  " + processor.getProgramName (0));

    struct Case
    {
        int from;
        juce::Point<float> at;
        int to;
    };
    // The points run from the strip's left edge at x 20 to just inside its far corner at 269.75,
    // 353.75, given strip bounds of 20, 330, 250 by 24.
    const Case cases[] = {
        { 0, { 25, 340 }, 31 }, { 0, { 260, 340 }, 1 }, { 31, { 269, 353 }, 0 }, { 31, { 20, 330 }, 30 },
        { 5, { 41, 341 }, 4 }, { 5, { 41.75f, 341 }, 4 }, { 5, { 269.75f, 353.75f }, 6 },
    };
    for (const auto& c : cases)
    {
        processor.setCurrentProgram (c.from);
        click (panel, c.at);
        EXPECT_EQ (processor.getCurrentProgram(), c.to) << c.from << " at " << c.at.x;
    }
    processor.setCurrentProgram (31);
    // Slot 31 shows as 32: the text is the one-based two-digit number, two spaces, then the name.
    EXPECT_EQ (panel.getProgramStripText(), "32  Empty");

    processor.changeProgramName (31, "Renamed");
    // The text shows a rename at once, with no timer tick in between.
    EXPECT_EQ (panel.getProgramStripText(), "32  Renamed");
}

TEST_F (BrossvaneProgramStrip, MenuListsEveryProgramWithTheCurrentTicked)
{
    processor.setCurrentProgram (6);
    const auto menu = panel.buildProgramMenu();
    juce::PopupMenu::MenuItemIterator items (menu);
    int count = 0;
    while (items.next())
    {
        const auto& item = items.getItem();
        // Item IDs are one-based; below, result 5 selects program 4, and result 0, which JUCE
        // returns for a dismissed menu, changes nothing.
        EXPECT_EQ (item.itemID, count + 1);
        EXPECT_EQ (item.text, juce::String (count + 1).paddedLeft ('0', 2) + "  " + processor.getProgramName (count));
        EXPECT_TRUE (item.isEnabled);
        EXPECT_EQ (item.isTicked, count == 6);
        ++count;
    }
    EXPECT_EQ (count, 32);

    panel.onProgramMenuResult (5);
    EXPECT_EQ (processor.getCurrentProgram(), 4);
    panel.onProgramMenuResult (0);
    EXPECT_EQ (processor.getCurrentProgram(), 4);
}

TEST_F (BrossvaneProgramStrip, ClickBetweenTheArrowsOpensTheMenu)
{
    processor.setCurrentProgram (7);
    auto& desktop = juce::Desktop::getInstance();
    const int windows = desktop.getNumComponents();
    // A click between the arrows adds one desktop window, the popup menu; dismissing it must leave
    // the program unchanged.
    click (panel, { 145, 342 });
    EXPECT_EQ (desktop.getNumComponents(), windows + 1);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_EQ (processor.getCurrentProgram(), 7);
}

TEST (BrossvaneProgramMenu, CallbackAfterThePanelIsGoneDoesNothing)
{
    BrossvaneProcessor processor;
    std::function<void (int)> callback;
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        // The callback is kept beyond the editor's life; result 3 selects program 2, and once the
        // editor is destroyed a call must have no effect.
        callback = static_cast<BrossvaneEditor&> (*editor).panel.makeProgramMenuCallback();
        callback (3);
        EXPECT_EQ (processor.getCurrentProgram(), 2);
    }
    callback (8);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
}

TEST_F (BrossvaneProgramStrip, HostProgramChangesReachTheStripAtTheNextTick)
{
    // A first tick brings lastProgram up to date before repaints are recorded.
    panel.timerCallback();
    auto& repaints = RepaintRecorder::attachTo (panel);
    const juce::Rectangle<int> strip (20, 330, 250, 24);

    for (int program : { 12, 31, 0 })
    {
        processor.setCurrentProgram (program);
        repaints.clear();
        panel.timerCallback();
        EXPECT_EQ (panel.lastProgram, program);
        // The repaint must cover the whole strip rectangle given above.
        EXPECT_TRUE (repaints.covers (strip, true)) << program;
        EXPECT_EQ (panel.getProgramStripText(),
                   juce::String (program + 1).paddedLeft ('0', 2) + "  " + processor.getProgramName (program));

        // A tick with nothing new repaints nothing.
        repaints.clear();
        panel.timerCallback();
        EXPECT_TRUE (repaints.areas.empty()) << program;
    }
    panel.setCachedComponentImage (nullptr);
}
