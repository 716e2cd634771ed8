// The product's public names in the form other code calls them: types, members,
// functions and tables, each used once with a light check of what it stands for.

#include "BinaryData.h"
#include "DuvonProcessor.h"
#include "editor/DuvonEditor.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

// Declares the plugin entry point so the shell test can build a processor the way a host does.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
    // same is shorthand for std::is_same_v and is used by every type check below.
    template <typename T, typename U>
    constexpr bool same = std::is_same_v<T, U>;
}

// ---- Parameter table, lookups and value texts ------------------------------------------

static_assert (same<decltype (ParameterInfo::min), float> && same<decltype (ParameterInfo::max), float>);
static_assert (same<decltype (ParameterInfo::defaultValue), float>);
static_assert (same<decltype (ParameterInfo::displayMin), float> && same<decltype (ParameterInfo::displayMax), float>);
// 74 rows, the count that rawParameters, Program::values and parseProgramLine all use.
static_assert (std::tuple_size_v<std::decay_t<decltype (kParameterTable)>> == 74);
// The enum values are pinned as integers because the wave maps store them as ints, and the
// snapshot test relies on RunMode index 2 being Impulse.
static_assert ((int) Waveform::Sine == 0 && (int) Waveform::SawUp == 1 && (int) Waveform::SawDown == 2
               && (int) Waveform::Triangle == 3 && (int) Waveform::Pulse == 4);
static_assert ((int) RunMode::Clock == 0 && (int) RunMode::Oscillator == 1 && (int) RunMode::Impulse == 2);
// Five entries in each wave map and nine divisors, the same count as the choices of row 36.
static_assert (kOscWaveMap.size() == 5 && kLfoWaveMap.size() == 5 && kLfoRateDivisors.size() == 9);
static_assert (same<std::decay_t<decltype (kLfoRateDivisors[0])>, float>);

TEST (DuvonInterfaceParameters, TableRowsCarryTheirFields)
{
    // Row 5 is cutoff1: range 0 to 10, default 6.63, display bounds equal to the range, and no
    // choice list; row 31 lists the three run modes in RunMode order.
    const ParameterInfo& cutoff = kParameterTable[5];
    EXPECT_STREQ (cutoff.id, "cutoff1");
    EXPECT_STREQ (cutoff.name, "Cutoff 1");
    EXPECT_EQ (cutoff.min, 0.0f);
    EXPECT_EQ (cutoff.max, 10.0f);
    EXPECT_FLOAT_EQ (cutoff.defaultValue, 6.63f);
    EXPECT_EQ (cutoff.displayMin, cutoff.min);
    EXPECT_EQ (cutoff.displayMax, cutoff.max);
    EXPECT_STREQ (cutoff.choices, "");
    EXPECT_STREQ (kParameterTable[31].choices, "Clock,Oscillator,Impulse");

    // Index 1 picks SawDown for the LFOs but SawUp for the oscillators; the last divisor is 0.
    EXPECT_EQ (kLfoWaveMap[1], (int) Waveform::SawDown);
    EXPECT_EQ (kOscWaveMap[1], (int) Waveform::SawUp);
    EXPECT_EQ (kLfoRateDivisors[8], 0.0f);
}

TEST (DuvonInterfaceParameters, StaticFunctionsAndTheirResults)
{
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
    static_assert (same<decltype (DuvonProcessor::createParameterLayout()), Layout>);
    Layout layout = DuvonProcessor::createParameterLayout();
    (void) layout;

    // Each function-pointer assignment pins its helper as static with exactly this signature.
    juce::String (*toText) (int, float) = &DuvonProcessor::parameterValueToText;
    juce::StringArray (*choices) (int) = &DuvonProcessor::choiceText;
    int (*waveIndex) (float) = &DuvonProcessor::waveChoiceIndex;
    float (*divisor) (int) = &DuvonProcessor::lfoRateDivisor;
    float (*hz) (float) = &SynthEngine::voltsToHz;

    // Row 5 at 5.0 gives 440.0 Hz, consistent with voltsToHz(5) = 440 below.
    EXPECT_EQ (toText (5, 5.0f), "440.0 Hz");
    // Row 36 has nine choices, one for each divisor; row 0 is not a choice row and gives an empty
    // array.
    EXPECT_EQ (choices (36).size(), 9);
    EXPECT_TRUE (choices (0).isEmpty());
    // waveIndex spreads 0 to 10 over five choices, so 10 gives 4, the last; 2.5 falls on choice 1,
    // which the two maps turn into different waveforms.
    EXPECT_EQ (waveIndex (10.0f), 4);
    EXPECT_EQ (DuvonProcessor::oscWaveFromValue (2.5f), Waveform::SawUp);
    EXPECT_EQ (DuvonProcessor::lfoWaveFromValue (2.5f), Waveform::SawDown);
    static_assert (same<decltype (DuvonProcessor::oscWaveFromValue (0.0f)), Waveform>);
    // -1 lies below the table and gives 16; 8, the last index, gives 0.
    EXPECT_EQ (divisor (-1), 16.0f);
    EXPECT_EQ (divisor (8), 0.0f);
    // 5 V converts to 440 Hz.
    EXPECT_FLOAT_EQ (hz (5.0f), 440.0f);

    // 0.002 s reads as whole milliseconds; 1.125 is 112.5%, shown as 112 with no decimals; 1500 Hz
    // switches to kHz with two decimals; zero carries a plus sign.
    EXPECT_EQ (DuvonProcessor::timeText (0.002f), "2 ms");
    EXPECT_EQ (DuvonProcessor::percentText (1.125f), "112%");
    EXPECT_EQ (DuvonProcessor::frequencyText (1500.0f), "1.50 kHz");
    EXPECT_EQ (DuvonProcessor::signedValueText (0.0f, 2), "+0.00");
}

TEST (DuvonInterfaceParameters, StringFromValueIsAFunctionObjectHoldingItsRow)
{
    // The object is built from its row alone and keeps it as row.
    DuvonProcessor::stringFromValue text { 55 };
    EXPECT_EQ (text.row, 55);
    // Row 13 at 10, the top of its range, reads Pulse.
    EXPECT_EQ (DuvonProcessor::stringFromValue (13) (10.0f, 0), "Pulse");
    // Row 55 prints values signed, with two decimals and a V suffix.
    EXPECT_EQ (text (-0.3f, 2), "-0.30 V"); // the maximum length is ignored
    // Assigning it to std::function shows it fits the float-and-length signature JUCE takes for
    // value-to-text functions.
    std::function<juce::String (float, int)> asJuce = text;
    EXPECT_EQ (asJuce (0.0f, 0), "+0.00 V");
}

// ---- Processor shell, programs and resources -------------------------------------------

static_assert (same<DuvonProcessor::Program, Program>);
// Each engine type is also reachable as a nested alias of DuvonProcessor.
static_assert (same<DuvonProcessor::SynthEngine, SynthEngine> && same<DuvonProcessor::Voice, Voice>
               && same<DuvonProcessor::Envelope, Envelope> && same<DuvonProcessor::BlepOscillator, BlepOscillator>
               && same<DuvonProcessor::SvfCore, SvfCore> && same<DuvonProcessor::ModFrame, ModFrame>
               && same<DuvonProcessor::ParameterSnapshot, ParameterSnapshot> && same<DuvonProcessor::DcBlocker, DcBlocker>);
// Program holds a name, one value per parameter row and a trim.
static_assert (same<decltype (Program::name), juce::String>);
static_assert (same<decltype (Program::values), std::vector<float>>);
static_assert (same<decltype (Program::trim), float>);

static_assert (same<decltype (DuvonProcessor::keyboardState), juce::MidiKeyboardState>);
static_assert (same<decltype (DuvonProcessor::parameters), juce::AudioProcessorValueTreeState>);
// rawParameters elements are pointers to atomic floats, one per row.
static_assert (same<std::decay_t<decltype (std::declval<DuvonProcessor&>().rawParameters[0])>, std::atomic<float>*>);
static_assert (same<decltype (DuvonProcessor::programs), std::vector<Program>>);
// currentProgram and trim are atomics, so one thread can write them while another reads them
// without a data race.
static_assert (same<decltype (DuvonProcessor::currentProgram), std::atomic<int>>);
static_assert (same<decltype (DuvonProcessor::trim), std::atomic<float>>);
static_assert (same<decltype (DuvonProcessor::engine), SynthEngine>);
static_assert (same<decltype (DuvonProcessor::snapshot), ParameterSnapshot>);
static_assert (same<decltype (DuvonProcessor::dcBlocker), DcBlocker>);
static_assert (same<decltype (DuvonProcessor::workBuffer), juce::AudioBuffer<float>>);
static_assert (same<decltype (DuvonProcessor::sampleRate), double>);
static_assert (same<decltype (DuvonProcessor::pitchBend), float>);
static_assert (same<decltype (DuvonProcessor::freeStepPhase), double>);
static_assert (same<decltype (DuvonProcessor::lastHostStep), juce::int64>);

TEST (DuvonInterfaceShell, MembersStartAsAFreshProcessorHoldsThem)
{
    DuvonProcessor p;
    // All 74 pointers exist, and the last row's pointer is set.
    EXPECT_EQ (p.rawParameters.size(), 74u);
    EXPECT_NE (p.rawParameters[73], nullptr);
    // 127 factory programs, with program 0 current and the trim copied from program 0.
    EXPECT_EQ (p.programs.size(), 127u);
    EXPECT_EQ (p.currentProgram.load(), 0);
    EXPECT_EQ (p.trim.load(), p.programs[0].trim);
    // The DC blocker starts with its coefficient at 0.999 and an empty history.
    EXPECT_FLOAT_EQ (p.dcBlocker.R, 0.999f);
    EXPECT_EQ (p.dcBlocker.x1, 0.0f);
    EXPECT_EQ (p.dcBlocker.y1, 0.0f);
    // workBuffer holds no samples before prepareToPlay.
    EXPECT_EQ (p.workBuffer.getNumSamples(), 0);
    EXPECT_EQ (p.sampleRate, 44100.0);
    EXPECT_EQ (p.pitchBend, 0.0f);
    EXPECT_EQ (p.freeStepPhase, 0.0);
    // -1 means no host step has been recorded; advanceStepClock below sets it.
    EXPECT_EQ (p.lastHostStep, -1);
    EXPECT_EQ (p.parameters.state.getType().toString(), "Duvon");
}

TEST (DuvonInterfaceShell, ProgramFunctionsAndResources)
{
    const std::vector<Program>& (*factory)() = &DuvonProcessor::getFactoryPrograms;
    std::vector<Program> (*load)() = &DuvonProcessor::loadFactoryPrograms;
    // One call returns a stored bank by reference and the other builds a fresh vector; both hold
    // the same number of programs.
    EXPECT_EQ (factory().size(), load().size());

    // The name is the first field and the values follow in row order; an empty field gives 0, the
    // missing rows are padded out to 74, and trim stays 1.
    const Program parsed = DuvonProcessor::parseProgramLine ("Named,,5");
    EXPECT_EQ (parsed.name, "Named");
    EXPECT_EQ (parsed.values.size(), 74u);
    EXPECT_EQ (parsed.values[0], 0.0f);
    EXPECT_EQ (parsed.values[1], 5.0f);
    EXPECT_EQ (parsed.trim, 1.0f);

    // size starts at -1, so the check below proves that getNamedResource wrote it.
    int size = -1;
    // The named lookup returns the same pointer and size as the generated constants.
    const char* csv = BinaryData::getNamedResource ("factory_csv", size);
    EXPECT_EQ (csv, BinaryData::factory_csv);
    EXPECT_EQ (size, BinaryData::factory_csvSize);
    // Each of these resources must exist and be non-empty: the trims text, the background and four
    // control images.
    for (const char* name : { "trims_factory_txt", "Duvon_background_png", "Duvon_knob_med_png", "Duvon_knob_sm_png",
                              "Duvon_hslider_med_png", "Duvon_vslider_med_png" })
    {
        EXPECT_NE (BinaryData::getNamedResource (name, size), nullptr) << name;
        EXPECT_GT (size, 0) << name;
    }

    // The entry point returns a new DuvonProcessor, which is owned and deleted here.
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    ASSERT_NE (dynamic_cast<DuvonProcessor*> (plugin.get()), nullptr);
    EXPECT_EQ (plugin->getName(), "Duvon");
}

// ---- Block processing, step clock and state --------------------------------------------

TEST (DuvonInterfaceBlock, StepClockAndSnapshotCalls)
{
    // Taking the address pins updateParameterSnapshot's signature: it takes only the tempo.
    void (DuvonProcessor::*update) (double) = &DuvonProcessor::updateParameterSnapshot;
    (void) update;

    DuvonProcessor p;
    // The 48000 Hz rate given here is the one updateParameterSnapshot copies into the snapshot.
    p.prepareToPlay (48000.0, 64);
    // clockDivide is set to 4 in plain units before the snapshot is taken.
    p.parameters.getParameter ("clockDivide")->setValueNotifyingHost (p.parameters.getParameter ("clockDivide")->convertTo0to1 (4.0f));
    p.updateParameterSnapshot (120.0);
    EXPECT_EQ (p.snapshot.sampleRate, 48000.0);

    // Host playing at ppq 0: the first slice fires a gate.
    juce::AudioPlayHead::PositionInfo position;
    // Both fields are set: the host is playing and the ppq position is 0.
    position.setIsPlaying (true);
    position.setPpqPosition (0.0);
    // For the slice of samples 0 to 31 at 120 bpm and ppq 0, the host step is 0 and a gate starts.
    p.advanceStepClock (0, 32, 120.0, position);
    EXPECT_EQ (p.lastHostStep, 0);
    EXPECT_GT (p.engine.gateCountdown, 0);

    // Without a position the clock runs free.
    p.advanceStepClock (32, 32, 120.0, juce::nullopt);
    // A missing position resets lastHostStep to -1 and advances freeStepPhase over the 32-sample
    // slice instead.
    EXPECT_EQ (p.lastHostStep, -1);
    EXPECT_GT (p.freeStepPhase, 0.0);
}

TEST (DuvonInterfaceState, PatchFileCalls)
{
    bool (DuvonProcessor::*save) (const juce::File&) = &DuvonProcessor::savePatchFile;
    bool (DuvonProcessor::*load) (const juce::File&) = &DuvonProcessor::loadPatchFile;

    // The temporary file ends in .duvon; saving and then loading it succeed, while a missing
    // sibling file makes load return false.
    juce::TemporaryFile temp (".duvon");
    DuvonProcessor p;
    EXPECT_TRUE ((p.*save) (temp.getFile()));
    EXPECT_TRUE ((p.*load) (temp.getFile()));
    EXPECT_FALSE (p.loadPatchFile (temp.getFile().getSiblingFile ("missing.duvon")));
}

// ---- Engine, voice, oscillators, filters, envelopes --------------------------------------

static_assert (std::tuple_size_v<decltype (SynthEngine::kStepBOrder)> == 8);
// Only two of the eight step-order entries are pinned.
static_assert (SynthEngine::kStepBOrder[3] == 4 && SynthEngine::kStepBOrder[7] == 3);
// Six voices and 64 modulation frames.
static_assert (std::tuple_size_v<decltype (SynthEngine::voices)> == 6);
static_assert (same<decltype (SynthEngine::voices[0]), Voice&>);
static_assert (std::tuple_size_v<decltype (SynthEngine::frames)> == 64);
// The fields have fixed widths: the age counter is a 64-bit unsigned integer, and the countdowns
// and step are 32-bit signed integers.
static_assert (same<decltype (SynthEngine::ageCounter), std::uint64_t>);
static_assert (same<decltype (SynthEngine::sampleRate), double>);
static_assert (same<decltype (SynthEngine::gateCountdown), std::int32_t>);
static_assert (same<decltype (SynthEngine::impulseCountdown), std::int32_t>);
static_assert (same<decltype (SynthEngine::gateWasOn), bool>);
static_assert (same<decltype (SynthEngine::previousClock), float>);
static_assert (same<decltype (SynthEngine::step), std::int32_t>);
// Two LFO phases, one for each of the two LFOs set by the snapshot arrays.
static_assert (same<decltype (SynthEngine::lfoPhase), double[2]>);
static_assert (same<decltype (SynthEngine::runPhase), double>);
static_assert (same<decltype (SynthEngine::modSinePhase), double>);

static_assert (same<decltype (Voice::note), int>);
static_assert (same<decltype (Voice::held), bool>);
static_assert (same<decltype (Voice::age), std::uint64_t>);
static_assert (same<decltype (Voice::sampleRate), double>);
static_assert (same<decltype (Voice::ampEnv), Envelope>);
// Four filter envelopes per voice, matching the four-entry envelope arrays of the snapshot.
static_assert (same<decltype (Voice::filterEnvelopes), Envelope[4]>);
static_assert (same<decltype (Voice::subOsc), BlepOscillator>);
static_assert (same<decltype (Voice::osc1), BlepOscillator> && same<decltype (Voice::osc2), BlepOscillator>);
static_assert (same<decltype (Voice::osc2Offset), float>);
// Six filter cores per voice.
static_assert (same<decltype (Voice::cores), SvfCore[6]>);
static_assert (std::is_integral_v<decltype (Voice::sampleCount)>);

// The stage values are fixed in the order Idle, Attack, Decay, Sustain, Release.
static_assert ((int) EnvelopeStage::Idle == 0 && (int) EnvelopeStage::Attack == 1 && (int) EnvelopeStage::Decay == 2
               && (int) EnvelopeStage::Sustain == 3 && (int) EnvelopeStage::Release == 4);
static_assert (same<decltype (Envelope::stage), EnvelopeStage>);
static_assert (same<decltype (BlepOscillator::phase), double> && same<decltype (BlepOscillator::pending), float>);
// None of these types has a virtual table.
static_assert (! std::is_polymorphic_v<SynthEngine> && ! std::is_polymorphic_v<Voice> && ! std::is_polymorphic_v<Envelope>
               && ! std::is_polymorphic_v<BlepOscillator> && ! std::is_polymorphic_v<SvfCore>
               && ! std::is_polymorphic_v<ModFrame> && ! std::is_polymorphic_v<ParameterSnapshot>);

TEST (DuvonInterfaceEngine, EngineOperations)
{
    SynthEngine engine;
    // A fresh engine has handed out no ages, assumes 44100 Hz, sits at step 0, and has zeroed LFO
    // phases and frames.
    EXPECT_EQ (engine.ageCounter, 0u);
    EXPECT_EQ (engine.sampleRate, 44100.0);
    EXPECT_EQ (engine.step, 0);
    EXPECT_EQ (engine.lfoPhase[0], 0.0);
    EXPECT_EQ (engine.frames[63].stepBGated, 0.0f);

    // Only the fields used below are set; every other field keeps its default.
    ParameterSnapshot snap;
    snap.sampleRate = 48000.0;
    snap.pulseSeconds = 0.18f;
    snap.volume = 5.0f;
    // prepare passes the rate on to the voices; the last one, voice 5, is checked.
    engine.prepare (48000.0);
    EXPECT_EQ (engine.voices[5].sampleRate, 48000.0);

    // 0.18 s × 48000 = 8640 samples.
    engine.triggerGate (snap);
    EXPECT_EQ (engine.gateCountdown, 8640);

    // Voice 0 is free, so it is chosen; once noteOn holds it, voice 1 becomes the next choice.
    EXPECT_EQ (engine.allocateVoice(), 0);
    // noteOn stamps the voice with age 1 from the engine's counter and sets impulseCountdown to
    // 43200.
    engine.noteOn (69, snap);
    EXPECT_TRUE (engine.voices[0].held);
    EXPECT_EQ (engine.voices[0].age, 1u);
    EXPECT_EQ (engine.impulseCountdown, 43200);
    EXPECT_EQ (engine.allocateVoice(), 1);

    // Modulation is generated for 32 samples before a 64-sample render.
    engine.generateModulation (32, snap);
    std::vector<float> mix (64, 0.0f);
    engine.render (mix.data(), 0, 64, snap);

    // noteOff only releases the voice, clearing held; resetAllVoices then zeroes the impulse
    // countdown and sets each note back to -1.
    engine.noteOff (69);
    EXPECT_FALSE (engine.voices[0].held);
    engine.resetAllVoices();
    EXPECT_EQ (engine.impulseCountdown, 0);
    EXPECT_EQ (engine.voices[0].note, -1);

    // voltsToIncrement uses the engine's 48000 Hz: 5 V gives 440/48000, and 20 V gives exactly
    // 0.45, just under half a cycle per sample.
    EXPECT_DOUBLE_EQ (engine.voltsToIncrement (5.0f), 440.0 / 48000.0);
    EXPECT_DOUBLE_EQ (engine.voltsToIncrement (20.0f), 0.45);
}

TEST (DuvonInterfaceEngine, VoiceOperations)
{
    // A fresh voice has no note (-1), is not held, has age 0, assumes 44100 Hz and has rendered
    // nothing.
    Voice voice;
    EXPECT_EQ (voice.note, -1);
    EXPECT_FALSE (voice.held);
    EXPECT_EQ (voice.age, 0u);
    EXPECT_EQ (voice.sampleRate, 44100.0);
    EXPECT_EQ (voice.osc2Offset, 0.0f);
    EXPECT_EQ (voice.sampleCount, 0u);

    voice.setSampleRate (48000.0);
    EXPECT_EQ (voice.sampleRate, 48000.0);
    // start with true sets held and puts the amplitude envelope and filter envelope 3 into Attack.
    voice.start (60, true);
    EXPECT_EQ (voice.note, 60);
    EXPECT_TRUE (voice.held);
    EXPECT_EQ (voice.ampEnv.stage, EnvelopeStage::Attack);
    EXPECT_EQ (voice.filterEnvelopes[3].stage, EnvelopeStage::Attack);

    ParameterSnapshot snap;
    snap.sampleRate = 48000.0;
    snap.volume = 5.0f;
    // Both a std::array and a plain array of frames are accepted.
    std::array<ModFrame, 64> frames {};
    ModFrame plainFrames[32] {};
    std::vector<float> mix (32, 0.0f);
    // Called with 0,16 and then 16,16 over a 32-sample mix; sampleCount adds each length, 16 + 16
    // = 32.
    voice.render (mix.data(), frames, 0, 16, snap);
    voice.render (mix.data(), plainFrames, 16, 16, snap);
    EXPECT_EQ (voice.sampleCount, 32u);

    // release clears held and enters Release; reset returns the envelope to Idle and clears the
    // state of filter core 5.
    voice.release();
    EXPECT_FALSE (voice.held);
    EXPECT_EQ (voice.ampEnv.stage, EnvelopeStage::Release);
    voice.reset();
    EXPECT_EQ (voice.ampEnv.stage, EnvelopeStage::Idle);
    EXPECT_EQ (voice.cores[5].ic1eq, 0.0f);
}

TEST (DuvonInterfaceEngine, EnvelopeOscillatorAndFilterRecords)
{
    Envelope env;
    // Before setRates, an envelope is Idle at level 0, its attack finishes in one step, sustain is
    // full, and the decay and release coefficients are 0.
    EXPECT_EQ (env.stage, EnvelopeStage::Idle);
    EXPECT_EQ (env.level, 0.0f);
    EXPECT_EQ (env.attackStep, 1.0f);
    EXPECT_EQ (env.decayCoef, 0.0f);
    EXPECT_EQ (env.releaseCoef, 0.0f);
    EXPECT_EQ (env.sustain, 1.0f);
    // An attack of 0 at 44100 Hz still gives a step of 1/88.2, so the rise lasts 88.2 samples,
    // which is 2 ms.
    env.setRates (0.0f, 5.0f, 10.0f, 5.0f, 44100.0f);
    EXPECT_FLOAT_EQ (env.attackStep, 1.0f / 88.2f);
    // Setting the stage by hand and stepping once raises the level by exactly one attack step.
    env.stage = EnvelopeStage::Attack;
    env.step();
    EXPECT_FLOAT_EQ (env.level, 1.0f / 88.2f);

    BlepOscillator osc;
    EXPECT_EQ (osc.phase, 0.0);
    EXPECT_EQ (osc.pending, 0.0f);
    // At phase 0.6 with width 0.5 the pulse is in its low half, giving -1.
    EXPECT_EQ (BlepOscillator::waveValue (Waveform::Pulse, 0.6, 0.5), -1.0f);
    float out = 1.0f;
    // In both calls the return equals the third argument, while out receives the sample held from
    // the call before, which is 0 the first time.
    EXPECT_EQ (osc.process (0.1, Waveform::SawUp, -1.0f, out), -1.0f);
    EXPECT_EQ (out, 0.0f); // one sample late
    EXPECT_FLOAT_EQ (osc.process (0.1, Waveform::SawUp, 0.25f, out), 0.25f);

    // A new filter core has zero coefficients and zero state, with k and gain at 1.
    SvfCore core;
    EXPECT_EQ (core.g, 0.0f);
    EXPECT_EQ (core.k, 1.0f);
    EXPECT_EQ (core.a1, 0.0f);
    EXPECT_EQ (core.a2, 0.0f);
    EXPECT_EQ (core.a3, 0.0f);
    EXPECT_EQ (core.gain, 1.0f);
    EXPECT_EQ (core.ic1eq, 0.0f);
    EXPECT_EQ (core.ic2eq, 0.0f);

    // The DC blocker's coefficient is 0.999.
    DcBlocker dc;
    EXPECT_FLOAT_EQ (dc.R, 0.999f);
}

// ---- Snapshot and modulation frame -----------------------------------------------------

static_assert (sizeof (ModFrame) == 6 * sizeof (float));
static_assert (same<decltype (ParameterSnapshot::sampleRate), double>);
// Four-entry arrays for the cutoff voltages, the envelope settings and the modulation depths.
static_assert (same<decltype (ParameterSnapshot::cutoffVolts), float[4]> && same<decltype (ParameterSnapshot::envAmount), float[4]>);
static_assert (same<decltype (ParameterSnapshot::envAttack), float[4]> && same<decltype (ParameterSnapshot::envDecay), float[4]>
               && same<decltype (ParameterSnapshot::envSustain), float[4]> && same<decltype (ParameterSnapshot::envRelease), float[4]>);
static_assert (same<decltype (ParameterSnapshot::lfoDepth), float[4]> && same<decltype (ParameterSnapshot::seqDepth), float[4]>);
static_assert (same<decltype (ParameterSnapshot::osc1Wave), Waveform> && same<decltype (ParameterSnapshot::osc2Wave), Waveform>);
static_assert (same<decltype (ParameterSnapshot::warpOn), bool> && same<decltype (ParameterSnapshot::runMode), RunMode>);
// Two-entry arrays, one entry per LFO, for wave, rate in Hz and sync.
static_assert (same<decltype (ParameterSnapshot::lfoWave), Waveform[2]> && same<decltype (ParameterSnapshot::lfoRateHz), double[2]>
               && same<decltype (ParameterSnapshot::lfoSync), bool[2]>);
// Two eight-step sequences.
static_assert (same<decltype (ParameterSnapshot::stepA), float[8]> && same<decltype (ParameterSnapshot::stepB), float[8]>);

TEST (DuvonInterfaceSnapshot, FieldsAreFilledFromTheirRows)
{
    DuvonProcessor p;
    // set converts a plain value with convertTo0to1 and sends it as a host would.
    auto set = [&p] (const char* id, float v)
    {
        auto* param = p.parameters.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (v));
    };
    // runMode 2 becomes Impulse, osc2Octave -2.5 is stored as -3, and lfoARate 4 gives 2 Hz at a
    // tempo of 120.
    set ("runMode", 2.0f);
    set ("osc2Octave", -2.5f);
    set ("lfoARate", 4.0f);
    set ("warpOn", 1.0f);
    set ("lfoBSync", 1.0f);
    p.updateParameterSnapshot (120.0);
    const ParameterSnapshot& s = p.snapshot;
    EXPECT_EQ (s.runMode, RunMode::Impulse);
    EXPECT_EQ (s.osc2Octave, -3.0f);
    EXPECT_DOUBLE_EQ (s.lfoRateHz[0], 2.0);
    EXPECT_TRUE (s.warpOn);
    EXPECT_TRUE (s.lfoSync[1]);
    // cutoffVolts[0] is row 5 as it stands, pulseSeconds is row 34 times 0.1, and bend copies
    // pitchBend.
    EXPECT_FLOAT_EQ (s.cutoffVolts[0], *p.rawParameters[5]);
    EXPECT_FLOAT_EQ (s.pulseSeconds, *p.rawParameters[34] * 0.1f);
    EXPECT_EQ (s.bend, p.pitchBend);
    (void) s.q12; (void) s.q34; (void) s.sub; (void) s.fineTune; (void) s.warp; (void) s.wild;
    (void) s.ampAttack; (void) s.ampDecay; (void) s.ampSustain; (void) s.ampRelease; (void) s.volume;
    (void) s.runSpeed; (void) s.runLfo;

    // ModFrame is exactly six plain floats, so they can be set in one chained assignment.
    ModFrame f;
    f.lfoA = f.lfoB = f.modSine = f.stepA = f.stepB = f.stepBGated = 1.0f;
    EXPECT_EQ (f.stepBGated, 1.0f);
}

// ---- Control table, controls, panel and editor -------------------------------------------

static_assert (same<decltype (ControlInfo::frames), int> && same<decltype (ControlInfo::x), int>
               && same<decltype (ControlInfo::y), int> && same<decltype (ControlInfo::width), int>
               && same<decltype (ControlInfo::height), int> && same<decltype (ControlInfo::parameterRow), int>);
static_assert (same<decltype (ControlInfo::thumbX), int> && same<decltype (ControlInfo::thumbY), int>
               && same<decltype (ControlInfo::thumbWidth), int> && same<decltype (ControlInfo::thumbHeight), int>
               && same<decltype (ControlInfo::travelStart), int> && same<decltype (ControlInfo::travelLength), int>);
// 75 rows, one more than the 74 parameters; row 74 carries only a caption.
static_assert (std::tuple_size_v<std::decay_t<decltype (kControlTable)>> == 75);
// Ten clock divide choices, with 12 at index 5.
static_assert (kClockDivideChoices.size() == 10 && kClockDivideChoices[5] == 12);
static_assert (kPanelTextColour == 0xffb8e8c4);
// ArtControl is a component that can carry a tooltip; the panel is a component that also runs a
// timer.
static_assert (std::is_base_of_v<juce::Component, ArtControl> && std::is_base_of_v<juce::SettableTooltipClient, ArtControl>);
static_assert (std::is_base_of_v<juce::Component, DuvonPanel> && std::is_base_of_v<juce::Timer, DuvonPanel>);
static_assert (std::is_base_of_v<juce::AudioProcessorEditor, DuvonEditor>);

static_assert (same<decltype (ArtControl::kind), juce::String>);
static_assert (same<decltype (ArtControl::parameterIndex), int>);
// parameter is a plain pointer to the parameter found for the row; processor is a reference, so a
// control must not outlive its processor.
static_assert (same<decltype (ArtControl::parameter), juce::RangedAudioParameter*>);
static_assert (same<decltype (ArtControl::processor), DuvonProcessor&>);
static_assert (same<decltype (ArtControl::info), ControlInfo>);
// The control owns its attachment, so the attachment is destroyed along with the control.
static_assert (same<decltype (ArtControl::attachment), std::unique_ptr<juce::ParameterAttachment>>);
static_assert (same<decltype (ArtControl::image), juce::Image>);
static_assert (same<decltype (ArtControl::numFrames), int> && same<decltype (ArtControl::frameHeight), int>);
static_assert (same<decltype (ArtControl::dragStartPosition), float> && same<decltype (ArtControl::dragging), bool>);

// The panel owns its controls through an OwnedArray.
static_assert (same<decltype (DuvonPanel::controls), juce::OwnedArray<ArtControl>>);
static_assert (same<decltype (DuvonPanel::processor), DuvonProcessor&>);
static_assert (same<decltype (DuvonPanel::background), juce::Image>);
static_assert (same<decltype (DuvonPanel::programText), juce::String>);
static_assert (same<decltype (DuvonPanel::chooser), std::unique_ptr<juce::FileChooser>>);
static_assert (same<decltype (DuvonPanel::tooltipWindow), juce::TooltipWindow>);
static_assert (same<decltype (DuvonEditor::panel), DuvonPanel>);

TEST (DuvonInterfaceEditor, ControlTableRow)
{
    // Row 52 is a single-frame vertical slider bound to parameter row 52 with no caption; its
    // thumb box is 14 by 16 at 4,118, and its travel is 96 starting at 2.
    const ControlInfo& row = kControlTable[52];
    EXPECT_STREQ (row.kind, "vslider");
    EXPECT_STREQ (row.imageName, "Duvon_vslider_med_png");
    EXPECT_EQ (row.frames, 1);
    EXPECT_EQ (row.parameterRow, 52);
    EXPECT_STREQ (row.caption, "");
    EXPECT_EQ (row.thumbX, 4);
    EXPECT_EQ (row.thumbY, 118);
    EXPECT_EQ (row.thumbWidth, 14);
    EXPECT_EQ (row.thumbHeight, 16);
    EXPECT_EQ (row.travelStart, 2);
    EXPECT_EQ (row.travelLength, 96);
    // Row 74 is a caption only, with parameterRow -1.
    EXPECT_STREQ (kControlTable[74].caption, "v.1.001");
    EXPECT_EQ (kControlTable[74].parameterRow, -1);
}

TEST (DuvonInterfaceEditor, ControlMembersAndOperations)
{
    DuvonProcessor p;
    // Built from row 5, the control finds cutoff1, copies the row, creates its attachment and
    // loads a 40-frame image whose frames are 44 tall; it starts out not dragging.
    ArtControl knob (p, kControlTable[5]);
    EXPECT_EQ (knob.kind, "knob");
    EXPECT_EQ (knob.parameterIndex, 5);
    EXPECT_EQ (knob.parameter, p.parameters.getParameter ("cutoff1"));
    EXPECT_EQ (&knob.processor, &p);
    EXPECT_EQ (knob.info.x, 258);
    EXPECT_NE (knob.attachment, nullptr);
    EXPECT_TRUE (knob.image.isValid());
    EXPECT_EQ (knob.numFrames, 40);
    EXPECT_EQ (knob.frameHeight, 44);
    EXPECT_EQ (knob.dragStartPosition, 0.0f);
    EXPECT_FALSE (knob.dragging);

    // sendValue takes plain units: 5 on the 0 to 10 range is 0.5 normalised.
    knob.sendValue (5.0f, false);
    EXPECT_FLOAT_EQ (knob.getParameterValue(), 5.0f);
    EXPECT_FLOAT_EQ (knob.getNormalisedPosition(), 0.5f);
    // After a callback with 0, the tooltip still reads 440.0 Hz, the text for the parameter's
    // value of 5, so it is built from the parameter rather than the argument.
    knob.onParameterValueChanged (0.0f);
    knob.updateTooltip();
    EXPECT_EQ (knob.getTooltip(), "Cutoff 1: 440.0 Hz");

    ArtControl list (p, kControlTable[31]);
    // Row 31 is runMode; one step forward gives 2, the last of its three choices.
    list.stepChoice (1);
    EXPECT_EQ (list.getParameterValue(), 2.0f);
    // Menu ids start at 1, so result 1 is choice 0.
    list.onChoiceMenuResult (1);
    EXPECT_EQ (list.getParameterValue(), 0.0f);
    // The text area starts 13 pixels down and is 74 wide and 14 tall.
    EXPECT_EQ (list.getTextArea(), juce::Rectangle<int> (0, 13, 74, 14));
    ArtControl divide (p, kControlTable[32]);
    // The divide menu returns the divide value, 12, which is stored directly as the parameter
    // value.
    divide.onDivideMenuResult (12);
    EXPECT_EQ (divide.getParameterValue(), 12.0f);
    // The address is taken only to pin the signature; the menu is never opened.
    void (ArtControl::*showMenu)() = &ArtControl::showChoiceMenu;
    (void) showMenu;

    // makeFont takes a size and a style flag; style 1, JUCE's bold flag, gives a bold font.
    juce::Font (*font) (float, int) = &ArtControl::makeFont;
    EXPECT_TRUE (font (10.0f, 1).isBold());
    // loadImage returns an invalid image for a name that is not embedded.
    EXPECT_TRUE (ArtControl::loadImage ("Duvon_knob_sm_png").isValid());
    EXPECT_FALSE (ArtControl::loadImage ("no_such_image").isValid());
}

TEST (DuvonInterfaceEditor, PanelAndEditorMembersAndOperations)
{
    DuvonProcessor p;
    // createEditor returns a DuvonEditor, owned here; its panel holds 75 controls, one per control
    // table row.
    std::unique_ptr<juce::AudioProcessorEditor> made (p.createEditor());
    auto* editor = dynamic_cast<DuvonEditor*> (made.get());
    ASSERT_NE (editor, nullptr);
    DuvonPanel& panel = editor->panel;
    EXPECT_EQ (panel.controls.size(), 75);
    EXPECT_EQ (&panel.processor, &p);
    EXPECT_TRUE (panel.background.isValid());
    // The program line is the one-based program number, three spaces and then the name.
    EXPECT_EQ (panel.programText, "1   " + p.getProgramName (0));
    EXPECT_EQ (panel.chooser, nullptr);
    // The tooltip window is a child of the panel.
    EXPECT_EQ (panel.tooltipWindow.getParentComponent(), &panel);

    // Stepping back from program 0 wraps to 126, the last of the 127 programs.
    panel.stepProgram (-1);
    EXPECT_EQ (p.getCurrentProgram(), 126);
    // Menu ids start at 1, so id 3 is program 2.
    panel.onProgramMenuResult (3);
    EXPECT_EQ (p.getCurrentProgram(), 2);
    // timerCallback refreshes programText, which now starts with 3.
    panel.timerCallback();
    EXPECT_TRUE (panel.programText.startsWith ("3   "));
    void (DuvonPanel::*showMenu)() = &DuvonPanel::showProgramMenu;
    (void) showMenu;

    const juce::File docs = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // The choosers are created but never launched, so neither has a result.
    std::unique_ptr<juce::FileChooser> loadChooser = panel.chooseLoadPatchFile (docs);
    std::unique_ptr<juce::FileChooser> saveChooser = panel.chooseSavePatchFile (docs);
    ASSERT_NE (loadChooser, nullptr);
    ASSERT_NE (saveChooser, nullptr);
    void (DuvonPanel::*onLoad) (const juce::FileChooser&) = &DuvonPanel::onLoadPatchChosen;
    void (DuvonPanel::*onSave) (const juce::FileChooser&) = &DuvonPanel::onSavePatchChosen;
    (panel.*onLoad) (*loadChooser); // no result yet: nothing happens
    (panel.*onSave) (*saveChooser);
    // With no chosen file, neither callback changes anything, and program 2 stays current.
    EXPECT_EQ (p.getCurrentProgram(), 2);
}
