// An instrument in a host's session, through the plug-in's own VST3 interfaces
// (VST3SessionChecks.h). What differs between the instruments comes from sessionFacts();
// the suite's name from TELKAR_SESSION_SUITE.

#include "VST3SessionFacts.h"

namespace
{
    const SessionFacts& facts = sessionFacts();

    bool hasDisplay() { return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty(); }
}

TEST (TELKAR_SESSION_SUITE, ReopenedSessionKeepsWhatWasChangedAfterAProgram)
{
    for (const auto& c : facts.sessions)
        vst3host::checkSessionReopens (facts.bundlePath, c);
}

TEST (TELKAR_SESSION_SUITE, HostProgramChangeReachesTheHostAsValuesChanged)
{
    vst3host::checkHostProgramChange (facts.bundlePath, facts.sessions.front());
}

TEST (TELKAR_SESSION_SUITE, ProgramAutomatedWhileANotePlays)
{
    vst3host::checkProgramAutomationWhileANotePlays (facts.bundlePath, facts.automatedPrograms);
}

// With the editor open the plug-in's message thread is the host's, and what it reports
// goes through performEdit instead of the output changes of process.
TEST (TELKAR_SESSION_SUITE, WithTheEditorOpenInTheHostsRunLoop)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    for (const auto& c : facts.sessions)
        vst3host::checkSessionReopens (facts.bundlePath, c, true);
    vst3host::checkHostProgramChange (facts.bundlePath, facts.sessions.front(), true);
}
