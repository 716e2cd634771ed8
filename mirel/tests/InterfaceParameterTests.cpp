/*
 * Checks the parameter table and module-map helpers. Static asserts fix the ParameterInfo field
 * types, the 320 table rows and the 117 map entries, and one test calls each helper with a known
 * row or value. Rows are found by display name, which gives -1 for a name not in the table, and
 * the other helpers take that row index.
 */
#include "MirelInterfaceTestSupport.h"

#include <gtest/gtest.h>

// The parameter table and module map.

//==============================================================================
// Parameter table and module map

static_assert (same<decltype (ParameterInfo::id), const char*>);
static_assert (same<decltype (ParameterInfo::name), const char*>);
static_assert (same<decltype (ParameterInfo::min), float> && same<decltype (ParameterInfo::max), float>);
static_assert (same<decltype (ParameterInfo::defaultValue), float>);
static_assert (same<decltype (ParameterInfo::displayMin), float> && same<decltype (ParameterInfo::displayMax), float>);
static_assert (same<decltype (ParameterInfo::interval), float>);
static_assert (same<decltype (ParameterInfo::choices), const char*>);
static_assert (same<decltype (ParameterInfo::isGlobal), bool>);
static_assert (std::tuple_size_v<std::decay_t<decltype (kParameterTable)>> == 320);
static_assert (same<P::ModuleIndexMap::value_type, int> && std::tuple_size_v<P::ModuleIndexMap> == 117);

TEST (InterfaceParameterTable, HelpersInTheirDocumentedForms)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout = P::createParameterLayout();
    (void) layout;

    const juce::String text = P::parameterValueToText (row ("LFO 1 Rate"), 5.0f);
    EXPECT_EQ (text, "440.000 Hz");

    // The switch threshold is 5: 4.99 is off, 5.0 and above are on, and negative values are off.
    EXPECT_FALSE (isSwitchOn (4.99f));
    EXPECT_TRUE (isSwitchOn (5.0f));
    EXPECT_FALSE (P::isSwitchOn (-3.0f));
    EXPECT_TRUE (P::isSwitchOn (10.0f));

    EXPECT_EQ (P::findParameterRow ("mono/poly"), 259);
    EXPECT_EQ (P::findParameterRow ("Osc 1 Sync"), -1);

    const P::ModuleIndexMap& map = P::getModuleIndexMap();
    EXPECT_EQ (map[0], 270);
    EXPECT_EQ (map[5], -1);
    // buildModuleIndexMap builds a new map, which must equal the one getModuleIndexMap keeps.
    const P::ModuleIndexMap built = P::buildModuleIndexMap();
    EXPECT_EQ (built, map);

    const auto amp = P::findEnvelopeRows ("Amp");
    ASSERT_EQ (amp.size(), 4u);
    EXPECT_EQ (amp[0], 279);
    EXPECT_EQ (amp[3], 319);
    // An unknown envelope name still returns a result, with -1 in its first slot.
    EXPECT_EQ (P::findEnvelopeRows ("Env 9")[0], -1);

    const int voices = row ("Osc 1 Voices");
    const juce::StringArray choices = P::getChoiceList (voices);
    EXPECT_EQ (choices.size(), 7);
    // For Osc 1 Voices, 4.4 falls to index 3 and index 3 maps back to the value 4.0, so for this
    // row each value is one more than its index.
    const int index = P::getChoiceIndex (voices, 4.4f);
    EXPECT_EQ (index, 3);
    const float value = P::choiceIndexToValue (voices, 3);
    EXPECT_FLOAT_EQ (value, 4.0f);

    EXPECT_STREQ (kWaveNames[10], "Cluster 2");
    EXPECT_STREQ (kParameterTable[0].id, "p0000541F");
    EXPECT_TRUE (kParameterTable[(size_t) row ("Portamento")].isGlobal);
}
