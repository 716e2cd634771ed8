#pragma once

#include "BandPassBank.h"
#include "BlepOscillator.h"
#include "Envelope.h"
#include "EnvelopeLanes.h"
#include "ParameterSnapshot.h"
#include "PitchStep.h"
#include "SvfCore.h"

#include <array>
#include <cstddef>
#include <cstdint>

// One note voice: sub-oscillator, two oscillators, four parallel band-pass filters with
// their own envelopes, and the amplitude envelope.
struct Voice
{
    int note = -1;              // MIDI note played, -1 for none
    bool held = false;          // key is down
    std::uint64_t age = 0;      // engine note-start count at the last start
    double sampleRate = 44100.0;
    Envelope ampEnv;
    Envelope filterEnvelopes[4];
    BlepOscillator subOsc;      // always SawUp, never synced
    BlepOscillator osc1, osc2;
    float osc2Offset = 0.0f;    // phase offset of oscillator 2 at the previous sample
    // Filter 1; filter 2 first and second stage; filter 3; filter 4 first and second stage.
    SvfCore cores[6];
    // Samples rendered since construction; only the parity is used, and an unsigned
    // 64-bit count keeps it well defined for any length of play.
    std::uint64_t sampleCount = 0;

    void reset();
    void setSampleRate (double rate);
    void start (int newNote, bool clear);
    void release();
    bool isSounding() const { return held || ! ampEnv.isIdle(); }

    // Adds count samples to mix from index start on, reading frames[0 .. count - 1].
    void render (float* mix, const ModFrame* frames, int start, int count, const ParameterSnapshot& snapshot);

    template <std::size_t N>
    void render (float* mix, const std::array<ModFrame, N>& frames, int start, int count, const ParameterSnapshot& snapshot)
    {
        render (mix, frames.data(), start, count, snapshot);
    }

    // voices[0 .. count - 1] (at most maxGroup) rendered in turn, with the same bits; where
    // hasAvx(), their oscillators run in lanes, one voice to a lane and laneGroup voices at a
    // time, and their filters two voices at a time; a voice whose filter envelopes match an
    // earlier one's takes its cutoff volts and coefficients.
    static constexpr int maxGroup = 8, laneGroup = 4;
    static void renderGroup (Voice* const* voices, int count, float* mix, const ModFrame* frames, int start, int samples,
                             const ParameterSnapshot& snapshot);
    // renderGroup of a and b.
    static void renderPair (Voice& a, Voice& b, float* mix, const ModFrame* frames, int start, int count,
                            const ParameterSnapshot& snapshot);

private:
    // The per-call values the filter coefficients are worked out from. In every Float4 of
    // the cutoff and coefficient code, lanes 0..3 are filters 1..4.
    struct CutoffTerms
    {
        Float4 cutoff, envAmount, seqDepth, lfoDepth, damping, gain, maxHz;
        float rate;
    };

    // The cutoff volts and damping the cores' coefficients were last set from (NaN: none),
    // so that an unchanged cutoff skips the pitch conversions and tangents.
    float coefficientVolts[4];
    float coefficientDamping[4];
    // The envelope knobs (amplitude attack to release, then the filters' attacks, decays,
    // sustains and releases, as the snapshot holds them) and rate the envelopes' rates were
    // last set from.
    float envelopeKnobs[21];
    bool envelopeRatesSet = false;
    PitchStep subStep, osc1Step, osc2Step;

    void clearSoundState();
    void forgetCachedValues();
    void setEnvelopeRates (const ParameterSnapshot& snapshot, float rate);
    // Samples rendered per pass of render's loops: the cutoff volts of each coefficient
    // update (every second sample) are found first, then the coefficients, then the audio.
    static constexpr int piece = 64;

    // The oscillators' phase steps of one render call.
    struct Pitches
    {
        double subInc, osc1Inc;
        float osc2Base; // oscillator 2's pitch before warp
        double osc2Inc; // oscillator 2's step without warp
    };

    // What one render call works from and carries from piece to piece.
    struct RenderPass
    {
        CutoffTerms terms;
        Pitches pitches;
        EnvelopeLanes envelopes;         // the filter envelopes
        // Envelopes in Sustain or Idle stay there within a call; after one step their
        // levels no longer change.
        bool envelopesSettled;
        BandPassBank bank;
        Envelope::StageStep ampStep;
    };

    // What a piece's filters take: the coefficients of its updates (every second sample;
    // changed[j] false where update j keeps the cores' coefficients) and the oscillators' mix.
    // The coefficients and changed flags are the input's own, or those of an earlier voice
    // of the group with the same cutoff volts and coefficient history.
    struct PieceInput
    {
        const BandPassBank::Coefficients* coefficients = ownCoefficients;
        const bool* changed = ownChanged;
        BandPassBank::Coefficients ownCoefficients[piece / 2];
        bool ownChanged[piece / 2];
        float signal[piece];

        PieceInput() = default;
        PieceInput (const PieceInput&) = delete;
        PieceInput& operator= (const PieceInput&) = delete;
    };

    // The steps of render, in the order they run: per piece, its input, then the filters
    // and the amplitude envelope onto out, in one loop so that their chains of arithmetic
    // overlap.
    void beginRender (const ParameterSnapshot& snapshot, int count, RenderPass& pass);
    void pieceInput (RenderPass& pass, const ModFrame* frames, int n, bool first, const ParameterSnapshot& snapshot,
                     PieceInput& input);
    void filterAndAmplitudePiece (RenderPass& pass, int n, const PieceInput& input, const ParameterSnapshot& snapshot, float* out);
    void endRender (const RenderPass& pass);
    // filterAndAmplitudePiece for two voices, a's sample added before b's, their filters in
    // one BandPassPair.
    static void filterAndAmplitudePair (Voice& a, RenderPass& passA, const PieceInput& inputA, Voice& b, RenderPass& passB,
                                        const PieceInput& inputB, int n, const ParameterSnapshot& snapshot, float* out);

    // The steps of pieceInput: the coefficients (from the cutoff volts of the coefficient
    // updates among n samples, pieceCutoffVolts returning their count), the oscillators' mix
    // into signal.
    void pieceCoefficients (RenderPass& pass, const ModFrame* frames, int n, bool first, PieceInput& input);
    int pieceCutoffVolts (RenderPass& pass, const ModFrame* frames, int n, bool first, Float4* volts) const;
    // offsets[i]: the modulation sine's phase offset of oscillator 2 at frames[i].
    void oscillatorPiece (Pitches pitches, const ModFrame* frames, const float* offsets, int n, const ParameterSnapshot& snapshot,
                          float* signal);
    // The steps of renderGroup's pieces after groupCoefficients: the oscillators' mixes (of
    // laneGroup voices in lanes, or voice by voice), then the filters and amplitude envelopes
    // onto out, two voices at a time and an odd last voice alone.
    static void groupOscillators (Voice* const* voices, const RenderPass* passes, int count, const ModFrame* frames, int n,
                                  const ParameterSnapshot& snapshot, PieceInput* inputs);
    static void groupFilters (Voice* const* voices, RenderPass* passes, int count, const PieceInput* inputs, int n,
                              const ParameterSnapshot& snapshot, float* out);
    // oscillatorPiece of count (at most laneGroup) voices, one voice to a lane.
    static void oscillatorLanes (Voice* const* voices, const RenderPass* passes, int count, const ModFrame* frames,
                                 const float* offsets, int n, const ParameterSnapshot& snapshot, PieceInput* inputs);

    // Sub-oscillator and both oscillators of one sample, mixed.
    float oscillatorSample (Pitches pitches, const ModFrame& frame, float offset, const ParameterSnapshot& snapshot);
    // The sub-oscillator's term in the mix, one sample on.
    float subSample (Pitches pitches, const ParameterSnapshot& snapshot);
    // Oscillator 2's phase step at frame; the modulation sine's offset moves on to offset.
    double osc2Increment (Pitches pitches, const ModFrame& frame, float offset, const ParameterSnapshot& snapshot);
    // oscillatorPiece without sync where one or both oscillators play Sine: the phases of the
    // piece first, then their sines four at a time.
    void unsyncedSinePiece (Pitches pitches, const ModFrame* frames, const float* offsets, int n, const ParameterSnapshot& snapshot,
                            float* signal);

    static Float4 cutoffVolts (Float4 envelopeLevels, const ModFrame& frame, const CutoffTerms& terms);
    // The coefficients for volts[0 .. count - 1]; changed[j] is false where volts[j] and the
    // damping are those the cores' coefficients were last set from. Where leader (a voice
    // with the same volts and terms) has worked out update j, its coefficients are copied.
    void filterCoefficients (const Float4* volts, int count, const CutoffTerms& terms,
                             BandPassBank::Coefficients* coefficients, bool* changed, const PieceInput* leader);

    // For each of count voices, the first voice of the group (itself, if none earlier) whose
    // filter envelopes, sample parity and rate match its own bit for bit: the two then have
    // the same cutoff volts and coefficients, through any number of pieces.
    static void findLeaders (Voice* const* voices, const RenderPass* passes, int count, int* leaders);
    // pieceCoefficients of count voices of a group; a voice led by an earlier one takes its
    // cutoff volts, filter envelopes and coefficients, and where the two voices' cores were
    // last set from the same volts and damping, its changed flags and coefficient cache too.
    static void groupCoefficients (Voice* const* voices, RenderPass* passes, const int* leaders, int count,
                                   const ModFrame* frames, int n, bool first, PieceInput* inputs);
    // The coefficients of the updates listed in updates[0 .. count - 1]: Math works the
    // pitch conversions and tangents; coefficientsAvx does so at AVX width.
    template <typename Math>
    static void coefficientsOf (const Float4* volts, const int* updates, int count, const CutoffTerms& terms,
                                BandPassBank::Coefficients* coefficients);
    static void coefficientsAvx (const Float4* volts, const int* updates, int count, const CutoffTerms& terms,
                                 BandPassBank::Coefficients* coefficients);

public:
    Voice() { forgetCachedValues(); }
};
