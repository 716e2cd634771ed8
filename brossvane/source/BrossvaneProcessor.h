#pragma once

#include "BrossvanePrograms.h"
#include "EffectSection.h"
#include "VoiceBank.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Vibrato rate offsets (octaves added to the rate trim) and depths, by mode Off, V1, V2, V3.
inline constexpr float kVibratoRateOffsets[4] = { -10.0f, -2.5f, -1.0f, -1.0f };
inline constexpr float kVibratoDepths[4] = { 0.0f, 0.04f, 0.04f, 0.08f };

class BrossvaneProcessor : public juce::AudioProcessor
{
public:
    // The engine records, also reachable through the processor.
    using Program = ::Program;
    using FactoryProgramRow = ::FactoryProgramRow;
    using VoiceBank = ::VoiceBank;
    using Voice = ::Voice;
    using Envelope = ::Envelope;
    using EngineParams = ::EngineParams;
    using EffectSection = ::EffectSection;
    using DcBlocker = ::DcBlocker;

    // The 25 parameters in table order, as the value-tree state is built with them.
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout() { return ::createParameterLayout(); }

    BrossvaneProcessor();
    ~BrossvaneProcessor() override;

    const juce::String getName() const override { return "Brossvane"; }
    void prepareToPlay (double rate, int maximumBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override { return 6.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return programs.size(); }
    int getCurrentProgram() override { return currentProgram.load(); }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Editor's circuit view (the board with the vibrato trims); saved as "circuit".
    std::atomic<bool> circuitView { false };
    bool dcBlockerEnabled = true;

    juce::MidiKeyboardState keyboardState;
    juce::AudioProcessorValueTreeState apvts;
    std::atomic<float>* rawParameters[kNumParameters] = {};

    juce::Array<Program> programs;
    std::atomic<int> currentProgram { 0 };
    std::atomic<float> trim { 1.0f };

    VoiceBank voices;
    EngineParams engineParams;
    double vibratoPhase = 0.0; // cycles

    EffectSection effects;
    DcBlocker dcBlockers[2];

    juce::AudioBuffer<float> mixBuffer, vibratoBuffer;
    double sampleRate = 44100.0;
    float pitchBend = 0.0f; // octaves
    bool sustainPedal = false;
    bool sustainedNotes[128] = {};

    void snapshotEngineParams();
    void renderVibratoLfo (int count);
    void renderVibratoLfo() { renderVibratoLfo (vibratoBuffer.getNumSamples()); } // the whole buffer

private:
    void handleMidiEvent (const juce::uint8* data, int size);
    // A parameter's value for the engine: its last finite value, the default before any, so
    // that a host's NaN never reaches the engine.
    float raw (int row) const;
    mutable float lastFiniteValues[kNumParameters] = {}; // written by raw() only
    // Hands the block's MIDI to keyboardState and adds the on-screen keyboard's notes to
    // it. Messages longer than three bytes (system exclusive), which the engine ignores,
    // are dropped first: the keyboard state would copy each into an allocating MidiMessage.
    void passMidiThroughKeyboard (juce::MidiBuffer& midi, int numSamples);
    juce::MidiBuffer keyboardMidi; // reserved in prepareToPlay

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrossvaneProcessor)
};
