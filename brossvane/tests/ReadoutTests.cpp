// The value read-out under the hovered control.
#include "BrossvaneEditor.h"
#include "BrossvaneLayout.h"
#include "BrossvaneTestParameters.h"
#include "EditorHarness.h"

#include <cmath>
#include <vector>

using namespace EditorHarness;

using BrossvaneReadout = EditorHarness::EditorFixture<BrossvaneProcessor, BrossvaneEditor>;

TEST_F (BrossvaneReadout, FollowsTheHoveredControlAndItsValue)
{
    // The hovered control's read-out is its table name, two spaces and its value text.
    auto& mix = controlFor (panel.knobs, ParamRow::mix);
    setPlain (processor, ParamRow::mix, 3.83f);
    enter (mix, { 20, 20 });
    EXPECT_EQ (panel.readoutControl, &mix);
    EXPECT_EQ (panel.readoutText, "Reverb Mix  88% wet");
    EXPECT_EQ (panel.readoutBounds, mix.getBounds());

    // The read-out follows the value while hovered.
    setPlain (processor, ParamRow::mix, -5.0f);
    EXPECT_EQ (panel.readoutText, "Reverb Mix  0% wet");

    // Leaving another control leaves it alone; leaving this one clears it.
    auto& damp = controlFor (panel.knobs, ParamRow::damp);
    leave (damp, { 0, 0 });
    EXPECT_EQ (panel.readoutControl, &mix);
    leave (mix, { 0, 0 });
    EXPECT_EQ (panel.readoutControl, nullptr);

    // A click on empty space clears it too.
    enter (mix, { 20, 20 });
    // The point 300, 360 lies on no control, so clicking there counts as a click on empty space.
    click (panel, { 300, 360 });
    EXPECT_EQ (panel.readoutControl, nullptr);
}

TEST_F (BrossvaneReadout, BoxIsDrawnUnderItsControlInsideThePanel)
{
    auto& volume = controlFor (panel.knobs, ParamRow::volume); // near the right edge
    const auto before = snapshot (panel);
    enter (volume, { 20, 20 });
    const auto after = snapshot (panel);

    // Dark box below the knob, starting 3 pixels under it.
    const int y = volume.getBottom() + 3 + 9;
    // The row 9 pixels into the box is the middle of its 18-pixel height.
    EXPECT_NE (before.getPixelAt (volume.getX() + 20, y), after.getPixelAt (volume.getX() + 20, y));
    // 30 pixels left of the knob is still inside the box, which is wider than the knob and drawn
    // dark.
    EXPECT_LT (after.getPixelAt (volume.getX() - 30, y).getBrightness(), 0.2f);
    // Never in the outer two pixels.
    for (int x = 600; x < 610; ++x)
        if (x >= 608)
            EXPECT_EQ (before.getPixelAt (x, y), after.getPixelAt (x, y)) << x;

    // A drawbar near the bottom keeps the box within the panel too.
    auto& bar = *panel.drawbars[8];
    enter (bar, { 10, 10 });
    const auto low = snapshot (panel);
    // For row 8 the read-out starts with the table name "Drawbar 1'".
    EXPECT_EQ (panel.readoutText, "Drawbar 1'  " + parameterValueToText (8, plain (processor, 8)));
    EXPECT_NE (low.getPixelAt (bar.getX() + 14, bar.getBottom() + 10), after.getPixelAt (bar.getX() + 14, bar.getBottom() + 10));
}

TEST_F (BrossvaneReadout, BoxSitsCentredUnderEachControlAndDarkensOnlyItsArea)
{
    std::vector<Brossvane::ArtControl*> controls;
    for (auto* k : panel.knobs)
        controls.push_back (k);
    for (auto* d : panel.drawbars)
        controls.push_back (d);

    const auto before = snapshot (panel);
    const juce::Font font (12.0f, juce::Font::plain);
    // Boxes are constrained to this rectangle, which keeps them out of the panel's outer 2 pixels.
    const auto inside = panel.getLocalBounds().reduced (2);

    for (auto* control : controls)
    {
        enter (*control, { 5, 5 });
        ASSERT_EQ (panel.readoutControl, control);
        const auto& info = kParameterTable[control->getParameterIndex()];
        const auto text = juce::String (info.name) + "  " + parameterValueToText (control->getParameterIndex(),
                                                                                    plain (processor, control->getParameterIndex()));
        EXPECT_EQ (panel.readoutText, text);

        // Box width is the text width at 12 pt, rounded up, plus 12 pixels, so text 80.3 pixels
        // wide gives a box 93 wide.
        const int w = (int) std::ceil (font.getStringWidthFloat (text)) + 12;
        const auto bounds = control->getBounds();
        // The box is centred under the control, 3 pixels below it and 18 high, then moved inside
        // the panel if it would cross an edge.
        const auto box = juce::Rectangle<int> (bounds.getX() + bounds.getWidth() / 2 - w / 2, bounds.getBottom() + 3, w, 18)
                             .constrainedWithin (inside);
        ASSERT_TRUE (inside.contains (box)) << info.id;

        // The box darkens what lies under it to 0x1f / 0xff and leaves its surroundings alone.
        const auto after = snapshot (panel);
        const int row = box.getY() + 9, column = box.getCentreX();
        auto darkened = [&] (int x, int y) {
            const auto b = before.getPixelAt (x, y), a = after.getPixelAt (x, y);
            // Each channel must scale to 0x1f/0xff of the pixel underneath, within 2 levels: a
            // channel of 200 must read about 24.
            const auto near = [] (int got, int under) { return std::abs (got - under * 0x1f / 0xff) <= 2; };
            return near (a.getRed(), b.getRed()) && near (a.getGreen(), b.getGreen()) && near (a.getBlue(), b.getBlue());
        };
        auto untouched = [&] (int x, int y) { return after.getPixelAt (x, y) == before.getPixelAt (x, y); };
        // Pixels one in from each edge must be darkened and pixels just outside untouched, which
        // fixes the box to exactly these bounds.
        EXPECT_TRUE (darkened (box.getX() + 1, row)) << info.id;
        EXPECT_TRUE (darkened (box.getRight() - 2, row)) << info.id;
        EXPECT_TRUE (darkened (column, box.getY())) << info.id;
        EXPECT_TRUE (darkened (column, box.getBottom() - 1)) << info.id;
        EXPECT_TRUE (untouched (box.getX() - 1, row)) << info.id;
        EXPECT_TRUE (untouched (box.getRight(), row)) << info.id;
        EXPECT_TRUE (untouched (column, box.getY() - 1)) << info.id;
        EXPECT_TRUE (untouched (column, box.getBottom())) << info.id;

        // Leaving to a point outside must clear the read-out before the next control is entered.
        leave (*control, { -5, -5 });
        EXPECT_EQ (panel.readoutControl, nullptr) << info.id;
    }
}
