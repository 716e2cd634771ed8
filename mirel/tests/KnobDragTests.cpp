// Knobs and faders under the mouse: drag, Shift-drag, wheel and double-click.
#include "EditorHarness.h"
#include "MirelTestParameters.h"
#include "editor/MirelEditor.h"

using namespace EditorHarness;

using MirelKnobDrag = EditorHarness::EditorFixture<MirelProcessor, MirelEditor>;

TEST_F (MirelKnobDrag, KnobSpansItsRangeIn150PixelsShiftFiveTimesFinerWheelAFiftieth)
{
    auto* knob = controlAt (panel.getControls(), "knob", 382, 164); // "S&H Rate", -10..5
    const int r = row ("S&H Rate");
    const juce::Point<float> centre (14.0f, 14.0f);

    setPlain (processor, r, -10.0f);
    host.events.clear();
    drag (*knob, centre, centre.translated (0.0f, -150.0f));          // 150 pixels: the whole range
    EXPECT_FLOAT_EQ (plain (processor, r), 5.0f);
    EXPECT_TRUE (host.insideOneGesture (hostIndex (processor, r)));

    setPlain (processor, r, -10.0f);
    drag (*knob, centre, centre.translated (0.0f, -30.0f));           // a fifth of the range
    EXPECT_NEAR (plain (processor, r), -7.0f, 1e-4f);
    setPlain (processor, r, -10.0f);
    drag (*knob, centre, centre.translated (0.0f, -30.0f), true);     // shift: five times finer
    EXPECT_NEAR (plain (processor, r), -9.4f, 1e-4f);
    drag (*knob, centre, centre.translated (0.0f, 30.0f), true);      // dragging down lowers
    EXPECT_NEAR (plain (processor, r), -10.0f, 1e-4f);

    setPlain (processor, r, -2.5f);
    host.events.clear();
    wheel (*knob, 0.0f, 0.1f, centre);
    EXPECT_NEAR (plain (processor, r), -2.2f, 1e-4f);                 // +1/50 of 15
    EXPECT_TRUE (host.insideOneGesture (hostIndex (processor, r)));
    wheel (*knob, 0.3f, 0.0f, centre);                                // horizontal only: down
    wheel (*knob, 0.0f, -0.1f, centre);
    EXPECT_NEAR (plain (processor, r), -2.8f, 1e-4f);

    // Double-click returns "Noise Colour" to its default, not to a display end.
    auto* noise = controlAt (panel.getControls(), "knob", 154, 104);
    const int n = row ("Noise Colour");
    setPlain (processor, n, -5.0f);
    doubleClickEvent (*noise, centre);
    EXPECT_NEAR (plain (processor, n), kParameterTable[(size_t) n].defaultValue, 1e-4f);
    // Noise Colour's display runs from 5 to -5: dragging up turns it towards -5.
    setPlain (processor, n, 0.0f);
    drag (*noise, centre, centre.translated (0.0f, -15.0f));
    EXPECT_NEAR (plain (processor, n), -1.0f, 1e-4f);
}

TEST_F (MirelKnobDrag, FaderSpansItsRangeIn47Pixels)
{
    auto* fader = controlAt (panel.getControls(), "fader", 36, 244); // "Mix 1 Level", 0..10
    const int r = row ("Mix 1 Level");
    const juce::Point<float> at (12.0f, 40.0f);

    setPlain (processor, r, 0.0f);
    host.events.clear();
    drag (*fader, at, at.translated (0.0f, -47.0f));
    EXPECT_FLOAT_EQ (plain (processor, r), 10.0f);
    EXPECT_TRUE (host.insideOneGesture (hostIndex (processor, r)));

    setPlain (processor, r, 0.0f);
    drag (*fader, at, at.translated (0.0f, -47.0f), true);
    EXPECT_NEAR (plain (processor, r), 2.0f, 1e-4f);

    setPlain (processor, r, 3.0f);
    doubleClickEvent (*fader, at);
    EXPECT_NEAR (plain (processor, r), kParameterTable[(size_t) r].defaultValue, 1e-4f);

    setPlain (processor, r, 5.0f);
    wheel (*fader, 0.0f, 1.0f, at);
    EXPECT_NEAR (plain (processor, r), 5.2f, 1e-4f);
}
