#pragma once

#include "DuvonParameters.h"

// The parameter values of one block in engine units, filled once per block by the
// processor and read by the engine and the voices while the block renders.
struct ParameterSnapshot
{
    double sampleRate = 44100.0;
    float cutoffVolts[4] {};
    float envAmount[4] {};
    float envAttack[4] {}, envDecay[4] {}, envSustain[4] {}, envRelease[4] {}; // filter envelopes 1..4
    float q12 = 0.0f, q34 = 0.0f;
    float lfoDepth[4] {};
    float seqDepth[4] {};
    Waveform osc1Wave = Waveform::Sine, osc2Wave = Waveform::Sine;
    float osc2Octave = 0.0f;   // whole octaves
    float sub = 0.0f;
    float fineTune = 0.0f;     // volts
    bool warpOn = false;
    float warp = 0.0f, wild = 0.0f;
    float ampAttack = 0.0f, ampDecay = 0.0f, ampSustain = 0.0f, ampRelease = 0.0f;
    float volume = 0.0f;
    RunMode runMode = RunMode::Clock;
    float runSpeed = 0.0f, runLfo = 0.0f;
    float pulseSeconds = 0.0f; // gate length
    Waveform lfoWave[2] { Waveform::Sine, Waveform::Sine };
    double lfoRateHz[2] {};
    bool lfoSync[2] {};
    float stepA[8] {};         // volts
    float stepB[8] {};         // volts
    float bend = 0.0f;         // volts
};

// The shared modulation of one sample.
struct ModFrame
{
    float lfoA = 0.0f, lfoB = 0.0f; // +-5
    float modSine = 0.0f;           // +-5
    float stepA = 0.0f;             // row A at the current position (volts)
    float stepB = 0.0f;             // row B at the current position (volts)
    float stepBGated = 0.0f;        // stepB, or 0 at the gated position
};
