/*
 * Draws the synth's front panel and sends its program, patch and bank commands to the processor.
 * The constructor builds one ArtControl per control-table row, takes the program-name area from
 * the row of kind "name", and subscribes to the matrix and harmonic parameters that the panel's
 * drawings show. Parameter callbacks only raise an atomic flag. A 50 ms timer polls the program
 * name, repaints meters on every tick and repaints the parameter drawings when the flag was
 * raised. Menus and file dialogs run asynchronously and call back through SafePointers, so a
 * result that arrives after the panel is gone is dropped.
 */
#include "MirelPanel.h"

#include "MirelFont.h"
#include "MirelProcessor.h"

MirelPanel::MirelPanel (MirelProcessor& p)
    : processor (p)
{
    setSize (panelWidth, panelHeight);
    background = ArtControl::loadResourceImage ("Def2_background_png");

    for (const auto& row : kControlTable)
    {
        // The name row yields no control; it only marks the area where the program text is painted
        // and clicked.
        if (juce::String (row.kind) == "name")
        {
            nameArea = { row.x, row.y, row.width, row.height };
            continue;
        }
        auto* control = controls.add (new ArtControl (processor, *this, row));
        addAndMakeVisible (control);
    }

    // Listen to the parameters that the panel's own drawings show.
    const auto& map = MirelProcessor::getModuleIndexMap();
    // Each pair holds a module's first parameter index and its parameter count.
    const std::pair<int, int> shown[] = {
        { map[MirelModule::mainMatrix], kNumMatrixSources * kNumMainDestinations },
        { map[MirelModule::panMatrix], kNumMatrixSources * kNumPanDestinations },
        { map[MirelModule::osc3Red], kNumHarmonics },
        { map[MirelModule::osc3Green], kNumHarmonics },
    };
    // The break subscribes a row at most once even if ranges overlap, and a module whose map entry
    // is negative is skipped by the first >= 0 test.
    for (int row = 0; row < kNumParameters; ++row)
        for (auto [first, count] : shown)
            if (first >= 0 && row >= first && row < first + count)
            {
                processor.parameters.addParameterListener (kParameterTable[(size_t) row].id, this);
                break;
            }

    // Running the callback once fills programText before the first paint, rather than 50 ms later.
    timerCallback();
    startTimer (50);
}

MirelPanel::~MirelPanel()
{
    // The timer is stopped first so no tick runs during teardown; removal walks every parameter
    // row, not only the subscribed ones.
    stopTimer();
    for (const auto& row : kParameterTable)
        processor.parameters.removeParameterListener (row.id, this);
}

//==============================================================================
juce::String MirelPanel::formatProgramText (int index, const juce::String& name)
{
    // For index 4 and name "Bass-Deep Sub" this gives "005 Deep Sub". A name without '-' gives
    // "005 " with an empty tail, and index 999 gives "1000" because padding only lengthens.
    const int dash = name.indexOfChar ('-');
    const juce::String tail = dash >= 0 ? name.substring (dash + 1) : juce::String();
    return juce::String (index + 1).paddedLeft ('0', 3) + " " + tail;
}

void MirelPanel::timerCallback()
{
    // The program is polled rather than notified, so any program change shows within one tick.
    const int index = processor.getCurrentProgram();
    const auto text = formatProgramText (index, processor.getProgramName (index));
    if (text != programText)
    {
        programText = text;
        repaint (nameArea);
    }

    // exchange reads and clears the flag in one step, so a change that arrives during this tick is
    // either handled now or left set for the next tick.
    const bool dirty = displayDirty.exchange (false);
    for (auto* control : controls)
    {
        // Meters repaint on every tick since their levels move without any parameter change; the
        // matrix, levels and scope drawings repaint only after a subscribed parameter changed.
        if (control->kind == "meter")
            control->repaint();
        else if (dirty && (control->kind == "matrix" || control->kind == "levels" || control->kind == "scope"))
            control->repaint();
    }
}

void MirelPanel::parameterChanged (const juce::String&, float)
{
    // This only does an atomic store, because parameter listeners may be called off the message
    // thread; the repaint waits for the timer.
    displayDirty.store (true);
}

void MirelPanel::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt (background, 0, 0);

    g.setColour (juce::Colour (0xff7cf35au));
    g.setFont (mirelFont (11.0f, true));
    // The text is inset 3 px at the sides and 1 px at top and bottom, clamped at zero size, and
    // kept to one line squeezed to at most 70% width.
    g.drawFittedText (programText,
                      juce::Rectangle<int> (nameArea.getX() + 3, nameArea.getY() + 1,
                                            juce::jmax (nameArea.getWidth() - 6, 0),
                                            juce::jmax (nameArea.getHeight() - 2, 0)),
                      juce::Justification::centredLeft, 1, 0.7f);
}

void MirelPanel::mouseDown (const juce::MouseEvent& e)
{
    if (nameArea.contains (e.getPosition()))
        showPatchMenu();
}

//==============================================================================
void MirelPanel::runCommand (const juce::String& command)
{
    // Unknown command strings do nothing. "loadBank" opens the bank menu rather than a file
    // dialog.
    if (command == "copy")
        processor.copyProgramToNextSlot();
    else if (command == "loadPatch")
        chooseLoadPatchFile();
    else if (command == "savePatch")
        chooseSavePatchFile();
    else if (command == "loadBank")
        showBankMenu();
    else if (command == "saveBank")
        chooseSaveBankFile();
    else if (command == "patchMenu")
        showPatchMenu();
}

juce::PopupMenu MirelPanel::buildPatchMenu()
{
    juce::PopupMenu menu;
    const int count = processor.getNumPrograms();
    const int current = processor.getCurrentProgram();
    for (int n = 0; n < count; ++n)
    {
        // Items run 32 per column, so 128 programs give four columns.
        if (n > 0 && n % 32 == 0)
            menu.addColumnBreak();
        // Item IDs are the program index plus 1 because PopupMenu reports 0 for a dismissed menu;
        // the current program is ticked.
        menu.addItem (n + 1, processor.getProgramName (n), true, n == current);
    }
    return menu;
}

juce::PopupMenu MirelPanel::buildBankMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (1, "Built-in bank", true, processor.bankIndex == 0);
    menu.addItem (2, "Load bank file (.mirelbank)...", true, false);
    return menu;
}

void MirelPanel::showPatchMenu()
{
    // The menu is anchored at the name area, converted to screen coordinates.
    buildPatchMenu().showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (nameArea)),
                                    [safe = juce::Component::SafePointer<MirelPanel> (this)] (int result)
                                    {
                                        if (safe != nullptr)
                                            safe->onPatchMenuResult (result);
                                    });
}

void MirelPanel::showBankMenu()
{
    buildBankMenu().showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (nameArea)),
                                   [safe = juce::Component::SafePointer<MirelPanel> (this)] (int result)
                                   {
                                       if (safe != nullptr)
                                           safe->onBankMenuResult (result);
                                   });
}

void MirelPanel::onPatchMenuResult (int result)
{
    // A result of 0 means the menu was dismissed; otherwise ID 1 maps back to program 0.
    if (result > 0)
        processor.setCurrentProgram (result - 1);
}

void MirelPanel::onBankMenuResult (int result)
{
    // Any other result, including 0 for a dismissed menu, changes nothing.
    if (result == 1)
        processor.revertToBuiltInBank();
    else if (result == 2)
        chooseLoadBankFile();
}

//==============================================================================
juce::File MirelPanel::documentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

int MirelPanel::openFlags()
{
    return juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
}

int MirelPanel::saveFlags()
{
    // JUCE's own browser (used where no native dialog exists) selects nothing in
    // save mode unless it may select files.
    return juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
         | juce::FileBrowserComponent::warnAboutOverwriting;
}

void MirelPanel::launchChooser (const juce::String& title, const juce::File& initial, const juce::String& pattern,
                                int flags, void (MirelPanel::*done) (const juce::FileChooser&))
{
    // The chooser is held in a member so that it stays alive until the async dialog finishes;
    // starting another dialog replaces and destroys the previous chooser.
    chooser = std::make_unique<juce::FileChooser> (title, initial, pattern);
    chooser->launchAsync (flags, [safe = juce::Component::SafePointer<MirelPanel> (this), done] (const juce::FileChooser& fc)
    {
        // done is a member-function pointer, so this one launcher serves all four file handlers.
        if (safe != nullptr)
            (safe.getComponent()->*done) (fc);
    });
}

void MirelPanel::chooseLoadPatchFile()
{
    launchChooser ("Load patch", documentsFolder(), "*.mirelpatch", openFlags(), &MirelPanel::onLoadPatchChosen);
}

void MirelPanel::chooseSavePatchFile()
{
    // The suggested file name is the current program's name, made legal for the file system.
    const auto name = juce::File::createLegalFileName (processor.getProgramName (processor.getCurrentProgram()));
    launchChooser ("Save patch", documentsFolder().getChildFile (name + ".mirelpatch"), "*.mirelpatch", saveFlags(),
                   &MirelPanel::onSavePatchChosen);
}

void MirelPanel::chooseLoadBankFile()
{
    launchChooser ("Load bank", documentsFolder(), "*.mirelbank", openFlags(), &MirelPanel::onLoadBankChosen);
}

void MirelPanel::chooseSaveBankFile()
{
    const auto name = juce::File::createLegalFileName (processor.currentBank.name);
    launchChooser ("Save bank", documentsFolder().getChildFile (name + ".mirelbank"), "*.mirelbank", saveFlags(),
                   &MirelPanel::onSaveBankChosen);
}

void MirelPanel::onLoadPatchChosen (const juce::FileChooser& fc) { onLoadPatchChosen (fc.getResult()); }
void MirelPanel::onSavePatchChosen (const juce::FileChooser& fc) { onSavePatchChosen (fc.getResult()); }
void MirelPanel::onLoadBankChosen (const juce::FileChooser& fc) { onLoadBankChosen (fc.getResult()); }
void MirelPanel::onSaveBankChosen (const juce::FileChooser& fc) { onSaveBankChosen (fc.getResult()); }

void MirelPanel::onLoadPatchChosen (const juce::File& file)
{
    // A cancelled dialog yields an empty File, which fails existsAsFile and is ignored.
    if (file.existsAsFile())
        processor.loadPatchFile (file);
}

void MirelPanel::onSavePatchChosen (const juce::File& file)
{
    // withFileExtension replaces any extension that was typed, so "Lead.txt" becomes
    // "Lead.mirelpatch".
    if (file != juce::File())
        processor.savePatchFile (file.withFileExtension ("mirelpatch"));
}

void MirelPanel::onLoadBankChosen (const juce::File& file)
{
    if (! file.existsAsFile())
        return;
    juce::String error;
    // On failure the processor fills error, and that text is shown unchanged in a warning box that
    // has no completion callback.
    if (! processor.loadBankFile (file, error))
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::WarningIcon)
                                          .withTitle ("Mirel")
                                          .withMessage (error)
                                          .withButton ("OK"),
                                      nullptr);
}

void MirelPanel::onSaveBankChosen (const juce::File& file)
{
    if (file != juce::File())
        processor.saveBankFile (file.withFileExtension ("mirelbank"));
}
