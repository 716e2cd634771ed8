// The scalar engine as it was before vectorisation, kept as the reference of the comparison tests.
#pragma once

#include "MirelVoice.h"

#include <array>
#include <cstdint>
#include <vector>

namespace mirel::reference
{
constexpr int kNumVoices = 9;

// Nine voices with poly allocation, or the first voice alone in mono mode with note
// priority, legato and retrigger.
struct VoiceBank
{
    std::array<Voice, kNumVoices> voices {};
    std::vector<int> heldKeys;                // mono mode: held keys, oldest first, each once
    std::array<float, 128> keyVelocity {};    // last note-on velocity of each key, 0..10
    std::uint32_t ageCounter = 0;
    float lastPitch = -1.0f;                  // pitch of the last started note; -1: none
    double sampleRate = 48000.0;

    VoiceBank() { heldKeys.reserve (128); }

    void prepare (double newSampleRate);
    // Key 0..127, velocity 0..10.
    void noteOn (int key, float velocity, const VoiceParams& p);
    void noteOff (int key, const VoiceParams& p);
    void playMonoNote (const VoiceParams& p, bool legato);
    Voice& allocateVoice();
    void allNotesOff();
    void render (float* left, float* right, int start, int count, const VoiceParams& p) noexcept;

    int countGated() const noexcept;
};
}
