#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// One program: a value for every table row (globals included) and an output trim.
struct MirelProgram
{
    juce::String name;
    std::vector<float> values; // kNumParameters entries, table order
    float trim = 1.0f;
};

// A named list of programs in program-number order.
struct MirelBank
{
    juce::String name;
    std::vector<MirelProgram> programs;
};
