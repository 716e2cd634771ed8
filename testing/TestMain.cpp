#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The main of every test executable: the tests run with JUCE's message manager and GUI
// subsystems initialised, on the message thread, as a host's UI thread would.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
