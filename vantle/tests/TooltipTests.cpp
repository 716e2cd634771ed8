// What a control shows as its tooltip.
#include "EditorHarness.h"
#include "VantleProcessor.h"
#include "VantleTestParameters.h"
#include "editor/VantlePanel.h"

using namespace EditorHarness;

using VantleTooltips = EditorHarness::PanelFixture<VantleProcessor, VantlePanel>;

TEST_F (VantleTooltips, ShowNameAndValueText)
{
    // A tooltip is the parameter name, a colon, and the text of its current value, read again
    // after each change.
    auto& cutoff = controlFor (panel->getControls(), VantleRow::cutoff);
    setPlain (processor, VantleRow::cutoff, 5.0f);
    EXPECT_EQ (cutoff.getTooltip(), "Cutoff: 440 Hz");
    setPlain (processor, VantleRow::cutoff, 6.0f);
    // Where the text is not pinned, it must match parameterValueToText, the same conversion the
    // processor uses.
    EXPECT_EQ (cutoff.getTooltip(), "Cutoff: " + VantleProcessor::parameterValueToText (VantleRow::cutoff, 6.0f));
    setPlain (processor, VantleRow::seqRate, 16.0f);
    // Choice rows show their label, such as 1/16 for rate 16 and Mono for mono 10.
    EXPECT_EQ (controlFor (panel->getControls(), VantleRow::seqRate).getTooltip(), "Seq Rate: 1/16");
    setPlain (processor, VantleRow::mono, 10.0f);
    EXPECT_EQ (controlFor (panel->getControls(), VantleRow::mono).getTooltip(), "Mono: Mono");
}
