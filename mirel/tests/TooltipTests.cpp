// What a control shows as its tooltip.
#include "EditorHarness.h"
#include "MirelTestParameters.h"
#include "editor/MirelEditor.h"

using namespace EditorHarness;

using MirelTooltips = EditorHarness::EditorFixture<MirelProcessor, MirelEditor>;

TEST_F (MirelTooltips, NameTheParameterAndValueOrTheCommand)
{
    // Command buttons show a fixed description rather than a value.
    EXPECT_EQ (controlAt (panel.getControls(), "button", 150, 28)->getTooltip(), "Copy the patch to the next slot");
    EXPECT_EQ (controlAt (panel.getControls(), "button", 230, 28)->getTooltip(), "Save the bank");

    auto* volume = controlAt (panel.getControls(), "knob", 375, 243);
    setPlain (processor, row ("Volume"), 2.5f);
    // A knob shows its parameter name and its value with two decimals.
    EXPECT_EQ (volume->getTooltip(), "Volume: 2.50");

    auto* matrix = controlAt (panel.getControls(), "matrix", 69, 341);
    setPlain (processor, row ("S&H > Osc 2 Pitch"), -37.0f);
    hover (*matrix, { 25.0f, 7 * 18 + 5.0f });
    EXPECT_EQ (matrix->getTooltip(), "S&H > Osc 2 Pitch: -37");
    hover (*matrix, { 219.0f, 5.0f });
    EXPECT_EQ (matrix->getTooltip(), "Env 1 > Mix 5 Level: 0");

    auto* pan = controlAt (panel.getControls(), "matrix", 289, 341);
    // A point past the last line gives an empty tooltip rather than the nearest cell's.
    hover (*pan, { 50.0f, 199.0f }); // below the last line
    EXPECT_EQ (pan->getTooltip(), "");

    auto* green = controlAt (panel.getControls(), "levels", 530, 83);
    setPlain (processor, row ("Osc 3 Green 16"), 2.5f);
    // x 218, near the right edge of the 219-pixel-wide bars, falls in bar 16.
    hover (*green, { 218.0f, 10.0f });
    EXPECT_EQ (green->getTooltip(), "Osc 3 Green 16: 2.50");
}
