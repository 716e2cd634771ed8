#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// One row of the parameter table. Values are in the panel's own units.
struct ParameterInfo
{
    const char* id;     // parameter ID and the name of the value in the plug-in state
    const char* name;   // host name, tooltip and read-out prefix
    float low, high;    // range ends as written; `limit` runs from 10 down to 4
    float defaultValue;
    int numChoices;     // 0 for a continuous parameter
    const char* choices; // comma-separated choice texts, or ""
};

constexpr int kNumParameters = 25;
constexpr int kNumDrawbars = 9;

// Parameter rows the engine and the panel refer to by position.
namespace ParamRow
{
    enum : int
    {
        drawbar1 = 0, vibrato = 9, percussion = 10, drive = 11, shape = 12, limit = 13,
        volume = 14, transistor = 15, click = 16, size = 17, width = 18, mix = 19, damp = 20,
        loPass = 21, hiPass = 22, vibRate = 23, vibDepth = 24
    };
}

extern const ParameterInfo kParameterTable[kNumParameters];

const ParameterInfo& getParameterInfo (int index);

// Display text of a raw value; serves the host, the tooltips and the panel's read-out.
juce::String parameterValueToText (int index, float value);

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// Clamps a raw value into the row's range (the smaller to the larger end).
float clampToParameterRange (int index, float value);
