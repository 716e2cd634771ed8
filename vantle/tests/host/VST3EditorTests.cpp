// The Vantle editor as a VST3 host shows it: opened through the plug-in view, on screen.

#include "HostedPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
std::unique_ptr<juce::AudioPluginInstance> createVantle() { return loadHostedPlugin (VANTLE_VST3_PATH); }

bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

} // namespace

TEST (HostEditor, OpensAtItsOpeningSizeAndStaysThereOnScreen)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    auto plugin = createVantle();
    ASSERT_NE (plugin, nullptr);
    EXPECT_TRUE (plugin->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 825);
    EXPECT_EQ (editor->getHeight(), 691);

    // Put on the desktop, the view attaches to a real window and keeps its size.
    editor->setTopLeftPosition (20, 20);
    editor->addToDesktop (0);
    editor->setVisible (true);
    EXPECT_TRUE (editor->isShowing());
    EXPECT_EQ (editor->getWidth(), 825);
    EXPECT_EQ (editor->getHeight(), 691);

    editor->removeFromDesktop();
    editor.reset();
}

TEST (HostEditor, ClosingAndReopeningGivesAFreshEditorAtTheOpeningSize)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    auto plugin = createVantle();
    ASSERT_NE (plugin, nullptr);
    for (int round = 0; round < 2; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 825);
        EXPECT_EQ (editor->getHeight(), 691);
        editor.reset();
    }
}
