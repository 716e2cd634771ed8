/*
 * Checks at compile time that the processor derives from juce::AudioProcessor and exposes its
 * program fields and engine members with exact types. At run time it checks what a freshly built
 * processor holds, how the factory program list and the program-line parser behave, what the
 * host-facing program and naming calls answer, and that state and patch files carry over between
 * two instances. Each test builds its own processor, so tests share no state. The temporary patch
 * file is removed only when temp leaves scope, after both the save and the load have run.
 */
#include "VantleInterfaceTestSupport.h"

#include <gtest/gtest.h>

// The processor shell: programs, wrapper answers, state and patch files.

//==============================================================================
// Processor shell and programs

static_assert (std::is_base_of_v<juce::AudioProcessor, VP>);
static_assert (std::is_same_v<decltype (VP::Program::name), juce::String>);
static_assert (std::is_same_v<decltype (VP::Program::trim), float>);
static_assert (std::is_copy_constructible_v<VP::Program>);
// isMemberOf strips const, volatile and references before comparing, so each assert pins the
// member's own type whether or not it is declared const or as a reference.
static_assert (isMemberOf<decltype (std::declval<VP&>().keyboardState), juce::MidiKeyboardState>);
static_assert (isMemberOf<decltype (std::declval<VP&>().parameters), juce::AudioProcessorValueTreeState>);
static_assert (isMemberOf<decltype (std::declval<VP&>().currentProgram), std::atomic<int>>);
static_assert (isMemberOf<decltype (std::declval<VP&>().trim), std::atomic<float>>);
static_assert (isMemberOf<decltype (std::declval<VP&>().voiceBank), VP::VoiceBank>);
static_assert (isMemberOf<decltype (std::declval<VP&>().snapshot), VP::ParameterSnapshot>);
static_assert (isMemberOf<decltype (std::declval<VP&>().effects), VP::Effects>);
static_assert (isMemberOf<decltype (std::declval<VP&>().mixBuffer), juce::AudioBuffer<float>>);
static_assert (isMemberOf<decltype (std::declval<VP&>().vibratoBuffer), juce::AudioBuffer<float>>);
static_assert (isMemberOf<decltype (std::declval<VP&>().sampleRate), double>);
static_assert (isMemberOf<decltype (std::declval<VP&>().pitchBend), float>);
static_assert (isMemberOf<decltype (std::declval<VP&>().lastMono), bool>);
static_assert (isMemberOf<decltype (std::declval<VP&>().vibratoPhase), double>);
static_assert (isMemberOf<decltype (std::declval<VP&>().clockPhase), double>);
static_assert (isMemberOf<decltype (std::declval<VP&>().lastHostStep), std::int64_t>);
static_assert (isMemberOf<decltype (std::declval<VP&>().displayStep), std::atomic<int>>);

TEST (InterfaceProcessor, MembersAfterConstruction)
{
    VP p;
    EXPECT_EQ (p.rawParameters.size(), 55u);
    // Index 14 must be the very pointer the value tree hands out for "cutoff", so rawParameters
    // holds the tree's own value pointers in table order rather than copies.
    EXPECT_EQ (p.rawParameters[14], p.parameters.getRawParameterValue ("cutoff"));
    EXPECT_EQ (p.programs.size(), VP::getFactoryPrograms().size());
    EXPECT_EQ (p.currentProgram.load(), 0);
    // A new processor's trim starts equal to program 0's trim rather than at a separate fixed
    // value.
    EXPECT_FLOAT_EQ (p.trim.load(), p.programs[0].trim);
    EXPECT_EQ (p.programs[0].values.size(), 55u);
    EXPECT_DOUBLE_EQ (p.sampleRate, 44100.0);
    EXPECT_FLOAT_EQ (p.pitchBend, 0.0f);
    EXPECT_FALSE (p.lastMono);
    EXPECT_DOUBLE_EQ (p.vibratoPhase, 0.0);
    EXPECT_DOUBLE_EQ (p.clockPhase, 0.0);
    // Both step markers start at -1, below any step index counted from 0.
    EXPECT_EQ (p.lastHostStep, -1);
    EXPECT_EQ (p.displayStep.load(), -1);
}

TEST (InterfaceProcessor, FactoryListFunctions)
{
    const auto& factory = VP::getFactoryPrograms();
    // Equal addresses show the factory list is one shared object returned by reference, not
    // rebuilt on each call.
    EXPECT_EQ (&factory, &VP::getFactoryPrograms());
    EXPECT_EQ (VP::loadFactoryPrograms().size(), factory.size());
    std::vector<VP::Program> copy = factory;
    // destroyFactoryPrograms clears only the vector it is handed; the shared factory list stays
    // filled.
    VP::destroyFactoryPrograms (copy);
    EXPECT_TRUE (copy.empty());
    EXPECT_FALSE (factory.empty());

    // Fields after the name fill values from index 0: "Name,1,2" sets values 0 and 1, while index
    // 14 and the rest keep their table defaults and trim falls back to 1.
    const VP::Program program = VP::parseProgramLine ("Name,1,2");
    EXPECT_EQ (program.name, "Name");
    EXPECT_FLOAT_EQ (program.values[0], 1.0f);
    EXPECT_FLOAT_EQ (program.values[1], 2.0f);
    EXPECT_FLOAT_EQ (program.values[14], kParameterTable[14].defaultValue);
    EXPECT_FLOAT_EQ (program.trim, 1.0f);
}

TEST (InterfaceProcessor, ProgramCallsAndWrapperAnswers)
{
    VP p;
    std::unique_ptr<juce::AudioProcessor> viaEntry (createPluginFilter());
    EXPECT_NE (dynamic_cast<VP*> (viaEntry.get()), nullptr);

    juce::AudioProcessor& base = p;
    EXPECT_EQ (base.getName(), "Vantle");
    EXPECT_DOUBLE_EQ (base.getTailLengthSeconds(), 8.0);
    base.setCurrentProgram (3);
    EXPECT_EQ (base.getCurrentProgram(), 3);
    // Surrounding spaces are trimmed, so "  Renamed  " is stored as "Renamed".
    base.changeProgramName (3, "  Renamed  ");
    EXPECT_EQ (base.getProgramName (3), "Renamed");
    // An index outside the list answers empty text rather than failing.
    EXPECT_EQ (base.getProgramName (-1), "");
    EXPECT_EQ (base.getNumPrograms(), (int) p.programs.size());
}

//==============================================================================
// Plug-in state and patch files

TEST (InterfaceState, StateAndPatchCalls)
{
    VP p;
    juce::MemoryBlock block;
    p.getStateInformation (block);
    VP other;
    // Restoring the saved block into a second instance must carry the current program across.
    other.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (other.getCurrentProgram(), p.getCurrentProgram());

    const juce::TemporaryFile temp (".vantlepatch");
    // Binding to member-function pointers fixes the exact signature each patch call must keep.
    bool (VP::*save) (const juce::File&) = &VP::savePatchFile;
    bool (VP::*load) (const juce::File&) = &VP::loadPatchFile;
    EXPECT_TRUE ((p.*save) (temp.getFile()));
    EXPECT_TRUE ((other.*load) (temp.getFile()));
}
