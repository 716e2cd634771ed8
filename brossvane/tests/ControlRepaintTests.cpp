// What a value change repaints: knob shadows and the vibrato buttons.
#include "BrossvaneEditor.h"
#include "BrossvaneLayout.h"
#include "BrossvaneTestParameters.h"
#include "EditorHarness.h"

#include <vector>

using namespace EditorHarness;

using BrossvaneControlRepaint = EditorHarness::EditorFixture<BrossvaneProcessor, BrossvaneEditor>;

TEST_F (BrossvaneControlRepaint, KnobShadowIsRepaintedWholeWithItsValue)
{
    auto& drive = controlFor (panel.knobs, ParamRow::drive);
    const auto shadow = drive.getShadowBounds();
    EXPECT_EQ (shadow, juce::Rectangle<int> (285, 133, 30, 30));
    EXPECT_FALSE (drive.getBounds().contains (shadow)); // it reaches past the knob

    // A program change, and a restored state, repaint the whole shadow.
    auto& repaints = RepaintRecorder::attachTo (panel);
    processor.setCurrentProgram (10);
    EXPECT_TRUE (repaints.covers (shadow, false));

    BrossvaneProcessor other;
    other.setCurrentProgram (4);
    juce::MemoryBlock state;
    other.getStateInformation (state);
    repaints.clear();
    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (repaints.covers (shadow, false));
    panel.setCachedComponentImage (nullptr);

    // The knurl shadow has 63 frames of 30 (1890 high); the expected index takes drive 10 to frame
    // 0 and 12 to frame 62, so 11 gives 31.
    const auto frame = filmStripFrameIndex (drive.getNormalisedValue(), panel.knurlShadow, 30);
    EXPECT_EQ (frame, juce::roundToInt (62.0f * (kFactoryPrograms[4].values[ParamRow::drive] - 10.0f) / 2.0f));
}

TEST_F (BrossvaneControlRepaint, VibratoButtonsFollowTheParameterAndRepaint)
{
    std::vector<Brossvane::RadioButton*> vibrato;
    for (auto* b : panel.radioButtons)
        if (b->getParameterIndex() == ParamRow::vibrato)
            vibrato.push_back (b);
    // Four buttons share the vibrato parameter, one for each choice.
    ASSERT_EQ (vibrato.size(), 4u);

    std::vector<RepaintRecorder*> repaints;
    for (auto* b : vibrato)
        repaints.push_back (&RepaintRecorder::attachTo (*b));

    // buttonrd.png holds two 70-pixel frames and the lit one is the second, so pixel (20, 14) of a
    // button is matched against (20, 84) of the strip.
    const auto lit = loadPanelImage ("buttonrd.png");
    auto showsFrame = [&] (Brossvane::RadioButton& b) {
        return snapshot (b).getPixelAt (20, 14) == lit.getPixelAt (20, 70 + 14) ? 1 : 0;
    };

    struct Case
    {
        bool byClick;
        int choice;
    };
    // Clicks and host changes alternate, and choice 2 returns after 1, so each path must both
    // select a button and clear the others.
    for (const auto& c : { Case { true, 2 }, Case { false, 0 }, Case { false, 3 }, Case { true, 1 }, Case { true, 2 } })
    {
        for (auto* r : repaints)
            r->clear();
        Brossvane::RadioButton* target = nullptr;
        for (auto* b : vibrato)
            if (b->getChoiceIndex() == c.choice)
                target = b;
        ASSERT_NE (target, nullptr);

        // A click on the button and a host change of the parameter must lead to the same state.
        if (c.byClick)
            click (*target, { 20, 35 });
        else
            setPlain (processor, ParamRow::vibrato, (float) c.choice);

        EXPECT_EQ (plain (processor, ParamRow::vibrato), (float) c.choice);
        for (size_t i = 0; i < vibrato.size(); ++i)
        {
            const bool chosen = vibrato[i] == target;
            EXPECT_EQ (vibrato[i]->isSelected(), chosen) << c.choice << " button " << i;
            EXPECT_EQ (showsFrame (*vibrato[i]), chosen ? 1 : 0) << c.choice << " button " << i;
            // Every button must repaint on every change, even one that stays off: going from 2 to
            // 0 leaves the button for choice 3 unlit, yet it must still repaint.
            EXPECT_GT (repaints[i]->areas.size(), 0u) << c.choice << " button " << i;
        }
    }
}
