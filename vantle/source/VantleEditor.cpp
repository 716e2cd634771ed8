/*
 * Shows the panel at its native size, scaled uniformly to fill the window; the window keeps the
 * panel's aspect ratio and opens at one and a half times the panel's size.
 */
#include "VantleProcessor.h"
#include "editor/VantleEditor.h"

juce::AudioProcessorEditor* VantleProcessor::createEditor()
{
    return new VantleEditor (*this);
}

VantleEditor::VantleEditor (VantleProcessor& p)
    : juce::AudioProcessorEditor (p),
      panel (p)
{
    addAndMakeVisible (panel);
    const int w = panel.getWidth(), h = panel.getHeight();
    setResizable (true, true);
    // The window can range from three quarters to two and a half times the panel's size.
    setResizeLimits (w * 3 / 4, h * 3 / 4, w * 5 / 2, h * 5 / 2);
    if (auto* c = getConstrainer())
        c->setFixedAspectRatio ((double) w / (double) h);
    setSize (w * 3 / 2, h * 3 / 2);
}

VantleEditor::~VantleEditor() = default;

void VantleEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void VantleEditor::resized()
{
    // The panel keeps its own size and only the transform scales it, by window width over panel
    // width, so a window 1.5 times the panel's width gives s = 1.5.
    panel.setBounds (0, 0, panel.getWidth(), panel.getHeight());
    const float s = (float) getWidth() / (float) panel.getWidth();
    panel.setTransform (juce::AffineTransform::scale (s));
}
