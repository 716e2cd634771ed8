#pragma once

#include "DcBlocker.h"
#include "DuvonParameters.h"
#include "HostControllerRelay.h"
#include "ParameterSnapshot.h"
#include "SynthEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <vector>

// A named set of parameter values with its output trim.
struct Program
{
    juce::String name;
    std::vector<float> values; // one per kParameterTable row, in parameter units
    float trim = 1.0f;
};

class DuvonProcessor : public juce::AudioProcessor
{
public:
    // The product's records, also reachable through the processor.
    using Program = ::Program;
    using SynthEngine = ::SynthEngine;
    using Voice = ::Voice;
    using Envelope = ::Envelope;
    using BlepOscillator = ::BlepOscillator;
    using SvfCore = ::SvfCore;
    using ModFrame = ::ModFrame;
    using ParameterSnapshot = ::ParameterSnapshot;
    using DcBlocker = ::DcBlocker;

    DuvonProcessor();
    ~DuvonProcessor() override;

    const juce::String getName() const override { return "Duvon"; }
    void prepareToPlay (double rate, int maximumBlockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    // Bypassed blocks still play their MIDI into the engine, silently, so keys let go
    // meanwhile do not sound on once the bypass ends.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override { return 8.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override;
    int getCurrentProgram() override;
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

    // Patch files ("*.duvon").
    bool savePatchFile (const juce::File& file);
    bool loadPatchFile (const juce::File& file);

    // Parameters and value texts.
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    // The string-from-value function of one parameter: its row's value text; the
    // maximum length is ignored.
    struct stringFromValue
    {
        explicit stringFromValue (int parameterRow) : row (parameterRow) {}

        int row;
        juce::String operator() (float value, int maximumLength) const;
    };
    static juce::String parameterValueToText (int row, float value);
    static juce::StringArray choiceText (int row);
    static int waveChoiceIndex (float value);
    static Waveform oscWaveFromValue (float value);
    static Waveform lfoWaveFromValue (float value);
    static float lfoRateDivisor (int index);
    static juce::String timeText (float seconds);
    static juce::String percentText (float fraction);
    static juce::String frequencyText (float hz);
    static juce::String signedValueText (float value, int decimals);

    // Factory programs, built once per process from the embedded resources.
    static const std::vector<Program>& getFactoryPrograms();
    static std::vector<Program> loadFactoryPrograms();
    static Program parseProgramLine (const juce::String& line);
    // Builds a program list from the two resource texts (trims may be null).
    static std::vector<Program> parseFactoryData (const void* csv, size_t csvSize, const void* trims, size_t trimsSize);

    // Block processing.
    void updateParameterSnapshot (double bpm);
    void advanceStepClock (int sliceStart, int sliceLength, double bpm, const juce::Optional<juce::AudioPlayHead::PositionInfo>& position);
    // Trim, fixed gain, DC blocker and tanh from the mono mix into channels 0 and 1;
    // further channels are cleared.
    void renderOutputStage (const float* mono, juce::AudioBuffer<float>& buffer, int n);

    // Members, in construction order. The editor, the state code and the tests use them
    // directly; the audio thread reads parameters only through rawParameters.
    juce::MidiKeyboardState keyboardState;
    juce::AudioProcessorValueTreeState parameters;
    std::array<std::atomic<float>*, kNumParameters> rawParameters {};
    std::vector<Program> programs;
    std::atomic<int> currentProgram { 0 };
    std::atomic<float> trim { 1.0f };
    SynthEngine engine;
    ParameterSnapshot snapshot;
    DcBlocker dcBlocker;
    juce::AudioBuffer<float> workBuffer;
    double sampleRate = 44100.0;
    float pitchBend = 0.0f;       // volts
    double freeStepPhase = 0.0;
    juce::int64 lastHostStep = -1;

private:
    // Hands the block's MIDI to keyboardState and adds the on-screen keyboard's notes to
    // it. Messages longer than three bytes (system exclusive), which the engine ignores,
    // are dropped first: the keyboard state would copy each into an allocating MidiMessage.
    void passMidiThroughKeyboard (juce::MidiBuffer& midi, int numSamples);
    juce::MidiBuffer keyboardMidi; // reserved in prepareToPlay
    HostControllerRelay hostRelay;
    // A parameter's value for the engine: its last finite value, the default before any, so
    // that a host's NaN never reaches the engine.
    float raw (int row) const;
    mutable std::array<float, kNumParameters> lastFiniteValues {}; // written by raw() only

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DuvonProcessor)
};
