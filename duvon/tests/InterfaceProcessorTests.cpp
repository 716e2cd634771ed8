/*
 * Checks the processor shell. It covers the nested engine aliases and the member types of
 * DuvonProcessor and Program, the state of a freshly built processor, program-line parsing and the
 * embedded resources. It also checks the plugin entry point and saving and loading a patch file.
 * The step clock test shows the clock taking its step from the host's ppq while the host plays,
 * and running from its own free phase when there is no position.
 */
#include "DuvonInterfaceTestSupport.h"

#include <gtest/gtest.h>

// The processor shell: programs, resources, block calls and patch files.

// ---- Processor shell, programs and resources -------------------------------------------

static_assert (same<DuvonProcessor::Program, Program>);
// Each engine type is also reachable as a nested alias of DuvonProcessor.
static_assert (same<DuvonProcessor::SynthEngine, SynthEngine> && same<DuvonProcessor::Voice, Voice>
               && same<DuvonProcessor::Envelope, Envelope> && same<DuvonProcessor::BlepOscillator, BlepOscillator>
               && same<DuvonProcessor::SvfCore, SvfCore> && same<DuvonProcessor::ModFrame, ModFrame>
               && same<DuvonProcessor::ParameterSnapshot, ParameterSnapshot> && same<DuvonProcessor::DcBlocker, DcBlocker>);
static_assert (same<decltype (Program::name), juce::String>);
static_assert (same<decltype (Program::values), std::vector<float>>);
static_assert (same<decltype (Program::trim), float>);

static_assert (same<decltype (DuvonProcessor::keyboardState), juce::MidiKeyboardState>);
static_assert (same<decltype (DuvonProcessor::parameters), juce::AudioProcessorValueTreeState>);
// rawParameters holds one pointer to an atomic float for each parameter row.
static_assert (same<std::decay_t<decltype (std::declval<DuvonProcessor&>().rawParameters[0])>, std::atomic<float>*>);
static_assert (same<decltype (DuvonProcessor::programs), std::vector<Program>>);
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
    // 74 pointers, one per table row, and the last one is set.
    EXPECT_EQ (p.rawParameters.size(), 74u);
    EXPECT_NE (p.rawParameters[73], nullptr);
    // 127 factory programs, with program 0 current and the trim taken from program 0.
    EXPECT_EQ (p.programs.size(), 127u);
    EXPECT_EQ (p.currentProgram.load(), 0);
    EXPECT_EQ (p.trim.load(), p.programs[0].trim);
    EXPECT_FLOAT_EQ (p.dcBlocker.R, 0.999f);
    EXPECT_EQ (p.dcBlocker.x1, 0.0f);
    EXPECT_EQ (p.dcBlocker.y1, 0.0f);
    EXPECT_EQ (p.workBuffer.getNumSamples(), 0);
    EXPECT_EQ (p.sampleRate, 44100.0);
    EXPECT_EQ (p.pitchBend, 0.0f);
    EXPECT_EQ (p.freeStepPhase, 0.0);
    // -1 means no host step has been recorded yet.
    EXPECT_EQ (p.lastHostStep, -1);
    EXPECT_EQ (p.parameters.state.getType().toString(), "Duvon");
}

TEST (DuvonInterfaceShell, ProgramFunctionsAndResources)
{
    const std::vector<Program>& (*factory)() = &DuvonProcessor::getFactoryPrograms;
    std::vector<Program> (*load)() = &DuvonProcessor::loadFactoryPrograms;
    // getFactoryPrograms returns a reference to a stored bank, while loadFactoryPrograms builds a
    // new vector; both hold the same number of programs.
    EXPECT_EQ (factory().size(), load().size());

    // The name is the first field; an empty field reads as 0 and "5" lands in values[1]; the
    // vector is padded to all 74 rows, and trim stays 1 when the line gives none.
    const Program parsed = DuvonProcessor::parseProgramLine ("Named,,5");
    EXPECT_EQ (parsed.name, "Named");
    EXPECT_EQ (parsed.values.size(), 74u);
    EXPECT_EQ (parsed.values[0], 0.0f);
    EXPECT_EQ (parsed.values[1], 5.0f);
    EXPECT_EQ (parsed.trim, 1.0f);

    int size = -1;
    // getNamedResource returns the data pointer and writes the byte count into size, matching the
    // generated constants.
    const char* csv = BinaryData::getNamedResource ("factory_csv", size);
    EXPECT_EQ (csv, BinaryData::factory_csv);
    EXPECT_EQ (size, BinaryData::factory_csvSize);
    for (const char* name : { "trims_factory_txt", "Duvon_background_png", "Duvon_knob_med_png", "Duvon_knob_sm_png",
                              "Duvon_hslider_med_png", "Duvon_vslider_med_png" })
    {
        EXPECT_NE (BinaryData::getNamedResource (name, size), nullptr) << name;
        EXPECT_GT (size, 0) << name;
    }

    // The entry point returns a new processor, which the unique_ptr owns and deletes.
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    ASSERT_NE (dynamic_cast<DuvonProcessor*> (plugin.get()), nullptr);
    EXPECT_EQ (plugin->getName(), "Duvon");
}

// ---- Block processing, step clock and state --------------------------------------------

TEST (DuvonInterfaceBlock, StepClockAndSnapshotCalls)
{
    void (DuvonProcessor::*update) (double) = &DuvonProcessor::updateParameterSnapshot;
    (void) update;

    DuvonProcessor p;
    // The 48000 Hz rate set here is the rate that updateParameterSnapshot copies into the
    // snapshot.
    p.prepareToPlay (48000.0, 64);
    p.parameters.getParameter ("clockDivide")->setValueNotifyingHost (p.parameters.getParameter ("clockDivide")->convertTo0to1 (4.0f));
    p.updateParameterSnapshot (120.0);
    EXPECT_EQ (p.snapshot.sampleRate, 48000.0);

    // Host playing at ppq 0: the first slice fires a gate.
    juce::AudioPlayHead::PositionInfo position;
    position.setIsPlaying (true);
    position.setPpqPosition (0.0);
    // With the host playing at ppq 0, step 0 is recorded and a gate starts within the first
    // 32-sample slice.
    p.advanceStepClock (0, 32, 120.0, position);
    EXPECT_EQ (p.lastHostStep, 0);
    EXPECT_GT (p.engine.gateCountdown, 0);

    // Without a position the clock runs free.
    p.advanceStepClock (32, 32, 120.0, juce::nullopt);
    // With no position, lastHostStep falls back to -1 and freeStepPhase advances instead.
    EXPECT_EQ (p.lastHostStep, -1);
    EXPECT_GT (p.freeStepPhase, 0.0);
}

TEST (DuvonInterfaceState, PatchFileCalls)
{
    bool (DuvonProcessor::*save) (const juce::File&) = &DuvonProcessor::savePatchFile;
    bool (DuvonProcessor::*load) (const juce::File&) = &DuvonProcessor::loadPatchFile;

    // Saving into a .duvon temporary file and loading it back both succeed; loading an absent
    // sibling file returns false.
    juce::TemporaryFile temp (".duvon");
    DuvonProcessor p;
    EXPECT_TRUE ((p.*save) (temp.getFile()));
    EXPECT_TRUE ((p.*load) (temp.getFile()));
    EXPECT_FALSE (p.loadPatchFile (temp.getFile().getSiblingFile ("missing.duvon")));
}
