/*
 * Editor test support: builds synthetic mouse events and feeds them straight to a component's
 * handlers, replaying presses, drags, clicks, double-clicks and wheel moves in the order real
 * input arrives. HostRecorder listens to the processor and logs gesture begins, changes and ends
 * as letters, so one string can be compared. EditorFixture owns a processor and its editor, and
 * attaches the recorder for each test's duration. Image helpers paint a control alone and measure
 * how far two pictures differ.
 */
#pragma once

#include "DuvonProcessor.h"
#include "DuvonTestParameters.h"
#include "editor/DuvonEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A processor with its editor, synthesised mouse events and a recorder of what the host hears.
namespace DuvonEditorTest
{
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> pos, juce::Point<float> down,
                                    juce::ModifierKeys mods = {}, int clicks = 1)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    // Both the event and originating component are the target, and both times are now. The event
    // counts as dragged only when the position differs from the press point.
    return juce::MouseEvent (source, pos, mods, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                             &c, &c, now, down, now, clicks, pos != down);
}

// Press at `from`, drag to `to` in a few moves, release there.
inline void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to, bool shift = false)
{
    // The left button stays held through the moves, and shift is added only on request.
    const juce::ModifierKeys held (juce::ModifierKeys::leftButtonModifier | (shift ? juce::ModifierKeys::shiftModifier : 0));
    c.mouseDown (mouseEvent (c, from, from, held));
    // Five equal moves, the last landing exactly on the target, so the value path doesn't depend
    // on step count.
    for (int i = 1; i <= 5; ++i)
        c.mouseDrag (mouseEvent (c, from + (to - from) * ((float) i / 5.0f), from, held));
    // The release drops the button flag but keeps shift, as a real mouse-up reports it.
    c.mouseUp (mouseEvent (c, to, from, juce::ModifierKeys (shift ? juce::ModifierKeys::shiftModifier : 0)));
}

inline void click (juce::Component& c, juce::Point<float> at)
{
    c.mouseDown (mouseEvent (c, at, at, juce::ModifierKeys::leftButtonModifier));
    c.mouseUp (mouseEvent (c, at, at));
}

inline void doubleClick (juce::Component& c, juce::Point<float> at)
{
    click (c, at);
    click (c, at);
    // The double-click event comes after both clicks, in the order real input delivers it.
    c.mouseDoubleClick (mouseEvent (c, at, at, {}, 2));
}

inline void wheel (juce::Component& c, float deltaX, float deltaY)
{
    juce::MouseWheelDetails w {};
    w.deltaX = deltaX;
    w.deltaY = deltaY;
    // The wheel event lands at (5, 5) in component coordinates, inside every control.
    c.mouseWheelMove (mouseEvent (c, { 5.0f, 5.0f }, { 5.0f, 5.0f }), w);
}

// Records gesture begins ('b'), value changes ('c') and gesture ends ('e') as the host sees them.
struct HostRecorder : juce::AudioProcessorListener
{
    // One record per notification: its kind letter and the parameter index.
    struct Event { char type; int index; };
    std::vector<Event> events;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events.push_back ({ 'c', index }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ({ 'b', index }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ({ 'e', index }); }

    // The event types seen, e.g. "bccce" for one drag.
    juce::String sequence() const
    {
        juce::String s;
        for (auto& e : events)
            s << juce::String::charToString ((juce::juce_wchar) e.type);
        return s;
    }

    int changes() const
    {
        int n = 0;
        for (auto& e : events)
            n += e.type == 'c' ? 1 : 0;
        return n;
    }
};

struct EditorFixture : ::testing::Test
{
    DuvonProcessor processor;
    // createEditor must return a DuvonEditor, otherwise the cast is null and the panel reference
    // below breaks. The processor is declared first, so it is built before the editor and
    // destroyed after it.
    std::unique_ptr<DuvonEditor> editor { dynamic_cast<DuvonEditor*> (processor.createEditor()) };
    DuvonPanel& panel = editor->getPanel();
    HostRecorder host;

    // The recorder hears only what happens after setup and is detached before the members are
    // destroyed.
    void SetUp() override { processor.addListener (&host); }
    void TearDown() override { processor.removeListener (&host); }

    // Indexes the panel's control list by table row.
    ArtControl& control (int tableRow) { return *panel.getControls()[tableRow]; }
};

// Largest per-channel difference between two images of one size.
inline int maxDifference (const juce::Image& a, const juce::Image& b)
{
    int worst = 0;
    // Walks only a's size, so b must be at least as large.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            worst = juce::jmax (worst, std::abs (p.getAlpha() - q.getAlpha()), std::abs (p.getRed() - q.getRed()));
            worst = juce::jmax (worst, std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()));
        }
    return worst;
}

// The control painted on its own into a transparent image of its size.
inline juce::Image paintControl (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    // Calls paint directly, so only the control's own drawing lands on the cleared, transparent
    // image.
    juce::Graphics g (image);
    c.paint (g);
    return image;
}
}
