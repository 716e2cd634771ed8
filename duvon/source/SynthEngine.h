#pragma once

#include "ParameterSnapshot.h"
#include "Voice.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

// The six voices and everything they share: two LFOs, the run clock that steps the
// two sequencer rows, the modulation sine, gate and impulse countdowns, allocation.
struct SynthEngine
{
    static constexpr int numVoices = 6;
    static constexpr int maxFrames = 64;

    // Row B step played at each sequencer position.
    static constexpr std::array<int, 8> kStepBOrder { 0, 1, 2, 4, 5, 6, 7, 3 };

    std::array<Voice, numVoices> voices;
    std::array<ModFrame, maxFrames> frames {};
    std::uint64_t ageCounter = 0;
    double sampleRate = 44100.0;
    std::int32_t gateCountdown = 0;    // samples left of the current gate
    std::int32_t impulseCountdown = 0; // samples left of the current impulse
    bool gateWasOn = false;
    float previousClock = 0.0f;
    std::int32_t step = 0;             // sequencer position 0..7
    double lfoPhase[2] {};
    double runPhase = 0.0;
    double modSinePhase = 0.0;

    // A pitch and its phase step, so that a pitch standing still is converted once.
    struct PitchStep
    {
        float volts = std::numeric_limits<float>::quiet_NaN();
        double increment = 0.0;
    };
    PitchStep runStep, modSineStep;

    // 440 * 2^(v - 5) Hz with v clamped to -20..20.
    static float voltsToHz (float volts);

    // voltsToHz and voltsToIncrement over the sample type: Math names the float and double
    // types (F, D), exp2 and widen (F to D).
    template <typename Math>
    static typename Math::F hzOf (typename Math::F volts)
    {
        using F = typename Math::F;
        using std::clamp;
        return F (440.0f) * Math::exp2 (clamp (volts, F (-20.0f), F (20.0f)) - F (5.0f));
    }

    template <typename Math>
    static typename Math::D incrementOf (typename Math::F volts, double rate)
    {
        using D = typename Math::D;
        using std::min;
        return min (D (0.45), Math::widen (hzOf<Math> (volts)) / D (rate));
    }

    void prepare (double rate);
    void triggerGate (const ParameterSnapshot& snapshot);
    void noteOn (int note, const ParameterSnapshot& snapshot);
    void noteOff (int note);
    void resetAllVoices();
    // The voice a new note takes when no held voice plays it: the first free voice,
    // else the oldest released one, else the oldest held one.
    int allocateVoice() const;
    void generateModulation (int count, const ParameterSnapshot& snapshot);
    void render (float* mix, int start, int count, const ParameterSnapshot& snapshot);
    double voltsToIncrement (float volts) const;

private:
    // What the steps of generateModulation hand on: per frame, the gate and a phase before
    // its step, then the run oscillator's value.
    struct ModulationPass
    {
        bool gateOn[maxFrames];
        double lfoPhases[2][maxFrames];
        double phases[maxFrames];
        double sines[maxFrames];
        float run[maxFrames];
    };

    // The steps of generateModulation, in the order they run.
    void stepGateAndLfoPhases (ModulationPass& pass, int count, const ParameterSnapshot& snapshot);
    void writeLfoValues (ModulationPass& pass, int count, const ParameterSnapshot& snapshot);
    void stepRunOscillator (ModulationPass& pass, int count, const ParameterSnapshot& snapshot);
    // The phase steps of volts[0 .. count - 1], four at a time where hasFma().
    void runIncrements (const float* volts, double* increments, int count);
    void stepSequencer (const ModulationPass& pass, int count, const ParameterSnapshot& snapshot);
    void stepModulationSine (ModulationPass& pass, int count, const ParameterSnapshot& snapshot);

public:
    // voltsToIncrement through a PitchStep.
    double increment (PitchStep& last, float volts) const;
};
