// The lists: their text, their menus and the menus' results.
#include "EditorHarness.h"
#include "VantleProcessor.h"
#include "VantleTestParameters.h"
#include "editor/VantlePanel.h"

using namespace EditorHarness;

using VantleListMenus = EditorHarness::PanelFixture<VantleProcessor, VantlePanel>;

// Each case sets the plain value, then reads the list's text and walks its menu, counting items
// and keeping the ID of the last ticked one. On choice rows the ticked ID is the value plus one:
// sync 0 ticks item 1, "On", and osc1Octave 4 ticks item 5 of 5. On seqRate the ID is the rate
// itself, so 32 ticks item 32, while 5, which no item offers, ticks none.
TEST_F (VantleListMenus, TextAndMenuTickFollowTheValue)
{
    struct Case
    {
        int row;
        float value;
        const char* text;
        int tickedId; // 0: no item ticked
        int items;
    };
    const Case cases[] = {
        { VantleRow::seqRate, 32.0f, "1/32", 32, 10 }, { VantleRow::seqRate, 5.0f, "1/5", 0, 10 },
        { VantleRow::seqRate, 1.0f, "1/1", 1, 10 },    { VantleRow::sync, 0.0f, "On", 1, 2 },
        { VantleRow::sync, 1.0f, "Off", 2, 2 },        { VantleRow::osc1Octave, 4.0f, "+2", 5, 5 },
        { VantleRow::seqDest, 7.0f, "Ring", 8, 8 },    { VantleRow::seqTrigger, 0.0f, "Bpm", 1, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        setPlain (processor, c.row, c.value);
        auto& list = controlFor (panel->getControls(), c.row);
        EXPECT_EQ (list.getListText(), c.text);
        const auto menu = list.createListMenu();
        int items = 0, ticked = 0;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            ++items;
            if (it.getItem().isTicked)
                ticked = it.getItem().itemID;
        }
        EXPECT_EQ (items, c.items);
        EXPECT_EQ (ticked, c.tickedId);
    }

    // Lists the rate menu as ID=text pairs. This pins the order of the ten rates and shows that
    // each item's ID equals its divisor.
    juce::StringArray rateTexts;
    const auto rateMenu = controlFor (panel->getControls(), VantleRow::seqRate).createListMenu();
    for (juce::PopupMenu::MenuItemIterator it (rateMenu); it.next();)
        rateTexts.add (juce::String (it.getItem().itemID) + "=" + it.getItem().text);
    EXPECT_EQ (rateTexts.joinIntoString (" "), "1=1/1 2=1/2 3=1/3 4=1/4 8=1/8 12=1/12 16=1/16 24=1/24 32=1/32 64=1/64");
}

TEST_F (VantleListMenus, ResultsSetTheChoiceAndAreIgnoredOnceTheControlIsGone)
{
    auto& rate = controlFor (panel->getControls(), VantleRow::seqRate);
    auto& sync = controlFor (panel->getControls(), VantleRow::sync);
    setPlain (processor, VantleRow::seqRate, 32.0f);
    setPlain (processor, VantleRow::sync, 1.0f);

    // Result 12 sets seqRate to 12 directly. Sync result 1 maps back to value 0, and a result of 0
    // leaves the value where it was.
    rate.makeListMenuCallback() (12);
    EXPECT_EQ (plain (processor, VantleRow::seqRate), 12.0f);
    sync.makeListMenuCallback() (1);
    EXPECT_EQ (plain (processor, VantleRow::sync), 0.0f);
    sync.makeListMenuCallback() (0);
    EXPECT_EQ (plain (processor, VantleRow::sync), 0.0f);

    // A result that arrives after the control is gone does nothing.
    auto callback = rate.makeListMenuCallback();
    panel.reset();
    // The callback was made while the control existed, and 64 is a rate the menu offers. So the
    // unchanged 12 shows that the result was dropped, not that the value was refused.
    callback (64);
    EXPECT_EQ (plain (processor, VantleRow::seqRate), 12.0f);
}
