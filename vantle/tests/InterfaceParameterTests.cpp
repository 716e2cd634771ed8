/*
 * Pins the parameter side of the processor: the field types, size and one sample row of
 * kParameterTable; the static text functions that controls and hosts display; and how
 * updateParameterSnapshot turns plain parameter values into the snapshot fields the engine reads.
 * Each function is bound to a plain function pointer, which fixes its signature as well as its
 * results.
 */
#include "VantleInterfaceTestSupport.h"

#include <gtest/gtest.h>

// The parameter table, its value texts and the parameter snapshot.

//==============================================================================
// Parameter table and value texts

static_assert (std::is_same_v<decltype (ParameterInfo::min), float>);
static_assert (std::is_same_v<decltype (ParameterInfo::max), float>);
static_assert (std::is_same_v<decltype (ParameterInfo::defaultValue), float>);
static_assert (std::is_same_v<decltype (ParameterInfo::displayStart), float>);
static_assert (std::is_same_v<decltype (ParameterInfo::displayEnd), float>);

TEST (InterfaceParameters, TableRowsAndTextFunctions)
{
    // Fifty-five rows, with glide at row 40.
    ASSERT_EQ (kParameterTable.size(), 55u);
    const ParameterInfo& glide = kParameterTable[40];
    EXPECT_STREQ (glide.id, "glide");
    EXPECT_STREQ (glide.name, "Glide");
    EXPECT_FLOAT_EQ (glide.min, -1.5f);
    EXPECT_FLOAT_EQ (glide.max, 8.0f);
    EXPECT_FLOAT_EQ (glide.defaultValue, -0.18f);
    EXPECT_FLOAT_EQ (glide.displayStart, 0.0f);
    // Glide's display runs from 0 toward -1.5, the table's minimum.
    EXPECT_FLOAT_EQ (glide.displayEnd, -1.5f);
    // Row 11 lists On first, which matches setting it to 0 for sync On in the snapshot test.
    EXPECT_STREQ (kParameterTable[11].choices, "On,Off");

    juce::String (*toText) (int, float) = &VP::parameterValueToText;
    // Row 14 at 5.0 reads 440 Hz.
    EXPECT_EQ (toText (14, 5.0f), "440 Hz");
    juce::StringArray (*choices) (int) = &VP::getChoiceTexts;
    EXPECT_EQ (choices (1).joinIntoString ("|"), "Sine|Saw|Tri|Pulse");
    bool (*switchOn) (float) = &VP::isSwitchOn;
    bool (*glideOn) (float) = &VP::isGlideOn;
    // A switch counts as on from 5.0 upward. Glide is on only for negative values: -0.1 is on and
    // 0 is off.
    EXPECT_TRUE (switchOn (5.0f));
    EXPECT_FALSE (switchOn (4.99f));
    EXPECT_TRUE (glideOn (-0.1f));
    EXPECT_FALSE (glideOn (0.0f));
    juce::String (*percent) (float) = &VP::formatPercent;
    juce::String (*time) (float) = &VP::formatTime;
    EXPECT_EQ (percent (0.5f), "50%");
    // formatTime changes unit at 1.0: 0.9996 rounds to "1000 ms", while 1.0 shows "1.00 s".
    EXPECT_EQ (time (0.9996f), "1000 ms");
    EXPECT_EQ (time (1.0f), "1.00 s");
}

TEST (InterfaceParameters, StringFromValueIsAFunctionObjectOfOneRow)
{
    // stringFromValue is a function object bound to one row, and it converts to the std::function
    // form a host takes. Row 43 at 32 gives "1/32", and row 13 at 10 gives "100% inverted".
    const VP::stringFromValue f (43);
    EXPECT_EQ (f (32.0f, 2), "1/32");
    std::function<juce::String (float, int)> asHostFunction = VP::stringFromValue (13);
    EXPECT_EQ (asHostFunction (10.0f, 0), "100% inverted");

    // The layout is built only to show that the call compiles and runs.
    juce::AudioProcessorValueTreeState::ParameterLayout layout = VP::createParameterLayout();
    juce::ignoreUnused (layout);
}

//==============================================================================
// Parameter snapshot

static_assert (std::is_same_v<decltype (VP::ParameterSnapshot::sampleRate), double>);
static_assert (std::is_same_v<decltype (VP::ParameterSnapshot::osc1Wave), int>);
static_assert (std::is_same_v<decltype (VP::ParameterSnapshot::seqDest), int>);
static_assert (std::is_same_v<decltype (VP::ParameterSnapshot::syncOn), bool>);
static_assert (std::is_same_v<decltype (VP::ParameterSnapshot::vibrato), const float*>);
static_assert (std::tuple_size_v<decltype (VP::ParameterSnapshot::steps)> == 8);

TEST (InterfaceSnapshot, FieldsFilledFromTheParameters)
{
    VP p;
    setPlain (p, 0, 4.0f);  // osc1Octave +2
    setPlain (p, 11, 0.0f); // sync On
    // A negative glide value turns glide on. The rate is then 440·2^(−0.1 − 5) ≈ 12.8.
    setPlain (p, 40, -0.1f);
    setPlain (p, 42, 7.0f); // ring
    // Row 47 feeds the first sequencer step.
    setPlain (p, 47, 1.5f);
    // pitchBend is set on the member directly and copied into the snapshot.
    p.pitchBend = 0.25f;
    p.updateParameterSnapshot();
    const VP::ParameterSnapshot& s = p.snapshot;
    EXPECT_FLOAT_EQ (s.osc1Octave, 2.0f);
    EXPECT_TRUE (s.syncOn);
    EXPECT_TRUE (s.glideOn);
    EXPECT_FLOAT_EQ (s.glideRate, 440.0f * std::exp2 (-0.1f - 5.0f));
    EXPECT_EQ (s.seqDest, (int) VP::SeqDestination::ring);
    EXPECT_FLOAT_EQ (s.steps[0], 1.5f);
    EXPECT_FLOAT_EQ (s.pitchBend, 0.25f);

    // Every field named for the engine is there to read.
    const float sum = s.osc2Octave + (float) s.osc2Wave + s.oscMix + s.osc2Detune + s.syncSweep + s.vibAmount
                      + s.vibFilter + s.vibDelaySeconds + s.filterEnv + s.widthEnv + s.cutoff + s.resonance + s.width
                      + s.filterAttack + s.filterDecay + s.filterSustain + s.filterRelease + s.ampAttack + s.ampDecay
                      + s.ampSustain + s.ampRelease + s.filterVelocity + s.ampVelocity + s.volume + s.pulseSeconds
                      + s.seqDecay;
    EXPECT_TRUE (std::isfinite (sum));
    // The remaining flags and the vibrato pointer are only named, to prove they exist.
    juce::ignoreUnused (s.peakOn, s.monoOn, s.retriggerOn, s.highNotePriority, s.seqKeyed, s.vibrato);
}
