/*
 * Exercises controls at the edges of their input through the editor fixture. Presses that miss
 * every matrix cell or level bar must leave all parameters and the host untouched. A knob whose
 * image fails to load must paint nothing yet still edit its parameter. The waveform preview's
 * stroke must sit on a known centre line and swing by a known amount. A processor-side change must
 * be taken up by the panel's 50 ms timer.
 */
#include "EditorHarness.h"
#include "MirelTestParameters.h"
#include "editor/MirelEditor.h"

#include <algorithm>
#include <cmath>

// Controls at the edges of their input: presses on nothing, a missing image, the waveform
// preview's stroke and a host change of a matrix cell.

namespace
{
using MirelControls = EditorHarness::EditorFixture<MirelProcessor, MirelEditor>;
}

TEST_F (MirelControls, PressOutsideEveryCellOrBarOpensNoGesture)
{
    using namespace EditorHarness;
    // press is in control-local pixels, each just past the columns, lines or bars of its control.
    struct Case { const char* kind; int x, y; juce::Point<float> press; };
    const Case cases[] = {
        { "matrix", 289, 341, { 100.0f, 40.0f } },  // right of the pan matrix's five columns
        { "matrix", 289, 341, { 30.0f, 198.0f } },  // below its eleventh line
        { "matrix", 69, 341, { 221.0f, 10.0f } },   // right of the main matrix
        { "levels", 530, 35, { 219.0f, 16.0f } },   // right of the sixteenth bar
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.kind) + " " + juce::String (c.press.x) + "," + juce::String (c.press.y));
        auto* control = controlAt (panel.getControls(), c.kind, c.x, c.y);
        ASSERT_NE (control, nullptr);
        // The point must truly miss every cell, or the rest of the case would prove nothing.
        ASSERT_EQ (control->cellIndexAt (c.press.toInt()), -1);

        // Snapshots every raw parameter, so a stray change anywhere is caught, not only in the
        // pressed control's rows.
        std::vector<float> before;
        for (auto* value : processor.rawParameters)
            before.push_back (value->load());
        host.events.clear();

        const juce::ModifierKeys held (juce::ModifierKeys::leftButtonModifier);
        press (*control, c.press, held);
        // The held move ends up back over cells. It must still edit nothing, because the press
        // missed.
        moveHeld (*control, c.press.translated (-60.0f, -40.0f), c.press, held);
        release (*control, c.press.translated (-60.0f, -40.0f), c.press);

        EXPECT_TRUE (host.events.empty());
        for (int r = 0; r < kNumParameters; ++r)
            ASSERT_EQ (processor.rawParameters[(size_t) r]->load(), before[(size_t) r]) << kParameterTable[(size_t) r].name;
    }
}

TEST_F (MirelControls, ControlWithoutItsImageDrawsNothingButStillResponds)
{
    using namespace EditorHarness;
    const int r = row ("S&H Rate"); // -10..5
    // A copy of the table's S&H Rate knob row, with only the image name changed to one that does
    // not exist.
    ControlInfo info {};
    for (const auto& candidate : kControlTable)
        if (juce::String (candidate.kind) == "knob" && candidate.parameterRow == r)
            info = candidate;
    ASSERT_NE (info.kind, nullptr);
    info.imageName = "no_such_image_png";

    ArtControl knob (processor, panel, info);
    EXPECT_FALSE (knob.image.isValid());

    // Every painted pixel must stay fully transparent.
    const auto picture = paintOnly (knob);
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            ASSERT_EQ (picture.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;

    setPlain (processor, r, -10.0f);
    const juce::Point<float> centre (14.0f, 14.0f);
    // 150 pixels up takes the value from its minimum to its maximum, 5. A wheel of -0.1 then
    // lowers it by 0.3 to 4.7, and a double-click restores the table default.
    drag (knob, centre, centre.translated (0.0f, -150.0f));
    EXPECT_FLOAT_EQ (plain (processor, r), 5.0f);
    wheel (knob, 0.0f, -0.1f, centre);
    EXPECT_NEAR (plain (processor, r), 4.7f, 1e-4f);
    doubleClickEvent (knob, centre);
    EXPECT_NEAR (plain (processor, r), kParameterTable[(size_t) r].defaultValue, 1e-4f);
}

TEST_F (MirelControls, WaveformStrokeSitsOnItsCentreLineAndSwings22Pixels)
{
    using namespace EditorHarness;
    const ControlInfo* scopeRow = nullptr;
    for (const auto& candidate : kControlTable)
        if (juce::String (candidate.kind) == "scope")
            scopeRow = &candidate;
    ASSERT_NE (scopeRow, nullptr);

    // The stroke alone: a clear background and no overlays.
    ArtControl scope (processor, panel, *scopeRow);
    // A clear 90x90 background and empty grid and ring overlays leave the stroke as the only
    // source of alpha.
    scope.image = juce::Image (juce::Image::ARGB, 90, 90, true);
    scope.gridImage = {};
    scope.ringImage = {};

    // Holds the stroke's bounding box, plus the x where its highest and lowest opaque pixels were
    // found.
    struct Extent { int top = 1000, bottom = -1, left = 1000, right = -1, topX = -1, bottomX = -1; };
    const auto strokeExtent = [&]
    {
        juce::Image picture (juce::Image::ARGB, 90, 90, true);
        {
            juce::Graphics g (picture);
            scope.paint (g);
        }
        Extent e;
        // The scan runs row by row, so topX and bottomX are the leftmost opaque pixels on the top
        // and bottom rows.
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 90; ++x)
                if (picture.getPixelAt (x, y).getAlpha() > 128)
                {
                    if (y < e.top) { e.top = y; e.topX = x; }
                    if (y > e.bottom) { e.bottom = y; e.bottomX = x; }
                    e.left = std::min (e.left, x);
                    e.right = std::max (e.right, x);
                }
        return e;
    };

    // The preview follows the sixteen Osc 3 Green levels. With all of them at zero, the stroke is
    // a flat line on y 44..45 spanning x 14..76.
    const int green = row ("Osc 3 Green 1");
    for (int i = 0; i < 16; ++i)
        setPlain (processor, green + i, 0.0f);
    const auto flat = strokeExtent();
    EXPECT_GE (flat.top, 44);
    EXPECT_LE (flat.bottom, 45);
    EXPECT_LE (std::abs (flat.left - 14), 1);
    EXPECT_LE (std::abs (flat.right - 76), 1);

    setPlain (processor, green, 4.0f); // the first harmonic alone: one sine period
    const auto sine = strokeExtent();
    EXPECT_LE (std::abs (sine.top - 23), 1);     // 45 - 22
    EXPECT_LE (std::abs (sine.bottom - 67), 1);  // 45 + 22
    EXPECT_LE (std::abs (sine.topX - 29), 2);    // a quarter period in: 14 + 62 / 4
    EXPECT_LE (std::abs (sine.bottomX - 60), 2); // three quarters in
}

TEST_F (MirelControls, HostChangeOfAMatrixCellIsTakenAtTheNextTick)
{
    using namespace EditorHarness;
    EXPECT_EQ (panel.getTimerInterval(), 50);
    EXPECT_TRUE (panel.isTimerRunning());

    // The running timer itself takes the flag within one interval (with slack for a busy machine).
    pumpMessages (60);
    // A parameter change from the processor side marks the panel dirty at once, and a timer tick
    // clears the flag.
    setPlain (processor, row ("Velocity > Osc 2 Pitch"), 12.0f);
    ASSERT_TRUE (panel.isDisplayDirty());
    const auto start = juce::Time::getMillisecondCounter();
    // Waits up to a second, pumping in 5 ms slices, but the flag must clear within 250 ms, five
    // timer intervals.
    while (panel.isDisplayDirty() && juce::Time::getMillisecondCounter() - start < 1000)
        pumpMessages (5);
    EXPECT_FALSE (panel.isDisplayDirty());
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 250u);
}
