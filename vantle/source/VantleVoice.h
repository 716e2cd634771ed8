#pragma once

#include "VantleDsp.h"
#include "VantleSnapshot.h"
#include "VantleVoiceState.h"

// One voice: two oscillators with sync, vibrato, glide, a three-path filter, three envelopes
// and the sequencer step routed to one destination. Its state is the VantleVoiceState it is.
struct VantleVoice : VantleVoiceState
{
    using Snapshot = VantleParameterSnapshot;

    void prepare (double rate);
    void reset();
    void noteOn (int newNote, float level, bool fresh, const Snapshot& s);
    void changeNote (int newNote, float level, bool retrigger, const Snapshot& s);
    void retrigger (const Snapshot& s);
    void noteOff();
    void startPulse (int newStep, const Snapshot& s);
    // Adds count samples of the voice to mix from start on (VantleVoiceRender.cpp).
    void render (float* mix, int start, int count, const Snapshot& s);
    // a.render, then b.render, with the same results; where the machine has AVX2 the two
    // voices' filters run in one register.
    static void renderPair (VantleVoice& a, VantleVoice& b, float* mix, int start, int count, const Snapshot& s);
    // Each voice's render in turn, with the same results; where the machine has AVX2 they run
    // two at a time as renderPair, chunk by chunk, so that a voice can take what it shares with
    // the one before it (at most kMostVoices; more render one after another).
    static constexpr int kMostVoices = 6;
    static void renderVoices (VantleVoice* const* voices, int count, float* mix, int start, int length, const Snapshot& s);

    bool isSounding() const { return gate || ampEnvelope.stage != VantleEnvelope::idle; }
};
