#pragma once

#include "OrganVoice.h"

// Two to four voices rendered side by side, each sample the same as Voice::renderWith's.
// Lane layout: lane k of every register holds voices[k] (lanes from `used` on run on idle
// state and are dropped), and the voices' samples go into the mix in lane order. The steps
// that work four samples of one voice at a time (pitch, drawbars, shaper) run per voice; the
// ones that run a sample at a time (envelopes, percussion phasor, low-pass, key click) run
// the four voices in one register.
class VoiceGroup
{
public:
    static constexpr int lanes = 4;
    static void render (Voice* const* voices, int used, float* mix, const float* vib, int count, const ToneSettings& t);

    // One envelope of each lane's voice. Within a stage every step is
    // level = (level - p) * m + q, bit for bit as Envelope::step() takes it: attack p 0, m 1,
    // q the increment; decay p = q = the sustain level, m the coefficient; sustain p 0, m 0,
    // q the sustain level; release p 0, m the coefficient, q 0; idle p 0, m 1, q 0. A lane
    // whose stage ends at a step takes that step from Envelope::step() itself.
    struct Envelopes
    {
        vec::Int4 stage {};
        vec::Float4 level {}, attackInc {}, decayCoef {}, releaseCoef {}, sustain {};
        // Steps n times, writing the levels; returns how many of the n steps left each lane
        // sounding (idle stays idle, so those are the first ones).
        vec::Int4 render (vec::Float4* levels, int n);
        // Each of `count` envelopes (at most three) as its render would, those that step a
        // sample of all of them at a time, so that their chains of steps overlap.
        static void renderSideBySide (Envelopes* const* envelopes, vec::Float4* const* levels, vec::Int4* sounding,
                                      int count, int n);

    private:
        // Each lane's step in its stage, and the lanes whose stage can end at a step.
        struct Stages
        {
            vec::Float4 p, m, q;
            vec::Mask4 attacking, decaying, releasing;
        };
        Stages stages() const;
        vec::Float4 endStages (vec::Mask4 ends, vec::Float4 from);
        template <int count>
        static void stepSideBySide (Envelopes* const* envelopes, vec::Float4* const* levels, vec::Int4* const* sounding,
                                    int n);
    };

    // The lanes' state that lives across the chunks of a render: gathered from the voices
    // at its start and handed back at its end.
    struct State
    {
        Envelopes main, perc, click;
        vec::Float4 lp {};
        vec::UInt4 seed {};
        vec::Int4 countdown {};
        vec::Float4 pink[7] = {};
        vec::Float4 a1 {}, a2 {}, a3 {}, ic1 {}, ic2 {};
    };

    // One chunk: each voice's samples in its own VoiceChunk, and the values of the steps in
    // lanes, one register a sample.
    struct Chunk
    {
        int n = 0, groups = 0;
        VoiceChunk voice[lanes];
        vec::Float4 percLevels[VoiceChunk::size], clickLevels[VoiceChunk::size], tone[VoiceChunk::size];
        vec::Int4 clickSounding {}; // samples of the chunk with each lane's click envelope sounding
    };

    // The steps of a chunk that run in lanes.
    static void advancePhases (Voice* const* voices, const PitchSettings* const* pitch, int used, const ToneSettings& t,
                               Chunk& c);
    static void renderEnvelopes (State& s, Chunk& c, int used);
    static void addPercussion (const PitchSettings* const* pitch, int used, Chunk& c);
    static void filterAndClick (const ToneSettings& t, State& s, Chunk& c, int used, float* mix);

private:
    template <bool in>
    static void transfer (State& s, Voice* const* voices, int used);
    // The key click's band-pass coefficients of each of the chunk's n samples, in lanes.
    struct ClickBand
    {
        vec::Float4 a1[VoiceChunk::size], a2[VoiceChunk::size], a3[VoiceChunk::size];
    };
    static vec::Mask4 clicksAt (const ToneSettings& t, const Chunk& c, int i);
    static void clickCoefficients (const ToneSettings& t, State& s, const Chunk& c, vec::Mask4 clicks, ClickBand& band);
    template <bool steady>
    static void clickLanes (const ToneSettings& t, State& s, const Chunk& c, vec::Mask4 clicks, vec::Float4* out);
};
