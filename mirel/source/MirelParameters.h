#pragma once

#include <array>
#include <cmath>

// One row of the parameter table. Values are in the panel's own units.
struct ParameterInfo
{
    const char* id;         // JUCE parameter ID and the "id" in patches, banks and the state
    const char* name;       // display name; the module map finds rows by it
    float min, max;
    float defaultValue;
    float displayMin, displayMax; // travel of the editor's controls
    float interval;         // 1 for matrix cells and choice rows, 0 otherwise
    const char* choices;    // comma-separated choice texts, or ""
    bool isGlobal;          // belongs to the instrument, not to a program
};

constexpr int kNumParameters = 320;
extern const std::array<ParameterInfo, kNumParameters> kParameterTable;

constexpr int kNumMatrixSources = 11;
constexpr int kNumMainDestinations = 11;
constexpr int kNumPanDestinations = 5;
constexpr int kNumHarmonics = 16;

extern const std::array<const char*, kNumMatrixSources> kMatrixSourceNames;
extern const std::array<const char*, kNumMainDestinations> kMainDestinationNames;
extern const std::array<const char*, kNumPanDestinations> kPanDestinationNames;

constexpr int kNumWaves = 11;
extern const std::array<const char*, kNumWaves> kWaveNames;

// A 0..10 switch: on from 5 up (the threshold sits 0.0005 below 5).
inline bool isSwitchOn (float value)
{
    float k = std::floor (2.0f * value / 10.0f + 0.0001f);
    k = k < 0.0f ? 0.0f : (k > 1.0f ? 1.0f : k);
    return k == 1.0f;
}

// Index into kWaveNames of an oscillator's 0..10 wave value.
inline int oscillatorWaveIndex (float value)
{
    const float k = std::floor (value * 11.0f / 10.0f + 0.0001f);
    if (! (k > 0.0f))
        return 0;
    return k > 10.0f ? 10 : (int) k;
}
