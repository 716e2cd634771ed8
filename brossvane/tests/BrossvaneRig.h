#pragma once

#include "BrossvaneProcessor.h"
#include "RenderHarness.h"

// The render harness on a BrossvaneProcessor, at 44.1 kHz unless told; parameters set and
// read by row of the parameter table, and the voices counted.
struct BrossvaneRig : RenderHarness<BrossvaneProcessor>
{
    explicit BrossvaneRig (double sampleRate = 44100.0, int block = 256) : RenderHarness (sampleRate, block) {}

    void set (int row, float value)
    {
        auto* parameter = processor.apvts.getParameter (kParameterTable[row].id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float get (int row) const { return processor.rawParameters[row]->load(); }

    // A plain test tone: one drawbar, no vibrato, percussion, click, shaper colour or reverb.
    void makeDry()
    {
        for (int i = 0; i < kNumDrawbars; ++i)
            set (i, 0.0f);
        set (ParamRow::vibrato, 0.0f);
        set (ParamRow::vibDepth, 0.0f);
        set (ParamRow::percussion, 0.0f);
        set (ParamRow::click, 0.0f);
        set (ParamRow::transistor, 0.0f);
        set (ParamRow::drive, 10.0f);
        set (ParamRow::mix, -5.0f);
        set (ParamRow::loPass, 10.0f);
        set (ParamRow::hiPass, 0.0f);
    }

    int activeVoices() const
    {
        int count = 0;
        for (const auto& v : processor.voices.voices)
            count += v.active ? 1 : 0;
        return count;
    }

    int heldVoices() const
    {
        int count = 0;
        for (const auto& v : processor.voices.voices)
            count += (v.active && v.held) ? 1 : 0;
        return count;
    }
};
