// What a host test does as a host would: loads a built VST3 bundle through JUCE's VST3
// hosting and gives the message loop idle time.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

// The bundle's first plug-in type, created at the given rate and block size; null when the
// bundle holds none.
inline std::unique_ptr<juce::AudioPluginInstance> loadHostedPlugin (const juce::String& bundlePath,
                                                                    double rate = 48000.0, int blockSize = 512)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundlePath);
    EXPECT_FALSE (types.isEmpty()) << "no plug-in in " << bundlePath;
    if (types.isEmpty())
        return nullptr;

    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], rate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

// Runs the message loop for a while, as a host's idle time would.
inline void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
}
