#pragma once

#include "ControlTable.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class VantleProcessor;

// One bitmap control of the Vantle panel, bound to one parameter through an attachment.
// Its kind decides how it draws and answers the mouse: "list", "knob", "switch" take
// input; "polarity", "step" and "label" only show.
class ArtControl : public juce::Component,
                   public juce::SettableTooltipClient
{
public:
    ArtControl (VantleProcessor& processor, const ControlInfo& row);
    ~ArtControl() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    bool isInteractive() const;
    float getParameterValue() const;
    float getDisplayPosition() const;
    void updateTooltip();
    void showListMenu();

    // The choice menu of a list, and the callback its asynchronous result goes to; the
    // callback holds the control weakly and ignores results after it is gone.
    juce::PopupMenu createListMenu() const;
    std::function<void (int)> makeListMenuCallback();

    // The strip frame and the list text that paint uses.
    int getFrameIndex() const;
    juce::String getListText() const;

    void onParameterChanged();
    void onRateMenuResult (int result);
    void onChoiceMenuResult (int result);

    static juce::Font makeFont (float height, bool bold);
    // The same with JUCE's style flags (juce::Font::plain or juce::Font::bold).
    static juce::Font makeFont (float height, int styleFlags) { return makeFont (height, (styleFlags & juce::Font::bold) != 0); }
    static juce::Image loadImage (const juce::String& resourceName);

    juce::String kind;
    int parameterIndex;
    juce::RangedAudioParameter* parameter = nullptr;
    bool lit = false;

    VantleProcessor& processor;
    ControlInfo info;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    juce::Image image;
    int numFrames = 1;
    int frameHeight = 0;
    float dragStartPosition = 0.0f;
    bool dragging = false;

private:
    bool isSeqRateList() const;
    void setValue (float value);
    float displayValueAt (float position) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtControl)
};
