// The editor window and what lies where on its panel.
#include "EditorHarness.h"
#include "MirelTestParameters.h"
#include "editor/MirelEditor.h"

#include <map>

using namespace EditorHarness;

using MirelEditorWindow = EditorHarness::EditorFixture<MirelProcessor, MirelEditor>;

TEST_F (MirelEditorWindow, OpensAt783x559AndScalesTheWholePanelWithinLimits)
{
    EXPECT_EQ (windowLimitsOf (*editor), (WindowLimits { 783, 559, 391, 279, 1566, 1118, 783.0 / 559.0, true }));

    editor->setVisible (true);
    editor->setSize (1566, 1118);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 783, 559));
    EXPECT_FLOAT_EQ (panel.getTransform().mat00, 2.0f);
    EXPECT_FLOAT_EQ (panel.getTransform().mat11, 2.0f);

    // A point of the editor at scale 2 lands on the control under it in panel coordinates.
    auto* volume = controlAt (panel.getControls(), "knob", 375, 243);
    ASSERT_NE (volume, nullptr);
    EXPECT_EQ (editor->getComponentAt (juce::Point<int> (2 * 405, 2 * 273)), volume);

    // The black surround and the panel paint into an image without a display.
    const auto shot = snapshot (*editor);
    EXPECT_EQ (shot.getWidth(), 1566);
}

TEST_F (MirelEditorWindow, HoldsOneControlPerTableRowStackedInTableOrder)
{
    std::map<juce::String, int> kinds;
    for (auto* c : panel.getControls())
        ++kinds[c->kind];
    const std::map<juce::String, int> expected { { "led", 168 }, { "knob", 40 }, { "fader", 37 }, { "button", 5 },
                                                 { "levels", 2 }, { "vtop", 2 }, { "vbottom", 2 }, { "vinner", 2 },
                                                 { "meter", 2 }, { "matrix", 2 }, { "scope", 1 } };
    EXPECT_EQ (kinds, expected);
    EXPECT_EQ (panel.getControls().size(), 263);
    EXPECT_EQ (panel.getNameArea(), juce::Rectangle<int> (251, 16, 117, 19));

    // Table order is stacking order: each control lies above the ones before it.
    for (int i = 1; i < panel.getControls().size(); ++i)
        EXPECT_LT (panel.getIndexOfChildComponent (panel.getControls()[i - 1]),
                   panel.getIndexOfChildComponent (panel.getControls()[i]));

    // Meters and the waveform display let clicks through; keys and lamps show a hand.
    bool self = false, children = false;
    controlAt (panel.getControls(), "meter", 364, 232)->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    controlAt (panel.getControls(), "scope", 420, 25)->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
}

TEST_F (MirelEditorWindow, VernierRingsTakeClicksByHalfAndRadius)
{
    struct Case { juce::String kind; int x, y; bool hit; };
    const Case cases[] = {
        { "vtop", 45, 3, true },     // outer ring, upper half
        { "vtop", 45, 87, false },   // lower half
        { "vtop", 45, 30, false },   // inside radius 30
        { "vbottom", 45, 87, true },
        { "vbottom", 3, 45, true },  // at the centre line: lower half
        { "vbottom", 45, 3, false },
        { "vinner", 30, 30, true },
        { "vinner", 30, 0, false },  // distance 30 is outside
        { "vinner", 55, 30, true },
    };
    for (auto& c : cases)
    {
        auto* control = controlAt (panel.getControls(), c.kind, c.kind == "vinner" ? 81 : 66,
                                     c.kind == "vtop" ? 45 : (c.kind == "vbottom" ? 47 : 61));
        EXPECT_EQ (control->hitTest (c.x, c.y), c.hit) << c.kind << " " << c.x << "," << c.y;
    }

    // Over the panel the three layers pick Detune above, Wave below and Tune inside.
    auto nameAt = [this] (int x, int y)
    {
        auto* c = dynamic_cast<ArtControl*> (panel.getComponentAt (x, y));
        return c != nullptr ? c->getTooltip().upToFirstOccurrenceOf (":", false, false) : juce::String();
    };
    EXPECT_EQ (nameAt (111, 47), "Osc 1 Detune");
    EXPECT_EQ (nameAt (111, 135), "Osc 1 Wave");
    EXPECT_EQ (nameAt (111, 91), "Osc 1 Tune");
}
