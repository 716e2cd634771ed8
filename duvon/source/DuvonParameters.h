#pragma once

#include <array>

// One row of the parameter table. Values are in the panel's own units; pitch-like
// values are volts on the 1 V per octave scale with 5 V at 440 Hz.
struct ParameterInfo
{
    const char* id;               // JUCE parameter ID and the "id" in patches and the state
    const char* name;             // host parameter name and tooltip
    float min, max;
    float defaultValue;
    float displayMin, displayMax; // travel of the editor's controls
    const char* choices;          // comma-separated choice texts, or "" for a continuous row
};

constexpr int kNumParameters = 74;
extern const std::array<ParameterInfo, kNumParameters> kParameterTable;

// Rows the engine and the editor name directly.
namespace Row
{
    enum : int
    {
        env1Amount = 0, env1Attack, env1Decay, env1Sustain, env1Release, cutoff1,
        env2Amount, env2Attack, env2Decay, env2Sustain, env2Release, cutoff2,
        q12, osc1Wave, osc2Wave, osc2Octave, sub, q34, cutoff3,
        env3Attack, env3Decay, env3Sustain, env3Release, env3Amount, cutoff4,
        env4Attack, env4Decay, env4Sustain, env4Release, env4Amount,
        runSpeed, runMode, clockDivide, runLfo, pulseLength,
        lfoAWave, lfoARate, lfoASync,
        ampAttack, ampDecay, ampSustain, ampRelease, volume,
        lfoBWave, lfoBRate, lfoBSync,
        warp, warpOn, wild, fineTune, lfo1, lfo2,
        stepA1, stepA2, stepA3, stepA4, stepA5, stepA6, stepA7, stepA8,
        seq1, seq2, seq3, seq4,
        stepBA, stepBB, stepBC, stepBD, stepBE, stepBF, stepBG, stepBH,
        lfo3, lfo4
    };
}

enum class Waveform : int { Sine = 0, SawUp = 1, SawDown = 2, Triangle = 3, Pulse = 4 };

enum class RunMode : int { Clock = 0, Oscillator = 1, Impulse = 2 };

// Wave knob index (0..4) to the oscillator wave, in the order "Sine", "Saw up",
// "Saw down", "Triangle", "Pulse".
constexpr std::array<int, 5> kOscWaveMap { 0, 1, 2, 3, 4 };

// Wave knob index to the LFO wave, in the order "Sine", "Saw down", "Saw up",
// "Triangle", "Pulse".
constexpr std::array<int, 5> kLfoWaveMap { 0, 2, 1, 3, 4 };

// Length of one LFO cycle in beats for the rate choices "16/1" .. "1/8"; 0 is "Off".
constexpr std::array<float, 9> kLfoRateDivisors { 16.0f, 8.0f, 4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f, 0.0f };

// True for the rows whose JUCE parameter steps in whole numbers.
constexpr bool hasWholeNumberSteps (int row)
{
    return row == Row::runMode || row == Row::clockDivide || row == Row::lfoARate
        || row == Row::lfoASync || row == Row::lfoBRate || row == Row::lfoBSync || row == Row::warpOn;
}
