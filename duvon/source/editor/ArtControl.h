#pragma once

#include "DuvonControlTable.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class DuvonProcessor;

// One bitmap control of the panel, built from a kControlTable row and bound to its parameter.
class ArtControl : public juce::Component, public juce::SettableTooltipClient
{
public:
    ArtControl (DuvonProcessor& processor, const ControlInfo& row);
    ~ArtControl() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    // Value in parameter units, snapped and clamped to the parameter's range.
    float getParameterValue() const;
    // Position 0..1 of the value within the row's display range.
    float getNormalisedPosition() const;
    void sendValue (float value, bool partOfGesture);
    void stepChoice (int steps);
    // The list's menu: "N per bar" items for the clock divide, else the choices.
    juce::PopupMenu buildChoiceMenu() const;
    void showChoiceMenu();
    // What a list shows in its box.
    juce::String getListText() const;
    void onDivideMenuResult (int result);
    void onChoiceMenuResult (int result);
    void updateTooltip();
    void onParameterValueChanged (float);
    juce::Rectangle<int> getTextArea() const;

    const ControlInfo& getInfo() const noexcept { return info; }
    const juce::String& getKind() const noexcept { return kind; }
    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }

    // "Arial" where it is installed, else a metric-compatible stand-in.
    static juce::Font makeFont (float height, int styleFlags);
    // The embedded image of that resource name, decoded once through the image cache; null when absent.
    static juce::Image loadImage (const juce::String& resourceName);

private:
    float valueAt (float position) const;
    int roundedValue() const;

public:
    // The control's state, in construction order.
    juce::String kind;
    int parameterIndex = -1;
    juce::RangedAudioParameter* parameter = nullptr;
    DuvonProcessor& processor;
    ControlInfo info;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    juce::Image image;
    int numFrames = 1;
    int frameHeight = 0;
    float dragStartPosition = 0.0f;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtControl)
};
