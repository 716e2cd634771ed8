#pragma once

#include "MirelDcBlocker.h"
#include "MirelEnsemble.h"
#include "MirelEnvelope.h"
#include "MirelFilter.h"
#include "MirelNoise.h"
#include "MirelUnisonOscillator.h"
#include "MirelVoiceParams.h"
#include "MirelWavetables.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <limits>

namespace mirel
{
// Random start phases for the unison voices: the first at 0, the others random.
void randomiseUnisonPhases (std::array<float, kMaxUnison>& phases, juce::Random& rng);
// The same on a plain array of kMaxUnison phases.
void randomiseUnisonPhases (float* phases, juce::Random& rng);

// One synthesis voice: three oscillators, noise and ring into a five-channel mixer,
// ensemble and phaser sends, two filters and the amplifier.
struct Voice
{
    int note = -1;            // -1 while free
    std::uint32_t age = 0;
    int index = 1;            // 1..9
    float pitch = 5.0f;       // octaves on the engine scale, gliding
    double sampleRate = 48000.0;
    float targetPitch = 5.0f;
    float velocity = 0.0f;    // 0..10
    float glideCoef = 1.0f;
    bool gate = false;

    double time = 0.0;        // seconds since the last non-legato start
    std::array<float, 4> lfoFade {};

    std::array<float, kMaxUnison> unisonPhases1 {};
    std::array<float, kMaxUnison> unisonPhases2 {};
    float masterPhase = 0.0f; // drives Osc 2's hard sync
    float osc3Phase = 0.0f;

    PinkNoise noise;
    int noiseOwed = 0;        // steps of the pink noise not yet taken (slices that did not hear it)
    DcBlocker osc2Dc, osc3Dc;

    std::array<Envelope, 3> envelopes {};
    Envelope ampEnvelope {};

    std::array<std::array<FilterChannel, 2>, 2> filters {}; // [filter][left, right]
    Ensemble ensemble;
    Phaser phaser;

    int coefCountdown = 0;
    std::array<float, kMainDestinations> dest {};
    std::array<float, kPanDestinations> panDest {};
    std::array<float, kHarmonicLevels> harmonics {};

    juce::Random rng;

    // Caches that skip repeated work without changing any result.
    std::array<FilterTuning, 2> filterTuning {};
    int harmonicCount = kHarmonicLevels;       // up to the last non-zero harmonic level
    std::array<float, 3> incrementExponent {}; // last pitch exponent of Osc 1..3 (NaN: none)
    std::array<float, 3> increment {};
    std::array<UnisonOscillator, 2> lanes {};        // Osc 1 and Osc 2

    static constexpr int kSliceLength = 32;

    bool isFree() const noexcept { return ampEnvelope.isIdle(); }

    // Sizes the lines and resets the voice; index must be set first.
    void prepare (double newSampleRate);
    void startNote (int key, float newVelocity, float lastPitch, const VoiceParams& p, bool legato);
    void release() noexcept;
    void kill() noexcept;
    // Adds samples start .. start + count - 1 into left and right.
    void render (float* left, float* right, int start, int count, const VoiceParams& p) noexcept;
    // The same, but the pink noise steps of the slices that do not hear it are left owed, for
    // the caller to take with those of other voices (VoiceBank::render).
    void renderOwingNoise (float* left, float* right, int start, int count, const VoiceParams& p) noexcept;
    // The owed pink noise steps, which the caller then takes; none are owed after.
    int takeOwedNoise() noexcept
    {
        const int owed = noiseOwed;
        noiseOwed = 0;
        return owed;
    }
    // Takes the owed pink noise steps.
    void settleNoise() noexcept { noise.advance (takeOwedNoise()); }
    void updateFilterCoefficients (const VoiceParams& p, float modulation1, float modulation2) noexcept;
    // Up to kSliceLength samples of renderOwingNoise.
    void renderSlice (float* left, float* right, int start, int count, const VoiceParams& p) noexcept;

    // The same operations with the voice named first.
    static void startNote (Voice& v, int key, float newVelocity, float lastPitch, const VoiceParams& p, bool legato)
    {
        v.startNote (key, newVelocity, lastPitch, p, legato);
    }
    static void release (Voice& v) noexcept { v.release(); }
    static void kill (Voice& v) noexcept { v.kill(); }
    static void render (Voice& v, float* left, float* right, int start, int count, const VoiceParams& p) noexcept
    {
        v.render (left, right, start, count, p);
    }
    static void updateFilterCoefficients (Voice& v, const VoiceParams& p, float modulation1, float modulation2) noexcept
    {
        v.updateFilterCoefficients (p, modulation1, modulation2);
    }

private:
    // The steps of renderSlice, in the order they run, defined beside it in
    // MirelVoiceRender.cpp (inline: each is called from there alone); what one step leaves
    // for the next is in the Slice (MirelVoiceSlice.h).
    struct Slice;
    inline void runEnvelopes (Slice& s, int count) noexcept;
    inline void planSlice (Slice& s, const VoiceParams& p) const noexcept;
    inline void runNoise (Slice& s, const VoiceParams& p) noexcept;
    inline void readSources (Slice& s, const VoiceParams& p) noexcept;
    static inline void runMatrices (Slice& s, const VoiceParams& p) noexcept;
    inline void followPitch (Slice& s, const VoiceParams& p) noexcept;
    inline void runMasterPhase (Slice& s, const VoiceParams& p) noexcept;
    inline void runUnisonOscillators (Slice& s, const VoiceParams& p) noexcept;
    inline void runHarmonicOscillator (Slice& s, const VoiceParams& p) noexcept;
    static inline void runRingModulator (Slice& s) noexcept;
    inline void keepMatrixSums (const Slice& s) noexcept;
    inline void prepareMixer (Slice& s, const VoiceParams& p) const noexcept;
    static inline void mixChannel (Slice& s, const VoiceParams& p, int j) noexcept;
    inline void runEnsemble (Slice& s, const VoiceParams& p) noexcept;
    inline void runPhaser (Slice& s, const VoiceParams& p) noexcept;
    inline void tuneFilters (Slice& s, const VoiceParams& p) noexcept;
    inline void runFilters (Slice& s, const VoiceParams& p) noexcept;
    inline int runFilter (Slice& s, const VoiceParams& p, int f) noexcept;
    inline void runAmplifier (Slice& s, const VoiceParams& p, float* left, float* right) noexcept;
};
}
