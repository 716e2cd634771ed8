#pragma once

#include <array>

// One row of the Vantle parameter table. Values are in panel units; pitch-like rows are
// octaves on the instrument's scale (5.0 is 440 Hz).
struct ParameterInfo
{
    const char* id;
    const char* name;
    float min;
    float max;
    float defaultValue;
    float displayStart; // control travel in the editor; differs from the range in five rows
    float displayEnd;
    const char* choices; // "," separated, empty for a continuous parameter
};

constexpr int kNumParameters = 55;
extern const std::array<ParameterInfo, kNumParameters> kParameterTable;

// Rows the engine, the programs and the editor name directly.
namespace VantleRow
{
    enum : int
    {
        osc1Octave = 0, osc1Wave, osc2Octave, osc2Wave, oscMix, osc2Tune, osc2Note,
        vibRate, vibAmount, vibDelay, vibFilter, sync, syncSweep,
        filterEnv, cutoff, resonance, peak, width, widthEnv,
        flangeRate, flangeMod, flangeTone, flangeFeedback, flangeAmount,
        echoDelay, echoRepeat, echoAmount,
        filterAttack, filterDecay, filterSustain, filterRelease, filterVelocity,
        ampAttack, ampDecay, ampSustain, ampRelease, ampVelocity,
        volume, retrigger, priority, glide, mono,
        seqDest, seqRate, seqTrigger, seqPulse, seqDecay,
        step1, step2, step3, step4, step5, step6, step7, step8
    };
}
