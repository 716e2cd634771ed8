// The mouse wheel on knobs, lists and switches.
#include "EditorHarness.h"
#include "VantleProcessor.h"
#include "VantleTestParameters.h"
#include "editor/VantlePanel.h"

using namespace EditorHarness;

using VantleWheel = EditorHarness::PanelFixture<VantleProcessor, VantlePanel>;

TEST_F (VantleWheel, MovesOneStepPerEventWhateverItsSize)
{
    struct Case
    {
        const char* what;
        int row;
        float start;
        float dx, dy;
        float expected;
    };
    const Case cases[] = {
        { "knob up", VantleRow::cutoff, 5.0f, 0.0f, 1.0f, 5.0f + 10.0f / 60.0f },
        { "knob down, any size", VantleRow::cutoff, 5.0f, 0.0f, -40.0f, 5.0f - 10.0f / 60.0f },
        { "horizontal only counts as down", VantleRow::cutoff, 5.0f, 0.3f, 0.0f, 5.0f - 10.0f / 60.0f },
        { "knob at the top stays", VantleRow::cutoff, 10.0f, 0.0f, 1.0f, 10.0f },
        { "glide above 0 goes to 0", VantleRow::glide, 8.0f, 0.0f, -1.0f, 0.0f },
        { "glide up slows it", VantleRow::glide, 0.0f, 0.0f, 1.0f, -1.5f / 60.0f },
        { "seqRate 32 up", VantleRow::seqRate, 32.0f, 0.0f, 1.0f, 64.0f },
        { "seqRate 32 down", VantleRow::seqRate, 32.0f, 0.0f, -1.0f, 24.0f },
        { "seqRate 64 up stays", VantleRow::seqRate, 64.0f, 0.0f, 1.0f, 64.0f },
        { "seqRate 1 down stays", VantleRow::seqRate, 1.0f, 0.0f, -1.0f, 1.0f },
        { "seqRate 5 up", VantleRow::seqRate, 5.0f, 0.0f, 1.0f, 12.0f },
        { "seqRate 5 down", VantleRow::seqRate, 5.0f, 0.0f, -1.0f, 4.0f },
        { "seqRate 40 down", VantleRow::seqRate, 40.0f, 0.0f, -1.0f, 32.0f },
        { "choice up", VantleRow::sync, 0.0f, 0.0f, 1.0f, 1.0f },
        { "choice at the last stays", VantleRow::osc1Wave, 3.0f, 0.0f, 1.0f, 3.0f },
        { "choice down", VantleRow::seqDest, 5.0f, 0.0f, -1.0f, 4.0f },
        { "switch ignores the wheel", VantleRow::mono, 0.0f, 0.0f, 1.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setPlain (processor, c.row, c.start);
        auto& target = controlFor (panel->getControls(), c.row);
        const juce::Point<float> at (10.0f, 10.0f);
        wheel (target, c.dx, c.dy, at);
        EXPECT_NEAR (plain (processor, c.row), c.expected, 1.0e-4f);
    }
}
