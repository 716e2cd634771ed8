/*
 * Checks the parameter table and its text formatting. It covers fixed value-to-text pairs for each
 * kind of row, agreement between the host-facing parameters and the static formatter, the wave,
 * LFO-rate and choice lookups, the table's own consistency, and that the processor builds one
 * float parameter per row in table order. rowOf lets cases name a row by id. An unknown id gives
 * -1, which the tests stop on before indexing.
 */
#include "DuvonProcessor.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
    // Linear search by id string that returns the first matching row. Ids are unique by the table
    // test below, so first is the only match.
    int rowOf (const char* id)
    {
        for (int row = 0; row < kNumParameters; ++row)
            if (std::string (kParameterTable[(size_t) row].id) == id)
                return row;
        return -1;
    }

    // One expectation: the parameter with this id at this raw value must read exactly as this
    // text.
    struct TextCase
    {
        const char* id;
        float value;
        const char* text;
    };

    // Values between steps (1.99, 2.5, 1.43, -0.4) show how raw values are binned or rounded.
    // Cutoff volts run one octave per volt around 440 Hz at 5, so 0 gives 440 / 32 = 13.75, shown
    // 13.8 Hz, and 10 gives 440 * 32 = 14080, shown 14.08 kHz. q12 at 9.4 reads Q 35.8 / 29.1, the
    // inverses of the k1 and k2 the voice tests expect. fineTune 0.833333 gives ten semitones, so
    // one unit is twelve. The impulse length is five times the pulse length.
    const TextCase kTextCases[] {
        { "osc1Wave",    10.0f,      "Pulse" },
        { "osc1Wave",    2.5f,       "Saw up" },
        { "osc1Wave",    0.0f,       "Sine" },
        { "osc1Wave",    1.99f,      "Sine" },
        { "osc1Wave",    6.0f,       "Triangle" },
        { "lfoAWave",    2.5f,       "Saw down" },
        { "lfoBWave",    4.0f,       "Saw up" },
        { "sub",         11.25f,     "112%" },
        { "sub",         15.0f,      "150%" },
        { "env1Sustain", 0.0f,       "0%" },
        { "env1Attack",  0.0f,       "2 ms" },
        { "env1Attack",  10.0f,      "5.00 s" },
        { "ampRelease",  -1.0f,      "2 ms" },
        { "runSpeed",    -4.0f,      "0.86 Hz" },
        { "runSpeed",    7.0f,       "1.76 kHz" },
        { "cutoff1",     5.0f,       "440.0 Hz" },
        { "cutoff1",     0.0f,       "13.8 Hz" },
        { "cutoff1",     10.0f,      "14.08 kHz" },
        { "q12",         9.4f,       "Q 35.8 / 29.1" },
        { "q34",         0.0f,       "Q 0.5 / 0.5" },
        { "pulseLength", 1.8f,       "180 ms (impulse 900 ms)" },
        { "pulseLength", 3.0f,       "300 ms (impulse 1.50 s)" },
        { "pulseLength", 0.0f,       "0 ms (impulse 0 ms)" },
        { "fineTune",    0.833333f,  "+10.00 semitones" },
        { "fineTune",    0.0f,       "+0.00 semitones" },
        { "osc2Octave",  1.43f,      "+1 oct" },
        { "osc2Octave",  -0.4f,      "+0 oct" },
        { "osc2Octave",  -2.5f,      "-3 oct" },
        { "osc2Octave",  2.0f,       "+2 oct" },
        { "lfoARate",    8.0f,       "Off" },
        { "lfoARate",    0.0f,       "16/1" },
        { "lfoBRate",    4.0f,       "1/1" },
        { "lfoBRate",    12.0f,      "Off" },
        { "lfoASync",    1.0f,       "On" },
        { "warpOn",      -3.0f,      "Off" },
        { "runMode",     2.0f,       "Impulse" },
        { "runMode",     0.0f,       "Clock" },
        { "stepA4",      -0.3f,      "-0.30 V" },
        { "stepA4",      0.0f,       "+0.00 V" },
        { "stepBH",      2.0f,       "+2.00 V" },
        { "clockDivide", 12.0f,      "12 per bar" },
        { "clockDivide", 64.0f,      "64 per bar" },
        { "env1Amount",  5.06f,      "+5.06 octaves" },
        { "warp",        9.4f,       "0.94 x row B" },
        { "lfo1",        10.0f,      "+/-5.00 octaves" },
        { "seq4",        4.55f,      "0.46 x steps" },
        { "volume",      10.0f,      "100%" },
    };
}

// Formats through the static function, so no processor is built. A missing id ends that case at
// the ASSERT rather than indexing the table with -1.
TEST (DuvonValueTexts, FormatsEachKindOfRow)
{
    for (const auto& c : kTextCases)
    {
        const int row = rowOf (c.id);
        ASSERT_GE (row, 0) << c.id;
        EXPECT_EQ (DuvonProcessor::parameterValueToText (row, c.value), juce::String (c.text))
            << c.id << " at " << c.value;
    }
}

// Builds a real processor and reads each case back through the base AudioProcessorParameter
// interface the host uses. That text must match the static formatter.
TEST (DuvonValueTexts, ParametersShowTheSameTextsAsTheTable)
{
    DuvonProcessor processor;
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), kNumParameters);

    for (const auto& c : kTextCases)
    {
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (params[rowOf (c.id)]);
        juce::AudioProcessorParameter& base = *parameter;
        ASSERT_NE (parameter, nullptr);
        // The parameter can only hold legal values, so the expected text is for the value clamped
        // into the range and snapped to its step, not the raw case value.
        const float clamped = juce::jlimit (parameter->range.start, parameter->range.end, c.value);
        const auto expected = DuvonProcessor::parameterValueToText (rowOf (c.id), parameter->range.snapToLegalValue (clamped));
        EXPECT_EQ (base.getText (parameter->convertTo0to1 (clamped), 100), expected);
        // The maximum length a host asks for does not shorten the text.
        EXPECT_EQ (base.getText (parameter->convertTo0to1 (clamped), 4), expected) << c.id;
        // The stringFromValue functor, built from a row and called with the raw value and a length
        // of 2, must give the unclamped table text.
        EXPECT_EQ (DuvonProcessor::stringFromValue { rowOf (c.id) } (c.value, 2),
                   DuvonProcessor::parameterValueToText (rowOf (c.id), c.value)) << c.id;
    }
}

// waveChoiceIndex bins the raw value in steps of two and holds both ends: anything below 2 is 0,
// and anything from 8 up is 4. The oscillator and LFO lookups share these bins but order the two
// saws oppositely, so 2.5 is SawUp on an oscillator and SawDown on an LFO.
TEST (DuvonValueTexts, WaveIndexAndRateLookups)
{
    struct { float value; int index; } waves[] { { -1.0f, 0 }, { 0.0f, 0 }, { 1.999f, 0 }, { 2.0f, 1 },
                                                 { 4.0f, 2 }, { 6.0f, 3 }, { 8.0f, 4 }, { 10.0f, 4 }, { 99.0f, 4 } };
    for (const auto& w : waves)
        EXPECT_EQ (DuvonProcessor::waveChoiceIndex (w.value), w.index) << w.value;

    EXPECT_EQ (DuvonProcessor::oscWaveFromValue (2.5f), Waveform::SawUp);
    EXPECT_EQ (DuvonProcessor::lfoWaveFromValue (2.5f), Waveform::SawDown);
    EXPECT_EQ (DuvonProcessor::lfoWaveFromValue (4.5f), Waveform::SawUp);

    // Indices from 8 up give 0, which reads Off, while index -1 gives 16, the same as index 0
    // ("16/1"). Index 4 gives 1 ("1/1").
    EXPECT_EQ (DuvonProcessor::lfoRateDivisor (8), 0.0f);
    EXPECT_EQ (DuvonProcessor::lfoRateDivisor (-1), 16.0f);
    EXPECT_EQ (DuvonProcessor::lfoRateDivisor (4), 1.0f);
    EXPECT_EQ (DuvonProcessor::lfoRateDivisor (40), 0.0f);

    EXPECT_EQ (DuvonProcessor::choiceText (rowOf ("runMode")),
               juce::StringArray ({ "Clock", "Oscillator", "Impulse" }));
    EXPECT_TRUE (DuvonProcessor::choiceText (rowOf ("cutoff1")).isEmpty());
    // 5 V is 440 Hz, and voltsToHz stops rising by 20 V, so 100 V gives the same frequency as 20
    // V.
    EXPECT_FLOAT_EQ (SynthEngine::voltsToHz (5.0f), 440.0f);
    EXPECT_FLOAT_EQ (SynthEngine::voltsToHz (100.0f), SynthEngine::voltsToHz (20.0f));
}

// Each row must have a unique id, a non-empty range, a default inside it, a display range equal to
// the real range, and a readable default. Rows with choice texts must run from 0 to one less than
// the number of choices in whole steps, so every step lands on one name.
TEST (DuvonParameterTable, RowsAreConsistent)
{
    std::set<std::string> ids;

    for (int row = 0; row < kNumParameters; ++row)
    {
        const auto& info = kParameterTable[(size_t) row];
        EXPECT_TRUE (ids.insert (info.id).second) << "duplicate id " << info.id;
        EXPECT_LT (info.min, info.max) << info.id;
        EXPECT_GE (info.defaultValue, info.min) << info.id;
        EXPECT_LE (info.defaultValue, info.max) << info.id;
        EXPECT_EQ (info.displayMin, info.min) << info.id;
        EXPECT_EQ (info.displayMax, info.max) << info.id;

        const auto choices = DuvonProcessor::choiceText (row);
        if (! choices.isEmpty())
        {
            EXPECT_EQ (info.min, 0.0f) << info.id;
            EXPECT_EQ ((int) info.max, choices.size() - 1) << info.id;
            EXPECT_TRUE (hasWholeNumberSteps (row)) << info.id;
        }
        EXPECT_FALSE (DuvonProcessor::parameterValueToText (row, info.defaultValue).isEmpty()) << info.id;
    }
}

// The processor must expose one AudioParameterFloat per row in table order, with the same id,
// version hint 1, name and range. Whole-number rows get an interval of 1, and all others are
// continuous. The default comes back through the normalised 0..1 value, so it is compared within
// 1e-5.
TEST (DuvonParameterTable, LayoutFollowsTheTable)
{
    DuvonProcessor processor;
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), kNumParameters);

    for (int row = 0; row < kNumParameters; ++row)
    {
        const auto& info = kParameterTable[(size_t) row];
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (params[row]);
        ASSERT_NE (parameter, nullptr) << info.id;
        EXPECT_EQ (parameter->getParameterID(), juce::String (info.id));
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_EQ (parameter->getName (100), juce::String (info.name));
        EXPECT_EQ (parameter->range.start, info.min);
        EXPECT_EQ (parameter->range.end, info.max);
        EXPECT_EQ (parameter->range.interval, hasWholeNumberSteps (row) ? 1.0f : 0.0f) << info.id;
        EXPECT_NEAR (parameter->convertFrom0to1 (static_cast<juce::AudioProcessorParameter*> (parameter)->getDefaultValue()), info.defaultValue, 1.0e-5f) << info.id;
    }

    // clockDivide takes every whole number in its range.
    auto* divide = dynamic_cast<juce::AudioParameterFloat*> (params[Row::clockDivide]);
    for (int d = 1; d <= 64; ++d)
        EXPECT_EQ (divide->range.snapToLegalValue ((float) d), (float) d);
}
