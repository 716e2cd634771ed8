#pragma once

#include "VantleEffects.h"
#include "VantleHostRelay.h"
#include "VantleParameters.h"
#include "VantlePrograms.h"
#include "VantleSnapshot.h"
#include "VantleVoice.h"
#include "VantleVoiceBank.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class VantleProcessor : public juce::AudioProcessor
{
public:
    using ParameterInfo = ::ParameterInfo;
    using Program = VantleProgram;
    using ParameterSnapshot = VantleParameterSnapshot;
    using Voice = VantleVoice;
    using VoiceBank = VantleVoiceBank;
    using HeldNote = VantleHeldNote;
    using Envelope = VantleEnvelope;
    using Oscillator = VantleOscillator;
    using FilterSection = VantleFilterSection;
    using Effects = VantleEffects;
    using DelayLine = VantleDelayLine;
    using DcBlocker = VantleDcBlocker;
    using Waveform = VantleWaveform;
    using SeqDestination = VantleSeqDestination;

    VantleProcessor();
    ~VantleProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "Vantle"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    // Bypassed blocks still play their MIDI into the voices, silently, so keys let go
    // meanwhile do not sound on once the bypass ends.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override { return 8.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return (int) programs.size(); }
    int getCurrentProgram() override { return currentProgram.load(); }
    // A program selected by the host. Under a VST3 host, its values reach the host as values
    // changed (restartComponent with kParamValuesChanged), not as edits of the plug-in's own.
    void setCurrentProgram (int index) override;
    // A program selected on the panel or in the standalone program: its values applied and
    // reported to a host as edits.
    void applyProgram (int index);
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    // A VST3 host's edit controller is kept behind hostRelay; every other listener as it is.
    void addListener (juce::AudioProcessorListener* listener) override;
    void removeListener (juce::AudioProcessorListener* listener) override;

    //==============================================================================
    // Parameters and value texts (VantleParameterText.cpp).
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    static juce::String parameterValueToText (int row, float value);
    static juce::StringArray getChoiceTexts (int row);
    static bool isSwitchOn (float value);
    static bool isGlideOn (float value);
    static juce::String formatPercent (float fraction);
    static juce::String formatTime (float seconds);

    // The string-from-value function of one row's parameter (the length limit is ignored).
    struct stringFromValue
    {
        explicit stringFromValue (int r) : row (r) {}
        juce::String operator() (float value, int maximumLength) const;
        int row;
    };

    //==============================================================================
    // Factory programs (VantlePrograms.cpp).
    static const std::vector<Program>& getFactoryPrograms();
    static std::vector<Program> loadFactoryPrograms();
    // Builds the list from the two resource texts; a null pointer is a missing resource.
    static std::vector<Program> loadFactoryPrograms (const void* csvData, int csvSize,
                                                     const void* trimsData, int trimsSize);
    static Program parseProgramLine (const juce::String& line);
    // Releases a program list's memory; the factory list's holder calls it at exit.
    static void destroyFactoryPrograms (std::vector<Program>& list);

    //==============================================================================
    // Patch files (VantleState.cpp).
    bool savePatchFile (const juce::File& file);
    bool loadPatchFile (const juce::File& file);

    //==============================================================================
    // Block loop helpers (VantleBlockProcessing.cpp, VantleSnapshot.cpp).
    void updateParameterSnapshot();
    // What the sequencer clock reads of a block: the play-head position and the step division.
    struct SequencerClock
    {
        juce::Optional<juce::AudioPlayHead::PositionInfo> position;
        int divisions = 32;
    };
    SequencerClock sequencerClock();
    void clockSequencer (int start, int length, const SequencerClock& clock);
    // The same with the clock read now.
    void clockSequencer (int start, int length);

    // Pitch and level helpers shared by the voices.
    static double pitchToIncrement (float pitch, double rate) { return VantleDsp::pitchToIncrement (pitch, rate); }
    static float velocityScale (float amount, float level) { return VantleDsp::velocityScale (amount, level); }
    static float velocityToLevel (int velocity) { return VantleDsp::velocityToLevel (velocity); }

    //==============================================================================
    juce::MidiKeyboardState keyboardState;
    juce::AudioProcessorValueTreeState parameters;
    std::array<std::atomic<float>*, kNumParameters> rawParameters {};
    std::vector<Program> programs;
    std::atomic<int> currentProgram { 0 };
    std::atomic<float> trim { 1.0f };
    VoiceBank voiceBank;
    ParameterSnapshot snapshot;
    Effects effects;
    juce::AudioBuffer<float> mixBuffer, vibratoBuffer;
    double sampleRate = 44100.0;
    float pitchBend = 0.0f;
    bool lastMono = false;
    double vibratoPhase = 0.0, clockPhase = 0.0;
    std::int64_t lastHostStep = -1;
    std::atomic<int> displayStep { -1 };

private:
    // A parameter's value for the engine: its last finite value, the default before any, so
    // that a host's NaN never reaches the engine.
    float rawValue (int row) const;
    mutable std::array<float, kNumParameters> lastFiniteValues {}; // written by rawValue() only
    void dispatchMidi (const juce::uint8* data, int size);
    // Hands the block's MIDI to keyboardState and adds the on-screen keyboard's notes to
    // it. Messages longer than three bytes (system exclusive), which the engine ignores,
    // are dropped first: the keyboard state would copy each into an allocating MidiMessage.
    void passMidiThroughKeyboard (juce::MidiBuffer& midi, int numSamples);
    juce::MidiBuffer keyboardMidi; // reserved in prepareToPlay
    VantleHostRelay hostRelay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantleProcessor)
};
