/*
 * Hosts the panel on a black background with a 600 ms tooltip window, and lets the window resize
 * from 457 to 1220 pixels wide at the panel's 610 by 379 ratio.
 */
#include "BrossvaneEditor.h"

BrossvaneEditor::BrossvaneEditor (BrossvaneProcessor& p)
    : juce::AudioProcessorEditor (p), panel (p), tooltipWindow (this, 600)
{
    tooltipWindow.setName ("tooltip");
    addAndMakeVisible (panel);

    setResizable (true, true);
    setResizeLimits (457, 284, 1220, 758);
    if (auto* constrainer = getConstrainer())
        constrainer->setFixedAspectRatio (610.0 / 379.0);
    setSize (610, 379);
}

BrossvaneEditor::~BrossvaneEditor() = default;

void BrossvaneEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void BrossvaneEditor::resized()
{
    // Scaling by width alone is enough because the constrainer keeps the aspect ratio.
    panel.setTransform (juce::AffineTransform::scale ((float) getWidth() / 610.0f));
}

juce::AudioProcessorEditor* BrossvaneProcessor::createEditor()
{
    return new BrossvaneEditor (*this);
}
