/*
 * Builds the editor's fixed panel: the background picture, one ArtControl per control-table row,
 * and a program strip along the bottom with previous and next arrows and a box that opens the
 * program menu. A 50 ms timer polls the processor for the current program's label and the
 * sequencer step, and repaints only the strip or the step controls when one of them changes. A
 * press on the strip is mapped by stripCommandAt to stepping the program or to an asynchronous
 * popup menu, whose result either selects a program or opens a load or save chooser. Every
 * asynchronous callback holds the panel through a SafePointer, so a result that arrives after the
 * panel is gone is dropped.
 */
#include "VantlePanel.h"

#include "VantleProcessor.h"

namespace
{
// The strip starts at y 437, the height of the background picture, and its 24 rows fill the panel
// down to its height of 461.
const juce::Rectangle<int> kStripArea { 0, 437, 550, 24 };
const juce::Rectangle<int> kPreviousArrow { 3, 440, 22, 18 };
const juce::Rectangle<int> kNextArrow { 31, 440, 22, 18 };
const juce::Rectangle<int> kProgramBox { 60, 440, 484, 18 };
// The text area is the program box inset by 8 pixels on each side: 60 + 8 = 68, and 484 - 16 =
// 468.
const juce::Rectangle<int> kProgramTextArea { 68, 440, 468, 18 };

const juce::Colour kStripColour { 0xff1c1c1c };
const juce::Colour kStripLineColour { 0xff3a3a3a };
const juce::Colour kStripTextColour { 0xff9adf8a };
const juce::Colour kProgramBoxColour { 0xff0d1a0d };

// The pattern filters both choosers. The bare extension is what saveChosenFile forces onto the
// chosen name.
constexpr const char* kPatchPattern = "*.vantlepatch";
constexpr const char* kPatchExtension = "vantlepatch";

// Inclusive hit test on a strip box: the last pixel row and column belong to it.
bool hits (const juce::Rectangle<int>& box, juce::Point<int> p)
{
    // getRight and getBottom are one past the box, so the previous arrow takes x 3 to 24 and y 440
    // to 457. A press at x 25 to 30 falls between the arrows and hits neither.
    return p.x >= box.getX() && p.x <= box.getRight() - 1 && p.y >= box.getY() && p.y <= box.getBottom() - 1;
}

juce::Rectangle<float> arrowInner (const juce::Rectangle<int>& box)
{
    // Shrinks the box by 3 pixels left and right and 2 top and bottom, clamped at zero size. The
    // 22 x 18 arrows give a 16 x 14 area at (6, 442) and (34, 442).
    return { (float) box.getX() + 3.0f, (float) box.getY() + 2.0f, (float) juce::jmax (0, box.getWidth() - 6),
             (float) juce::jmax (0, box.getHeight() - 4) };
}
} // namespace

VantlePanel::VantlePanel (VantleProcessor& p)
    : processor (p)
{
    setSize (kWidth, kHeight);
    // The image can come back invalid, which paint checks before drawing it.
    background = ArtControl::loadImage ("Vantle_background_png");

    // The controls are created in table order, and the OwnedArray owns them.
    for (const auto& row : kControlTable)
        addAndMakeVisible (controls.add (new ArtControl (processor, row)));

    // This is the default confirmation. The user's answer arrives later through the callback, and
    // replace runs only when the result is 1. Any other result leaves the file untouched. The
    // field is public, so it can be swapped or set to null.
    askBeforeReplacing = [this] (const juce::File& target, std::function<void()> replace) {
        auto options = juce::MessageBoxOptions()
                           .withIconType (juce::MessageBoxIconType::QuestionIcon)
                           .withTitle ("Vantle")
                           .withMessage ("\"" + target.getFileName() + "\" already exists. Do you want to replace it?")
                           .withButton ("Replace")
                           .withButton ("Cancel")
                           .withAssociatedComponent (this);
        juce::AlertWindow::showAsync (options, [replace] (int result) {
            if (result == 1)
                replace();
        });
    };

    // Runs one poll at once so the label and the lamps are right at the first paint, not 50 ms
    // later. Because lastStep starts at -2, this first call always differs from displayStep, which
    // is -1 when idle, and sets every step lamp.
    timerCallback();
    startTimer (50);
}

VantlePanel::~VantlePanel()
{
    stopTimer();
}

//==============================================================================
void VantlePanel::timerCallback()
{
    const int cur = processor.getCurrentProgram();
    // The program number is shown 1-based: index 4 shows as "5" followed by three spaces and the
    // name.
    const auto text = juce::String (cur + 1) + "   " + processor.getProgramName (cur);
    if (text != programText)
    {
        programText = text;
        // Only the strip is repainted. The controls are untouched by a program-label change.
        repaint (kStripArea);
    }

    // displayStep is an atomic written by the audio thread. It is read once so the comparison and
    // the loop below see one value.
    const int step = processor.displayStep.load();
    if (step != lastStep)
    {
        lastStep = step;
        for (auto* control : controls)
        {
            if (control->kind != "step")
                continue;
            // Step controls are matched by parameter row: row 47 lights for step 0 and row 49 for
            // step 2. A step of -1 lights none.
            control->lit = control->parameterIndex - kStep1Row == step;
            control->repaint();
        }
    }
}

VantlePanel::StripCommand VantlePanel::stripCommandAt (juce::Point<int> p)
{
    // The three boxes do not overlap, so the order of these tests decides nothing.
    if (hits (kPreviousArrow, p))
        return StripCommand::previousProgram;
    if (hits (kNextArrow, p))
        return StripCommand::nextProgram;
    if (hits (kProgramBox, p))
        return StripCommand::programMenu;
    return StripCommand::none;
}

void VantlePanel::mouseDown (const juce::MouseEvent& e)
{
    switch (stripCommandAt (e.getPosition()))
    {
        case StripCommand::previousProgram: stepProgram (-1); break;
        case StripCommand::nextProgram: stepProgram (1); break;
        case StripCommand::programMenu: showProgramMenu(); break;
        case StripCommand::none: break;
    }
}

void VantlePanel::stepProgram (int delta)
{
    const int n = processor.getNumPrograms();
    // With no programs, returning here also avoids a modulo by zero.
    if (n <= 0)
        return;
    const int cur = processor.getCurrentProgram();
    // C++ % keeps the sign of the dividend, so n is added before the second %. With 128 programs,
    // 0 - 1 gives (-1 % 128 + 128) % 128 = 127, and 127 + 1 gives 0.
    processor.applyProgram (((cur + delta) % n + n) % n);
}

//==============================================================================
juce::PopupMenu VantlePanel::createProgramMenu() const
{
    juce::PopupMenu menu;
    const int n = processor.getNumPrograms();
    const int cur = processor.getCurrentProgram();
    for (int i = 0; i < n; ++i)
    {
        // Item ids are i + 1 because a menu result of 0 means dismissed. A column break every 32
        // programs puts 128 programs in four columns, and the ticked item is the current program.
        if (i > 0 && i % 32 == 0 && menu.getNumItems() > 0)
            menu.addColumnBreak();
        menu.addItem (i + 1, juce::String (i + 1) + "  " + processor.getProgramName (i), true, i == cur);
    }
    menu.addSeparator();
    // These ids stay clear of the program ids only while there are fewer than 1001 programs.
    menu.addItem (kLoadPatchMenuId, "Load patch file...", true, false);
    menu.addItem (kSavePatchMenuId, "Save patch file...", true, false);
    return menu;
}

std::function<void (int)> VantlePanel::makeProgramMenuCallback()
{
    juce::Component::SafePointer<VantlePanel> safe (this);
    return [safe] (int result) {
        if (safe != nullptr)
            safe->onProgramMenuResult (result);
    };
}

void VantlePanel::showProgramMenu()
{
    const auto options = juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (kProgramBox));
    // The menu opens under the program box, converted to screen coordinates. It is shown
    // asynchronously, so mouseDown returns before a choice is made.
    createProgramMenu().showMenuAsync (options, makeProgramMenuCallback());
}

juce::File VantlePanel::documentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

void VantlePanel::onProgramMenuResult (int result)
{
    // Zero or less means the menu was dismissed without a choice.
    if (result <= 0)
        return;

    juce::Component::SafePointer<VantlePanel> safe (this);
    if (result == kLoadPatchMenuId)
    {
        // The chooser is kept in a member so it stays alive while its asynchronous dialog is open.
        chooser = createLoadChooser (documentsFolder());
        chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [safe] (const juce::FileChooser& fc) {
                                  if (safe != nullptr)
                                      safe->onLoadChooserResult (fc);
                              });
    }
    else if (result == kSavePatchMenuId)
    {
        chooser = createSaveChooser (proposedSaveFile());
        // canSelectFiles as well: JUCE's own dialog, used where no native one exists, needs it.
        chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                                  | juce::FileBrowserComponent::canSelectFiles,
                              [safe] (const juce::FileChooser& fc) {
                                  if (safe != nullptr)
                                      safe->onSaveChooserResult (fc);
                              });
    }
    else
    {
        // Any other positive result is a program item, so the result minus 1 is the program index.
        processor.applyProgram (result - 1);
    }
}

juce::File VantlePanel::proposedSaveFile() const
{
    // createLegalFileName strips characters that file names may not hold, so any program name
    // gives a usable starting file.
    const auto name = juce::File::createLegalFileName (processor.getProgramName (processor.getCurrentProgram()));
    return documentsFolder().getChildFile (name + "." + kPatchExtension);
}

std::unique_ptr<juce::FileChooser> VantlePanel::createLoadChooser (const juce::File& start) const
{
    // The arguments ask for the native dialog, with file packages not treated as folders and no
    // parent component.
    return std::make_unique<juce::FileChooser> ("Load patch", start, kPatchPattern, true, false, nullptr);
}

std::unique_ptr<juce::FileChooser> VantlePanel::createSaveChooser (const juce::File& start) const
{
    return std::make_unique<juce::FileChooser> ("Save patch", start, kPatchPattern, true, false, nullptr);
}

void VantlePanel::onLoadChooserResult (const juce::FileChooser& fc)
{
    // A cancelled dialog returns an empty File, which loadChosenFile ignores because it is not an
    // existing file.
    loadChosenFile (fc.getResult());
}

void VantlePanel::onSaveChooserResult (const juce::FileChooser& fc)
{
    saveChosenFile (fc.getResult());
}

void VantlePanel::loadChosenFile (const juce::File& chosen)
{
    if (chosen.existsAsFile())
        processor.loadPatchFile (chosen);
}

void VantlePanel::saveChosenFile (const juce::File& chosen)
{
    // An empty File means the save dialog was cancelled.
    if (chosen == juce::File())
        return;

    const auto target = chosen.withFileExtension (kPatchExtension);
    // The dialog warned only about the name the user typed. If forcing the extension made a
    // different name that already exists (for example "bass.txt" becoming "bass.vantlepatch"), the
    // user is asked. When the names match, the dialog has already warned, and with no asker set
    // the file is saved directly.
    if (target != chosen && target.exists() && askBeforeReplacing != nullptr)
    {
        juce::Component::SafePointer<VantlePanel> safe (this);
        // target is captured by value, because this call returns before the answer comes.
        askBeforeReplacing (target, [safe, target] {
            if (safe != nullptr)
                safe->processor.savePatchFile (target);
        });
        return;
    }
    processor.savePatchFile (target);
}

//==============================================================================
void VantlePanel::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt (background, 0, 0);

    g.setColour (kStripColour);
    g.fillRect (kStripArea);
    g.setColour (kStripLineColour);
    // A lighter line along the strip's top edge separates it from the picture.
    g.drawHorizontalLine (kStripArea.getY(), 0.0f, (float) kWidth);

    g.setColour (kStripTextColour);
    {
        const auto r = arrowInner (kPreviousArrow);
        juce::Path arrow;
        // The previous arrow points left: its flat side is on the right and its tip sits at the
        // left middle.
        arrow.addTriangle (r.getRight(), r.getY(), r.getRight(), r.getBottom(), r.getX(), r.getCentreY());
        g.fillPath (arrow);
    }
    {
        const auto r = arrowInner (kNextArrow);
        juce::Path arrow;
        // The next arrow mirrors the previous one and points right.
        arrow.addTriangle (r.getX(), r.getY(), r.getX(), r.getBottom(), r.getRight(), r.getCentreY());
        g.fillPath (arrow);
    }

    g.setColour (kProgramBoxColour);
    g.fillRoundedRectangle (kProgramBox.toFloat(), 3.0f);

    g.setColour (kStripTextColour);
    g.setFont (ArtControl::makeFont (12.0f, true));
    // A name too long for one line is first squeezed down to 80 percent width, then shortened to
    // fit.
    g.drawFittedText (programText, kProgramTextArea, juce::Justification::centredLeft, 1, 0.8f);
}
