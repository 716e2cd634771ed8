// Drives an instrument's editor as a person would, without a window: synthesised mouse
// events at panel coordinates, look-ups of its controls, pictures of what it paints and
// recorders of what reaches the host and what asks to be repainted.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace EditorHarness
{
//==============================================================================
// The mouse. Every event comes from the main mouse source, at `at` in the component's own
// coordinates; `down` is where the button went down.

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };

inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> at, juce::Point<float> down,
                                    juce::ModifierKeys mods = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, now, down, now, clicks, at != down);
}

// The button goes down at `at` and stays down.
inline void press (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = leftButton)
{
    c.mouseDown (mouseEvent (c, at, at, mods));
}

// The button comes up at `at` after going down at `down`.
inline void release (juce::Component& c, juce::Point<float> at, juce::Point<float> down)
{
    c.mouseUp (mouseEvent (c, at, down));
}

inline void click (juce::Component& c, juce::Point<float> at)
{
    press (c, at);
    release (c, at, at);
}

// One move of the pointer to `at`, the button held since it went down at `down`.
inline void moveHeld (juce::Component& c, juce::Point<float> at, juce::Point<float> down,
                      juce::ModifierKeys mods = leftButton)
{
    c.mouseDrag (mouseEvent (c, at, down, mods));
}

// Press at `from` and move to `to` in `moves` even steps, holding Shift if asked; the button
// stays down.
inline void dragAndHold (juce::Component& c, juce::Point<float> from, juce::Point<float> to, bool shift = false,
                         int moves = 4)
{
    const juce::ModifierKeys held (juce::ModifierKeys::leftButtonModifier | (shift ? juce::ModifierKeys::shiftModifier : 0));
    press (c, from, held);
    for (int i = 1; i <= moves; ++i)
        moveHeld (c, from + (to - from) * ((float) i / (float) moves), from, held);
}

// A whole drag: press, move, release at `to`.
inline void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to, bool shift = false, int moves = 4)
{
    dragAndHold (c, from, to, shift, moves);
    c.mouseUp (mouseEvent (c, to, from, juce::ModifierKeys (shift ? juce::ModifierKeys::shiftModifier : 0)));
}

inline void wheel (juce::Component& c, float deltaX, float deltaY, juce::Point<float> at = { 5.0f, 5.0f },
                   bool reversed = false)
{
    juce::MouseWheelDetails details {};
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = reversed;
    c.mouseWheelMove (mouseEvent (c, at, at), details);
}

// A double-click as JUCE delivers it: two presses and releases, then the double-click.
inline void doubleClick (juce::Component& c, juce::Point<float> at)
{
    click (c, at);
    c.mouseDown (mouseEvent (c, at, at, leftButton, 2));
    c.mouseUp (mouseEvent (c, at, at, {}, 2));
    c.mouseDoubleClick (mouseEvent (c, at, at, {}, 2));
}

// The double-click callback alone, without the clicks that come before it.
inline void doubleClickEvent (juce::Component& c, juce::Point<float> at)
{
    c.mouseDoubleClick (mouseEvent (c, at, at, {}, 2));
}

inline void enter (juce::Component& c, juce::Point<float> at) { c.mouseEnter (mouseEvent (c, at, at)); }
inline void leave (juce::Component& c, juce::Point<float> at) { c.mouseExit (mouseEvent (c, at, at)); }
inline void hover (juce::Component& c, juce::Point<float> at) { c.mouseMove (mouseEvent (c, at, at)); }

//==============================================================================
// Controls of a panel, found by what they are rather than by where the table puts them.
// The instruments name a control's kind and parameter row as a member or a getter.

namespace detail
{
template <class C> auto kindOf (const C& c, int) -> decltype (juce::String (c.getKind())) { return c.getKind(); }
template <class C> auto kindOf (const C& c, long) -> decltype (juce::String (c.kind)) { return c.kind; }
template <class C> juce::String kindOf (const C&, ...) { return {}; } // a control without kinds
template <class C> auto rowOf (const C& c, int) -> decltype (int (c.getParameterIndex())) { return c.getParameterIndex(); }
template <class C> auto rowOf (const C& c, long) -> decltype (int (c.parameterIndex)) { return c.parameterIndex; }
} // namespace detail

// The control of a kind whose top-left corner lies at (x, y); null, and a failure, if none.
template <class Controls>
auto controlAt (const Controls& controls, const juce::String& kind, int x, int y) -> std::decay_t<decltype (*controls.begin())>
{
    for (auto* c : controls)
        if (detail::kindOf (*c, 0) == kind && c->getX() == x && c->getY() == y)
            return c;
    ADD_FAILURE() << "no " << kind << " at " << x << "," << y;
    return nullptr;
}

// The first control bound to a parameter row (and of a kind, if one is given).
template <class Controls>
auto& controlFor (const Controls& controls, int row, const char* kind = nullptr)
{
    for (auto* c : controls)
        if (detail::rowOf (*c, 0) == row && (kind == nullptr || detail::kindOf (*c, 0) == kind))
            return *c;
    ADD_FAILURE() << "no " << (kind != nullptr ? kind : "control") << " for row " << row;
    throw std::runtime_error ("no such control");
}

//==============================================================================
// Pictures.

// What the component's own paint() draws, without its children, on a clear image of its size.
inline juce::Image paintOnly (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paint (g);
    return image;
}

// The component with its children, drawn unscaled on a clear image of its size.
inline juce::Image paintWithChildren (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

// The component as it shows on screen, children and transforms included.
inline juce::Image snapshot (juce::Component& c) { return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f); }
inline juce::Image snapshot (juce::Component& c, juce::Rectangle<int> area) { return c.createComponentSnapshot (area, true, 1.0f); }

inline juce::Colour pixelOf (juce::Component& c, int x, int y) { return snapshot (c).getPixelAt (x, y); }

// Largest difference of any channel of any pixel between two images of one size.
inline int maxDifference (const juce::Image& a, const juce::Image& b)
{
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            worst = juce::jmax (worst, std::abs (p.getAlpha() - q.getAlpha()), std::abs (p.getRed() - q.getRed()));
            worst = juce::jmax (worst, std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()));
        }
    return worst;
}

// Pixels of an area more opaque than `minAlpha` whose colour lies within `tolerance` of `colour`
// in each of red, green and blue.
inline int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int minAlpha,
                      int tolerance)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            n += (p.getAlpha() > minAlpha && std::abs (p.getRed() - colour.getRed()) < tolerance
                  && std::abs (p.getGreen() - colour.getGreen()) < tolerance
                  && std::abs (p.getBlue() - colour.getBlue()) < tolerance) ? 1 : 0;
        }
    return n;
}

// Pixels that are not fully transparent.
inline int inkedPixels (const juce::Image& image)
{
    int inked = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            inked += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    return inked;
}

// Stands in for a component's image cache and records the repaints it is asked for; the
// component owns it.
struct RepaintRecorder : juce::CachedComponentImage
{
    static RepaintRecorder& attachTo (juce::Component& c)
    {
        auto* recorder = new RepaintRecorder (c);
        c.setCachedComponentImage (recorder);
        return *recorder;
    }

    void clear() { areas.clear(); partAreas.clear(); wholeRepaints = 0; }

    // The areas asked for cover `area`; with `orWhole`, a repaint of the whole component counts too.
    bool covers (juce::Rectangle<int> area, bool orWhole) const
    {
        juce::RectangleList<int> asked;
        for (auto& r : orWhole ? areas : partAreas)
            asked.add (r);
        return asked.containsRectangle (area);
    }

    juce::Component& component;
    std::vector<juce::Rectangle<int>> areas; // every request in order, a whole repaint as the component's bounds
    int wholeRepaints = 0;

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        areas.push_back (component.getLocalBounds());
        ++wholeRepaints;
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        partAreas.push_back (area);
        return false;
    }
    void releaseResources() override {}

private:
    explicit RepaintRecorder (juce::Component& c) : component (c) {}
    std::vector<juce::Rectangle<int>> partAreas;
};

//==============================================================================
// The editor's window: its size, the limits of its resizing and its aspect ratio.
struct WindowLimits
{
    int width = 0, height = 0, minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    double aspect = 0.0;
    bool resizable = false;

    bool operator== (const WindowLimits& o) const
    {
        return width == o.width && height == o.height && minWidth == o.minWidth && minHeight == o.minHeight
               && maxWidth == o.maxWidth && maxHeight == o.maxHeight && resizable == o.resizable
               && std::abs (aspect - o.aspect) <= 1.0e-12 * std::abs (o.aspect);
    }
    friend std::ostream& operator<< (std::ostream& s, const WindowLimits& l)
    {
        return s << l.width << "x" << l.height << " from " << l.minWidth << "x" << l.minHeight << " to " << l.maxWidth
                 << "x" << l.maxHeight << " at " << l.aspect << (l.resizable ? ", resizable" : ", fixed");
    }
};

inline WindowLimits windowLimitsOf (juce::AudioProcessorEditor& editor)
{
    WindowLimits l;
    l.width = editor.getWidth();
    l.height = editor.getHeight();
    l.resizable = editor.isResizable();
    if (auto* c = editor.getConstrainer())
    {
        l.minWidth = c->getMinimumWidth();
        l.minHeight = c->getMinimumHeight();
        l.maxWidth = c->getMaximumWidth();
        l.maxHeight = c->getMaximumHeight();
        l.aspect = c->getFixedAspectRatio();
    }
    return l;
}

//==============================================================================
// The message loop and what the host hears.

// Runs the message loop for a while (async updates, menus, alert windows).
inline void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// Closes the open menus and lets their windows go; true if any was open.
inline bool dismissMenus()
{
    const bool open = juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages (30);
    return open;
}

// Records gesture begins ('b'), value changes ('c') and gesture ends ('e') of every
// parameter, as the host sees them.
struct HostRecorder : juce::AudioProcessorListener
{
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
            if (e.type == 'c') { ++changes; if (! open) return false; }
        }
        return begins == 1 && ends == 1 && changes > 0 && ! open;
    }
};

// Counts what one parameter tells its listeners while it is alive: value changes, gesture
// begins and ends, and the deepest nesting of gestures.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCounter() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool starting) override
    {
        depth += starting ? 1 : -1;
        maxDepth = juce::jmax (maxDepth, depth);
        ++(starting ? begins : ends);
    }

    juce::AudioProcessorParameter& parameter;
    int changes = 0, begins = 0, ends = 0, depth = 0, maxDepth = 0;
};

//==============================================================================
// A processor with its editor, and a recorder of what the host hears. `panel` is the panel
// the editor shows, whether the editor offers it through getPanel() or as `panel`.

namespace detail
{
template <class E> auto panelOf (E& e, int) -> decltype ((e.getPanel())) { return e.getPanel(); }
template <class E> auto panelOf (E& e, long) -> decltype ((e.panel)) { return e.panel; }
} // namespace detail

template <class Processor, class Editor>
struct EditorFixture : ::testing::Test
{
    Processor processor;
    std::unique_ptr<Editor> editor { dynamic_cast<Editor*> (processor.createEditor()) };
    std::remove_reference_t<decltype (detail::panelOf (*editor, 0))>& panel = detail::panelOf (*editor, 0);
    HostRecorder host;

    void SetUp() override { processor.addListener (&host); }
    void TearDown() override { processor.removeListener (&host); }

    // The control a row of the panel's control table made.
    auto& control (int tableRow) { return *panel.getControls()[tableRow]; }
};

// A processor and a panel of its own, without an editor around it.
template <class Processor, class Panel>
struct PanelFixture : ::testing::Test
{
    Processor processor;
    std::unique_ptr<Panel> panel = std::make_unique<Panel> (processor);
};
} // namespace EditorHarness
