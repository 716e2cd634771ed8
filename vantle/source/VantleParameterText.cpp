/*
 * Turns a parameter's panel-unit value into display text and builds the host parameters that show
 * it. Rows with a choices string show one of their non-blank entries, and every other row has its
 * own unit rule, mostly built from the percent, time and pitch helpers here. createParameterLayout
 * makes one float parameter per table row, each with a stringFromValue for that row, so the host
 * shows the same text as parameterValueToText. isSwitchOn and isGlideOn are also used when each
 * block's snapshot is taken.
 */
#include "VantleProcessor.h"

#include <cmath>

namespace
{
    int roundHalfEven (float x) { return juce::roundToInt ((double) x); }

    juce::String fixed (float x, int decimals) { return juce::String ((double) x, decimals); }

    // Octaves on the panel scale to Hz: 5.0 is 440 Hz, 6.0 is 880 Hz and 4.0 is 220 Hz.
    float pitchToHz (float pitch) { return 440.0f * std::exp2 (pitch - 5.0f); }

    int switchIndex (float x)
    {
        // Two positions split at 5: 4.9 gives 0.9801, floored to 0, and 5.0 gives 1.0001, floored
        // to 1. The 0.0001 lets a value a hair under 5 count as 1, and 10 (floor 2) is clamped
        // back to 1.
        return juce::jlimit (0, 1, (int) std::floor (x * 2.0f / 10.0f + 0.0001f));
    }

    juce::String envelopeTime (float v)
    {
        const float k = std::max (v, 0.0f);
        // Cubic curve plus 2 ms: 5 gives 0.627 s, shown as 627 ms, and 10 gives 5.002 s, shown as
        // 5.00 s. Negative values count as 0.
        return VantleProcessor::formatTime (k * k * k / 200.0f + 0.002f);
    }

    juce::String polarity (float v)
    {
        if (v >= 5.0f)
            return juce::String (roundHalfEven ((v - 5.0f) * 20.0f)) + "% inverted";
        return juce::String (roundHalfEven ((5.0f - v) * 20.0f)) + "% normal";
    }
}

bool VantleProcessor::isSwitchOn (float value) { return switchIndex (value) == 1; }

// Mirrored switch that is on only when 4.9 - value reaches the upper position, which means about
// -0.1 or below. For example, -1 gives 5.9 and is on, while 0 gives 4.9 and is off.
bool VantleProcessor::isGlideOn (float value) { return switchIndex (4.9f - value) == 1; }

juce::String VantleProcessor::formatPercent (float fraction)
{
    return juce::String (roundHalfEven (fraction * 100.0f)) + "%";
}

juce::String VantleProcessor::formatTime (float seconds)
{
    if (seconds < 1.0f)
        return juce::String (roundHalfEven (seconds * 1000.0f)) + " ms";
    return fixed (seconds, 2) + " s";
}

juce::StringArray VantleProcessor::getChoiceTexts (int row)
{
    juce::StringArray items;
    if (row < 0 || row >= kNumParameters)
        return items;
    items.addTokens (kParameterTable[(size_t) row].choices, ",", "");
    // Walks backwards so a removal never shifts an entry not yet tested; a choice index counts
    // only the non-blank entries.
    for (int i = items.size(); --i >= 0;)
        if (items[i].trim().isEmpty())
            items.remove (i);
    return items;
}

juce::String VantleProcessor::parameterValueToText (int row, float v)
{
    if (row < 0 || row >= kNumParameters)
        return {};

    // A non-empty choices string marks a choice row. The value is rounded to an index and clamped
    // into the list, so 2.6 shows entry 3 and anything past the end shows the last entry.
    if (kParameterTable[(size_t) row].choices[0] != 0)
    {
        const auto items = getChoiceTexts (row);
        if (items.isEmpty())
            return {};
        return items[juce::jlimit (0, items.size() - 1, roundHalfEven (v))];
    }

    using namespace VantleRow;
    switch (row)
    {
        case oscMix:         return formatPercent (v / 10.0f) + " Osc 1";
        case osc2Tune:       return "+" + fixed (v * 1200.0f, 1) + " cents";
        case osc2Note:       return "+" + juce::String (roundHalfEven (v * 12.0f)) + " semitones";
        case vibRate:        return fixed (pitchToHz (v), 2) + " Hz";
        case vibAmount:      return "+/-" + fixed (v * 0.5f * 12.0f, 2) + " semitones";
        case vibDelay:
        case seqPulse:       return formatTime (v * 0.1f);
        case vibFilter:      return "+/-" + fixed (v * 0.5f, 2) + " octaves";
        case syncSweep:      return fixed (v, 2) + " octaves";
        case filterEnv:
        case widthEnv:       return polarity (v);
        case cutoff:         return juce::String (roundHalfEven (pitchToHz (v))) + " Hz";
        case peak:           return isSwitchOn (v) ? "Peak" : "Sum";
        case width:          return "+/-" + fixed (v, 2) + " octaves";
        case flangeRate:     return fixed (pitchToHz (v), 3) + " Hz";
        case flangeMod:      return fixed (v, 2) + " ms";
        case flangeTone:     return fixed (v * 1000.0f, 1) + " ms";
        case flangeFeedback:
        case echoRepeat:
        case filterSustain:
        case filterVelocity:
        case ampSustain:
        case ampVelocity:    return formatPercent (v / 10.0f);
        case flangeAmount:
        case echoAmount:     return formatPercent (v / 10.0f) + " wet";
        case echoDelay:      return formatTime (v);
        case filterAttack:
        case filterDecay:
        case filterRelease:
        case ampAttack:
        case ampDecay:
        case ampRelease:
        case seqDecay:       return envelopeTime (v);
        case retrigger:      return isSwitchOn (v) ? "On" : "Off";
        case priority:       return isSwitchOn (v) ? "High note" : "Low note";
        case glide:
            if (! isGlideOn (v))
                return "Off";
            // The time is 1000 / (2π·f) ms, with f the row's pitch in Hz: -1 gives f = 6.875 Hz
            // and about 23.1 ms.
            return fixed (1.0f / (std::exp2 (v - 5.0f) * 440.0f * 6.2831855f) * 1000.0f, 1) + " ms";
        case mono:           return isSwitchOn (v) ? "Mono" : "Poly";
        case seqRate:        return "1/" + juce::String (roundHalfEven (v));
        case step1: case step2: case step3: case step4:
        case step5: case step6: case step7: case step8:
                             return (v >= 0.0f ? "+" : "") + fixed (v, 2) + " V";
        default:             return fixed (v, 2); // resonance, volume
    }
}

juce::String VantleProcessor::stringFromValue::operator() (float value, int) const
{
    return parameterValueToText (row, value);
}

juce::AudioProcessorValueTreeState::ParameterLayout VantleProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (int r = 0; r < kNumParameters; ++r)
    {
        const auto& info = kParameterTable[(size_t) r];
        // Choice rows and seqRate get an interval of 1, so their values snap to whole numbers.
        // Every other row is continuous, and all rows use a linear skew.
        const bool stepped = info.choices[0] != 0 || r == VantleRow::seqRate;
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { info.id, 1 }, info.name,
            juce::NormalisableRange<float> (info.min, info.max, stepped ? 1.0f : 0.0f, 1.0f),
            info.defaultValue,
            juce::AudioParameterFloatAttributes().withStringFromValueFunction (stringFromValue (r))));
    }
    return layout;
}
