#pragma once

#include "VantlePanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

class VantleProcessor;

// Holds the panel and scales it uniformly to the editor's width.
class VantleEditor : public juce::AudioProcessorEditor
{
public:
    explicit VantleEditor (VantleProcessor& processor);
    ~VantleEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    VantlePanel& getPanel() { return panel; }

    VantlePanel panel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantleEditor)
};
