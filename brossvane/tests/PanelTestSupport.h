/*
 * Helpers that call a component's mouse handlers directly with built events, and that read back
 * parameter values, knobs and pixels, so tests can drive the panel without a real mouse or host.
 * drag and click call mouseDown, mouseDrag and mouseUp in the order of a real gesture. raw reads
 * the processor's atomic plain value, while set goes through the parameter so that listeners hear
 * the change.
 */
#pragma once

#include "BrossvaneEditor.h"
#include "BrossvaneLayout.h"

#include <gtest/gtest.h>

// Synthesised mouse events and small look-ups for the panel and control tests.
namespace PanelTest
{
// Builds an event whose event component and originator are both c, with the event and mouse-down
// times equal; the final flag marks it as dragged whenever pos differs from down.
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> pos, juce::Point<float> down,
                                    juce::ModifierKeys mods = {}, int clicks = 1)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, pos, mods, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c, now,
                             down, now, clicks, pos != down);
}

// Press at `from`, drag to `to` in steps, optionally without releasing.
inline void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to, bool shift = false,
                  bool release = true)
{
    const juce::ModifierKeys held (juce::ModifierKeys::leftButtonModifier | (shift ? juce::ModifierKeys::shiftModifier : 0));
    c.mouseDown (mouseEvent (c, from, from, held));
    // Four equal steps, each measured from the press point: from (0,0) to (40,0) gives drags at x
    // = 10, 20, 30 and 40, so the last drag lands exactly on to.
    for (int i = 1; i <= 4; ++i)
        c.mouseDrag (mouseEvent (c, from + (to - from) * ((float) i / 4.0f), from, held));
    // Without the release the component stays pressed for later calls; the release itself carries
    // no modifiers.
    if (release)
        c.mouseUp (mouseEvent (c, to, from, {}));
}

inline void click (juce::Component& c, juce::Point<float> at)
{
    c.mouseDown (mouseEvent (c, at, at, juce::ModifierKeys::leftButtonModifier));
    c.mouseUp (mouseEvent (c, at, at, {}));
}

inline void wheel (juce::Component& c, float deltaY, bool reversed = false)
{
    juce::MouseWheelDetails w {};
    w.deltaY = deltaY;
    w.isReversed = reversed;
    c.mouseWheelMove (mouseEvent (c, { 5, 5 }, { 5, 5 }), w);
}

inline float raw (BrossvaneProcessor& p, int row) { return p.rawParameters[row]->load(); }

inline void set (BrossvaneProcessor& p, int row, float v)
{
    auto* parameter = p.apvts.getParameter (kParameterTable[row].id);
    // The plain value v is converted to the parameter's 0..1 range before setting, and
    // setValueNotifyingHost tells listeners and the host of the change.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (v));
}

inline Brossvane::Knob& knob (Brossvane::Panel& panel, int row)
{
    for (auto* k : panel.knobs)
        if (k->getParameterIndex() == row)
            return *k;
    // Records a non-fatal failure and falls back to the first knob so the caller still gets a
    // reference; this assumes panel.knobs is not empty.
    ADD_FAILURE() << "no knob for row " << row;
    return *panel.knobs[0];
}

inline juce::Image paint (juce::Component& c)
{
    // Rendering at scale 1 maps image pixels one-to-one to component coordinates.
    return c.createComponentSnapshot (c.getLocalBounds(), false, 1.0f);
}

// The panel's pixel at (x, y) after painting it.
inline juce::Colour pixel (Brossvane::Panel& panel, int x, int y) { return paint (panel).getPixelAt (x, y); }
} // namespace PanelTest
