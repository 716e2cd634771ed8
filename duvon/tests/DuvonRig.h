#pragma once

#include "DuvonTestParameters.h"
#include "RenderHarness.h"

// The render harness on a DuvonProcessor; parameters set by row of the parameter table.
struct DuvonRig : RenderHarness<DuvonProcessor>
{
    using RenderHarness::RenderHarness;

    void set (int row, float value) { setPlain (processor, row, value); }
};
