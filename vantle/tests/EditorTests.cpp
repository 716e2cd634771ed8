/*
 * Tests the plugin editor: the window's size, limits and scaling, and a panel whose controls are
 * built from the control table and bound to processor parameters. Most tests use a fixture that
 * gives the processor eight named programs, selects the first, and then builds a panel on it. A
 * test sets a parameter's plain value and drives a control by calling its mouse handlers directly
 * with synthesized events. It then reads the value back, or inspects frames, tooltips, menus and
 * painted pixels. GestureCounter listens to one parameter so tests can check that gestures begin
 * once and end; tests that need a real popup window skip when no display exists.
 */
#include "VantleProcessor.h"
#include "VantleTestParameters.h"
#include "editor/VantleEditor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Resizes the bank to count entries and names each one by its zero-based index, so count 8 gives
// "Program 0" to "Program 7". Entries kept by resize only have their names overwritten. This lets
// menu and strip texts be checked against known names.
void givePrograms (VantleProcessor& p, int count)
{
    p.programs.resize ((size_t) count);
    for (int i = 0; i < count; ++i)
        p.programs[(size_t) i].name = "Program " + juce::String (i);
}

// Both the event component and the originator are c, so positions are in c's local coordinates and
// a drag distance is at minus down. The event time and the mouse-down time are the same instant,
// and pressure, orientation, rotation and tilt are fixed. clicks sets the click count that the
// double-click tests raise to 2.
juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> at, juce::Point<float> down,
                             juce::ModifierKeys mods = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now,
                             clicks, false);
}

// Only the two deltas are set; the value-initialised rest makes the wheel not reversed, not smooth
// and not inertial.
juce::MouseWheelDetails wheel (float dx, float dy)
{
    juce::MouseWheelDetails w {};
    w.deltaX = dx;
    w.deltaY = dy;
    return w;
}

// Popup menus need a real screen, so tests that open one check for a primary display first.
bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

// Counts the host gestures of one parameter and the deepest nesting seen.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    // The counter registers itself when constructed and unregisters when destroyed, so a counter
    // declared inside a block stops counting when the block ends.
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCounter() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override {}
    // depth rises on each begin and falls on each end. maxDepth of 1 means gestures never
    // overlapped, begins counts only the starts, and a final depth of 0 means every begin was
    // matched by an end.
    void parameterGestureChanged (int, bool starting) override
    {
        depth += starting ? 1 : -1;
        maxDepth = juce::jmax (maxDepth, depth);
        begins += starting ? 1 : 0;
    }
    // Held by reference, so the parameter must outlive the counter.
    juce::AudioProcessorParameter& parameter;
    int depth = 0, maxDepth = 0, begins = 0;
};

class VantleEditorTest : public ::testing::Test
{
protected:
    // The panel is built last, after the processor already has its eight programs and program 0 is
    // current.
    void SetUp() override
    {
        givePrograms (processor, 8);
        processor.setCurrentProgram (0);
        panel = std::make_unique<VantlePanel> (processor);
    }

    // The first control of a kind bound to a row.
    ArtControl& control (int row, const char* kind = nullptr)
    {
        for (auto* c : panel->getControls())
            if (c->parameterIndex == row && (kind == nullptr ? c->isInteractive() : c->kind == kind))
                return *c;
        throw std::runtime_error ("no such control");
    }

    // One press, one drag and one release, with the drag and release both at the press point moved
    // by dy; negative dy is upward. The shift modifier is passed to all three events so it applies
    // for the whole gesture.
    void drag (ArtControl& c, float dy, bool shift = false)
    {
        const juce::Point<float> down (20.0f, 20.0f);
        const juce::ModifierKeys mods (shift ? juce::ModifierKeys::shiftModifier : 0);
        c.mouseDown (mouseEvent (c, down, down, mods));
        c.mouseDrag (mouseEvent (c, down.translated (0.0f, dy), down, mods));
        c.mouseUp (mouseEvent (c, down.translated (0.0f, dy), down, mods));
    }

    // Sends only a mouse-down with no release; switches and the strip react on the press alone.
    void press (juce::Component& c, int x, int y)
    {
        const juce::Point<float> at ((float) x, (float) y);
        c.mouseDown (mouseEvent (c, at, at));
    }

    // Paints the component and its children into a cleared ARGB image of the component's own size,
    // so pixels can be checked with no window on screen.
    juce::Image paintOf (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paintEntireComponent (g, false);
        return image;
    }

    // Members are destroyed in reverse order, so the panel goes before the processor it refers to.
    // The unique_ptr also lets a test destroy the panel early while keeping the processor.
    VantleProcessor processor;
    std::unique_ptr<VantlePanel> panel;
};
} // namespace

//==============================================================================
TEST (VantleEditorWindow, OpensAtOneAndAHalfTimesWithLimitsAndFixedRatio)
{
    // The window opens at 1.5 times the 550 x 461 panel (825 x 691). It may shrink to about 0.75
    // times (412 x 345) and grow to about 2.5 times (1375 x 1152), always at the panel's ratio.
    VantleProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (dynamic_cast<VantleEditor*> (editor.get()), nullptr);
    EXPECT_EQ (editor->getWidth(), 825);
    EXPECT_EQ (editor->getHeight(), 691);
    EXPECT_TRUE (editor->isResizable());

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 412);
    EXPECT_EQ (constrainer->getMinimumHeight(), 345);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1375);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1152);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 550.0 / 461.0);

    auto& panel = static_cast<VantleEditor&> (*editor).getPanel();
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 550, 461));
    // Doubling the window leaves the panel at its own 550-pixel width and scales it with a
    // transform of exactly 2.
    editor->setSize (1100, 922);
    EXPECT_EQ (panel.getTransform(), juce::AffineTransform::scale (2.0f));
    EXPECT_EQ (panel.getWidth(), 550);

    // Painting the whole editor works without a display.
    juce::Image image (juce::Image::ARGB, 1100, 922, true);
    juce::Graphics g (image);
    editor->paintEntireComponent (g, false);
    // An opaque bottom-right corner shows that painting covers the whole scaled area.
    EXPECT_EQ (image.getPixelAt (1099, 921).getAlpha(), 255);
}

// Each control must match its table row in kind, parameter row and bounds. Only knobs, switches
// and lists take clicks, and no control passes clicks on to children. A control has no parameter
// exactly when its row is negative.
TEST_F (VantleEditorTest, BuildsEveryControlOfTheTableInOrder)
{
    const auto& controls = panel->getControls();
    ASSERT_EQ (controls.size(), kNumControls);
    for (int i = 0; i < kNumControls; ++i)
    {
        const auto& row = kControlTable[(size_t) i];
        SCOPED_TRACE (i);
        EXPECT_EQ (controls[i]->kind, row.kind);
        EXPECT_EQ (controls[i]->parameterIndex, row.parameterRow);
        EXPECT_EQ (controls[i]->getBounds(), juce::Rectangle<int> (row.x, row.y, row.width, row.height));
        EXPECT_EQ (controls[i]->getParentComponent(), panel.get());
        const bool interactive = controls[i]->kind == "knob" || controls[i]->kind == "switch" || controls[i]->kind == "list";
        EXPECT_EQ (controls[i]->isInteractive(), interactive);
        bool self = false, children = true;
        controls[i]->getInterceptsMouseClicks (self, children);
        EXPECT_EQ (self, interactive);
        EXPECT_FALSE (children);
        EXPECT_EQ (controls[i]->parameter == nullptr, row.parameterRow < 0);
    }
    // Rows 0 to 54 give each parameter exactly one control that takes input.
    for (int r = 0; r < kNumParameters; ++r)
        EXPECT_EQ (controls[r]->parameterIndex, r);
}

// Knobs show frames 0 to 60 across the display range. Cutoff maps 0, 5 and 10 to frames 0, 30 and
// 60. oscMix runs the other way, so 10 gives frame 0. Glide shows frame 0 for any value at or
// above 0 and reaches frame 60 at -1.5. A small positive osc2Tune value already gives the last
// frame.
TEST_F (VantleEditorTest, KnobFramesFollowTheDisplayRange)
{
    struct Case
    {
        int row;
        float value;
        int frame;
    };
    const Case cases[] = {
        { VantleRow::glide, 8.0f, 0 },   { VantleRow::glide, 4.0f, 0 },     { VantleRow::glide, 0.0f, 0 },
        { VantleRow::glide, -0.75f, 30 }, { VantleRow::glide, -1.5f, 60 },  { VantleRow::oscMix, 10.0f, 0 },
        { VantleRow::oscMix, 0.0f, 60 }, { VantleRow::cutoff, 0.0f, 0 },    { VantleRow::cutoff, 10.0f, 60 },
        { VantleRow::cutoff, 5.0f, 30 }, { VantleRow::osc2Tune, 0.042f, 60 },
    };
    for (const auto& c : cases)
    {
        // Tags each failure with the parameter id and the value tried.
        SCOPED_TRACE (juce::String (kParameterTable[(size_t) c.row].id) + " at " + juce::String (c.value));
        setPlain (processor, c.row, c.value);
        EXPECT_EQ (control (c.row).getFrameIndex(), c.frame);
    }
}

// A drag moves the value by a 150th of the display range per pixel; cutoff's range of 10 gives
// 10/150 per pixel, so 75 px goes from 5 to 10 and further drags stop at the end. Shift moves a
// fifth as far (75 px gives +1). Distances round to whole pixels (0.4 to none, 0.6 to one). Glide
// travels 1.5 over 150 px and is clamped at 0. Dragging from 8 starts from its displayed end, so
// it lands at -0.75.
TEST_F (VantleEditorTest, DragMovesOverHalfTheTravelIn75PixelsAndShiftIsFiner)
{
    struct Case
    {
        const char* what;
        int row;
        float start;
        float dy;
        bool shift;
        float expected;
    };
    const Case cases[] = {
        { "up to the end", VantleRow::cutoff, 5.0f, -75.0f, false, 10.0f },
        { "down to the start", VantleRow::cutoff, 5.0f, 75.0f, false, 0.0f },
        { "past the end stops", VantleRow::cutoff, 5.0f, -400.0f, false, 10.0f },
        { "shift: a fifth of the speed", VantleRow::cutoff, 5.0f, -75.0f, true, 6.0f },
        { "shift: 375 px to the end", VantleRow::cutoff, 5.0f, -375.0f, true, 10.0f },
        { "0.4 px counts as nothing", VantleRow::cutoff, 5.0f, -0.4f, false, 5.0f },
        { "0.6 px counts as one", VantleRow::cutoff, 5.0f, -0.6f, false, 5.0f + 10.0f / 150.0f },
        { "reversed travel: up lowers", VantleRow::oscMix, 5.0f, -75.0f, false, 0.0f },
        { "glide up to the slowest", VantleRow::glide, -0.75f, -75.0f, false, -1.5f },
        { "glide never above 0", VantleRow::glide, -0.75f, 500.0f, false, 0.0f },
        { "glide from off", VantleRow::glide, 8.0f, -75.0f, false, -0.75f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setPlain (processor, c.row, c.start);
        drag (control (c.row), c.dy, c.shift);
        EXPECT_NEAR (plain (processor, c.row), c.expected, 1.0e-4f);
    }
}

// The begin must come on the press and the end on the release, with none in between.
TEST_F (VantleEditorTest, DragIsOneGestureFromPressToRelease)
{
    auto& knob = control (VantleRow::cutoff);
    GestureCounter counter (*knob.parameter);
    drag (knob, -30.0f);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.depth, 0);
}

// Double-clicking glide sets its default of -0.18 inside a single gesture.
TEST_F (VantleEditorTest, DoubleClickSetsTheDefaultInOneGesture)
{
    auto& knob = control (VantleRow::glide);
    const juce::Point<float> at (20.0f, 20.0f);

    // JUCE's order: both presses and releases, then the double-click.
    {
        setPlain (processor, VantleRow::glide, -1.2f);
        GestureCounter counter (*knob.parameter);
        knob.mouseDown (mouseEvent (knob, at, at));
        knob.mouseUp (mouseEvent (knob, at, at));
        knob.mouseDown (mouseEvent (knob, at, at, {}, 2));
        knob.mouseUp (mouseEvent (knob, at, at, {}, 2));
        // Here the double-click comes after both releases, so its gesture must open and close on
        // its own without overlapping the earlier presses.
        knob.mouseDoubleClick (mouseEvent (knob, at, at, {}, 2));
        EXPECT_NEAR (plain (processor, VantleRow::glide), -0.18f, 1.0e-6f);
        EXPECT_EQ (counter.maxDepth, 1);
        EXPECT_EQ (counter.depth, 0);
    }
    // A double-click that arrives while its second press is still down.
    {
        setPlain (processor, VantleRow::glide, -1.2f);
        GestureCounter counter (*knob.parameter);
        knob.mouseDown (mouseEvent (knob, at, at, {}, 2));
        // Here the double-click comes during the press gesture; begins of 1 shows the reset joins
        // that gesture rather than starting a second one.
        knob.mouseDoubleClick (mouseEvent (knob, at, at, {}, 2));
        knob.mouseUp (mouseEvent (knob, at, at, {}, 2));
        EXPECT_NEAR (plain (processor, VantleRow::glide), -0.18f, 1.0e-6f);
        EXPECT_EQ (counter.maxDepth, 1);
        EXPECT_EQ (counter.begins, 1);
        EXPECT_EQ (counter.depth, 0);
    }
    // Only knobs answer a double-click.
    setPlain (processor, VantleRow::sync, 0.0f);
    auto& list = control (VantleRow::sync);
    list.mouseDoubleClick (mouseEvent (list, at, at, {}, 2));
    EXPECT_EQ (plain (processor, VantleRow::sync), 0.0f);
}

// Each wheel event moves one step however large its delta: a 60th of the display range for knobs
// (10/60 for cutoff), clamped at the ends. A zero vertical delta counts as down. Glide above 0
// jumps to 0 and moves toward -1.5. seqRate steps between menu rates: 32 goes to 64 or 24, and 5
// goes to 12 or 4. Choices move by one and stop at their last entry, and switches ignore the
// wheel.
TEST_F (VantleEditorTest, WheelMovesOneStepPerEvent)
{
    struct Case
    {
        const char* what;
        int row;
        float start;
        float dx, dy;
        float expected;
    };
    const Case cases[] = {
        { "knob up", VantleRow::cutoff, 5.0f, 0.0f, 1.0f, 5.0f + 10.0f / 60.0f },
        { "knob down, any size", VantleRow::cutoff, 5.0f, 0.0f, -40.0f, 5.0f - 10.0f / 60.0f },
        { "horizontal only counts as down", VantleRow::cutoff, 5.0f, 0.3f, 0.0f, 5.0f - 10.0f / 60.0f },
        { "knob at the top stays", VantleRow::cutoff, 10.0f, 0.0f, 1.0f, 10.0f },
        { "glide above 0 goes to 0", VantleRow::glide, 8.0f, 0.0f, -1.0f, 0.0f },
        { "glide up slows it", VantleRow::glide, 0.0f, 0.0f, 1.0f, -1.5f / 60.0f },
        { "seqRate 32 up", VantleRow::seqRate, 32.0f, 0.0f, 1.0f, 64.0f },
        { "seqRate 32 down", VantleRow::seqRate, 32.0f, 0.0f, -1.0f, 24.0f },
        { "seqRate 64 up stays", VantleRow::seqRate, 64.0f, 0.0f, 1.0f, 64.0f },
        { "seqRate 1 down stays", VantleRow::seqRate, 1.0f, 0.0f, -1.0f, 1.0f },
        { "seqRate 5 up", VantleRow::seqRate, 5.0f, 0.0f, 1.0f, 12.0f },
        { "seqRate 5 down", VantleRow::seqRate, 5.0f, 0.0f, -1.0f, 4.0f },
        { "seqRate 40 down", VantleRow::seqRate, 40.0f, 0.0f, -1.0f, 32.0f },
        { "choice up", VantleRow::sync, 0.0f, 0.0f, 1.0f, 1.0f },
        { "choice at the last stays", VantleRow::osc1Wave, 3.0f, 0.0f, 1.0f, 3.0f },
        { "choice down", VantleRow::seqDest, 5.0f, 0.0f, -1.0f, 4.0f },
        { "switch ignores the wheel", VantleRow::mono, 0.0f, 0.0f, 1.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setPlain (processor, c.row, c.start);
        auto& target = control (c.row);
        const juce::Point<float> at (10.0f, 10.0f);
        // The event point (10, 10) lies inside the control's own coordinates.
        target.mouseWheelMove (mouseEvent (target, at, at), wheel (c.dx, c.dy));
        EXPECT_NEAR (plain (processor, c.row), c.expected, 1.0e-4f);
    }
}

// A list's text comes from its value, and its menu ticks the item whose id matches it. Choices use
// the index plus one (sync 0 ticks id 1). seqRate uses the rate itself, so 5 shows "1/5" but ticks
// nothing.
TEST_F (VantleEditorTest, ListTextsAndMenuTicks)
{
    struct Case
    {
        int row;
        float value;
        const char* text;
        int tickedId; // 0: no item ticked
        int items;
    };
    const Case cases[] = {
        { VantleRow::seqRate, 32.0f, "1/32", 32, 10 }, { VantleRow::seqRate, 5.0f, "1/5", 0, 10 },
        { VantleRow::seqRate, 1.0f, "1/1", 1, 10 },    { VantleRow::sync, 0.0f, "On", 1, 2 },
        { VantleRow::sync, 1.0f, "Off", 2, 2 },        { VantleRow::osc1Octave, 4.0f, "+2", 5, 5 },
        { VantleRow::seqDest, 7.0f, "Ring", 8, 8 },    { VantleRow::seqTrigger, 0.0f, "Bpm", 1, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        setPlain (processor, c.row, c.value);
        auto& list = control (c.row);
        EXPECT_EQ (list.getListText(), c.text);
        const auto menu = list.createListMenu();
        int items = 0, ticked = 0;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            ++items;
            if (it.getItem().isTicked)
                ticked = it.getItem().itemID;
        }
        EXPECT_EQ (items, c.items);
        EXPECT_EQ (ticked, c.tickedId);
    }

    // Pins the ten rate items in order, each id being the rate and each text "1/" followed by it.
    juce::StringArray rateTexts;
    const auto rateMenu = control (VantleRow::seqRate).createListMenu();
    for (juce::PopupMenu::MenuItemIterator it (rateMenu); it.next();)
        rateTexts.add (juce::String (it.getItem().itemID) + "=" + it.getItem().text);
    EXPECT_EQ (rateTexts.joinIntoString (" "), "1=1/1 2=1/2 3=1/3 4=1/4 8=1/8 12=1/12 16=1/16 24=1/24 32=1/32 64=1/64");
}

// A menu result sets the value its item id stands for: rate id 12 gives 12, and sync id 1 gives
// index 0. A result of 0, from a dismissed menu, changes nothing.
TEST_F (VantleEditorTest, ListMenuResultsAndTheirSafety)
{
    auto& rate = control (VantleRow::seqRate);
    auto& sync = control (VantleRow::sync);
    setPlain (processor, VantleRow::seqRate, 32.0f);
    setPlain (processor, VantleRow::sync, 1.0f);

    rate.makeListMenuCallback() (12);
    EXPECT_EQ (plain (processor, VantleRow::seqRate), 12.0f);
    sync.makeListMenuCallback() (1);
    EXPECT_EQ (plain (processor, VantleRow::sync), 0.0f);
    sync.makeListMenuCallback() (0);
    EXPECT_EQ (plain (processor, VantleRow::sync), 0.0f);

    // A result that arrives after the control is gone does nothing.
    auto callback = rate.makeListMenuCallback();
    panel.reset();
    callback (64);
    EXPECT_EQ (plain (processor, VantleRow::seqRate), 12.0f);
}

// The peak switch shows frame 0 below 5 and frame 1 from 5 up. A press flips it to 10 or 0 in one
// gesture. Both polarity lamps show the opposite frame: 1 below 5 and 0 from 5 up.
TEST_F (VantleEditorTest, SwitchesAndPolarityLamps)
{
    struct Case
    {
        float value;
        int switchFrame;
        float afterClick;
        int polarityFrame;
    };
    const Case cases[] = {
        { 0.0f, 0, 10.0f, 1 }, { 4.99f, 0, 10.0f, 1 }, { 5.0f, 1, 0.0f, 0 }, { 10.0f, 1, 0.0f, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        setPlain (processor, VantleRow::peak, c.value);
        auto& peak = control (VantleRow::peak);
        EXPECT_EQ (peak.getFrameIndex(), c.switchFrame);
        GestureCounter counter (*peak.parameter);
        press (peak, 5, 5);
        EXPECT_EQ (plain (processor, VantleRow::peak), c.afterClick);
        EXPECT_EQ (counter.begins, 1);

        setPlain (processor, VantleRow::filterEnv, c.value);
        setPlain (processor, VantleRow::widthEnv, c.value);
        EXPECT_EQ (control (VantleRow::filterEnv, "polarity").getFrameIndex(), c.polarityFrame);
        EXPECT_EQ (control (VantleRow::widthEnv, "polarity").getFrameIndex(), c.polarityFrame);
    }
}

// A step lamp's disc hue follows the value's sign (green for positive, red for negative) and its
// brightness grows with size: 0.05 is a dim green, 1.5 is much brighter, -1 is a strong red and 0
// is far darker. The lit frame is separate.
TEST_F (VantleEditorTest, StepLampDiscColoursAndLitFrame)
{
    auto& lamp1 = control (VantleRow::step1, "step");
    auto& lamp2 = control (VantleRow::step2, "step");
    // A point on the disc clear of the highlight and the bezel.
    auto disc = [this] (ArtControl& c) { return paintOf (c).getPixelAt (10, 14); };

    setPlain (processor, VantleRow::step1, 0.05f);
    const auto dimGreen = disc (lamp1);
    EXPECT_GT (dimGreen.getGreen(), dimGreen.getRed());
    EXPECT_LT (dimGreen.getGreen(), 60);

    setPlain (processor, VantleRow::step1, 1.5f);
    const auto brightGreen = disc (lamp1);
    EXPECT_GT (brightGreen.getGreen(), dimGreen.getGreen() + 40);

    setPlain (processor, VantleRow::step2, -1.0f);
    const auto brightRed = disc (lamp2);
    EXPECT_GT (brightRed.getRed(), 80);
    EXPECT_LT (brightRed.getGreen(), 20);

    setPlain (processor, VantleRow::step2, 0.0f);
    EXPECT_LT (disc (lamp2).getRed(), brightRed.getRed() - 40);

    // The lit frame follows only the panel's flag.
    EXPECT_EQ (lamp2.getFrameIndex(), 0);
    setPlain (processor, VantleRow::step2, 2.0f);
    EXPECT_EQ (lamp2.getFrameIndex(), 0);
    lamp2.lit = true;
    EXPECT_EQ (lamp2.getFrameIndex(), 1);
}

TEST_F (VantleEditorTest, LampsAndLabelTakeNoClicksAndShowNoTooltip)
{
    for (auto* c : panel->getControls())
    {
        if (c->isInteractive())
            continue;
        SCOPED_TRACE (c->kind);
        EXPECT_TRUE (c->getTooltip().isEmpty());
        // A click at the control's centre lands on whatever lies below it, never on the control.
        const auto centre = c->getBounds().getCentre();
        EXPECT_NE (panel->getComponentAt (centre), c);
    }
    // The label paints its text and a click on it leaves everything alone.
    auto& label = *panel->getControls()[65];
    EXPECT_EQ (label.kind, "label");
    const auto image = paintOf (label);
    int inked = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            inked += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_GT (inked, 10);
    // A press on the panel inside the label's area must not change the program.
    const int before = processor.getCurrentProgram();
    press (*panel, 470, 240);
    EXPECT_EQ (processor.getCurrentProgram(), before);
}

// Tooltips read "Name: value text". The cutoff at 6 is compared with parameterValueToText, so the
// tooltip must use the processor's own formatting.
TEST_F (VantleEditorTest, TooltipsShowNameAndValueText)
{
    auto& cutoff = control (VantleRow::cutoff);
    setPlain (processor, VantleRow::cutoff, 5.0f);
    EXPECT_EQ (cutoff.getTooltip(), "Cutoff: 440 Hz");
    setPlain (processor, VantleRow::cutoff, 6.0f);
    EXPECT_EQ (cutoff.getTooltip(), "Cutoff: " + VantleProcessor::parameterValueToText (VantleRow::cutoff, 6.0f));
    setPlain (processor, VantleRow::seqRate, 16.0f);
    EXPECT_EQ (control (VantleRow::seqRate).getTooltip(), "Seq Rate: 1/16");
    setPlain (processor, VantleRow::mono, 10.0f);
    EXPECT_EQ (control (VantleRow::mono).getTooltip(), "Mono: Mono");
}

TEST_F (VantleEditorTest, StripTextFollowsTheProgram)
{
    // timerCallback is called directly because no timer runs here. The strip shows the one-based
    // program number, three spaces and the name; an empty name leaves the number and spaces.
    processor.setCurrentProgram (4);
    panel->timerCallback();
    EXPECT_EQ (panel->getProgramText(), "5   Program 4");
    processor.programs[4].name = {};
    panel->timerCallback();
    EXPECT_EQ (panel->getProgramText(), "5   ");
}

// The previous arrow spans x 3 to 24 and the next arrow 31 to 52, both on y 440 to 457. With eight
// programs, previous from 0 wraps to 7 and next from 7 wraps to 0. Points just outside an arrow
// leave program 3.
TEST_F (VantleEditorTest, ArrowsStepAndWrap)
{
    struct Case
    {
        int from;
        int x, y;
        int to;
    };
    const Case cases[] = {
        { 3, 24, 457, 2 }, { 3, 3, 440, 2 },  { 0, 10, 450, 7 },  { 3, 31, 440, 4 }, { 7, 52, 457, 0 },
        { 3, 25, 450, 3 }, { 3, 24, 458, 3 }, { 3, 28, 445, 3 }, { 3, 2, 445, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + "," + juce::String (c.y));
        processor.setCurrentProgram (c.from);
        press (*panel, c.x, c.y);
        EXPECT_EQ (processor.getCurrentProgram(), c.to);
    }

    // Without programs the arrows do nothing.
    processor.programs.clear();
    const int before = processor.getCurrentProgram();
    press (*panel, 10, 450);
    press (*panel, 40, 450);
    EXPECT_EQ (processor.getCurrentProgram(), before);
}

// Hit areas include their last pixel: previous is x 3 to 24, next is 31 to 52 and the program box
// is 60 to 543, all on y 440 to 457. One pixel past any edge, or in the gap at x 59, gives none.
TEST (VantlePanelStrip, PressAreasIncludeTheirLastPixel)
{
    using C = VantlePanel::StripCommand;
    const struct
    {
        int x, y;
        C command;
    } cases[] = {
        { 3, 440, C::previousProgram }, { 24, 457, C::previousProgram }, { 25, 450, C::none },
        { 24, 458, C::none },           { 2, 450, C::none },             { 24, 439, C::none },
        { 31, 440, C::nextProgram },    { 52, 457, C::nextProgram },     { 53, 450, C::none },
        { 60, 440, C::programMenu },    { 543, 440, C::programMenu },    { 543, 457, C::programMenu },
        { 544, 440, C::none },          { 300, 458, C::none },           { 59, 450, C::none },
    };
    for (const auto& c : cases)
        EXPECT_EQ (VantlePanel::stripCommandAt ({ c.x, c.y }), c.command) << c.x << "," << c.y;
}

// dismissAllActiveMenus reports whether a menu was open. The first check confirms none is open;
// presses just outside the box must open nothing, while one on its last column must open the menu.
TEST_F (VantleEditorTest, PressesOnTheProgramBoxOpenTheMenu)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    // A dismissed menu window goes away asynchronously, so the press that opens nothing comes first.
    ASSERT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    press (*panel, 544, 440);
    press (*panel, 300, 458);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    press (*panel, 543, 440);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
}

// With 128 programs, items 1 to 128 carry ids one above the index and program 40 ticks id 41.
// Breaks after the 32nd, 64th and 96th items make four columns. A separator and the load and save
// items follow, giving 131.
TEST_F (VantleEditorTest, ProgramMenuHasFourColumnsOf32AndTheFileCommands)
{
    givePrograms (processor, 128);
    processor.setCurrentProgram (40);
    std::vector<juce::PopupMenu::Item> items;
    const auto menu = panel->createProgramMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back (it.getItem());

    ASSERT_EQ (items.size(), 131u);
    for (int i = 0; i < 128; ++i)
    {
        EXPECT_EQ (items[(size_t) i].itemID, i + 1);
        EXPECT_EQ (items[(size_t) i].isTicked, i == 40);
        EXPECT_EQ (items[(size_t) i].shouldBreakAfter, i == 31 || i == 63 || i == 95) << i;
    }
    EXPECT_EQ (items[4].text, "5  Program 4");
    EXPECT_TRUE (items[128].isSeparator);
    EXPECT_EQ (items[129].itemID, VantlePanel::kLoadPatchMenuId);
    EXPECT_EQ (items[129].text, "Load patch file...");
    EXPECT_EQ (items[130].itemID, VantlePanel::kSavePatchMenuId);
    EXPECT_EQ (items[130].text, "Save patch file...");
}

TEST_F (VantleEditorTest, ProgramMenuResults)
{
    // A result selects the program one below its id, so 6 selects 5; results of 0 and -1 are
    // ignored.
    panel->onProgramMenuResult (6);
    EXPECT_EQ (processor.getCurrentProgram(), 5);
    panel->onProgramMenuResult (0);
    panel->onProgramMenuResult (-1);
    EXPECT_EQ (processor.getCurrentProgram(), 5);

    // The callback made before the panel is destroyed must have no effect after it: 3 selects
    // program 2, while 8 later changes nothing.
    auto callback = panel->makeProgramMenuCallback();
    callback (3);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
    panel.reset();
    callback (8);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
}

TEST_F (VantleEditorTest, PatchDialogsLoadAndSave)
{
    auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vantle-editor-tests");
    // Starts from an empty directory so that files from an earlier run cannot pass the existence
    // checks.
    dir.deleteRecursively();
    dir.createDirectory();

    processor.programs[0].name = "Lead: \"Bright\"/A?";
    // The proposed file is the current program's name made legal for a file name, with the patch
    // extension added, in the user's documents folder.
    const auto proposed = panel->proposedSaveFile();
    EXPECT_EQ (proposed.getFileName(), juce::File::createLegalFileName ("Lead: \"Bright\"/A?") + ".vantlepatch");
    EXPECT_FALSE (proposed.getFileName().containsAnyOf ("\"/?:"));
    EXPECT_EQ (proposed.getParentDirectory(), juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));

    // Another extension is replaced, a missing one added.
    processor.programs[0].name = "Saved";
    panel->saveChosenFile (dir.getChildFile ("one.txt"));
    EXPECT_TRUE (dir.getChildFile ("one.vantlepatch").existsAsFile());
    EXPECT_FALSE (dir.getChildFile ("one.txt").exists());
    panel->saveChosenFile (dir.getChildFile ("two"));
    EXPECT_TRUE (dir.getChildFile ("two.vantlepatch").existsAsFile());
    // An empty file choice is passed too; nothing is checked beyond the call returning.
    panel->saveChosenFile (juce::File());

    // The name the extension rule made is not overwritten without asking.
    const auto existing = dir.getChildFile ("three.vantlepatch");
    existing.replaceWithText ("keep me");
    juce::File asked;
    std::function<void()> replace;
    // The hook receives the file that would be overwritten and an action that writes it; the file
    // stays untouched until the action runs.
    panel->askBeforeReplacing = [&] (const juce::File& target, std::function<void()> r) {
        asked = target;
        replace = std::move (r);
    };
    panel->saveChosenFile (dir.getChildFile ("three.txt"));
    EXPECT_EQ (asked, existing);
    EXPECT_EQ (existing.loadFileAsString(), "keep me");
    ASSERT_TRUE (replace != nullptr);
    replace();
    EXPECT_TRUE (existing.loadFileAsString().contains ("<Vantle"));

    // The dialog itself warned about the exact name chosen: no second question.
    asked = juce::File();
    existing.replaceWithText ("again");
    // The chosen file already has the patch extension, so it is written at once without calling
    // the hook.
    panel->saveChosenFile (existing);
    EXPECT_EQ (asked, juce::File());
    EXPECT_TRUE (existing.loadFileAsString().contains ("<Vantle"));

    // Loading: only existing files are read.
    setPlain (processor, VantleRow::cutoff, 2.0f);
    // A directory and a missing file are both passed to loading, and neither may change cutoff
    // from 2.
    panel->loadChosenFile (dir);
    panel->loadChosenFile (dir.getChildFile ("missing.vantlepatch"));
    EXPECT_EQ (plain (processor, VantleRow::cutoff), 2.0f);
    dir.getChildFile ("load.vantlepatch").replaceWithText ("<Vantle name=\"Loaded\"><PARAM id=\"cutoff\" value=\"4\"/></Vantle>");
    panel->loadChosenFile (dir.getChildFile ("load.vantlepatch"));
    EXPECT_EQ (plain (processor, VantleRow::cutoff), 4.0f);
    // The loaded name reaches the strip only after the next timer refresh.
    panel->timerCallback();
    EXPECT_EQ (panel->getProgramText(), "1   Loaded");
    dir.deleteRecursively();
}

// Only the lamp for the published step is lit. Step 0 lights row 47 and step 7 lights row 54, so
// rows follow 47 plus the step, and -1 lights none. Each check reads every step lamp, so a lamp
// left lit from the previous step would fail it.
TEST_F (VantleEditorTest, StepLampsFollowThePublishedStep)
{
    auto litRows = [this] {
        juce::String rows;
        for (auto* c : panel->getControls())
            if (c->kind == "step" && c->lit)
                rows << c->parameterIndex << " ";
        return rows.trim();
    };
    EXPECT_EQ (litRows(), "");
    processor.displayStep = 3;
    panel->timerCallback();
    EXPECT_EQ (litRows(), "50");
    processor.displayStep = 0;
    panel->timerCallback();
    EXPECT_EQ (litRows(), "47");
    processor.displayStep = 7;
    panel->timerCallback();
    EXPECT_EQ (litRows(), "54");
    processor.displayStep = -1;
    panel->timerCallback();
    EXPECT_EQ (litRows(), "");
}

TEST_F (VantleEditorTest, PanelPaintsBackgroundStripAndArrows)
{
    // Program 1 is selected and the timer is run before painting so the strip holds text; each
    // probe point sits inside a single painted region.
    processor.setCurrentProgram (1);
    panel->timerCallback();
    const auto image = paintOf (*panel);
    EXPECT_EQ (image.getPixelAt (300, 445).getARGB(), 0xff0d1a0du);     // program box, clear of the text
    EXPECT_EQ (image.getPixelAt (2, 450).getARGB(), 0xff1c1c1cu);       // strip band
    EXPECT_EQ (image.getPixelAt (200, 437).getARGB(), 0xff3a3a3au);     // line along the top
    EXPECT_EQ (image.getPixelAt (18, 449).getARGB(), 0xff9adf8au);      // inside the previous arrow
    EXPECT_EQ (image.getPixelAt (38, 449).getARGB(), 0xff9adf8au);      // inside the next arrow
    EXPECT_EQ (image.getPixelAt (5, 300).getAlpha(), 255);              // background picture
}
