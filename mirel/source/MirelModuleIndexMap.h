#pragma once

#include <array>

// Table rows of the module controls, each -1 when no row carries that name.
// Entry numbers are the constants in MirelModule.
using MirelModuleIndexMap = std::array<int, 117>;

namespace MirelModule
{
    // Oscillators 1 and 2: oscWave + oscStride * (osc - 1) + field.
    constexpr int oscStride = 6;
    enum : int
    {
        osc1Wave = 0, osc1Detune, osc1Tune, osc1TuneRange, osc1Voices, osc1Sync,
        osc2Wave, osc2Detune, osc2Tune, osc2TuneRange, osc2Voices, osc2Sync,

        osc3Octave = 12, osc3Red, osc3Green, noiseColour, ringModInput1, ringModInput2,
        shRate, shClock, shWave,

        // LFO k (0..3): lfoWave + lfoStride * k + field.
        lfo1Wave = 21, lfo1Delay, lfo1Rate, lfo1Range,

        // Mix k (0..4): mixLevel + mixStride * k + field.
        mix1Level = 37, mix1Pan, mix1Route, mix1EnsembleSend, mix1PhaserSend,

        ensembleMix = 62, ensembleDetune, ensembleReturn, ensembleReturnRoute,
        phaserRate = 66, phaserMod, phaserShift, phaserDepth, phaserReturn, phaserReturnRoute,

        // Filter k (0..1): filterCutoff1 + filterStride * k + field.
        filter1Cutoff1 = 72, filter1Cutoff2, filter1Cutoff3, filter1Resonance, filter1Mix2, filter1Mix3,
        filter2Cutoff1 = 78, filter2Cutoff2, filter2Cutoff3, filter2Resonance, filter2Mix2, filter2Mix3,
        filterRouting = 84,

        // Envelope k (Env 1, Env 2, Env 3, Amp): envAttack + envStride * k + field.
        env1Attack = 85, env1Decay, env1Sustain, env1Release,
        env2Attack = 89, env3Attack = 93,
        ampAttack = 97, ampDecay, ampSustain, ampRelease,

        volume = 101,
        echoTime = 102, echoRepeats, echoMix, echoPingPong,
        reverbSize = 106, reverbWidth, reverbDamp, reverbMix,
        monoPoly = 110, monoRetrigger, notePriority, portamento, bendRange,

        mainMatrix = 115, // row of cell (r, c) = map[mainMatrix] + 11r + c
        panMatrix = 116,  // row of cell (r, c) = map[panMatrix] + 5r + c

        numEntries = 117
    };
    constexpr int lfoStride = 4;
    constexpr int mixStride = 5;
    constexpr int filterStride = 6;
    constexpr int envStride = 4;

    // Field offsets inside one group.
    enum OscField : int { wave = 0, detune, tune, tuneRange, voices, sync };
    enum LfoField : int { lfoWaveField = 0, lfoDelayField, lfoRateField, lfoRangeField };
    enum MixField : int { level = 0, pan, route, ensembleSend, phaserSend };
    enum FilterField : int { cutoff1 = 0, cutoff2, cutoff3, resonance, mix2, mix3 };
    enum EnvField : int { attack = 0, decay, sustain, release };
}
