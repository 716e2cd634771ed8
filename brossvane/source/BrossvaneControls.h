#pragma once

#include "BrossvaneProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Decoded image of an embedded PNG by its file name; an unknown name gives a null image.
juce::Image loadPanelImage (const juce::String& fileName);

// Frame of a vertical film strip for v in 0..1 (frames = image height / frame height).
int filmStripFrameIndex (float v, const juce::Image& image, int frameHeight);

// Draws one frame unscaled at (x, y); nothing for a null image or outside the clip.
void drawFilmStripFrame (juce::Graphics& g, const juce::Image& image, int frameHeight, int frame, int x, int y);

namespace Brossvane
{
using ::drawFilmStripFrame;
using ::filmStripFrameIndex;
using ::loadPanelImage;

// A bitmap control bound to one parameter. The value it works with is
// v = (raw - low) / (high - low) of the parameter's table row, so Limit runs 10 -> 4.
class ArtControl : public juce::Component, public juce::SettableTooltipClient
{
public:
    ArtControl (BrossvaneProcessor& processor, int parameterIndex);
    ArtControl (BrossvaneProcessor* processor, int parameterIndex) : ArtControl (*processor, parameterIndex) {}
    ~ArtControl() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    virtual float getDragSensitivity() const { return 1.0f / 180.0f; } // v per pixel
    virtual bool isVerticalDrag() const { return true; }
    virtual bool isInverted() const { return true; } // upward drag raises the value

    float getNormalisedValue() const;
    void setNormalisedValue (float v); // one complete gesture
    float rawValueFor (float v) const;

    int getParameterIndex() const { return parameterIndex; }
    bool isDragging() const { return dragging; }
    bool isHovered() const { return hovered; }

    // Called on hover, press, drag and release, and on value changes while hovered or dragged.
    std::function<void (ArtControl&)> onActivity;

    BrossvaneProcessor* processor;
    int parameterIndex;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    float dragStartNorm = 0.0f; // v at the last press
    bool dragging = false, hovered = false;

    // The attachment's change callback (message thread).
    void onParameterChanged (float newValue);

protected:
    virtual void valueChanged() {}
    void activity();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtControl)
};

// Film-strip knob (63 frames of 40 pixels); the panel draws its shadow.
class Knob : public ArtControl
{
public:
    Knob (BrossvaneProcessor& processor, int parameterIndex);
    Knob (BrossvaneProcessor* processor, int parameterIndex) : Knob (*processor, parameterIndex) {}
    void paint (juce::Graphics&) override;

    juce::Point<int> shadowOffset { 13, 13 };

    // The shadow's rectangle in the parent's coordinates; it reaches past the knob.
    juce::Rectangle<int> getShadowBounds() const;

protected:
    void valueChanged() override;
};

// Numbered rod with a coloured cap; dragging down pulls it out.
class Drawbar : public ArtControl
{
public:
    Drawbar (BrossvaneProcessor& processor, int parameterIndex, const juce::String& capImageName);
    Drawbar (BrossvaneProcessor* processor, int parameterIndex, const juce::String& capImageName)
        : Drawbar (*processor, parameterIndex, capImageName) {}

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;

    float getDragSensitivity() const override { return 1.0f / 90.0f; }
    bool isInverted() const override { return false; }

    juce::Rectangle<int> getCapBounds() const;

    // Neighbouring drawbars overlap by this many pixels; the left strip of each one
    // belongs to the cap of its left neighbour.
    static constexpr int overlapWidth = 3;

    juce::Image capImage, stripImage;
    juce::Point<int> stripOffset { 0, 1 };
};

// Small vector-drawn trim pot.
class Trim : public ArtControl
{
public:
    Trim (BrossvaneProcessor& processor, int parameterIndex);
    Trim (BrossvaneProcessor* processor, int parameterIndex) : Trim (*processor, parameterIndex) {}
    void paint (juce::Graphics&) override;
};

// Two-frame button that selects one choice of a choice parameter.
class RadioButton : public juce::Component, public juce::SettableTooltipClient
{
public:
    RadioButton (BrossvaneProcessor& processor, int parameterIndex, int choiceIndex, const juce::String& imageName);
    RadioButton (BrossvaneProcessor* processor, int parameterIndex, int choiceIndex, const juce::String& imageName)
        : RadioButton (*processor, parameterIndex, choiceIndex, imageName) {}

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    bool isSelected() const;
    int getParameterIndex() const { return parameterIndex; }
    int getChoiceIndex() const { return choiceIndex; }

    BrossvaneProcessor* processor;
    int parameterIndex;
    int choiceIndex;
    juce::Image image;
    std::unique_ptr<juce::ParameterAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RadioButton)
};
} // namespace Brossvane
