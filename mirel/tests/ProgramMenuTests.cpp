// The program and bank menus, and their results.
#include "EditorHarness.h"
#include "MirelTestParameters.h"
#include "editor/MirelEditor.h"

#include <tuple>

using namespace EditorHarness;

using MirelProgramMenu = EditorHarness::EditorFixture<MirelProcessor, MirelEditor>;

// The patch menu has one item per program with ID index + 1, ticks the current program and breaks
// the column after items 32, 64 and 96, so 128 programs fill four columns.
TEST_F (MirelProgramMenu, ListsTheBankInColumnsOf32WithTheCurrentTicked)
{
    processor.setCurrentProgram (3);
    // Flattens a menu into (ID, ticked, break after) tuples in menu order.
    auto ids = [] (const juce::PopupMenu& menu)
    {
        std::vector<std::tuple<int, bool, bool>> items;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            auto& item = it.getItem();
            items.emplace_back (item.itemID, item.isTicked, item.shouldBreakAfter);
        }
        return items;
    };

    const auto items = ids (panel.buildPatchMenu());
    ASSERT_EQ (items.size(), 128u);
    for (int n = 0; n < 128; ++n)
    {
        EXPECT_EQ (std::get<0> (items[(size_t) n]), n + 1);
        EXPECT_EQ (std::get<1> (items[(size_t) n]), n == 3);
        EXPECT_EQ (std::get<2> (items[(size_t) n]), n == 31 || n == 63 || n == 95) << n;
    }
    const auto menu = panel.buildPatchMenu();
    juce::PopupMenu::MenuItemIterator first (menu);
    ASSERT_TRUE (first.next());
    EXPECT_EQ (first.getItem().text, processor.getProgramName (0));

    // The bank is resized with copies of program 0, which shows that a break follows each full
    // column of 32 except the last: 33 programs give one break, 32 give none and 65 give two.
    for (auto [count, breaks] : { std::pair { 33, 1 }, { 32, 0 }, { 65, 2 } })
    {
        processor.currentBank.programs.resize ((size_t) count, processor.currentBank.programs.front());
        int n = 0;
        for (auto& item : ids (panel.buildPatchMenu()))
            n += std::get<2> (item) ? 1 : 0;
        EXPECT_EQ (n, breaks) << count;
    }

    // Result 0 is a dismissed menu and leaves program 3; result 2 selects program 1, since IDs run
    // one above the index.
    panel.onPatchMenuResult (0);
    EXPECT_EQ (processor.getCurrentProgram(), 3);
    panel.onPatchMenuResult (2);
    EXPECT_EQ (processor.getCurrentProgram(), 1);
}

// The bank menu has two entries, and the built-in entry is ticked while bankIndex is 0; setting
// bankIndex to -1 removes the tick.
TEST_F (MirelProgramMenu, BankMenuTicksTheBuiltInBankWhileItIsLoaded)
{
    auto items = [this]
    {
        std::vector<std::tuple<int, juce::String, bool>> out;
        const auto menu = panel.buildBankMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            out.emplace_back (it.getItem().itemID, it.getItem().text, it.getItem().isTicked);
        return out;
    };
    using Item = std::tuple<int, juce::String, bool>;
    EXPECT_EQ (items(), (std::vector<Item> { { 1, "Built-in bank", true }, { 2, "Load bank file (.mirelbank)...", false } }));
    processor.bankIndex = -1;
    EXPECT_EQ (std::get<2> (items()[0]), false);
}

TEST_F (MirelProgramMenu, ResultAfterThePanelIsGoneIsIgnored)
{
    // The menu outlives the panel; choosing an item then must not reach the panel.
    processor.setCurrentProgram (5);
    // A second editor opens the menu and is destroyed before the menu is answered, so the choice
    // arrives after its panel is gone.
    auto second = std::unique_ptr<MirelEditor> (dynamic_cast<MirelEditor*> (processor.createEditor()));
    second->getPanel().showPatchMenu();
    second.reset();
    juce::Component* menuWindow = nullptr;
    // The open menu is taken to be a modal component on the desktop; the loop keeps the last
    // match.
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* c = juce::Desktop::getInstance().getComponent (i); c != nullptr && c->isCurrentlyModal())
            menuWindow = c;
    ASSERT_NE (menuWindow, nullptr);
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::downKey));  // highlights program 0
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); // and chooses it
    pumpMessages (50);
    // dismissMenus finds no menu left after the return key, and the program stays at 5 because the
    // choice did not reach any panel.
    EXPECT_FALSE (dismissMenus());
    EXPECT_EQ (processor.getCurrentProgram(), 5);

    // The same steps on a live panel select the program.
    panel.showPatchMenu();
    menuWindow = nullptr;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* c = juce::Desktop::getInstance().getComponent (i); c != nullptr && c->isCurrentlyModal())
            menuWindow = c;
    ASSERT_NE (menuWindow, nullptr);
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages (50);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    // A file dialog open while its panel goes away closes without calling back into it.
    second.reset (dynamic_cast<MirelEditor*> (processor.createEditor()));
    second->getPanel().chooseLoadBankFile();
    pumpMessages (50);
    second.reset();
    pumpMessages (50);
    EXPECT_EQ (processor.bankIndex, 0);
}
