// Loads a built VST3 bundle through JUCE's VST3 hosting, as a host does: the bundle's first
// plug-in type, created at the given rate and block size. Null when the bundle holds none.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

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
