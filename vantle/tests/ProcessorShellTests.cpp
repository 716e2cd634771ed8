#include "VantleProcessor.h"

#include <gtest/gtest.h>

TEST (VantleProcessorShell, AcceptsOnlyStereoOutput)
{
    VantleProcessor processor;
    juce::AudioProcessor::BusesLayout stereo, mono, none;
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    EXPECT_TRUE (processor.isBusesLayoutSupported (stereo));
    EXPECT_FALSE (processor.isBusesLayoutSupported (mono));
    EXPECT_FALSE (processor.isBusesLayoutSupported (none));
}
