/*
 * Tests that drive the editor's controls with simulated mouse input and check the resulting
 * parameter values, host gestures, hover activity and painted film-strip frames. Each test sets a
 * starting value with setPlain and sends pointer events through the harness helpers (press,
 * moveHeld, release, drag, wheel, click, doubleClickEvent). It then reads the result back as a
 * plain value or as the control's normalised value. Frame choice and drawing are checked with
 * filmStripFrameIndex and drawFilmStripFrame against strips loaded by loadPanelImage, which looks
 * images up by file name.
 */
#include "BrossvaneEditor.h"
#include "BrossvaneLayout.h"
#include "BrossvaneTestParameters.h"
#include "EditorHarness.h"

using namespace EditorHarness;

using BrossvaneControls = EditorHarness::EditorFixture<BrossvaneProcessor, BrossvaneEditor>;

TEST (BrossvaneFilmStrip, FrameIndexAndDrawing)
{
    // 2520 / 40 gives 63 frames, so values from 0 to 1 map to frames 0 to 62. Values below 0 go to
    // frame 0 and values above 1 go to frame 62. A value of 0.4919 lands on frame 30, one below
    // the 31 of 0.5, which pins how fractional positions between frames are resolved.
    const juce::Image strip63 (juce::Image::ARGB, 40, 2520, true);
    // The image is 36 px tall with a 36 px frame height, so it holds a single frame and every
    // value must give frame 0.
    const juce::Image single (juce::Image::ARGB, 24, 36, true);
    struct Case
    {
        float v;
        int frame;
    };
    for (const auto& c : { Case { 0.0f, 0 }, Case { 1.0f, 62 }, Case { 0.5f, 31 }, Case { -3.0f, 0 }, Case { 7.0f, 62 },
                           Case { 0.4919f, 30 } })
        EXPECT_EQ (filmStripFrameIndex (c.v, strip63, 40), c.frame) << c.v;
    EXPECT_EQ (filmStripFrameIndex (0.8f, single, 36), 0);
    // An invalid (null) image also gives frame 0 instead of failing.
    EXPECT_EQ (filmStripFrameIndex (0.8f, juce::Image(), 36), 0);

    // Frame 1 of a two-frame strip is drawn unscaled; out-of-range frames are clamped.
    juce::Image twoFrames (juce::Image::ARGB, 4, 8, true);
    // Rows 0 to 3 form frame 0 (red) and rows 4 to 7 form frame 1 (blue).
    twoFrames.clear ({ 0, 0, 4, 4 }, juce::Colours::red);
    twoFrames.clear ({ 0, 4, 4, 4 }, juce::Colours::blue);
    juce::Image target (juce::Image::ARGB, 10, 10, true);
    {
        juce::Graphics g (target);
        // Frame 1 drawn at (2, 3) covers x 2 to 5 and y 3 to 6, so pixel (3, 4) must be blue.
        drawFilmStripFrame (g, twoFrames, 4, 1, 2, 3);
        // Frame 9 is past the end and is clamped to frame 1, so the copy at (6, 3) is blue at (7,
        // 4).
        drawFilmStripFrame (g, twoFrames, 4, 9, 6, 3);
        // Drawing from an invalid image must paint nothing and must not throw.
        drawFilmStripFrame (g, juce::Image(), 4, 0, 0, 0);
    }
    EXPECT_EQ (target.getPixelAt (3, 4), juce::Colours::blue);
    EXPECT_EQ (target.getPixelAt (7, 4), juce::Colours::blue);
    // Row 8 lies below the 4-row frame drawn at y 3, so it stays transparent. This proves the
    // frame was not stretched.
    EXPECT_EQ (target.getPixelAt (3, 8).getAlpha(), 0);
}

TEST (BrossvaneImages, LoadByFileNameOnly)
{
    // Only a real file name with its extension resolves. A resource-style identifier, an unknown
    // name and an empty name all give an invalid image.
    EXPECT_TRUE (loadPanelImage ("Knurl-Shadow40.png").isValid());
    EXPECT_TRUE (loadPanelImage ("RD-DB.png").isValid());
    EXPECT_FALSE (loadPanelImage ("KnurlShadow40_png").isValid());
    EXPECT_FALSE (loadPanelImage ("missing.png").isValid());
    EXPECT_FALSE (loadPanelImage ("").isValid());
}

TEST_F (BrossvaneControls, KnobSpansItsRangeIn180PixelsShiftIsFiveTimesFinerWheelStepsOne)
{
    auto& size = controlFor (panel.knobs, ParamRow::size);
    setPlain (processor, ParamRow::size, 0.0f);

    // A 180 px upward drag covers the whole 0 to 10 range.
    drag (size, { 20, 200 }, { 20, 20 }); // 180 px up
    EXPECT_NEAR (plain (processor, ParamRow::size), 10.0f, 1.0e-4f);

    setPlain (processor, ParamRow::size, 0.0f);
    // The pointer overshoots to y 0 and the value stops at 10. Moving back to the press point
    // returns the value to 0, which shows that the value follows the offset from the press and not
    // a clamped running total.
    dragAndHold (size, { 20, 300 }, { 20, 0 }); // past the end, then back to the start
    EXPECT_NEAR (plain (processor, ParamRow::size), 10.0f, 1.0e-4f);
    moveHeld (size, { 20, 300 }, { 20, 300 });
    release (size, { 20, 300 }, { 20, 300 });
    EXPECT_NEAR (plain (processor, ParamRow::size), 0.0f, 1.0e-4f);

    // Shift scales the same 180 px down to a fifth of the range: 10 / 5 = 2.
    drag (size, { 20, 200 }, { 20, 20 }, true); // with Shift: a fifth of the range
    EXPECT_NEAR (plain (processor, ParamRow::size), 2.0f, 1.0e-4f);

    setPlain (processor, ParamRow::size, 5.0f);
    // One wheel notch moves the value by a tenth of the normalised range, 1 unit on this 0 to 10
    // knob (5 to 6).
    wheel (size, 0.0f, 1.0f);
    EXPECT_NEAR (plain (processor, ParamRow::size), 6.0f, 1.0e-4f);
    // With Shift held the same upward notch moves the value from 6 down to 5.
    wheel (size, 0.0f, 1.0f, { 5.0f, 5.0f }, true);
    EXPECT_NEAR (plain (processor, ParamRow::size), 5.0f, 1.0e-4f);
    // A large downward wheel delta clamps at the bottom of the range.
    wheel (size, 0.0f, -20.0f);
    EXPECT_NEAR (plain (processor, ParamRow::size), 0.0f, 1.0e-4f);
}

// 0.4 px rounds to 0 px and 0.6 px to 1 px (10/180). 9.49 px gives 9 px and 9.51 px gives 10 px. A
// downward 0.6 px cannot go below 0.
TEST_F (BrossvaneControls, KnobDragsCountWholePixels)
{
    // Drags in a scaled window arrive between pixels; the distance is rounded to whole pixels.
    struct Case
    {
        float pixelsUp;
        float expected; // in units of the size knob's 0 to 10 range
    };
    for (const auto& c : { Case { 0.4f, 0.0f }, Case { 0.6f, 10.0f / 180.0f }, Case { 9.49f, 90.0f / 180.0f },
                           Case { 9.51f, 100.0f / 180.0f }, Case { -0.6f, 0.0f } })
    {
        auto& size = controlFor (panel.knobs, ParamRow::size);
        setPlain (processor, ParamRow::size, 0.0f);
        drag (size, { 20, 100 }, { 20, 100 - c.pixelsUp });
        EXPECT_NEAR (plain (processor, ParamRow::size), c.expected, 1.0e-4f) << c.pixelsUp;
    }
}

TEST_F (BrossvaneControls, LimitKnobRunsFromTenDownToFour)
{
    auto& limit = controlFor (panel.knobs, ParamRow::limit);
    setPlain (processor, ParamRow::limit, 10.0f);
    // On this parameter, plain 10 is normalised 0, so the knob turns from 10 toward 4.
    EXPECT_EQ (limit.getNormalisedValue(), 0.0f);
    const auto frameBefore = filmStripFrameIndex (limit.getNormalisedValue(), loadPanelImage ("knob_med40.png"), 40);

    // 90 px is half of the 180 px travel, so the value is 10 - 0.5 × 6 = 7, shown as "50%".
    drag (limit, { 20, 110 }, { 20, 20 }); // 90 px up: half way
    EXPECT_NEAR (plain (processor, ParamRow::limit), 7.0f, 1.0e-4f);
    EXPECT_EQ (parameterValueToText (ParamRow::limit, plain (processor, ParamRow::limit)), "50%");
    // A higher normalised value must pick a later strip frame even though the plain value went
    // down.
    EXPECT_GT (filmStripFrameIndex (limit.getNormalisedValue(), loadPanelImage ("knob_med40.png"), 40), frameBefore);

    // One notch adds 0.1 normalised, which is 0.6 plain on this inverted 6-unit span: 7 becomes
    // 6.4.
    wheel (limit, 0.0f, 1.0f);
    EXPECT_NEAR (plain (processor, ParamRow::limit), 6.4f, 1.0e-4f);
}

TEST_F (BrossvaneControls, DrawbarDragJumpAndWheel)
{
    auto& bar = *panel.drawbars[0];
    setPlain (processor, 0, 0.0f);
    // At value 0 the 24 × 36 cap sits at the top of the drawbar, at x 3.
    EXPECT_EQ (bar.getCapBounds(), juce::Rectangle<int> (3, 0, 24, 36));

    // A click on the rod 100 px from the top jumps there, then drags from there.
    press (bar, { 14, 100 });
    // The jump centres the cap on the pointer. 18 is half the 36 px cap and the travel is 90 px,
    // so y 100 gives (100 - 18) / 90 ≈ 0.911.
    EXPECT_NEAR (bar.getNormalisedValue(), (100.0f - 18.0f) / 90.0f, 1.0e-4f);
    moveHeld (bar, { 14, 91 }, { 14, 100 });
    // After the jump, the drag is measured from the new position. Moving 9 px up takes off 9 / 90
    // = 0.1.
    EXPECT_NEAR (bar.getNormalisedValue(), (100.0f - 18.0f) / 90.0f - 0.1f, 1.0e-4f);
    release (bar, { 14, 91 }, { 14, 100 });

    // Between pixels, as in a scaled window: the jump follows the pointer, not its rounded pixel.
    setPlain (processor, 0, 0.0f);
    press (bar, { 14, 100.5f });
    EXPECT_NEAR (bar.getNormalisedValue(), (100.5f - 18.0f) / 90.0f, 1.0e-4f);
    release (bar, { 14, 100.5f }, { 14, 100.5f });
    setPlain (processor, 0, 0.0f);
    press (bar, { 14, 35.75f });
    // y 35.75 is still inside the cap's rows 0 to 35, so the press grabs the cap and no jump
    // happens.
    EXPECT_EQ (plain (processor, 0), 0.0f); // still on the cap (rows 0 to 35): no jump
    release (bar, { 14, 35.75f }, { 14, 35.75f });

    // On the cap: no jump, a 45 px pull moves it half way.
    setPlain (processor, 0, 0.0f);
    drag (bar, { 14, 10 }, { 14, 55 });
    // Pulling the cap down 45 px moves it half of the 90 px travel, giving plain 5 and a cap top
    // at y 45.
    EXPECT_NEAR (plain (processor, 0), 5.0f, 1.0e-4f);
    EXPECT_EQ (bar.getCapBounds().getY(), 45);

    // An upward wheel notch lowers the drawbar value by one unit, 5 to 4.
    wheel (bar, 0.0f, 1.0f); // wheel up pushes it in
    EXPECT_NEAR (plain (processor, 0), 4.0f, 1.0e-4f);
}

TEST_F (BrossvaneControls, OverlappingDrawbarsGoToTheCapUnderThePointer)
{
    setPlain (processor, 2, 0.0f);
    setPlain (processor, 3, 0.0f);
    // Captured so the test can later show that hit testing alone changes nothing.
    const float third = plain (processor, 3);

    // The right edge of drawbar 2's cap lies inside drawbar 3's bounds.
    auto& left = *panel.drawbars[2];
    const auto capRightEdge = left.getBounds().getPosition() + juce::Point<int> (left.getCapBounds().getRight() - 1, 10);
    ASSERT_TRUE (panel.drawbars[3]->getBounds().contains (capRightEdge));
    // Where the two bounds overlap, the point on drawbar 2's cap must go to drawbar 2 even though
    // it lies inside drawbar 3's rectangle.
    EXPECT_EQ (panel.getComponentAt (capRightEdge), &left);

    // Just right of it is drawbar 3's own cap.
    EXPECT_EQ (panel.getComponentAt (capRightEdge + juce::Point<int> (1, 0)), panel.drawbars[3]);
    EXPECT_EQ (plain (processor, 3), third);
}

TEST_F (BrossvaneControls, DoubleClickRestoresTheProgramValue)
{
    // The program is renamed first to show that a double-click restores the factory values of
    // program 3 whatever its name.
    processor.setCurrentProgram (3);
    processor.changeProgramName (3, "Renamed");
    auto& drive = controlFor (panel.knobs, ParamRow::drive);
    setPlain (processor, ParamRow::drive, 10.1f);
    doubleClickEvent (drive, { 20, 20 });
    EXPECT_NEAR (plain (processor, ParamRow::drive), kFactoryPrograms[3].values[ParamRow::drive], 1.0e-4f);

    auto& bar = *panel.drawbars[4];
    setPlain (processor, 4, 3.0f);
    doubleClickEvent (bar, { 14, 20 });
    EXPECT_NEAR (plain (processor, 4), kFactoryPrograms[3].values[4], 1.0e-4f);
}

TEST_F (BrossvaneControls, RadioButtonsSelectAsOneGesture)
{
    // GestureCounter records begin, end and change notifications on the vibrato parameter.
    GestureCounter counter (*processor.apvts.getParameter ("vibrato"));

    click (*panel.radioButtons[2], { 20, 35 });
    EXPECT_EQ (plain (processor, ParamRow::vibrato), 2.0f);
    // A radio click must be exactly one begin/end pair, and only the clicked button shows as
    // selected.
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (panel.radioButtons[i]->isSelected(), i == 2) << i;

    // Selecting the selected choice again keeps it.
    click (*panel.radioButtons[2], { 20, 35 });
    EXPECT_EQ (plain (processor, ParamRow::vibrato), 2.0f);
    EXPECT_TRUE (panel.radioButtons[2]->isSelected());

    // Frame 1 (the lit lamp) shows only on the selected button.
    const auto on = snapshot (*panel.radioButtons[2]);
    const auto off = snapshot (*panel.radioButtons[1]);
    const auto lit = loadPanelImage ("buttonrd.png");
    // buttonrd.png stacks 70 px frames. The selected button shows frame 1 (offset 70) and the
    // others show frame 0.
    EXPECT_EQ (on.getPixelAt (20, 14), lit.getPixelAt (20, 70 + 14));
    EXPECT_EQ (off.getPixelAt (20, 14), lit.getPixelAt (20, 14));

    // radioButtons[5] belongs to the percussion parameter and selects its choice 1.
    click (*panel.radioButtons[5], { 20, 35 });
    EXPECT_EQ (plain (processor, ParamRow::percussion), 1.0f);
}

TEST_F (BrossvaneControls, DragIsOneGesture)
{
    GestureCounter counter (*processor.apvts.getParameter ("width"));
    drag (controlFor (panel.knobs, ParamRow::width), { 20, 100 }, { 20, 40 });
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    // A whole drag is one begin/end pair however many value changes it sends.
    EXPECT_GE (counter.changes, 1);

    // A drawbar click off its cap is a complete gesture and then the drag's own.
    GestureCounter barCounter (*processor.apvts.getParameter ("drawbar6"));
    setPlain (processor, 5, 0.0f);
    click (*panel.drawbars[5], { 14, 110 });
    // A press at y 110 lies off the cap at value 0. The jump sends its own begin/end pair, and the
    // drag that follows opens a second pair.
    EXPECT_EQ (barCounter.begins, 2);
    EXPECT_EQ (barCounter.ends, 2);
}

TEST_F (BrossvaneControls, TrimSlotTurnsThreeQuartersOfACircleOverItsRange)
{
    // v 0.5: a vertical slot; v 0: from upper right to lower left (-135 degrees); v 1: +135.
    auto& rate = *panel.trims[0];
    // Averages the brightness of the 3 × 3 pixels around the rounded point, which smooths
    // anti-aliased edges.
    auto brightness = [] (const juce::Image& image, float x, float y) {
        float sum = 0.0f;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                sum += image.getPixelAt (juce::roundToInt (x) + dx, juce::roundToInt (y) + dy).getBrightness();
        return sum / 9.0f;
    };
    for (float v : { 0.0f, 0.25f, 0.5f, 1.0f })
    {
        // The plain range is taken as -0.5 to 0.5 here, so -0.5 + v puts the normalised value at
        // v.
        setPlain (processor, ParamRow::vibRate, -0.5f + v);
        const auto image = snapshot (rate);
        // a = (v - 0.5) × 1.5π: v 0 gives -135°, v 1 gives +135°, for 270° in all. For example, v
        // 0.25 gives -67.5°.
        const float a = (v - 0.5f) * juce::MathConstants<float>::pi * 1.5f;
        // At a = 0, along is (0, -1), straight up, and across is perpendicular to the slot.
        const juce::Point<float> centre (18.0f, 18.0f), along (std::sin (a), -std::cos (a)), across (std::cos (a), std::sin (a));
        for (float side : { -5.0f, 5.0f })
        {
            const auto onSlot = centre + along * side;
            const auto offSlot = centre + across * side;
            // Points 5 px along the slot on both sides must be bright, and points 5 px across must
            // be dark.
            EXPECT_GT (brightness (image, onSlot.x, onSlot.y), 0.25f) << v;
            EXPECT_LT (brightness (image, offSlot.x, offSlot.y), 0.12f) << v;
        }
    }
}

TEST_F (BrossvaneControls, FramesFollowTheValues)
{
    const auto knobStrip = loadPanelImage ("knob_med40.png");
    const auto rod = loadPanelImage ("NumStrip.png");
    struct Case
    {
        float v;
        int knobFrame, rodFrame, shadowFrame;
    };
    // The knob and shadow strips have 63 frames and the rod strip has 60. At 0.25 that gives
    // frames 16, 15 and 16.
    for (const auto& c : { Case { 0.0f, 0, 0, 0 }, Case { 1.0f, 62, 59, 62 }, Case { 0.25f, 16, 15, 16 } })
    {
        setPlain (processor, ParamRow::damp, 10.0f * c.v);
        // Drawbar index 7 is set to the same value, so its rod frame can be checked against the
        // same case.
        setPlain (processor, 7, 10.0f * c.v);
        auto& damp = controlFor (panel.knobs, ParamRow::damp);
        EXPECT_EQ (filmStripFrameIndex (damp.getNormalisedValue(), knobStrip, 40), c.knobFrame);
        EXPECT_EQ (filmStripFrameIndex (damp.getNormalisedValue(), panel.knurlShadow, 30), c.shadowFrame);
        EXPECT_EQ (filmStripFrameIndex (panel.drawbars[7]->getNormalisedValue(), rod, 105), c.rodFrame);

        // The knob paints exactly its strip frame.
        const auto painted = snapshot (damp);
        // The painted knob's pixel must match the strip's pixel in the chosen frame: row
        // c.knobFrame × 40 + 6.
        EXPECT_EQ (painted.getPixelAt (20, 6), knobStrip.getPixelAt (20, c.knobFrame * 40 + 6)) << c.v;
    }
}

TEST_F (BrossvaneControls, ActivityOnHoverPressDragAndRelease)
{
    auto& trim = *panel.trims[1];
    setPlain (processor, ParamRow::vibDepth, -0.03f);
    int calls = 0;
    // onActivity counts each hover, press, drag change, release and leave reported by the trim.
    trim.onActivity = [&calls] (Brossvane::ArtControl&) { ++calls; };

    // Away from the pointer a value change only repaints.
    setPlain (processor, ParamRow::vibDepth, -0.02f);
    // With no pointer on the trim, a host-side value change does not fire onActivity.
    EXPECT_EQ (calls, 0);

    enter (trim, { 18, 18 });
    EXPECT_TRUE (trim.hovered);
    EXPECT_EQ (calls, 1);

    const juce::ModifierKeys held (juce::ModifierKeys::leftButtonModifier);
    press (trim, { 18, 18 }, held);
    EXPECT_TRUE (trim.dragging);
    // At -0.02 the normalised value is 1/3, recorded as the drag's start.
    EXPECT_NEAR (trim.dragStartNorm, 1.0f / 3.0f, 1.0e-4f);
    EXPECT_EQ (calls, 2);

    // An 18 px upward move adds 0.1, the same 180 px full travel as the knobs. It counts as one
    // activity through the value change.
    moveHeld (trim, { 18, 0 }, { 18, 18 }, held); // the value change reports it
    EXPECT_EQ (calls, 3);
    EXPECT_NEAR (trim.getNormalisedValue(), 1.0f / 3.0f + 0.1f, 1.0e-4f);

    release (trim, { 18, 0 }, { 18, 18 });
    EXPECT_FALSE (trim.dragging);
    EXPECT_EQ (calls, 4);
    leave (trim, { 40, 40 });
    EXPECT_FALSE (trim.hovered);
    EXPECT_EQ (calls, 5);

    setPlain (processor, ParamRow::vibDepth, -0.01f);
    // After leave, value changes no longer report activity.
    EXPECT_EQ (calls, 5);
}
