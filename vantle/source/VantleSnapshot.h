#pragma once

#include <array>

// Plain enumerations (they stand for the int fields that hold them) kept in a namespace of
// their own so that their enumerators do not spread into the global one.
namespace VantleEnums
{
    enum VantleWaveform : int { sine = 0, saw = 1, triangle = 2, pulse = 3 };

    enum VantleSeqDestination : int { off = 0, osc1, osc2, bothOsc, amp, filter, width, ring };
}
using VantleWaveform = VantleEnums::VantleWaveform;
using VantleSeqDestination = VantleEnums::VantleSeqDestination;

// The parameter values of one block in the units the voice bank and the voices use.
// Written at the start of every block on the audio thread, read during that block.
struct VantleParameterSnapshot
{
    double sampleRate = 44100.0;
    float osc1Octave = 0.0f, osc2Octave = 0.0f;
    int osc1Wave = 1, osc2Wave = 1;
    float oscMix = 5.0f;
    float osc2Detune = 0.0f;
    bool syncOn = false;
    float syncSweep = 0.0f;
    const float* vibrato = nullptr; // the block's shared vibrato LFO, -5 to +5
    float vibAmount = 0.0f, vibFilter = 0.0f;
    float vibDelaySeconds = 0.0f;
    float filterEnv = 5.0f, widthEnv = 5.0f, cutoff = 5.0f, resonance = 0.0f, width = 0.0f;
    bool peakOn = false;
    float filterAttack = 0.0f, filterDecay = 0.0f, filterSustain = 0.0f, filterRelease = 0.0f;
    float ampAttack = 0.0f, ampDecay = 0.0f, ampSustain = 10.0f, ampRelease = 0.0f;
    float filterVelocity = 0.0f, ampVelocity = 0.0f, volume = 0.0f;
    bool monoOn = false, retriggerOn = false, highNotePriority = false, glideOn = false;
    float glideRate = 440.0f;
    float pitchBend = 0.0f;
    int seqDest = 0;
    bool seqKeyed = false;
    float pulseSeconds = 0.0f;
    float seqDecay = 2.5f;
    std::array<float, 8> steps {};
};
