/*
 * Shows the processor's panel in a resizable window that keeps the panel's aspect ratio. The panel
 * is laid out at its native size and scaled to fit the window.
 */
#include "MirelEditor.h"

#include "MirelProcessor.h"

MirelEditor::MirelEditor (MirelProcessor& p)
    : juce::AudioProcessorEditor (p), panel (p)
{
    addAndMakeVisible (panel);

    const int w = panel.getWidth(), h = panel.getHeight();
    setResizable (true, true);
    setResizeLimits (w / 2, h / 2, 2 * w, 2 * h);
    getConstrainer()->setFixedAspectRatio ((double) w / (double) h);
    setSize (w, h);
}

MirelEditor::~MirelEditor() = default;

void MirelEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000u));
}

void MirelEditor::resized()
{
    panel.setBounds (0, 0, MirelPanel::panelWidth, MirelPanel::panelHeight);
    // Scaling by width alone is enough because the constrainer fixes the aspect ratio; for
    // example, a 1566-pixel-wide window gives a scale of 2.
    panel.setTransform (juce::AffineTransform::scale ((float) getWidth() / (float) MirelPanel::panelWidth));
}

juce::AudioProcessorEditor* MirelProcessor::createEditor()
{
    return new MirelEditor (*this);
}
