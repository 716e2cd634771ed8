/*
 * Declares the editor, which owns a single DuvonPanel as a public member; getPanel returns that
 * same object.
 */
#pragma once

#include "DuvonPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Shows the panel scaled uniformly to the editor's width.
class DuvonEditor : public juce::AudioProcessorEditor
{
public:
    explicit DuvonEditor (DuvonProcessor& processor);
    ~DuvonEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    DuvonPanel& getPanel() noexcept { return panel; }

    DuvonPanel panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DuvonEditor)
};
