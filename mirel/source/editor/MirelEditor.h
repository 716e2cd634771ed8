#pragma once

#include "MirelPanel.h"

// The editor: the panel at a fixed aspect ratio, scaled to the window.
class MirelEditor : public juce::AudioProcessorEditor
{
public:
    explicit MirelEditor (MirelProcessor& processor);
    ~MirelEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    MirelPanel& getPanel() { return panel; }

    MirelPanel panel;

private:

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MirelEditor)
};
