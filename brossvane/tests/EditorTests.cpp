/*
 * Tests the plugin editor and its panel. They check size limits and scaling, where the thirty
 * controls sit, the circuit-view switch, program selection by arrows and menu, the hover read-out
 * box, and which areas get repainted. Each test gets a fresh processor and an editor built from
 * it. Processor-side changes such as a restored state or a host program change reach the panel
 * only when `panel.timerCallback()` runs, so tests call it directly to stand in for a timer tick.
 * Repaints are observed by putting a `CachedComponentImage` subclass on a component that records
 * its invalidate calls.
 */
#include "PanelTestSupport.h"

using namespace PanelTest;

namespace
{
// Members initialise in declaration order: the processor first, then the editor made from it, then
// the panel reference into that editor. Reordering them would read an editor that does not exist
// yet. Destruction runs in reverse, so the editor goes before the processor it points at.
struct BrossvaneEditorPanel : ::testing::Test
{
    BrossvaneProcessor processor;
    // The cast assumes `createEditor` returns a `BrossvaneEditor`; the test reaches its `panel`
    // and `tooltipWindow` members directly.
    std::unique_ptr<BrossvaneEditor> editor { static_cast<BrossvaneEditor*> (processor.createEditor()) };
    Brossvane::Panel& panel = editor->panel;
};
} // namespace

TEST_F (BrossvaneEditorPanel, SizeLimitsAndScale)
{
    // The native size is 610 x 379. The limits checked below are twice that (1220 x 758) and
    // roughly three quarters (457 x 284), with the native ratio kept fixed.
    EXPECT_EQ (editor->getWidth(), 610);
    EXPECT_EQ (editor->getHeight(), 379);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 610, 379));
    EXPECT_TRUE (editor->isResizable());

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 457);
    EXPECT_EQ (constrainer->getMinimumHeight(), 284);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1220);
    EXPECT_EQ (constrainer->getMaximumHeight(), 758);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 610.0 / 379.0);

    // At double size the panel keeps its 610 x 379 bounds and is scaled by its transform. All
    // panel coordinates in these tests therefore stay in native units whatever the window size.
    editor->setSize (1220, 758);
    const auto t = panel.getTransform();
    EXPECT_FLOAT_EQ (t.mat00, 2.0f);
    EXPECT_FLOAT_EQ (t.mat11, 2.0f);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 610, 379));

    EXPECT_EQ (editor->tooltipWindow.getName(), "tooltip");
    EXPECT_EQ (editor->tooltipWindow.getParentComponent(), editor.get());

    const auto image = paint (*editor);
    // An opaque top-left pixel shows the background covers the whole editor.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 255);

    // BROSSVANE_PANEL_SNAPSHOT=<file.png> keeps a picture of the panel for a look.
    if (const auto* file = std::getenv ("BROSSVANE_PANEL_SNAPSHOT"))
    {
        // The snapshot goes back to native size so the picture is 1:1. The tick after setting
        // `circuitView` lets the panel take up the new view before painting.
        editor->setSize (610, 379);
        for (bool circuit : { false, true })
        {
            processor.circuitView = circuit;
            panel.timerCallback();
            // For example, "shot.png" gives "shot.png" for the compact view and "shot-circuit.png"
            // for the circuit view.
            juce::File out (juce::String (file).replace (".png", circuit ? "-circuit.png" : ".png"));
            // A JUCE `FileOutputStream` writes after any existing content, so the old file is
            // deleted first.
            out.deleteFile();
            juce::FileOutputStream stream (out);
            juce::PNGImageFormat().writeImageToStream (paint (*editor), stream);
        }
    }
}

TEST_F (BrossvaneEditorPanel, ThirtyControlsWhereTheTablesPutThem)
{
    ASSERT_EQ (panel.knobs.size(), 12);
    ASSERT_EQ (panel.drawbars.size(), 9);
    ASSERT_EQ (panel.radioButtons.size(), 7);
    ASSERT_EQ (panel.trims.size(), 2);
    // 12 knobs + 9 drawbars + 7 radio buttons + 2 trims = 30, so the panel has no other child
    // components.
    EXPECT_EQ (panel.getNumChildComponents(), 30);

    for (int i = 0; i < kNumKnobs; ++i)
    {
        const auto& row = kKnobTable[i];
        auto* k = panel.knobs[i];
        // Knobs are matched to table rows through their parameter's id, not by their position in
        // the parameter table.
        EXPECT_EQ (juce::String (kParameterTable[k->getParameterIndex()].id), row.id);
        EXPECT_EQ (k->getBounds(), juce::Rectangle<int> (row.x, row.y, 40, 40)) << row.id;
        EXPECT_EQ (k->shadowOffset, juce::Point<int> (13, 13));
        EXPECT_EQ (k->getTooltip(), juce::String (kParameterTable[k->getParameterIndex()].name));
    }
    for (int i = 0; i < 9; ++i)
    {
        auto* d = panel.drawbars[i];
        EXPECT_EQ (d->getParameterIndex(), i);
        // Each drawbar sits 2 pixels left of its table x, on a shared row at y 186, with a fixed
        // 29 x 126 size.
        EXPECT_EQ (d->getBounds(), juce::Rectangle<int> (kDrawbarTable[i].x - 2, 186, 29, 126));
        EXPECT_EQ (d->stripOffset, juce::Point<int> (0, 1));
        EXPECT_EQ (d->getTooltip(), juce::String (kParameterTable[i].name) + " (drag down to pull it out)");
        EXPECT_EQ (d->getCapBounds().getX(), 3);
    }
    EXPECT_EQ (panel.drawbars[1]->getTooltip(), "Drawbar 5 1/3' (drag down to pull it out)");
    for (int i = 0; i < kNumRadioButtons; ++i)
    {
        const auto& row = kRadioButtonTable[i];
        auto* b = panel.radioButtons[i];
        EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (row.x, row.y, 40, 70));
        // The first four radio buttons drive the vibrato choice and the remaining three the
        // percussion choice; `row.choice` picks each button's value.
        EXPECT_EQ (b->getParameterIndex(), i < 4 ? ParamRow::vibrato : ParamRow::percussion);
        EXPECT_EQ (b->getChoiceIndex(), row.choice);
    }
    EXPECT_EQ (panel.radioButtons[2]->getTooltip(), "Vibrato: V2");
    EXPECT_EQ (panel.radioButtons[6]->getTooltip(), "Percussion: Hi");
    EXPECT_EQ (panel.trims[0]->getBounds(), juce::Rectangle<int> (73, 29, 36, 36));
    EXPECT_EQ (panel.trims[1]->getBounds(), juce::Rectangle<int> (133, 29, 36, 36));
    EXPECT_EQ (panel.trims[0]->getParameterIndex(), ParamRow::vibRate);
    EXPECT_EQ (panel.trims[1]->getParameterIndex(), ParamRow::vibDepth);
}

TEST_F (BrossvaneEditorPanel, CircuitSwitchAndViews)
{
    // The trims start hidden because the panel opens in the compact view.
    for (auto* t : panel.trims)
        EXPECT_FALSE (t->isVisible());
    // The pixel at (120, 40) differs between the two views, so it serves as a marker for which
    // view is drawn.
    const auto compactPixel = pixel (panel, 120, 40);

    // (22, 50) is just right of the switch: it only clears the read-out.
    auto& drive = knob (panel, ParamRow::drive);
    drive.mouseEnter (mouseEvent (drive, { 20, 20 }, { 20, 20 }));
    ASSERT_EQ (panel.readoutControl, &drive);
    // A click anywhere, even off the switch, drops the hover read-out.
    click (panel, { 22, 50 });
    EXPECT_FALSE (processor.circuitView.load());
    EXPECT_EQ (panel.readoutControl, nullptr);
    // Ending the hover so the later clicks start with no read-out shown.
    drive.mouseExit (mouseEvent (drive, { 50, 50 }, { 20, 20 }));

    // The switch toggles `circuitView` on each click inside it: (21, 98) turns it on and (5, 19)
    // turns it off again.
    click (panel, { 21, 98 });
    EXPECT_TRUE (processor.circuitView.load());
    EXPECT_TRUE (panel.circuitShown);
    for (auto* t : panel.trims)
        EXPECT_TRUE (t->isVisible());
    for (auto* k : panel.knobs)
        EXPECT_TRUE (k->isVisible());
    EXPECT_NE (pixel (panel, 120, 40), compactPixel); // the circuit board covers the logo

    click (panel, { 5, 19 });
    EXPECT_FALSE (processor.circuitView.load());
    for (auto* t : panel.trims)
        EXPECT_FALSE (t->isVisible());
    EXPECT_EQ (pixel (panel, 120, 40), compactPixel);

    // In a scaled window a click lands between panel pixels: the switch ends at x 22, y 99.
    struct Case
    {
        juce::Point<float> at;
        bool toggles;
    };
    // Fractional points are cut down, not rounded. 21.75 counts as 21 and stays inside, 4.75
    // counts as 4 and falls left of the switch, which starts at x 5. 22.0 is already past its
    // right end.
    for (const auto& c : { Case { { 21.75f, 98.75f }, true }, Case { { 21.5f, 50.0f }, true },
                           Case { { 4.75f, 50.0f }, false }, Case { { 22.0f, 50.0f }, false } })
    {
        const bool before = processor.circuitView.load();
        click (panel, c.at);
        // Each case is judged against the state just before it, since the toggling cases change
        // the start point of the next one.
        EXPECT_EQ (processor.circuitView.load() != before, c.toggles) << c.at.x << ", " << c.at.y;
    }
}

TEST_F (BrossvaneEditorPanel, RestoredCircuitViewShowsAtTheNextTick)
{
    // A second processor provides a saved state with the circuit view on and program index 9.
    BrossvaneProcessor source;
    source.circuitView = true;
    source.setCurrentProgram (9);
    juce::MemoryBlock state;
    source.getStateInformation (state);

    EXPECT_TRUE (panel.isTimerRunning());
    // The panel polls the processor every 66 ms.
    EXPECT_EQ (panel.getTimerInterval(), 66);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    // Restoring the state alone does not change the panel; it still shows the compact view until
    // the next tick.
    EXPECT_FALSE (panel.circuitShown);
    // The board image is drawn with its origin at panel point (19, 16), so panel pixel (120, 40)
    // maps to board pixel (101, 24).
    const auto board = panel.circuitBoard.getPixelAt (120 - 19, 40 - 16);
    ASSERT_EQ (board.getAlpha(), 255);
    EXPECT_NE (pixel (panel, 120, 40), board);
    panel.timerCallback();
    EXPECT_TRUE (panel.circuitShown);
    EXPECT_EQ (pixel (panel, 120, 40), board);
    EXPECT_TRUE (panel.trims[0]->isVisible());
    EXPECT_EQ (panel.lastProgram, 9);
    // Program numbers are shown from 1, so index 9 reads "10".
    EXPECT_TRUE (panel.getProgramStripText().startsWith ("10  "));
}

TEST_F (BrossvaneEditorPanel, ProgramStripArrowsWrap)
{
    // The strip shows a two-digit, one-based number, two spaces, then the program name.
    EXPECT_EQ (panel.getProgramStripText(), "01  " + processor.getProgramName (0));

    struct Case
    {
        int from;
        juce::Point<float> at;
        int to;
    };
    // Clicks near the left end step down and near the right end step up, wrapping between 0 and
    // 31. Fractional points such as 41.75 or 269.75 are cut down, like the switch, and still land
    // on the arrows.
    const Case cases[] = {
        { 0, { 25, 340 }, 31 }, { 0, { 260, 340 }, 1 }, { 31, { 269, 353 }, 0 }, { 31, { 20, 330 }, 30 },
        { 5, { 41, 341 }, 4 }, { 5, { 41.75f, 341 }, 4 }, { 5, { 269.75f, 353.75f }, 6 },
    };
    for (const auto& c : cases)
    {
        processor.setCurrentProgram (c.from);
        click (panel, c.at);
        EXPECT_EQ (processor.getCurrentProgram(), c.to) << c.from << " at " << c.at.x;
    }
    processor.setCurrentProgram (31);
    EXPECT_EQ (panel.getProgramStripText(), "32  Empty");

    // A rename shows in the strip text at once, without a tick.
    processor.changeProgramName (31, "Renamed");
    EXPECT_EQ (panel.getProgramStripText(), "32  Renamed");
}

TEST_F (BrossvaneEditorPanel, ProgramMenuListsEveryProgram)
{
    processor.setCurrentProgram (6);
    const auto menu = panel.buildProgramMenu();
    juce::PopupMenu::MenuItemIterator items (menu);
    int count = 0;
    while (items.next())
    {
        const auto& item = items.getItem();
        // Menu ids are one-based, so id n selects program n - 1; the current program is the only
        // ticked item.
        EXPECT_EQ (item.itemID, count + 1);
        EXPECT_EQ (item.text, juce::String (count + 1).paddedLeft ('0', 2) + "  " + processor.getProgramName (count));
        EXPECT_TRUE (item.isEnabled);
        EXPECT_EQ (item.isTicked, count == 6);
        ++count;
    }
    EXPECT_EQ (count, 32);

    // A result of 0, as JUCE reports for a dismissed menu, leaves the program unchanged.
    panel.onProgramMenuResult (5);
    EXPECT_EQ (processor.getCurrentProgram(), 4);
    panel.onProgramMenuResult (0);
    EXPECT_EQ (processor.getCurrentProgram(), 4);
}

TEST_F (BrossvaneEditorPanel, ClickBetweenTheArrowsOpensTheMenu)
{
    processor.setCurrentProgram (7);
    auto& desktop = juce::Desktop::getInstance();
    const int windows = desktop.getNumComponents();
    // The click at (145, 342), between the two arrows, opens the program menu as a new desktop
    // window. Dismissing it returns true only because a menu was open, and the program stays at 7.
    click (panel, { 145, 342 });
    EXPECT_EQ (desktop.getNumComponents(), windows + 1);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_EQ (processor.getCurrentProgram(), 7);
}

TEST (BrossvaneEditorMenu, CallbackAfterThePanelIsGoneDoesNothing)
{
    BrossvaneProcessor processor;
    std::function<void (int)> callback;
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        // The callback is kept beyond the editor's lifetime. While the panel exists, id 3 selects
        // index 2.
        callback = static_cast<BrossvaneEditor&> (*editor).panel.makeProgramMenuCallback();
        callback (3);
        EXPECT_EQ (processor.getCurrentProgram(), 2);
    }
    // Once the editor and panel are destroyed, the callback must neither select a program nor
    // touch the panel.
    callback (8);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
}

TEST_F (BrossvaneEditorPanel, ReadoutFollowsTheHoveredControl)
{
    auto& mix = knob (panel, ParamRow::mix);
    set (processor, ParamRow::mix, 3.83f);
    mix.mouseEnter (mouseEvent (mix, { 20, 20 }, { 20, 20 }));
    EXPECT_EQ (panel.readoutControl, &mix);
    // The read-out text is the parameter's name, two spaces, then the value text given by the
    // panel.
    EXPECT_EQ (panel.readoutText, "Reverb Mix  88% wet");
    EXPECT_EQ (panel.readoutBounds, mix.getBounds());

    // The read-out follows the value while hovered.
    set (processor, ParamRow::mix, -5.0f);
    // Values set from the processor side update the shown text while hovered, without a tick; -5
    // reads as 0%.
    EXPECT_EQ (panel.readoutText, "Reverb Mix  0% wet");

    // Leaving another control leaves it alone; leaving this one clears it.
    auto& damp = knob (panel, ParamRow::damp);
    damp.mouseExit (mouseEvent (damp, { 0, 0 }, { 0, 0 }));
    EXPECT_EQ (panel.readoutControl, &mix);
    mix.mouseExit (mouseEvent (mix, { 0, 0 }, { 0, 0 }));
    EXPECT_EQ (panel.readoutControl, nullptr);

    // A click on empty space clears it too.
    mix.mouseEnter (mouseEvent (mix, { 20, 20 }, { 20, 20 }));
    // (300, 360) is a point with no control on it.
    click (panel, { 300, 360 });
    EXPECT_EQ (panel.readoutControl, nullptr);
}

TEST_F (BrossvaneEditorPanel, ReadoutBoxIsDrawnUnderItsControlInsideThePanel)
{
    auto& volume = knob (panel, ParamRow::volume); // near the right edge
    const auto before = paint (panel);
    volume.mouseEnter (mouseEvent (volume, { 20, 20 }, { 20, 20 }));
    const auto after = paint (panel);

    // Dark box below the knob, starting 3 pixels under it.
    const int y = volume.getBottom() + 3 + 9;
    EXPECT_NE (before.getPixelAt (volume.getX() + 20, y), after.getPixelAt (volume.getX() + 20, y));
    // 30 pixels left of the knob is still inside the box, which is wider than the 40-pixel knob.
    EXPECT_LT (after.getPixelAt (volume.getX() - 30, y).getBrightness(), 0.2f);
    // Never in the outer two pixels.
    for (int x = 600; x < 610; ++x)
        if (x >= 608)
            EXPECT_EQ (before.getPixelAt (x, y), after.getPixelAt (x, y)) << x;

    // A drawbar near the bottom keeps the box within the panel too.
    auto& bar = *panel.drawbars[8];
    bar.mouseEnter (mouseEvent (bar, { 10, 10 }, { 10, 10 }));
    const auto low = paint (panel);
    EXPECT_EQ (panel.readoutText, "Drawbar 1'  " + parameterValueToText (8, raw (processor, 8)));
    EXPECT_NE (low.getPixelAt (bar.getX() + 14, bar.getBottom() + 10), after.getPixelAt (bar.getX() + 14, bar.getBottom() + 10));
}

namespace
{
// Records the areas of the panel that are asked to repaint.
struct RepaintRecorder : juce::CachedComponentImage
{
    // Non-owning pointer. The component owns the recorder and deletes it when replaced, so the
    // list must outlive that: the tests reset the image to nullptr before their lists go.
    juce::RectangleList<int>* areas;
    explicit RepaintRecorder (juce::RectangleList<int>& target) : areas (&target) {}
    void paint (juce::Graphics&) override {}
    // Full invalidations are ignored, so only partial repaint areas are recorded.
    bool invalidateAll() override { return false; }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas->add (area);
        return false;
    }
    void releaseResources() override {}
};
} // namespace

TEST_F (BrossvaneEditorPanel, KnobShadowIsRepaintedWithItsValue)
{
    auto& drive = knob (panel, ParamRow::drive);
    const auto shadow = drive.getShadowBounds();
    EXPECT_EQ (shadow, juce::Rectangle<int> (285, 133, 30, 30));
    // The shadow extends past the knob's bounds, so repainting the knob alone would leave a stale
    // shadow.
    EXPECT_FALSE (drive.getBounds().contains (shadow)); // it reaches past the knob

    // A program change, and a restored state, repaint the whole shadow.
    juce::RectangleList<int> areas;
    panel.setCachedComponentImage (new RepaintRecorder (areas));
    // A program change made through the processor must request a repaint covering the whole shadow
    // rectangle, not just the knob.
    processor.setCurrentProgram (10);
    EXPECT_TRUE (areas.containsRectangle (shadow));

    BrossvaneProcessor other;
    other.setCurrentProgram (4);
    juce::MemoryBlock state;
    other.getStateInformation (state);
    areas.clear();
    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (areas.containsRectangle (shadow));
    panel.setCachedComponentImage (nullptr);

    // The shadow frame follows the knob's normalised value. The expectation recomputes it from the
    // drive value stored in factory program 4, which the restored state loaded.
    const auto frame = filmStripFrameIndex (drive.getNormalisedValue(), panel.knurlShadow, 30);
    EXPECT_EQ (frame, juce::roundToInt (62.0f * (kFactoryPrograms[4].values[ParamRow::drive] - 10.0f) / 2.0f));
}

namespace
{
// Counts the repaint requests a component makes.
struct RepaintCounter : juce::CachedComponentImage
{
    int* count;
    explicit RepaintCounter (int& target) : count (&target) {}
    void paint (juce::Graphics&) override {}
    // Both full and partial invalidations count as one repaint each.
    bool invalidateAll() override { ++*count; return false; }
    bool invalidate (const juce::Rectangle<int>&) override { ++*count; return false; }
    void releaseResources() override {}
};
} // namespace

TEST_F (BrossvaneEditorPanel, ResizingKeepsTheRatioWithinItsLimits)
{
    struct Case
    {
        juce::Rectangle<int> asked;
        int width, height;
    };
    // The cases are: exact maximum, an oversized request cut to the maximum, a tiny request raised
    // to the minimum, and the native size. The scale must equal width / 610 on both axes, e.g.
    // 1220 / 610 = 2.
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
        EXPECT_NEAR (panel.getTransform().mat00, (float) c.width / 610.0f, 1.0e-6f) << c.asked.toString();
        EXPECT_NEAR (panel.getTransform().mat11, (float) c.width / 610.0f, 1.0e-6f) << c.asked.toString();
    }

    // Any size in between keeps the panel's shape.
    editor->setBoundsConstrained ({ 0, 0, 915, 400 });
    EXPECT_GE (editor->getWidth(), 457);
    EXPECT_LE (editor->getWidth(), 1220);
    EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 610.0 / 379.0, 0.01);
}

TEST_F (BrossvaneEditorPanel, ReadoutBoxSitsCentredUnderEachControlAndInsideThePanel)
{
    std::vector<Brossvane::ArtControl*> controls;
    for (auto* k : panel.knobs)
        controls.push_back (k);
    for (auto* d : panel.drawbars)
        controls.push_back (d);

    const auto before = paint (panel);
    const juce::Font font (12.0f, juce::Font::plain);
    const auto inside = panel.getLocalBounds().reduced (2);

    for (auto* control : controls)
    {
        // Hovering any knob or drawbar must make it the read-out control.
        control->mouseEnter (mouseEvent (*control, { 5, 5 }, { 5, 5 }));
        ASSERT_EQ (panel.readoutControl, control);
        const auto& info = kParameterTable[control->getParameterIndex()];
        const auto text = juce::String (info.name) + "  " + parameterValueToText (control->getParameterIndex(),
                                                                                    raw (processor, control->getParameterIndex()));
        EXPECT_EQ (panel.readoutText, text);

        // The box is the text width in a 12-point plain font rounded up, plus 12. It is centred
        // under the control, 3 pixels below it, 18 pixels tall, then moved inside the panel less 2
        // pixels. For example, a control at x 100, 40 wide, with w = 80 gives a box at x 80.
        const int w = (int) std::ceil (font.getStringWidthFloat (text)) + 12;
        const auto bounds = control->getBounds();
        const auto box = juce::Rectangle<int> (bounds.getX() + bounds.getWidth() / 2 - w / 2, bounds.getBottom() + 3, w, 18)
                             .constrainedWithin (inside);
        ASSERT_TRUE (inside.contains (box)) << info.id;

        // The box darkens what lies under it to 0x1f / 0xff and leaves its surroundings alone.
        const auto after = paint (panel);
        const int row = box.getY() + 9, column = box.getCentreX();
        auto darkened = [&] (int x, int y) {
            const auto b = before.getPixelAt (x, y), a = after.getPixelAt (x, y);
            // Each channel is scaled by 0x1f / 0xff with a tolerance of 2, e.g. 200 becomes about
            // 24.
            const auto near = [] (int got, int under) { return std::abs (got - under * 0x1f / 0xff) <= 2; };
            return near (a.getRed(), b.getRed()) && near (a.getGreen(), b.getGreen()) && near (a.getBlue(), b.getBlue());
        };
        auto untouched = [&] (int x, int y) { return after.getPixelAt (x, y) == before.getPixelAt (x, y); };
        // The four pixels just inside each edge must be darkened and the four just outside must be
        // unchanged, pinning the box to the pixel.
        EXPECT_TRUE (darkened (box.getX() + 1, row)) << info.id;
        EXPECT_TRUE (darkened (box.getRight() - 2, row)) << info.id;
        EXPECT_TRUE (darkened (column, box.getY())) << info.id;
        EXPECT_TRUE (darkened (column, box.getBottom() - 1)) << info.id;
        EXPECT_TRUE (untouched (box.getX() - 1, row)) << info.id;
        EXPECT_TRUE (untouched (box.getRight(), row)) << info.id;
        EXPECT_TRUE (untouched (column, box.getY() - 1)) << info.id;
        EXPECT_TRUE (untouched (column, box.getBottom())) << info.id;

        // Leaving the control clears the read-out, so each control starts from no box.
        control->mouseExit (mouseEvent (*control, { -5, -5 }, { -5, -5 }));
        EXPECT_EQ (panel.readoutControl, nullptr) << info.id;
    }
}

TEST_F (BrossvaneEditorPanel, KnobDragsCountWholePixels)
{
    // Drags in a scaled window arrive between pixels; the distance is rounded to whole pixels.
    struct Case
    {
        float pixelsUp;
        float expected; // in units of the size knob's 0 to 10 range
    };
    // 180 pixels cover the whole 0 to 10 range, so one pixel is 10 / 180. 0.4 rounds to 0 and 0.6
    // to 1 pixel, while 9.49 and 9.51 fall either side of 9.5. A drag downward from 0 stays at 0.
    for (const auto& c : { Case { 0.4f, 0.0f }, Case { 0.6f, 10.0f / 180.0f }, Case { 9.49f, 90.0f / 180.0f },
                           Case { 9.51f, 100.0f / 180.0f }, Case { -0.6f, 0.0f } })
    {
        auto& size = knob (panel, ParamRow::size);
        set (processor, ParamRow::size, 0.0f);
        drag (size, { 20, 100 }, { 20, 100 - c.pixelsUp });
        EXPECT_NEAR (raw (processor, ParamRow::size), c.expected, 1.0e-4f) << c.pixelsUp;
    }
}

TEST_F (BrossvaneEditorPanel, HostProgramChangesReachTheStripAtTheNextTick)
{
    struct AreaRecorder : juce::CachedComponentImage
    {
        juce::RectangleList<int>* areas;
        explicit AreaRecorder (juce::RectangleList<int>& target) : areas (&target) {}
        void paint (juce::Graphics&) override {}
        // A full invalidation is recorded as the whole panel, so it also covers the strip.
        bool invalidateAll() override { areas->add ({ 0, 0, 610, 379 }); return false; }
        bool invalidate (const juce::Rectangle<int>& area) override { areas->add (area); return false; }
        void releaseResources() override {}
    };
    juce::RectangleList<int> areas;
    // This first tick syncs the panel with the processor, so later ticks see only the changes made
    // here.
    panel.timerCallback();
    panel.setCachedComponentImage (new AreaRecorder (areas));
    const juce::Rectangle<int> strip (20, 330, 250, 24);

    for (int program : { 12, 31, 0 })
    {
        processor.setCurrentProgram (program);
        areas.clear();
        panel.timerCallback();
        EXPECT_EQ (panel.lastProgram, program);
        // The strip area is 20, 330, 250 x 24 in panel coordinates; it must be repainted on the
        // tick after a program change.
        EXPECT_TRUE (areas.containsRectangle (strip)) << program;
        EXPECT_EQ (panel.getProgramStripText(),
                   juce::String (program + 1).paddedLeft ('0', 2) + "  " + processor.getProgramName (program));

        // A tick with nothing new repaints nothing.
        areas.clear();
        // The panel compares against `lastProgram`, so a second tick with no change requests
        // nothing.
        panel.timerCallback();
        EXPECT_TRUE (areas.isEmpty()) << program;
    }
    panel.setCachedComponentImage (nullptr);
}

TEST_F (BrossvaneEditorPanel, VibratoButtonsFollowTheParameterAndRepaint)
{
    std::vector<Brossvane::RadioButton*> vibrato;
    for (auto* b : panel.radioButtons)
        if (b->getParameterIndex() == ParamRow::vibrato)
            vibrato.push_back (b);
    // Four vibrato buttons, matching the four vibrato rows in the radio-button table.
    ASSERT_EQ (vibrato.size(), 4u);

    int repaints[4] = {};
    for (size_t i = 0; i < vibrato.size(); ++i)
        vibrato[i]->setCachedComponentImage (new RepaintCounter (repaints[i]));

    const auto lit = loadPanelImage ("buttonrd.png");
    auto showsFrame = [&] (Brossvane::RadioButton& b) {
        // The lit frame sits 70 pixels down in the button image, one button height, so a selected
        // button's pixel (20, 14) matches image pixel (20, 84).
        return paint (b).getPixelAt (20, 14) == lit.getPixelAt (20, 70 + 14) ? 1 : 0;
    };

    struct Case
    {
        bool byClick;
        int choice;
    };
    // Changes come either by a click at the button's centre or by setting the parameter. The last
    // case returns to choice 2 after choice 1.
    for (const auto& c : { Case { true, 2 }, Case { false, 0 }, Case { false, 3 }, Case { true, 1 }, Case { true, 2 } })
    {
        std::fill (std::begin (repaints), std::end (repaints), 0);
        Brossvane::RadioButton* target = nullptr;
        for (auto* b : vibrato)
            if (b->getChoiceIndex() == c.choice)
                target = b;
        ASSERT_NE (target, nullptr);

        if (c.byClick)
            click (*target, { 20, 35 });
        else
            set (processor, ParamRow::vibrato, (float) c.choice);

        EXPECT_EQ (raw (processor, ParamRow::vibrato), (float) c.choice);
        for (size_t i = 0; i < vibrato.size(); ++i)
        {
            const bool chosen = vibrato[i] == target;
            EXPECT_EQ (vibrato[i]->isSelected(), chosen) << c.choice << " button " << i;
            EXPECT_EQ (showsFrame (*vibrato[i]), chosen ? 1 : 0) << c.choice << " button " << i;
            // Every vibrato button must repaint on each change, not only the newly chosen one, so
            // the previously lit button is redrawn unlit.
            EXPECT_GT (repaints[i], 0) << c.choice << " button " << i;
        }
    }
}
