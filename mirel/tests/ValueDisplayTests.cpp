// The drawn displays: matrix cells, harmonic level bars and the waveform preview.
#include "EditorHarness.h"
#include "MirelTestParameters.h"
#include "editor/MirelEditor.h"

#include <algorithm>

using namespace EditorHarness;

using MirelValueDisplays = EditorHarness::EditorFixture<MirelProcessor, MirelEditor>;

// Zero cells draw neither colour, negative cells draw orange and positive cells draw green.
TEST_F (MirelValueDisplays, MatrixDrawsOnlyNonZeroCellsInTheColourOfTheirSign)
{
    auto* matrix = controlAt (panel.getControls(), "matrix", 69, 341);
    const int first = row ("Env 1 > Osc 1 Pitch");
    setPlain (processor, first + 0, 0.0f);    // line 0, column 0
    setPlain (processor, first + 1, -1.0f);   // line 0, column 1
    setPlain (processor, first + 11 + 2, 99.0f); // line 1, column 2
    const auto img = paintOnly (*matrix);
    const juce::Colour green (0xffb8ff9c), orange (0xffffb070);
    // Each check looks at the 16-by-16 square at a cell's top left corner.
    EXPECT_EQ (countNear (img, { 0, 0, 16, 16 }, green, 0x80, 40) + countNear (img, { 0, 0, 16, 16 }, orange, 0x80, 40), 0);
    EXPECT_GT (countNear (img, { 20, 0, 16, 16 }, orange, 0x80, 40), 3);
    EXPECT_EQ (countNear (img, { 20, 0, 16, 16 }, green, 0x80, 40), 0);
    EXPECT_GT (countNear (img, { 40, 18, 16, 16 }, green, 0x80, 40), 3);
}

TEST_F (MirelValueDisplays, LevelBarsGrowFromTheBottomInTheirSetsColour)
{
    auto* red = controlAt (panel.getControls(), "levels", 530, 35);
    const int first = row ("Osc 3 Red 1");
    for (int i = 0; i < 16; ++i)
        setPlain (processor, first + i, 0.0f);
    setPlain (processor, first + 0, 10.0f);
    setPlain (processor, first + 1, 5.0f);
    const auto img = paintOnly (*red);
    // Each bar is 219 / 16 = 13.6875 pixels wide, so sampling the middle of bars 0, 1 and 2 gives
    // x = 6, 20 and 34.
    const float w = 219.0f / 16.0f;
    const int bar0 = (int) (0.5f * w), bar1 = (int) (1.5f * w), bar2 = (int) (2.5f * w);
    // Level 10 fills its bar up to row 1, in red for the red set.
    EXPECT_GT (img.getPixelAt (bar0, 1).getAlpha(), 0xc0);
    EXPECT_GT (img.getPixelAt (bar0, 1).getRed(), 0xc0);
    // Level 5 fills only the lower part of its bar, so row 8 is empty and row 24 is filled.
    EXPECT_EQ (img.getPixelAt (bar1, 8).getAlpha(), 0);       // above half height
    EXPECT_GT (img.getPixelAt (bar1, 24).getAlpha(), 0xc0);   // below it
    // A level of 0 draws nothing, even near the bottom of the bar.
    EXPECT_EQ (img.getPixelAt (bar2, 30).getAlpha(), 0);

    auto* green = controlAt (panel.getControls(), "levels", 530, 83);
    setPlain (processor, row ("Osc 3 Green 1"), 10.0f);
    // The same bar position in the green set draws mainly green.
    const auto g = paintOnly (*green).getPixelAt (bar0, 16);
    EXPECT_GT (g.getGreen(), 0xc0);
    EXPECT_LT (g.getRed(), 0x60);
}

TEST_F (MirelValueDisplays, WaveformPreviewIsTheGreenSetPeakNormalised)
{
    auto* scope = controlAt (panel.getControls(), "scope", 420, 25);
    const int green = row ("Osc 3 Green 1");
    for (int i = 0; i < 16; ++i)
        setPlain (processor, green + i, 0.0f);
    // With every level at 0, each point is exactly 0 rather than NaN from dividing by a zero peak.
    for (float p : scope->computeHarmonicPreview())
        EXPECT_EQ (p, 0.0f);

    setPlain (processor, green, 3.0f); // first harmonic only: one sine period, normalised
    const auto points = scope->computeHarmonicPreview();
    // A single sine period peaks a quarter of the way along, at point 16, and troughs at 48, so
    // the period spans 64 points.
    EXPECT_NEAR (points[16], 1.0f, 1e-5f);
    EXPECT_NEAR (points[48], -1.0f, 1e-5f);
    EXPECT_NEAR (points[0], 0.0f, 1e-5f);

    // Whatever the mix of harmonics, the largest magnitude is scaled back to 1.
    setPlain (processor, green + 1, 6.0f); // second harmonic dominates; still peak-normalised
    float peak = 0.0f;
    for (float p : scope->computeHarmonicPreview())
        peak = std::max (peak, std::abs (p));
    EXPECT_NEAR (peak, 1.0f, 1e-6f);
}
