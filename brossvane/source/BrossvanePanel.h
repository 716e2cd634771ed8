/*
 * Declares the panel component, which owns every control and overlay image, holds the read-out
 * state and polls the processor on a timer.
 */
#pragma once

#include "BrossvaneControls.h"

namespace Brossvane
{
// The fixed 610 x 379 bitmap panel: background and overlay images, the 30 controls,
// compact and circuit views, the read-out and the program strip.
class Panel : public juce::Component, public juce::Timer
{
public:
    explicit Panel (BrossvaneProcessor& processor);
    ~Panel() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void timerCallback() override;

    void applyCircuitView();
    void onControlActivity (ArtControl& control);
    // Pointer form for callers holding a control that may be null; null is ignored.
    void onControlActivity (ArtControl* control) { if (control != nullptr) onControlActivity (*control); }
    void showProgramMenu();
    void onProgramMenuResult (int result);
    juce::PopupMenu buildProgramMenu() const;
    std::function<void (int)> makeProgramMenuCallback();

    juce::String getProgramStripText() const;

    static constexpr int panelWidth = 610, panelHeight = 379;
    static const juce::Rectangle<int> programStrip, circuitSwitch, previousArrow, nextArrow;

    BrossvaneProcessor& processor;
    juce::Image background, knurlShadow, panelPush, credit, logo, compact, circuitBoard;
    juce::OwnedArray<Knob> knobs;
    juce::OwnedArray<Drawbar> drawbars;
    juce::OwnedArray<RadioButton> radioButtons;
    juce::OwnedArray<Trim> trims;

    // Non-owning: points at a control held in one of the owned arrays, or is null when no read-out
    // shows.
    ArtControl* readoutControl = nullptr;
    juce::String readoutText;
    juce::Rectangle<int> readoutBounds;
    // Starts at -1 so the first timer tick repaints the program strip.
    int lastProgram = -1;
    // The last circuit-view flag applied, compared with the processor's flag on each tick.
    bool circuitShown = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panel)
};
} // namespace Brossvane
