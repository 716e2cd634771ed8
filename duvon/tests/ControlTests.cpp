/*
 * Drives each control on the editor's panel through mouse, wheel and menu input, then checks the
 * resulting parameter values, host gesture events, tooltips and painted pixels. Values are set and
 * read in plain units through the processor, so a change made elsewhere must show up in the
 * control, and a control's input must reach the processor. Expected pictures are cut from the same
 * art strips the controls load. Painted results may differ from them by at most 2 per channel.
 */
#include "DuvonTestParameters.h"
#include "EditorHarness.h"
#include "editor/DuvonEditor.h"

#include <functional>
#include <map>

using namespace EditorHarness;

namespace
{
    using DuvonControls = EditorHarness::EditorFixture<DuvonProcessor, DuvonEditor>;

    // Loads artwork through ArtControl's own loader. Tests assert the result is valid before
    // cutting frames from it, so a wrong name fails there rather than comparing against an empty
    // image.
    juce::Image strip (const char* name) { return ArtControl::loadImage (name); }
}

TEST_F (DuvonControls, EveryTableRowMakesOneControlAtItsPlaceBoundToItsParameter)
{
    ASSERT_EQ (panel.getControls().size(), kNumControls);
    // Tallies each kind; the fixed counts after the loop make a row that changes kind fail.
    std::map<juce::String, int> kinds;

    for (int i = 0; i < kNumControls; ++i)
    {
        auto& c = control (i);
        // The control list is in table order, and non-label rows index the parameter table with
        // the same number.
        const auto& row = kControlTable[(size_t) i];
        ++kinds[c.getKind()];

        EXPECT_EQ (c.getParentComponent(), &panel);
        EXPECT_EQ (c.getPosition(), juce::Point<int> (row.x, row.y)) << i;

        // A label has no parameter and no tip, so the binding checks are skipped for it.
        if (c.getKind() == "label")
        {
            EXPECT_EQ (c.getParameter(), nullptr);
            EXPECT_TRUE (c.getTooltip().isEmpty());
            continue;
        }

        // ASSERT ends the test on a null parameter, so the paramID check never dereferences it.
        ASSERT_NE (c.getParameter(), nullptr) << i;
        EXPECT_EQ (c.getParameter()->paramID, juce::String (kParameterTable[(size_t) i].id)) << i;
    }

    EXPECT_EQ (kinds["knob"], 45);
    EXPECT_EQ (kinds["selector"], 4);
    EXPECT_EQ (kinds["list"], 7);
    EXPECT_EQ (kinds["hslider"], 2);
    EXPECT_EQ (kinds["vslider"], 16);
    EXPECT_EQ (kinds["label"], 1);

    // Sliders grow to hold the thumb's whole travel.
    EXPECT_EQ (control (Row::stepA1).getBounds(), juce::Rectangle<int> (62, 221, 20, 114));
    // The horizontal slider's 60 px width holds the thumb positions from x 2 to x 51 that the
    // thumb test expects.
    EXPECT_EQ (control (Row::runLfo).getBounds(), juce::Rectangle<int> (68, 185, 60, 12));
    // A knob keeps the 44 by 44 size of one strip frame, which is also the frame height used to
    // cut expected images.
    EXPECT_EQ (control (Row::cutoff1).getBounds(), juce::Rectangle<int> (258, 21, 44, 44));
}

TEST_F (DuvonControls, LaterRowsTakeTheClicksWhereTheyOverlap)
{
    // Each case is a panel point and the table row that must be on top there.
    struct Case { int x, y; int expectedRow; };  // -1: the panel itself
    const Case cases[] {
        { 100, 145, Row::runMode },
        { 100, 172, Row::clockDivide },   // the lower part of the run mode box
        { 100, 187, Row::runLfo },
        { 296, 60, Row::q12 },            // over cutoff 1
        { 440, 90, Row::cutoff4 },
        { 405, 70, Row::q34 },
        { 230, 190, Row::lfoASync },
        { 397, 265, -1 },                 // the label lets clicks through
        { 740 / 2, 357, -1 },             // the program strip
    };

    for (const auto& c : cases)
    {
        // Of two overlapping controls, the one from the later table row must receive the point. A
        // point that no control claims returns the panel itself.
        auto* hit = panel.getComponentAt (c.x, c.y);
        // Negative rows mark points that must fall through, such as inside the label or on the
        // program strip.
        if (c.expectedRow < 0)
            EXPECT_EQ (hit, &panel) << c.x << "," << c.y;
        else
            EXPECT_EQ (hit, &control (c.expectedRow)) << c.x << "," << c.y;
    }
}

TEST_F (DuvonControls, TooltipsShowNameAndValue)
{
    auto& knob = control (Row::cutoff1);
    auto* parameter = knob.getParameter();
    // A tip is the display name, a colon, and the parameter's current text.
    EXPECT_EQ (knob.getTooltip(), "Cutoff 1: " + parameter->getCurrentValueAsText());

    // Any change, from anyone, rebuilds the tip.
    setPlain (processor, Row::cutoff1, 1.0f);
    // After an outside change the tip already shows the new text, with no mouse event in between.
    EXPECT_EQ (knob.getTooltip(), "Cutoff 1: " + parameter->getCurrentValueAsText());
    // Run mode's tip goes through the processor's value-to-text function applied to the plain
    // value.
    EXPECT_EQ (control (Row::runMode).getTooltip(), juce::String ("Run: ") + DuvonProcessor::parameterValueToText (Row::runMode, plain (processor, Row::runMode)));
    EXPECT_TRUE (control (74).getTooltip().isEmpty());
}

TEST_F (DuvonControls, KnobsShowTheFrameOfTheirPosition)
{
    const auto image = strip ("Duvon_knob_med_png");
    ASSERT_TRUE (image.isValid());

    struct Case { int row; float value; int frame; };
    // Cutoff 1 spans 0 to 10 over frames 0 to 39. At 2.5 the position is 2.5 / 10 × 39 = 9.75 and
    // frame 10 is expected; at 5.0 it is 19.5 and frame 20 is expected, so the frame is rounded to
    // the nearest. The ends of osc2Octave, -3 and 2, hit the first and last frames.
    const Case cases[] {
        { Row::cutoff1, 0.0f, 0 }, { Row::cutoff1, 10.0f, 39 }, { Row::cutoff1, 2.5f, 10 },
        { Row::cutoff1, 5.0f, 20 }, { Row::osc2Octave, -3.0f, 0 }, { Row::osc2Octave, 2.0f, 39 },
        { Row::runSpeed, 1.5f, 20 },
    };

    for (const auto& c : cases)
    {
        setPlain (processor, c.row, c.value);
        // Frame n starts n × 44 px down the strip, so frame 39 starts at y 1716.
        const auto expected = image.getClippedImage ({ 0, c.frame * 44, 44, 44 });
        EXPECT_LE (maxDifference (paintOnly (control (c.row)), expected), 2) << c.row << " at " << c.value;
    }
}

TEST_F (DuvonControls, SliderThumbsFollowTheValue)
{
    struct Case { int row; float value; int thumbX, thumbY; };
    // Vertical steps span -2 to 2 over 96 px, with the thumb's y running from 98 down to 2. A
    // value of 0 gives 2 + 96 × (2 − 0) / 4 = 50, and 1 gives 26. Horizontal thumbs run from x 2
    // to x 51, so wild at 2 of 10 gives 2 + 49 × 0.2 = 11.8, expected as 12.
    const Case cases[] {
        { Row::stepA1, -2.0f, 3, 98 }, { Row::stepA1, 2.0f, 3, 2 }, { Row::stepA1, 0.0f, 3, 50 },
        { Row::stepBH, 1.0f, 3, 26 },
        { Row::runLfo, 0.0f, 2, 1 }, { Row::runLfo, 10.0f, 51, 1 }, { Row::wild, 2.0f, 12, 1 },
    };

    for (const auto& c : cases)
    {
        setPlain (processor, c.row, c.value);
        auto& slider = control (c.row);
        // The table row gives the strip name, the track size, and where the thumb is cut from in
        // the strip.
        const auto& row = slider.getInfo();
        const auto image = strip (row.imageName);
        ASSERT_TRUE (image.isValid());

        // The expected image is the track at the origin plus the thumb placed at the case's
        // position, on a transparent image the full size of the control.
        juce::Image expected (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
        {
            juce::Graphics g (expected);
            g.drawImage (image, 0, 0, row.width, row.height, 0, 0, row.width, row.height);
            g.drawImage (image, c.thumbX, c.thumbY, row.thumbWidth, row.thumbHeight,
                         row.thumbX, row.thumbY, row.thumbWidth, row.thumbHeight);
        }

        EXPECT_LE (maxDifference (paintOnly (slider), expected), 2) << c.row << " at " << c.value;
    }
}

TEST_F (DuvonControls, SelectorsStepThroughTheWaves)
{
    struct Case { const char* what; float start; std::function<void (ArtControl&)> act; float expected; };
    // The cases imply waves at 1, 3, 5, 7 and 9. A click steps to the next wave and wraps from 9
    // to 1. A value between waves, such as 2.5, counts as wave 3, and 0 is raised to wave 1. The
    // wheel moves one wave per event whatever its size and never wraps. A positive horizontal
    // delta steps down.
    const Case cases[] {
        { "click on the last wave wraps", 9.0f, [] (ArtControl& c) { click (c, { 20, 8 }); }, 1.0f },
        { "click on the default", 2.5f, [] (ArtControl& c) { click (c, { 20, 8 }); }, 5.0f },
        { "wheel up at the last wave stays", 9.0f, [] (ArtControl& c) { wheel (c, 0, 1); }, 9.0f },
        { "wheel up", 2.5f, [] (ArtControl& c) { wheel (c, 0, 0.3f); }, 5.0f },
        { "wheel down at the first wave stays", 0.0f, [] (ArtControl& c) { wheel (c, 0, -1); }, 1.0f },
        { "horizontal wheel steps down", 5.0f, [] (ArtControl& c) { wheel (c, 1, 0); }, 3.0f },
        { "double click is two clicks", 1.0f, [] (ArtControl& c) { doubleClick (c, { 20, 8 }); }, 5.0f },
    };

    // The oscillator selector and the LFO selector must behave alike.
    for (int row : { Row::osc1Wave, Row::lfoBWave })
        for (const auto& c : cases)
        {
            setPlain (processor, row, c.start);
            c.act (control (row));
            EXPECT_FLOAT_EQ (plain (processor, row), c.expected) << c.what;
        }

    // A value of 2.5 is wave index 1.
    setPlain (processor, Row::lfoAWave, 2.5f);
    // Wave index 1 is the second 40 by 16 frame of the small knob strip.
    const auto expected = strip ("Duvon_knob_sm_png").getClippedImage ({ 0, 16, 40, 16 });
    EXPECT_LE (maxDifference (paintOnly (control (Row::lfoAWave)), expected), 2);
}

TEST_F (DuvonControls, ListMenusTickTheCurrentChoiceAndSetTheChosenOne)
{
    // Flattens a menu to "id|text" entries, adding "|x" when ticked and "|off" when disabled, so a
    // whole menu compares as one string.
    auto items = [] (const juce::PopupMenu& menu)
    {
        juce::StringArray out;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            out.add (juce::String (item.itemID) + "|" + item.text + (item.isTicked ? "|x" : "") + (item.isEnabled ? "" : "|off"));
        }
        return out;
    };

    auto& divide = control (Row::clockDivide);
    // The list shows a short form, while each menu item reads "n per bar" and has the divide value
    // itself as its ID.
    EXPECT_EQ (divide.getListText(), juce::String ("1/bar"));
    EXPECT_EQ (items (divide.buildChoiceMenu()).joinIntoString (","),
               juce::String ("1|1 per bar|x,2|2 per bar,3|3 per bar,4|4 per bar,8|8 per bar,12|12 per bar,"
                             "16|16 per bar,24|24 per bar,32|32 per bar,64|64 per bar"));

    // A value that no item offers ticks nothing and is shown as it is.
    setPlain (processor, Row::clockDivide, 5.0f);
    EXPECT_EQ (divide.getListText(), juce::String ("5/bar"));
    EXPECT_FALSE (items (divide.buildChoiceMenu()).joinIntoString (",").contains ("|x"));
    // A menu result is the chosen item's ID, which for the divide list is the value.
    divide.onDivideMenuResult (24);
    EXPECT_FLOAT_EQ (plain (processor, Row::clockDivide), 24.0f);
    // A result of 0, which a dismissed popup menu returns, leaves the value alone.
    divide.onDivideMenuResult (0);
    EXPECT_FLOAT_EQ (plain (processor, Row::clockDivide), 24.0f);

    auto& run = control (Row::runMode);
    setPlain (processor, Row::runMode, 2.0f);
    EXPECT_EQ (run.getListText(), juce::String ("Impulse"));
    // Run mode's IDs are the value plus one, so value 2 ticks item 3 and choosing item 1 sets 0.
    EXPECT_EQ (items (run.buildChoiceMenu()).joinIntoString (","), juce::String ("1|Clock,2|Oscillator,3|Impulse|x"));
    run.onChoiceMenuResult (1);
    EXPECT_FLOAT_EQ (plain (processor, Row::runMode), 0.0f);
    // A negative result is ignored too.
    run.onChoiceMenuResult (-1);
    EXPECT_FLOAT_EQ (plain (processor, Row::runMode), 0.0f);

    EXPECT_EQ (items (control (Row::lfoARate).buildChoiceMenu()).size(), 9);
    setPlain (processor, Row::lfoBSync, 1.0f);
    // A two-state sync list reads "On" at 1.
    EXPECT_EQ (control (Row::lfoBSync).getListText(), juce::String ("On"));
}

TEST_F (DuvonControls, ListWheelStepsToTheNextChoiceAndStopsAtTheEnds)
{
    struct Case { int row; float start; float deltaX, deltaY; float expected; };
    // Each event moves one step whatever the delta's size: positive deltaY moves up, positive
    // deltaX moves down, and the value holds at either end. Divide 1 can't go lower and 64 can't
    // go higher, and run mode from 1 stops at 0 even with -3. A value between items, 40, steps
    // down to 32.
    const Case cases[] {
        { Row::clockDivide, 5.0f, 0, 1, 12.0f },
        { Row::clockDivide, 5.0f, 0, -1, 4.0f },
        { Row::clockDivide, 1.0f, 0, -1, 1.0f },
        { Row::clockDivide, 64.0f, 0, 1, 64.0f },
        { Row::clockDivide, 40.0f, 0, -1, 32.0f },
        { Row::clockDivide, 12.0f, 2, 0, 8.0f },
        { Row::runMode, 2.0f, 0, 1, 2.0f },
        { Row::runMode, 1.0f, 0, -3, 0.0f },
        { Row::lfoARate, 4.0f, 0, 0.1f, 5.0f },
        { Row::warpOn, 1.0f, 1, 0, 0.0f },
    };

    for (const auto& c : cases)
    {
        setPlain (processor, c.row, c.start);
        wheel (control (c.row), c.deltaX, c.deltaY);
        EXPECT_FLOAT_EQ (plain (processor, c.row), c.expected) << c.row << " from " << c.start;
    }
}

TEST_F (DuvonControls, DraggingMovesWithinOneGesture)
{
    struct Case { const char* what; int row; float start; juce::Point<float> move; bool shift; float expected; };
    // Knobs read only vertical motion. 150 px covers cutoff 1's range of 10, and shift slows the
    // drag fivefold, so 150 px gives 2 and 750 px gives 10. Volume from 5 with 15 px up gains 15 /
    // 150 × 10 = 1 to reach 6, ignoring the 80 px sideways. Vertical sliders cover -2 to 2 in 96
    // px, so 48 px down from 2 gives 0.
    const Case cases[] {
        { "knob 150 px up spans the range", Row::cutoff1, 0.0f, { 0, -150 }, false, 10.0f },
        { "knob with shift moves a fifth", Row::cutoff1, 0.0f, { 0, -150 }, true, 2.0f },
        { "knob with shift needs 750 px", Row::cutoff1, 0.0f, { 0, -750 }, true, 10.0f },
        { "knob down stops at the bottom", Row::volume, 5.0f, { 30, 400 }, false, 0.0f },
        { "knob ignores sideways moves", Row::volume, 5.0f, { 80, -15 }, false, 6.0f },
        { "vertical slider spans in 96 px", Row::stepA4, -2.0f, { 0, -96 }, false, 2.0f },
        { "vertical slider half way", Row::stepBB, 2.0f, { 0, 48 }, false, 0.0f },
        { "horizontal slider spans in 49 px", Row::wild, 0.0f, { 49, 0 }, false, 10.0f },
        { "horizontal slider with shift", Row::runLfo, 0.0f, { 49, 0 }, true, 2.0f },
    };

    for (const auto& c : cases)
    {
        setPlain (processor, c.row, c.start);
        // The recorder is cleared so the sequence holds only this drag's events.
        host.events.clear();
        auto& target = control (c.row);
        const juce::Point<float> from (10, 10);
        drag (target, from, from + c.move, c.shift);

        EXPECT_NEAR (plain (processor, c.row), c.expected, 1.0e-4f) << c.what;
        const auto seq = host.sequence();
        // One drag must be one gesture: a begin, at least one change, and an end.
        EXPECT_TRUE (seq.startsWith ("b") && seq.endsWith ("e") && seq.length() >= 3
                     && seq.substring (1, seq.length() - 1).containsOnly ("c")) << c.what << ": " << seq;
    }
}

TEST_F (DuvonControls, WheelStepsOneSixtiethOfTheRange)
{
    auto& knob = control (Row::cutoff1);
    setPlain (processor, Row::cutoff1, 0.0f);
    // Sixty small upward steps take cutoff 1 from 0 to 10, so a step is 1/60 of the range however
    // small the delta.
    for (int i = 0; i < 60; ++i)
        wheel (knob, 0, 0.05f);
    EXPECT_NEAR (plain (processor, Row::cutoff1), 10.0f, 1.0e-3f);

    // At the end of the range a step changes nothing and tells the host nothing.
    setPlain (processor, Row::cutoff1, 10.0f);
    host.events.clear();
    // At the top an up step is clamped and must send no change to the host.
    wheel (knob, 0, 1);
    EXPECT_EQ (host.changes(), 0);

    struct Case { int row; float start; float deltaX, deltaY; float expected; };
    // stepA2 spans 4 units, so one step is 4/60. A horizontal delta of 3 still moves down by
    // exactly one step.
    const Case cases[] {
        { Row::cutoff1, 5.0f, 0, 1, 5.0f + 10.0f / 60.0f },
        { Row::cutoff1, 5.0f, 0, -1, 5.0f - 10.0f / 60.0f },
        { Row::cutoff1, 5.0f, 3, 0, 5.0f - 10.0f / 60.0f },
        { Row::stepA2, 0.0f, 0, 1, 4.0f / 60.0f },
        { Row::wild, 0.0f, 0, -1, 0.0f },
    };

    for (const auto& c : cases)
    {
        setPlain (processor, c.row, c.start);
        host.events.clear();
        wheel (control (c.row), c.deltaX, c.deltaY);
        EXPECT_NEAR (plain (processor, c.row), c.expected, 1.0e-4f) << c.row;
        // A moved value must reach the host as exactly one begin, one change and one end.
        if (c.expected != c.start)
            EXPECT_EQ (host.sequence(), juce::String ("bce")) << c.row;
    }
}

TEST_F (DuvonControls, DoubleClickRestoresTheDefault)
{
    // Each kind of control, starting at its minimum, must return to its table default.
    for (int row : { Row::cutoff1, Row::stepA1, Row::wild })
    {
        setPlain (processor, row, kParameterTable[(size_t) row].min);
        doubleClick (control (row), { 10, 10 });
        EXPECT_NEAR (plain (processor, row), kParameterTable[(size_t) row].defaultValue, 1.0e-5f) << row;
    }

    // The two clicks' gestures change nothing; the double-click's own gesture holds the change.
    setPlain (processor, Row::cutoff1, 1.0f);
    host.events.clear();
    doubleClick (control (Row::cutoff1), { 10, 10 });
    // Each single click opens and closes an empty gesture, then the double-click wraps the one
    // change to the default in its own gesture.
    EXPECT_EQ (host.sequence(), juce::String ("bebebce"));
    EXPECT_NEAR (plain (processor, Row::cutoff1), 6.63f, 1.0e-5f);

    // A list adds nothing to what its clicks do.
    setPlain (processor, Row::lfoASync, 1.0f);
    doubleClickEvent (control (Row::lfoASync), { 5, 5 });
    EXPECT_FLOAT_EQ (plain (processor, Row::lfoASync), 1.0f);
    // Closes any popup menu the list's clicks may have opened, so none outlives the test.
    juce::PopupMenu::dismissAllActiveMenus();
}

TEST_F (DuvonControls, SelectorDoubleClickIsJustItsTwoClicks)
{
    struct Case { float start; float expected; };
    // Two clicks step two waves: 1 goes to 5, 7 wraps to 1, and 9 goes to 3.
    const Case cases[] { { 1.0f, 5.0f }, { 7.0f, 1.0f }, { 9.0f, 3.0f } };

    for (const auto& c : cases)
    {
        setPlain (processor, Row::osc1Wave, c.start);
        host.events.clear();
        doubleClick (control (Row::osc1Wave), { 20, 8 });
        EXPECT_FLOAT_EQ (plain (processor, Row::osc1Wave), c.expected) << c.start;
        // Each click is its own begin, change and end; the double-click event adds nothing.
        EXPECT_EQ (host.sequence(), juce::String ("bcebce")) << c.start;
    }
}

TEST_F (DuvonControls, MissingArtworkDrawsNothingButKeepsBoundsAndBehaviour)
{
    struct Case { int tableRow; float start; float afterWheelUp; };
    // After one wheel step up, the knob and slider move 10 / 60 from 0, and the selector moves one
    // wave, from 1 to 3.
    const Case cases[] {
        { Row::cutoff1, 0.0f, 10.0f / 60.0f }, // a knob
        { Row::osc1Wave, 1.0f, 3.0f },          // a selector
        { Row::wild, 0.0f, 10.0f / 60.0f },     // a slider
    };

    for (const auto& c : cases)
    {
        // The table row is copied, so renaming its image leaves the panel's own control untouched.
        auto info = kControlTable[(size_t) c.tableRow];
        info.imageName = "Duvon_no_such_image_png";
        // A standalone control outside the panel, bound to the same processor the panel uses.
        ArtControl bare (processor, info);

        // Bounds come from the table row, not from the image, so they match the panel's control.
        EXPECT_EQ (bare.getBounds(), control (c.tableRow).getBounds()) << c.tableRow;
        EXPECT_EQ (inkedPixels (paintOnly (bare)), 0) << c.tableRow;

        setPlain (processor, info.parameterRow, c.start);
        wheel (bare, 0.0f, 1.0f);
        EXPECT_NEAR (plain (processor, info.parameterRow), c.afterWheelUp, 1.0e-4f) << c.tableRow;
    }
}
