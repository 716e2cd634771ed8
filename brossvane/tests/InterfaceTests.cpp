// The names, types and call forms that other code builds on: each is used here as a
// caller would write it, with a light check of what the call promises.

#include "BrossvaneEditor.h"
#include "BrossvaneLayout.h"

#include <gtest/gtest.h>

#include <type_traits>

// JUCE's plugin entry point, declared here so that the test can build the processor the way a host
// would and then check its dynamic type.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
// Shorthand for std::is_same_v, so each interface check stays on one line.
template <typename A, typename B>
constexpr bool same = std::is_same_v<A, B>;

// Takes an array by reference and yields its length at compile time, so passing a pointer where a
// true array is expected fails to compile.
template <typename T, size_t N>
constexpr size_t countOf (const T (&)[N]) { return N; }

// Strips the reference and const that decltype adds to an element access such as
// kHarmonicNumbers[0], leaving the bare element type to compare.
template <typename T>
using Member = std::remove_cv_t<std::remove_reference_t<T>>;
} // namespace

// ---- Parameter table and value texts ----

static_assert (same<decltype (ParameterInfo::low), float> && same<decltype (ParameterInfo::high), float>);
// The default shares the float type of the range ends, so it can be compared with low and high
// directly.
static_assert (same<decltype (ParameterInfo::defaultValue), float>);
// numChoices is an int count, and 0 marks a continuous parameter, as kParameterTable[0] shows
// below.
static_assert (same<decltype (ParameterInfo::numChoices), int>);
// The value-to-text helper is a free function taking a parameter index and a plain value and
// returning display text.
static_assert (same<decltype (&parameterValueToText), juce::String (*) (int, float)>);
// The free layout builder and the processor's static member have the same signature, and either
// one can feed a value-tree state.
static_assert (same<decltype (&createParameterLayout), juce::AudioProcessorValueTreeState::ParameterLayout (*)()>);
static_assert (same<decltype (getParameterInfo (0)), const ParameterInfo&>);
static_assert (same<decltype (&BrossvaneProcessor::createParameterLayout),
                    juce::AudioProcessorValueTreeState::ParameterLayout (*)()>);

TEST (BrossvaneInterface, ParameterTableAndTexts)
{
    // Twenty-five rows, the same count as rawParameters, Program::values and the registered
    // parameters, so all of them can be indexed by the same number.
    EXPECT_EQ (countOf (kParameterTable), 25u);
    // Index 13 is the limit row, and it is used below to show a reversed range.
    const ParameterInfo& limit = getParameterInfo (13);
    // The accessor hands back the table row itself, not a copy of it.
    EXPECT_EQ (&limit, &kParameterTable[13]);
    EXPECT_EQ (juce::String (limit.id), "limit");
    EXPECT_EQ (juce::String (limit.name), "Limit");
    // The limit row stores low above high, so the table's ends are not always in ascending order.
    EXPECT_GT (limit.low, limit.high);
    // Index 9 is a choice parameter with four entries, listed in one comma-separated string.
    EXPECT_EQ (kParameterTable[9].numChoices, 4);
    EXPECT_EQ (juce::String (kParameterTable[9].choices), "Off,V1,V2,V3");
    // A zero count marks a continuous parameter with no choice list.
    EXPECT_EQ (kParameterTable[0].numChoices, 0);
    EXPECT_FLOAT_EQ (kParameterTable[23].defaultValue, 0.035f);

    EXPECT_EQ (parameterValueToText (19, 3.83f), "88% wet");
    // Index 10 is a choice parameter, whose text is one of its choice names rather than a number.
    EXPECT_EQ (parameterValueToText (10, 2.6f), "Hi");

    // The layout is what the processor hands its value-tree state: 25 parameters in table order.
    struct Host : juce::AudioProcessor
    {
        // AudioProcessor is built before the state member, so the state can register the layout's
        // parameters with a fully built processor, and the undo manager is left null.
        Host() : juce::AudioProcessor (BusesProperties()), state (*this, nullptr, "Brossvane", createParameterLayout()) {}
        // The remaining overrides are the least that JUCE's abstract AudioProcessor needs before
        // it can be instantiated.
        const juce::String getName() const override { return {}; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
        // Declared after the base class, so it is constructed from an already built
        // AudioProcessor.
        juce::AudioProcessorValueTreeState state;
    } host;
    // The parameters reach the host's list in table order, so index 13 here is again limit.
    const auto& parameters = host.getParameters();
    ASSERT_EQ (parameters.size(), 25);
    // Limit registers as a float parameter, so the cast has to succeed before its range can be
    // read.
    auto* limitParameter = dynamic_cast<juce::AudioParameterFloat*> (parameters[13]);
    ASSERT_NE (limitParameter, nullptr);
    EXPECT_EQ (limitParameter->getParameterID(), "limit");
    // JUCE ranges start at the lower end, so although the table stores limit as 10 down to 4, the
    // registered range begins at 4.
    EXPECT_FLOAT_EQ (limitParameter->range.start, 4.0f);
    // Cast to the base class to call its getText with a normalised value. For limit, the top of
    // the range reads as 0%.
    EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (limitParameter)->getText (1.0f, 0), "0%");
    // The four-way choice at index 9 registers as a choice parameter, not a float.
    EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (parameters[9]), nullptr);
    // Only checks that the static member can be called and returns a layout, which is then
    // discarded.
    juce::AudioProcessorValueTreeState::ParameterLayout fromProcessor = BrossvaneProcessor::createParameterLayout();
    (void) fromProcessor;
}

// ---- Processor shell, programs and state ----

static_assert (std::is_base_of_v<juce::AudioProcessor, BrossvaneProcessor>);
// circuitView is the one processor flag made atomic, and the panel reads it through
// applyCircuitView.
static_assert (same<decltype (BrossvaneProcessor::circuitView), std::atomic<bool>>);
static_assert (same<decltype (BrossvaneProcessor::dcBlockerEnabled), bool>);
static_assert (same<decltype (BrossvaneProcessor::keyboardState), juce::MidiKeyboardState>);
static_assert (same<decltype (BrossvaneProcessor::apvts), juce::AudioProcessorValueTreeState>);
// Each slot is the raw atomic value pointer the value-tree state gives out, one per table row.
static_assert (same<Member<decltype (BrossvaneProcessor::rawParameters[0])>, std::atomic<float>*>);
// The array length matches the 25-row table.
static_assert (sizeof (BrossvaneProcessor::rawParameters) / sizeof (BrossvaneProcessor::rawParameters[0]) == 25);
static_assert (same<decltype (BrossvaneProcessor::programs), juce::Array<Program>>);
static_assert (same<decltype (BrossvaneProcessor::currentProgram), std::atomic<int32_t>>);
static_assert (same<decltype (BrossvaneProcessor::trim), std::atomic<float>>);
static_assert (same<decltype (BrossvaneProcessor::voices), VoiceBank>);
static_assert (same<decltype (BrossvaneProcessor::engineParams), EngineParams>);
static_assert (same<decltype (BrossvaneProcessor::vibratoPhase), double>);
static_assert (same<decltype (BrossvaneProcessor::effects), EffectSection>);
// One blocker per output channel.
static_assert (same<decltype (BrossvaneProcessor::dcBlockers), DcBlocker[2]>);
static_assert (same<decltype (BrossvaneProcessor::mixBuffer), juce::AudioBuffer<float>>);
static_assert (same<decltype (BrossvaneProcessor::vibratoBuffer), juce::AudioBuffer<float>>);
static_assert (same<decltype (BrossvaneProcessor::sampleRate), double>);
static_assert (same<decltype (BrossvaneProcessor::pitchBend), float>);
static_assert (same<decltype (BrossvaneProcessor::sustainPedal), bool>);
// One flag per MIDI note number, 0 to 127, marking notes whose keys were let go while the pedal
// was down.
static_assert (same<decltype (BrossvaneProcessor::sustainedNotes), bool[128]>);

// The engine records are reachable with and without the processor's prefix.
static_assert (same<BrossvaneProcessor::Program, Program>);
// The nested names are aliases of the namespace-level types, not separate copies, so either
// spelling names the same record.
static_assert (same<BrossvaneProcessor::Voice, Voice>);
static_assert (same<BrossvaneProcessor::VoiceBank, VoiceBank>);
static_assert (same<BrossvaneProcessor::Envelope, Envelope>);
static_assert (same<BrossvaneProcessor::EngineParams, EngineParams>);
static_assert (same<BrossvaneProcessor::EffectSection, EffectSection>);
static_assert (same<BrossvaneProcessor::DcBlocker, DcBlocker>);

static_assert (same<decltype (Program::name), juce::String>);
// A program stores one value per parameter, in table order.
static_assert (same<decltype (Program::values), float[25]>);
static_assert (same<decltype (Program::trim), float>);
// Factory rows have the same 25-value shape as programs, and makeFactoryPrograms turns the rows
// into programs.
static_assert (same<decltype (FactoryProgramRow::values), float[25]>);
static_assert (same<decltype (&makeFactoryPrograms), juce::Array<Program> (*)()>);

TEST (BrossvaneInterface, ProcessorShellCalls)
{
    // The factory returns an owning raw pointer, and the unique_ptr deletes the processor when the
    // test ends.
    std::unique_ptr<juce::AudioProcessor> created (createPluginFilter());
    auto* processor = dynamic_cast<BrossvaneProcessor*> (created.get());
    ASSERT_NE (processor, nullptr);
    BrossvaneProcessor& p = *processor;

    EXPECT_EQ (p.getName(), "Brossvane");
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 6.0);
    EXPECT_TRUE (p.acceptsMidi() && p.hasEditor() && ! p.producesMidi());
    // Releasing resources on a processor that was never prepared must not fail.
    p.releaseResources();

    // A freshly built processor starts with the circuit view off and the DC blocker on.
    EXPECT_FALSE (p.circuitView.load());
    EXPECT_TRUE (p.dcBlockerEnabled);
    // The program list is filled from the factory tables at construction, so it holds 32 entries.
    EXPECT_EQ (p.programs.size(), 32);
    EXPECT_EQ (p.getNumPrograms(), 32);
    EXPECT_EQ (p.getCurrentProgram(), p.currentProgram.load());
    // Trim starts at the first factory trim, which matches program 0 being selected.
    EXPECT_FLOAT_EQ (p.trim.load(), kFactoryTrims[0]);
    // The cached pointer for index 13 is the same pointer the state gives out for the id "limit".
    EXPECT_EQ (p.rawParameters[13], p.apvts.getRawParameterValue ("limit"));
    // The state's root type is named after the plugin, just as the test host names its own.
    EXPECT_EQ (p.apvts.state.getType().toString(), "Brossvane");
    // Before prepareToPlay runs, the sample rate has a default of 44100.
    EXPECT_DOUBLE_EQ (p.sampleRate, 44100.0);
    EXPECT_EQ (p.pitchBend, 0.0f);
    EXPECT_FALSE (p.sustainPedal);
    EXPECT_FALSE (p.sustainedNotes[60]);
    EXPECT_EQ (p.vibratoPhase, 0.0);
    // Both the blocker's default R and the effect section's default rate are in place before any
    // preparation.
    EXPECT_FLOAT_EQ (p.dcBlockers[0].R, 0.999f);
    EXPECT_EQ (p.effects.rate, 44100.0);
    EXPECT_EQ (p.engineParams.drive, 10.0f);
    EXPECT_EQ (p.voices.startCounter, 0u);

    // A layout with only a stereo output bus and no input bus.
    juce::AudioProcessor::BusesLayout stereo;
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p.isBusesLayoutSupported (stereo));

    // Selecting a program also loads that program's trim into the trim value.
    p.setCurrentProgram (17);
    EXPECT_EQ (p.getCurrentProgram(), 17);
    EXPECT_FLOAT_EQ (p.trim.load(), 0.6307f);
    EXPECT_EQ (p.getProgramName (17), "Empty");
    // An index past the last program returns an empty name rather than failing.
    EXPECT_EQ (p.getProgramName (32), juce::String());
    // Renaming changes the stored program entry, so the new name is what getProgramName then
    // returns.
    p.changeProgramName (3, "Renamed");
    EXPECT_EQ (p.getProgramName (3), "Renamed");

    // The current program survives saving and then restoring into a separate processor instance.
    juce::MemoryBlock block;
    p.getStateInformation (block);
    BrossvaneProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (restored.getCurrentProgram(), 17);

    // The built-in tables and their clamped copies.
    EXPECT_EQ (countOf (kFactoryPrograms), 32u);
    EXPECT_EQ (countOf (kFactoryTrims), 32u);
    const FactoryProgramRow& init = kFactoryPrograms[16];
    EXPECT_EQ (juce::String (init.name), "Empty");
    // The raw factory row holds 2.0 for value 21.
    EXPECT_FLOAT_EQ (init.values[21], 2.0f);
    juce::Array<Program> programs = makeFactoryPrograms();
    ASSERT_EQ (programs.size(), 32);
    // The program copy holds 4.5 for the same value, so makeFactoryPrograms raises the row's 2.0
    // into the range it allows.
    EXPECT_FLOAT_EQ (programs[16].values[21], 4.5f);
    // Each program's trim comes from kFactoryTrims at the same index.
    EXPECT_FLOAT_EQ (programs[16].trim, kFactoryTrims[16]);
}

// ---- Voice bank, MIDI and block loop ----

static_assert (same<Member<decltype (kVibratoRateOffsets[0])>, float> && countOf (kVibratoRateOffsets) == 4);
// Both vibrato tables hold four floats, the same count as the choices at parameter index 9.
static_assert (same<Member<decltype (kVibratoDepths[0])>, float> && countOf (kVibratoDepths) == 4);
// The bank has a fixed 16 voices. KeyHandlingTests shows at most twelve of them held by new notes,
// and the rest releasing.
static_assert (same<decltype (VoiceBank::voices), Voice[16]>);
static_assert (same<decltype (VoiceBank::startCounter), uint64_t>);
// allocateVoice takes a note number and a sample rate, the same arguments Voice::start takes.
static_assert (same<decltype (&VoiceBank::allocateVoice), void (VoiceBank::*) (int, double)>);
static_assert (same<decltype (&VoiceBank::noteOff), void (VoiceBank::*) (int)>);
static_assert (same<decltype (&VoiceBank::resetAll), void (VoiceBank::*)()>);
static_assert (same<decltype (&VoiceBank::prepareAll), void (VoiceBank::*)()>);
// renderAll takes an output block, a vibrato block of the same length, the sample count and the
// engine parameters.
static_assert (same<decltype (&VoiceBank::renderAll),
                    void (VoiceBank::*) (float*, const float*, int, const EngineParams&)>);
// snapshotEngineParams takes no arguments and copies the processor's current state into
// engineParams.
static_assert (same<decltype (&BrossvaneProcessor::snapshotEngineParams), void (BrossvaneProcessor::*)()>);

TEST (BrossvaneInterface, VoiceBankAndBlockLoop)
{
    EXPECT_FLOAT_EQ (kVibratoRateOffsets[1], -2.5f);
    EXPECT_FLOAT_EQ (kVibratoDepths[3], 0.08f);

    // prepareAll is called before any voice is allocated.
    VoiceBank bank;
    bank.prepareAll();
    // Each allocation bumps startCounter and stamps the voice with the new count, so the first
    // voice gets startOrder 1.
    bank.allocateVoice (60, 44100.0);
    EXPECT_EQ (bank.startCounter, 1u);
    EXPECT_TRUE (bank.voices[0].active && bank.voices[0].held);
    EXPECT_EQ (bank.voices[0].startOrder, 1u);
    // The note is already sounding in voice 0, so that voice restarts and voice 1 stays unused.
    bank.allocateVoice (60, 44100.0); // the same note restarts its voice
    EXPECT_FALSE (bank.voices[1].active);

    EngineParams params;
    params.levels[0] = 8.0f;
    params.volume = 0.45f;
    // Both blocks are zero-filled and have the same 32-sample length as the count passed to
    // renderAll.
    std::vector<float> mix (32, 0.0f), vib (32, 0.0f);
    bank.renderAll (mix.data(), vib.data(), 32, params);
    // Note-off clears held but leaves the voice active, so it can play out its release.
    bank.noteOff (60);
    EXPECT_FALSE (bank.voices[0].held);
    EXPECT_TRUE (bank.voices[0].active);
    // resetAll stops every voice at once and marks each one free with note -1.
    bank.resetAll();
    EXPECT_FALSE (bank.voices[0].active);
    EXPECT_EQ (bank.voices[0].note, -1);

    BrossvaneProcessor p;
    // prepareToPlay records the new rate and sizes the mix and vibrato buffers to the block size,
    // the mix buffer as one channel.
    p.prepareToPlay (48000.0, 64);
    EXPECT_DOUBLE_EQ (p.sampleRate, 48000.0);
    EXPECT_EQ (p.mixBuffer.getNumChannels(), 1);
    EXPECT_EQ (p.mixBuffer.getNumSamples(), 64);
    EXPECT_EQ (p.vibratoBuffer.getNumSamples(), 64);

    // The snapshot copies the prepared sample rate along with the parameter values.
    p.snapshotEngineParams();
    EXPECT_DOUBLE_EQ (p.engineParams.rate, 48000.0);
    // levels is indexed by harmonic number minus one, so the drawbar at index 2 writes into the
    // slot of its own harmonic.
    EXPECT_FLOAT_EQ (p.engineParams.levels[kHarmonicNumbers[2] - 1], p.rawParameters[2]->load());
    // levels has 16 slots but only the harmonics in kHarmonicNumbers get drawbars, so slot 4,
    // harmonic 5, stays zero.
    EXPECT_EQ (p.engineParams.levels[4], 0.0f); // harmonic 5 has no drawbar

    // Renders the vibrato waveform for 64 samples and moves the phase forward by that much.
    p.renderVibratoLfo (64);
    const double afterBlock = p.vibratoPhase;
    EXPECT_GT (afterBlock, 0.0);
    // Without an argument the whole 64-sample buffer is rendered. The phase then doubles, so it
    // grows in step with the sample count and did not wrap here.
    p.renderVibratoLfo(); // the whole buffer: one more block's worth of phase
    EXPECT_NEAR (p.vibratoPhase, 2.0 * afterBlock, 1.0e-12);

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    // A note-on at sample offset 0 of the block.
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
    p.processBlock (buffer, midi);
    // The processor consumes the incoming MIDI and leaves the buffer empty, which fits
    // producesMidi returning false.
    EXPECT_TRUE (midi.isEmpty());
    // The note-on is handled within the same block, so voice 0 is already active with note 69.
    EXPECT_TRUE (p.voices.voices[0].active);
    EXPECT_EQ (p.voices.voices[0].note, 69);
}

// ---- Organ voice ----

static_assert (same<Member<decltype (kHarmonicNumbers[0])>, int> && countOf (kHarmonicNumbers) == 9);
// A four-byte enum with a signed underlying type. It is unscoped, which lets stages compare with
// plain ints, as the next asserts do.
static_assert (sizeof (EnvelopeStage) == 4 && std::is_signed_v<std::underlying_type_t<EnvelopeStage>>);
static_assert (same<decltype (Envelope::stage), EnvelopeStage>);
static_assert (same<decltype (Envelope::level), float> && same<decltype (Envelope::attackInc), float>);
static_assert (same<decltype (Envelope::decayCoef), float> && same<decltype (Envelope::releaseCoef), float>);
static_assert (same<decltype (Envelope::sustain), float>);
static_assert (same<decltype (&Envelope::setup), void (Envelope::*) (float, float, float, float, double)>);
static_assert (EnvelopeStage::release == 4 && 0 == EnvelopeStage::idle && EnvelopeStage::decay != 3);

static_assert (same<decltype (Voice::startOrder), uint64_t>);
static_assert (same<decltype (Voice::note), int32_t>);
static_assert (same<decltype (Voice::active), bool> && same<decltype (Voice::held), bool>);
static_assert (same<decltype (Voice::mainPhase), double> && same<decltype (Voice::percPhase), double>);
static_assert (same<decltype (Voice::mainEnv), Envelope> && same<decltype (Voice::percEnv), Envelope>
               && same<decltype (Voice::clickEnv), Envelope>);
// Seven floats of filter state for pink noise, one set per voice.
static_assert (same<decltype (Voice::pink), float[7]>);
static_assert (same<decltype (Voice::noiseSeed), uint32_t>);
static_assert (same<decltype (Voice::bpA1), float> && same<decltype (Voice::bpA2), float>
               && same<decltype (Voice::bpA3), float>);
static_assert (same<decltype (Voice::bpIc1), float> && same<decltype (Voice::bpIc2), float>);
static_assert (same<decltype (Voice::lpCoef), float> && same<decltype (Voice::lpState), float>);
// A per-voice countdown kept as a signed 32-bit count.
static_assert (same<decltype (Voice::bpCountdown), int32_t>);
static_assert (same<decltype (&Voice::start), void (Voice::*) (int, double)>);
static_assert (same<decltype (&Voice::release), void (Voice::*)()>);
static_assert (same<decltype (&Voice::reset), void (Voice::*)()>);
static_assert (same<decltype (&Voice::prepare), void (Voice::*)()>);
static_assert (same<decltype (&Voice::render), void (Voice::*) (float*, const float*, int, const EngineParams&)>);

static_assert (same<decltype (EngineParams::rate), double>);
static_assert (same<decltype (EngineParams::levels), float[16]>);
// The percussion setting is a signed integer, not a float.
static_assert (same<decltype (EngineParams::percussion), int32_t>);
static_assert (same<decltype (EngineParams::transistor), float> && same<decltype (EngineParams::click), float>
               && same<decltype (EngineParams::volume), float> && same<decltype (EngineParams::drive), float>
               && same<decltype (EngineParams::shape), float> && same<decltype (EngineParams::limit), float>
               && same<decltype (EngineParams::bend), float>);

// maxHarmonicCount takes the note frequency and the sample rate.
static_assert (same<decltype (&maxHarmonicCount), int (*) (float, double)>);
// sumHarmonicSeries takes a phase, a level array and how many harmonics to add up.
static_assert (same<decltype (&sumHarmonicSeries), float (*) (double, const float*, int)>);

TEST (BrossvaneInterface, OrganVoice)
{
    EXPECT_EQ (kHarmonicNumbers[1], 2);
    EXPECT_EQ (kHarmonicNumbers[8], 16);

    // A default-built envelope sits idle, stage 0.
    Envelope env;
    EXPECT_EQ (env.stage, EnvelopeStage::idle);
    EXPECT_EQ (env.stage, 0); // stages compare with their numbers
    EXPECT_NE (env.stage, 1);
    // The third argument, 7, becomes a sustain of 0.7. An attack argument of 0 gives an increment
    // of 1/(0.002 × 44100) = 1/88.2, about 0.01134 per sample.
    env.setup (0.0f, 5.0f, 7.0f, 4.0f, 44100.0f);
    EXPECT_FLOAT_EQ (env.sustain, 0.7f);
    EXPECT_NEAR (env.attackInc, 1.0f / (0.002f * 44100.0f), 1.0e-6f);
    Envelope click;
    // An attack argument of -2 gives an increment of 1.0, so the envelope reaches full level in
    // one sample.
    click.setup (-2.0f, 1.2f, 0.0f, 0.0f, 48000.0); // a double rate is taken as a float
    EXPECT_EQ (click.attackInc, 1.0f);
    EXPECT_EQ ((int) EnvelopeStage::attack, 1);
    EXPECT_EQ ((int) EnvelopeStage::decay, 2);
    EXPECT_EQ ((int) EnvelopeStage::sustain, 3);
    EXPECT_EQ ((int) EnvelopeStage::release, 4);

    // A 220 Hz note gets the full 16 harmonics. At 6271.93 Hz only 3 are counted: 3 × 6271.93 ≈
    // 18816 stays below half of 44100, while 4 × 6271.93 ≈ 25088 does not.
    EXPECT_EQ (maxHarmonicCount (220.0f, 44100.0), 16);
    EXPECT_EQ (maxHarmonicCount (6271.93f, 44100.0), 3);
    // Only the first level is 1.0, and the other fifteen start at zero.
    float levels[16] = { 1.0f };
    // With one harmonic at unit level, the sum at phase 0.25 is 1, the same value sin(2π × 0.25)
    // gives.
    EXPECT_NEAR (sumHarmonicSeries (0.25, levels, 1), 1.0f, 1.0e-6f);

    Voice voice;
    // A fresh voice has a fixed seed and an open low-pass coefficient of 1.0.
    EXPECT_EQ (voice.noiseSeed, 22222u);
    EXPECT_EQ (voice.lpCoef, 1.0f);
    // start sets the note, puts the main envelope into attack and re-seeds the noise from the
    // note, 69 × 7919 + 12345 = 558756, so the same note always gets the same noise.
    voice.start (69, 44100.0);
    EXPECT_EQ (voice.note, 69);
    EXPECT_EQ (voice.mainEnv.stage, EnvelopeStage::attack);
    EXPECT_EQ (voice.noiseSeed, 69u * 7919u + 12345u);

    EngineParams params;
    params.levels[0] = 8.0f;
    params.volume = 0.45f;
    // The blocks are zero-filled before rendering.
    float mix[32] = {}, vib[32] = {};
    voice.render (mix, vib, 32, params);
    // Release clears held and moves both the main and the click envelopes to stage 4.
    voice.release();
    EXPECT_FALSE (voice.held);
    EXPECT_EQ (voice.mainEnv.stage, EnvelopeStage::release);
    EXPECT_EQ (voice.clickEnv.stage, 4);
    // prepare leaves the voice inactive.
    voice.prepare();
    EXPECT_FALSE (voice.active);
    voice.start (70, 44100.0);
    // reset frees the voice even right after start, marking it with note -1.
    voice.reset();
    EXPECT_EQ (voice.note, -1);
}

// ---- Effect section and output stage ----

static_assert (same<decltype (EffectSection::rate), double>);
static_assert (same<decltype (EffectSection::lpCoef), float> && same<decltype (EffectSection::lpState), float>);
static_assert (same<decltype (EffectSection::hpCoef), float> && same<decltype (EffectSection::hpState), float>);
static_assert (same<decltype (EffectSection::reverb), juce::Reverb>);
static_assert (same<decltype (EffectSection::wetBuffer), juce::AudioBuffer<float>>);
static_assert (same<decltype (&EffectSection::prepare), void (EffectSection::*) (double, int)>);
static_assert (same<decltype (&EffectSection::reset), void (EffectSection::*)()>);
static_assert (same<decltype (DcBlocker::R), float> && same<decltype (DcBlocker::x1), float>
               && same<decltype (DcBlocker::y1), float>);

TEST (BrossvaneInterface, EffectSectionAndDcBlocker)
{
    EffectSection effects;
    // Before prepare, the filter coefficient is 1.0 and the wet buffer has no samples.
    EXPECT_EQ (effects.lpCoef, 1.0f);
    EXPECT_EQ (effects.wetBuffer.getNumSamples(), 0);
    // Preparing with a block of 16 gives a two-channel wet buffer of 32 samples, twice the block
    // size.
    effects.prepare (44100.0, 16);
    EXPECT_EQ (effects.wetBuffer.getNumChannels(), 2);
    EXPECT_EQ (effects.wetBuffer.getNumSamples(), 32);

    float mix[32], left[32], right[32];
    std::fill (std::begin (mix), std::end (mix), 0.5f);
    // The section takes a mono input and writes separate left and right blocks, and the last six
    // arguments set its controls.
    effects.process (mix, left, right, 32, 10.0f, 0.0f, 5.0f, 5.0f, 1.0f, -5.0f);
    // A constant input of 0.5 produces a positive output by the last sample, and with these
    // settings left and right come out the same.
    EXPECT_GT (left[31], 0.0f);
    EXPECT_EQ (left[31], right[31]);
    // reset clears the filter states without changing the prepared wet buffer.
    effects.reset();
    EXPECT_EQ (effects.lpState, 0.0f);
    EXPECT_EQ (effects.hpState, 0.0f);

    DcBlocker blocker;
    EXPECT_FLOAT_EQ (blocker.R, 0.999f);
    EXPECT_EQ (blocker.x1, 0.0f);
    EXPECT_EQ (blocker.y1, 0.0f);
}

// ---- Panel, editor and controls ----

static_assert (std::is_base_of_v<juce::AudioProcessorEditor, BrossvaneEditor>);
// The editor owns its panel and its tooltip window as members, not through pointers.
static_assert (same<decltype (BrossvaneEditor::panel), Brossvane::Panel>);
static_assert (same<decltype (BrossvaneEditor::tooltipWindow), juce::TooltipWindow>);
static_assert (std::is_base_of_v<juce::Component, Brossvane::Panel> && std::is_base_of_v<juce::Timer, Brossvane::Panel>);
// The panel holds the processor by reference, while controls hold it by pointer.
static_assert (same<decltype (Brossvane::Panel::processor), BrossvaneProcessor&>);
static_assert (same<decltype (Brossvane::Panel::knobs), juce::OwnedArray<Brossvane::Knob>>);
static_assert (same<decltype (Brossvane::Panel::drawbars), juce::OwnedArray<Brossvane::Drawbar>>);
static_assert (same<decltype (Brossvane::Panel::radioButtons), juce::OwnedArray<Brossvane::RadioButton>>);
static_assert (same<decltype (Brossvane::Panel::trims), juce::OwnedArray<Brossvane::Trim>>);
// A raw pointer to the control shown in the read-out, or null when nothing is shown.
static_assert (same<decltype (Brossvane::Panel::readoutControl), Brossvane::ArtControl*>);
static_assert (same<decltype (Brossvane::Panel::readoutText), juce::String>);
static_assert (same<decltype (Brossvane::Panel::readoutBounds), juce::Rectangle<int>>);
static_assert (same<decltype (Brossvane::Panel::lastProgram), int32_t>);
static_assert (same<decltype (Brossvane::Panel::circuitShown), bool>);
static_assert (same<decltype (&Brossvane::Panel::applyCircuitView), void (Brossvane::Panel::*)()>);
static_assert (same<decltype (&Brossvane::Panel::showProgramMenu), void (Brossvane::Panel::*)()>);
// The menu result is an int passed to its own handler, so it can be called without opening the
// menu.
static_assert (same<decltype (&Brossvane::Panel::onProgramMenuResult), void (Brossvane::Panel::*) (int)>);

static_assert (std::is_base_of_v<juce::Component, Brossvane::ArtControl>
               && std::is_base_of_v<juce::SettableTooltipClient, Brossvane::ArtControl>);
static_assert (std::is_base_of_v<Brossvane::ArtControl, Brossvane::Knob>
               && std::is_base_of_v<Brossvane::ArtControl, Brossvane::Drawbar>
               && std::is_base_of_v<Brossvane::ArtControl, Brossvane::Trim>);
// Radio buttons are not ArtControls, but they still carry tooltips.
static_assert (! std::is_base_of_v<Brossvane::ArtControl, Brossvane::RadioButton>
               && std::is_base_of_v<juce::SettableTooltipClient, Brossvane::RadioButton>);
// ArtControl has a virtual destructor.
static_assert (std::has_virtual_destructor_v<Brossvane::ArtControl>);
static_assert (same<decltype (Brossvane::ArtControl::processor), BrossvaneProcessor*>);
static_assert (same<decltype (Brossvane::ArtControl::parameterIndex), int32_t>);
// Each control owns its parameter attachment.
static_assert (same<decltype (Brossvane::ArtControl::attachment), std::unique_ptr<juce::ParameterAttachment>>);
static_assert (same<decltype (Brossvane::ArtControl::dragStartNorm), float>);
static_assert (same<decltype (Brossvane::ArtControl::dragging), bool> && same<decltype (Brossvane::ArtControl::hovered), bool>);
// Sensitivity, drag direction and inversion are virtual-style queries that each subclass answers
// in its own way, as the Knob, Drawbar and Trim checks below show.
static_assert (same<decltype (&Brossvane::ArtControl::getDragSensitivity), float (Brossvane::ArtControl::*)() const>);
static_assert (same<decltype (&Brossvane::ArtControl::isVerticalDrag), bool (Brossvane::ArtControl::*)() const>);
static_assert (same<decltype (&Brossvane::ArtControl::isInverted), bool (Brossvane::ArtControl::*)() const>);
static_assert (same<decltype (&Brossvane::ArtControl::getNormalisedValue), float (Brossvane::ArtControl::*)() const>);
static_assert (same<decltype (Brossvane::Knob::shadowOffset), juce::Point<int>>);
static_assert (same<decltype (Brossvane::Drawbar::capImage), juce::Image>
               && same<decltype (Brossvane::Drawbar::stripImage), juce::Image>);
static_assert (same<decltype (Brossvane::Drawbar::stripOffset), juce::Point<int>>);
static_assert (same<decltype (&Brossvane::Drawbar::getCapBounds), juce::Rectangle<int> (Brossvane::Drawbar::*)() const>);
static_assert (same<decltype (Brossvane::RadioButton::processor), BrossvaneProcessor*>);
static_assert (same<decltype (Brossvane::RadioButton::parameterIndex), int32_t>
               && same<decltype (Brossvane::RadioButton::choiceIndex), int32_t>);
static_assert (same<decltype (Brossvane::RadioButton::image), juce::Image>);
static_assert (same<decltype (Brossvane::RadioButton::attachment), std::unique_ptr<juce::ParameterAttachment>>);

// The image and film-strip helpers can be called both unqualified and through the Brossvane
// namespace.
static_assert (same<decltype (loadPanelImage (juce::String())), juce::Image>);
static_assert (same<decltype (filmStripFrameIndex (0.0f, juce::Image(), 1)), int>);
static_assert (same<decltype (Brossvane::loadPanelImage (juce::String())), juce::Image>);

TEST (BrossvaneInterface, PlacementTables)
{
    EXPECT_EQ (countOf (kKnobTable), 12u);
    EXPECT_EQ (countOf (kDrawbarTable), 9u);
    EXPECT_EQ (countOf (kRadioButtonTable), 7u);
    EXPECT_EQ (countOf (kTrimTable), 2u);
    const KnobInfo& drive = kKnobTable[0];
    EXPECT_EQ (juce::String (drive.id), "drive");
    EXPECT_EQ (drive.shadowX - drive.x, 13);
    const DrawbarInfo& first = kDrawbarTable[0];
    EXPECT_EQ (juce::String (first.label), "16");
    // A drawbar's second x coordinate is two pixels left of its first.
    EXPECT_EQ (first.x2, first.x - 2);
    EXPECT_EQ (juce::String (first.capImage), "RD-DB.png");
    // The radio-button table's choice field is the choice index within its parameter.
    const RadioButtonInfo& v2 = Brossvane::kRadioButtonTable[2];
    EXPECT_EQ (v2.choice, 2);
    EXPECT_EQ (juce::String (v2.image), "buttonrd.png");
    const Brossvane::TrimInfo& depth = kTrimTable[1];
    EXPECT_EQ (juce::String (depth.id), "vibDepth");
}

TEST (BrossvaneInterface, ControlsAndFilmStrips)
{
    BrossvaneProcessor processor;

    // Parameter index 11 is drive, and its tooltip is the parameter name.
    Brossvane::Knob knob (processor, 11);
    EXPECT_EQ (knob.processor, &processor);
    EXPECT_EQ (knob.parameterIndex, 11);
    EXPECT_NE (knob.attachment, nullptr);
    EXPECT_FALSE (knob.dragging || knob.hovered);
    EXPECT_EQ (knob.shadowOffset, juce::Point<int> (13, 13));
    // 1/180 per pixel means 180 pixels of drag cover the full range, and dragging upward raises
    // the value.
    EXPECT_FLOAT_EQ (knob.getDragSensitivity(), 1.0f / 180.0f);
    EXPECT_TRUE (knob.isVerticalDrag() && knob.isInverted());
    EXPECT_EQ (knob.getTooltip(), "Drive");

    int calls = 0;
    // Sets an activity callback to show the assignment form. The count is not checked.
    knob.onActivity = [&calls] (Brossvane::ArtControl&) { ++calls; };
    // A normalised 1.0 on parameter 11 stores the raw value 12.
    knob.setNormalisedValue (1.0f);
    EXPECT_FLOAT_EQ (knob.getNormalisedValue(), 1.0f);
    EXPECT_FLOAT_EQ (processor.rawParameters[11]->load(), 12.0f);

    // Limit measures from its table's low end 10 towards 4.
    Brossvane::Knob limit (processor, 13);
    // Because the stored range runs from 10 down to 4, a normalised 1.0 on the limit knob lands at
    // 4.
    limit.setNormalisedValue (1.0f);
    EXPECT_FLOAT_EQ (processor.rawParameters[13]->load(), 4.0f);

    Brossvane::Drawbar drawbar (processor, 0, "RD-DB.png");
    // A 29 × 126 drawbar at half travel places its 24 × 36 cap at (3, 45).
    drawbar.setSize (29, 126);
    drawbar.setNormalisedValue (0.5f);
    EXPECT_EQ (drawbar.getCapBounds(), juce::Rectangle<int> (3, 45, 24, 36));
    EXPECT_EQ (drawbar.stripOffset, juce::Point<int> (0, 1));
    EXPECT_TRUE (drawbar.capImage.isValid());
    // 1/90 per pixel, so a drawbar needs half the drag distance a knob does, and it is not
    // inverted.
    EXPECT_FLOAT_EQ (drawbar.getDragSensitivity(), 1.0f / 90.0f);
    EXPECT_FALSE (drawbar.isInverted());

    Brossvane::Trim trim (processor, 23);
    EXPECT_TRUE (trim.isVerticalDrag() && trim.isInverted());

    // The controls also take the processor by pointer, as they hold it.
    Brossvane::ArtControl base (&processor, 20);
    Brossvane::Knob byPointer (&processor, 12);
    Brossvane::Drawbar drawbarByPointer (&processor, 1, "LG-DB.png");
    Brossvane::Trim trimByPointer (&processor, 24);
    // A radio button's tooltip joins the parameter name and the choice name, Percussion: Lo here.
    Brossvane::RadioButton buttonByPointer (&processor, 10, 1, "buttonbl.png");
    EXPECT_EQ (base.processor, &processor);
    EXPECT_EQ (base.getTooltip(), "Reverb Damp");
    EXPECT_EQ (byPointer.parameterIndex, 12);
    EXPECT_EQ (drawbarByPointer.processor, &processor);
    EXPECT_EQ (trimByPointer.parameterIndex, 24);
    EXPECT_EQ (buttonByPointer.getTooltip(), "Percussion: Lo");

    Brossvane::RadioButton v2 (processor, 9, 2, "buttonrd.png");
    EXPECT_EQ (v2.processor, &processor);
    EXPECT_EQ (v2.parameterIndex, 9);
    EXPECT_EQ (v2.choiceIndex, 2);
    // The button image loads from the named file and is 140 pixels tall.
    EXPECT_EQ (v2.image.getHeight(), 140);
    EXPECT_EQ (v2.getTooltip(), "Vibrato: V2");

    // Panel images load by file name, and a name that does not exist gives an invalid image.
    const juce::Image strip = loadPanelImage ("knob_med40.png");
    ASSERT_TRUE (strip.isValid());
    EXPECT_FALSE (loadPanelImage ("missing.png").isValid());
    // For a 40-pixel frame size, value 1.0 picks frame 62 and 0.5 picks frame 31, which is 0.5 ×
    // 62.
    EXPECT_EQ (filmStripFrameIndex (1.0f, strip, 40), 62);
    EXPECT_EQ (Brossvane::filmStripFrameIndex (0.5f, strip, 40), 31);

    // The transparent canvas shows whether the frame actually drew: after drawing, the centre
    // pixel is no longer fully transparent.
    juce::Image canvas (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (canvas);
    drawFilmStripFrame (g, strip, 40, 62, 0, 0);
    Brossvane::drawFilmStripFrame (g, juce::Image(), 40, 0, 0, 0); // a null image draws nothing
    EXPECT_GT (canvas.getPixelAt (20, 20).getAlpha(), 0);
}

TEST (BrossvaneInterface, EditorAndPanel)
{
    BrossvaneProcessor processor;
    // createEditor returns an owning pointer, and the editor opens 610 pixels wide.
    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
    auto* editor = dynamic_cast<BrossvaneEditor*> (created.get());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 610);
    EXPECT_EQ (editor->tooltipWindow.getName(), "tooltip");

    Brossvane::Panel& panel = editor->panel;
    EXPECT_EQ (&panel.processor, &processor);
    EXPECT_EQ (panel.knobs.size(), 12);
    EXPECT_EQ (panel.drawbars.size(), 9);
    EXPECT_EQ (panel.radioButtons.size(), 7);
    EXPECT_EQ (panel.trims.size(), 2);
    // The panel loads all of its background and decoration images when it is built.
    EXPECT_TRUE (panel.background.isValid() && panel.knurlShadow.isValid() && panel.panelPush.isValid()
                 && panel.credit.isValid() && panel.logo.isValid() && panel.compact.isValid()
                 && panel.circuitBoard.isValid());
    // No read-out is showing at start.
    EXPECT_EQ (panel.readoutControl, nullptr);
    EXPECT_TRUE (panel.readoutText.isEmpty());
    EXPECT_TRUE (panel.readoutBounds.isEmpty());
    EXPECT_FALSE (panel.circuitShown);

    // Setting the processor flag alone changes nothing on screen. applyCircuitView then shows the
    // circuit view and makes the trims visible.
    processor.circuitView = true;
    panel.applyCircuitView();
    EXPECT_TRUE (panel.circuitShown);
    EXPECT_TRUE (panel.trims[0]->isVisible());

    // Knob 8 on the panel drives parameter 19, reverb mix.
    Brossvane::ArtControl& mix = *panel.knobs[8];
    mix.hovered = true;
    // Activity on a hovered control makes it the read-out. The text is the parameter name, two
    // spaces, and the value text.
    panel.onControlActivity (mix);
    EXPECT_EQ (panel.readoutControl, &mix);
    EXPECT_EQ (panel.readoutText, "Reverb Mix  " + parameterValueToText (19, processor.rawParameters[19]->load()));
    mix.hovered = false;
    // Called with a pointer this time. Because the control is no longer hovered, the read-out is
    // cleared.
    panel.onControlActivity (&mix); // leaving the read-out's control clears it
    EXPECT_EQ (panel.readoutControl, nullptr);

    // Menu results count from 1, so result 5 selects program 4. Result 0 leaves the program as it
    // was.
    panel.onProgramMenuResult (5);
    EXPECT_EQ (processor.getCurrentProgram(), 4);
    panel.onProgramMenuResult (0);
    EXPECT_EQ (processor.getCurrentProgram(), 4);
    // The timer tick copies the processor's current program into lastProgram.
    panel.timerCallback();
    EXPECT_EQ (panel.lastProgram, 4);

    // Painting the panel, its overlay and the editor onto a canvas the size of the unscaled panel
    // must all run.
    juce::Image canvas (juce::Image::ARGB, 610, 379, true);
    juce::Graphics g (canvas);
    panel.paint (g);
    panel.paintOverChildren (g);
    editor->paint (g);
    // Doubling the editor to 1220 × 758 scales the panel by a transform of 2 rather than laying it
    // out again.
    editor->setSize (1220, 758);
    editor->resized();
    EXPECT_FLOAT_EQ (panel.getTransform().mat00, 2.0f);
}
