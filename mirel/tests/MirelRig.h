#pragma once

#include "MirelProcessor.h"
#include "RenderHarness.h"

// The render harness on a MirelProcessor; parameters set by their names in the table.
struct MirelRig : RenderHarness<MirelProcessor>
{
    using RenderHarness::RenderHarness;

    void set (const char* name, float value)
    {
        processor.setParameterByIndex (MirelProcessor::findParameterRow (name), value);
    }

    // A neutral patch: one Osc 1 sine lane straight to the output, no modulation or effects.
    void plainPatch()
    {
        const auto& map = MirelProcessor::getModuleIndexMap();
        for (int r = 0; r < 121; ++r)
            processor.setParameterByIndex (map[MirelModule::mainMatrix] + r, 0.0f);
        for (int r = 0; r < 55; ++r)
            processor.setParameterByIndex (map[MirelModule::panMatrix] + r, 0.0f);
        for (int j = 1; j <= 5; ++j)
        {
            const juce::String mix = "Mix " + juce::String (j) + " ";
            set ((mix + "Level").toRawUTF8(), j == 1 ? 10.0f : 0.0f);
            set ((mix + "Pan").toRawUTF8(), 0.0f);
            set ((mix + "Route").toRawUTF8(), 0.0f);
            set ((mix + "Ensemble Send").toRawUTF8(), 0.0f);
            set ((mix + "Phaser Send").toRawUTF8(), 0.0f);
        }
        set ("Osc 1 Wave", 0.0f);
        set ("Osc 1 Voices", 1.0f);
        set ("Osc 1 Tune", 0.0f);
        set ("Osc 1 Tune Range", 0.0f);
        set ("Amp Attack", -1.0f);
        set ("Amp Decay", 0.0f);
        set ("Amp Sustain", 10.0f);
        set ("Amp Release", 0.0f);
        set ("Volume", 5.0f);
        set ("Echo Mix", 0.0f);
        set ("Reverb Mix", -5.0f);
        set ("Mono/Poly", 10.0f);
        set ("Portamento", 0.0f);
        set ("Noise Colour", -5.0f);
    }
};

// Voices whose key is down, and voices sounding at all (held or in their release).
inline int gatedVoices (const MirelProcessor& p) { return p.voiceBank.countGated(); }

inline int soundingVoices (const MirelProcessor& p)
{
    int count = 0;
    for (const auto& v : p.voiceBank.voices)
        count += v.isFree() ? 0 : 1;
    return count;
}
