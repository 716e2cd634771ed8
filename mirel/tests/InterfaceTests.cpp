// The product's names and call forms, used the way callers outside the engine use them:
// nested engine types through MirelProcessor, free engine functions without a namespace,
// and each operation in its documented form, with a light check of what it gives.

#include "MirelProcessor.h"
#include "editor/MirelEditor.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

namespace
{
// Compile-time type-equality shorthand, used by every static_assert below to pin exact member
// types.
template <typename A, typename B>
constexpr bool same = std::is_same_v<A, B>;

using P = MirelProcessor;

// Looks up a parameter row by display name. Gives -1 when the name is not in the table.
int row (const char* name) { return P::findParameterRow (name); }
// Reads the live value through the processor's atomic pointer for that row, with an atomic load.
float raw (P& p, const char* name) { return p.rawParameters[(size_t) row (name)]->load(); }
}

//==============================================================================
// Parameter table and module map

static_assert (same<decltype (ParameterInfo::id), const char*>);
static_assert (same<decltype (ParameterInfo::name), const char*>);
static_assert (same<decltype (ParameterInfo::min), float> && same<decltype (ParameterInfo::max), float>);
static_assert (same<decltype (ParameterInfo::defaultValue), float>);
static_assert (same<decltype (ParameterInfo::displayMin), float> && same<decltype (ParameterInfo::displayMax), float>);
static_assert (same<decltype (ParameterInfo::interval), float>);
static_assert (same<decltype (ParameterInfo::choices), const char*>);
static_assert (same<decltype (ParameterInfo::isGlobal), bool>);
// Both counts are pinned, so resizing the parameter table or the module map breaks the build here.
static_assert (std::tuple_size_v<std::decay_t<decltype (kParameterTable)>> == 320);
static_assert (same<P::ModuleIndexMap::value_type, int> && std::tuple_size_v<P::ModuleIndexMap> == 117);

TEST (InterfaceParameterTable, HelpersInTheirDocumentedForms)
{
    // Only building the layout is checked. Nothing inside it is inspected.
    juce::AudioProcessorValueTreeState::ParameterLayout layout = P::createParameterLayout();
    (void) layout;

    // The text for the LFO 1 Rate row at stored value 5 is pinned exactly, including three
    // decimals and the unit.
    const juce::String text = P::parameterValueToText (row ("LFO 1 Rate"), 5.0f);
    EXPECT_EQ (text, "440.000 Hz");

    // Unqualified and P:: calls both resolve. The split is at 5: 4.99 is off, 5 is on, -3 is off
    // and 10 is on.
    EXPECT_FALSE (isSwitchOn (4.99f));
    EXPECT_TRUE (isSwitchOn (5.0f));
    EXPECT_FALSE (P::isSwitchOn (-3.0f));
    EXPECT_TRUE (P::isSwitchOn (10.0f));

    // Lookup is by exact display name. "mono/poly" is row 259, and a name absent from the table
    // gives -1.
    EXPECT_EQ (P::findParameterRow ("mono/poly"), 259);
    EXPECT_EQ (P::findParameterRow ("Osc 1 Sync"), -1);

    // Entry 0 maps to row 270 and entry 5 to -1, a slot with no row. A freshly built map must
    // equal the cached one entry for entry.
    const P::ModuleIndexMap& map = P::getModuleIndexMap();
    EXPECT_EQ (map[0], 270);
    EXPECT_EQ (map[5], -1);
    const P::ModuleIndexMap built = P::buildModuleIndexMap();
    EXPECT_EQ (built, map);

    // The Amp envelope has four rows. The first is 279 and the last is 319, which is the table's
    // final row, since there are 320 rows.
    const auto amp = P::findEnvelopeRows ("Amp");
    ASSERT_EQ (amp.size(), 4u);
    EXPECT_EQ (amp[0], 279);
    EXPECT_EQ (amp[3], 319);
    // An unknown envelope still returns a result whose first slot is -1.
    EXPECT_EQ (P::findEnvelopeRows ("Env 9")[0], -1);

    // Osc 1 Voices has seven choices. The value 4.4 maps to index 3, and index 3 maps back to 4.0.
    const int voices = row ("Osc 1 Voices");
    const juce::StringArray choices = P::getChoiceList (voices);
    EXPECT_EQ (choices.size(), 7);
    const int index = P::getChoiceIndex (voices, 4.4f);
    EXPECT_EQ (index, 3);
    const float value = P::choiceIndexToValue (voices, 3);
    EXPECT_FLOAT_EQ (value, 4.0f);

    // Spot checks of the static tables: wave name 10, the first row's id string, and Portamento
    // flagged as global.
    EXPECT_STREQ (kWaveNames[10], "Cluster 2");
    EXPECT_STREQ (kParameterTable[0].id, "p0000541F");
    EXPECT_TRUE (kParameterTable[(size_t) row ("Portamento")].isGlobal);
}

//==============================================================================
// Processor shell, built-in bank and program selection

static_assert (same<decltype (P::Program::name), juce::String>);
static_assert (same<decltype (P::Program::values), std::vector<float>>);
static_assert (same<decltype (P::Program::trim), float>);
static_assert (same<decltype (P::Bank::name), juce::String>);
static_assert (same<decltype (P::Bank::programs), std::vector<P::Program>>);
static_assert (same<decltype (P::keyboardState), juce::MidiKeyboardState>);
static_assert (same<decltype (P::parameters), juce::AudioProcessorValueTreeState>);
static_assert (same<decltype (P::currentBank), P::Bank>);
static_assert (same<decltype (P::bankIndex), int> && same<decltype (P::bankChanged), bool>);
static_assert (same<decltype (P::currentProgram), std::atomic<int>>);
static_assert (same<decltype (P::trim), std::atomic<float>>);
static_assert (same<std::remove_pointer_t<decltype (P::rawParameters)::value_type>, std::atomic<float>>);
static_assert (std::tuple_size_v<decltype (P::rawParameters)> == 320);

TEST (InterfaceProcessorShell, ProgramsBankAndResources)
{
    // createPluginFilter hands back ownership, and the dynamic_cast shows that the plug-in type is
    // MirelProcessor, not just an AudioProcessor.
    std::unique_ptr<juce::AudioProcessor> created (createPluginFilter());
    auto* processor = dynamic_cast<P*> (created.get());
    ASSERT_NE (processor, nullptr);
    EXPECT_EQ (processor->getName(), "Mirel");

    // There is one factory bank, named as shown, with 128 programs. makeFactoryBankList builds the
    // same shape again.
    const std::vector<P::Bank>& list = P::getFactoryPrograms();
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list[0].name, "Mirel (built in)");
    EXPECT_EQ (P::makeFactoryBankList().front().programs.size(), 128u);

    // Rebuilding from the embedded resources reproduces program 5's name and values exactly.
    const P::Bank fromResources = P::buildFactoryBank();
    ASSERT_EQ (fromResources.programs.size(), 128u);
    EXPECT_EQ (fromResources.programs[5].name, list[0].programs[5].name);
    EXPECT_EQ (fromResources.programs[5].values, list[0].programs[5].values);

    // A line of a name, an empty field and 5: row 0 reads 0, row 1 reads 5, the rest their defaults.
    const char csv[] = "Line,,5\n";
    // The length leaves out the null. The empty second field gives row 0 the value 0 rather than
    // its default. Row 1 reads the 5, rows with no field keep their table defaults, and trim
    // starts at 1.
    const P::Bank small = P::buildFactoryBank (csv, (int) sizeof (csv) - 1, nullptr, 0);
    ASSERT_EQ (small.programs.size(), 1u);
    EXPECT_EQ (small.programs[0].values[0], 0.0f);
    EXPECT_EQ (small.programs[0].values[1], 5.0f);
    EXPECT_EQ (small.programs[0].values[2], kParameterTable[2].defaultValue);
    EXPECT_EQ (small.programs[0].trim, 1.0f);

    // Writes by row clamp to the row's range: 99 becomes Volume's maximum of 6.
    processor->setParameterByIndex (row ("Volume"), 99.0f);
    EXPECT_EQ (raw (*processor, "Volume"), 6.0f);

    // size starts at -1 so both lookups prove they write it: 148991 bytes for the CSV and 0 when
    // nothing matches.
    int size = -1;
    EXPECT_NE (BinaryData::getNamedResource ("factory_csv", size), nullptr);
    EXPECT_EQ (size, 148991);
    EXPECT_EQ (BinaryData::getNamedResource ("", size), nullptr);
    EXPECT_EQ (size, 0);
}

//==============================================================================
// Block processing and global effects

static_assert (same<decltype (P::defaultTempo), double>);
static_assert (same<decltype (P::voiceBank), P::VoiceBank>);
static_assert (same<decltype (P::voiceParams), P::VoiceParams>);
static_assert (same<decltype (P::echo), P::Echo> && same<decltype (P::reverb), P::ReverbUnit>);
static_assert (same<decltype (P::outputDcBlockers)::value_type, P::DcBlocker> && std::tuple_size_v<decltype (P::outputDcBlockers)> == 2);
static_assert (same<decltype (P::voiceMixBuffer), juce::AudioBuffer<float>>);
static_assert (same<decltype (P::modulationBuffer), juce::AudioBuffer<float>>);
static_assert (same<decltype (P::effectBuffer), juce::AudioBuffer<float>>);
static_assert (same<decltype (P::sampleRate), double>);
static_assert (same<decltype (P::pitchBend), float> && same<decltype (P::modWheel), float> && same<decltype (P::channelPressure), float>);
static_assert (same<decltype (P::sustainPedal), bool> && same<decltype (P::lastMonoMode), bool>);
static_assert (same<decltype (P::sustainedKeys)::value_type, int>);
// Four LFO phases held in double precision and five pink-noise generators. Both counts are part of
// the checked interface.
static_assert (same<decltype (P::lfoPhases)::value_type, double> && std::tuple_size_v<decltype (P::lfoPhases)> == 4);
static_assert (same<decltype (P::generatorPink)::value_type, P::PinkNoise> && std::tuple_size_v<decltype (P::generatorPink)> == 5);
static_assert (same<decltype (P::sampleHoldPhase), double> && same<decltype (P::phaserLfoPhase), double>);
static_assert (same<decltype (P::beatPosition), double> && same<decltype (P::sampleHoldValue), float>);
static_assert (same<decltype (P::sampleHoldStep), juce::int64>);
static_assert (same<decltype (P::meterDb)::value_type, std::atomic<float>> && std::tuple_size_v<decltype (P::meterDb)> == 2);
static_assert (same<decltype (P::generatorRandom), juce::Random>);
static_assert (same<decltype (P::DcBlocker::coefficient), float>);
static_assert (same<decltype (P::DcBlocker::previousInput), float> && same<decltype (P::DcBlocker::previousOutput), float>);
static_assert (same<decltype (P::Echo::lineLeft), P::DelayLine> && same<decltype (P::Echo::lineRight), P::DelayLine>);
static_assert (same<decltype (P::Echo::smoothedDelay), float>);
static_assert (same<decltype (P::ReverbUnit::work), juce::AudioBuffer<float>>);

TEST (InterfaceBlockProcessing, EffectsInTheirShortForms)
{
    P::DcBlocker blocker;
    // The default coefficient is 0.999.
    EXPECT_FLOAT_EQ (blocker.coefficient, 0.999f);

    P::Echo echo;
    // -1 marks the delay as not yet smoothed. The first process call replaces it with a positive
    // value.
    EXPECT_EQ (echo.smoothedDelay, -1.0f);
    echo.prepare (48000.0);
    // Worked size: 2.75 s at 48 kHz is 132000 samples, plus 4 spare, so each line holds 132004.
    EXPECT_EQ (echo.lineLeft.buffer.size(), (size_t) (2.75 * 48000.0) + 4);
    echo.clear();
    // Processing is in place. With the controls unset, the all-ones input comes out as 0 at the
    // last sample.
    std::vector<float> left (64, 1.0f), right (64, 1.0f);
    echo.process (left.data(), right.data(), 64); // its controls unset: mix 0, no wet output
    EXPECT_EQ (left[63], 0.0f);
    EXPECT_GT (echo.smoothedDelay, 0.0f);

    P::ReverbUnit reverb;
    reverb.prepare (48000.0, 64);
    // prepare sizes a two-channel work buffer for the given block length.
    EXPECT_EQ (reverb.work.getNumChannels(), 2);
    std::vector<float> in (64, 0.0f), outLeft (64, 1.0f), outRight (64, 1.0f);
    // The same silent input feeds both channels. Outputs that held 1 are overwritten with 0, so
    // the unit writes its output rather than adding to it.
    reverb.process (in.data(), in.data(), outLeft.data(), outRight.data(), 64);
    EXPECT_EQ (outLeft[0], 0.0f);
    EXPECT_EQ (outRight[63], 0.0f);

    // The processor's own echo reads its controls from construction on, before any prepareToPlay.
    P processor;
    // Echo Time 0.001 s and Echo Mix 10 at a 1 kHz rate should put the impulse one sample later at
    // full level, even though prepareToPlay has not run.
    processor.setParameterByIndex (row ("Echo Time"), 0.001f);
    processor.setParameterByIndex (row ("Echo Mix"), 10.0f);
    processor.echo.prepare (1000.0);
    std::vector<float> impulse (8, 0.0f), silent (8, 0.0f);
    impulse[0] = 1.0f;
    processor.echo.process (impulse.data(), silent.data(), 8);
    EXPECT_FLOAT_EQ (impulse[1], 1.0f); // the 1 ms delay at 1 kHz: one sample later, at full wet level

    // Construction defaults: tempo 120, sampleHoldStep -1 before any step has been taken, and both
    // meters at -60 dB.
    EXPECT_EQ (processor.defaultTempo, 120.0);
    EXPECT_EQ (processor.sampleHoldStep, -1);
    EXPECT_EQ (processor.meterDb[0].load(), -60.0f);
    // prepareToPlay records the rate and sizes the voice mix buffer at 32 samples for a block of
    // 16.
    processor.prepareToPlay (48000.0, 16);
    EXPECT_EQ (processor.sampleRate, 48000.0);
    EXPECT_EQ (processor.voiceMixBuffer.getNumSamples(), 32);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    // processBlock consumes the MIDI, so the buffer is empty afterwards, and note 60 lands on
    // voice 0.
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_EQ (processor.voiceBank.voices[0].note, 60);
}

//==============================================================================
// Voice bank and note handling

static_assert (same<decltype (P::VoiceBank::voices)::value_type, P::Voice> && std::tuple_size_v<decltype (P::VoiceBank::voices)> == 9);
static_assert (same<decltype (P::VoiceBank::heldKeys)::value_type, int>);
static_assert (same<decltype (P::VoiceBank::keyVelocity)::value_type, float> && std::tuple_size_v<decltype (P::VoiceBank::keyVelocity)> == 128);
static_assert (same<decltype (P::VoiceBank::ageCounter), std::uint32_t>);
static_assert (same<decltype (P::VoiceBank::lastPitch), float> && same<decltype (P::VoiceBank::sampleRate), double>);
// allocateVoice returns a reference into voices, so its result can be compared by address.
static_assert (same<decltype (std::declval<P::VoiceBank&>().allocateVoice()), P::Voice&>);

TEST (InterfaceVoiceBank, NotesThroughTheBankAndTheDispatch)
{
    P::VoiceParams params;
    params.sampleRate = 48000.0;
    P::VoiceBank bank;
    bank.prepare (48000.0);
    // -1 means no note has set a pitch yet.
    EXPECT_EQ (bank.lastPitch, -1.0f);

    // On a fresh bank the first free voice is voices[0].
    P::Voice& free = bank.allocateVoice();
    EXPECT_EQ (&free, &bank.voices[0]);

    // noteOn stores the velocity under its key and sets lastPitch. Note 69 gives 5.0, and in the
    // voice test note 81, twelve notes higher, gives 6.0.
    bank.noteOn (69, 10.0f, params);
    EXPECT_EQ (bank.keyVelocity[69], 10.0f);
    EXPECT_EQ (bank.voices[0].note, 69);
    EXPECT_EQ (bank.lastPitch, 5.0f);
    std::vector<float> left (32, 0.0f), right (32, 0.0f);
    bank.render (left.data(), right.data(), 0, 32, params);
    // noteOff clears the sounding voice's gate.
    bank.noteOff (69, params);
    EXPECT_FALSE (bank.voices[0].gate);

    // With mono set and keys 60 and 64 held, playMonoNote sounds 64 on voice 0.
    params.mono = true;
    bank.heldKeys = { 60, 64 };
    bank.playMonoNote (params, false);
    EXPECT_EQ (bank.voices[0].note, 64);
    // allNotesOff empties heldKeys and frees voice 0 by setting its note to -1.
    bank.allNotesOff();
    EXPECT_TRUE (bank.heldKeys.empty());
    EXPECT_EQ (bank.voices[0].note, -1);

    P processor;
    // Wheel value 8192 is the centre of the 14-bit MIDI pitch-wheel range, so it gives zero bend.
    processor.handleMidiMessage (juce::MidiMessage::pitchWheel (1, 8192));
    EXPECT_EQ (processor.pitchBend, 0.0f);
    // Controller 1 at 127 sets modWheel to 1 and the snapshot's wheel to 10, so the snapshot holds
    // the wheel on a 0 to 10 scale.
    processor.handleMidiMessage (juce::MidiMessage::controllerEvent (1, 1, 127));
    EXPECT_FLOAT_EQ (processor.modWheel, 1.0f);
    EXPECT_FLOAT_EQ (processor.voiceParams.wheel, 10.0f);
}

//==============================================================================
// Synthesis voice and parameter snapshot

static_assert (same<decltype (P::VoiceParams::sampleRate), double>);
static_assert (std::tuple_size_v<decltype (P::VoiceParams::osc)> == 2);
static_assert (same<decltype (P::VoiceParams::osc[0].wave), int> && same<decltype (P::VoiceParams::osc[0].voices), int>);
static_assert (same<decltype (P::VoiceParams::osc[0].detune), float> && same<decltype (P::VoiceParams::osc[0].tune), float>);
static_assert (same<decltype (P::VoiceParams::osc[0].sync), bool>);
static_assert (same<decltype (P::VoiceParams::osc3Octave), float>);
static_assert (std::tuple_size_v<decltype (P::VoiceParams::red)> == 16 && std::tuple_size_v<decltype (P::VoiceParams::green)> == 16);
static_assert (same<decltype (P::VoiceParams::noiseColour), float>);
static_assert (same<decltype (P::VoiceParams::ringIn1), int> && same<decltype (P::VoiceParams::ringIn2), int>);
static_assert (std::tuple_size_v<decltype (P::VoiceParams::mix)> == 5);
static_assert (same<decltype (P::VoiceParams::mix[0].level), float> && same<decltype (P::VoiceParams::mix[0].pan), float>);
static_assert (same<decltype (P::VoiceParams::mix[0].route), int>);
static_assert (same<decltype (P::VoiceParams::mix[0].ensembleSend), float> && same<decltype (P::VoiceParams::mix[0].phaserSend), float>);
static_assert (same<decltype (P::VoiceParams::ensembleOn), bool> && same<decltype (P::VoiceParams::phaserOn), bool>);
static_assert (same<decltype (P::VoiceParams::ensembleMix), float> && same<decltype (P::VoiceParams::ensembleDetune), float>);
static_assert (same<decltype (P::VoiceParams::ensembleReturn), float> && same<decltype (P::VoiceParams::ensembleRoute), int>);
static_assert (same<decltype (P::VoiceParams::phaserMod), float> && same<decltype (P::VoiceParams::phaserShift), float>);
static_assert (same<decltype (P::VoiceParams::phaserDepth), float> && same<decltype (P::VoiceParams::phaserReturn), float>);
static_assert (same<decltype (P::VoiceParams::phaserRoute), int>);
static_assert (std::tuple_size_v<decltype (P::VoiceParams::filter)> == 2);
static_assert (same<decltype (P::VoiceParams::filter[0].cutoff1), float> && same<decltype (P::VoiceParams::filter[0].cutoff2), float>);
static_assert (same<decltype (P::VoiceParams::filter[0].cutoff3), float> && same<decltype (P::VoiceParams::filter[0].resonance), float>);
static_assert (same<decltype (P::VoiceParams::filter[0].mix2), float> && same<decltype (P::VoiceParams::filter[0].mix3), float>);
static_assert (same<decltype (P::VoiceParams::series), bool>);
static_assert (std::tuple_size_v<decltype (P::VoiceParams::envelope)> == 3);
static_assert (same<decltype (P::VoiceParams::amp.attack), float> && same<decltype (P::VoiceParams::amp.decay), float>);
static_assert (same<decltype (P::VoiceParams::amp.sustain), float> && same<decltype (P::VoiceParams::amp.release), float>);
static_assert (same<decltype (P::VoiceParams::volume), float>);
static_assert (same<decltype (P::VoiceParams::mainMatrix), std::vector<P::MatrixEntry>>);
static_assert (same<decltype (P::VoiceParams::panMatrix), std::vector<P::MatrixEntry>>);
static_assert (std::tuple_size_v<decltype (P::VoiceParams::lfoDelay)> == 4);
static_assert (same<decltype (P::VoiceParams::bend), float> && same<decltype (P::VoiceParams::glideTime), float>);
static_assert (same<decltype (P::VoiceParams::mono), bool> && same<decltype (P::VoiceParams::retrigger), bool>);
static_assert (same<decltype (P::VoiceParams::notePriority), int>);
// The four LFO inputs, sample-and-hold and phaser LFO are held as pointers to float, not as
// values.
static_assert (same<decltype (P::VoiceParams::lfo)::value_type, const float*> && std::tuple_size_v<decltype (P::VoiceParams::lfo)> == 4);
static_assert (same<decltype (P::VoiceParams::sampleHold), const float*> && same<decltype (P::VoiceParams::phaserLfo), const float*>);
static_assert (same<decltype (P::VoiceParams::wheel), float> && same<decltype (P::VoiceParams::pressure), float>);
static_assert (same<decltype (P::MatrixEntry::source), int> && same<decltype (P::MatrixEntry::destination), int>);
static_assert (same<decltype (P::MatrixEntry::amount), float>);
static_assert (same<decltype (P::Envelope::stage), int> && same<decltype (P::Envelope::level), float>);
static_assert (same<decltype (P::Envelope::attackStep), float> && same<decltype (P::Envelope::decayCoef), float>);
static_assert (same<decltype (P::Envelope::releaseCoef), float> && same<decltype (P::Envelope::sustain), float>);
static_assert (same<decltype (P::Voice::note), int> && same<decltype (P::Voice::age), std::uint32_t>);
static_assert (same<decltype (P::Voice::index), int> && same<decltype (P::Voice::pitch), float>);
static_assert (same<decltype (P::Voice::sampleRate), double> && same<decltype (P::Voice::targetPitch), float>);
static_assert (same<decltype (P::Voice::velocity), float> && same<decltype (P::Voice::glideCoef), float>);
static_assert (same<decltype (P::Voice::gate), bool> && same<decltype (P::Voice::time), double>);
static_assert (std::tuple_size_v<decltype (P::Voice::lfoFade)> == 4);
// Each of the two unison oscillators keeps seven phases, the same count the free wavetable
// functions take.
static_assert (std::tuple_size_v<decltype (P::Voice::unisonPhases1)> == 7 && std::tuple_size_v<decltype (P::Voice::unisonPhases2)> == 7);
static_assert (same<decltype (P::Voice::masterPhase), float> && same<decltype (P::Voice::osc3Phase), float>);
static_assert (same<decltype (P::Voice::noise), P::PinkNoise>);
static_assert (same<decltype (P::Voice::osc2Dc), P::DcBlocker> && same<decltype (P::Voice::osc3Dc), P::DcBlocker>);
static_assert (same<decltype (P::Voice::envelopes)::value_type, P::Envelope> && std::tuple_size_v<decltype (P::Voice::envelopes)> == 3);
static_assert (same<decltype (P::Voice::ampEnvelope), P::Envelope>);
static_assert (same<std::decay_t<decltype (P::Voice::filters[0][0])>, P::FilterChannel>);
static_assert (same<decltype (P::Voice::ensemble), P::Ensemble> && same<decltype (P::Voice::phaser), P::Phaser>);
static_assert (same<decltype (P::Voice::coefCountdown), int>);
// dest has 11 slots and panDest has 5. kCentredSources also has 11 entries.
static_assert (std::tuple_size_v<decltype (P::Voice::dest)> == 11 && std::tuple_size_v<decltype (P::Voice::panDest)> == 5);
static_assert (std::tuple_size_v<decltype (P::Voice::harmonics)> == 16);
static_assert (same<decltype (P::Voice::rng), juce::Random>);

TEST (InterfaceVoice, SnapshotEnvelopeAndVoiceOperations)
{
    // Entry 0 of kCentredSources is set and entry 3 is clear.
    EXPECT_TRUE (P::kCentredSources[0]);
    EXPECT_FALSE (P::kCentredSources[3]);
    EXPECT_EQ (kCentredSources.size(), 11u);
    // clampRoute limits a route to 0 to 2: 7 gives 2 and -1 gives 0.
    EXPECT_EQ (P::clampRoute (7), 2);
    EXPECT_EQ (clampRoute (-1), 0);

    P processor;
    P::VoiceParams fromMember, fromStatic;
    // The member and static forms of updateVoiceParams fill equal snapshots, and volume is taken
    // from the Volume row's raw value.
    processor.updateVoiceParams (fromMember);
    P::updateVoiceParams (processor, fromStatic);
    EXPECT_EQ (fromStatic.volume, fromMember.volume);
    EXPECT_EQ (fromStatic.volume, raw (processor, "Volume"));

    P::Envelope envelope;
    // A zero attack still gives a step of 1/96, reaching full level in 96 samples, which is 2 ms
    // at 48 kHz. Sustain 10 maps to 1.0, and setup leaves the stage at 0.
    envelope.setup (0.0f, 0.0f, 10.0f, 0.0f, 48000.0);
    EXPECT_FLOAT_EQ (envelope.attackStep, 1.0f / 96.0f);
    EXPECT_EQ (envelope.sustain, 1.0f);
    EXPECT_EQ (envelope.stage, 0);

    std::array<float, 7> phases;
    phases.fill (0.5f);
    juce::Random rng (3);
    // Even when every phase starts at 0.5, the first one is reset to 0.
    randomiseUnisonPhases (phases, rng);
    EXPECT_EQ (phases[0], 0.0f);

    P::VoiceParams p;
    p.sampleRate = 48000.0;
    // The amp envelope gets attack -1, no decay or release time and full sustain. Mixer channel 0
    // and volume are both at 10.
    p.amp = { -1.0f, 0.0f, 10.0f, 0.0f };
    p.mix[0].level = 10.0f;
    p.volume = 10.0f;
    P::Voice voice;
    voice.index = 2;
    voice.prepare (48000.0);

    // Static and member forms take the same arguments, with the voice passed first in the static
    // form. Note 81 targets pitch 6.0 and opens the gate.
    P::Voice::startNote (voice, 81, 10.0f, -1.0f, p, false);
    EXPECT_EQ (voice.note, 81);
    EXPECT_FLOAT_EQ (voice.targetPitch, 6.0f);
    EXPECT_TRUE (voice.gate);
    std::vector<float> left (32, 0.0f), right (32, 0.0f);
    // Both render forms add into the same buffers over samples 0 to 32.
    P::Voice::render (voice, left.data(), right.data(), 0, 32, p);
    voice.render (left.data(), right.data(), 0, 32, p);
    P::Voice::updateFilterCoefficients (voice, p, 0.0f, 0.0f);
    voice.updateFilterCoefficients (p, 0.0f, 0.0f);
    // release drops the gate and moves the amp envelope to stage 4.
    P::Voice::release (voice);
    EXPECT_FALSE (voice.gate);
    EXPECT_EQ (voice.ampEnvelope.stage, 4);
    voice.startNote (60, 5.0f, -1.0f, p, false);
    voice.release();
    EXPECT_FALSE (voice.gate);
    // Unlike release, kill frees the voice (note -1) and returns the amp envelope to stage 0.
    P::Voice::kill (voice);
    EXPECT_EQ (voice.note, -1);
    voice.startNote (60, 5.0f, -1.0f, p, false);
    voice.kill();
    EXPECT_EQ (voice.ampEnvelope.stage, 0);
}

//==============================================================================
// Oscillators, wavetables and noise

static_assert (same<decltype (P::PinkNoise::seed), std::uint32_t>);
static_assert (same<decltype (P::PinkNoise::b0), float> && same<decltype (P::PinkNoise::b6), float>);

TEST (InterfaceOscillators, FreeFunctionsWithoutANamespace)
{
    const auto& store = getWavetables();
    // Eleven tables of ten levels. Indexing and level() agree, and sample 2048 repeats sample 0.
    EXPECT_EQ (store.size(), 11);
    EXPECT_EQ (store[0].size(), 10);
    EXPECT_EQ (store[3][4], store.level (3, 4));
    EXPECT_EQ (store[1][2][2048], store[1][2][0]); // the guard sample

    P::WavetableStore rebuilt;
    buildWavetables (rebuilt);
    // A fresh build must match the cached store sample for sample.
    EXPECT_EQ (rebuilt.samples, store.samples);

    // Wave 1's harmonic 2 has amplitude 0.5, and mipLevelFor maps 0.45 to level 9.
    EXPECT_FLOAT_EQ (basicWaveHarmonic (1, 2), 0.5f);
    EXPECT_EQ (mipLevelFor (0.45f), 9);
    EXPECT_NEAR (readWavetableLevel (store[0][0], 0.25f), 1.0f, 1e-4f);
    std::array<float, 2049> ramp {};
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) i;
    // Worked read: (0.5 + 0.25/2048) × 2048 = 1024.25, which lies a quarter of the way from
    // ramp[1024] to ramp[1025].
    EXPECT_FLOAT_EQ (readWavetableLevel (ramp, 0.5f + 0.25f / 2048.0f), 1024.25f);
    const std::vector<float> rampVector (ramp.begin(), ramp.end());
    // Phase 1.0 reads index 2048 exactly, which the extra sample provides. A vector is accepted
    // the same way as an array.
    EXPECT_FLOAT_EQ (readWavetableLevel (rampVector, 1.0f), 2048.0f); // the guard sample's end of the last span

    std::array<float, 7> phases {};
    // The sample is read before the phase moves. Phase 0 gives about 0, and the next call, at
    // 0.25, gives 5.
    const float first = renderWavetableOscillator (phases, 0, 1, 0.0f, 0.25f, false);
    EXPECT_NEAR (first, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ (phases[0], 0.25f);
    EXPECT_NEAR (renderWavetableOscillator (phases, 0, 1, 0.0f, 0.25f, false), 5.0f, 1e-3f);

    // A plain array of seven phases: the same samples, the same advance.
    float plain[7] = { 0.25f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    // Voices at 0.25 and 0.5 read 1 and 0. The sum times 5, divided by the square root of 2
    // voices, is 5/√2, and each phase then gains 0.25.
    EXPECT_NEAR (renderWavetableOscillator (plain, 0, 2, 0.0f, 0.25f, false), 5.0f / std::sqrt (2.0f), 1e-3f);
    EXPECT_FLOAT_EQ (plain[0], 0.5f);
    EXPECT_FLOAT_EQ (plain[1], 0.75f);
    juce::Random seeded (4), again (4);
    std::array<float, 7> fromArray {};
    randomiseUnisonPhases (fromArray, seeded);
    // Seeds equal, so draws equal: the plain array and the std::array get the same last phase, and
    // each first phase is 0.
    randomiseUnisonPhases (plain, again);
    EXPECT_EQ (plain[0], 0.0f);
    EXPECT_EQ (plain[6], fromArray[6]);

    const auto& sine = getSineTable();
    // The sine table has 4097 entries. Sine at a quarter turn and cosine at zero both read 1.
    EXPECT_EQ (sine.size(), 4097u);
    EXPECT_NEAR (readSine (sine, 0.25f), 1.0f, 1e-6f);
    EXPECT_NEAR (readCosine (sine, 0.0f), 1.0f, 1e-6f);

    std::array<float, 16> levels {};
    levels[0] = 10.0f;
    float phase = 0.25f;
    // Harmonic 1 alone at level 10, read at phase 0.25, gives 5. The phase then gains the 0.01
    // increment.
    EXPECT_NEAR (renderHarmonicOscillator (phase, levels, 0.01f), 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ (phase, 0.26f);

    juce::Random random (1);
    P::PinkNoise pink;
    // The generator's seed starts at 22222. Its first output is nonzero and under 1.5 in
    // magnitude.
    EXPECT_EQ (pink.seed, 22222u);
    // At phase 0, shape 3 gives -1 and shape 1 gives 1.
    EXPECT_EQ (P::lfoWave (3, 0.0f, random, pink), -1.0f);
    EXPECT_EQ (P::lfoWave (1, 0.0f, random, pink), 1.0f);
    const float noise = pink.next();
    EXPECT_NE (noise, 0.0f);
    EXPECT_LT (std::abs (noise), 1.5f);
}

//==============================================================================
// Voice filters and effect units

static_assert (same<decltype (P::DelayLine::buffer), std::vector<float>> && same<decltype (P::DelayLine::writePos), int>);
// Thirty floats exactly, so the channel's layout cannot change without breaking the build.
static_assert (sizeof (P::FilterChannel) == 30 * sizeof (float));
static_assert (same<decltype (P::EnsembleStage::line), P::DelayLine> && same<decltype (P::EnsembleStage::maxDelay), float>);
static_assert (std::tuple_size_v<decltype (P::EnsembleStage::phases)> == 2);

TEST (InterfaceFilters, UnitsInTheirDocumentedForms)
{
    P::DelayLine line;
    // The buffer must be sized before writing. Here it holds 8 samples.
    line.buffer.assign (8, 0.0f);
    line.write (1.0f);
    line.write (2.0f);
    // After writes of 1 and 2, delay 1 reads 2 and delay 0.5 also reads 2. Delay 1.5 interpolates
    // halfway between 2 and 1, giving 1.5.
    EXPECT_EQ (line.read (1.0f), 2.0f);
    EXPECT_EQ (line.read (0.5f), 2.0f);
    EXPECT_EQ (line.read (1.5f), 1.5f);

    P::FilterChannel channel;
    EXPECT_EQ (channel.process (0.0f, 0.0f, 0.0f), 0.0f);

    P::EnsembleStage stage;
    // 2880 is 0.06 s at 48 kHz. prepare at 44100 gives 0.06 × 44100 = 2646.
    EXPECT_EQ (stage.maxDelay, 2880.0f);
    stage.prepare (44100.0);
    EXPECT_FLOAT_EQ (stage.maxDelay, 0.06f * 44100.0f);
    stage.phases = { 0.3f, 0.7f };
    // clear sets the two phases to 0 and 0.5 regardless of what they held.
    stage.clear();
    EXPECT_EQ (stage.phases[0], 0.0f);
    EXPECT_EQ (stage.phases[1], 0.5f);
    // Silent input through a cleared line stays silent.
    const float out = stage.process (0.0f, 1.001f, 1.0f / 1.001f);
    EXPECT_EQ (out, 0.0f);

    P::Ensemble ensemble;
    ensemble.prepare (48000.0);
    ensemble.clear();
    const auto [ensembleLeft, ensembleRight] = ensemble.process (1.0f, -1.0f, 0.05f, 0.0f);
    EXPECT_EQ (ensembleLeft, 1.0f); // mix 0 passes the input
    EXPECT_EQ (ensembleRight, -1.0f);

    P::Phaser phaser;
    phaser.prepare (48000.0);
    phaser.clear();
    // Zero input through a cleared phaser gives zero output with these control values.
    const auto [phaserLeft, phaserRight] = phaser.process (0.0f, 0.0f, 5.0f, 3.0f, 4.0f, 5.0f);
    EXPECT_EQ (phaserLeft, 0.0f);
    EXPECT_EQ (phaserRight, 0.0f);
}

//==============================================================================
// Plug-in state, patch and bank files

TEST (InterfaceFiles, DocumentsAndBankOperations)
{
    P processor;
    P::Program program;
    // storeCurrentValues writes one value per parameter row, 320 in all.
    processor.storeCurrentValues (program);
    ASSERT_EQ (program.values.size(), 320u);
    program.name = "Probe";
    program.trim = 2.0f;

    // The patch element is tagged MirelPatch, and reading it back restores the name and values.
    const std::unique_ptr<juce::XmlElement> xml = P::programToXml (program);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("MirelPatch"));
    P::Program back;
    EXPECT_TRUE (P::programFromXml (*xml, back));
    EXPECT_EQ (back.name, "Probe");
    EXPECT_EQ (back.values, program.values);

    P::Bank bank;
    bank.name = "Two";
    bank.programs = { program, program };
    // A two-program bank goes to XML text and parses back into two programs.
    const juce::String text = P::bankToXmlText (bank, 1);
    P::Bank parsed;
    juce::String error;
    EXPECT_TRUE (P::parseBankXml (text, parsed, error));
    EXPECT_EQ (parsed.programs.size(), 2u);
    // Text that is not bank XML fails and sets the message shown.
    EXPECT_FALSE (P::parseBankXml ("junk", parsed, error));
    EXPECT_EQ (error, "This is not a Mirel bank.");

    const juce::TemporaryFile patch (".mirelpatch"), bankFile (".mirelbank");
    // Each save-then-load pair goes through temporary files with the plug-in's extensions.
    EXPECT_TRUE (processor.savePatchFile (patch.getFile()));
    EXPECT_TRUE (processor.loadPatchFile (patch.getFile()));
    EXPECT_TRUE (processor.saveBankFile (bankFile.getFile()));
    EXPECT_TRUE (processor.loadBankFile (bankFile.getFile(), error));
    // A bank loaded from a file has index -1 and is marked changed.
    EXPECT_EQ (processor.bankIndex, -1);
    EXPECT_TRUE (processor.bankChanged);

    // Copying moves the current program to slot 1. Reverting restores bank index 0 and clears the
    // change flag.
    processor.copyProgramToNextSlot();
    EXPECT_EQ (processor.getCurrentProgram(), 1);
    processor.revertToBuiltInBank();
    EXPECT_EQ (processor.bankIndex, 0);
    EXPECT_FALSE (processor.bankChanged);

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    P restored;
    // A fresh processor restored from the saved state starts at program 0.
    restored.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (restored.getCurrentProgram(), 0);
}

//==============================================================================
// Editor and panel

static_assert (same<decltype (MirelEditor::panel), MirelPanel>);
static_assert (same<decltype (MirelPanel::controls), juce::OwnedArray<ArtControl>>);
static_assert (same<decltype (MirelPanel::processor), MirelProcessor&>);
static_assert (same<decltype (MirelPanel::background), juce::Image>);
static_assert (same<decltype (MirelPanel::nameArea), juce::Rectangle<int>>);
static_assert (same<decltype (MirelPanel::programText), juce::String>);
static_assert (same<decltype (MirelPanel::chooser), std::unique_ptr<juce::FileChooser>>);
static_assert (same<decltype (MirelPanel::tooltipWindow), juce::TooltipWindow>);
// The dirty flag is atomic. The panel is both a Timer and a listener on the parameter tree.
static_assert (same<decltype (MirelPanel::displayDirty), std::atomic<bool>>);
static_assert (std::is_base_of_v<juce::Timer, MirelPanel> && std::is_base_of_v<juce::AudioProcessorValueTreeState::Listener, MirelPanel>);

TEST (InterfaceEditor, EditorAndPanelMembers)
{
    P processor;
    // createEditor returns a base editor owned here. The cast confirms it is a MirelEditor holding
    // the panel.
    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
    auto* editor = dynamic_cast<MirelEditor*> (created.get());
    ASSERT_NE (editor, nullptr);

    MirelPanel& panel = editor->panel;
    EXPECT_EQ (&panel.processor, &processor);
    EXPECT_EQ (panel.controls.size(), 263);
    // The name area's bounds are pinned in pixels.
    EXPECT_EQ (panel.nameArea, juce::Rectangle<int> (251, 16, 117, 19));
    // Program 0 is shown numbered 001, followed by a space.
    EXPECT_TRUE (panel.programText.startsWith ("001 "));
    EXPECT_TRUE (panel.background.isValid());
    // No chooser exists until a file dialog is requested.
    EXPECT_EQ (panel.chooser, nullptr);

    // A parameter change sets displayDirty, and the next timerCallback clears it.
    panel.parameterChanged (kParameterTable[131].id, 1.0f);
    EXPECT_TRUE (panel.displayDirty.load());
    panel.timerCallback();
    EXPECT_FALSE (panel.displayDirty.load());

    // An unknown command is ignored and does not fail.
    panel.runCommand ("no such command");
    // Menu result 3 selects program 2, so each menu id is one above its program number. A result
    // of 0 on either menu changes nothing.
    panel.onPatchMenuResult (3);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
    panel.onPatchMenuResult (0);
    panel.onBankMenuResult (0);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
}

// The menus and choosers open asynchronously; their forms are checked without opening them.
static_assert (same<decltype (&MirelPanel::showPatchMenu), void (MirelPanel::*)()>);
static_assert (same<decltype (&MirelPanel::showBankMenu), void (MirelPanel::*)()>);
static_assert (same<decltype (&MirelPanel::chooseLoadPatchFile), void (MirelPanel::*)()>);
static_assert (same<decltype (&MirelPanel::chooseSavePatchFile), void (MirelPanel::*)()>);
static_assert (same<decltype (&MirelPanel::chooseLoadBankFile), void (MirelPanel::*)()>);
static_assert (same<decltype (&MirelPanel::chooseSaveBankFile), void (MirelPanel::*)()>);
// Putting the four callbacks in one array checks that each takes the finished chooser by const
// reference.
[[maybe_unused]] constexpr void (MirelPanel::*chooserHandlers[])(const juce::FileChooser&) = {
    &MirelPanel::onLoadPatchChosen, &MirelPanel::onSavePatchChosen, &MirelPanel::onLoadBankChosen, &MirelPanel::onSaveBankChosen
};

//==============================================================================
// ArtControl and control table

static_assert (same<decltype (ControlInfo::kind), const char*> && same<decltype (ControlInfo::imageName), const char*>);
static_assert (same<decltype (ControlInfo::frames), int> && same<decltype (ControlInfo::x), int>);
static_assert (same<decltype (ControlInfo::y), int> && same<decltype (ControlInfo::width), int>);
static_assert (same<decltype (ControlInfo::height), int> && same<decltype (ControlInfo::parameterRow), int>);
static_assert (same<decltype (ControlInfo::subIndex), int> && same<decltype (ControlInfo::command), const char*>);
// The control table has 264 rows.
static_assert (std::tuple_size_v<std::decay_t<decltype (kControlTable)>> == 264);
static_assert (same<std::decay_t<decltype (ArtControl::kind)>, juce::String> && same<std::decay_t<decltype (ArtControl::command)>, juce::String>);
static_assert (same<std::decay_t<decltype (ArtControl::parameterIndex)>, int> && same<std::decay_t<decltype (ArtControl::subIndex)>, int>);
static_assert (same<decltype (ArtControl::parameter), juce::RangedAudioParameter*>);
static_assert (same<decltype (ArtControl::pressed), bool>);
// Each control holds references to its processor and panel, so both must outlive it.
static_assert (same<decltype (ArtControl::processor), MirelProcessor&> && same<decltype (ArtControl::panel), MirelPanel&>);
static_assert (same<std::decay_t<decltype (ArtControl::info)>, ControlInfo>);
static_assert (same<decltype (ArtControl::attachment), std::unique_ptr<juce::ParameterAttachment>>);
static_assert (same<decltype (ArtControl::image), juce::Image> && same<decltype (ArtControl::gridImage), juce::Image>);
static_assert (same<decltype (ArtControl::ringImage), juce::Image>);
static_assert (same<decltype (ArtControl::numFrames), int> && same<decltype (ArtControl::frameHeight), int>);
static_assert (same<decltype (ArtControl::gestureStart), float> && same<decltype (ArtControl::gestureRow), int>);
static_assert (same<decltype (ArtControl::gestureActive), bool>);
static_assert (std::is_base_of_v<juce::SettableTooltipClient, ArtControl>);

TEST (InterfaceArtControl, ControlMembersAndOperations)
{
    P processor;
    MirelPanel panel (processor);
    ArtControl* volume = nullptr;
    ArtControl* matrix = nullptr;
    ArtControl* scope = nullptr;
    // Finds the Volume knob and the first matrix by kind. For scopes, the last one found is kept.
    for (auto* c : panel.controls)
    {
        if (c->kind == "knob" && c->parameterIndex == row ("Volume")) volume = c;
        if (c->kind == "matrix" && matrix == nullptr) matrix = c;
        if (c->kind == "scope") scope = c;
    }
    ASSERT_NE (volume, nullptr);
    ASSERT_NE (matrix, nullptr);
    ASSERT_NE (scope, nullptr);

    EXPECT_EQ (&volume->processor, &processor);
    EXPECT_EQ (&volume->panel, &panel);
    EXPECT_NE (volume->parameter, nullptr);
    EXPECT_NE (volume->attachment, nullptr);
    // The Volume knob's image has 61 frames, each 60 pixels tall.
    EXPECT_EQ (volume->numFrames, 61);
    EXPECT_EQ (volume->frameHeight, 60);
    EXPECT_STREQ (volume->info.imageName, "default_Knob60_png");
    EXPECT_FALSE (volume->pressed);
    EXPECT_FALSE (volume->gestureActive);
    // No gesture has started, so gestureRow is -1 and gestureStart is 0.
    EXPECT_EQ (volume->gestureRow, -1);
    EXPECT_EQ (volume->gestureStart, 0.0f);
    // The scope loads both grid and ring images. The matrix has no single parameter.
    EXPECT_TRUE (scope->gridImage.isValid());
    EXPECT_TRUE (scope->ringImage.isValid());
    EXPECT_EQ (matrix->parameter, nullptr);

    // Proportion 0.5 maps to the plain value 3.0 on Volume's range, whose top is 6, and reads back
    // as 0.5.
    volume->setProportion (0.5f, false);
    EXPECT_FLOAT_EQ (volume->getPlainValue(), 3.0f);
    EXPECT_FLOAT_EQ (volume->getProportion(), 0.5f);
    // setPlainValue writes through to the processor's raw value.
    volume->setPlainValue (6.0f, false);
    EXPECT_FLOAT_EQ (raw (processor, "Volume"), 6.0f);
    // A control can set any row by index, not only its own.
    volume->setParameterByIndex (row ("Volume"), 1.5f, false);
    EXPECT_FLOAT_EQ (raw (processor, "Volume"), 1.5f);
    volume->onParameterValueChanged (1.5f);
    volume->updateTooltip();
    // The tooltip shows the name and the value to two decimals.
    EXPECT_EQ (volume->getTooltip(), "Volume: 1.50");
    EXPECT_FALSE (volume->isLit());

    // In the matrix, the cell at (21, 19) is one past parameterIndex plus subIndex. The knob gives
    // its own parameterIndex at (0, 0).
    EXPECT_EQ (matrix->cellIndexAt ({ 21, 19 }), matrix->parameterIndex + matrix->subIndex + 1);
    EXPECT_EQ (volume->cellIndexAt ({ 0, 0 }), volume->parameterIndex);

    // Sets Osc 3 Green 1 to 10 and the next fifteen rows to 0. This relies on the sixteen rows
    // being consecutive.
    for (int n = 0; n < 16; ++n)
        volume->setParameterByIndex (row ("Osc 3 Green 1") + n, n == 0 ? 10.0f : 0.0f, false);
    // The member and free forms of computeHarmonicPreview give the same 64 samples.
    const std::array<float, 64> preview = scope->computeHarmonicPreview();
    EXPECT_EQ (preview, computeHarmonicPreview (processor));
    EXPECT_NEAR (preview[16], 1.0f, 1e-6f); // one sine period, peak 1 a quarter of the way in

    // Lookup by resource name accepts a C string or a String, and an unknown name gives an invalid
    // image.
    EXPECT_TRUE (ArtControl::loadResourceImage ("default_TinyLED_png").isValid());
    EXPECT_TRUE (ArtControl::loadResourceImage (juce::String ("default_TinyLED_png")).isValid());
    EXPECT_FALSE (ArtControl::loadResourceImage ("no_such_png").isValid());
    // commandTooltips maps command names to text, and the free function returns the same map
    // object.
    EXPECT_EQ (ArtControl::commandTooltips().at ("copy"), "Copy the patch to the next slot");
    EXPECT_TRUE (loadResourceImage ("default_TinyLED_png").isValid());
    EXPECT_EQ (&commandTooltips(), &ArtControl::commandTooltips());
}
