/*
 * Turns pitches and velocities into oscillator steps and levels, and moves a voice through a note.
 * prepare sets the rate and clears all state; noteOn and changeNote set the target pitch;
 * retrigger opens the gate and restarts the amp and filter envelopes; noteOff sends them to
 * release; startPulse starts the pulse envelope for a sequencer step. prepare must come first,
 * since retrigger and startPulse scale seconds by sampleRate.
 */
#include "VantleVoice.h"

#include <algorithm>

using VantleDsp::hz;

//==============================================================================
double VantleDsp::pitchToIncrement (float pitch, double sampleRate)
{
    // Cycles per sample, capped at 0.45.
    return std::min ((double) hz (pitch) / sampleRate, 0.45);
}

float VantleDsp::velocityToLevel (int velocity)
{
    // Velocity 127 gives 10 and 0 gives 0.
    return (float) velocity / 127.0f * 10.0f;
}

//==============================================================================
void VantleVoice::prepare (double rate)
{
    sampleRate = rate;
    osc1Increment = {};
    osc2Increment = {};
    ringIncrement = {};
    filterInputs = {};
    callSettings.rate = 0.0;
    reset();
    // Below -50 means no pitch yet, so the next noteOn starts at its target without gliding.
    glidedPitch = -100.0f;
}

void VantleVoice::reset()
{
    note = -1;
    gate = false;
    step = -1;
    for (auto* e : { &ampEnvelope, &filterEnvelope, &pulseEnvelope })
    {
        e->stage = VantleEnvelope::idle;
        e->value = 0.0f;
    }
    vibratoDelayCount = 0;
    pulseCount = 0;
    osc1 = {};
    osc2 = {};
    ringPhase = 0.0;
    filterOffset = 0.0f;
    ringPitch = 5.0f;
    upperPoleState = 0.0f;
    lowerPoleState = 0.0f;
    for (auto& section : sections)
        section.clearState();
}

void VantleVoice::noteOn (int newNote, float level, bool fresh, const Snapshot& s)
{
    note = newNote;
    velocity = level;
    // Octaves with note 69 at 5: note 81 gives 6, note 57 gives 4.
    targetPitch = (float) (newNote - 69) / 12.0f + 5.0f;
    if (glidedPitch < -50.0f)
        glidedPitch = targetPitch;

    if (fresh)
    {
        // A fresh note also clears oscillator and filter state.
        osc1 = {};
        osc2 = {};
        for (auto& section : sections)
            section.clearState();
        upperPoleState = 0.0f;
        lowerPoleState = 0.0f;
    }

    retrigger (s);
}

void VantleVoice::changeNote (int newNote, float level, bool retrig, const Snapshot& s)
{
    note = newNote;
    velocity = level;
    targetPitch = (float) (newNote - 69) / 12.0f + 5.0f;
    if (retrig)
        retrigger (s);
}

void VantleVoice::retrigger (const Snapshot& s)
{
    gate = true;
    ampEnvelope.stage = VantleEnvelope::attack;
    filterEnvelope.stage = VantleEnvelope::attack;
    // Delay in samples, truncated toward zero.
    vibratoDelayCount = (int) (s.vibDelaySeconds * sampleRate);
}

void VantleVoice::noteOff()
{
    gate = false;
    // An idle envelope stays idle rather than entering release.
    if (ampEnvelope.stage != VantleEnvelope::idle)
        ampEnvelope.stage = VantleEnvelope::release;
    if (filterEnvelope.stage != VantleEnvelope::idle)
        filterEnvelope.stage = VantleEnvelope::release;
}

void VantleVoice::startPulse (int newStep, const Snapshot& s)
{
    step = newStep;
    pulseEnvelope.stage = VantleEnvelope::attack;
    // At least one sample, so a zero-length pulse still runs.
    pulseCount = std::max (1, (int) (s.pulseSeconds * sampleRate));
}
