#include "PanelTestSupport.h"

using namespace PanelTest;

namespace
{
struct BrossvaneControls : ::testing::Test
{
    BrossvaneProcessor processor;
    Brossvane::Panel panel { processor };
    BrossvaneControls() { panel.setVisible (true); }
};
} // namespace

TEST (BrossvaneFilmStrip, FrameIndexAndDrawing)
{
    const juce::Image strip63 (juce::Image::ARGB, 40, 2520, true);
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
    EXPECT_EQ (filmStripFrameIndex (0.8f, juce::Image(), 36), 0);

    // Frame 1 of a two-frame strip is drawn unscaled; out-of-range frames are clamped.
    juce::Image twoFrames (juce::Image::ARGB, 4, 8, true);
    twoFrames.clear ({ 0, 0, 4, 4 }, juce::Colours::red);
    twoFrames.clear ({ 0, 4, 4, 4 }, juce::Colours::blue);
    juce::Image target (juce::Image::ARGB, 10, 10, true);
    {
        juce::Graphics g (target);
        drawFilmStripFrame (g, twoFrames, 4, 1, 2, 3);
        drawFilmStripFrame (g, twoFrames, 4, 9, 6, 3);
        drawFilmStripFrame (g, juce::Image(), 4, 0, 0, 0);
    }
    EXPECT_EQ (target.getPixelAt (3, 4), juce::Colours::blue);
    EXPECT_EQ (target.getPixelAt (7, 4), juce::Colours::blue);
    EXPECT_EQ (target.getPixelAt (3, 8).getAlpha(), 0);
}

TEST (BrossvaneImages, LoadByFileNameOnly)
{
    EXPECT_TRUE (loadPanelImage ("Knurl-Shadow40.png").isValid());
    EXPECT_TRUE (loadPanelImage ("RD-DB.png").isValid());
    EXPECT_FALSE (loadPanelImage ("KnurlShadow40_png").isValid());
    EXPECT_FALSE (loadPanelImage ("missing.png").isValid());
    EXPECT_FALSE (loadPanelImage ("").isValid());
}

TEST_F (BrossvaneControls, KnobDragShiftAndWheel)
{
    auto& size = knob (panel, ParamRow::size);
    set (processor, ParamRow::size, 0.0f);

    drag (size, { 20, 200 }, { 20, 20 }); // 180 px up
    EXPECT_NEAR (raw (processor, ParamRow::size), 10.0f, 1.0e-4f);

    set (processor, ParamRow::size, 0.0f);
    drag (size, { 20, 300 }, { 20, 0 }, false, false); // past the end, then back to the start
    EXPECT_NEAR (raw (processor, ParamRow::size), 10.0f, 1.0e-4f);
    size.mouseDrag (mouseEvent (size, { 20, 300 }, { 20, 300 }, juce::ModifierKeys::leftButtonModifier));
    size.mouseUp (mouseEvent (size, { 20, 300 }, { 20, 300 }));
    EXPECT_NEAR (raw (processor, ParamRow::size), 0.0f, 1.0e-4f);

    drag (size, { 20, 200 }, { 20, 20 }, true); // with Shift: a fifth of the range
    EXPECT_NEAR (raw (processor, ParamRow::size), 2.0f, 1.0e-4f);

    set (processor, ParamRow::size, 5.0f);
    wheel (size, 1.0f);
    EXPECT_NEAR (raw (processor, ParamRow::size), 6.0f, 1.0e-4f);
    wheel (size, 1.0f, true);
    EXPECT_NEAR (raw (processor, ParamRow::size), 5.0f, 1.0e-4f);
    wheel (size, -20.0f);
    EXPECT_NEAR (raw (processor, ParamRow::size), 0.0f, 1.0e-4f);
}

TEST_F (BrossvaneControls, LimitKnobRunsFromTenDownToFour)
{
    auto& limit = knob (panel, ParamRow::limit);
    set (processor, ParamRow::limit, 10.0f);
    EXPECT_EQ (limit.getNormalisedValue(), 0.0f);
    const auto frameBefore = filmStripFrameIndex (limit.getNormalisedValue(), loadPanelImage ("knob_med40.png"), 40);

    drag (limit, { 20, 110 }, { 20, 20 }); // 90 px up: half way
    EXPECT_NEAR (raw (processor, ParamRow::limit), 7.0f, 1.0e-4f);
    EXPECT_EQ (parameterValueToText (ParamRow::limit, raw (processor, ParamRow::limit)), "50%");
    EXPECT_GT (filmStripFrameIndex (limit.getNormalisedValue(), loadPanelImage ("knob_med40.png"), 40), frameBefore);

    wheel (limit, 1.0f);
    EXPECT_NEAR (raw (processor, ParamRow::limit), 6.4f, 1.0e-4f);
}

TEST_F (BrossvaneControls, DrawbarDragJumpAndWheel)
{
    auto& bar = *panel.drawbars[0];
    set (processor, 0, 0.0f);
    EXPECT_EQ (bar.getCapBounds(), juce::Rectangle<int> (3, 0, 24, 36));

    // A click on the rod 100 px from the top jumps there, then drags from there.
    bar.mouseDown (mouseEvent (bar, { 14, 100 }, { 14, 100 }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_NEAR (bar.getNormalisedValue(), (100.0f - 18.0f) / 90.0f, 1.0e-4f);
    bar.mouseDrag (mouseEvent (bar, { 14, 91 }, { 14, 100 }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_NEAR (bar.getNormalisedValue(), (100.0f - 18.0f) / 90.0f - 0.1f, 1.0e-4f);
    bar.mouseUp (mouseEvent (bar, { 14, 91 }, { 14, 100 }));

    // Between pixels, as in a scaled window: the jump follows the pointer, not its rounded pixel.
    set (processor, 0, 0.0f);
    bar.mouseDown (mouseEvent (bar, { 14, 100.5f }, { 14, 100.5f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_NEAR (bar.getNormalisedValue(), (100.5f - 18.0f) / 90.0f, 1.0e-4f);
    bar.mouseUp (mouseEvent (bar, { 14, 100.5f }, { 14, 100.5f }));
    set (processor, 0, 0.0f);
    bar.mouseDown (mouseEvent (bar, { 14, 35.75f }, { 14, 35.75f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (raw (processor, 0), 0.0f); // still on the cap (rows 0 to 35): no jump
    bar.mouseUp (mouseEvent (bar, { 14, 35.75f }, { 14, 35.75f }));

    // On the cap: no jump, a 45 px pull moves it half way.
    set (processor, 0, 0.0f);
    drag (bar, { 14, 10 }, { 14, 55 });
    EXPECT_NEAR (raw (processor, 0), 5.0f, 1.0e-4f);
    EXPECT_EQ (bar.getCapBounds().getY(), 45);

    wheel (bar, 1.0f); // wheel up pushes it in
    EXPECT_NEAR (raw (processor, 0), 4.0f, 1.0e-4f);
}

TEST_F (BrossvaneControls, OverlappingDrawbarsGoToTheCapUnderThePointer)
{
    set (processor, 2, 0.0f);
    set (processor, 3, 0.0f);
    const float third = raw (processor, 3);

    // The right edge of drawbar 2's cap lies inside drawbar 3's bounds.
    auto& left = *panel.drawbars[2];
    const auto capRightEdge = left.getBounds().getPosition() + juce::Point<int> (left.getCapBounds().getRight() - 1, 10);
    ASSERT_TRUE (panel.drawbars[3]->getBounds().contains (capRightEdge));
    EXPECT_EQ (panel.getComponentAt (capRightEdge), &left);

    // Just right of it is drawbar 3's own cap.
    EXPECT_EQ (panel.getComponentAt (capRightEdge + juce::Point<int> (1, 0)), panel.drawbars[3]);
    EXPECT_EQ (raw (processor, 3), third);
}

TEST_F (BrossvaneControls, DoubleClickRestoresTheProgramValue)
{
    processor.setCurrentProgram (3);
    processor.changeProgramName (3, "Renamed");
    auto& drive = knob (panel, ParamRow::drive);
    set (processor, ParamRow::drive, 10.1f);
    drive.mouseDoubleClick (mouseEvent (drive, { 20, 20 }, { 20, 20 }, {}, 2));
    EXPECT_NEAR (raw (processor, ParamRow::drive), kFactoryPrograms[3].values[ParamRow::drive], 1.0e-4f);

    auto& bar = *panel.drawbars[4];
    set (processor, 4, 3.0f);
    bar.mouseDoubleClick (mouseEvent (bar, { 14, 20 }, { 14, 20 }, {}, 2));
    EXPECT_NEAR (raw (processor, 4), kFactoryPrograms[3].values[4], 1.0e-4f);
}

namespace
{
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    int starts = 0, ends = 0, changes = 0;
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? starts : ends); }
};
} // namespace

TEST_F (BrossvaneControls, RadioButtonsSelectAsOneGesture)
{
    auto* vibrato = processor.apvts.getParameter ("vibrato");
    GestureCounter counter;
    vibrato->addListener (&counter);

    click (*panel.radioButtons[2], { 20, 35 });
    EXPECT_EQ (raw (processor, ParamRow::vibrato), 2.0f);
    EXPECT_EQ (counter.starts, 1);
    EXPECT_EQ (counter.ends, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (panel.radioButtons[i]->isSelected(), i == 2) << i;

    // Selecting the selected choice again keeps it.
    click (*panel.radioButtons[2], { 20, 35 });
    EXPECT_EQ (raw (processor, ParamRow::vibrato), 2.0f);
    EXPECT_TRUE (panel.radioButtons[2]->isSelected());

    // Frame 1 (the lit lamp) shows only on the selected button.
    const auto on = paint (*panel.radioButtons[2]);
    const auto off = paint (*panel.radioButtons[1]);
    const auto lit = loadPanelImage ("buttonrd.png");
    EXPECT_EQ (on.getPixelAt (20, 14), lit.getPixelAt (20, 70 + 14));
    EXPECT_EQ (off.getPixelAt (20, 14), lit.getPixelAt (20, 14));

    click (*panel.radioButtons[5], { 20, 35 });
    EXPECT_EQ (raw (processor, ParamRow::percussion), 1.0f);
    vibrato->removeListener (&counter);
}

TEST_F (BrossvaneControls, DragIsOneGesture)
{
    auto* width = processor.apvts.getParameter ("width");
    GestureCounter counter;
    width->addListener (&counter);
    drag (knob (panel, ParamRow::width), { 20, 100 }, { 20, 40 });
    EXPECT_EQ (counter.starts, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_GE (counter.changes, 1);

    // A drawbar click off its cap is a complete gesture and then the drag's own.
    auto* bar = processor.apvts.getParameter ("drawbar6");
    GestureCounter barCounter;
    bar->addListener (&barCounter);
    set (processor, 5, 0.0f);
    click (*panel.drawbars[5], { 14, 110 });
    EXPECT_EQ (barCounter.starts, 2);
    EXPECT_EQ (barCounter.ends, 2);
    bar->removeListener (&barCounter);
    width->removeListener (&counter);
}

TEST_F (BrossvaneControls, TrimSlotAngle)
{
    // v 0.5: a vertical slot; v 0: from upper right to lower left (-135 degrees); v 1: +135.
    auto& rate = *panel.trims[0];
    auto brightness = [] (const juce::Image& image, float x, float y) {
        float sum = 0.0f;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                sum += image.getPixelAt (juce::roundToInt (x) + dx, juce::roundToInt (y) + dy).getBrightness();
        return sum / 9.0f;
    };
    for (float v : { 0.0f, 0.25f, 0.5f, 1.0f })
    {
        set (processor, ParamRow::vibRate, -0.5f + v);
        const auto image = paint (rate);
        const float a = (v - 0.5f) * juce::MathConstants<float>::pi * 1.5f;
        const juce::Point<float> centre (18.0f, 18.0f), along (std::sin (a), -std::cos (a)), across (std::cos (a), std::sin (a));
        for (float side : { -5.0f, 5.0f })
        {
            const auto onSlot = centre + along * side;
            const auto offSlot = centre + across * side;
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
    for (const auto& c : { Case { 0.0f, 0, 0, 0 }, Case { 1.0f, 62, 59, 62 }, Case { 0.25f, 16, 15, 16 } })
    {
        set (processor, ParamRow::damp, 10.0f * c.v);
        set (processor, 7, 10.0f * c.v);
        auto& damp = knob (panel, ParamRow::damp);
        EXPECT_EQ (filmStripFrameIndex (damp.getNormalisedValue(), knobStrip, 40), c.knobFrame);
        EXPECT_EQ (filmStripFrameIndex (damp.getNormalisedValue(), panel.knurlShadow, 30), c.shadowFrame);
        EXPECT_EQ (filmStripFrameIndex (panel.drawbars[7]->getNormalisedValue(), rod, 105), c.rodFrame);

        // The knob paints exactly its strip frame.
        const auto painted = paint (damp);
        EXPECT_EQ (painted.getPixelAt (20, 6), knobStrip.getPixelAt (20, c.knobFrame * 40 + 6)) << c.v;
    }
}

TEST_F (BrossvaneControls, ActivityOnHoverPressDragAndRelease)
{
    auto& trim = *panel.trims[1];
    set (processor, ParamRow::vibDepth, -0.03f);
    int calls = 0;
    trim.onActivity = [&calls] (Brossvane::ArtControl&) { ++calls; };

    // Away from the pointer a value change only repaints.
    set (processor, ParamRow::vibDepth, -0.02f);
    EXPECT_EQ (calls, 0);

    trim.mouseEnter (mouseEvent (trim, { 18, 18 }, { 18, 18 }));
    EXPECT_TRUE (trim.hovered);
    EXPECT_EQ (calls, 1);

    const juce::ModifierKeys held (juce::ModifierKeys::leftButtonModifier);
    trim.mouseDown (mouseEvent (trim, { 18, 18 }, { 18, 18 }, held));
    EXPECT_TRUE (trim.dragging);
    EXPECT_NEAR (trim.dragStartNorm, 1.0f / 3.0f, 1.0e-4f);
    EXPECT_EQ (calls, 2);

    trim.mouseDrag (mouseEvent (trim, { 18, 0 }, { 18, 18 }, held)); // the value change reports it
    EXPECT_EQ (calls, 3);
    EXPECT_NEAR (trim.getNormalisedValue(), 1.0f / 3.0f + 0.1f, 1.0e-4f);

    trim.mouseUp (mouseEvent (trim, { 18, 0 }, { 18, 18 }));
    EXPECT_FALSE (trim.dragging);
    EXPECT_EQ (calls, 4);
    trim.mouseExit (mouseEvent (trim, { 40, 40 }, { 18, 18 }));
    EXPECT_FALSE (trim.hovered);
    EXPECT_EQ (calls, 5);

    set (processor, ParamRow::vibDepth, -0.01f);
    EXPECT_EQ (calls, 5);
}
