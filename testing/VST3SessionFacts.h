// What the session suite (VST3SessionTests.cpp) needs to know of the instrument it loads.
// Each host test executable defines sessionFacts() once and names the suite with
// TELKAR_SESSION_SUITE.
#pragma once

#include "VST3SessionChecks.h"

#include <vector>

struct SessionFacts
{
    const char* bundlePath;
    // Sessions saved and opened again; the first has a program and changes a parameter of it.
    std::vector<SessionCase> sessions;
    // Programs a host automates in turn while a note plays (their value is not used).
    std::vector<SessionCase> automatedPrograms;
};

const SessionFacts& sessionFacts();
