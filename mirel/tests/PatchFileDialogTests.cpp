// The patch and bank file dialogs and what the panel does with the chosen file.
#include "EditorHarness.h"
#include "MirelTestParameters.h"
#include "editor/MirelEditor.h"

using namespace EditorHarness;

using MirelFileDialogs = EditorHarness::EditorFixture<MirelProcessor, MirelEditor>;

namespace
{
juce::AlertWindow* findAlert()
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* w = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            return w;
    return nullptr;
}
} // namespace

// Pins the flag words MirelPanel passes to the file chooser as plain integers, so any change to
// either set of flags fails here.
TEST_F (MirelFileDialogs, OpenAndSaveFlagsLetJuceOwnBrowserPickAName)
{
    EXPECT_EQ (MirelPanel::openFlags(), 5);
    // Save mode with overwrite warning (130), and able to select files so that
    // JUCE's own browser can pick a name.
    EXPECT_EQ (MirelPanel::saveFlags(), 130 | juce::FileBrowserComponent::canSelectFiles);
}

// A text file under the bank extension goes to the load callback as if chosen in the dialog; an
// error box must appear while the program, its name and the count of 128 programs stay as they
// were.
TEST_F (MirelFileDialogs, BadBankFileShowsTheErrorBoxAndKeepsTheBank)
{
    juce::TemporaryFile temp (".mirelbank");
    ASSERT_TRUE (temp.getFile().replaceWithText ("just some text, not a bank"));
    // Program 7 is selected first so the test can show that a failed bank load neither resets the
    // current program nor renames it.
    processor.setCurrentProgram (7);
    const auto nameBefore = processor.getProgramName (7);

    panel.onLoadBankChosen (temp.getFile());
    // The box is looked for only after pumping the message loop, so anything the callback posted
    // has run.
    pumpMessages (50);
    auto* alert = findAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Mirel");
    EXPECT_EQ (alert->getDescription(), "Mirel. This is not a Mirel bank."); // title, then the message
    EXPECT_EQ (processor.getCurrentProgram(), 7);
    EXPECT_EQ (processor.getProgramName (7), nameBefore);
    EXPECT_EQ (processor.getNumPrograms(), 128);
    // The box is closed and messages are pumped again, because the checks below need findAlert to
    // return nullptr before they can prove that nothing new opened.
    alert->exitModalState (0);
    pumpMessages (50);
    EXPECT_EQ (findAlert(), nullptr);

    // A path that is no existing file does nothing and shows nothing.
    panel.onLoadBankChosen (juce::File());
    // A directory is no existing file either, so it takes the same silent path as the empty
    // juce::File.
    panel.onLoadBankChosen (temp.getFile().getParentDirectory());
    pumpMessages (30);
    EXPECT_EQ (findAlert(), nullptr);
}

// Save callbacks get names with a wrong or missing extension and write under .mirelpatch or
// .mirelbank instead: "lead.txt" becomes "lead.mirelpatch" and no "lead.txt" is left, and "mine"
// becomes "mine.mirelbank".
TEST_F (MirelFileDialogs, ChosenFilesGetTheirExtensionAndLoadBack)
{
    // TemporaryFile only supplies an unused path here; createDirectory turns it into a folder, and
    // deleteRecursively removes it at the end.
    juce::TemporaryFile folderHolder;
    const auto folder = folderHolder.getFile();
    ASSERT_TRUE (folder.createDirectory());

    panel.onSavePatchChosen (folder.getChildFile ("lead.txt"));
    EXPECT_TRUE (folder.getChildFile ("lead.mirelpatch").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("lead.txt").exists());

    panel.onSaveBankChosen (folder.getChildFile ("mine"));
    EXPECT_TRUE (folder.getChildFile ("mine.mirelbank").existsAsFile());

    // A cancelled dialog writes nothing.
    const int before = folder.getNumberOfChildFiles (juce::File::findFiles);
    panel.onSavePatchChosen (juce::File());
    panel.onSaveBankChosen (juce::File());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), before);

    // Loading the saved patch brings back the value it held.
    const int volume = row ("Volume");
    // Volume is saved at 1.25 and then moved to 4.0, so only a working load can bring 1.25 back.
    setPlain (processor, volume, 1.25f);
    panel.onSavePatchChosen (folder.getChildFile ("quiet"));
    setPlain (processor, volume, 4.0f);
    panel.onLoadPatchChosen (folder.getChildFile ("quiet.mirelpatch"));
    EXPECT_NEAR (plain (processor, volume), 1.25f, 1e-4f);
    setPlain (processor, volume, 4.0f);
    // A missing file and a directory both leave Volume at 4.0, so a failed patch load changes no
    // parameter.
    panel.onLoadPatchChosen (folder.getChildFile ("missing.mirelpatch"));
    panel.onLoadPatchChosen (folder);
    EXPECT_FLOAT_EQ (plain (processor, volume), 4.0f);

    // A good bank file loads without a box, and the bank menu takes the built-in bank back.
    panel.onLoadBankChosen (folder.getChildFile ("mine.mirelbank"));
    pumpMessages (30);
    EXPECT_EQ (findAlert(), nullptr);
    // After a bank file is loaded, bankIndex reads -1; menu result 0 leaves it there, while result
    // 1 selects the built-in bank and sets it to 0.
    EXPECT_EQ (processor.bankIndex, -1);
    panel.onBankMenuResult (0);
    EXPECT_EQ (processor.bankIndex, -1);
    panel.onBankMenuResult (1);
    EXPECT_EQ (processor.bankIndex, 0);
    folder.deleteRecursively();
}

// Each dialog is opened in turn and JUCE's FileChooserDialogBox is found among the top-level
// windows to check its title, its save mode and that a file with the case's extension passes
// isFileSuitable. The test is skipped when zenity or kdialog exists, because the box searched for
// here may then not appear.
TEST_F (MirelFileDialogs, JuceOwnBrowserOpensWithTitleModeAndExtension)
{
    if (juce::File ("/usr/bin/zenity").exists() || juce::File ("/usr/bin/kdialog").exists())
        GTEST_SKIP() << "a native dialog program is installed";

    // findBrowser returns the first FileChooserDialogBox together with the FileBrowserComponent
    // found by a depth-first search of its children, or two nullptrs when no box is open.
    auto findBrowser = [] () -> std::pair<juce::Component*, juce::FileBrowserComponent*>
    {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            {
                // The search is held in a std::function so that the lambda can call itself on each
                // child.
                std::function<juce::FileBrowserComponent* (juce::Component&)> search = [&] (juce::Component& c) -> juce::FileBrowserComponent*
                {
                    if (auto* b = dynamic_cast<juce::FileBrowserComponent*> (&c))
                        return b;
                    for (auto* child : c.getChildren())
                        if (auto* b = search (*child))
                            return b;
                    return nullptr;
                };
                return { box, search (*box) };
            }
        return { nullptr, nullptr };
    };

    // Each case holds a pointer to a MirelPanel member function, which the loop calls through
    // (panel.*c.choose)().
    struct Case { void (MirelPanel::*choose)(); const char* title; bool save; const char* extension; };
    const Case cases[] = {
        { &MirelPanel::chooseSavePatchFile, "Save patch", true, ".mirelpatch" },
        { &MirelPanel::chooseSaveBankFile, "Save bank", true, ".mirelbank" },
        { &MirelPanel::chooseLoadPatchFile, "Load patch", false, ".mirelpatch" },
        { &MirelPanel::chooseLoadBankFile, "Load bank", false, ".mirelbank" },
    };
    juce::TemporaryFile candidate;
    for (auto& c : cases)
    {
        (panel.*c.choose)();
        pumpMessages (100);
        auto [box, browser] = findBrowser();
        ASSERT_NE (box, nullptr) << c.title;
        ASSERT_NE (browser, nullptr) << c.title;
        EXPECT_EQ (box->getName(), c.title);
        EXPECT_EQ (browser->isSaveMode(), c.save) << c.title;
        // isFileSuitable is asked about a file that really exists, so the candidate path gets the
        // case's extension and a one-character text before the check, and is deleted after it.
        const auto file = candidate.getFile().withFileExtension (c.extension);
        file.replaceWithText ("x");
        EXPECT_TRUE (browser->isFileSuitable (file)) << c.title;
        file.deleteFile();
        box->exitModalState (0);
        pumpMessages (50);
        // No chooser box may be left after exitModalState and pumping, so the next case finds a
        // box of its own.
        EXPECT_EQ (findBrowser().first, nullptr);
    }
}
