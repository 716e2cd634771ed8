/*
 * Checks the parameter side. It pins the ParameterInfo field types, the 74-row kParameterTable,
 * the Waveform and RunMode enum values, and the wave and divisor maps. It then calls the static
 * helpers that turn parameter values into choices, waveforms, divisors, frequencies and display
 * text. stringFromValue is tested as a function object that keeps only its row and converts to the
 * std::function form JUCE takes for value text.
 */
#include "DuvonInterfaceTestSupport.h"

#include <gtest/gtest.h>

// The parameter table, its lookups and value texts.

// ---- Parameter table, lookups and value texts ------------------------------------------

static_assert (same<decltype (ParameterInfo::min), float> && same<decltype (ParameterInfo::max), float>);
static_assert (same<decltype (ParameterInfo::defaultValue), float>);
static_assert (same<decltype (ParameterInfo::displayMin), float> && same<decltype (ParameterInfo::displayMax), float>);
static_assert (std::tuple_size_v<std::decay_t<decltype (kParameterTable)>> == 74);
// The enum values are pinned as integers because the wave maps store them as ints.
static_assert ((int) Waveform::Sine == 0 && (int) Waveform::SawUp == 1 && (int) Waveform::SawDown == 2
               && (int) Waveform::Triangle == 3 && (int) Waveform::Pulse == 4);
static_assert ((int) RunMode::Clock == 0 && (int) RunMode::Oscillator == 1 && (int) RunMode::Impulse == 2);
static_assert (kOscWaveMap.size() == 5 && kLfoWaveMap.size() == 5 && kLfoRateDivisors.size() == 9);
static_assert (same<std::decay_t<decltype (kLfoRateDivisors[0])>, float>);

TEST (DuvonInterfaceParameters, TableRowsCarryTheirFields)
{
    // Row 5 is cutoff1: range 0 to 10, default 6.63, display bounds equal to the range, and no
    // choice list.
    const ParameterInfo& cutoff = kParameterTable[5];
    EXPECT_STREQ (cutoff.id, "cutoff1");
    EXPECT_STREQ (cutoff.name, "Cutoff 1");
    EXPECT_EQ (cutoff.min, 0.0f);
    EXPECT_EQ (cutoff.max, 10.0f);
    EXPECT_FLOAT_EQ (cutoff.defaultValue, 6.63f);
    EXPECT_EQ (cutoff.displayMin, cutoff.min);
    EXPECT_EQ (cutoff.displayMax, cutoff.max);
    EXPECT_STREQ (cutoff.choices, "");
    EXPECT_STREQ (kParameterTable[31].choices, "Clock,Oscillator,Impulse");

    // The two wave maps differ at index 1: SawDown for the LFOs and SawUp for the oscillators.
    EXPECT_EQ (kLfoWaveMap[1], (int) Waveform::SawDown);
    EXPECT_EQ (kOscWaveMap[1], (int) Waveform::SawUp);
    EXPECT_EQ (kLfoRateDivisors[8], 0.0f);
}

TEST (DuvonInterfaceParameters, StaticFunctionsAndTheirResults)
{
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
    static_assert (same<decltype (DuvonProcessor::createParameterLayout()), Layout>);
    Layout layout = DuvonProcessor::createParameterLayout();
    (void) layout;

    juce::String (*toText) (int, float) = &DuvonProcessor::parameterValueToText;
    juce::StringArray (*choices) (int) = &DuvonProcessor::choiceText;
    int (*waveIndex) (float) = &DuvonProcessor::waveChoiceIndex;
    float (*divisor) (int) = &DuvonProcessor::lfoRateDivisor;
    float (*hz) (float) = &SynthEngine::voltsToHz;

    // Row 5 at 5.0 reads 440.0 Hz, matching voltsToHz(5) below.
    EXPECT_EQ (toText (5, 5.0f), "440.0 Hz");
    // Row 36 has nine choices, one for each entry of kLfoRateDivisors; row 0 has no choices.
    EXPECT_EQ (choices (36).size(), 9);
    EXPECT_TRUE (choices (0).isEmpty());
    // The top of the 0 to 10 range maps to choice 4, the last of five; 2.5 falls on choice 1,
    // which the oscillator map turns into SawUp and the LFO map into SawDown.
    EXPECT_EQ (waveIndex (10.0f), 4);
    EXPECT_EQ (DuvonProcessor::oscWaveFromValue (2.5f), Waveform::SawUp);
    EXPECT_EQ (DuvonProcessor::lfoWaveFromValue (2.5f), Waveform::SawDown);
    static_assert (same<decltype (DuvonProcessor::oscWaveFromValue (0.0f)), Waveform>);
    // An index below the table gives 16, and index 8, the last, gives 0.
    EXPECT_EQ (divisor (-1), 16.0f);
    EXPECT_EQ (divisor (8), 0.0f);
    EXPECT_FLOAT_EQ (hz (5.0f), 440.0f);

    EXPECT_EQ (DuvonProcessor::timeText (0.002f), "2 ms");
    // 112.5% is shown as 112 with no decimals, 1500 Hz switches to kHz with two decimals, and zero
    // gets an explicit plus sign.
    EXPECT_EQ (DuvonProcessor::percentText (1.125f), "112%");
    EXPECT_EQ (DuvonProcessor::frequencyText (1500.0f), "1.50 kHz");
    EXPECT_EQ (DuvonProcessor::signedValueText (0.0f, 2), "+0.00");
}

TEST (DuvonInterfaceParameters, StringFromValueIsAFunctionObjectHoldingItsRow)
{
    // The object stores only its row and formats through it: row 13 at 10 reads Pulse, and row 55
    // prints two decimals with a V suffix.
    DuvonProcessor::stringFromValue text { 55 };
    EXPECT_EQ (text.row, 55);
    EXPECT_EQ (DuvonProcessor::stringFromValue (13) (10.0f, 0), "Pulse");
    EXPECT_EQ (text (-0.3f, 2), "-0.30 V"); // the maximum length is ignored
    std::function<juce::String (float, int)> asJuce = text;
    EXPECT_EQ (asJuce (0.0f, 0), "+0.00 V");
}
