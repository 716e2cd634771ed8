/*
 * Holds the parameter table and the helpers built on it: index lookup, range clamping, value text
 * and the value-tree layout. Rows give id, name, low, high, default, choice count and choice
 * labels. Drawbar, choice and other rows are told apart by position and choice count. The layout
 * registers each row as a choice or float parameter whose float text comes from
 * parameterValueToText, so the host and the panel read-out show the same strings.
 */
#include "BrossvaneParameters.h"

#include <cmath>

// low may exceed high, as for Limit; code that needs an ordered range sorts the two.
const ParameterInfo kParameterTable[kNumParameters] = {
    { "drawbar1",   "Drawbar 16'",        0.0f,  10.0f,  5.47f,  0, "" },
    { "drawbar2",   "Drawbar 5 1/3'",     0.0f,  10.0f,  2.2f,   0, "" },
    { "drawbar3",   "Drawbar 8'",         0.0f,  10.0f,  8.38f,  0, "" },
    { "drawbar4",   "Drawbar 4'",         0.0f,  10.0f,  8.56f,  0, "" },
    { "drawbar5",   "Drawbar 2 2/3'",     0.0f,  10.0f,  2.86f,  0, "" },
    { "drawbar6",   "Drawbar 2'",         0.0f,  10.0f,  8.99f,  0, "" },
    { "drawbar7",   "Drawbar 1 3/5'",     0.0f,  10.0f,  3.32f,  0, "" },
    { "drawbar8",   "Drawbar 1 1/3'",     0.0f,  10.0f,  2.35f,  0, "" },
    { "drawbar9",   "Drawbar 1'",         0.0f,  10.0f,  9.59f,  0, "" },
    { "vibrato",    "Vibrato",            0.0f,  3.0f,   1.0f,   4, "Off,V1,V2,V3" },
    { "percussion", "Percussion",         0.0f,  2.0f,   0.0f,   3, "Off,Lo,Hi" },
    { "drive",      "Drive",              10.0f, 12.0f,  11.23f, 0, "" },
    { "shape",      "Shape",              2.0f,  10.0f,  3.57f,  0, "" },
    { "limit",      "Limit",              10.0f, 4.0f,   4.5f,   0, "" },
    { "volume",     "Volume",             0.0f,  0.5f,   0.45f,  0, "" },
    { "transistor", "Transistor",         0.0f,  2.0f,   1.65f,  0, "" },
    { "click",      "Click",              0.0f,  2.5f,   1.81f,  0, "" },
    { "size",       "Reverb Size",        0.0f,  10.0f,  6.66f,  0, "" },
    { "width",      "Reverb Width",       0.0f,  10.0f,  5.13f,  0, "" },
    { "mix",        "Reverb Mix",         -5.0f, 5.0f,   3.83f,  0, "" },
    { "damp",       "Reverb Damp",        0.0f,  10.0f,  1.28f,  0, "" },
    { "loPass",     "Lo Pass",            4.5f,  10.0f,  9.32f,  0, "" },
    { "hiPass",     "Hi Pass",            0.0f,  5.0f,   3.45f,  0, "" },
    { "vibRate",    "Vibrato Rate Trim",  -0.5f, 0.5f,   0.035f, 0, "" },
    { "vibDepth",   "Vibrato Depth Trim", -0.03f, 0.0f,  -0.014f, 0, "" },
};

const ParameterInfo& getParameterInfo (int index)
{
    jassert (index >= 0 && index < kNumParameters);
    // Out-of-range indices assert in debug and are clamped to the first or last row.
    return kParameterTable[juce::jlimit (0, kNumParameters - 1, index)];
}

float clampToParameterRange (int index, float value)
{
    const auto& info = getParameterInfo (index);
    return juce::jlimit (std::min (info.low, info.high), std::max (info.low, info.high), value);
}

juce::String parameterValueToText (int index, float value)
{
    const auto& info = getParameterInfo (index);

    if (info.numChoices >= 1)
    {
        const auto choices = juce::StringArray::fromTokens (info.choices, ",", "");
        // Choice values round to the nearest index and clamp, so 2.6 on vibrato reads V3.
        const auto position = juce::jlimit (0L, (long) info.numChoices - 1, std::lround (value));
        return choices[(int) position];
    }

    if (index >= ParamRow::drawbar1 && index < ParamRow::drawbar1 + kNumDrawbars)
        return juce::String (value * 0.8f, 1);

    if (index == ParamRow::mix)
        return juce::String (juce::roundToInt ((value + 5.0f) * 10.0f)) + "% wet";

    if (index == ParamRow::loPass || index == ParamRow::hiPass)
    {
        // One unit is one octave, with 5 at 440 Hz: Lo Pass's default 9.32 gives about 8788 Hz,
        // shown as 8.8 kHz.
        const float hz = 440.0f * std::pow (2.0f, value - 5.0f);
        if (hz >= 1000.0f)
            return juce::String (hz / 1000.0f, 1) + " kHz";
        return juce::String (juce::roundToInt (hz)) + " Hz";
    }

    if (index == ParamRow::vibRate)
        return juce::String (std::pow (2.0f, value), 2) + "x";

    // Other rows show their share of the range in the table's direction, so Limit's 4.5 reads 92%.
    return juce::String (juce::roundToInt ((value - info.low) / (info.high - info.low) * 100.0f)) + "%";
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (int i = 0; i < kNumParameters; ++i)
    {
        const auto& info = kParameterTable[i];
        // Every id is registered with version hint 1.
        const juce::ParameterID id { info.id, 1 };

        if (info.numChoices >= 1)
        {
            layout.add (std::make_unique<juce::AudioParameterChoice> (
                id, info.name, juce::StringArray::fromTokens (info.choices, ",", ""), (int) info.defaultValue));
            continue;
        }

        // The float range is always ordered, continuous and unskewed, so Limit's reversed
        // direction lives only in the table normalisation that the controls and value text use.
        const juce::NormalisableRange<float> range (std::min (info.low, info.high),
                                                    std::max (info.low, info.high), 0.0f, 1.0f);
        auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction (
            [i] (float value, int) { return parameterValueToText (i, value); });
        layout.add (std::make_unique<juce::AudioParameterFloat> (id, info.name, range, info.defaultValue, attributes));
    }

    return layout;
}
