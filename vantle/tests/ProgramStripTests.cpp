// The program strip: its text, its arrows, the program menu and its drawing.
#include "EditorHarness.h"
#include "VantleProcessor.h"
#include "VantleTestParameters.h"
#include "editor/VantlePanel.h"

#include <vector>

using namespace EditorHarness;

namespace
{
// Replaces the program list with count entries named "Program 0" onward.
void givePrograms (VantleProcessor& p, int count)
{
    p.programs.resize ((size_t) count);
    for (int i = 0; i < count; ++i)
        p.programs[(size_t) i].name = "Program " + juce::String (i);
}

// Popup menus need a display, and this reports whether a primary one exists.
bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

} // namespace

// A panel over eight programs named "Program 0" to "Program 7", the first of them current.
struct VantleProgramStrip : EditorHarness::PanelFixture<VantleProcessor, VantlePanel>
{
    // The panel is built after the program list is set, so it starts over the eight named programs
    // with program 0 current.
    void SetUp() override
    {
        givePrograms (processor, 8);
        processor.setCurrentProgram (0);
        panel = std::make_unique<VantlePanel> (processor);
    }
};

TEST_F (VantleProgramStrip, TextFollowsTheCurrentProgram)
{
    processor.setCurrentProgram (4);
    panel->timerCallback();
    // The text is the one-based program number, three spaces, then the name; an empty name leaves
    // the number and the spaces.
    EXPECT_EQ (panel->getProgramText(), "5   Program 4");
    processor.programs[4].name = {};
    panel->timerCallback();
    EXPECT_EQ (panel->getProgramText(), "5   ");
}

TEST_F (VantleProgramStrip, ArrowsStepAndWrap)
{
    struct Case
    {
        int from;
        int x, y;
        int to;
    };
    // Each case starts at from, presses at x, y and expects to. The previous arrow spans x 3 to 24
    // and the next arrow x 31 to 52, both for y 440 to 457. Stepping back from 0 wraps to 7 and
    // forward from 7 wraps to 0, while presses just outside an arrow leave program 3.
    const Case cases[] = {
        { 3, 24, 457, 2 }, { 3, 3, 440, 2 },  { 0, 10, 450, 7 },  { 3, 31, 440, 4 }, { 7, 52, 457, 0 },
        { 3, 25, 450, 3 }, { 3, 24, 458, 3 }, { 3, 28, 445, 3 }, { 3, 2, 445, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + "," + juce::String (c.y));
        processor.setCurrentProgram (c.from);
        press (*panel, { (float) c.x, (float) c.y });
        EXPECT_EQ (processor.getCurrentProgram(), c.to);
    }

    // Without programs the arrows do nothing.
    processor.programs.clear();
    const int before = processor.getCurrentProgram();
    press (*panel, { 10, 450 });
    press (*panel, { 40, 450 });
    EXPECT_EQ (processor.getCurrentProgram(), before);
}

TEST (VantlePanelStrip, PressAreasIncludeTheirLastPixel)
{
    using C = VantlePanel::StripCommand;
    const struct
    {
        int x, y;
        C command;
    } cases[] = {
        { 3, 440, C::previousProgram }, { 24, 457, C::previousProgram }, { 25, 450, C::none },
        { 24, 458, C::none },           { 2, 450, C::none },             { 24, 439, C::none },
        { 31, 440, C::nextProgram },    { 52, 457, C::nextProgram },     { 53, 450, C::none },
        { 60, 440, C::programMenu },    { 543, 440, C::programMenu },    { 543, 457, C::programMenu },
        { 544, 440, C::none },          { 300, 458, C::none },           { 59, 450, C::none },
    };
    for (const auto& c : cases)
        EXPECT_EQ (VantlePanel::stripCommandAt ({ c.x, c.y }), c.command) << c.x << "," << c.y;
}

TEST_F (VantleProgramStrip, PressesOnTheProgramBoxOpenTheMenu)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    // A dismissed menu window goes away asynchronously, so the press that opens nothing comes first.
    ASSERT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    // Presses just right of the box and just below it open nothing.
    press (*panel, { 544, 440 });
    press (*panel, { 300, 458 });
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    // A press on the box's last column opens the program menu, which dismissAllActiveMenus then
    // closes and reports with true.
    press (*panel, { 543, 440 });
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST_F (VantleProgramStrip, MenuHasFourColumnsOf32AndTheFileCommands)
{
    givePrograms (processor, 128);
    processor.setCurrentProgram (40);
    std::vector<juce::PopupMenu::Item> items;
    const auto menu = panel->createProgramMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back (it.getItem());

    // There are 128 program items, one separator, then the load and save items.
    ASSERT_EQ (items.size(), 131u);
    for (int i = 0; i < 128; ++i)
    {
        // Item ids are the program index plus one, since JUCE returns 0 for a dismissed menu. A
        // column break follows every 32nd item.
        EXPECT_EQ (items[(size_t) i].itemID, i + 1);
        EXPECT_EQ (items[(size_t) i].isTicked, i == 40);
        EXPECT_EQ (items[(size_t) i].shouldBreakAfter, i == 31 || i == 63 || i == 95) << i;
    }
    // Menu text puts two spaces between number and name, where the strip uses three.
    EXPECT_EQ (items[4].text, "5  Program 4");
    EXPECT_TRUE (items[128].isSeparator);
    EXPECT_EQ (items[129].itemID, VantlePanel::kLoadPatchMenuId);
    EXPECT_EQ (items[129].text, "Load patch file...");
    EXPECT_EQ (items[130].itemID, VantlePanel::kSavePatchMenuId);
    EXPECT_EQ (items[130].text, "Save patch file...");
}

TEST_F (VantleProgramStrip, MenuResultsSelectAndAreIgnoredOnceThePanelIsGone)
{
    // Result 6 selects program 5 because ids are the index plus one; results 0 and -1 are ignored.
    panel->onProgramMenuResult (6);
    EXPECT_EQ (processor.getCurrentProgram(), 5);
    panel->onProgramMenuResult (0);
    panel->onProgramMenuResult (-1);
    EXPECT_EQ (processor.getCurrentProgram(), 5);

    // While the panel lives, the callback selects like a menu result. After panel.reset(), its
    // result 8 is ignored and program 2 stays current.
    auto callback = panel->makeProgramMenuCallback();
    callback (3);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
    panel.reset();
    callback (8);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
}

TEST_F (VantleProgramStrip, PaintsBackgroundStripAndArrows)
{
    processor.setCurrentProgram (1);
    // The timer fills in the program text before painting, so the pixel checks see the strip as it
    // is shown.
    panel->timerCallback();
    const auto image = paintWithChildren (*panel);
    EXPECT_EQ (image.getPixelAt (300, 445).getARGB(), 0xff0d1a0du);     // program box, clear of the text
    EXPECT_EQ (image.getPixelAt (2, 450).getARGB(), 0xff1c1c1cu);       // strip band
    EXPECT_EQ (image.getPixelAt (200, 437).getARGB(), 0xff3a3a3au);     // line along the top
    EXPECT_EQ (image.getPixelAt (18, 449).getARGB(), 0xff9adf8au);      // inside the previous arrow
    EXPECT_EQ (image.getPixelAt (38, 449).getARGB(), 0xff9adf8au);      // inside the next arrow
    EXPECT_EQ (image.getPixelAt (5, 300).getAlpha(), 255);              // background picture
}
