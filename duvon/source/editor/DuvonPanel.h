#pragma once

#include "ArtControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

class DuvonProcessor;

// The fixed 740 x 369 panel surface: background, knob captions, the controls and the program strip.
class DuvonPanel : public juce::Component, public juce::Timer
{
public:
    static constexpr int kWidth = 740;
    static constexpr int kHeight = 369;

    explicit DuvonPanel (DuvonProcessor& processor);
    ~DuvonPanel() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void timerCallback() override;

    void stepProgram (int delta);
    // Builds the program menu; showProgramMenu shows it at the name box.
    juce::PopupMenu buildProgramMenu();
    void showProgramMenu();
    void onProgramMenuResult (int result);

    std::unique_ptr<juce::FileChooser> chooseLoadPatchFile (const juce::File& start);
    std::unique_ptr<juce::FileChooser> chooseSavePatchFile (const juce::File& start);
    void onLoadPatchChosen (const juce::FileChooser& chooser);
    void onSavePatchChosen (const juce::FileChooser& chooser);
    // Loads the chosen file when it is an existing file; a folder or a cancelled dialog does nothing.
    void loadPatchFrom (const juce::File& chosen);
    // Writes the patch to the chosen file with the extension "duvon"; when that changed the
    // name of a file that already exists, asks before overwriting it.
    void savePatchTo (const juce::File& chosen);
    // The file the save chooser proposes: the program's name made legal, with ".duvon".
    static juce::File proposedPatchFile (const juce::File& folder, const juce::String& programName);

    // Asks whether an existing file may be replaced and reports the answer; a dialog by
    // default, replaceable so that the question can be answered without a display.
    std::function<void (const juce::File&, std::function<void (bool)>)> askToOverwrite;

    const juce::OwnedArray<ArtControl>& getControls() const noexcept { return controls; }
    const juce::String& getProgramText() const noexcept { return programText; }

    static const juce::Rectangle<int> stripArea, previousArrow, nextArrow, nameBox, nameText;

    // Members in construction order.
    juce::OwnedArray<ArtControl> controls;
    DuvonProcessor& processor;
    juce::Image background;
    juce::String programText;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::TooltipWindow tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DuvonPanel)
};
