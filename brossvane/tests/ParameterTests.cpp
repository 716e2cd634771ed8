/*
 * Checks the parameter table against what the processor exposes. It covers the text
 * parameterValueToText gives each row, and the ID, name, range, default and type of each created
 * parameter. It also covers the texts a host reads through getText. The tests require the host
 * text to agree with parameterValueToText, including for limit, whose percentage text falls as its
 * plain value rises.
 */
#include "BrossvaneProcessor.h"

#include <gtest/gtest.h>

namespace
{
// One expected formatting: a parameter row, a plain value, and the text parameterValueToText must
// produce for them.
struct TextCase
{
    int row;
    float value;
    const char* text;
};

// Defaults, range ends and the rounding cases of every text format.
const TextCase kTextCases[] = {
    { 0, 5.47f, "4.4" }, { 1, 2.2f, "1.8" }, { 2, 8.38f, "6.7" }, { 3, 8.56f, "6.8" }, { 4, 2.86f, "2.3" },
    { 5, 8.99f, "7.2" }, { 6, 3.32f, "2.7" }, { 7, 2.35f, "1.9" }, { 8, 9.59f, "7.7" },
    { 0, 0.0f, "0.0" }, { 8, 10.0f, "8.0" },
    { ParamRow::vibrato, 1.0f, "V1" }, { ParamRow::vibrato, 3.0f, "V3" }, { ParamRow::vibrato, 0.0f, "Off" },
    { ParamRow::percussion, 0.0f, "Off" }, { ParamRow::percussion, 2.6f, "Hi" },
    { ParamRow::percussion, -0.4f, "Off" }, { ParamRow::percussion, 1.5f, "Hi" }, { ParamRow::percussion, 0.5f, "Lo" },
    { ParamRow::drive, 11.23f, "61%" }, { ParamRow::drive, 10.0f, "0%" }, { ParamRow::drive, 12.0f, "100%" },
    { ParamRow::shape, 3.57f, "20%" },
    { ParamRow::limit, 4.5f, "92%" }, { ParamRow::limit, 10.0f, "0%" }, { ParamRow::limit, 4.0f, "100%" },
    { ParamRow::volume, 0.45f, "90%" },
    { ParamRow::transistor, 1.65f, "82%" }, { ParamRow::transistor, 1.75f, "88%" }, // ties go to even
    { ParamRow::click, 1.81f, "72%" },
    { ParamRow::size, 6.66f, "67%" }, { ParamRow::width, 5.13f, "51%" },
    { ParamRow::mix, 3.83f, "88% wet" }, { ParamRow::mix, -5.0f, "0% wet" }, { ParamRow::mix, 5.0f, "100% wet" },
    { ParamRow::damp, 1.28f, "13%" },
    { ParamRow::loPass, 9.32f, "8.8 kHz" }, { ParamRow::loPass, 4.5f, "311 Hz" }, { ParamRow::loPass, 10.0f, "14.1 kHz" },
    { ParamRow::loPass, 7.2f, "2.0 kHz" }, { ParamRow::loPass, 6.18f, "997 Hz" },
    { ParamRow::hiPass, 3.45f, "150 Hz" }, { ParamRow::hiPass, 0.0f, "14 Hz" }, { ParamRow::hiPass, 5.0f, "440 Hz" },
    { ParamRow::vibRate, 0.035f, "1.02x" }, { ParamRow::vibRate, -0.5f, "0.71x" }, { ParamRow::vibRate, 0.5f, "1.41x" },
    { ParamRow::vibDepth, -0.014f, "53%" }, { ParamRow::vibDepth, -0.03f, "0%" }, { ParamRow::vibDepth, 0.0f, "100%" },
};
} // namespace

TEST (BrossvaneParameters, ValueTexts)
{
    // On failure each case reports its parameter ID and value, so one bad row can be found among
    // all the cases.
    for (const auto& c : kTextCases)
        EXPECT_EQ (parameterValueToText (c.row, c.value), juce::String (c.text))
            << kParameterTable[c.row].id << " at " << c.value;
}

TEST (BrossvaneParameters, LayoutFollowsTheTable)
{
    BrossvaneProcessor processor;
    const auto& parameters = processor.getParameters();
    // The processor must create exactly one parameter per table row, in table order, because the
    // loop below pairs them by index.
    ASSERT_EQ (parameters.size(), kNumParameters);

    for (int i = 0; i < kNumParameters; ++i)
    {
        const auto& info = kParameterTable[i];
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), juce::String (info.id));
        EXPECT_EQ (ranged->getName (100), juce::String (info.name));
        EXPECT_EQ (ranged->getVersionHint(), 1);

        const auto& range = ranged->getNormalisableRange();
        // The table may list low above high; either way the created range must run from the
        // smaller end to the larger.
        EXPECT_FLOAT_EQ (range.start, std::min (info.low, info.high)) << info.id;
        EXPECT_FLOAT_EQ (range.end, std::max (info.low, info.high)) << info.id;

        if (info.numChoices > 0)
        {
            auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged);
            ASSERT_NE (choice, nullptr) << info.id;
            EXPECT_EQ (choice->choices.size(), info.numChoices);
            EXPECT_EQ (choice->choices.joinIntoString (","), juce::String (info.choices));
            // A choice default is compared after truncating the table default to an integer index.
            EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getDefaultValue()), (float) (int) info.defaultValue);
        }
        else
        {
            ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (ranged), nullptr) << info.id;
            EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getDefaultValue()), info.defaultValue, 1.0e-5f) << info.id;
            // The host text is the value text.
            const float v = std::min (info.low, info.high) + 0.3f * std::abs (info.high - info.low);
            // The probe sits 30% up the span, so a 0..10 range gives 3.0; the host text there must
            // equal the table formatter's text.
            EXPECT_EQ (ranged->getText (ranged->convertTo0to1 (v), 64), parameterValueToText (i, v)) << info.id;
        }
    }
}

TEST (BrossvaneParameters, LimitRangeRunsAgainstItsText)
{
    BrossvaneProcessor processor;
    auto* limit = processor.apvts.getParameter ("limit");
    // Normalised 0 maps to plain 4 and normalised 1 to plain 10, yet 4 reads 100% and 10 reads 0%.
    EXPECT_FLOAT_EQ (limit->convertFrom0to1 (0.0f), 4.0f);
    EXPECT_FLOAT_EQ (limit->convertFrom0to1 (1.0f), 10.0f);
    EXPECT_NEAR (limit->convertFrom0to1 (limit->getDefaultValue()), 4.5f, 1.0e-6f);
    EXPECT_EQ (limit->getText (1.0f, 16), "0%");
    EXPECT_EQ (limit->getText (0.0f, 16), "100%");
}

TEST (BrossvaneParameters, ChoiceParametersShowTheirChoiceNames)
{
    BrossvaneProcessor processor;
    auto* vibrato = processor.apvts.getParameter ("vibrato");
    auto* percussion = processor.apvts.getParameter ("percussion");
    EXPECT_EQ (vibrato->getText (vibrato->convertTo0to1 (2.0f), 16), "V2");
    EXPECT_EQ (percussion->getText (percussion->convertTo0to1 (1.0f), 16), "Lo");
    // Vibrato has four steps, Off and V1 to V3, for plain values 0 to 3.
    EXPECT_EQ (vibrato->getNumSteps(), 4);
}

TEST (BrossvaneParameters, DefaultsShowTheirTextsToTheHost)
{
    // The expected default texts match the default cases in kTextCases, but here they are reached
    // through each parameter's getDefaultValue and getText.
    const std::pair<const char*, const char*> cases[] = {
        { "drawbar1", "4.4" }, { "drawbar2", "1.8" }, { "drawbar3", "6.7" }, { "drawbar4", "6.8" },
        { "drawbar5", "2.3" }, { "drawbar6", "7.2" }, { "drawbar7", "2.7" }, { "drawbar8", "1.9" },
        { "drawbar9", "7.7" }, { "vibrato", "V1" }, { "percussion", "Off" }, { "drive", "61%" },
        { "shape", "20%" }, { "limit", "92%" }, { "volume", "90%" }, { "transistor", "82%" }, { "click", "72%" },
        { "size", "67%" }, { "width", "51%" }, { "mix", "88% wet" }, { "damp", "13%" }, { "loPass", "8.8 kHz" },
        { "hiPass", "150 Hz" }, { "vibRate", "1.02x" }, { "vibDepth", "53%" },
    };

    BrossvaneProcessor processor;
    for (const auto& [id, text] : cases)
    {
        auto* parameter = processor.apvts.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 64), juce::String (text)) << id;
    }
}
