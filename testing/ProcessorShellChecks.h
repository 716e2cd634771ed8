#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

// What every instrument answers its wrapper: it takes MIDI and sends none, has an editor,
// no input and one stereo bus named "Output".
template <typename Processor>
void expectInstrumentAnswers (Processor& processor, const juce::String& name, double tailSeconds)
{
    EXPECT_EQ (processor.getName(), name);
    EXPECT_EQ (processor.getTailLengthSeconds(), tailSeconds);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBusCount (true), 0);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
}

// A layout is accepted when its main output is stereo, whatever its inputs.
template <typename Processor>
void expectOnlyStereoOutputAccepted (Processor& processor)
{
    juce::AudioProcessor::BusesLayout stereo, stereoWithInput, mono, surround, none;
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    stereoWithInput = stereo;
    stereoWithInput.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    surround.outputBuses.add (juce::AudioChannelSet::create5point1());
    EXPECT_TRUE (processor.isBusesLayoutSupported (stereo));
    EXPECT_TRUE (processor.isBusesLayoutSupported (stereoWithInput));
    EXPECT_FALSE (processor.isBusesLayoutSupported (mono));
    EXPECT_FALSE (processor.isBusesLayoutSupported (surround));
    EXPECT_FALSE (processor.isBusesLayoutSupported (none));
}
