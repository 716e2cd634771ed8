// The editor window and the controls its panel builds from the table.
#include "EditorHarness.h"
#include "VantleProcessor.h"
#include "VantleTestParameters.h"
#include "editor/VantleEditor.h"

#include <memory>

using namespace EditorHarness;

using VantleEditorPanel = EditorHarness::PanelFixture<VantleProcessor, VantlePanel>;

TEST (VantleEditorWindow, OpensAtOneAndAHalfTimesWithLimitsAndFixedRatio)
{
    VantleProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (dynamic_cast<VantleEditor*> (editor.get()), nullptr);
    EXPECT_EQ (windowLimitsOf (*editor), (WindowLimits { 825, 691, 412, 345, 1375, 1152, 550.0 / 461.0, true }));

    auto& panel = static_cast<VantleEditor&> (*editor).getPanel();
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 550, 461));
    editor->setSize (1100, 922);
    EXPECT_EQ (panel.getTransform(), juce::AffineTransform::scale (2.0f));
    EXPECT_EQ (panel.getWidth(), 550);

    // Painting the whole editor works without a display.
    const auto image = paintWithChildren (*editor);
    EXPECT_EQ (image.getPixelAt (1099, 921).getAlpha(), 255);
}

TEST_F (VantleEditorPanel, BuildsEveryControlOfTheTableInOrder)
{
    const auto& controls = panel->getControls();
    ASSERT_EQ (controls.size(), kNumControls);
    for (int i = 0; i < kNumControls; ++i)
    {
        const auto& row = kControlTable[(size_t) i];
        SCOPED_TRACE (i);
        EXPECT_EQ (controls[i]->kind, row.kind);
        EXPECT_EQ (controls[i]->parameterIndex, row.parameterRow);
        EXPECT_EQ (controls[i]->getBounds(), juce::Rectangle<int> (row.x, row.y, row.width, row.height));
        EXPECT_EQ (controls[i]->getParentComponent(), panel.get());
        const bool interactive = controls[i]->kind == "knob" || controls[i]->kind == "switch" || controls[i]->kind == "list";
        EXPECT_EQ (controls[i]->isInteractive(), interactive);
        bool self = false, children = true;
        controls[i]->getInterceptsMouseClicks (self, children);
        EXPECT_EQ (self, interactive);
        EXPECT_FALSE (children);
        EXPECT_EQ (controls[i]->parameter == nullptr, row.parameterRow < 0);
    }
    // Rows 0 to 54 give each parameter exactly one control that takes input, ahead of its lamps.
    for (int r = 0; r < kNumParameters; ++r)
    {
        EXPECT_EQ (controls[r]->parameterIndex, r);
        EXPECT_TRUE (controls[r]->isInteractive()) << r;
    }
}

TEST_F (VantleEditorPanel, LampsAndLabelTakeNoClicksAndShowNoTooltip)
{
    for (auto* c : panel->getControls())
    {
        if (c->isInteractive())
            continue;
        SCOPED_TRACE (c->kind);
        EXPECT_TRUE (c->getTooltip().isEmpty());
        // A click at the control's centre lands on whatever lies below it, never on the control.
        const auto centre = c->getBounds().getCentre();
        EXPECT_NE (panel->getComponentAt (centre), c);
    }
    // The label paints its text and a click on it leaves everything alone.
    auto& label = *panel->getControls()[65];
    EXPECT_EQ (label.kind, "label");
    const auto image = paintWithChildren (label);
    int inked = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            inked += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_GT (inked, 10);
    const int before = processor.getCurrentProgram();
    press (*panel, { 470, 240 });
    EXPECT_EQ (processor.getCurrentProgram(), before);
}
