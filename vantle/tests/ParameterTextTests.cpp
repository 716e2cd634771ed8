/*
 * Pins the text that each parameter row shows for sample values, and checks the parameter table
 * behind those texts. One shared list of row, value and expected text is run through the static
 * formatter, the host-facing parameters and the stringFromValue functor, so all three paths must
 * agree. Further tests fix how formatTime and formatPercent round, where switches and glide turn
 * on, the table's internal consistency and the float parameters the processor builds from it.
 */
#include "VantleRig.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    struct TextCase
    {
        int row;
        float value;
        const char* text;
    };

    // Some values lie outside their row's range and show the end choice: osc1Wave at -1 reads Sine
    // and at 7 reads Pulse. The glide cases place its off point between -0.0995 and -0.09. Several
    // rows read the other way round: sync 0 is "On", and filterEnv 0 is "100% normal".
    const TextCase kTextCases[] = {
        { VantleRow::osc1Octave, 0.0f, "-2" },
        { VantleRow::osc1Octave, 3.6f, "+2" },
        { VantleRow::osc1Wave, -1.0f, "Sine" },
        { VantleRow::osc1Wave, 7.0f, "Pulse" },
        { VantleRow::oscMix, 10.0f, "100% Osc 1" },
        { VantleRow::oscMix, 0.0f, "0% Osc 1" },
        { VantleRow::osc2Tune, 0.0f, "+0.0 cents" },
        { VantleRow::osc2Tune, 0.004f, "+4.8 cents" },
        { VantleRow::osc2Note, 0.425f, "+5 semitones" },
        { VantleRow::osc2Note, 1.0f, "+12 semitones" },
        { VantleRow::vibRate, -0.5f, "9.72 Hz" },
        { VantleRow::vibAmount, 0.14f, "+/-0.84 semitones" },
        { VantleRow::vibDelay, 30.0f, "3.00 s" },
        { VantleRow::vibDelay, 0.0f, "0 ms" },
        { VantleRow::vibFilter, 0.8f, "+/-0.40 octaves" },
        { VantleRow::sync, 0.0f, "On" },
        { VantleRow::sync, 1.0f, "Off" },
        { VantleRow::syncSweep, 1.02f, "1.02 octaves" },
        { VantleRow::filterEnv, 0.0f, "100% normal" },
        { VantleRow::filterEnv, 5.0f, "0% inverted" },
        { VantleRow::filterEnv, 10.0f, "100% inverted" },
        { VantleRow::widthEnv, 2.5f, "50% normal" },
        { VantleRow::cutoff, 5.0f, "440 Hz" },
        { VantleRow::cutoff, 10.0f, "14080 Hz" },
        { VantleRow::resonance, 8.95f, "8.95" },
        { VantleRow::peak, 4.99f, "Sum" },
        { VantleRow::peak, 5.0f, "Peak" },
        { VantleRow::width, 2.0f, "+/-2.00 octaves" },
        { VantleRow::flangeRate, -1.0f, "6.875 Hz" },
        { VantleRow::flangeMod, 7.0f, "7.00 ms" },
        { VantleRow::flangeTone, 0.006f, "6.0 ms" },
        { VantleRow::flangeFeedback, 9.0f, "90%" },
        { VantleRow::flangeAmount, 8.95f, "90% wet" },
        { VantleRow::echoDelay, 0.384f, "384 ms" },
        { VantleRow::echoAmount, 5.0f, "50% wet" },
        { VantleRow::filterAttack, -4.0f, "2 ms" },
        { VantleRow::ampAttack, -4.0f, "2 ms" },
        { VantleRow::ampAttack, 0.0f, "2 ms" },
        { VantleRow::ampRelease, 10.0f, "5.00 s" },
        { VantleRow::seqDecay, 5.0f, "627 ms" },
        { VantleRow::volume, 7.0f, "7.00" },
        { VantleRow::retrigger, 10.0f, "On" },
        { VantleRow::retrigger, 0.0f, "Off" },
        { VantleRow::priority, 10.0f, "High note" },
        { VantleRow::priority, 0.0f, "Low note" },
        { VantleRow::glide, -0.18f, "13.1 ms" },
        { VantleRow::glide, -0.0995f, "12.4 ms" },
        { VantleRow::glide, -1.5f, "32.7 ms" },
        { VantleRow::glide, -0.09f, "Off" },
        { VantleRow::glide, 0.0f, "Off" },
        { VantleRow::glide, 4.0f, "Off" },
        { VantleRow::glide, 8.0f, "Off" },
        { VantleRow::mono, 10.0f, "Mono" },
        { VantleRow::mono, 0.0f, "Poly" },
        { VantleRow::seqDest, 7.0f, "Ring" },
        { VantleRow::seqRate, 32.0f, "1/32" },
        { VantleRow::seqRate, 1.0f, "1/1" },
        { VantleRow::seqTrigger, 1.0f, "Keyed" },
        { VantleRow::seqPulse, 1.17f, "117 ms" },
        { VantleRow::step1, 0.0f, "+0.00 V" },
        { VantleRow::step1, -1.9f, "-1.90 V" },
        { VantleRow::step8, 2.0f, "+2.00 V" },
    };
}

TEST (VantleValueTexts, MatchTheFormatOfEachRow)
{
    for (const auto& c : kTextCases)
        EXPECT_EQ (VantleProcessor::parameterValueToText (c.row, c.value), juce::String (c.text))
            << "row " << kParameterTable[(size_t) c.row].id << " value " << c.value;
}

TEST (VantleValueTexts, HostSeesTheSameTextsThroughTheParameters)
{
    VantleProcessor processor;
    for (const auto& c : kTextCases)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.parameters.getParameter (kParameterTable[(size_t) c.row].id));
        ASSERT_NE (parameter, nullptr);
        // The value is clamped first because the parameter holds only values inside its range. The
        // round trip through 0..1 then gives the value the parameter really stores, snapped to
        // whole steps on stepped rows, and the expected text is formatted from that value.
        const float clamped = juce::jlimit (kParameterTable[(size_t) c.row].min, kParameterTable[(size_t) c.row].max, c.value);
        // getText is asked for at most 4 characters, yet must return the full text, such as "14080
        // Hz".
        EXPECT_EQ (parameter->getText (parameter->convertTo0to1 (clamped), 4),
                   VantleProcessor::parameterValueToText (c.row, parameter->convertFrom0to1 (parameter->convertTo0to1 (clamped))));
    }
}

TEST (VantleValueTexts, StringFromValueIsARowFunctionThatIgnoresTheLength)
{
    for (const auto& c : kTextCases)
    {
        // The functor is built from the row alone and keeps that row in its public field.
        const VantleProcessor::stringFromValue toText { c.row };
        EXPECT_EQ (toText.row, c.row);
        for (int length : { 0, 2, 1024 })
            EXPECT_EQ (toText (c.value, length), juce::String (c.text)) << kParameterTable[(size_t) c.row].id;
    }
}

TEST (VantleValueTexts, FormatTimeChoosesTheBranchBeforeRounding)
{
    // 0.9996 s is below one second, so the millisecond branch is chosen before rounding, and the
    // result is 1000 ms rather than 1.00 s.
    EXPECT_EQ (VantleProcessor::formatTime (0.9996f), "1000 ms");
    EXPECT_EQ (VantleProcessor::formatTime (1.0f), "1.00 s");
    EXPECT_EQ (VantleProcessor::formatTime (0.0005f), "0 ms"); // halves to even
    EXPECT_EQ (VantleProcessor::formatPercent (0.005f), "0%");
    EXPECT_EQ (VantleProcessor::formatPercent (0.015f), "2%");
}

TEST (VantleSwitches, ThresholdsOfTheSwitchAndGlideTests)
{
    struct Case { float value; bool on; };
    // The switch turns on between 4.999 and 4.9996, just below 5. It has no upper limit: 25 still
    // reads on, and -3 still reads off.
    for (auto c : { Case { 0.0f, false }, Case { 4.99f, false }, Case { 4.999f, false }, Case { 4.9996f, true },
                    Case { 5.0f, true }, Case { 10.0f, true }, Case { -3.0f, false }, Case { 25.0f, true } })
        EXPECT_EQ (VantleProcessor::isSwitchOn (c.value), c.on) << c.value;

    // Glide is on at -0.0995 and below, and off from -0.09 upward. This matches the texts above,
    // where -0.0995 reads 12.4 ms and -0.09 reads Off.
    for (auto c : { Case { -0.1f, true }, Case { -1.5f, true }, Case { -0.0995f, true }, Case { -0.09f, false },
                    Case { 0.0f, false }, Case { 8.0f, false }, Case { -20.0f, true } })
        EXPECT_EQ (VantleProcessor::isGlideOn (c.value), c.on) << c.value;
}

TEST (VantleParameterTable, RowsAreConsistent)
{
    std::set<std::string> ids;
    // Table positions of the rows that must have choice texts, followed by the rows whose
    // displayed travel differs from min and max.
    const std::set<int> choiceRows { 0, 1, 2, 3, 11, 42, 44 };
    const std::set<int> travelRows { 4, 5, 13, 18, 40 };
    int reversed = 0;

    for (int r = 0; r < kNumParameters; ++r)
    {
        const auto& info = kParameterTable[(size_t) r];
        SCOPED_TRACE (info.id);
        EXPECT_TRUE (ids.insert (info.id).second);
        EXPECT_LT (info.min, info.max);
        EXPECT_GE (info.defaultValue, info.min);
        EXPECT_LE (info.defaultValue, info.max);

        // A row has choices when its choice string is non-empty, and it must then give one text
        // per whole step. For example, a row from 0 to 3 needs four texts.
        const bool hasChoices = info.choices[0] != 0;
        EXPECT_EQ (hasChoices, choiceRows.count (r) == 1);
        if (hasChoices)
            EXPECT_EQ (VantleProcessor::getChoiceTexts (r).size(), (int) (info.max - info.min) + 1);

        // Only the travel rows may show a start or end that differs from min or max, and exactly
        // four rows display their travel reversed, high to low.
        const bool differs = info.displayStart != info.min || info.displayEnd != info.max;
        EXPECT_EQ (differs, travelRows.count (r) == 1);
        if (info.displayStart > info.displayEnd)
            ++reversed;
    }
    EXPECT_EQ (reversed, 4);
    // Checks that the VantleRow index for step8 lands on the table row with that id.
    EXPECT_STREQ (kParameterTable[VantleRow::step8].id, "step8");
}

TEST (VantleParameterTable, ChoiceTextsDropBlankItems)
{
    // The array holds only the named items: osc1Wave yields four names. A row without choices
    // gives an empty array, and so do the out-of-range rows -1 and kNumParameters.
    EXPECT_EQ (VantleProcessor::getChoiceTexts (VantleRow::osc1Wave).joinIntoString ("|"), "Sine|Saw|Tri|Pulse");
    EXPECT_EQ (VantleProcessor::getChoiceTexts (VantleRow::seqDest)[3], "Both Osc");
    EXPECT_TRUE (VantleProcessor::getChoiceTexts (VantleRow::cutoff).isEmpty());
    EXPECT_TRUE (VantleProcessor::getChoiceTexts (-1).isEmpty());
    EXPECT_TRUE (VantleProcessor::getChoiceTexts (kNumParameters).isEmpty());
}

TEST (VantleParameterTable, LayoutBuildsOneFloatParameterPerRow)
{
    VantleProcessor processor;
    const auto& all = processor.getParameters();
    ASSERT_EQ (all.size(), kNumParameters);
    for (int r = 0; r < kNumParameters; ++r)
    {
        const auto& info = kParameterTable[(size_t) r];
        // Parameters come back in table order, and each one is an AudioParameterFloat, choice rows
        // included.
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (all[r]);
        ASSERT_NE (parameter, nullptr) << r;
        EXPECT_EQ (parameter->getParameterID(), info.id);
        EXPECT_EQ (parameter->getName (64), info.name);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_EQ (parameter->range.start, info.min);
        EXPECT_EQ (parameter->range.end, info.max);
        // Choice rows and seqRate move in whole steps; every other row is continuous, with an
        // interval of 0.
        const bool stepped = info.choices[0] != 0 || r == VantleRow::seqRate;
        EXPECT_EQ (parameter->range.interval, stepped ? 1.0f : 0.0f) << info.id;
        // getDefaultValue is normalised, so it is converted back to a plain value before it is
        // compared with the table default.
        EXPECT_NEAR (parameter->convertFrom0to1 (static_cast<juce::AudioProcessorParameter*> (parameter)->getDefaultValue()), info.defaultValue, 1.0e-5f) << info.id;
        // rawParameters caches, for each row, the same pointer that the parameter tree gives out
        // for that id.
        EXPECT_EQ (processor.rawParameters[(size_t) r], processor.parameters.getRawParameterValue (info.id));
    }
}

// A fresh instance without a program holds the table's defaults.
TEST (VantleParameterTable, SyncDefaultsToOffInTextAndSnapshot)
{
    const auto& row = kParameterTable[VantleRow::sync];
    EXPECT_EQ (row.defaultValue, 1.0f);
    EXPECT_EQ (VantleProcessor::parameterValueToText (VantleRow::sync, row.defaultValue), "Off");

    VantleRig r;
    r.set (VantleRow::sync, row.defaultValue);
    // The snapshot is refreshed after the set, so syncOn is read from the default value just
    // written.
    r.processor.updateParameterSnapshot();
    EXPECT_FALSE (r.processor.snapshot.syncOn);
}
