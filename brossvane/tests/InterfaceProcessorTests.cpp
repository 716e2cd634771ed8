/*
 * Checks the processor shell: its member types, its defaults straight after creation, its program
 * handling and a save and restore of its state. Programs are copies of the 32 built-in rows made
 * by makeFactoryPrograms, with values clamped into range. Selecting a program also sets the trim.
 * Parameters live in the value-tree state, and rawParameters keeps one pointer into it for each of
 * the 25 table rows.
 */
#include "BrossvaneInterfaceTestSupport.h"

#include <gtest/gtest.h>

// The processor shell: programs and state.

// ---- Processor shell, programs and state ----

static_assert (std::is_base_of_v<juce::AudioProcessor, BrossvaneProcessor>);
static_assert (same<decltype (BrossvaneProcessor::circuitView), std::atomic<bool>>);
static_assert (same<decltype (BrossvaneProcessor::dcBlockerEnabled), bool>);
static_assert (same<decltype (BrossvaneProcessor::keyboardState), juce::MidiKeyboardState>);
static_assert (same<decltype (BrossvaneProcessor::apvts), juce::AudioProcessorValueTreeState>);
static_assert (same<Member<decltype (BrossvaneProcessor::rawParameters[0])>, std::atomic<float>*>);
// There is one raw pointer per parameter row, so this count must stay equal to the table's 25 and
// to each Program's values.
static_assert (sizeof (BrossvaneProcessor::rawParameters) / sizeof (BrossvaneProcessor::rawParameters[0]) == 25);
static_assert (same<decltype (BrossvaneProcessor::programs), juce::Array<Program>>);
static_assert (same<decltype (BrossvaneProcessor::currentProgram), std::atomic<int32_t>>);
static_assert (same<decltype (BrossvaneProcessor::trim), std::atomic<float>>);
static_assert (same<decltype (BrossvaneProcessor::voices), VoiceBank>);
static_assert (same<decltype (BrossvaneProcessor::engineParams), EngineParams>);
static_assert (same<decltype (BrossvaneProcessor::vibratoPhase), double>);
static_assert (same<decltype (BrossvaneProcessor::effects), EffectSection>);
static_assert (same<decltype (BrossvaneProcessor::dcBlockers), DcBlocker[2]>);
static_assert (same<decltype (BrossvaneProcessor::mixBuffer), juce::AudioBuffer<float>>);
static_assert (same<decltype (BrossvaneProcessor::vibratoBuffer), juce::AudioBuffer<float>>);
static_assert (same<decltype (BrossvaneProcessor::sampleRate), double>);
static_assert (same<decltype (BrossvaneProcessor::pitchBend), float>);
static_assert (same<decltype (BrossvaneProcessor::sustainPedal), bool>);
// There are 128 flags, one for each MIDI note number.
static_assert (same<decltype (BrossvaneProcessor::sustainedNotes), bool[128]>);

// The engine records are reachable with and without the processor's prefix.
static_assert (same<BrossvaneProcessor::Program, Program>);
static_assert (same<BrossvaneProcessor::Voice, Voice>);
static_assert (same<BrossvaneProcessor::VoiceBank, VoiceBank>);
static_assert (same<BrossvaneProcessor::Envelope, Envelope>);
static_assert (same<BrossvaneProcessor::EngineParams, EngineParams>);
static_assert (same<BrossvaneProcessor::EffectSection, EffectSection>);
static_assert (same<BrossvaneProcessor::DcBlocker, DcBlocker>);

static_assert (same<decltype (Program::name), juce::String>);
static_assert (same<decltype (Program::values), float[25]>);
static_assert (same<decltype (Program::trim), float>);
static_assert (same<decltype (FactoryProgramRow::values), float[25]>);
static_assert (same<decltype (&makeFactoryPrograms), juce::Array<Program> (*)()>);

TEST (BrossvaneInterface, ProcessorShellCalls)
{
    // createPluginFilter is the plugin entry point, and it must return a BrossvaneProcessor.
    std::unique_ptr<juce::AudioProcessor> created (createPluginFilter());
    auto* processor = dynamic_cast<BrossvaneProcessor*> (created.get());
    ASSERT_NE (processor, nullptr);
    BrossvaneProcessor& p = *processor;

    EXPECT_EQ (p.getName(), "Brossvane");
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 6.0);
    EXPECT_TRUE (p.acceptsMidi() && p.hasEditor() && ! p.producesMidi());
    p.releaseResources();

    EXPECT_FALSE (p.circuitView.load());
    EXPECT_TRUE (p.dcBlockerEnabled);
    EXPECT_EQ (p.programs.size(), 32);
    EXPECT_EQ (p.getNumPrograms(), 32);
    EXPECT_EQ (p.getCurrentProgram(), p.currentProgram.load());
    // A new processor starts with the trim of factory program 0.
    EXPECT_FLOAT_EQ (p.trim.load(), kFactoryTrims[0]);
    // The raw pointer for row 13 is the same one the value-tree state hands out for the id limit.
    EXPECT_EQ (p.rawParameters[13], p.apvts.getRawParameterValue ("limit"));
    EXPECT_EQ (p.apvts.state.getType().toString(), "Brossvane");
    // Before prepareToPlay the rate defaults to 44100, both in the processor and in the effect
    // section.
    EXPECT_DOUBLE_EQ (p.sampleRate, 44100.0);
    EXPECT_EQ (p.pitchBend, 0.0f);
    EXPECT_FALSE (p.sustainPedal);
    EXPECT_FALSE (p.sustainedNotes[60]);
    EXPECT_EQ (p.vibratoPhase, 0.0);
    EXPECT_FLOAT_EQ (p.dcBlockers[0].R, 0.999f);
    EXPECT_EQ (p.effects.rate, 44100.0);
    EXPECT_EQ (p.engineParams.drive, 10.0f);
    EXPECT_EQ (p.voices.startCounter, 0u);

    juce::AudioProcessor::BusesLayout stereo;
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p.isBusesLayoutSupported (stereo));

    // Selecting program 17 also loads its trim, 0.6307.
    p.setCurrentProgram (17);
    EXPECT_EQ (p.getCurrentProgram(), 17);
    EXPECT_FLOAT_EQ (p.trim.load(), 0.6307f);
    EXPECT_EQ (p.getProgramName (17), "Empty");
    // An index past the 32 programs yields an empty name rather than failing.
    EXPECT_EQ (p.getProgramName (32), juce::String());
    p.changeProgramName (3, "Renamed");
    EXPECT_EQ (p.getProgramName (3), "Renamed");

    juce::MemoryBlock block;
    p.getStateInformation (block);
    BrossvaneProcessor restored;
    // The saved block carries the current program, so a new processor restored from it is on
    // program 17 as well.
    restored.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (restored.getCurrentProgram(), 17);

    // The built-in tables and their clamped copies.
    EXPECT_EQ (countOf (kFactoryPrograms), 32u);
    EXPECT_EQ (countOf (kFactoryTrims), 32u);
    const FactoryProgramRow& init = kFactoryPrograms[16];
    EXPECT_EQ (juce::String (init.name), "Empty");
    // The raw table holds 2.0 for parameter 21 in program 16, but the built copy holds 4.5, so
    // makeFactoryPrograms raises it into range.
    EXPECT_FLOAT_EQ (init.values[21], 2.0f);
    juce::Array<Program> programs = makeFactoryPrograms();
    ASSERT_EQ (programs.size(), 32);
    EXPECT_FLOAT_EQ (programs[16].values[21], 4.5f);
    EXPECT_FLOAT_EQ (programs[16].trim, kFactoryTrims[16]);
}
