#pragma once

#include "VantleCallSettings.h"
#include "VantleEnvelope.h"
#include "VantleFilterCoefficients.h"
#include "VantleFilterSection.h"
#include "VantleMemo.h"
#include "VantleOscillator.h"

#include <array>
#include <cstdint>

// Everything of one voice that lives from one render call to the next: the note, the
// envelopes, oscillators, smoothers and filter, and the memos that skip recomputing
// what has not moved.
struct VantleVoiceState
{
    int note = -1;
    bool gate = false;
    std::uint64_t age = 0;
    int step = -1;
    double sampleRate = 44100.0;
    float velocity = 0.0f;
    float targetPitch = 5.0f;
    float glidedPitch = -100.0f;
    // The smoothers' one-pole coefficients, as the envelopes carry theirs.
    float glideCoefficient = 0.0f, filterOffsetCoefficient = 0.0f, ringPitchCoefficient = 0.0f;
    VantleEnvelope ampEnvelope, filterEnvelope, pulseEnvelope;
    int vibratoDelayCount = 0;
    int pulseCount = 0;
    VantleOscillator osc1, osc2;
    double ringPhase = 0.0;
    float filterOffset = 0.0f;
    float ringPitch = 5.0f;
    float upperPoleCoefficient = 0.0f, upperPoleState = 0.0f;
    float lowerPoleCoefficient = 0.0f, lowerPoleState = 0.0f;
    std::array<VantleFilterSection, 6> sections {};
    // Only its four-sample cadence is used; unsigned so it wraps instead of overflowing.
    std::uint32_t sampleCounter = 0;

    // Memos of the per-sample increments, of the filter coefficients and of the call's settings.
    VantleMemo osc1Increment, osc2Increment, ringIncrement;
    VantleFilterInputs filterInputs;
    VantleFilterCoefficients filterCoefficients {}; // for filterInputs
    VantleCallMemo callSettings;
};
