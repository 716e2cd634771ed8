/*
 * Checks the 25-row parameter table, the text each value shows and the layout built from it. Each
 * row gives an id, a name, a range, a default and, for choice parameters, a comma-separated choice
 * list. createParameterLayout turns the table into one float or choice parameter per row, in table
 * order. A minimal host processor owns a value-tree state built from that layout, so the
 * parameters can be read back the way a host sees them.
 */
#include "BrossvaneInterfaceTestSupport.h"

#include <gtest/gtest.h>

// The parameter table and value texts.

// ---- Parameter table and value texts ----

static_assert (same<decltype (ParameterInfo::low), float> && same<decltype (ParameterInfo::high), float>);
static_assert (same<decltype (ParameterInfo::defaultValue), float>);
static_assert (same<decltype (ParameterInfo::numChoices), int>);
static_assert (same<decltype (&parameterValueToText), juce::String (*) (int, float)>);
static_assert (same<decltype (&createParameterLayout), juce::AudioProcessorValueTreeState::ParameterLayout (*)()>);
static_assert (same<decltype (getParameterInfo (0)), const ParameterInfo&>);
static_assert (same<decltype (&BrossvaneProcessor::createParameterLayout),
                    juce::AudioProcessorValueTreeState::ParameterLayout (*)()>);

TEST (BrossvaneInterface, ParameterTableAndTexts)
{
    EXPECT_EQ (countOf (kParameterTable), 25u);
    const ParameterInfo& limit = getParameterInfo (13);
    EXPECT_EQ (&limit, &kParameterTable[13]);
    EXPECT_EQ (juce::String (limit.id), "limit");
    EXPECT_EQ (juce::String (limit.name), "Limit");
    // Limit's low is above its high, so the table stores it reversed. The layout's range still
    // starts at 4, and a normalised 1.0 reads as 0%.
    EXPECT_GT (limit.low, limit.high);
    EXPECT_EQ (kParameterTable[9].numChoices, 4);
    EXPECT_EQ (juce::String (kParameterTable[9].choices), "Off,V1,V2,V3");
    // numChoices 0 marks a continuous parameter, while parameter 9 has four choices.
    EXPECT_EQ (kParameterTable[0].numChoices, 0);
    EXPECT_FLOAT_EQ (kParameterTable[23].defaultValue, 0.035f);

    EXPECT_EQ (parameterValueToText (19, 3.83f), "88% wet");
    EXPECT_EQ (parameterValueToText (10, 2.6f), "Hi");

    // The layout is what the processor hands its value-tree state: 25 parameters in table order.
    struct Host : juce::AudioProcessor
    {
        // Building the value-tree state on *this adds every parameter of the layout to this
        // processor, which is why getParameters() below sees all 25. The overrides only complete
        // the abstract base.
        Host() : juce::AudioProcessor (BusesProperties()), state (*this, nullptr, "Brossvane", createParameterLayout()) {}
        const juce::String getName() const override { return {}; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
        juce::AudioProcessorValueTreeState state;
    } host;
    const auto& parameters = host.getParameters();
    ASSERT_EQ (parameters.size(), 25);
    auto* limitParameter = dynamic_cast<juce::AudioParameterFloat*> (parameters[13]);
    ASSERT_NE (limitParameter, nullptr);
    EXPECT_EQ (limitParameter->getParameterID(), "limit");
    EXPECT_FLOAT_EQ (limitParameter->range.start, 4.0f);
    EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (limitParameter)->getText (1.0f, 0), "0%");
    // Parameter 9 becomes a choice parameter because its row has choices.
    EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (parameters[9]), nullptr);
    // The processor exposes the same static layout function.
    juce::AudioProcessorValueTreeState::ParameterLayout fromProcessor = BrossvaneProcessor::createParameterLayout();
    (void) fromProcessor;
}
