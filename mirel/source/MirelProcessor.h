#pragma once

#include "MirelModuleIndexMap.h"
#include "MirelParameters.h"
#include "MirelPrograms.h"
#include "engine/MirelLfoWave.h"
#include "engine/MirelEcho.h"
#include "engine/MirelReverbUnit.h"
#include "engine/MirelVoice.h"
#include "engine/MirelVoiceBank.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

// The engine's free functions and tables, reachable without the engine namespace.
using mirel::basicWaveHarmonic;
using mirel::buildWavetables;
using mirel::clampRoute;
using mirel::getSineTable;
using mirel::getWavetables;
using mirel::kCentredSources;
using mirel::mipLevelFor;
using mirel::randomiseUnisonPhases;
using mirel::readCosine;
using mirel::readSine;
using mirel::readWavetableLevel;
using mirel::renderHarmonicOscillator;
using mirel::renderWavetableOscillator;

class MirelProcessor : public juce::AudioProcessor
{
public:
    using ModuleIndexMap = MirelModuleIndexMap;
    using Program = MirelProgram;
    using Bank = MirelBank;

    // Engine types (engine/).
    using Voice = mirel::Voice;
    using VoiceParams = mirel::VoiceParams;
    using MatrixEntry = mirel::MatrixEntry;
    using Envelope = mirel::Envelope;
    using PinkNoise = mirel::PinkNoise;
    using DelayLine = mirel::DelayLine;
    using FilterChannel = mirel::FilterChannel;
    using EnsembleStage = mirel::EnsembleStage;
    using Ensemble = mirel::Ensemble;
    using Phaser = mirel::Phaser;
    using DcBlocker = mirel::DcBlocker;
    using VoiceBank = mirel::VoiceBank;
    using Echo = mirel::Echo;
    using ReverbUnit = mirel::ReverbUnit;
    using WavetableStore = mirel::WavetableStore;
    static constexpr const auto& kCentredSources = mirel::kCentredSources;

    MirelProcessor();
    ~MirelProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "Mirel"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override { return 10.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return (int) currentBank.programs.size(); }
    int getCurrentProgram() override { return currentProgram.load(); }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // Parameter table helpers (MirelParameters.cpp).
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    static juce::String parameterValueToText (int row, float value);
    static bool isSwitchOn (float value) { return ::isSwitchOn (value); }
    static int findParameterRow (const juce::String& name);
    static const ModuleIndexMap& getModuleIndexMap();
    static ModuleIndexMap buildModuleIndexMap();
    static std::array<int, 4> findEnvelopeRows (const juce::String& prefix);
    static juce::StringArray getChoiceList (int row);
    static int getChoiceCount (int row); // entries of getChoiceList, without allocating
    static int getChoiceIndex (int row, float value);
    static float choiceIndexToValue (int row, int index);

    //==============================================================================
    // Programs and the built-in bank (MirelProcessor.cpp).
    void setParameterByIndex (int row, float value);
    static const std::vector<Bank>& getFactoryPrograms();
    static std::vector<Bank> makeFactoryBankList();
    // Builds the built-in bank from the factory CSV and trims bytes; a null pointer is a missing resource.
    static Bank buildFactoryBank (const void* csvData, int csvSize, const void* trimsData, int trimsSize);
    // The same from the embedded "factory_csv" and "trims_factory_txt".
    static Bank buildFactoryBank();

    //==============================================================================
    // Patch files, bank files and bank edits (MirelPatchFiles.cpp, MirelBankFiles.cpp).
    bool loadPatchFile (const juce::File& file);
    bool savePatchFile (const juce::File& file);
    bool loadBankFile (const juce::File& file, juce::String& error);
    bool saveBankFile (const juce::File& file);
    void revertToBuiltInBank();
    void copyProgramToNextSlot();
    void storeCurrentValues (Program& program);
    static std::unique_ptr<juce::XmlElement> programToXml (const Program& program);
    static bool programFromXml (const juce::XmlElement& element, Program& program);
    static juce::String bankToXmlText (const Bank& bank, int programIndex);
    static bool parseBankXml (const juce::String& text, Bank& bank, juce::String& error);

    //==============================================================================
    // Engine members that precede the parameters go here.
    double defaultTempo = 120.0; // beats per minute when the host gives none

    juce::MidiKeyboardState keyboardState;
    juce::AudioProcessorValueTreeState parameters;
    std::array<std::atomic<float>*, kNumParameters> rawParameters {};
    Bank currentBank;
    int bankIndex = 0;         // 0: the built-in bank, -1: a bank file
    bool bankChanged = false;  // currentBank differs from the built-in bank
    std::atomic<int> currentProgram { 0 };
    std::atomic<float> trim { 1.0f };

    // Engine members follow here.

    //==============================================================================
    // Engine (engine/).
    static float lfoWave (int wave, float x, juce::Random& random, PinkNoise& pink) { return mirel::lfoWave (wave, x, random, pink); }
    static int clampRoute (int choice) noexcept { return mirel::clampRoute (choice); }
    // Semitones of a 0..10 "Bend Range" value: 0..12.
    static int bendSemitones (float bendRange);
    // Fills the snapshot from the parameters; once per block, before the block's MIDI.
    void updateVoiceParams (VoiceParams& p) const;
    // A parameter's value for the engine: its last finite value, the default before any, so
    // that a host's NaN never reaches the engine; 0 for a row that does not exist.
    float engineValue (int row) const;
    mutable std::array<float, kNumParameters> lastFiniteValues {}; // written by engineValue() only
    // Hands the block's MIDI to keyboardState and adds the on-screen keyboard's notes to
    // it. Messages longer than three bytes (system exclusive), which the engine ignores,
    // are dropped first: the keyboard state would copy each into an allocating MidiMessage.
    void passMidiThroughKeyboard (juce::MidiBuffer& midi, int numSamples);
    juce::MidiBuffer keyboardMidi; // reserved in prepareToPlay
    static void updateVoiceParams (const MirelProcessor& processor, VoiceParams& p) { processor.updateVoiceParams (p); }
    // One MIDI message's bytes: notes, bend, wheel, pressure, sustain and all-notes-off, on
    // any channel. A message with a data byte of 128 or more is ignored.
    void handleMidiMessage (const juce::uint8* data, int numBytes);
    void handleMidiMessage (const juce::MidiMessage& message);
    static std::array<PinkNoise, 5> seededGeneratorPink();

    VoiceBank voiceBank;
    VoiceParams voiceParams;
    Echo echo;
    ReverbUnit reverb;
    std::array<DcBlocker, 2> outputDcBlockers {};
    juce::AudioBuffer<float> voiceMixBuffer { 2, 32 };   // the voices' stereo mix
    juce::AudioBuffer<float> modulationBuffer { 6, 32 }; // LFO 1-4, S&H, phaser LFO
    juce::AudioBuffer<float> effectBuffer { 4, 32 };     // echo left, right, reverb left, right
    double sampleRate = 44100.0;
    float pitchBend = 0.0f;       // -1 .. just under 1
    float modWheel = 0.0f;        // 0..1
    float channelPressure = 0.0f; // 0..1
    bool sustainPedal = false;
    bool lastMonoMode = false;
    std::vector<int> sustainedKeys;                      // released under the pedal; may repeat
    std::array<double, 4> lfoPhases {};
    std::array<PinkNoise, 5> generatorPink = seededGeneratorPink(); // LFO 1-4 and the S&H
    double sampleHoldPhase = 0.0, phaserLfoPhase = 0.0;
    double beatPosition = 0.0;                           // quarter notes
    float sampleHoldValue = 0.0f;
    juce::int64 sampleHoldStep = -1;
    std::array<std::atomic<float>, 2> meterDb { -60.0f, -60.0f }; // output level in dB, read by the panel
    juce::Random generatorRandom { 1 };

private:
    // processBlock's steps (MirelBlockProcessing.cpp), in the order they run.
    // The block's signals, which the steps after the voices share.
    struct BlockSignals
    {
        int n = 0;
        float* mix[2] {};    // the voices' mix, left and right
        float* echo[2] {};   // the echo's output
        float* reverb[2] {}; // the reverb's output, its own dry share included
    };
    void prepareBlock (int n);
    void followPlayMode(); // a change between mono and poly releases every voice
    void renderLfos (int n);
    double readHostTempo();
    void renderSampleHold (int n, double bpm);
    void renderPhaserLfo (int n);
    BlockSignals blockSignals (int n);
    void renderVoices (const BlockSignals& s, juce::MidiBuffer& midi);
    void renderEffects (const BlockSignals& s);
    void writeOutput (const BlockSignals& s, juce::AudioBuffer<float>& buffer);
    static float outputSide (const float* echoed, const float* mixed, const float* reverberated, float gain,
                             DcBlocker& blocker, float* out, int n) noexcept;

    // updateVoiceParams' steps (MirelVoiceParamsUpdate.cpp).
    void readOscillators (VoiceParams& p) const;
    void readMixer (VoiceParams& p) const;
    void readEffectSends (VoiceParams& p) const;
    void readFilters (VoiceParams& p) const;
    void readEnvelopes (VoiceParams& p) const;
    void readMatrices (VoiceParams& p) const;
    void readPerformance (VoiceParams& p) const;

    // A module entry's engine value, its choice index for a choice, its route for a route
    // choice, and the row offset rows after the entry's (-1 for a missing entry).
    float moduleValue (int entry) const;
    int moduleChoice (int entry) const;
    int moduleRoute (int entry) const;
    static int moduleRow (int entry, int offset);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MirelProcessor)
};
