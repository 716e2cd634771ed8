/*
 * Draws the panel and handles the program strip at its bottom. The constructor creates an
 * ArtControl for each table row. A 100 ms timer polls the processor's current program and repaints
 * the strip only when its text changes. Clicking an arrow steps through the programs. Clicking the
 * name box opens a menu of the programs plus load and save items. Those items launch asynchronous
 * file choosers, and every asynchronous callback is guarded by a SafePointer so a destroyed panel
 * ignores late results. Saving forces the "duvon" extension and asks through askToOverwrite before
 * replacing a file the dialog never asked about.
 */
#include "DuvonPanel.h"

#include "BinaryData.h"
#include "DuvonProcessor.h"

// The strip's 24 rows start below the 345-row background, so 345 + 24 = 369 fills the panel
// height.
const juce::Rectangle<int> DuvonPanel::stripArea { 0, 345, 740, 24 };
const juce::Rectangle<int> DuvonPanel::previousArrow { 3, 348, 22, 18 };
const juce::Rectangle<int> DuvonPanel::nextArrow { 31, 348, 22, 18 };
const juce::Rectangle<int> DuvonPanel::nameBox { 60, 348, 674, 18 };
const juce::Rectangle<int> DuvonPanel::nameText { 68, 348, 658, 18 };

namespace
{
    constexpr juce::uint32 kStripColour = 0xff101a1c;
    constexpr juce::uint32 kStripLineColour = 0xff2c4a4e;
    constexpr juce::uint32 kNameBoxColour = 0xff0c2a22;
    // Program items use ids 1..getNumPrograms, so these ids stay distinct while there are fewer
    // than 1001 programs.
    constexpr int kLoadPatchItem = 1001;
    constexpr int kSavePatchItem = 1002;

    // The triangle is inset 3 pixels on each side and 2 pixels top and bottom. For previousArrow
    // (3, 348, 22, 18) that gives left 6, right 22, top 350, bottom 364 and middle 357. The jmax
    // calls make a rectangle too small for the insets collapse to a zero-width or zero-height
    // triangle instead of an inverted one.
    void fillArrow (juce::Graphics& g, juce::Rectangle<int> r, bool pointsLeft)
    {
        const float left = (float) r.getX() + 3.0f;
        const float right = left + (float) juce::jmax (r.getWidth() - 6, 0);
        const float top = (float) r.getY() + 2.0f;
        const float height = (float) juce::jmax (r.getHeight() - 4, 0);
        const float bottom = top + height;
        const float middle = top + height / 2.0f;

        juce::Path arrow;

        if (pointsLeft)
            arrow.addTriangle (right, top, right, bottom, left, middle);
        else
            arrow.addTriangle (left, top, left, bottom, right, middle);

        g.fillPath (arrow);
    }

    // Only a result of 1 reports true; every other result reports false.
    void showOverwriteQuestion (juce::Component* owner, const juce::File& file, std::function<void (bool)> done)
    {
        auto options = juce::MessageBoxOptions()
                           .withIconType (juce::MessageBoxIconType::WarningIcon)
                           .withTitle ("Duvon")
                           .withMessage (file.getFileName() + " already exists. Do you want to replace it?")
                           .withButton ("Replace")
                           .withButton ("Cancel")
                           .withAssociatedComponent (owner);

        juce::AlertWindow::showAsync (options, [done] (int result) { done (result == 1); });
    }
}

DuvonPanel::DuvonPanel (DuvonProcessor& p)
    : processor (p), tooltipWindow (this, 600)
{
    setSize (kWidth, kHeight);

    int size = 0;
    // If the resource is absent or empty, background stays a null image.
    if (const char* data = BinaryData::getNamedResource ("Duvon_background_png", size); data != nullptr && size > 0)
        background = juce::ImageCache::getFromMemory (data, size);

    // Creating controls in table order gives each later row a higher z-order; the OwnedArray owns
    // and deletes them.
    for (const auto& row : kControlTable)
        addAndMakeVisible (controls.add (new ArtControl (processor, row)));

    // This default dialog is one the tests can swap out so the overwrite answer can be given
    // without a display.
    askToOverwrite = [this] (const juce::File& file, std::function<void (bool)> done)
    {
        showOverwriteQuestion (this, file, std::move (done));
    };

    // Running the callback once fills programText before the first paint instead of 100 ms later.
    timerCallback();
    startTimer (100);
}

DuvonPanel::~DuvonPanel()
{
    // Stops the polling before the panel's members are destroyed.
    stopTimer();
}

//==============================================================================
void DuvonPanel::timerCallback()
{
    const int cur = processor.getCurrentProgram();
    // For example, program index 0 named "Bass" gives "1   Bass".
    const auto text = juce::String (cur + 1) + "   " + processor.getProgramName (cur);

    // Because repaint happens only on a change and only over the strip, steady polling causes no
    // redraws.
    if (text != programText)
    {
        programText = text;
        repaint (stripArea);
    }
}

void DuvonPanel::paint (juce::Graphics& g)
{
    const juce::Colour textColour (kPanelTextColour);

    g.drawImageAt (background, 0, 0);

    g.setColour (textColour);
    g.setFont (ArtControl::makeFont (10.0f, juce::Font::bold));

    for (const auto& row : kControlTable)
    {
        const juce::String kind (row.kind);

        // Only rows with a non-empty caption get one, drawn in the 13-pixel band directly above
        // the control. The first knob at y 21 therefore gets rows 8..20. Selectors and sliders
        // have empty captions, and lists and the label draw their own text.
        if (*row.caption != 0 && kind != "list" && kind != "label")
            g.drawFittedText (row.caption, row.x, row.y - 13, row.width, 13,
                              juce::Justification::centred, 1, 0.75f);
    }

    g.setColour (juce::Colour (kStripColour));
    g.fillRect (stripArea);
    g.setColour (juce::Colour (kStripLineColour));
    // A 1-pixel line along the strip's top edge separates it from the background.
    g.fillRect (juce::Rectangle<float> (0.0f, 345.0f, 740.0f, 1.0f));

    g.setColour (textColour);
    fillArrow (g, previousArrow, true);
    fillArrow (g, nextArrow, false);

    g.setColour (juce::Colour (kNameBoxColour));
    g.fillRoundedRectangle (nameBox.toFloat(), 3.0f);

    g.setColour (textColour);
    g.setFont (ArtControl::makeFont (12.0f, juce::Font::bold));
    // The name is kept to one line; it is squeezed horizontally down to 80% before it gets
    // truncated.
    g.drawFittedText (programText, nameText, juce::Justification::centredLeft, 1, 0.8f);
}

void DuvonPanel::mouseDown (const juce::MouseEvent& e)
{
    const auto pos = e.getPosition();

    // Clicks anywhere else on the panel outside a child control do nothing.
    if (previousArrow.contains (pos))
        stepProgram (-1);
    else if (nextArrow.contains (pos))
        stepProgram (1);
    else if (nameBox.contains (pos))
        showProgramMenu();
}

//==============================================================================
void DuvonPanel::stepProgram (int delta)
{
    const int n = processor.getNumPrograms();

    // Returning here avoids a modulo by zero when the processor reports no programs.
    if (n <= 0)
        return;

    const int cur = processor.getCurrentProgram();
    // The double modulo wraps in both directions. With 128 programs, stepping -1 from 0 gives (-1
    // % 128 + 128) % 128 = 127, and stepping +1 from 127 gives 0.
    processor.applyProgram (((cur + delta) % n + n) % n);
}

juce::PopupMenu DuvonPanel::buildProgramMenu()
{
    juce::PopupMenu menu;
    const int current = processor.getCurrentProgram();

    for (int i = 0; i < processor.getNumPrograms(); ++i)
    {
        // Every 32 programs start a new column, so items 33, 65 and so on head columns.
        if (i > 0 && i % 32 == 0)
            menu.addColumnBreak();

        // Ids are offset by one because a menu result of 0 means dismissal; the current program is
        // ticked.
        menu.addItem (i + 1, juce::String (i + 1) + "  " + processor.getProgramName (i), true, i == current);
    }

    menu.addSeparator();
    menu.addItem (kLoadPatchItem, "Load patch file...");
    menu.addItem (kSavePatchItem, "Save patch file...");
    return menu;
}

void DuvonPanel::showProgramMenu()
{
    // The menu is asynchronous, so the callback checks that the panel still exists before using
    // it.
    juce::Component::SafePointer<DuvonPanel> safe (this);

    buildProgramMenu().showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (nameBox)),
                                      [safe] (int result)
                                      {
                                          if (safe != nullptr)
                                              safe->onProgramMenuResult (result);
                                      });
}

void DuvonPanel::onProgramMenuResult (int result)
{
    // A dismissed menu returns 0.
    if (result <= 0)
        return;

    const auto docs = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    juce::Component::SafePointer<DuvonPanel> safe (this);

    if (result == kLoadPatchItem)
    {
        // The chooser is kept in a member so it survives until its asynchronous callback runs.
        chooser = chooseLoadPatchFile (docs);
        chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [safe] (const juce::FileChooser& fc)
                              {
                                  if (safe != nullptr)
                                      safe->onLoadPatchChosen (fc);
                              });
    }
    else if (result == kSavePatchItem)
    {
        const auto name = processor.getProgramName (processor.getCurrentProgram());
        // The save dialog starts in the documents folder, proposing a file named after the current
        // program.
        const auto start = proposedPatchFile (docs, name);

        chooser = chooseSavePatchFile (start);
        // warnAboutOverwriting makes the dialog confirm only the name as typed; savePatchTo covers
        // a renamed target.
        chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting,
                              [safe] (const juce::FileChooser& fc)
                              {
                                  if (safe != nullptr)
                                      safe->onSavePatchChosen (fc);
                              });
    }
    else
    {
        // Program items carry their index plus one.
        processor.applyProgram (result - 1);
    }
}

juce::File DuvonPanel::proposedPatchFile (const juce::File& folder, const juce::String& programName)
{
    return folder.getChildFile (juce::File::createLegalFileName (programName) + ".duvon");
}

std::unique_ptr<juce::FileChooser> DuvonPanel::chooseLoadPatchFile (const juce::File& start)
{
    return std::make_unique<juce::FileChooser> ("Load patch", start, "*.duvon");
}

std::unique_ptr<juce::FileChooser> DuvonPanel::chooseSavePatchFile (const juce::File& start)
{
    return std::make_unique<juce::FileChooser> ("Save patch", start, "*.duvon");
}

void DuvonPanel::onLoadPatchChosen (const juce::FileChooser& fc)
{
    loadPatchFrom (fc.getResult());
}

void DuvonPanel::loadPatchFrom (const juce::File& chosen)
{
    // A cancelled dialog yields an empty path, and a folder fails existsAsFile; neither loads
    // anything.
    if (chosen.getFullPathName().isNotEmpty() && chosen.existsAsFile())
        processor.loadPatchFile (chosen);
}

void DuvonPanel::onSavePatchChosen (const juce::FileChooser& fc)
{
    const auto file = fc.getResult();

    // A default-constructed File is what a cancelled save dialog returns.
    if (file != juce::File())
        savePatchTo (file);
}

void DuvonPanel::savePatchTo (const juce::File& chosen)
{
    // withFileExtension replaces any existing extension, so "bass.txt" becomes "bass.duvon" and
    // "bass" becomes "bass.duvon".
    const auto target = chosen.withFileExtension ("duvon");

    // The dialog asked about the name the user typed; a renamed target gets its own question.
    if (target != chosen && target.exists())
    {
        // The target is captured by value because the answer arrives after this call has returned.
        // Nothing is saved if the panel is gone or the answer is no.
        juce::Component::SafePointer<DuvonPanel> safe (this);

        askToOverwrite (target, [safe, target] (bool replace)
        {
            if (safe != nullptr && replace)
                safe->processor.savePatchFile (target);
        });
        return;
    }

    // This point is reached when the name was unchanged, so the dialog already asked, or when the
    // renamed target does not exist.
    processor.savePatchFile (target);
}
