#pragma once

#include "MirelSimd.h"

#include <array>
#include <cstddef>
#include <limits>
#include <cmath>
#include <vector>

namespace mirel
{
constexpr int kWavetableWaves = 11;
constexpr int kWavetableLevels = 10;
constexpr int kWavetableLength = 2048;               // samples of one cycle
constexpr int kWavetableStride = kWavetableLength + 1; // plus a guard sample equal to sample 0
constexpr int kMaxUnison = 7;
constexpr int kSineTableLength = 4096;

// Band-limited single-cycle tables: every wave at ten levels, level j holding the
// harmonics 1 .. max(floor(1023 / 2^j), 1). Level 0 of each wave peaks at exactly 1.
struct WavetableStore
{
    std::vector<float> samples = std::vector<float> ((std::size_t) (kWavetableWaves * kWavetableLevels * kWavetableStride));

    const float* level (int wave, int levelIndex) const noexcept
    {
        return samples.data() + (std::size_t) ((wave * kWavetableLevels + levelIndex) * kWavetableStride);
    }
    float* level (int wave, int levelIndex) noexcept
    {
        return samples.data() + (std::size_t) ((wave * kWavetableLevels + levelIndex) * kWavetableStride);
    }

    // store[wave][level] is that level's kWavetableStride samples.
    struct Wave
    {
        const float* first;
        const float* operator[] (int levelIndex) const noexcept { return first + (std::size_t) (levelIndex * kWavetableStride); }
        static constexpr int size() noexcept { return kWavetableLevels; }
    };
    Wave operator[] (int wave) const noexcept { return { level (wave, 0) }; }
    static constexpr int size() noexcept { return kWavetableWaves; }
};

// Amplitude of harmonic k (k >= 1) of one of the eleven basic waves.
float basicWaveHarmonic (int wave, int k);
// Number of harmonics held by a level.
int harmonicsAtLevel (int levelIndex);

void buildWavetables (WavetableStore& store);
// The process-wide store, built on the first call.
const WavetableStore& getWavetables();

// 4097 entries of sin(2 pi i / 4096), built on the first call. Inline, so the per-sample
// callers only test the initialisation guard instead of making a call.
inline const std::array<float, kSineTableLength + 1>& getSineTable()
{
    static const std::array<float, kSineTableLength + 1> table = []
    {
        std::array<float, kSineTableLength + 1> t {};
        for (int i = 0; i <= kSineTableLength; ++i)
            t[(size_t) i] = (float) std::sin (2.0 * 3.14159265358979323846 * i / kSineTableLength);
        return t;
    }();
    return table;
}

// The level whose harmonics all lie below half the sample rate for this increment:
// fit = 24000 / max(1, increment x 48000) harmonics fit, level 0 from 1024 down to level 9
// below 4. Since 24000 / 2^k is exact and the division rounds correctly, fit >= 2^k holds
// exactly when increment x 48000 <= 24000 / 2^k, so the comparisons need no division.
inline int mipLevelFor (float increment) noexcept
{
    const float product = increment * 48000.0f;
    if (product <= 23.4375f) return 0;
    if (product <= 46.875f) return 1;
    if (product <= 93.75f) return 2;
    if (product <= 187.5f) return 3;
    if (product <= 375.0f) return 4;
    if (product <= 750.0f) return 5;
    if (product <= 1500.0f) return 6;
    if (product <= 3000.0f) return 7;
    if (product <= 6000.0f) return 8;
    return 9;
}

// A level read at a phase (0..1), linearly between the two samples about it, the index
// held to 0 .. 2047; on one float (Index int) or on lanes (Float4 and Int4, Float8 and Int8),
// each lane from its own level, the one that starts `start` samples into the table. A caller
// whose phases all lie in 0..1 may leave the hold out (Held false): x is then below 2048
// (the product by 2048 is exact) and the index the same. On eight lanes a caller that uses
// only the first `Used` may say so: the others read no table (loadPairs).
template <bool Held = true, int Used = 8, typename Sample, typename Index>
inline Sample readWavetableLevel (const float* table, Index start, Sample phase) noexcept
{
    const Sample x = phase * (float) kWavetableLength;
    Sample held = x;
    if constexpr (Held)
        held = min (max (x, Sample {}), Sample {} + (float) (kWavetableLength - 1));
    const Index index = truncate (held);
    Sample a, b;
    if constexpr (sizeof (Sample) == sizeof (Float8))
        loadPairs<Used> (table, start + index, a, b);
    else
        loadPairs (table, start + index, a, b);
    return a + (b - a) * (x - toFloat (index));
}
inline float readWavetableLevel (const float* table, float phase) noexcept
{
    return readWavetableLevel (table, 0, phase);
}

// phase + increment, less its integer part where it reaches 1 (phases are never negative).
// Most samples no lane reaches 1: the phase's chain from sample to sample is then the one
// addition, the wrap waiting behind a branch. Below 2 the integer part is 1, taken off by one
// subtraction; the conversions run only where a phase reaches 2. A caller whose phases lie in
// 0..1 and increments below 1 may leave that check out (Near true): the sum is then at most
// 2 - 2^-23, exactly, so below 2.
template <bool Near = false, typename Sample>
inline Sample advancePhase (Sample phase, Sample increment) noexcept
{
    phase += increment;
    if (! anyLane (phase >= 1.0f))
        return phase;
    const Sample wrapped = select (phase >= 1.0f, phase - 1.0f, phase);
    if constexpr (! Near)
        if (anyLane (wrapped >= 1.0f))
            return phase - select (phase >= 1.0f, toFloat (truncate (phase)), Sample {});
    return wrapped;
}
inline float readWavetableLevel (const std::array<float, kWavetableStride>& table, float phase) noexcept
{
    return readWavetableLevel (table.data(), phase);
}
// A level held in a vector of at least kWavetableStride samples.
inline float readWavetableLevel (const std::vector<float>& table, float phase) noexcept
{
    return readWavetableLevel (table.data(), phase);
}

// Frequency ratios of the unison voices for a count and a 0..10 detune.
struct UnisonRatios
{
    int count = 1;                      // 1..7
    std::array<float, kMaxUnison> ratio {};
    float rootCount = 1.0f;             // sqrt(count); the sum is scaled by 5 / rootCount

    void set (int voices, float detune) noexcept;
};

// One sample of a unison wavetable oscillator; advances the phases.
inline float renderWavetableOscillator (std::array<float, kMaxUnison>& phases, int wave, const UnisonRatios& unison,
                                        float increment, bool reset) noexcept
{
    const auto& store = getWavetables();
    const int w = wave < 0 ? 0 : (wave >= kWavetableWaves ? kWavetableWaves - 1 : wave);
    float sum = 0.0f;

    for (int i = 0; i < unison.count; ++i)
    {
        float& phase = phases[(size_t) i];
        if (reset)
            phase = 0.0f;

        const float voiceIncrement = increment * unison.ratio[(size_t) i];
        sum += readWavetableLevel (store.level (w, mipLevelFor (voiceIncrement)), phase);
        phase = advancePhase (phase, voiceIncrement);
    }

    return sum * 5.0f / unison.rootCount;
}
float renderWavetableOscillator (std::array<float, kMaxUnison>& phases, int wave, int count, float detune,
                                 float increment, bool reset) noexcept;
// The same on a plain array of kMaxUnison phases.
float renderWavetableOscillator (float* phases, int wave, int count, float detune, float increment, bool reset) noexcept;

// An oscillator's lane increments and level tables, worked out again only when its
// increment, wave or unison changes.
struct UnisonLanes
{
    UnisonRatios unison;
    int wave = -1;
    float increment = std::numeric_limits<float>::quiet_NaN();
    std::array<float, kMaxUnison> laneIncrement {};
    std::array<const float*, kMaxUnison> table {};

    void setUnison (const UnisonRatios& newUnison) noexcept
    {
        if (newUnison.count != unison.count || newUnison.ratio != unison.ratio)
        {
            unison = newUnison;
            increment = std::numeric_limits<float>::quiet_NaN();
        }
    }

    void update (int newWave, float newIncrement) noexcept
    {
        if (newIncrement == increment && newWave == wave)
            return;
        wave = newWave;
        increment = newIncrement;
        const auto& store = getWavetables();
        const int w = wave < 0 ? 0 : (wave >= kWavetableWaves ? kWavetableWaves - 1 : wave);
        for (int i = 0; i < unison.count; ++i)
        {
            laneIncrement[(size_t) i] = increment * unison.ratio[(size_t) i];
            table[(size_t) i] = store.level (w, mipLevelFor (laneIncrement[(size_t) i]));
        }
    }
};

// The same oscillator as above, reading its lanes from the cache.
inline float renderWavetableOscillator (std::array<float, kMaxUnison>& phases, int wave, UnisonLanes& lanes,
                                        float increment, bool reset) noexcept
{
    lanes.update (wave, increment);
    float sum = 0.0f;

    for (int i = 0; i < lanes.unison.count; ++i)
    {
        float& phase = phases[(size_t) i];
        if (reset)
            phase = 0.0f;

        sum += readWavetableLevel (lanes.table[(size_t) i], phase);
        phase = advancePhase (phase, lanes.laneIncrement[(size_t) i]);
    }

    return sum * 5.0f / lanes.unison.rootCount;
}

// x - 1 where x >= 1, else x (x - 0 is x itself), on one float or on lanes.
template <typename Sample>
inline Sample wrapOnce (Sample x) noexcept { return x - select (x >= 1.0f, Sample {} + 1.0f, Sample {}); }

// The sine table (getSineTable's 4097 entries) at a phase, linearly between the two entries
// about it, the index held to 0 .. 4095; on one float or on lanes. A caller whose phases all
// lie in 0..1 may leave the hold out (Held false): x is then below 4096 and the index the same.
template <bool Held = true, typename Sample>
inline Sample readSine (const float* table, Sample phase) noexcept
{
    const Sample x = phase * (float) kSineTableLength;
    Sample held = x;
    if constexpr (Held)
        held = min (max (x, Sample {}), Sample {} + (float) (kSineTableLength - 1));
    const auto index = truncate (held);
    Sample a, b;
    loadPairs (table, index, a, b);
    return a + (b - a) * (x - toFloat (index));
}
// The cosine from the same table, a quarter cycle on. A phase in 0..1 stays in 0..1 (phase +
// 0.25 rounds to at most 1.25), so Held false holds as for readSine.
template <bool Held = true, typename Sample>
inline Sample readCosine (const float* table, Sample phase) noexcept
{
    return readSine<Held> (table, wrapOnce (phase + 0.25f));
}
inline float readSine (const std::array<float, kSineTableLength + 1>& table, float phase) noexcept
{
    return readSine (table.data(), phase);
}
inline float readCosine (const std::array<float, kSineTableLength + 1>& table, float phase) noexcept
{
    return readCosine (table.data(), phase);
}

// One sample of the 16-harmonic oscillator (levels 0..10); advances the phase.
// Harmonics from the first one at or above 0.45 cycles per sample are left out.
// Levels past `count` are taken as 0, so a caller that knows where the non-zero levels end can say so.
inline float renderHarmonicOscillator (float& phase, const float* levels, float increment, int count = 16) noexcept
{
    float sum = 0.0f;

    if (count > 0)
    {
        const auto& table = getSineTable();
        const float s1 = readSine (table, phase);
        const float c2 = 2.0f * readCosine (table, phase);

        float previous = 0.0f; // sin((m - 1) theta)
        float current = s1;    // sin(m theta)
        const int top = count < 16 ? count : 16;

        for (int m = 1; m <= top; ++m)
        {
            if ((float) m * increment >= 0.45f)
                break;
            sum += levels[m - 1] * current;
            const float next = c2 * current - previous;
            previous = current;
            current = next;
        }
    }

    phase += increment;
    if (phase >= 1.0f)
        phase -= std::floor (phase);

    return sum * 0.5f;
}

// How many of the first `count` harmonics renderHarmonicOscillator sums at this increment.
inline int harmonicsBelowLimit (float increment, int count) noexcept
{
    const int top = count < 16 ? count : 16;
    int m = 1;
    while (m <= top && ! ((float) m * increment >= 0.45f))
        ++m;
    return m - 1;
}

// renderHarmonicOscillator with its harmonic count taken from harmonicsBelowLimit.
inline float renderHarmonics (float& phase, const float* levels, float increment, int sounding) noexcept
{
    float sum = 0.0f;
    if (sounding > 0)
    {
        const auto& table = getSineTable();
        const float s1 = readSine (table, phase);
        const float c2 = 2.0f * readCosine (table, phase);
        float previous = 0.0f;
        float current = s1;
        for (int m = 0; m < sounding; ++m)
        {
            sum += levels[m] * current;
            const float next = c2 * current - previous;
            previous = current;
            current = next;
        }
    }

    phase += increment;
    if (phase >= 1.0f)
        phase -= std::floor (phase);

    return sum * 0.5f;
}

inline float renderHarmonicOscillator (float& phase, const std::array<float, 16>& levels, float increment) noexcept
{
    return renderHarmonicOscillator (phase, levels.data(), increment);
}
}
