// The patch file dialogs: the proposed name, the extension rule and loading.
#include "EditorHarness.h"
#include "VantleProcessor.h"
#include "VantleTestParameters.h"
#include "editor/VantlePanel.h"

using namespace EditorHarness;

using VantlePatchFiles = EditorHarness::PanelFixture<VantleProcessor, VantlePanel>;

// The test walks the save path from the proposed name to an overwrite and then the load path. It
// works inside a temporary folder that is removed first and again at the end, so files left by
// earlier runs cannot make an existence check pass.
TEST_F (VantlePatchFiles, SaveAddsTheExtensionAsksBeforeReplacingAndLoadReadsOnlyFiles)
{
    auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vantle-editor-tests");
    dir.deleteRecursively();
    dir.createDirectory();

    // The name holds characters that file names may not contain. The proposed file must be the
    // legal-file-name form of it plus the patch extension, placed in the user's documents folder.
    processor.programs[0].name = "Lead: \"Bright\"/A?";
    const auto proposed = panel->proposedSaveFile();
    EXPECT_EQ (proposed.getFileName(), juce::File::createLegalFileName ("Lead: \"Bright\"/A?") + ".vantlepatch");
    EXPECT_FALSE (proposed.getFileName().containsAnyOf ("\"/?:"));
    EXPECT_EQ (proposed.getParentDirectory(), juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));

    // Another extension is replaced, a missing one added.
    processor.programs[0].name = "Saved";
    panel->saveChosenFile (dir.getChildFile ("one.txt"));
    EXPECT_TRUE (dir.getChildFile ("one.vantlepatch").existsAsFile());
    EXPECT_FALSE (dir.getChildFile ("one.txt").exists());
    panel->saveChosenFile (dir.getChildFile ("two"));
    EXPECT_TRUE (dir.getChildFile ("two.vantlepatch").existsAsFile());
    // An empty juce::File is passed here; the test only requires that the call returns.
    panel->saveChosenFile (juce::File());

    // The name the extension rule made is not overwritten without asking.
    const auto existing = dir.getChildFile ("three.vantlepatch");
    existing.replaceWithText ("keep me");
    juce::File asked;
    std::function<void()> replace;
    // The hook keeps the target and the replace action instead of asking anything, so the test can
    // see that the file stays untouched until the action is run.
    panel->askBeforeReplacing = [&] (const juce::File& target, std::function<void()> r) {
        asked = target;
        replace = std::move (r);
    };
    panel->saveChosenFile (dir.getChildFile ("three.txt"));
    EXPECT_EQ (asked, existing);
    EXPECT_EQ (existing.loadFileAsString(), "keep me");
    ASSERT_TRUE (replace != nullptr);
    replace();
    // Running the kept action writes the patch, whose root element starts with "<Vantle".
    EXPECT_TRUE (existing.loadFileAsString().contains ("<Vantle"));

    // The dialog itself warned about the exact name chosen: no second question.
    asked = juce::File();
    existing.replaceWithText ("again");
    // The exact name already carries the extension, so saving goes straight through: asked stays
    // empty and the file is rewritten.
    panel->saveChosenFile (existing);
    EXPECT_EQ (asked, juce::File());
    EXPECT_TRUE (existing.loadFileAsString().contains ("<Vantle"));

    // Loading: only existing files are read.
    setPlain (processor, VantleRow::cutoff, 2.0f);
    // A folder and a missing file are both passed, and neither may move cutoff from 2.
    panel->loadChosenFile (dir);
    panel->loadChosenFile (dir.getChildFile ("missing.vantlepatch"));
    EXPECT_EQ (plain (processor, VantleRow::cutoff), 2.0f);
    dir.getChildFile ("load.vantlepatch").replaceWithText ("<Vantle name=\"Loaded\"><PARAM id=\"cutoff\" value=\"4\"/></Vantle>");
    panel->loadChosenFile (dir.getChildFile ("load.vantlepatch"));
    EXPECT_EQ (plain (processor, VantleRow::cutoff), 4.0f);
    // The program text is refreshed by the timer, so it runs before reading. "1   Loaded" is the
    // one-based number of program 0 followed by the loaded name.
    panel->timerCallback();
    EXPECT_EQ (panel->getProgramText(), "1   Loaded");
    dir.deleteRecursively();
}
