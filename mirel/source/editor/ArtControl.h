#pragma once

#include "MirelControlTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <map>
#include <memory>

class MirelProcessor;
class MirelPanel;

// One element of the panel, built from a kControlTable row: draws frames of an
// embedded image strip (or vector graphics) and turns mouse gestures into
// changes of its parameter or block of parameters.
class ArtControl : public juce::Component,
                   public juce::SettableTooltipClient
{
public:
    ArtControl (MirelProcessor& processor, MirelPanel& panel, const ControlInfo& row);
    ~ArtControl() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    // Parameter row under a point (control coordinates), -1 for none.
    int cellIndexAt (juce::Point<int> point) const;
    float getPlainValue() const;
    float getProportion() const;
    void setProportion (float proportion, bool inGesture);
    void setPlainValue (float value, bool inGesture);
    void setParameterByIndex (int row, float plainValue, bool inGesture);
    bool isLit() const;
    std::array<float, 64> computeHarmonicPreview() const;
    // The attachment's callback: refreshes the tooltip and the picture.
    void onParameterValueChanged (float plainValue);
    void updateTooltip();

    // Frame of the strip that paint draws now (-1 for kinds without frames).
    int currentFrame() const;
    // Meter frame for a level in dB: -20 dB and below frame 0, +3 dB and above the last.
    static int meterFrame (float db, int numFrames);
    // Top of a fader's thumb in control pixels.
    int faderThumbY() const;

    const juce::String kind;
    const juce::String command;
    const int parameterIndex;
    const int subIndex;

    static juce::Image loadResourceImage (const char* name);
    static juce::Image loadResourceImage (const juce::String& name) { return loadResourceImage (name.toRawUTF8()); }
    static const std::map<juce::String, juce::String>& commandTooltips();

    juce::RangedAudioParameter* parameter = nullptr;
    bool pressed = false;
    MirelProcessor& processor;
    MirelPanel& panel;
    const ControlInfo info;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    juce::Image image, gridImage, ringImage;
    int numFrames = 1;
    int frameHeight = 0;
    float gestureStart = 0.0f;
    int gestureRow = -1;
    bool gestureActive = false;

private:
    float rawValue (int row) const;
    bool isKnobLike() const;
    void drawFrame (juce::Graphics&, int frame) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtControl)
};

// The control's helpers, callable without a control.
inline juce::Image loadResourceImage (const char* name) { return ArtControl::loadResourceImage (name); }
inline const std::map<juce::String, juce::String>& commandTooltips() { return ArtControl::commandTooltips(); }
// The scope's 64 points from the processor's Green harmonic levels, normalised to a peak of 1.
std::array<float, 64> computeHarmonicPreview (const MirelProcessor& processor);
