#pragma once

#include "BrossvanePanel.h"

// The organ's editor: the fixed panel, scaled as a whole to the window's width.
class BrossvaneEditor : public juce::AudioProcessorEditor
{
public:
    explicit BrossvaneEditor (BrossvaneProcessor& processor);
    ~BrossvaneEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    Brossvane::Panel panel;
    juce::TooltipWindow tooltipWindow;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrossvaneEditor)
};
