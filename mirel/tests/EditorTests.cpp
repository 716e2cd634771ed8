/*
 * Exercises the editor end to end on top of EditorFixture. Early groups cover layout and scaling,
 * the set of controls built from the parameter table, and how each control kind turns a value into
 * an animation frame or painted pixels. Gesture tests check how mouse input turns back into
 * host-notified parameter changes. The command tests cover program text, the program and bank
 * menus, the patch and bank file callbacks, and the guard that keeps menus and file dialogs from
 * reaching a destroyed panel. Values go in through setPlain and come back through plain, rendering
 * is checked by painting into images and counting pixels near a colour, and asynchronous work is
 * settled with pumpMessages.
 */
#include "EditorTestSupport.h"

#include <map>

using namespace EditorTest;

namespace
{
// Counts pixels in area that are more than half opaque and within 39 of target on each of red,
// green and blue. The tolerance absorbs antialiasing, so tests compare the count against small
// thresholds rather than exact values.
int countColoured (const juce::Image& img, juce::Rectangle<int> area, juce::Colour target)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = img.getPixelAt (x, y);
            if (c.getAlpha() > 0x80 && std::abs ((int) c.getRed() - (int) target.getRed()) < 40
                && std::abs ((int) c.getGreen() - (int) target.getGreen()) < 40
                && std::abs ((int) c.getBlue() - (int) target.getBlue()) < 40)
                ++n;
        }
    return n;
}

// Paints only the control's own paint routine into a cleared ARGB image of its size, so pixels the
// control leaves alone keep alpha 0.
juce::Image paintControl (ArtControl& c)
{
    juce::Image img (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (img);
    c.paint (g);
    return img;
}

// Returns the first top-level window that is an AlertWindow, or nullptr when there is none.
juce::AlertWindow* findAlert()
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* w = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            return w;
    return nullptr;
}

// Closes the open menus (their windows go away on the message loop).
bool anyMenuOpen()
{
    // dismissAllActiveMenus reports whether any menu was open, and the pump lets the menu windows
    // actually close so the next check starts clean. Tests also call this once up front just to
    // clear leftovers.
    const bool open = juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages (30);
    return open;
}
} // namespace

//==============================================================================
using MirelEditorLayout = EditorFixture;

TEST_F (MirelEditorLayout, SizeScaleLimitsAndAspect)
{
    EXPECT_EQ (editor->getWidth(), 783);
    EXPECT_EQ (editor->getHeight(), 559);
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The limits are half and double the base size, with integer truncation: 783 / 2 = 391 and 559
    // / 2 = 279; doubled, 1566 and 1118.
    EXPECT_EQ (constrainer->getMinimumWidth(), 391);
    EXPECT_EQ (constrainer->getMinimumHeight(), 279);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1566);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1118);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 783.0 / 559.0);
    EXPECT_TRUE (editor->isResizable());

    editor->setVisible (true);
    // At the maximum size, the panel keeps its 783 x 559 bounds and is scaled by an affine
    // transform of 2 instead of being laid out again.
    editor->setSize (1566, 1118);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 783, 559));
    EXPECT_FLOAT_EQ (panel.getTransform().mat00, 2.0f);
    EXPECT_FLOAT_EQ (panel.getTransform().mat11, 2.0f);

    // A point of the editor at scale 2 lands on the control under it in panel coordinates.
    auto* volume = findControl (panel, "knob", 375, 243);
    ASSERT_NE (volume, nullptr);
    // Editor point (810, 546) maps to panel point (405, 273), which lies inside the volume knob
    // whose corner is at (375, 243).
    EXPECT_EQ (editor->getComponentAt (juce::Point<int> (2 * 405, 2 * 273)), volume);

    // The black surround and the panel paint into an image without a display.
    const auto shot = editor->createComponentSnapshot (editor->getLocalBounds());
    // The snapshot has the scaled editor's width, not the panel's own 783.
    EXPECT_EQ (shot.getWidth(), 1566);
}

TEST_F (MirelEditorLayout, OneControlPerRowExceptTheNameArea)
{
    std::map<juce::String, int> kinds;
    for (auto* c : panel.getControls())
        ++kinds[c->kind];
    // 168 + 40 + 37 + 5 + six pairs + 1 scope = 263, the total checked next, so a kind added to or
    // removed from the table changes both checks.
    const std::map<juce::String, int> expected { { "led", 168 }, { "knob", 40 }, { "fader", 37 }, { "button", 5 },
                                                 { "levels", 2 }, { "vtop", 2 }, { "vbottom", 2 }, { "vinner", 2 },
                                                 { "meter", 2 }, { "matrix", 2 }, { "scope", 1 } };
    EXPECT_EQ (kinds, expected);
    EXPECT_EQ (panel.getControls().size(), 263);
    // Checked as a plain rectangle of the panel covering x 251..367 and y 16..34; the menu hit
    // test later probes these exact edges.
    EXPECT_EQ (panel.getNameArea(), juce::Rectangle<int> (251, 16, 117, 19));

    // Table order is stacking order: each control lies above the ones before it.
    for (int i = 1; i < panel.getControls().size(); ++i)
        EXPECT_LT (panel.getIndexOfChildComponent (panel.getControls()[i - 1]),
                   panel.getIndexOfChildComponent (panel.getControls()[i]));

    // Meters and the waveform display let clicks through; keys and lamps show a hand.
    bool self = false, children = false;
    // getInterceptsMouseClicks writes both flags through references; only the self flag is
    // asserted.
    findControl (panel, "meter", 364, 232)->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    findControl (panel, "scope", 420, 25)->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
}

TEST_F (MirelEditorLayout, TooltipsNameTheValueOrTheCommand)
{
    EXPECT_EQ (findControl (panel, "button", 150, 28)->getTooltip(), "Copy the patch to the next slot");
    EXPECT_EQ (findControl (panel, "button", 230, 28)->getTooltip(), "Save the bank");

    auto* volume = findControl (panel, "knob", 375, 243);
    setPlain (processor, row ("Volume"), 2.5f);
    // Continuous values show two decimals in the tooltip.
    EXPECT_EQ (volume->getTooltip(), "Volume: 2.50");

    auto* matrix = findControl (panel, "matrix", 69, 341);
    setPlain (processor, row ("S&H > Osc 2 Pitch"), -37.0f);
    matrix->mouseMove (mouseEvent (*matrix, { 25.0f, 7 * 18 + 5.0f }, { 25.0f, 7 * 18 + 5.0f }));
    EXPECT_EQ (matrix->getTooltip(), "S&H > Osc 2 Pitch: -37");
    matrix->mouseMove (mouseEvent (*matrix, { 219.0f, 5.0f }, { 219.0f, 5.0f }));
    EXPECT_EQ (matrix->getTooltip(), "Env 1 > Mix 5 Level: 0");

    auto* pan = findControl (panel, "matrix", 289, 341);
    pan->mouseMove (mouseEvent (*pan, { 50.0f, 199.0f }, { 50.0f, 199.0f })); // below the last line
    // With no cell under the pointer, the tooltip is empty.
    EXPECT_EQ (pan->getTooltip(), "");

    auto* green = findControl (panel, "levels", 530, 83);
    setPlain (processor, row ("Osc 3 Green 16"), 2.5f);
    // x = 218 in a 219-pixel strip of 16 bars falls in bar 15, named Green 16.
    green->mouseMove (mouseEvent (*green, { 218.0f, 10.0f }, { 218.0f, 10.0f }));
    EXPECT_EQ (green->getTooltip(), "Osc 3 Green 16: 2.50");
}

//==============================================================================
using MirelControlFrames = EditorFixture;

TEST_F (MirelControlFrames, KnobsVernierFadersAndLampsFollowTheirValues)
{
    struct Case { const char* kind; int x, y; const char* param; float value; int frame; };
    // Knob frames run 0..60 across the displayed range. For example, S&H Rate -2.5 is (-2.5 + 10)
    // / 15 = 0.5 of -10..5, giving frame 30.
    const Case cases[] = {
        { "knob", 382, 164, "S&H Rate", -10.0f, 0 },        // range -10..5
        { "knob", 382, 164, "S&H Rate", 5.0f, 60 },
        { "knob", 382, 164, "S&H Rate", -2.5f, 30 },
        { "knob", 154, 104, "Noise Colour", 5.0f, 0 },      // display runs 5 .. -5
        { "knob", 154, 104, "Noise Colour", -5.0f, 60 },
        { "vtop", 66, 45, "Osc 1 Detune", 10.0f, 30 },      // 31 frames
        { "vtop", 66, 45, "Osc 1 Detune", 5.0f, 15 },
        { "vbottom", 66, 47, "Osc 1 Wave", 0.0f, 0 },
        { "vinner", 81, 61, "Osc 1 Tune", 4.0f, 60 },
        { "vinner", 81, 61, "Osc 1 Tune", 0.0f, 30 },
        { "led", 365, 103, "Osc 2 Sync", 5.0f, 1 },         // switch: on from 5
        { "led", 365, 103, "Osc 2 Sync", 4.99f, 0 },
        { "led", 56, 83, "Osc 1 Voices", 5.0f, 1 },         // choice 4 = 5 voices
        { "led", 56, 83, "Osc 1 Voices", 3.0f, 0 },
    };
    for (auto& c : cases)
    {
        auto* control = findControl (panel, c.kind, c.x, c.y);
        ASSERT_NE (control, nullptr);
        setPlain (processor, row (c.param), c.value);
        // The streamed message names the parameter and value of a failing case.
        EXPECT_EQ (control->currentFrame(), c.frame) << c.param << " = " << c.value;
    }

    // An even voice count from the host lights none of the four lamps.
    setPlain (processor, row ("Osc 1 Voices"), 2.0f);
    // All four lamps of the voice choice, at x 56 and y 63..93, are checked.
    for (int y : { 63, 73, 83, 93 })
        EXPECT_EQ (findControl (panel, "led", 56, y)->currentFrame(), 0);

    // The fader thumb travels 47 pixels, top for the maximum.
    auto* fader = findControl (panel, "fader", 36, 244);
    for (auto [value, top] : { std::pair { 10.0f, 0 }, { 0.0f, 47 }, { 5.0f, 24 } }) // 23.5 rounds to even
    {
        setPlain (processor, row ("Mix 1 Level"), value);
        EXPECT_EQ (fader->faderThumbY(), top) << value;
    }
}

TEST (MirelControlMeters, LevelToFrame)
{
    // Over 61 frames, everything at or below -20 dB shows frame 0, 3 dB and above shows the top
    // frame 60, 0 dB shows 52 and -8.5 dB shows 30.
    for (auto [db, frame] : { std::pair { -60.0f, 0 }, { -20.0f, 0 }, { -30.0f, 0 }, { 0.0f, 52 }, { 3.0f, 60 },
                              { 12.0f, 60 }, { -8.5f, 30 } })
        EXPECT_EQ (ArtControl::meterFrame (db, 61), frame) << db;
}

TEST_F (MirelControlFrames, MetersShowTheProcessorsChannelLevels)
{
    auto* left = findControl (panel, "meter", 364, 232);
    ASSERT_NE (left, nullptr);
    ArtControl* right = nullptr;
    for (auto* c : panel.getControls())
        if (c->kind == "meter" && c != left)
            right = c;
    ASSERT_NE (right, nullptr);
    EXPECT_EQ (left->currentFrame(), 0); // the meters rest at -60 dB

    // The meters read the processor's per-channel meterDb atomics: index 0 drives the left meter,
    // index 1 the right.
    processor.meterDb[0].store (0.0f);
    processor.meterDb[1].store (-20.0f);
    EXPECT_EQ (left->currentFrame(), 52);
    EXPECT_EQ (right->currentFrame(), 0);

    // A held chord (two seconds of the slow first program) lifts both meters.
    processor.meterDb[0].store (-60.0f);
    // No inputs and two outputs at 48 kHz with 512-sample blocks; the 200 blocks below come to
    // 102400 samples, about 2.13 seconds.
    processor.setPlayConfigDetails (0, 2, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int note : { 60, 64, 67 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), 0);
    for (int block = 0; block < 200; ++block)
    {
        processor.processBlock (buffer, midi);
        midi.clear();
    }
    EXPECT_GT (left->currentFrame(), 0);
    EXPECT_GT (right->currentFrame(), 0);
    processor.releaseResources();
}

TEST_F (MirelControlFrames, MatrixDrawsNonZeroCellsInTheirColours)
{
    auto* matrix = findControl (panel, "matrix", 69, 341);
    const int first = row ("Env 1 > Osc 1 Pitch");
    // Matrix rows follow the table with 11 columns per line, so the row is first + 11 * line +
    // column. Cells are drawn 20 pixels apart across and 18 down, matching the probed areas.
    setPlain (processor, first + 0, 0.0f);    // line 0, column 0
    setPlain (processor, first + 1, -1.0f);   // line 0, column 1
    setPlain (processor, first + 11 + 2, 99.0f); // line 1, column 2
    const auto img = paintControl (*matrix);
    const juce::Colour green (0xffb8ff9c), orange (0xffffb070);
    // A zero cell draws neither colour. The next assertions show a negative value drawn orange and
    // a positive one green.
    EXPECT_EQ (countColoured (img, { 0, 0, 16, 16 }, green) + countColoured (img, { 0, 0, 16, 16 }, orange), 0);
    EXPECT_GT (countColoured (img, { 20, 0, 16, 16 }, orange), 3);
    EXPECT_EQ (countColoured (img, { 20, 0, 16, 16 }, green), 0);
    EXPECT_GT (countColoured (img, { 40, 18, 16, 16 }, green), 3);
}

TEST_F (MirelControlFrames, LevelBarsGrowFromTheBottom)
{
    auto* red = findControl (panel, "levels", 530, 35);
    const int first = row ("Osc 3 Red 1");
    for (int i = 0; i < 16; ++i)
        setPlain (processor, first + i, 0.0f);
    setPlain (processor, first + 0, 10.0f);
    setPlain (processor, first + 1, 5.0f);
    const auto img = paintControl (*red);
    // The bars share 219 pixels evenly, about 13.69 each. The probes sit at bar centres, truncated
    // to x 6, 20 and 34.
    const float w = 219.0f / 16.0f;
    const int bar0 = (int) (0.5f * w), bar1 = (int) (1.5f * w), bar2 = (int) (2.5f * w);
    // A full bar reaches y 1, close to the top.
    EXPECT_GT (img.getPixelAt (bar0, 1).getAlpha(), 0xc0);
    EXPECT_GT (img.getPixelAt (bar0, 1).getRed(), 0xc0);
    EXPECT_EQ (img.getPixelAt (bar1, 8).getAlpha(), 0);       // above half height
    EXPECT_GT (img.getPixelAt (bar1, 24).getAlpha(), 0xc0);   // below it
    EXPECT_EQ (img.getPixelAt (bar2, 30).getAlpha(), 0);

    auto* green = findControl (panel, "levels", 530, 83);
    setPlain (processor, row ("Osc 3 Green 1"), 10.0f);
    // A full green bar is drawn with strong green and little red.
    const auto g = paintControl (*green).getPixelAt (bar0, 16);
    EXPECT_GT (g.getGreen(), 0xc0);
    EXPECT_LT (g.getRed(), 0x60);
}

TEST_F (MirelControlFrames, WaveformPreviewOfTheGreenSet)
{
    auto* scope = findControl (panel, "scope", 420, 25);
    const int green = row ("Osc 3 Green 1");
    for (int i = 0; i < 16; ++i)
        setPlain (processor, green + i, 0.0f);
    // All-zero levels give an all-zero preview rather than a normalised one.
    for (float p : scope->computeHarmonicPreview())
        EXPECT_EQ (p, 0.0f);

    setPlain (processor, green, 3.0f); // first harmonic only: one sine period, normalised
    const auto points = scope->computeHarmonicPreview();
    // A peak at index 16 and a trough at 48 put one full period over 64 points, starting at 0.
    EXPECT_NEAR (points[16], 1.0f, 1e-5f);
    EXPECT_NEAR (points[48], -1.0f, 1e-5f);
    EXPECT_NEAR (points[0], 0.0f, 1e-5f);

    setPlain (processor, green + 1, 6.0f); // second harmonic dominates; still peak-normalised
    float peak = 0.0f;
    for (float p : scope->computeHarmonicPreview())
        peak = std::max (peak, std::abs (p));
    EXPECT_NEAR (peak, 1.0f, 1e-6f);
}

//==============================================================================
using MirelControlGestures = EditorFixture;

TEST_F (MirelControlGestures, KnobDragShiftDragWheelAndDoubleClick)
{
    auto* knob = findControl (panel, "knob", 382, 164); // "S&H Rate", -10..5
    const int r = row ("S&H Rate");
    const juce::Point<float> centre (14.0f, 14.0f);

    setPlain (processor, r, -10.0f);
    host.events.clear();
    // A knob covers its full range over 150 pixels of vertical travel, so 30 pixels up adds 15 / 5
    // = 3, taking -10 to -7.
    drag (*knob, centre, centre.translated (0.0f, -150.0f));          // 150 pixels: the whole range
    EXPECT_FLOAT_EQ (plain (processor, r), 5.0f);
    EXPECT_TRUE (host.insideOneGesture (indexOf (r)));

    setPlain (processor, r, -10.0f);
    drag (*knob, centre, centre.translated (0.0f, -30.0f));           // a fifth of the range
    EXPECT_NEAR (plain (processor, r), -7.0f, 1e-4f);
    setPlain (processor, r, -10.0f);
    drag (*knob, centre, centre.translated (0.0f, -30.0f), true);     // shift: five times finer
    EXPECT_NEAR (plain (processor, r), -9.4f, 1e-4f);
    // 30 pixels down with shift subtracts 0.6, bringing -9.4 back to -10.
    drag (*knob, centre, centre.translated (0.0f, 30.0f), true);      // dragging down lowers
    EXPECT_NEAR (plain (processor, r), -10.0f, 1e-4f);

    setPlain (processor, r, -2.5f);
    host.events.clear();
    // A wheel step adds a fiftieth of the range, 0.3 here.
    wheel (*knob, centre, 0.0f, 0.1f);
    EXPECT_NEAR (plain (processor, r), -2.2f, 1e-4f);                 // +1/50 of 15
    EXPECT_TRUE (host.insideOneGesture (indexOf (r)));
    // A horizontal delta of 0.3 counts as one downward step. With the following -0.1, the value
    // falls two steps, from -2.2 to -2.8.
    wheel (*knob, centre, 0.3f, 0.0f);                                // horizontal only: down
    wheel (*knob, centre, 0.0f, -0.1f);
    EXPECT_NEAR (plain (processor, r), -2.8f, 1e-4f);

    // Double-click returns "Noise Colour" to its default, not to a display end.
    auto* noise = findControl (panel, "knob", 154, 104);
    const int n = row ("Noise Colour");
    setPlain (processor, n, -5.0f);
    doubleClick (*noise, centre);
    EXPECT_NEAR (plain (processor, n), kParameterTable[(size_t) n].defaultValue, 1e-4f);
    // Noise Colour's display runs from 5 to -5: dragging up turns it towards -5.
    setPlain (processor, n, 0.0f);
    // The reversed display means 15 pixels up moves the plain value by 1 towards -5, so 0 becomes
    // -1.
    drag (*noise, centre, centre.translated (0.0f, -15.0f));
    EXPECT_NEAR (plain (processor, n), -1.0f, 1e-4f);
}

TEST_F (MirelControlGestures, FaderFollows47Pixels)
{
    auto* fader = findControl (panel, "fader", 36, 244); // "Mix 1 Level", 0..10
    const int r = row ("Mix 1 Level");
    const juce::Point<float> at (12.0f, 40.0f);

    setPlain (processor, r, 0.0f);
    host.events.clear();
    // 47 pixels up from 0 gives the full 10, one plain unit per 4.7 pixels.
    drag (*fader, at, at.translated (0.0f, -47.0f));
    EXPECT_FLOAT_EQ (plain (processor, r), 10.0f);
    EXPECT_TRUE (host.insideOneGesture (indexOf (r)));

    setPlain (processor, r, 0.0f);
    // With shift, the same travel gives a fifth of that, 2.
    drag (*fader, at, at.translated (0.0f, -47.0f), true);
    EXPECT_NEAR (plain (processor, r), 2.0f, 1e-4f);

    setPlain (processor, r, 3.0f);
    doubleClick (*fader, at);
    EXPECT_NEAR (plain (processor, r), kParameterTable[(size_t) r].defaultValue, 1e-4f);

    setPlain (processor, r, 5.0f);
    // A wheel step adds 0.2, a fiftieth of 0..10.
    wheel (*fader, at, 0.0f, 1.0f);
    EXPECT_NEAR (plain (processor, r), 5.2f, 1e-4f);
}

TEST_F (MirelControlGestures, MatrixCellDragWheelAndDoubleClick)
{
    auto* matrix = findControl (panel, "matrix", 69, 341);
    const int r = row ("S&H > Osc 2 Pitch"); // line 7, column 1
    const juce::Point<float> cell (28.0f, 7 * 18 + 8.0f);

    struct Case { float start; float dy; bool shift; float expected; };
    // A matrix drag moves 0.75 per pixel before rounding, and shift moves 0.15. For example, 10
    // pixels up from 5 gives 5 + 7.5 = 12.5, which becomes 13. Results are limited to -99..99.
    const Case cases[] = {
        { 5.0f, -10.0f, false, 13.0f },  // 12.5, the half away from zero
        { 5.0f, -10.0f, true, 7.0f },    // 6.5
        { 5.0f, 10.0f, false, -3.0f },   // -2.5
        { 90.0f, -40.0f, false, 99.0f }, // limited
        { -90.0f, 40.0f, false, -99.0f },
    };
    for (auto& c : cases)
    {
        setPlain (processor, r, c.start);
        host.events.clear();
        drag (*matrix, cell, cell.translated (0.0f, c.dy), c.shift);
        // Each case must set exactly the expected whole number and stay inside one gesture.
        EXPECT_FLOAT_EQ (plain (processor, r), c.expected) << c.start << " " << c.dy;
        EXPECT_TRUE (host.insideOneGesture (indexOf (r)));
    }

    // A wheel step moves the cell by 1 and stops at 99.
    setPlain (processor, r, 98.0f);
    wheel (*matrix, cell, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ (plain (processor, r), 99.0f);
    wheel (*matrix, cell, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ (plain (processor, r), 99.0f);
    wheel (*matrix, cell, 0.0f, -0.5f);
    EXPECT_FLOAT_EQ (plain (processor, r), 98.0f);

    // A double-click clears the cell to 0.
    doubleClick (*matrix, cell);
    EXPECT_FLOAT_EQ (plain (processor, r), 0.0f);

    // The last column reaches the right edge; a press below the last line edits nothing.
    setPlain (processor, r, 4.0f);
    host.events.clear();
    drag (*matrix, { 219.0f, 5.0f }, { 219.0f, -50.0f });
    // Only that some notification happened is checked, not which parameter.
    EXPECT_FALSE (host.events.empty());
    host.events.clear();
    auto* pan = findControl (panel, "matrix", 289, 341);
    drag (*pan, { 99.0f, 199.0f }, { 99.0f, 100.0f }); // below line 10: no cell
    EXPECT_TRUE (host.events.empty());
}

TEST_F (MirelControlGestures, LevelBarsPressDragAndWheel)
{
    auto* levels = findControl (panel, "levels", 530, 35);
    const int first = row ("Osc 3 Red 1");
    for (int i = 0; i < 16; ++i)
        setPlain (processor, first + i, 0.0f);

    host.events.clear();
    const float barWidth = 219.0f / 16.0f;
    const juce::Point<float> press (barWidth * 0.5f, 8.0f);                 // bar 0 at 3/4 height
    levels->mouseDown (mouseEvent (*levels, press, press, juce::ModifierKeys::leftButtonModifier));
    // A press alone sets the bar under it: y 8, measured from the top, gives 7.5, three quarters
    // of 10.
    EXPECT_FLOAT_EQ (plain (processor, first), 7.5f);
    const juce::Point<float> over (barWidth * 2.5f, 16.0f);                // bar 2 at half height
    // Dragging edits whichever bar is now under the pointer, not only the one first pressed.
    levels->mouseDrag (mouseEvent (*levels, over, press, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FLOAT_EQ (plain (processor, first + 2), 5.0f);
    const juce::Point<float> beyond (400.0f, 40.0f);                        // x limited to the last bar, value to 0
    setPlain (processor, first + 15, 3.0f);
    levels->mouseDrag (mouseEvent (*levels, beyond, press, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FLOAT_EQ (plain (processor, first + 15), 0.0f);
    levels->mouseUp (mouseEvent (*levels, beyond, press));
    // Bar 0's events must form one begin/end pair; the gesture closes on mouseUp.
    EXPECT_TRUE (host.insideOneGesture (indexOf (first)));

    // A wheel step adds 0.25 to the bar under the pointer: 7.5 becomes 7.75. From 9.9, the result
    // is limited to 10.
    wheel (*levels, press, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ (plain (processor, first), 7.75f);
    setPlain (processor, first, 9.9f);
    wheel (*levels, press, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ (plain (processor, first), 10.0f);

    // The double-click leaves the bar at 10.
    doubleClick (*levels, press); // does nothing
    EXPECT_FLOAT_EQ (plain (processor, first), 10.0f);
}

TEST_F (MirelControlGestures, LampsAndKeysSelectTheirChoice)
{
    const int voices = row ("Osc 1 Voices");
    setPlain (processor, voices, 1.0f);
    // The key at x 40 and the lamp at x 56 on the same line select the same choice, plain 5.
    click (*findControl (panel, "led", 40, 83), { 6.0f, 4.0f }); // key
    EXPECT_FLOAT_EQ (plain (processor, voices), 5.0f);
    setPlain (processor, voices, 1.0f);
    click (*findControl (panel, "led", 56, 83), { 4.0f, 4.0f }); // lamp
    EXPECT_FLOAT_EQ (plain (processor, voices), 5.0f);
    click (*findControl (panel, "led", 56, 83), { 4.0f, 4.0f }); // already lit: stays
    EXPECT_FLOAT_EQ (plain (processor, voices), 5.0f);

    const int sync = row ("Osc 2 Sync");
    // Sync is a switch: a click while on (here 7) sets 0, and a click while off sets the maximum,
    // 10.
    setPlain (processor, sync, 7.0f);
    auto* lamp = findControl (panel, "led", 365, 103);
    click (*lamp, { 4.0f, 4.0f });
    EXPECT_FLOAT_EQ (plain (processor, sync), 0.0f);
    click (*lamp, { 4.0f, 4.0f });
    EXPECT_FLOAT_EQ (plain (processor, sync), 10.0f);
}

TEST_F (MirelControlGestures, VernierRingsSplitByHalfAndRadius)
{
    struct Case { juce::String kind; int x, y; bool hit; };
    // Points are in each control's local coordinates. The outer pair splits at y 45, where the
    // centre line belongs to the lower half. The inner control accepts only distances strictly
    // under 30 from (30, 30).
    const Case cases[] = {
        { "vtop", 45, 3, true },     // outer ring, upper half
        { "vtop", 45, 87, false },   // lower half
        { "vtop", 45, 30, false },   // inside radius 30
        { "vbottom", 45, 87, true },
        { "vbottom", 3, 45, true },  // at the centre line: lower half
        { "vbottom", 45, 3, false },
        { "vinner", 30, 30, true },
        { "vinner", 30, 0, false },  // distance 30 is outside
        { "vinner", 55, 30, true },
    };
    for (auto& c : cases)
    {
        // The inner vernier sits at (81, 61); the outer two sit at (66, 45) and (66, 47).
        auto* control = findControl (panel, c.kind, c.kind == "vinner" ? 81 : 66,
                                     c.kind == "vtop" ? 45 : (c.kind == "vbottom" ? 47 : 61));
        EXPECT_EQ (control->hitTest (c.x, c.y), c.hit) << c.kind << " " << c.x << "," << c.y;
    }

    // Over the panel the three layers pick Detune above, Wave below and Tune inside.
    auto nameAt = [this] (int x, int y)
    {
        // The tooltip text before the colon is the parameter name, which identifies the topmost
        // control hit at that point.
        auto* c = dynamic_cast<ArtControl*> (panel.getComponentAt (x, y));
        return c != nullptr ? c->getTooltip().upToFirstOccurrenceOf (":", false, false) : juce::String();
    };
    // Panel x 111 is local x 45 for the outer pair. y 47 is local 2 in the top ring, y 135 is
    // local 88 in the bottom ring, and y 91 is the inner disc's (30, 30).
    EXPECT_EQ (nameAt (111, 47), "Osc 1 Detune");
    EXPECT_EQ (nameAt (111, 135), "Osc 1 Wave");
    EXPECT_EQ (nameAt (111, 91), "Osc 1 Tune");
}

TEST_F (MirelControlGestures, ButtonRunsItsCommandOnlyWhenReleasedInside)
{
    auto* loadBank = findControl (panel, "button", 210, 28);
    anyMenuOpen();

    loadBank->mouseDown (mouseEvent (*loadBank, { 6.0f, 4.0f }, { 6.0f, 4.0f }, juce::ModifierKeys::leftButtonModifier));
    // Frame 1 is the pressed look while the button is held.
    EXPECT_EQ (loadBank->currentFrame(), 1);
    loadBank->mouseUp (mouseEvent (*loadBank, { 12.0f, 4.0f }, { 6.0f, 4.0f })); // x = width: outside
    EXPECT_EQ (loadBank->currentFrame(), 0);
    // A release outside cancels: the frame returns to 0 and no menu opens.
    EXPECT_FALSE (anyMenuOpen());

    click (*loadBank, { 6.0f, 4.0f });
    EXPECT_TRUE (anyMenuOpen()); // the bank menu
}

//==============================================================================
using MirelPanelCommands = EditorFixture;

TEST (MirelPanelText, ProgramNumberAndTitle)
{
    struct Case { int index; const char* name; const char* text; };
    const Case cases[] = {
        { 6, "007-Glass Bells", "007 Glass Bells" },
        { 11, "NoDash", "012 " },
        { 0, "12-A-B", "001 A-B" },
        { 999, "x-y", "1000 y" },
        { 3, "004- spaced ", "004  spaced " },
    };
    for (auto& c : cases)
        EXPECT_EQ (MirelPanel::formatProgramText (c.index, c.name), c.text) << c.name;
}

TEST_F (MirelPanelCommands, NameAreaShowsTheProgramAndOpensTheMenu)
{
    EXPECT_EQ (panel.getProgramText(), MirelPanel::formatProgramText (0, processor.getProgramName (0)));
    processor.setCurrentProgram (5);
    // timerCallback is called directly to refresh the text after the program change.
    panel.timerCallback();
    EXPECT_EQ (panel.getProgramText(), MirelPanel::formatProgramText (5, processor.getProgramName (5)));

    anyMenuOpen();
    struct Case { int x, y; bool opens; };
    // The name area's corners (251, 16) and (367, 34) open the menu. One pixel past its right or
    // bottom edge, or left of it, does not.
    for (auto c : { Case { 251, 16, true }, Case { 367, 34, true }, Case { 368, 20, false }, Case { 300, 35, false },
                    Case { 250, 20, false } })
    {
        const juce::Point<float> at ((float) c.x, (float) c.y);
        panel.mouseDown (mouseEvent (panel, at, at, juce::ModifierKeys::leftButtonModifier));
        EXPECT_EQ (anyMenuOpen(), c.opens) << c.x << "," << c.y;
    }

    // The program text is drawn in light green inside the name area.
    const auto img = panel.createComponentSnapshot (panel.getNameArea());
    EXPECT_GT (countColoured (img, img.getBounds(), juce::Colour (0xff7cf35a)), 10);
}

TEST_F (MirelPanelCommands, ProgramMenuListsTheBankInColumnsOf32)
{
    processor.setCurrentProgram (3);
    auto ids = [] (const juce::PopupMenu& menu)
    {
        std::vector<std::tuple<int, bool, bool>> items;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            auto& item = it.getItem();
            items.emplace_back (item.itemID, item.isTicked, item.shouldBreakAfter);
        }
        return items;
    };

    const auto items = ids (panel.buildPatchMenu());
    // Expects 128 items with ids n + 1, only the current program ticked, and a column break after
    // each 32nd item.
    ASSERT_EQ (items.size(), 128u);
    for (int n = 0; n < 128; ++n)
    {
        EXPECT_EQ (std::get<0> (items[(size_t) n]), n + 1);
        EXPECT_EQ (std::get<1> (items[(size_t) n]), n == 3);
        EXPECT_EQ (std::get<2> (items[(size_t) n]), n == 31 || n == 63 || n == 95) << n;
    }
    const auto menu = panel.buildPatchMenu();
    juce::PopupMenu::MenuItemIterator first (menu);
    ASSERT_TRUE (first.next());
    EXPECT_EQ (first.getItem().text, processor.getProgramName (0));

    // A break follows a full column of 32 only when more items come after it: 33 items give 1
    // break, 32 give 0, 65 give 2.
    for (auto [count, breaks] : { std::pair { 33, 1 }, { 32, 0 }, { 65, 2 } })
    {
        // Resizing pads or trims the bank with copies of its first program.
        processor.currentBank.programs.resize ((size_t) count, processor.currentBank.programs.front());
        int n = 0;
        for (auto& item : ids (panel.buildPatchMenu()))
            n += std::get<2> (item) ? 1 : 0;
        EXPECT_EQ (n, breaks) << count;
    }

    // Result 0, a dismissed menu, keeps the program; result 2 selects program 1, undoing the +1 id
    // offset.
    panel.onPatchMenuResult (0);
    EXPECT_EQ (processor.getCurrentProgram(), 3);
    panel.onPatchMenuResult (2);
    EXPECT_EQ (processor.getCurrentProgram(), 1);
}

TEST_F (MirelPanelCommands, BankMenuTicksTheBuiltInBank)
{
    auto items = [this]
    {
        std::vector<std::tuple<int, juce::String, bool>> out;
        const auto menu = panel.buildBankMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            out.emplace_back (it.getItem().itemID, it.getItem().text, it.getItem().isTicked);
        return out;
    };
    using Item = std::tuple<int, juce::String, bool>;
    EXPECT_EQ (items(), (std::vector<Item> { { 1, "Built-in bank", true }, { 2, "Load bank file (.mirelbank)...", false } }));
    // bankIndex -1 unticks the built-in bank item; a later test shows -1 after a bank file loads.
    processor.bankIndex = -1;
    EXPECT_EQ (std::get<2> (items()[0]), false);
}

TEST_F (MirelPanelCommands, ListenerMarksOnlyTheDrawnBlocksDirty)
{
    // The first timer call clears any dirty state left from construction.
    panel.timerCallback();
    ASSERT_FALSE (panel.isDisplayDirty());
    setPlain (processor, row ("Volume"), 1.0f);
    // A Volume change does not set the display flag.
    EXPECT_FALSE (panel.isDisplayDirty());

    for (const char* name : { "LFO 2 > Filter 1", "Mod Wheel > Mix 5 Pan", "Osc 3 Red 16", "Osc 3 Green 1" })
    {
        setPlain (processor, row (name), 3.0f);
        // Each of these rows sets the flag, and the next timer call clears it again.
        EXPECT_TRUE (panel.isDisplayDirty()) << name;
        panel.timerCallback();
        EXPECT_FALSE (panel.isDisplayDirty());
    }

    // From another thread the listener only raises the flag.
    std::thread other ([this] { setPlain (processor, row ("Env 3 > Osc 3 Wave"), -4.0f); });
    other.join();
    // The flag set from the other thread is visible here after join.
    EXPECT_TRUE (panel.isDisplayDirty());
}

TEST_F (MirelPanelCommands, FileDialogFlags)
{
    EXPECT_EQ (MirelPanel::openFlags(), 5);
    // Save mode with overwrite warning (130), and able to select files so that
    // JUCE's own browser can pick a name.
    EXPECT_EQ (MirelPanel::saveFlags(), 130 | juce::FileBrowserComponent::canSelectFiles);
}

TEST_F (MirelPanelCommands, MenuResultAfterThePanelIsGoneIsIgnored)
{
    // The menu outlives the panel; choosing an item then must not reach the panel.
    processor.setCurrentProgram (5);
    auto second = std::unique_ptr<MirelEditor> (dynamic_cast<MirelEditor*> (processor.createEditor()));
    // Opens a menu on the second editor and leaves it open while that editor is destroyed.
    second->getPanel().showPatchMenu();
    second.reset();
    juce::Component* menuWindow = nullptr;
    // The open menu window is taken to be a modal desktop component; if several exist, the last
    // one found is used.
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* c = juce::Desktop::getInstance().getComponent (i); c != nullptr && c->isCurrentlyModal())
            menuWindow = c;
    ASSERT_NE (menuWindow, nullptr);
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::downKey));  // highlights program 0
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); // and chooses it
    pumpMessages (50);
    EXPECT_FALSE (anyMenuOpen());
    // The program staying 5 shows the choice did not reach the destroyed panel.
    EXPECT_EQ (processor.getCurrentProgram(), 5);

    // The same steps on a live panel select the program.
    panel.showPatchMenu();
    menuWindow = nullptr;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* c = juce::Desktop::getInstance().getComponent (i); c != nullptr && c->isCurrentlyModal())
            menuWindow = c;
    ASSERT_NE (menuWindow, nullptr);
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages (50);
    // Down highlights the first item, so return selects program 0.
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    // A file dialog open while its panel goes away closes without calling back into it.
    second.reset (dynamic_cast<MirelEditor*> (processor.createEditor()));
    // The load-bank dialog is opened, and its editor is destroyed while it is still open;
    // bankIndex staying 0 shows no load happened.
    second->getPanel().chooseLoadBankFile();
    pumpMessages (50);
    second.reset();
    pumpMessages (50);
    EXPECT_EQ (processor.bankIndex, 0);
}

TEST_F (MirelPanelCommands, BadBankFileShowsTheErrorBoxAndKeepsTheBank)
{
    juce::TemporaryFile temp (".mirelbank");
    ASSERT_TRUE (temp.getFile().replaceWithText ("just some text, not a bank"));
    processor.setCurrentProgram (7);
    const auto nameBefore = processor.getProgramName (7);

    // The dialog is skipped and the file goes straight to the chosen-file handler. The error box
    // appears on the message loop, hence the pump.
    panel.onLoadBankChosen (temp.getFile());
    pumpMessages (50);
    auto* alert = findAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Mirel");
    EXPECT_EQ (alert->getDescription(), "Mirel. This is not a Mirel bank."); // title, then the message
    EXPECT_EQ (processor.getCurrentProgram(), 7);
    EXPECT_EQ (processor.getProgramName (7), nameBefore);
    EXPECT_EQ (processor.getNumPrograms(), 128);
    // Closing the alert's modal state and pumping removes the window.
    alert->exitModalState (0);
    pumpMessages (50);
    EXPECT_EQ (findAlert(), nullptr);

    // A path that is no existing file does nothing and shows nothing.
    panel.onLoadBankChosen (juce::File());
    panel.onLoadBankChosen (temp.getFile().getParentDirectory());
    pumpMessages (30);
    EXPECT_EQ (findAlert(), nullptr);
}

TEST_F (MirelPanelCommands, ChosenFilesGetTheirExtension)
{
    // TemporaryFile supplies only a unique path; it is made into a directory here and deleted
    // recursively at the end.
    juce::TemporaryFile folderHolder;
    const auto folder = folderHolder.getFile();
    ASSERT_TRUE (folder.createDirectory());

    // The extension is replaced, not appended: lead.txt becomes lead.mirelpatch, and no .txt file
    // is written.
    panel.onSavePatchChosen (folder.getChildFile ("lead.txt"));
    EXPECT_TRUE (folder.getChildFile ("lead.mirelpatch").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("lead.txt").exists());

    // A name without an extension gets one added.
    panel.onSaveBankChosen (folder.getChildFile ("mine"));
    EXPECT_TRUE (folder.getChildFile ("mine.mirelbank").existsAsFile());

    // A cancelled dialog writes nothing.
    const int before = folder.getNumberOfChildFiles (juce::File::findFiles);
    // An empty File stands for a cancelled dialog.
    panel.onSavePatchChosen (juce::File());
    panel.onSaveBankChosen (juce::File());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), before);

    // Loading the saved patch brings back the value it held.
    const int volume = row ("Volume");
    setPlain (processor, volume, 1.25f);
    panel.onSavePatchChosen (folder.getChildFile ("quiet"));
    setPlain (processor, volume, 4.0f);
    panel.onLoadPatchChosen (folder.getChildFile ("quiet.mirelpatch"));
    EXPECT_NEAR (plain (processor, volume), 1.25f, 1e-4f);
    setPlain (processor, volume, 4.0f);
    // A missing file and a directory both leave the value untouched.
    panel.onLoadPatchChosen (folder.getChildFile ("missing.mirelpatch"));
    panel.onLoadPatchChosen (folder);
    EXPECT_FLOAT_EQ (plain (processor, volume), 4.0f);

    // A good bank file loads without a box, and the bank menu takes the built-in bank back.
    panel.onLoadBankChosen (folder.getChildFile ("mine.mirelbank"));
    pumpMessages (30);
    EXPECT_EQ (findAlert(), nullptr);
    // Loading a bank file sets bankIndex to -1. Bank menu result 0, a dismissed menu, leaves it;
    // result 1, the built-in item, restores 0.
    EXPECT_EQ (processor.bankIndex, -1);
    panel.onBankMenuResult (0);
    EXPECT_EQ (processor.bankIndex, -1);
    panel.onBankMenuResult (1);
    EXPECT_EQ (processor.bankIndex, 0);
    folder.deleteRecursively();
}

TEST_F (MirelPanelCommands, CopyButtonCopiesOnlyWhenReleasedInside)
{
    auto* copy = findControl (panel, "button", 150, 28);
    processor.setCurrentProgram (4);
    const auto name = processor.getProgramName (4);

    copy->mouseDown (mouseEvent (*copy, { 6.0f, 4.0f }, { 6.0f, 4.0f }, juce::ModifierKeys::leftButtonModifier));
    copy->mouseUp (mouseEvent (*copy, { 6.0f, 8.0f }, { 6.0f, 4.0f })); // y = height: outside
    EXPECT_EQ (processor.getCurrentProgram(), 4);
    // The cancelled press also leaves the bank unmarked.
    EXPECT_FALSE (processor.bankChanged);

    click (*copy, { 6.0f, 4.0f });
    EXPECT_EQ (processor.getCurrentProgram(), 5);
    EXPECT_TRUE (processor.bankChanged);
    // The copy goes to the next slot, becomes current and is named "(Copy N) " plus the old name,
    // cut to 32 characters. N is the new slot's 0-based index, 5 here, displayed as 006.
    EXPECT_EQ (processor.getProgramName (5), ("(Copy 5) " + name).substring (0, 32));
    panel.timerCallback();
    EXPECT_TRUE (panel.getProgramText().startsWith ("006 "));

    // Neither string is a command name, so the program stays 5.
    panel.runCommand ("Copy"); // names match exactly
    panel.runCommand ("unknown");
    EXPECT_EQ (processor.getCurrentProgram(), 5);
}

TEST_F (MirelPanelCommands, SaveDialogOfJuceOwnBrowserCanPickAFile)
{
    // The test needs JUCE's own FileChooserDialogBox, so it is skipped when a native dialog helper
    // is present.
    if (juce::File ("/usr/bin/zenity").exists() || juce::File ("/usr/bin/kdialog").exists())
        GTEST_SKIP() << "a native dialog program is installed";

    auto findBrowser = [] () -> std::pair<juce::Component*, juce::FileBrowserComponent*>
    {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            {
                // Depth-first search through the dialog's children for the FileBrowserComponent.
                std::function<juce::FileBrowserComponent* (juce::Component&)> search = [&] (juce::Component& c) -> juce::FileBrowserComponent*
                {
                    if (auto* b = dynamic_cast<juce::FileBrowserComponent*> (&c))
                        return b;
                    for (auto* child : c.getChildren())
                        if (auto* b = search (*child))
                            return b;
                    return nullptr;
                };
                return { box, search (*box) };
            }
        return { nullptr, nullptr };
    };

    struct Case { void (MirelPanel::*choose)(); const char* title; bool save; const char* extension; };
    const Case cases[] = {
        { &MirelPanel::chooseSavePatchFile, "Save patch", true, ".mirelpatch" },
        { &MirelPanel::chooseSaveBankFile, "Save bank", true, ".mirelbank" },
        { &MirelPanel::chooseLoadPatchFile, "Load patch", false, ".mirelpatch" },
        { &MirelPanel::chooseLoadBankFile, "Load bank", false, ".mirelbank" },
    };
    juce::TemporaryFile candidate;
    for (auto& c : cases)
    {
        (panel.*c.choose)();
        pumpMessages (100);
        auto [box, browser] = findBrowser();
        ASSERT_NE (box, nullptr) << c.title;
        ASSERT_NE (browser, nullptr) << c.title;
        EXPECT_EQ (box->getName(), c.title);
        EXPECT_EQ (browser->isSaveMode(), c.save) << c.title;
        // A real file with the expected extension is written beside the temporary path for the
        // suitability check, and deleted afterwards.
        const auto file = candidate.getFile().withFileExtension (c.extension);
        file.replaceWithText ("x");
        EXPECT_TRUE (browser->isFileSuitable (file)) << c.title;
        file.deleteFile();
        // The box is closed and pumped away, and its absence is checked before the next dialog
        // opens.
        box->exitModalState (0);
        pumpMessages (50);
        EXPECT_EQ (findBrowser().first, nullptr);
    }
}
