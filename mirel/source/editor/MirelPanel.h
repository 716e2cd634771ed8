#pragma once

#include "ArtControl.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class MirelProcessor;

// The 783 x 559 panel: background picture, one ArtControl per table row, the
// program-name area and the program, patch and bank commands.
class MirelPanel : public juce::Component,
                   public juce::Timer,
                   public juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int panelWidth = 783;
    static constexpr int panelHeight = 559;

    explicit MirelPanel (MirelProcessor& processor);
    ~MirelPanel() override;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void timerCallback() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void runCommand (const juce::String& command);

    void showPatchMenu();
    void showBankMenu();
    juce::PopupMenu buildPatchMenu();
    juce::PopupMenu buildBankMenu() const;
    void onPatchMenuResult (int result);
    void onBankMenuResult (int result);

    void chooseLoadPatchFile();
    void chooseSavePatchFile();
    void chooseLoadBankFile();
    void chooseSaveBankFile();
    void onLoadPatchChosen (const juce::FileChooser&);
    void onSavePatchChosen (const juce::FileChooser&);
    void onLoadBankChosen (const juce::FileChooser&);
    void onSaveBankChosen (const juce::FileChooser&);
    // The same, given the chosen file (the empty file when the dialog was cancelled).
    void onLoadPatchChosen (const juce::File&);
    void onSavePatchChosen (const juce::File&);
    void onLoadBankChosen (const juce::File&);
    void onSaveBankChosen (const juce::File&);

    // Program number (1-based, at least three digits), a blank and the name after its first "-".
    static juce::String formatProgramText (int index, const juce::String& name);
    // Flags of the file dialogs.
    static int openFlags();
    static int saveFlags();
    static juce::File documentsFolder();

    const juce::OwnedArray<ArtControl>& getControls() const { return controls; }
    juce::Rectangle<int> getNameArea() const { return nameArea; }
    const juce::String& getProgramText() const { return programText; }
    bool isDisplayDirty() const { return displayDirty.load(); }
    juce::FileChooser* getChooser() const { return chooser.get(); }

    juce::OwnedArray<ArtControl> controls;
    MirelProcessor& processor;
    juce::Image background;
    juce::Rectangle<int> nameArea;
    juce::String programText;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::TooltipWindow tooltipWindow { this, 600 };
    std::atomic<bool> displayDirty { false };

private:
    void launchChooser (const juce::String& title, const juce::File& initial, const juce::String& pattern, int flags,
                        void (MirelPanel::*done) (const juce::FileChooser&));

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MirelPanel)
};
