#pragma once

// Today's scalar engine, kept unchanged as the reference the optimised engine is compared with.

#include "VantleVoice.h"

#include <array>
#include <cstdint>
#include <vector>

namespace VantleReferenceEngine
{
struct VantleHeldNote
{
    int note = 0;
    int velocity = 0; // raw MIDI velocity 1 to 127
};

// Six voices, the poly and mono note rules and the sequencer position.
struct VantleVoiceBank
{
    using Snapshot = VantleParameterSnapshot;
    static constexpr int numVoices = 6;
    static constexpr int maxHeldNotes = 128;

    std::array<VantleVoice, numVoices> voices {};
    std::vector<VantleHeldNote> heldNotes; // mono mode, in pressing order, each note once
    std::uint64_t noteCounter = 0;
    int step = -1;

    VantleVoiceBank() { heldNotes.reserve (maxHeldNotes); }

    void prepare (double rate);
    void noteOn (int note, int velocity, const Snapshot& s);
    void noteOff (int note, const Snapshot& s);
    void allNotesOff();
    void advanceStep (const Snapshot& s);
    // The poly choice when no held voice plays the note: a free voice, else the oldest
    // released one, else the oldest of all.
    VantleVoice& allocateVoice();
    void nextStep() { step = (step + 1) % 8; }
    void render (float* mix, int start, int length, const Snapshot& s);

private:
    VantleVoice* heldVoiceOf (int note);
    void removeHeld (int note);
};
} // namespace VantleReferenceEngine
