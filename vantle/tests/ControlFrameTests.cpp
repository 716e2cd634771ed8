// The frame or colour each control and lamp shows for its value.
#include "EditorHarness.h"
#include "VantleProcessor.h"
#include "VantleTestParameters.h"
#include "editor/VantlePanel.h"

using namespace EditorHarness;

using VantleControlFrames = EditorHarness::PanelFixture<VantleProcessor, VantlePanel>;

// Each case sets a plain value through the processor and reads back the frame the panel's control
// for that row shows. Cutoff maps straight across: 0 gives frame 0, 5 gives 30 and 10 gives 60.
// Glide's frames start at 0 and run downward: 8, 4 and 0 all sit at frame 0, -0.75 gives 30 and
// -1.5 gives 60. oscMix is reversed, with 10 at frame 0 and 0 at frame 60.
TEST_F (VantleControlFrames, KnobFramesFollowTheDisplayRange)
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
        // Labels any failure with the parameter's id and the value under test, because every case
        // shares the same assertion.
        SCOPED_TRACE (juce::String (kParameterTable[(size_t) c.row].id) + " at " + juce::String (c.value));
        setPlain (processor, c.row, c.value);
        EXPECT_EQ (controlFor (panel->getControls(), c.row).getFrameIndex(), c.frame);
    }
}

// The peak switch shows frame 0 below 5 and frame 1 from 5 up, with 4.99 and 5.0 as the boundary
// cases. A click sends it to the other end (0 to 10 or 10 to 0) inside exactly one host gesture.
// The polarity lamps on filterEnv and widthEnv take the same values and must show the opposite
// frame.
TEST_F (VantleControlFrames, SwitchClickTogglesAndPolarityLampsShowTheOtherSide)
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
        auto& peak = controlFor (panel->getControls(), VantleRow::peak);
        EXPECT_EQ (peak.getFrameIndex(), c.switchFrame);
        // Attached after setPlain and before the press, so it counts only the gesture the click
        // begins.
        GestureCounter counter (*peak.parameter);
        press (peak, { 5, 5 });
        EXPECT_EQ (plain (processor, VantleRow::peak), c.afterClick);
        EXPECT_EQ (counter.begins, 1);

        // The polarity lamps are separate controls on the envelope rows, found by the kind
        // "polarity".
        setPlain (processor, VantleRow::filterEnv, c.value);
        setPlain (processor, VantleRow::widthEnv, c.value);
        EXPECT_EQ (controlFor (panel->getControls(), VantleRow::filterEnv, "polarity").getFrameIndex(), c.polarityFrame);
        EXPECT_EQ (controlFor (panel->getControls(), VantleRow::widthEnv, "polarity").getFrameIndex(), c.polarityFrame);
    }
}

// The disc colour follows the step's sign and size. 0.05 reads as dim green (green above red,
// green under 60). 1.5 adds more than 40 to the green. -1.0 reads as red over 80 with green under
// 20. Returning to 0 drops the red by more than 40. The lit frame is set apart from the colour.
TEST_F (VantleControlFrames, StepLampDiscIsGreenUpRedDownAndLitOnlyByThePanel)
{
    auto& lamp1 = controlFor (panel->getControls(), VantleRow::step1, "step");
    auto& lamp2 = controlFor (panel->getControls(), VantleRow::step2, "step");
    // A point on the disc clear of the highlight and the bezel.
    auto disc = [this] (ArtControl& c) { return paintWithChildren (c).getPixelAt (10, 14); };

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

    // Back at 0, the red must fall more than 40 below the bright reading taken at -1.0.
    setPlain (processor, VantleRow::step2, 0.0f);
    EXPECT_LT (disc (lamp2).getRed(), brightRed.getRed() - 40);

    // The lit frame follows only the panel's flag.
    EXPECT_EQ (lamp2.getFrameIndex(), 0);
    // A large value still leaves frame 0, which shows the value alone never lights the lamp.
    setPlain (processor, VantleRow::step2, 2.0f);
    EXPECT_EQ (lamp2.getFrameIndex(), 0);
    lamp2.lit = true;
    EXPECT_EQ (lamp2.getFrameIndex(), 1);
}

// Each timerCallback copies processor.displayStep onto the step lamps' lit flags. Step 0 lights
// parameter row 47, step 3 lights 50 and step 7 lights 54, so the lit row is 47 plus the step. -1
// lights no lamp.
TEST_F (VantleControlFrames, StepLampsFollowThePublishedStep)
{
    // Collects the parameterIndex of every lit step control into a space-separated string. The
    // trim leaves an empty string when no lamp is lit.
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
