#pragma once

#include "VantleProcessor.h"
#include "VantleTestParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Helpers of the state and patch tests: a known program list, what a rejected input must
// leave alone, documents written as XML text, and the bounds every value keeps.
// A processor with a known program list, whatever the factory data holds.
inline void givePrograms (VantleProcessor& p, int count)
{
    p.programs.resize ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        p.programs[(size_t) i].name = "Program " + juce::String (i);
        p.programs[(size_t) i].trim = 1.0f;
    }
}

// Every value a state or patch may change, to show that a rejected input changed nothing.
struct Observed
{
    std::vector<float> values;
    int program = 0;
    float trim = 0.0f;
    std::vector<juce::String> names;

    explicit Observed (VantleProcessor& p)
    {
        for (int r = 0; r < kNumParameters; ++r)
            values.push_back (plain (p, r));
        program = p.getCurrentProgram();
        trim = p.trim.load();
        for (int i = 0; i < p.getNumPrograms(); ++i)
            names.push_back (p.getProgramName (i));
    }

    bool operator== (const Observed& o) const
    {
        return values == o.values && program == o.program && trim == o.trim && names == o.names;
    }
};

// Moves every parameter away from its program value so a restore is visible.
inline void scramble (VantleProcessor& p, float seed)
{
    for (int r = 0; r < kNumParameters; ++r)
    {
        const auto& row = kParameterTable[(size_t) r];
        const float t = std::fmod (seed + 0.37f * (float) r, 1.0f);
        setPlain (p, r, row.min + (row.max - row.min) * t);
    }
}

inline juce::MemoryBlock stateFromXml (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    const auto xml = juce::parseXML (xmlText);
    if (xml != nullptr)
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

inline void applyState (VantleProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

inline juce::MemoryBlock header (juce::uint32 magic, juce::uint32 length)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt ((int) magic);
    out.writeInt ((int) length);
    return block;
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return false;
    return true;
}

// Plays a chord through a few blocks; true when every sample is finite.
inline bool rendersFinite (VantleProcessor& p)
{
    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    bool finite = true;
    for (int b = 0; b < 20; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            for (int note : { 60, 64, 67 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        p.processBlock (buffer, midi);
        finite = finite && allFinite (buffer);
    }
    return finite;
}

inline void expectSane (VantleProcessor& p)
{
    for (int r = 0; r < kNumParameters; ++r)
    {
        const float v = plain (p, r);
        ASSERT_TRUE (std::isfinite (v)) << kParameterTable[(size_t) r].id;
        ASSERT_GE (v, kParameterTable[(size_t) r].min);
        ASSERT_LE (v, kParameterTable[(size_t) r].max);
    }
    const float t = p.trim.load();
    ASSERT_TRUE (std::isfinite (t));
    ASSERT_GE (t, 0.01f);
    ASSERT_LE (t, 100.0f);
    ASSERT_GE (p.getCurrentProgram(), 0);
    ASSERT_LT (p.getCurrentProgram(), juce::jmax (1, p.getNumPrograms()));
}

inline juce::String paramXml (const char* id, const juce::String& value)
{
    return "<PARAM id=\"" + juce::String (id) + "\" value=\"" + value + "\"/>";
}

inline juce::File tempPatch (const juce::String& name)
{
    auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vantle-state-tests");
    dir.createDirectory();
    return dir.getChildFile (name);
}
