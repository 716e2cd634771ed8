#pragma once

#include "VantleParameters.h"

#include <juce_core/juce_core.h>

#include <array>

// A named set of parameter values with its output trim.
struct VantleProgram
{
    juce::String name;
    std::array<float, kNumParameters> values {};
    float trim = 1.0f;
};
