/*
 * Supplies the shared scaffolding for the editor tests: lookups of parameter rows and panel
 * controls, direct reads and host-notifying writes of parameter values, and synthetic mouse input
 * fed straight into a component's handlers without any window or display. EditorFixture builds a
 * processor, asks it for its editor and keeps a reference to the editor's panel. HostRecorder is
 * attached as a listener in SetUp, so every begin, change and end notification raised during a
 * gesture lands in one ordered list. Tests drive controls with drag, click, wheel or doubleClick,
 * then check both the stored plain value and the recorded gesture sequence.
 */
#pragma once

#include "MirelProcessor.h"
#include "editor/MirelEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Helpers for the editor tests: a processor with its editor, synthesised mouse
// events and a recorder of the host-side parameter notifications.
namespace EditorTest
{
// Looks up a parameter's row in the processor's table by its display name. A negative result
// records a non-fatal failure naming the parameter, and is still returned to the caller.
inline int row (const char* name)
{
    const int r = MirelProcessor::findParameterRow (name);
    EXPECT_GE (r, 0) << name;
    return r;
}

// Controls are identified by kind plus the exact top-left corner in panel coordinates, and the
// first match wins. When nothing matches, a failure is logged and nullptr is returned.
inline ArtControl* findControl (MirelPanel& panel, const juce::String& kind, int x, int y)
{
    for (auto* c : panel.getControls())
        if (c->kind == kind && c->getX() == x && c->getY() == y)
            return c;
    ADD_FAILURE() << "no " << kind << " at " << x << "," << y;
    return nullptr;
}

// Reads the stored plain value straight from the processor's raw parameter atoms, without any host
// notification.
inline float plain (MirelProcessor& p, int r) { return p.rawParameters[(size_t) r]->load(); }

// Writes a plain value the way a host would: it is converted to the parameter's 0..1 range and
// sent through setValueNotifyingHost, so listeners such as the panel and HostRecorder see the
// change.
inline void setPlain (MirelProcessor& p, int r, float v)
{
    auto* param = p.parameters.getParameter (kParameterTable[(size_t) r].id);
    param->setValueNotifyingHost (param->convertTo0to1 (v));
}

// A mouse event on a component; `down` is where the button went down.
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> pos, juce::Point<float> down,
                                    juce::ModifierKeys mods = {}, int clicks = 1)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    // The event and originating component are both c, and the event time equals the press time.
    // The last argument reports movement whenever pos differs from down.
    return juce::MouseEvent (source, pos, mods, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                             &c, &c, now, down, now, clicks, pos != down);
}

// Press at `from`, drag to `to` (in steps), release there.
inline void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to, bool shift = false)
{
    // The left button is held for the press and every drag step; shift is added only when asked.
    const juce::ModifierKeys held = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                                        | (shift ? juce::ModifierKeys::shiftModifier : 0));
    c.mouseDown (mouseEvent (c, from, from, held));
    // Sends four drag events at 1/4, 2/4, 3/4 and the full distance, each carrying the original
    // press point. Example: from (14, 14) to (14, -136) sends y = -23.5, -61, -98.5 and -136.
    for (int i = 1; i <= 4; ++i)
        c.mouseDrag (mouseEvent (c, from + (to - from) * ((float) i / 4.0f), from, held));
    // The release reports no button held, keeping only shift if it was used.
    c.mouseUp (mouseEvent (c, to, from, juce::ModifierKeys (shift ? juce::ModifierKeys::shiftModifier : 0)));
}

inline void click (juce::Component& c, juce::Point<float> at)
{
    // A press and release at the same point with no drag between; the release carries no button
    // modifier.
    c.mouseDown (mouseEvent (c, at, at, juce::ModifierKeys::leftButtonModifier));
    c.mouseUp (mouseEvent (c, at, at, {}));
}

inline void wheel (juce::Component& c, juce::Point<float> at, float deltaX, float deltaY)
{
    // Zero-initialised, so only the two deltas are non-zero; the event itself carries no
    // modifiers.
    juce::MouseWheelDetails w {};
    w.deltaX = deltaX;
    w.deltaY = deltaY;
    c.mouseWheelMove (mouseEvent (c, at, at), w);
}

inline void doubleClick (juce::Component& c, juce::Point<float> at)
{
    // Only the double-click handler is called, with a click count of 2 and no preceding down/up
    // pair.
    c.mouseDoubleClick (mouseEvent (c, at, at, {}, 2));
}

} // namespace EditorTest

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace EditorTest
{
// Runs the message loop for a while (async updates, menus, alert windows).
inline void pumpMessages (int milliseconds)
{
    // Deadline on the millisecond counter. Passing true makes a dispatch return at once on an
    // empty queue, and the thread then sleeps 1 ms instead of spinning.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// Records begin/change/end notifications as the host sees them.
struct HostRecorder : juce::AudioProcessorListener
{
    // type is 'b' for gesture begin, 'c' for a value change and 'e' for gesture end. index is the
    // host-side parameter index, not the table row; indexOf converts between them.
    struct Event { char type; int index; };
    std::vector<Event> events;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events.push_back ({ 'c', index }); }
    // Non-parameter change notifications are ignored.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ({ 'b', index }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ({ 'e', index }); }

    // True when every change to `index` lies inside exactly one begin/end pair.
    bool insideOneGesture (int index) const
    {
        int begins = 0, ends = 0, changes = 0;
        bool open = false;
        for (auto& e : events)
        {
            if (e.index != index)
                continue;
            if (e.type == 'b') { ++begins; open = true; }
            if (e.type == 'e') { ++ends; open = false; }
            // A change while no begin is open fails at once. Events for other indices are skipped,
            // so interleaved activity on other parameters does not matter.
            if (e.type == 'c') { ++changes; if (! open) return false; }
        }
        // Also requires at least one change and a closed pair, so a begin/end with no change
        // between, or two separate gestures, gives false.
        return begins == 1 && ends == 1 && changes > 0 && ! open;
    }
};

struct EditorFixture : ::testing::Test
{
    MirelProcessor processor;
    // Members initialise in declaration order, so editor must come before panel, whose reference
    // is bound from it on the next line.
    std::unique_ptr<MirelEditor> editor { dynamic_cast<MirelEditor*> (processor.createEditor()) };
    MirelPanel& panel = editor->getPanel();
    HostRecorder host;

    // The recorder listens only for the test body; TearDown runs before the fixture's members are
    // destroyed.
    void SetUp() override { processor.addListener (&host); }
    void TearDown() override { processor.removeListener (&host); }

    // Maps a table row to the parameter's host-side index, the number HostRecorder stores.
    int indexOf (int r) const
    {
        return processor.parameters.getParameter (kParameterTable[(size_t) r].id)->getParameterIndex();
    }
};
}
