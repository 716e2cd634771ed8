#pragma once

#include "BrossvaneProcessor.h"

#include <gtest/gtest.h>

#include <memory>

// Helpers of the state tests: values by row, a state as XML and back, an edited state, and
// what a rejected state must leave alone.
inline float value (BrossvaneProcessor& p, int row) { return p.rawParameters[row]->load(); }

inline void setParameter (BrossvaneProcessor& p, int row, float v)
{
    auto* parameter = p.apvts.getParameter (kParameterTable[row].id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (v));
}

inline std::unique_ptr<juce::XmlElement> stateXml (BrossvaneProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

inline void restore (BrossvaneProcessor& p, const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    p.setStateInformation (block.getData(), (int) block.getSize());
}

// A state saved from program 2 with drive moved off the program's value and the circuit view on.
inline std::unique_ptr<juce::XmlElement> editedState()
{
    BrossvaneProcessor source;
    source.setCurrentProgram (2);
    setParameter (source, ParamRow::drive, 11.9f);
    source.trim = 1.25f;
    source.circuitView = true;
    return stateXml (source);
}

struct Snapshot
{
    int program;
    float trim;
    bool circuit;
    float values[kNumParameters];

    explicit Snapshot (BrossvaneProcessor& p)
        : program (p.getCurrentProgram()), trim (p.trim.load()), circuit (p.circuitView.load())
    {
        for (int i = 0; i < kNumParameters; ++i)
            values[i] = value (p, i);
    }
};

inline void expectUnchanged (BrossvaneProcessor& p, const Snapshot& before, const char* what)
{
    const Snapshot after (p);
    EXPECT_EQ (after.program, before.program) << what;
    EXPECT_EQ (after.trim, before.trim) << what;
    EXPECT_EQ (after.circuit, before.circuit) << what;
    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_EQ (after.values[i], before.values[i]) << what << " " << kParameterTable[i].id;
}
