#pragma once

#include "MirelFilter.h"

#include <array>
#include <vector>

namespace mirel
{
constexpr int kMatrixSources = 11;
constexpr int kMainDestinations = 11;
constexpr int kPanDestinations = 5;
constexpr int kMixChannels = 5;
constexpr int kHarmonicLevels = 16;

// Matrix sources whose 0..10 range is taken as source - 5 in the pan matrix.
constexpr std::array<bool, kMatrixSources> kCentredSources { true, true, true, false, false, false, false,
                                                             false, true, true, true };

namespace Source { enum : int { env1 = 0, env2, env3, lfo1, lfo2, lfo3, lfo4, sampleHold, velocity, aftertouch, modWheel }; }
namespace Destination { enum : int { osc1Pitch = 0, osc2Pitch, osc3Pitch, osc3Wave, filter1, filter2, mix1Level }; }
namespace Route { enum : int { direct = 0, filter1, filter2 }; }

// A route choice held to 0 "Direct", 1 "Filter 1" or 2 "Filter 2".
constexpr int clampRoute (int choice) noexcept { return choice < Route::direct ? Route::direct : (choice > Route::filter2 ? Route::filter2 : choice); }

// One non-zero matrix cell; amount = cell value / 100.
struct MatrixEntry
{
    int source = 0;
    int destination = 0;
    float amount = 0.0f;
};

struct OscillatorSettings
{
    int wave = 0;       // 0..10
    int voices = 1;     // unison count 1..7
    float detune = 0.0f;
    float tune = 0.0f;  // octaves, already quantised by the tune range
    bool sync = false;  // hard sync to Osc 1 (Osc 2 only)
};

struct MixSettings
{
    float level = 0.0f;  // 0..10
    float pan = 0.0f;    // -5..5
    int route = 0;       // Route
    float ensembleSend = 0.0f;
    float phaserSend = 0.0f;
};

struct EnvelopeSettings
{
    float attack = 0.0f, decay = 0.0f, sustain = 0.0f, release = 0.0f; // raw 0..10 values
};

// The per-block parameter snapshot that every voice reads.
struct VoiceParams
{
    double sampleRate = 48000.0;
    std::array<OscillatorSettings, 2> osc {};
    float osc3Octave = 0.0f;
    std::array<float, kHarmonicLevels> red {};
    std::array<float, kHarmonicLevels> green {};
    float noiseColour = 0.0f;  // -5 white .. +5 pink
    int ringIn1 = 0, ringIn2 = 0; // 0 Osc 1, 1 Osc 2, 2 Osc 3, 3 Noise
    std::array<MixSettings, kMixChannels> mix {};
    bool ensembleOn = false;
    bool phaserOn = false;
    float ensembleMix = 0.0f, ensembleDetune = 0.0f, ensembleReturn = 0.0f;
    int ensembleRoute = 0;
    float phaserMod = 0.0f, phaserShift = 0.0f, phaserDepth = 0.0f, phaserReturn = 0.0f;
    int phaserRoute = 0;
    std::array<FilterSettings, 2> filter {};
    bool series = false;
    std::array<EnvelopeSettings, 3> envelope {};
    EnvelopeSettings amp {};
    float volume = 0.0f; // 0..6
    std::vector<MatrixEntry> mainMatrix;
    std::vector<MatrixEntry> panMatrix;
    std::array<float, 4> lfoDelay {}; // seconds
    float bend = 0.0f;                // octaves
    float glideTime = 0.0f;           // seconds, 0 for no glide
    bool mono = false;
    bool retrigger = false;
    int notePriority = 0;
    // The block's generator signals, indexed by sample position in the block; null reads 0.
    std::array<const float*, 4> lfo {};
    const float* sampleHold = nullptr;
    const float* phaserLfo = nullptr;
    float wheel = 0.0f, pressure = 0.0f; // 0..10

    VoiceParams()
    {
        // Room for every cell, so rebuilding the lists never allocates.
        mainMatrix.reserve ((size_t) (kMatrixSources * kMainDestinations));
        panMatrix.reserve ((size_t) (kMatrixSources * kPanDestinations));
    }
};
}
