// The voice's lane kernels against their scalar form, bit for bit: the filter lanes against
// two filter channels sample by sample, the unison oscillator against the scalar unison
// oscillator lane by lane, the vector header's eight lanes against its four, and the pink
// noises of several voices advanced at once against each advanced alone.
#include "engine/MirelFilter.h"
#include "engine/MirelNoise.h"
#include "engine/MirelUnisonOscillator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <type_traits>
#include <vector>

using namespace mirel;

namespace
{
// Compares bit patterns, not values: 0.0 and -0.0 differ here although == holds for them, and a
// NaN matches a NaN with the same bits although == fails.
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (a)) == 0; }

// Every field of every cell of two channels, bit for bit.
void expectSameCells (const FilterChannel& a, const FilterChannel& b, const char* side)
{
    // A channel has three cells, each with five state fields; the message gives the cell and the
    // field's place in the list below.
    for (size_t c = 0; c < 3; ++c)
    {
        const auto& x = a.cells[c];
        const auto& y = b.cells[c];
        const float fieldsX[] = { x.ic1eq, x.ic2eq, x.low, x.band, x.high };
        const float fieldsY[] = { y.ic1eq, y.ic2eq, y.low, y.band, y.high };
        for (size_t f = 0; f < 5; ++f)
            EXPECT_TRUE (sameBits (fieldsX[f], fieldsY[f])) << side << " cell " << c << " field " << f << ": "
                                                             << fieldsX[f] << " against " << fieldsY[f];
    }
}

// An input signal at sample n of a channel (0 left, 1 right).
using Input = std::function<float (int n, int channel)>;

// Mixes n into a repeatable value in [-1, 1). The low 16 bits divided by 32768 span 0 to 65535 /
// 32768, so 0 gives -1 and 0xffff gives about 0.99997; both paths of a test read the same sample
// from it.
float hash (int n)
{
    unsigned x = (unsigned) n * 2654435761u + 12345u;
    x ^= x >> 13;
    x *= 2246822519u;
    x ^= x >> 16;
    return (float) (x & 0xffffu) / 32768.0f - 1.0f;
}

// One filter comparison: the settings and the input are shared by both paths, and the runs split
// the samples, with coefficients recomputed before every run after the first.
struct FilterCase
{
    const char* name;
    FilterSettings settings;
    float modulation, laterModulation; // the cell 1 modulation, and after the refresh
    Input input;
    std::vector<int> runs;             // run lengths; coefficients refresh between runs
};
}

// FilterLanes runs the left and right channels together; each output sample, and at the end every
// cell field, must equal what two FilterChannels give when run one sample at a time.
TEST (MirelFilterLanes, MatchTwoFilterChannelsSampleBySample)
{
    // The inputs are deterministic and differ between channels, so a swap of channels would show:
    // sines at two frequencies, noise, a loud left beside a constant right, an impulse of opposite
    // sign on each side, and a silent right.
    const Input sines = [] (int n, int c) { return 3.0f * (float) std::sin (0.05 * n * (c + 1)); };
    const Input noise = [] (int n, int c) { return 4.0f * hash (2 * n + c); };
    const Input loud = [] (int n, int c) { return c == 0 ? 40.0f * hash (n) : -25.0f; };
    const Input impulse = [] (int n, int c) { return n == 0 ? (c == 0 ? 1.0f : -1.0f) : 0.0f; };
    const Input leftOnly = [] (int n, int c) { return c == 0 ? 2.0f * hash (n) : 0.0f; };
    const FilterCase cases[] = {
        { "plain low-pass", { 6.0f, 6.0f, 6.0f, 2.0f, 0.0f, 0.0f }, 0.0f, 0.0f, sines, { 32, 32, 32 } },
        { "both mixes", { 5.5f, 7.0f, 4.0f, 6.0f, 4.0f, 7.0f }, 0.5f, -1.5f, noise, { 8, 8, 8, 8, 8, 8 } },
        { "Mix 2 alone, saturating", { 8.0f, 8.5f, 3.0f, 8.0f, 10.0f, 0.0f }, 1.0f, 1.0f, loud, { 7, 1, 24 } },
        { "Mix 3 alone", { 3.0f, 2.0f, 9.0f, 9.5f, 0.0f, 5.0f }, -2.0f, 3.0f, noise, { 32, 5, 3 } },
        { "high resonance ringing out", { 7.0f, 7.0f, 7.0f, 9.8f, 3.0f, 3.0f }, 0.0f, 0.2f, impulse, { 1, 31, 32, 32 } },
        { "cutoffs at the ends", { 0.0f, 10.0f, 10.0f, 0.0f, 2.0f, 2.0f }, 10.0f, -10.0f, leftOnly, { 16, 16 } },
    };
    constexpr float rate = 48000.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FilterChannel left, right;
        // Both channels' coefficients are set once and then copied, so the scalar pair and the
        // lanes start with the same coefficients and state.
        setFilterCoefficients (left, right, c.settings, c.modulation, rate);
        FilterChannel scalarLeft = left, scalarRight = right;
        FilterLanes lanes;
        // load takes both the state and the coefficients of both channels.
        lanes.load (left, right);

        int n0 = 0;
        for (size_t run = 0; run < c.runs.size(); ++run)
        {
            if (run > 0)
            {
                // Odd runs use the later modulation and even runs return to the first, so the
                // coefficients swing back and forth; with six runs, runs 1, 3 and 5 use
                // laterModulation.
                const float modulation = run % 2 == 1 ? c.laterModulation : c.modulation;
                // left and right are never processed, so their state stays as first loaded; the
                // match depends on loadCoefficients taking only their coefficients and leaving the
                // lanes' state alone.
                setFilterCoefficients (left, right, c.settings, modulation, rate);
                setFilterCoefficients (scalarLeft, scalarRight, c.settings, modulation, rate);
                lanes.loadCoefficients (left, right);
            }
            const int n = c.runs[run];
            std::vector<float> inLeft ((size_t) n), inRight ((size_t) n), outLeft ((size_t) n), outRight ((size_t) n);
            for (int k = 0; k < n; ++k)
            {
                // n0 carries the sample count across runs, so the input continues where the last
                // run stopped.
                inLeft[(size_t) k] = c.input (n0 + k, 0);
                inRight[(size_t) k] = c.input (n0 + k, 1);
            }
            lanes.process (inLeft.data(), inRight.data(), outLeft.data(), outRight.data(), n, c.settings.mix2, c.settings.mix3);
            for (int k = 0; k < n; ++k)
            {
                const float l = scalarLeft.processMoving (inLeft[(size_t) k], c.settings.mix2, c.settings.mix3);
                const float r = scalarRight.processMoving (inRight[(size_t) k], c.settings.mix2, c.settings.mix3);
                // ASSERT ends the case at the first mismatch, since every later sample would
                // differ anyway through the drifted state.
                ASSERT_TRUE (sameBits (outLeft[(size_t) k], l)) << "left, sample " << n0 + k << ": " << outLeft[(size_t) k] << " against " << l;
                ASSERT_TRUE (sameBits (outRight[(size_t) k], r)) << "right, sample " << n0 + k << ": " << outRight[(size_t) k] << " against " << r;
            }
            n0 += n;
        }
        // store overwrites the stale state in left and right with the lanes' state, which is then
        // compared field by field with the scalar pair.
        lanes.store (left, right);
        expectSameCells (left, scalarLeft, "left");
        expectSameCells (right, scalarRight, "right");
    }
}

// A slice's runs in one call, each with its own coefficient set, against two filter channels
// whose coefficients are set before each run; the call may start past sample 0, as a filter
// that starts to move in a later run does.
TEST (MirelFilterLanes, RunsWithTheirOwnCoefficientsMatchRunByRun)
{
    // One call covers a slice: run j spans samples at[j] up to at[j + 1], and the last run spans
    // up to to, each run with its own coefficient set.
    struct RunsCase
    {
        const char* name;
        FilterSettings settings;
        std::vector<float> modulations; // the cell 1 modulation of each run
        std::vector<int> at;            // each run's first sample
        // End of the last run, exclusive; outputs before at[0] and from to onward are not
        // compared.
        int to;
        Input input;
    };
    const Input noise = [] (int n, int c) { return 4.0f * hash (3 * n + c); };
    const Input loud = [] (int n, int c) { return c == 0 ? 30.0f * hash (n) : -20.0f * hash (n + 7); };
    const RunsCase cases[] = {
        { "four runs of eight", { 6.0f, 6.0f, 6.0f, 2.0f, 0.0f, 0.0f }, { 0.0f, 0.5f, -1.0f, 2.0f }, { 0, 8, 16, 24 }, 32, noise },
        { "runs off the slice's start", { 5.5f, 7.0f, 4.0f, 6.0f, 0.0f, 0.0f }, { 1.0f, 1.0f, -3.0f }, { 3, 11, 19 }, 27, noise },
        { "one run, mixed", { 7.0f, 8.5f, 3.0f, 9.0f, 10.0f, 4.0f }, { -2.0f }, { 5 }, 32, loud },
        { "mixed, later start", { 3.0f, 2.0f, 9.0f, 9.5f, 0.0f, 5.0f }, { 0.0f, 4.0f, -4.0f }, { 8, 16, 24 }, 31, loud },
    };
    constexpr float rate = 48000.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FilterChannel left, right;
        // The warm-up uses modulation 0.25 and the input from sample 100 on, so the filters enter
        // the slice with a state unlike a fresh one.
        setFilterCoefficients (left, right, c.settings, 0.25f, rate);
        for (int k = 0; k < 40; ++k) // a state of its own before the slice
        {
            left.processMoving (c.input (k + 100, 0), c.settings.mix2, c.settings.mix3);
            right.processMoving (c.input (k + 100, 1), c.settings.mix2, c.settings.mix3);
        }
        // The scalar copies are taken after the warm-up and before any run's coefficients are set,
        // so both paths share that state.
        FilterChannel scalarLeft = left, scalarRight = right;
        const int runs = (int) c.at.size();
        std::vector<FilterLaneCoefficients> sets ((size_t) runs);
        std::vector<const FilterLaneCoefficients*> setOf;
        for (int j = 0; j < runs; ++j)
        {
            // Each run's coefficients are set on left and right and then gathered into a set of
            // their own.
            setFilterCoefficients (left, right, c.settings, c.modulations[(size_t) j], rate);
            sets[(size_t) j].gather (left, right);
        }
        // The pointers are taken only once sets is filled, and sets is never resized afterwards,
        // so they stay valid through the call.
        for (const auto& set : sets)
            setOf.push_back (&set);
        std::vector<float> inLeft (32), inRight (32), outLeft (32, 0.0f), outRight (32, 0.0f);
        for (int k = 0; k < 32; ++k)
        {
            inLeft[(size_t) k] = c.input (k, 0);
            inRight[(size_t) k] = c.input (k, 1);
        }
        FilterLanes lanes;
        // loadState takes only the state; each run's coefficients come from setOf.
        lanes.loadState (left, right);
        lanes.process (inLeft.data(), inRight.data(), outLeft.data(), outRight.data(), c.at.data(), setOf.data(), runs,
                       c.to, c.settings.mix2, c.settings.mix3);
        for (int j = 0; j < runs; ++j)
        {
            setFilterCoefficients (scalarLeft, scalarRight, c.settings, c.modulations[(size_t) j], rate);
            // In "runs off the slice's start", for example, run 0 covers samples 3 to 10, run 1
            // covers 11 to 18 and run 2 covers 19 to 26, ending before to = 27.
            const int end = j + 1 < runs ? c.at[(size_t) j + 1] : c.to;
            // The scalar pair also skips the samples before at[0], so both paths advance over the
            // same samples.
            for (int k = c.at[(size_t) j]; k < end; ++k)
            {
                const float l = scalarLeft.processMoving (inLeft[(size_t) k], c.settings.mix2, c.settings.mix3);
                const float r = scalarRight.processMoving (inRight[(size_t) k], c.settings.mix2, c.settings.mix3);
                ASSERT_TRUE (sameBits (outLeft[(size_t) k], l)) << "left, sample " << k << ": " << outLeft[(size_t) k] << " against " << l;
                ASSERT_TRUE (sameBits (outRight[(size_t) k], r)) << "right, sample " << k << ": " << outRight[(size_t) k] << " against " << r;
            }
        }
        lanes.store (left, right);
        expectSameCells (left, scalarLeft, "left");
        expectSameCells (right, scalarRight, "right");
    }
}

namespace
{
// One unison comparison: the lane count, detune and wave are shared by the lane oscillator and the
// scalar one, which are fed the same increments and syncs.
struct UnisonCase
{
    const char* name;
    int voices;
    float detune;
    int wave;
    std::function<float (int n)> increment; // the oscillator increment at sample n
    bool moving;                            // a row of increments, else the first for the slice
    int syncEvery;                          // a hard sync every so many samples (0: none)
    std::vector<int> slices;                // slice lengths, at most 32
};
}

// UnisonOscillator renders a slice of up to 32 samples for all lanes at once; every sample, and
// every lane's phase after each slice, must match renderWavetableOscillator stepping one sample at
// a time.
TEST (MirelUnisonOscillatorLanes, MatchTheScalarOscillatorLaneByLane)
{
    // 0.0078125 x 48000 is exactly a level threshold (375): the lanes about it change level.
    const auto held = [] (float increment) { return [increment] (int) { return increment; }; };
    // sweep doubles every 40 samples from 0.0005, so after ten slices of 32, at n = 320, it
    // reaches 0.0005 * 256 = 0.128.
    const auto sweep = [] (int n) { return 0.0005f * std::exp2 ((float) n / 40.0f); }; // across every level
    // Every third sample sits exactly on the threshold and the rest sit one float above it, so the
    // increment crosses the threshold back and forth.
    const auto atThreshold = [] (int n) { return n % 3 == 0 ? 0.0078125f : std::nextafter (0.0078125f, 1.0f); };
    const auto vibrato = [] (int n) { return 0.004f * (1.0f + 0.02f * (float) std::sin (0.1 * n)); };
    const UnisonCase cases[] = {
        { "one lane, held", 1, 0.0f, 0, held (0.01f), false, 0, { 32, 32, 32 } },
        { "three lanes, held, odd slices", 3, 6.0f, 3, held (0.0031f), false, 0, { 29, 3, 17, 32 } },
        { "four lanes, vibrato", 4, 10.0f, 1, vibrato, true, 0, { 32, 32, 32, 32 } },
        { "five lanes, sweep", 5, 4.0f, 6, sweep, true, 0, { 32, 32, 32, 32, 32, 32, 32, 32, 32, 32 } },
        { "seven lanes, sweep and sync", 7, 9.0f, 2, sweep, true, 11, { 32, 32, 32, 32, 32, 32, 32, 32, 32, 32 } },
        { "seven lanes at a level threshold", 7, 0.5f, 4, atThreshold, true, 0, { 32, 32, 7 } },
        { "six lanes, held, sync", 6, 7.0f, 5, held (0.02f), false, 5, { 32, 1, 30, 32 } },
        { "two lanes, fast", 2, 10.0f, 0, held (0.3f), false, 0, { 32, 32 } },
        { "wave past the last", 3, 2.0f, 99, held (0.002f), false, 0, { 32 } },
    };
    const float* table = getWavetables().samples.data();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::array<float, kMaxUnison> lanePhases {}, scalarPhases {};
        for (size_t l = 0; l < (size_t) kMaxUnison; ++l)
            lanePhases[l] = scalarPhases[l] = l == 0 ? 0.0f : std::fmod (0.37f * (float) l, 1.0f);
        UnisonOscillator oscillator;
        // The scalar oscillator takes its ratios from a UnisonRatios set with the same voices and
        // detune as the lanes.
        UnisonRatios unison;
        unison.set (c.voices, c.detune);

        int n0 = 0;
        for (const int n : c.slices)
        {
            float increments[32];
            bool reset[32];
            for (int k = 0; k < n; ++k)
            {
                // A held case uses the increment at the slice's first sample for every sample of
                // that slice.
                increments[k] = c.increment (c.moving ? n0 + k : n0);
                // Sync positions count from the start of the case, so they carry across slice
                // boundaries: with sync every 5 and slices 32, 1, 30, resets fall at 0, 5, ..., 30
                // and then at 35, the third slice's sample 2.
                reset[k] = c.syncEvery > 0 && (n0 + k) % c.syncEvery == 0;
            }
            float out[32];
            oscillator.setUnison (c.voices, c.detune);
            // Phases are loaded before each slice and stored after it, so lanePhases carries them
            // between slices, as scalarPhases does for the scalar path.
            oscillator.load (lanePhases);
            // ! c.moving tells renderSlice to hold the first increment; with no sync, a null reset
            // row is passed.
            oscillator.renderSlice (table, c.wave, increments, ! c.moving, c.syncEvery > 0 ? reset : nullptr, out, n);
            oscillator.store (lanePhases);
            for (int k = 0; k < n; ++k)
            {
                // Each call renders one sample and advances scalarPhases in place.
                const float expected = renderWavetableOscillator (scalarPhases, c.wave, unison, increments[c.moving ? k : 0],
                                                                  c.syncEvery > 0 && reset[k]);
                ASSERT_TRUE (sameBits (out[k], expected)) << "sample " << n0 + k << ": " << out[k] << " against " << expected;
            }
            // All kMaxUnison phases are compared, including the lanes past the voice count.
            for (size_t l = 0; l < (size_t) kMaxUnison; ++l)
                ASSERT_TRUE (sameBits (lanePhases[l], scalarPhases[l])) << "lane " << l << " after sample " << n0 + n;
            n0 += n;
        }
    }
}

// advancePhase, on one float and on four lanes, against the sum with its integer part removed.
TEST (MirelUnisonOscillatorLanes, PhaseStepsWrapAsTheirIntegerPartIsTakenOff)
{
    // The wrap against phase - (int) phase: below 1, about 1 and 2 and far past them, on one
    // float and on four lanes holding the same phase.
    const float phases[] = { 0.0f, 0.3f, 0.999f, std::nextafter (1.0f, 0.0f), 0.55f, 1.5f, 1.99f, 0.0f, 3.25f, 1e6f };
    const float increments[] = { 0.0f, 0.01f, 0.45f, 1e-8f, 0.45f, 0.5f, 0.01f, 2.0f, 0.5f, 0.5f };
    for (size_t i = 0; i < std::size (phases); ++i)
    {
        const float sum = phases[i] + increments[i];
        // 1.99 + 0.01 rounds to 2 and wraps to 0, 3.25 + 0.5 wraps to 0.75 and 1e6 + 0.5 wraps to
        // 0.5, while the float just below 1 plus 1e-8 rounds back to itself and stays below 1.
        const float expected = sum >= 1.0f ? sum - (float) (int) sum : sum;
        const float stepped = advancePhase (phases[i], increments[i]);
        // Float4 {} + phase broadcasts the phase to all four lanes; lanes 0 and 2 take the same
        // increment, lane 1 takes none and lane 3 takes 0.25, so one call mixes lanes that wrap
        // with lanes that do not.
        const Float4 lanes = advancePhase (Float4 {} + phases[i], Float4 { increments[i], 0.0f, increments[i], 0.25f });
        EXPECT_TRUE (sameBits (stepped, expected)) << phases[i] << " + " << increments[i] << ": " << stepped;
        EXPECT_TRUE (sameBits (lanes[0], expected) && sameBits (lanes[2], expected)) << phases[i] << " + " << increments[i];
        // Even with no increment, a phase at or past 1 wraps: 3.25 gives 0.25 and 1e6 gives 0.
        const float still = phases[i] + 0.0f;
        EXPECT_TRUE (sameBits (lanes[1], still >= 1.0f ? still - (float) (int) still : still)) << phases[i];
        const float other = phases[i] + 0.25f;
        EXPECT_TRUE (sameBits (lanes[3], other >= 1.0f ? other - (float) (int) other : other)) << phases[i];
    }
}

// The lanes keep their levels over a run of increments worked out from the thresholds: moving
// increments an ulp at a time across the increment at which each lane's product meets each
// threshold, down and up and back, and leaps between them, against the scalar oscillator,
// which finds every lane's level at every sample.
TEST (MirelUnisonOscillatorLanes, LevelsFollowIncrementsUlpByUlpAboutEveryThreshold)
{
    // Each threshold is twice the one before, from 23.4375 up to 6000.
    const float thresholds[] = { 23.4375f, 46.875f, 93.75f, 187.5f, 375.0f, 750.0f, 1500.0f, 3000.0f, 6000.0f };
    struct Case { int voices; float detune; };
    for (const Case c : { Case { 1, 0.0f }, Case { 3, 10.0f }, Case { 4, 3.0f }, Case { 7, 10.0f }, Case { 6, 0.7f } })
    {
        SCOPED_TRACE (::testing::Message() << c.voices << " lanes, detune " << c.detune);
        UnisonRatios unison;
        unison.set (c.voices, c.detune);
        std::vector<float> increments;
        for (const float threshold : thresholds)
            for (int l = 0; l < unison.count; ++l)
            {
                // The increment at which lane l's increment times its ratio times 48000 meets the
                // threshold; with ratio 1 and threshold 375 that is 0.0078125.
                const float at = threshold / 48000.0f / unison.ratio[(size_t) l];
                float x = at;
                // Starting 4 floats below at, the first loop pushes 9 increments up through at and
                // the second pushes 9 back down, and then come three leaps; that makes 21
                // increments per lane and threshold, so 7 lanes give 9 * 7 * 21 = 1323.
                for (int i = 0; i < 4; ++i)
                    x = std::nextafter (x, 0.0f);
                for (int i = 0; i < 9; ++i, x = std::nextafter (x, 1.0f))
                    increments.push_back (x);
                for (int i = 0; i < 9; ++i, x = std::nextafter (x, 0.0f))
                    increments.push_back (x);
                increments.push_back (at * 1.5f);
                increments.push_back (at);
                increments.push_back (at * 0.75f);
            }

        const float* table = getWavetables().samples.data();
        std::array<float, kMaxUnison> lanePhases {}, scalarPhases {};
        for (size_t l = 0; l < (size_t) kMaxUnison; ++l)
            lanePhases[l] = scalarPhases[l] = std::fmod (0.61f * (float) l + 0.13f, 1.0f);
        UnisonOscillator oscillator;
        oscillator.setUnison (c.voices, c.detune);
        // With 7 lanes, the 1323 increments make 41 full slices and a last one of 11 samples.
        for (size_t n0 = 0; n0 < increments.size(); n0 += 32)
        {
            const int n = (int) std::min ((size_t) 32, increments.size() - n0);
            float out[32];
            oscillator.load (lanePhases);
            // No sync and a moving increment, so each lane's level must follow the increment at
            // every sample.
            oscillator.renderSlice (table, 1, increments.data() + n0, false, nullptr, out, n);
            oscillator.store (lanePhases);
            for (int k = 0; k < n; ++k)
            {
                const float expected = renderWavetableOscillator (scalarPhases, 1, unison, increments[n0 + (size_t) k], false);
                ASSERT_TRUE (sameBits (out[k], expected)) << "increment " << increments[n0 + (size_t) k] << ": " << out[k]
                                                          << " against " << expected;
            }
        }
    }
}

// Slices whose phases or increments may leave 0..1 read with the table index held, as the
// scalar oscillator does: phases loaded at 1 and past it, increments past 2^20, sync resets.
TEST (MirelUnisonOscillatorLanes, PhasesThatMayLeaveZeroToOneReadAsTheScalarOscillator)
{
    // Each case's phases load as given, even at 1 or beyond; a moving increment grows within the
    // slice.
    struct Case { const char* name; int voices; std::array<float, kMaxUnison> phases; float increment; bool moving; bool sync; };
    // Phases inside 0..1, for the cases whose increments alone take them out.
    const std::array<float, kMaxUnison> inside = { 0.0f, 0.1f, 0.3f, 0.5f, 0.7f, 0.9f, 0.95f };
    const Case cases[] = {
        { "a lane at 1", 3, { 1.0f, 0.2f, 0.4f, 0.0f, 0.0f, 0.0f, 0.0f }, 0.003f, false, false },
        { "lanes past 1, moving", 7, { 1.75f, 0.2f, 3.25f, 0.5f, 0.6f, 1e6f, 0.9f }, 0.004f, true, false },
        { "an increment past 2^20", 2, inside, 3e6f, false, false },
        { "increments past 2^20, moving, sync", 6, inside, 2e6f, true, true },
    };
    const float* table = getWavetables().samples.data();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        UnisonRatios unison;
        unison.set (c.voices, 5.0f);
        UnisonOscillator oscillator;
        oscillator.setUnison (c.voices, 5.0f);
        std::array<float, kMaxUnison> lanePhases = c.phases, scalarPhases = c.phases;
        // Three slices with the phases carried over, so phases that left 0..1 in one slice enter
        // the next.
        for (int slice = 0; slice < 3; ++slice)
        {
            float increments[32], out[32];
            bool reset[32];
            for (int k = 0; k < 32; ++k)
            {
                // A moving increment grows by 1% a sample, reaching 1.31 times the base at sample
                // 31.
                increments[k] = c.moving ? c.increment * (1.0f + 0.01f * (float) k) : c.increment;
                // With sync, resets fall at samples 3, 10, 17, 24 and 31 of each slice.
                reset[k] = c.sync && k % 7 == 3;
            }
            oscillator.load (lanePhases);
            oscillator.renderSlice (table, 2, increments, ! c.moving, c.sync ? reset : nullptr, out, 32);
            oscillator.store (lanePhases);
            for (int k = 0; k < 32; ++k)
            {
                // When the case has no sync, reset[k] is false throughout, matching the null row
                // given to renderSlice.
                const float expected = renderWavetableOscillator (scalarPhases, 2, unison, increments[k], reset[k]);
                ASSERT_TRUE (sameBits (out[k], expected)) << "slice " << slice << " sample " << k << ": " << out[k]
                                                          << " against " << expected;
            }
            for (size_t l = 0; l < (size_t) kMaxUnison; ++l)
                ASSERT_TRUE (sameBits (lanePhases[l], scalarPhases[l])) << "lane " << l << " after slice " << slice;
        }
    }
}

// Phases in 0..1 and increments below 1 wrap with one subtraction (advancePhase, Near): four
// and eight lanes against the full step on one float, about 0, 1 and the sum's largest value
// (the largest phase and increment below 1), and lanes that wrap beside lanes that do not.
TEST (MirelUnisonOscillatorLanes, NearPhaseStepsWrapAsTheFullStep)
{
    // The largest float below 1.
    const float below1 = std::nextafter (1.0f, 0.0f);
    const float phases[] = { 0.0f, 0.3f, 0.999f, below1, 0.55f, below1, 0.5f, 1e-30f };
    const float increments[] = { 0.0f, 0.7f, 0.001f, 1e-8f, 0.45f, below1, 0.5f, below1 };
    for (size_t i = 0; i < std::size (phases); ++i)
        for (size_t j = 0; j < std::size (increments); ++j)
        {
            // Lane 0 takes phase i plus increment j, lane 1 takes the crossed pair, lane 2 takes
            // no increment and lane 3 takes a phase of 0.
            const Float4 four = advancePhase<true> (Float4 { phases[i], phases[j], phases[i], 0.0f },
                                                    Float4 { increments[j], increments[i], 0.0f, increments[j] });
            // The eight-lane step puts phase i plus increment j in its low half and the crossed
            // pair in its high half; lanes 0 and 4 are checked.
            const Float8 eight = advancePhase<true> (join (Float4 {} + phases[i], Float4 {} + phases[j]),
                                                     join (Float4 {} + increments[j], Float4 {} + increments[i]));
            const float expected[] = { advancePhase (phases[i], increments[j]), advancePhase (phases[j], increments[i]),
                                       advancePhase (phases[i], 0.0f), advancePhase (0.0f, increments[j]) };
            for (int l = 0; l < 4; ++l)
                EXPECT_TRUE (sameBits (four[l], expected[l])) << phases[i] << ", " << increments[j] << ", lane " << l;
            EXPECT_TRUE (sameBits (eight[0], expected[0]) && sameBits (eight[4], expected[1]))
                << phases[i] << " + " << increments[j] << " and " << phases[j] << " + " << increments[i];
            // The largest sum, below1 + below1 = 2 - 2^-23, is exact and wraps to 1 - 2^-23, still
            // below 1.
            EXPECT_LT (expected[0], 1.0f);
        }
}

// Each Float8 operation must give, lane by lane, what the Float4 form gives on each half.
TEST (MirelVectorLanes, EightLanesDoWhatTwoFourLaneHalvesDo)
{
    // Halves that differ, with values about the comparisons' edges, negatives and a NaN.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The pairs include -0.0 against 0.0, which sameBits tells apart, and NaN on either side, so
    // min, max and the comparison must treat them alike in both widths.
    const Float4 a[2] = { { 0.0f, -1.5f, 2047.75f, 1.0f }, { nan, 3.25f, -0.0f, 1e6f } };
    const Float4 b[2] = { { 0.5f, -1.5f, 2047.0f, nan }, { 1.0f, -3.25f, 0.0f, 1e-6f } };
    const Float8 x = join (a[0], a[1]), y = join (b[0], b[1]);
    const auto expectHalves = [] (Float8 eight, Float4 low, Float4 high, const char* what)
    {
        for (int l = 0; l < 4; ++l)
        {
            EXPECT_TRUE (sameBits (eight[l], low[l])) << what << " lane " << l;
            EXPECT_TRUE (sameBits (eight[l + 4], high[l])) << what << " lane " << l + 4;
        }
    };
    expectHalves (min (x, y), min (a[0], b[0]), min (a[1], b[1]), "min");
    expectHalves (max (x, y), max (a[0], b[0]), max (a[1], b[1]), "max");
    expectHalves (select (x < y, x, y), select (a[0] < b[0], a[0], b[0]), select (a[1] < b[1], a[1], b[1]), "select");
    const Float8 whole = { 0.0f, 0.99f, -2.5f, 2047.5f, 8.0f, 1e6f, -0.0f, 3.75f };
    // truncate's results go back through toFloat, so both widths are compared as floats.
    expectHalves (toFloat (truncate (whole)), toFloat (truncate (lowHalf (whole))), toFloat (truncate (highHalf (whole))),
                  "truncate");
    EXPECT_FALSE (anyLane (whole > 1e7f));
    // The 1e6 in lane 5 is the only value above 1e5, and no value is above 1e7.
    EXPECT_TRUE (anyLane (whole > 1e5f)); // lane 5 alone

    // Pairs from a table at eight positions, against the same read in four-lane halves.
    std::vector<float> table (64);
    // The entries i * 0.5 - 7 are all distinct, so a lane that reads the wrong position shows up;
    // entry 5, for example, is -4.5.
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = (float) i * 0.5f - 7.0f;
    // The positions differ across lanes and reach 62 of the 64 entries.
    const Int8 at = { 0, 5, 62, 17, 1, 33, 40, 9 };
    Float8 first, second;
    loadPairs (table.data(), at, first, second);
    Float4 firstLow, secondLow, firstHigh, secondHigh;
    loadPairs (table.data(), lowHalf (at), firstLow, secondLow);
    loadPairs (table.data(), highHalf (at), firstHigh, secondHigh);
    expectHalves (first, firstLow, firstHigh, "first of pairs");
    expectHalves (second, secondLow, secondHigh, "second of pairs");

    // The first lanes alone: the same pairs there, zeros past them.
    const auto firstLanes = [&] (auto used)
    {
        constexpr int count = decltype (used)::value;
        SCOPED_TRACE (::testing::Message() << count << " lanes used");
        Float8 usedFirst, usedSecond;
        loadPairs<count> (table.data(), at, usedFirst, usedSecond);
        for (int l = 0; l < 8; ++l)
        {
            EXPECT_TRUE (sameBits (usedFirst[l], l < count ? first[l] : 0.0f)) << "lane " << l;
            EXPECT_TRUE (sameBits (usedSecond[l], l < count ? second[l] : 0.0f)) << "lane " << l;
        }
    };
    // Counts of 1, 5, kMaxUnison and all 8 lanes.
    firstLanes (std::integral_constant<int, 1> {});
    firstLanes (std::integral_constant<int, 5> {});
    firstLanes (std::integral_constant<int, kMaxUnison> {});
    firstLanes (std::integral_constant<int, 8> {});
}

// advancePinkNoises steps many PinkNoise states at once, each by its own count, and each must end
// with the same poles and seed as if it had been advanced alone.
TEST (MirelPinkNoiseLanes, ManyAdvancedAtOnceMatchEachAdvancedAlone)
{
    // Step counts per noise: alike, some past 32, a noise with none, more than eight noises.
    const std::vector<std::vector<int>> cases = {
        { 32 }, { 32, 32, 32, 32, 32, 32 }, { 3, 31 }, { 1, 5, 32, 37, 100, 32, 7, 64, 0 }, { 0, 0 },
        { 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 9 },
    };
    for (const auto& steps : cases)
    {
        SCOPED_TRACE (::testing::PrintToString (steps));
        std::vector<PinkNoise> lanes (steps.size()), alone (steps.size());
        std::vector<PinkNoise*> pointers;
        for (size_t v = 0; v < steps.size(); ++v)
        {
            // The seeds differ by 31 per noise, and each noise is advanced v * 3 + 1 steps, so no
            // two noises share a state.
            lanes[v].reset ((std::uint32_t) (808 + 31 * v));
            lanes[v].advance ((int) v * 3 + 1); // states apart from a fresh start
            // The copy is taken after that first advance and is then advanced alone by its own
            // step count.
            alone[v] = lanes[v];
            alone[v].advance (steps[v]);
            pointers.push_back (&lanes[v]);
        }
        // A count of 0 must leave its noise as it was.
        advancePinkNoises (pointers.data(), steps.data(), (int) steps.size());
        for (size_t v = 0; v < steps.size(); ++v)
        {
            // The seven poles b0 to b6 are compared by bits and the seed by value.
            const float a[] = { lanes[v].b0, lanes[v].b1, lanes[v].b2, lanes[v].b3, lanes[v].b4, lanes[v].b5, lanes[v].b6 };
            const float b[] = { alone[v].b0, alone[v].b1, alone[v].b2, alone[v].b3, alone[v].b4, alone[v].b5, alone[v].b6 };
            for (size_t j = 0; j < std::size (a); ++j)
                EXPECT_TRUE (sameBits (a[j], b[j])) << "noise " << v << " pole " << j << ": " << a[j] << " against " << b[j];
            EXPECT_EQ (lanes[v].seed, alone[v].seed) << "noise " << v;
        }
    }
}
