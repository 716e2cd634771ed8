#pragma once

#include "ArtControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class VantleProcessor;

// Program menu ids of the patch file commands; program i has id i + 1.
constexpr int kLoadPatchMenuId = 1001;
constexpr int kSavePatchMenuId = 1002;

// The fixed 550 x 461 surface of the Vantle editor: background picture, the controls of
// kControlTable, the program strip along the bottom and the step lamps.
class VantlePanel : public juce::Component,
                    public juce::Timer
{
public:
    static constexpr int kWidth = 550;
    static constexpr int kHeight = 461;
    static constexpr int kLoadPatchMenuId = ::kLoadPatchMenuId;
    static constexpr int kSavePatchMenuId = ::kSavePatchMenuId;

    explicit VantlePanel (VantleProcessor& processor);
    ~VantlePanel() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    // What a press at a panel point does on the strip.
    enum class StripCommand { none, previousProgram, nextProgram, programMenu };
    static StripCommand stripCommandAt (juce::Point<int> p);

    void stepProgram (int delta);
    void showProgramMenu();
    void onProgramMenuResult (int result);
    std::unique_ptr<juce::FileChooser> createLoadChooser (const juce::File& start) const;
    std::unique_ptr<juce::FileChooser> createSaveChooser (const juce::File& start) const;
    void onLoadChooserResult (const juce::FileChooser& fc);
    void onSaveChooserResult (const juce::FileChooser& fc);

    // The program menu and the callback its asynchronous result goes to; the callback
    // holds the panel weakly and ignores results after it is gone.
    juce::PopupMenu createProgramMenu() const;
    std::function<void (int)> makeProgramMenuCallback();

    // Where the save dialog starts: the current program's name, made legal, in the documents folder.
    juce::File proposedSaveFile() const;

    // What the chooser callbacks do with the chosen file.
    void loadChosenFile (const juce::File& chosen);
    void saveChosenFile (const juce::File& chosen);

    // Asks before a save replaces a file the dialog did not warn about (the file the
    // extension rule made of the chosen name); calls replace when the user agrees.
    std::function<void (const juce::File& target, std::function<void()> replace)> askBeforeReplacing;

    const juce::OwnedArray<ArtControl>& getControls() const { return controls; }
    const juce::String& getProgramText() const { return programText; }
    const juce::FileChooser* getChooser() const { return chooser.get(); }

    juce::OwnedArray<ArtControl> controls;
    VantleProcessor& processor;
    juce::Image background;
    juce::String programText;
    int lastStep = -2;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::TooltipWindow tooltipWindow { this, 600 };

private:
    static juce::File documentsFolder();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantlePanel)
};
