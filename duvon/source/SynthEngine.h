#pragma once

#include "ParameterSnapshot.h"
#include "PitchStep.h"
#include "Voice.h"

#include <array>
#include <cstdint>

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

    PitchStep runStep, modSineStep;

    // 440 * 2^(v - 5) Hz with v clamped to -20..20.
    static float voltsToHz (float volts);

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

private:
    // What the steps of generateModulation hand on: per frame, the gate and a phase before
    // its step, then the run oscillator's value.
    struct ModulationPass
    {
        bool gateOn[maxFrames];
        double lfoPhases[2][maxFrames];
        float run[maxFrames];
    };

    // The steps of generateModulation, in the order they run.
    void stepGateAndLfoPhases (ModulationPass& pass, int count, const ParameterSnapshot& snapshot);
    void writeLfoValues (const ModulationPass& pass, int count, const ParameterSnapshot& snapshot);
    // An LFO's values at phases[0 .. count - 1] into field of the frames, for a wave other than Sine.
    template <Waveform wave>
    void writeLfoWave (const double* phases, int count, float ModFrame::* field);
    void stepRunOscillator (ModulationPass& pass, int count, const ParameterSnapshot& snapshot);
    void stepSequencer (const ModulationPass& pass, int count, const ParameterSnapshot& snapshot);
    void stepModulationSine (int count, const ParameterSnapshot& snapshot);
};
