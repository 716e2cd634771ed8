/*
 * Checks the Duvon editor through the EditorHarness fixture's processor, editor and panel: window
 * limits and scaling, painted pixels of the background, captions, lists and program strip, the
 * strip's arrows and text, the program menu, and saving and loading patch files. Tests call the
 * panel's handlers directly, such as mouseDown, timerCallback, onProgramMenuResult, savePatchTo
 * and loadPatchFrom, rather than waiting on timers or dialogs. askToOverwrite is replaced by a
 * lambda so the overwrite question is answered at once or kept for later. Pixel checks read the
 * painted editor or paintOnly of one component, often against the background loaded with
 * ArtControl::loadImage.
 */
#include "DuvonTestParameters.h"
#include "EditorHarness.h"
#include "editor/DuvonEditor.h"

using namespace EditorHarness;

namespace
{
    using DuvonEditorPanel = EditorHarness::EditorFixture<DuvonProcessor, DuvonEditor>;

    // Equal but for the rounding of the image's premultiplied pixels.
    ::testing::AssertionResult near (juce::Colour a, juce::Colour b)
    {
        // The largest difference in any one channel, alpha included.
        const int d = juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                  std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()));
        // A difference of up to 3 of 255 is taken as rounding.
        if (d <= 3)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << a.toDisplayString (true) << " vs " << b.toDisplayString (true);
    }
}

TEST_F (DuvonEditorPanel, OpensAt1110x553AndScalesWithinLimitsAtThePanelsRatio)
{
    // 1110 × 553 is 1.5 times the 740 × 369 panel; the limits are 0.75 times (555 × 276) and 2.5
    // times (1850 × 922).
    EXPECT_EQ (windowLimitsOf (*editor), (WindowLimits { 1110, 553, 555, 276, 1850, 922, 740.0 / 369.0, true }));
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 740, 369));
    EXPECT_FLOAT_EQ (panel.getTransform().mat00, 1.5f);
    EXPECT_FLOAT_EQ (panel.getTransform().mat11, 1.5f);

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    // A request outside the limits is brought back inside them at the panel's aspect ratio.
    struct Case { int w, h; int expectedW; };
    // 4000 wide comes down to the 1850 maximum, 100 wide goes up to the 555 minimum, and 740 is
    // kept.
    for (const auto& c : { Case { 4000, 2000, 1850 }, Case { 100, 60, 555 }, Case { 740, 369, 740 } })
    {
        auto bounds = juce::Rectangle<int> (0, 0, c.w, c.h);
        constrainer->checkBounds (bounds, editor->getBounds(), { 0, 0, 10000, 10000 }, false, false, true, true);
        // One pixel of slack for the rounding that fits the height to the ratio.
        EXPECT_NEAR (bounds.getWidth(), c.expectedW, 1) << c.w;
        editor->setSize (bounds.getWidth(), bounds.getHeight());
        // The panel keeps its 740 × 369 bounds and is only scaled, by editor width over 740.
        EXPECT_FLOAT_EQ (panel.getTransform().mat00, (float) bounds.getWidth() / 740.0f);
        EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 740, 369));
    }
}

TEST_F (DuvonEditorPanel, PaintsTheBackgroundUnscaledAndTheProgramStrip)
{
    // At 740 × 369 the scale is 1, so editor pixels are panel pixels.
    editor->setSize (740, 369);
    const juce::Colour text (kPanelTextColour);

    EXPECT_TRUE (near (pixelOf (*editor, 300, 367), juce::Colour (0xff101a1c))); // strip band
    EXPECT_TRUE (near (pixelOf (*editor, 300, 345), juce::Colour (0xff2c4a4e))); // strip top line
    EXPECT_TRUE (near (pixelOf (*editor, 600, 357), juce::Colour (0xff0c2a22))); // name box right of the text
    EXPECT_TRUE (near (pixelOf (*editor, 18, 357), text));                         // previous arrow
    EXPECT_TRUE (near (pixelOf (*editor, 38, 357), text));                         // next arrow

    // The background is the picture, unscaled at the top-left corner.
    const auto background = ArtControl::loadImage ("Duvon_background_png");
    ASSERT_TRUE (background.isValid());
    EXPECT_TRUE (near (pixelOf (*editor, 380, 330), background.getPixelAt (380, 330)));

    // At the starting size the same surface is drawn at 1.5 times.
    editor->setSize (1110, 553);
    // At scale 1.5, editor pixel (450, 550) maps to panel (300, 366.7), inside the strip band.
    EXPECT_TRUE (near (pixelOf (*editor, 450, 550), juce::Colour (0xff101a1c)));
}

TEST_F (DuvonEditorPanel, PanelCaptionsOnlyTheKnobs)
{
    // The panel's own drawing, without its controls, over the bare picture.
    const auto painted = paintOnly (panel);
    const auto background = ArtControl::loadImage ("Duvon_background_png");
    ASSERT_TRUE (background.isValid());

    // Largest change of any pixel in the 13 rows above a control.
    auto captionBand = [&] (int row)
    {
        const auto& r = kControlTable[(size_t) row];
        // The panel as drawn against the bare picture over the 13 rows above the control.
        return maxDifference (painted.getClippedImage ({ r.x, r.y - 13, r.width, 13 }),
                              background.getClippedImage ({ r.x, r.y - 13, r.width, 13 }));
    };

    struct Case { int row; bool captioned; };
    const Case cases[] {
        { Row::env1Amount, true }, { Row::q12, true }, { Row::fineTune, true }, { Row::lfo4, true },
        { Row::warpOn, false },   // a list draws its own caption, inside its box
        { 74, false },            // so does the label
    };

    for (const auto& c : cases)
    {
        // A difference above 100 means text was drawn; 3 or less is rounding only.
        if (c.captioned)
            EXPECT_GT (captionBand (c.row), 100) << c.row;
        else
            EXPECT_LE (captionBand (c.row), 3) << c.row;
    }
}

TEST_F (DuvonEditorPanel, ListsAndLabelDrawTheirOwnText)
{
    // Pixels of one colour (within a little anti-aliasing) in an area of a painted control.
    auto countText = [] (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        return countNear (image, area, colour, 200, 24);
    };

    const juce::Colour text (kPanelTextColour);

    struct Case { int row; bool caption; };
    // runMode and warpOn draw a caption and lfoARate does not. Rows 0 to 12 hold the caption, 13
    // to 26 the value, and no white may appear below row 27.
    for (const auto& c : { Case { Row::runMode, true }, Case { Row::warpOn, true }, Case { Row::lfoARate, false } })
    {
        auto& list = control (c.row);
        const auto image = paintOnly (list);
        const int w = list.getWidth();
        EXPECT_GT (countText (image, { 0, 13, w, 14 }, juce::Colours::white), 5) << c.row;  // the value
        EXPECT_EQ (countText (image, { 0, 0, w, 13 }, text) > 5, c.caption) << c.row;       // the caption
        EXPECT_EQ (countText (image, { 0, 27, w, list.getHeight() - 27 }, juce::Colours::white), 0) << c.row;
    }

    // The label: its caption in the panel colour at alpha 0xcc, nothing else.
    const auto label = paintOnly (control (74));
    int strongest = 0;
    for (int y = 0; y < label.getHeight(); ++y)
        for (int x = 0; x < label.getWidth(); ++x)
            strongest = juce::jmax (strongest, (int) label.getPixelAt (x, y).getAlpha());
    // The label's strongest alpha must be its caption's 0xcc, so nothing opaque is drawn there.
    EXPECT_NEAR (strongest, 0xcc, 2);
}

TEST_F (DuvonEditorPanel, StripShowsNumberAndName)
{
    // Program numbers are shown counting from 1, followed by three spaces and the name.
    EXPECT_EQ (panel.getProgramText(), "1   " + processor.getProgramName (0));
    EXPECT_TRUE (panel.isTimerRunning());
    // The strip is refreshed by polling on a 100 ms timer.
    EXPECT_EQ (panel.getTimerInterval(), 100);

    processor.setCurrentProgram (41);
    processor.changeProgramName (41, "Night Drive");
    // The text only follows the processor at a tick, so the tick is called before checking.
    panel.timerCallback();
    EXPECT_EQ (panel.getProgramText(), juce::String ("42   Night Drive"));
}

TEST_F (DuvonEditorPanel, ArrowsWrapAroundTheList)
{
    struct Case { int start; int x, y; int expected; };
    // The right button acts like the left. Previous on index 0 wraps to 126 and next on 126 wraps
    // to 0, so the list holds 127 programs.
    const Case cases[] {
        { 0, 10, 356, 126 },   // previous on program 1 gives 127
        { 126, 40, 356, 0 },   // next on program 127 gives 1
        { 5, 3, 348, 4 },
        { 5, 24, 365, 4 },
        { 5, 31, 348, 6 },
        { 5, 52, 365, 6 },
        // Gaps and margins of the strip do nothing.
        { 5, 27, 356, 5 }, { 5, 56, 356, 5 }, { 5, 736, 356, 5 },
        { 5, 10, 346, 5 }, { 5, 40, 367, 5 }, { 5, 200, 100, 5 },
    };

    for (const auto& c : cases)
    {
        processor.setCurrentProgram (c.start);
        panel.mouseDown (mouseEvent (panel, { (float) c.x, (float) c.y }, { (float) c.x, (float) c.y },
                                     juce::ModifierKeys::rightButtonModifier));
        EXPECT_EQ (processor.getCurrentProgram(), c.expected) << c.x << "," << c.y;
    }
}

TEST_F (DuvonEditorPanel, EmptyProgramListLeavesArrowsAndMenuHarmless)
{
    // With no programs, stepping and ticking must neither fail nor move the current program from
    // 0.
    processor.programs.clear();
    panel.stepProgram (1);
    panel.stepProgram (-1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    panel.timerCallback();
    EXPECT_EQ (panel.buildProgramMenu().getNumItems(), 2); // the two patch items
}

TEST_F (DuvonEditorPanel, ProgramMenuHasFourColumnsAndThePatchCommands)
{
    processor.setCurrentProgram (70);
    const auto menu = panel.buildProgramMenu();

    std::vector<int> columns { 0 };
    std::vector<juce::String> ticked;
    juce::StringArray tail;

    // Item IDs above 1000 are the patch commands; lower IDs are programs counted from 1. Each item
    // marked to break after starts a new column count.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            tail.add ("-");
        else if (item.itemID > 1000)
            tail.add (juce::String (item.itemID) + " " + item.text);
        else
        {
            ++columns.back();
            EXPECT_EQ (item.text, juce::String (item.itemID) + "  " + processor.getProgramName (item.itemID - 1));
            EXPECT_TRUE (item.isEnabled);
        }

        if (item.isTicked)
            ticked.push_back (item.text);
        if (item.shouldBreakAfter)
            columns.push_back (0);
    }

    // 127 programs split into columns of 32, 32, 32 and 31.
    EXPECT_EQ (columns, (std::vector<int> { 32, 32, 32, 31 }));
    // Index 70 is shown as 71, and only that item is ticked.
    EXPECT_EQ (ticked, (std::vector<juce::String> { "71  " + processor.getProgramName (70) }));
    EXPECT_EQ (tail, juce::StringArray ({ "-", "1001 Load patch file...", "1002 Save patch file..." }));
}

TEST_F (DuvonEditorPanel, ProgramMenuResultSelectsAndReappliesTheProgram)
{
    // Menu results count from 1, so 12 selects index 11; 0 and -1 change nothing.
    panel.onProgramMenuResult (12);
    EXPECT_EQ (processor.getCurrentProgram(), 11);

    panel.onProgramMenuResult (0);
    panel.onProgramMenuResult (-1);
    EXPECT_EQ (processor.getCurrentProgram(), 11);

    // Choosing the ticked program again applies its stored values again.
    setPlain (processor, Row::cutoff1, 0.25f);
    // Choosing the current program again puts cutoff1 back to its stored value.
    panel.onProgramMenuResult (12);
    EXPECT_NEAR (plain (processor, Row::cutoff1), processor.programs[11].values[(size_t) Row::cutoff1], 1.0e-5f);
}

TEST_F (DuvonEditorPanel, SaveProposesALegalNameAndAsksBeforeOverwriting)
{
    const juce::File docs ("/tmp/docs");
    // '/' and ':' are dropped and the extension is added: "Lead/Bass: 2" gives "LeadBass 2.duvon".
    EXPECT_EQ (DuvonPanel::proposedPatchFile (docs, "Lead/Bass: 2").getFileName(), juce::String ("LeadBass 2.duvon"));
    EXPECT_EQ (DuvonPanel::proposedPatchFile (docs, "Pad").getParentDirectory(), docs);

    juce::TemporaryFile holder;
    // The temporary file's path is used as the name of a folder.
    const auto folder = holder.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto existing = folder.getChildFile ("Existing.duvon");

    struct Case { const char* what; juce::String chosen; bool answer; bool asked; bool written; juce::String savedAs; };
    // The question is asked only when swapping the extension turns the chosen name into an
    // existing file. A name already ending in .duvon is written without asking.
    const Case cases[] {
        { "new name gets the extension", "Fresh", true, false, true, "Fresh.duvon" },
        { "other extension replaced", "Other.txt", true, false, true, "Other.duvon" },
        { "dialog already asked about this name", "Existing.duvon", true, false, true, "Existing.duvon" },
        { "renamed onto an existing file: declined", "Existing.xml", false, true, false, "Existing.duvon" },
        { "renamed onto an existing file: accepted", "Existing", true, true, true, "Existing.duvon" },
    };

    for (const auto& c : cases)
    {
        // Each case starts from a folder holding only Existing.duvon.
        for (auto f : folder.findChildFiles (juce::File::findFiles, false))
            f.deleteFile();
        ASSERT_TRUE (existing.replaceWithText ("keep me"));

        int questions = 0;
        // Answers at once and checks that the question names the existing file.
        panel.askToOverwrite = [&] (const juce::File& file, std::function<void (bool)> done)
        {
            ++questions;
            EXPECT_EQ (file, existing) << c.what;
            done (c.answer);
        };

        panel.savePatchTo (folder.getChildFile (c.chosen));

        const auto saved = folder.getChildFile (c.savedAs);
        EXPECT_EQ (questions, c.asked ? 1 : 0) << c.what;
        EXPECT_EQ (saved.loadFileAsString().contains ("<Duvon"), c.written) << c.what;
        // Nothing may be left under the chosen name when the file was saved under another one.
        EXPECT_FALSE (folder.getChildFile (c.chosen).existsAsFile() && c.chosen != c.savedAs) << c.what;
        if (! c.written)
            EXPECT_EQ (existing.loadFileAsString(), juce::String ("keep me")) << c.what;
    }

    folder.deleteRecursively();
}

TEST_F (DuvonEditorPanel, LoadedPatchSetsParametersAtOnceAndItsNameAtTheNextTick)
{
    juce::TemporaryFile holder;
    const auto folder = holder.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto patch = folder.getChildFile ("Hollow Bell.duvon");
    ASSERT_TRUE (patch.replaceWithText ("<Duvon><PARAM id=\"cutoff1\" value=\"1.5\"/></Duvon>"));

    // A cancelled dialog or a folder changes nothing.
    for (const auto& chosen : { juce::File(), folder, folder.getChildFile ("gone.duvon") })
    {
        panel.loadPatchFrom (chosen);
        EXPECT_NE (plain (processor, Row::cutoff1), 1.5f);
    }

    const auto before = panel.getProgramText();
    panel.timerCallback();
    EXPECT_EQ (panel.getProgramText(), before);

    // A loaded patch sets the parameters at once; the strip shows its name at the next tick.
    panel.loadPatchFrom (patch);
    EXPECT_FLOAT_EQ (plain (processor, Row::cutoff1), 1.5f);
    EXPECT_EQ (panel.getProgramText(), before);
    panel.timerCallback();
    EXPECT_EQ (panel.getProgramText(), juce::String ("1   Hollow Bell"));

    folder.deleteRecursively();
}

TEST (DuvonEditorLifetime, OverwriteAnswerAfterTheEditorIsGoneWritesNothing)
{
    DuvonProcessor processor;
    auto editor = std::unique_ptr<DuvonEditor> (dynamic_cast<DuvonEditor*> (processor.createEditor()));
    auto& panel = editor->getPanel();

    // An overwrite question answered after the panel has gone writes nothing and touches nothing.
    std::function<void (bool)> pending;
    // Keeps the answer callback instead of calling it, so it can be called after the editor is
    // gone.
    panel.askToOverwrite = [&] (const juce::File&, std::function<void (bool)> done) { pending = std::move (done); };

    juce::TemporaryFile target (".duvon");
    ASSERT_TRUE (target.getFile().replaceWithText ("keep me"));
    // The .txt name becomes the existing .duvon file, so the question is asked and held.
    panel.savePatchTo (target.getFile().withFileExtension ("txt"));
    ASSERT_TRUE (pending != nullptr);

    editor.reset();
    // Answering yes after the editor is destroyed must leave the file as it was.
    pending (true);

    EXPECT_EQ (target.getFile().loadFileAsString(), juce::String ("keep me"));
}

// The program strip: the borders of the arrows and the gaps around them.
TEST_F (DuvonEditorPanel, StripArrowBordersAndGapsAreExact)
{
    // Same borders as the left-button version; press sends the click through the harness helper.
    struct Case { int x, y; int delta; };
    const Case cases[] {
        // Previous arrow: x 3 to 24, y 348 to 365.
        { 3, 348, -1 }, { 24, 365, -1 }, { 2, 356, 0 },
        // Next arrow: x 31 to 52.
        { 31, 348, 1 }, { 52, 365, 1 },
        // Gaps between and after the arrows and beyond the name box.
        { 25, 356, 0 }, { 30, 356, 0 }, { 53, 356, 0 }, { 59, 356, 0 }, { 734, 356, 0 }, { 739, 356, 0 },
        // Rows above and below the arrows.
        { 10, 345, 0 }, { 10, 347, 0 }, { 40, 366, 0 }, { 40, 368, 0 },
    };

    for (const auto& c : cases)
    {
        processor.setCurrentProgram (5);
        const juce::Point<float> at ((float) c.x, (float) c.y);
        press (panel, at);
        EXPECT_EQ (processor.getCurrentProgram(), 5 + c.delta) << c.x << "," << c.y;
    }
}

TEST_F (DuvonEditorPanel, PanelWithoutBackgroundStillDrawsItsStrip)
{
    panel.background = juce::Image();
    // Only the panel's own drawing, without its controls.
    const auto painted = paintOnly (panel);

    // Nothing where only the picture would be; the strip as usual.
    EXPECT_EQ (painted.getPixelAt (380, 330).getAlpha(), 0);
    EXPECT_EQ (painted.getPixelAt (300, 367), juce::Colour (0xff101a1c));
    EXPECT_EQ (painted.getPixelAt (300, 345), juce::Colour (0xff2c4a4e));
    EXPECT_EQ (painted.getPixelAt (600, 357), juce::Colour (0xff0c2a22));
}

TEST_F (DuvonEditorPanel, StripRepaintsOnlyWhenItsTextChanges)
{
    // attachTo installs the recorder and returns it; installing it repaints once.
    auto& repaints = RepaintRecorder::attachTo (panel);
    repaints.clear(); // installing it repaints once

    for (int tick = 0; tick < 3; ++tick)
        panel.timerCallback();
    EXPECT_TRUE (repaints.areas.empty());

    processor.changeProgramName (processor.getCurrentProgram(), "Glass Harbour");
    repaints.clear();
    panel.timerCallback();
    ASSERT_EQ (repaints.areas.size(), 1u);
    // The bottom 24 rows of the 369-row panel, the strip alone.
    EXPECT_EQ (repaints.areas[0], juce::Rectangle<int> (0, 345, 740, 24));
    EXPECT_EQ (panel.getProgramText(), juce::String ("1   Glass Harbour"));

    repaints.clear();
    panel.timerCallback();
    EXPECT_TRUE (repaints.areas.empty());

    // Takes the recorder off the panel before the test ends.
    panel.setCachedComponentImage (nullptr);
}
