#pragma once

#include "BrossvaneParameters.h"

constexpr int kNumFactoryPrograms = 32;

// A built-in program: one value per parameter in table order and an output trim.
struct Program
{
    juce::String name;
    float values[kNumParameters] = {};
    float trim = 1.0f;
};

struct FactoryProgramRow
{
    const char* name;
    float values[kNumParameters];
};

extern const FactoryProgramRow kFactoryPrograms[kNumFactoryPrograms];
extern const float kFactoryTrims[kNumFactoryPrograms];

// The built-in programs with every value clamped into its parameter's range.
juce::Array<Program> makeFactoryPrograms();
