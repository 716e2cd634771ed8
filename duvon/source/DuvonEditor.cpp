/*
 * Builds the plug-in window, which holds one panel laid out at its fixed design size and scaled as
 * a whole to fill the window's width.
 */
#include "editor/DuvonEditor.h"

#include "DuvonProcessor.h"

juce::AudioProcessorEditor* DuvonProcessor::createEditor()
{
    return new DuvonEditor (*this);
}

DuvonEditor::DuvonEditor (DuvonProcessor& p)
    : juce::AudioProcessorEditor (p), panel (p)
{
    constexpr int w = DuvonPanel::kWidth, h = DuvonPanel::kHeight;

    addAndMakeVisible (panel);
    setResizable (true, true);
    // Sizes run from 3/4 to 5/2 of the design size, and the window opens at 3/2 of it.
    setResizeLimits (w * 3 / 4, h * 3 / 4, w * 5 / 2, h * 5 / 2);
    getConstrainer()->setFixedAspectRatio ((double) w / (double) h);
    setSize (w * 3 / 2, h * 3 / 2);
}

DuvonEditor::~DuvonEditor() = default;

void DuvonEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void DuvonEditor::resized()
{
    // Width alone gives the scale, and the fixed aspect ratio keeps the height in step: a window
    // twice kWidth wide draws the panel at 2x.
    const float scale = (float) getWidth() / (float) DuvonPanel::kWidth;

    panel.setBounds (0, 0, DuvonPanel::kWidth, DuvonPanel::kHeight);
    panel.setTransform (juce::AffineTransform::scale (scale));
}
