#pragma once

// Reference copy of the engine as it stood before the vectorised render; the arithmetic
// is untouched. Tests compare the engine in source/ with it.

#include "OrganVoice.h"

namespace reference
{

constexpr int kNumVoices = 16;
constexpr int kMaxHeldVoices = 12;

// Sixteen organ voices with the note allocation rule.
struct VoiceBank
{
    Voice voices[kNumVoices];
    uint64_t startCounter = 0; // never reset

    // Restarts a voice already sounding the note; otherwise keeps at most twelve held
    // voices (releasing the oldest) and takes a free voice, else the oldest released one.
    void allocateVoice (int note, double rate);
    void noteOff (int note);
    void resetAll();
    void prepareAll();
    void renderAll (float* mix, const float* vib, int count, const EngineParams& params);
};
} // namespace reference
