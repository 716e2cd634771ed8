#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Runs the host tests on JUCE's message thread, as a host's UI thread would.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
