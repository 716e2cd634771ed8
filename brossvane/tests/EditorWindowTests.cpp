// The editor window: its size and scaling, and where the tables put the controls.
#include "BrossvaneEditor.h"
#include "BrossvaneLayout.h"
#include "BrossvaneTestParameters.h"
#include "EditorHarness.h"

using namespace EditorHarness;

using BrossvaneEditorWindow = EditorHarness::EditorFixture<BrossvaneProcessor, BrossvaneEditor>;

TEST_F (BrossvaneEditorWindow, OpensAt610x379AndScalesThePanelWithinLimits)
{
    // 457x284 is about three quarters of 610x379 (610 * 0.75 = 457.5, 379 * 0.75 = 284.25), and
    // 1220x758 is exactly twice it, so the minimum, the default and the maximum all sit on the
    // panel's 610/379 ratio.
    EXPECT_EQ (windowLimitsOf (*editor), (WindowLimits { 610, 379, 457, 284, 1220, 758, 610.0 / 379.0, true }));
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 610, 379));

    // Doubling the window scales the panel with a transform instead of resizing it: 1220 / 610
    // gives a scale of 2 on both axes, while the panel's own bounds stay 610x379.
    editor->setSize (1220, 758);
    const auto t = panel.getTransform();
    EXPECT_FLOAT_EQ (t.mat00, 2.0f);
    EXPECT_FLOAT_EQ (t.mat11, 2.0f);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 610, 379));

    EXPECT_EQ (editor->tooltipWindow.getName(), "tooltip");
    EXPECT_EQ (editor->tooltipWindow.getParentComponent(), editor.get());

    // The top-left pixel of the rendered editor must come out fully opaque.
    const auto image = snapshot (*editor);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 255);

    // BROSSVANE_PANEL_SNAPSHOT=<file.png> keeps a picture of the panel for a look.
    if (const auto* file = std::getenv ("BROSSVANE_PANEL_SNAPSHOT"))
    {
        // The pictures are taken back at the default size, one for each view. timerCallback is
        // called directly after circuitView is set, so the panel can pick up the change before the
        // snapshot is taken.
        editor->setSize (610, 379);
        for (bool circuit : { false, true })
        {
            processor.circuitView = circuit;
            panel.timerCallback();
            // For example, BROSSVANE_PANEL_SNAPSHOT=panel.png writes panel.png and
            // panel-circuit.png.
            juce::File out (juce::String (file).replace (".png", circuit ? "-circuit.png" : ".png"));
            // The old file is deleted first because a JUCE FileOutputStream on an existing file
            // writes at its end rather than replacing it.
            out.deleteFile();
            juce::FileOutputStream stream (out);
            juce::PNGImageFormat().writeImageToStream (snapshot (*editor), stream);
        }
    }
}

TEST_F (BrossvaneEditorWindow, ResizingKeepsTheRatioWithinItsLimits)
{
    struct Case
    {
        juce::Rectangle<int> asked;
        int width, height;
    };
    // Each request is clamped to the limits with the ratio kept: 3000x2000 is too large and lands
    // on the 1220x758 maximum, and 100x60 lands on the 457x284 minimum.
    const Case cases[] = {
        { { 0, 0, 1220, 758 }, 1220, 758 },
        { { 0, 0, 3000, 2000 }, 1220, 758 },
        { { 0, 0, 100, 60 }, 457, 284 },
        { { 0, 0, 610, 379 }, 610, 379 },
    };
    for (const auto& c : cases)
    {
        editor->setBoundsConstrained (c.asked);
        EXPECT_EQ (editor->getWidth(), c.width) << c.asked.toString();
        EXPECT_EQ (editor->getHeight(), c.height) << c.asked.toString();
        // The panel's scale follows the width alone, for example 457 / 610 ≈ 0.749 at the minimum
        // size.
        EXPECT_NEAR (panel.getTransform().mat00, (float) c.width / 610.0f, 1.0e-6f) << c.asked.toString();
        EXPECT_NEAR (panel.getTransform().mat11, (float) c.width / 610.0f, 1.0e-6f) << c.asked.toString();
    }

    // Any size in between keeps the panel's shape.
    editor->setBoundsConstrained ({ 0, 0, 915, 400 });
    // 915x400 is off the ratio, since 400 * 610 / 379 ≈ 644. The test only asks for some width
    // inside the limits with the ratio held to within 0.01, not for one exact size.
    EXPECT_GE (editor->getWidth(), 457);
    EXPECT_LE (editor->getWidth(), 1220);
    EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 610.0 / 379.0, 0.01);
}

TEST_F (BrossvaneEditorWindow, ThirtyControlsSitWhereTheTablesPutThem)
{
    ASSERT_EQ (panel.knobs.size(), 12);
    ASSERT_EQ (panel.drawbars.size(), 9);
    ASSERT_EQ (panel.radioButtons.size(), 7);
    ASSERT_EQ (panel.trims.size(), 2);
    // 12 + 9 + 7 + 2 = 30, so the panel holds these controls and nothing else.
    EXPECT_EQ (panel.getNumChildComponents(), 30);

    for (int i = 0; i < kNumKnobs; ++i)
    {
        const auto& row = kKnobTable[i];
        auto* k = panel.knobs[i];
        // A knob is matched to its table row through its parameter index into kParameterTable. Its
        // bounds are a 40x40 square at the row's x and y.
        EXPECT_EQ (juce::String (kParameterTable[k->getParameterIndex()].id), row.id);
        EXPECT_EQ (k->getBounds(), juce::Rectangle<int> (row.x, row.y, 40, 40)) << row.id;
        EXPECT_EQ (k->shadowOffset, juce::Point<int> (13, 13));
        EXPECT_EQ (k->getTooltip(), juce::String (kParameterTable[k->getParameterIndex()].name));
    }
    for (int i = 0; i < 9; ++i)
    {
        auto* d = panel.drawbars[i];
        // Drawbar i drives parameter row i, so the first nine parameter rows are the drawbars.
        // Each one sits 2 px left of its table x, at y = 186, and is 29x126.
        EXPECT_EQ (d->getParameterIndex(), i);
        EXPECT_EQ (d->getBounds(), juce::Rectangle<int> (kDrawbarTable[i].x - 2, 186, 29, 126));
        EXPECT_EQ (d->stripOffset, juce::Point<int> (0, 1));
        EXPECT_EQ (d->getTooltip(), juce::String (kParameterTable[i].name) + " (drag down to pull it out)");
        EXPECT_EQ (d->getCapBounds().getX(), 3);
    }
    // Drawbar 1's parameter name is "Drawbar 5 1/3'"; the drag hint is appended to it.
    EXPECT_EQ (panel.drawbars[1]->getTooltip(), "Drawbar 5 1/3' (drag down to pull it out)");
    for (int i = 0; i < kNumRadioButtons; ++i)
    {
        const auto& row = kRadioButtonTable[i];
        auto* b = panel.radioButtons[i];
        EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (row.x, row.y, 40, 70));
        // Buttons 0 to 3 choose the vibrato setting and buttons 4 to 6 choose the percussion
        // setting. Each button's choice comes from its table row.
        EXPECT_EQ (b->getParameterIndex(), i < 4 ? ParamRow::vibrato : ParamRow::percussion);
        EXPECT_EQ (b->getChoiceIndex(), row.choice);
    }
    // A radio button's tooltip is the parameter name and the choice, for example "Vibrato: V2" for
    // button 2.
    EXPECT_EQ (panel.radioButtons[2]->getTooltip(), "Vibrato: V2");
    EXPECT_EQ (panel.radioButtons[6]->getTooltip(), "Percussion: Hi");
    // The two 36x36 trims sit 60 px apart on y = 29.
    EXPECT_EQ (panel.trims[0]->getBounds(), juce::Rectangle<int> (73, 29, 36, 36));
    EXPECT_EQ (panel.trims[1]->getBounds(), juce::Rectangle<int> (133, 29, 36, 36));
    EXPECT_EQ (panel.trims[0]->getParameterIndex(), ParamRow::vibRate);
    EXPECT_EQ (panel.trims[1]->getParameterIndex(), ParamRow::vibDepth);
}
