// A host's session with a VST3 instrument, played through the plug-in's own interfaces
// (VST3ModuleHost.h): a program selected through the program-change parameter, a parameter
// changed after it, the session saved and opened again, as a host does it on load: the saved
// program first, then every stored parameter, then the state, then whatever the plug-in
// reported meanwhile. What the plug-in restored must stand.
#pragma once

#include "VST3ModuleHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

struct SessionCase
{
    int program;             // selected through the program-change parameter; -1 for none
    const char* parameter;   // its title as the host lists it
    double programValue;     // the parameter's normalised value in that program
    double value;            // the value set after the program
};

namespace vst3host
{
// The processor's XML block inside a component state.
inline std::unique_ptr<juce::XmlElement> processorXml (const juce::MemoryBlock& state)
{
    return juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
}

// What a host does after a change of its own: hands back what the plug-in reported, for a
// few blocks.
inline void settle (Instance& instance)
{
    for (int i = 0; i < 3; ++i)
    {
        instance.idle (20);
        instance.applyReportedEdits();
        instance.processBlock();
    }
}

// A session saved after the case's steps, and the values its host stored.
struct SavedSession
{
    juce::MemoryBlock state;
    std::map<Vst::ParamID, Vst::ParamValue> hostValues;
};

inline SavedSession playAndSave (const juce::String& bundle, const SessionCase& c, bool withEditor)
{
    Instance instance (Module::open (bundle));
    EXPECT_TRUE (instance.ready);
    if (! instance.ready)
        return {};
    if (withEditor)
        EXPECT_TRUE (instance.openEditor());

    if (c.program >= 0)
    {
        instance.selectProgram (c.program);
        settle (instance);
    }
    const auto id = instance.idOf (c.parameter);
    EXPECT_NE (id, Vst::kNoParamId) << c.parameter;
    instance.setParameter (id, c.value);
    settle (instance);
    EXPECT_NEAR (instance.controller->getParamNormalized (id), c.value, 1.0e-6) << "read back before saving";

    return { instance.saveState(), instance.hostValues() };
}

// Opens the saved session in a new instance as the host does and checks that what was saved
// came back: the parameter as the host sees it, and the whole processor state (every value,
// the program index, its name and the trim).
inline void reopenAndCheck (const juce::String& bundle, const SessionCase& c, const SavedSession& saved, bool withEditor)
{
    Instance instance (Module::open (bundle));
    ASSERT_TRUE (instance.ready);
    if (withEditor)
        ASSERT_TRUE (instance.openEditor());
    const auto program = instance.programParameter().first;

    if (c.program >= 0)
        instance.selectProgram (c.program);
    for (const auto& [id, value] : saved.hostValues)
        if (id != program)
            instance.setParameter (id, value);
    instance.loadState (saved.state);
    settle (instance);

    const auto id = instance.idOf (c.parameter);
    EXPECT_NEAR (instance.controller->getParamNormalized (id), c.value, 1.0e-6) << c.parameter << " as the host sees it";

    const auto before = processorXml (saved.state);
    const auto after = processorXml (instance.saveState());
    ASSERT_NE (before, nullptr);
    ASSERT_NE (after, nullptr);
    EXPECT_TRUE (after->isEquivalentTo (before.get(), false))
        << "saved:    " << before->toString().toStdString() << "\nreopened: " << after->toString().toStdString();
}

// withEditor: both sessions run with the plug-in's editor open, so that its message thread
// is the host's and what it reports goes through performEdit.
inline void checkSessionReopens (const juce::String& bundle, const SessionCase& c, bool withEditor = false)
{
    SCOPED_TRACE (juce::String ("program ") + juce::String (c.program) + ", " + c.parameter
                  + (withEditor ? ", editor open" : ""));
    const auto saved = playAndSave (bundle, c, withEditor);
    reopenAndCheck (bundle, c, saved, withEditor);
}

// A program the host selects reaches the host as values changed, not as edits of the
// plug-in: nothing through performEdit, nothing in the next blocks' output changes, and a
// restart with kParamValuesChanged after which the controller holds the program's values,
// which the processor plays. The restart may come later, from the plug-in's message thread,
// never from within the host's own call.
inline void checkHostProgramChange (const juce::String& bundle, const SessionCase& c, bool withEditor = false)
{
    SCOPED_TRACE (juce::String ("program ") + juce::String (c.program) + ", " + c.parameter
                  + (withEditor ? ", editor open" : ""));
    Instance instance (Module::open (bundle));
    ASSERT_TRUE (instance.ready);
    if (withEditor)
        ASSERT_TRUE (instance.openEditor());
    instance.processBlock();
    instance.handler.takeEdits();
    instance.handler.takeRestartFlags();
    instance.reportedByProcess.clear();

    const auto id = instance.idOf (c.parameter);
    instance.selectProgram (c.program);
    EXPECT_NEAR (instance.controller->getParamNormalized (id), c.programValue, 1.0e-6) << "the host's value at once";
    instance.processBlock();
    const int32 flags = instance.waitForRestart (Vst::kParamValuesChanged);
    instance.processBlock();

    const auto edits = instance.handler.takeEdits();
    EXPECT_TRUE (edits.empty()) << edits.size() << " edits through performEdit, the first of parameter " << edits[0].id;
    EXPECT_TRUE (instance.reportedByProcess.empty()) << instance.reportedByProcess.size() << " values in output changes";
    EXPECT_NE (flags & Vst::kParamValuesChanged, 0) << "restart flags " << flags;
    EXPECT_EQ (instance.handler.restartsInProgramChange.load(), 0) << "restarts from within the host's call";

    EXPECT_NEAR (instance.controller->getParamNormalized (id), c.programValue, 1.0e-6) << "the host's value after the restart";
    const auto xml = processorXml (instance.saveState());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("program"), c.program);
}

// A host automating the program-change parameter while a note plays, as a host sends it:
// to the controller and, in the same block, to the processor. The note keeps sounding and
// stays finite, the plug-in reports none of it back as edits of its own, and each program
// selected reaches the processor and the host's view.
inline void checkProgramAutomationWhileANotePlays (const juce::String& bundle, const std::vector<SessionCase>& steps)
{
    Instance instance (Module::open (bundle));
    ASSERT_TRUE (instance.ready);
    instance.playing = true;
    const auto [programId, programSteps] = instance.programParameter();

    NoteEvents noteOn;
    noteOn.note (true, 60);
    EXPECT_GE (instance.processBlock (&noteOn), 0.0f);
    for (int i = 0; i < 8; ++i)
        instance.processBlock();
    instance.handler.takeEdits();
    instance.reportedByProcess.clear();

    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String ("program ") + juce::String (step.program));
        const double value = (double) step.program / programSteps;
        instance.selectProgram (step.program);
        instance.pending.add (programId, value);

        float quietest = 1.0f;
        for (int i = 0; i < 8; ++i)
        {
            const float peak = instance.processBlock();
            ASSERT_GE (peak, 0.0f) << "a block that is not finite";
            quietest = std::min (quietest, peak);
        }
        EXPECT_GT (quietest, 1.0e-4f) << "the held note fell silent";

        EXPECT_TRUE (instance.handler.takeEdits().empty());
        EXPECT_TRUE (instance.reportedByProcess.empty());
        EXPECT_NEAR (instance.controller->getParamNormalized (instance.idOf (step.parameter)), step.programValue, 1.0e-6);
        const auto xml = processorXml (instance.saveState());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getIntAttribute ("program"), step.program);
    }
}
} // namespace vst3host
