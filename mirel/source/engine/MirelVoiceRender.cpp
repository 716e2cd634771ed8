#include "MirelVoice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>

namespace mirel
{
namespace
{
constexpr int kSlice = Voice::kSliceLength;
constexpr float kSilence[kSlice] {}; // a missing generator signal or matrix row reads zeros

// The per-sample signals of one slice between the render passes, each row padded with
// zeros to a multiple of four samples.
struct Slice
{
    int length = 0, padded = 0;

    float amp[kSlice];
    float envelope[3][kSlice];
    float source[kMatrixSources][kSlice];     // the rows some matrix cell reads
    float mainSum[kMainDestinations][kSlice]; // the rows some matrix cell writes
    float panSum[kPanDestinations][kSlice];
    unsigned mainMoved = 0, panMoved = 0;     // bit d: row d is written (else it is 0)

    float increment[3][kSlice];               // Osc 1..3 in cycles per sample
    bool incrementFixed[3] {};                // row [o][0] holds for the whole slice
    bool reset[kSlice];                       // Osc 2's hard sync before the sample

    float signal[kMixChannels][kSlice];       // o1, o2, o3, noise, ring
    float osc3Half[kSlice];

    int refreshAt[kSlice / 8 + 1];            // samples where coefficients and harmonics refresh
    int refreshes = 0;

    float sums[3][2][kSlice];                 // [route][side]: direct, Filter 1 in, Filter 2 in
    float ensembleIn[2][kSlice], phaserIn[2][kSlice];

    float mainAt (int row, int k) const noexcept { return (mainMoved >> row & 1u) != 0 ? mainSum[row][k] : 0.0f; }
};

void clearTail (float* row, int from, int to) noexcept
{
    for (int k = from; k < to; ++k)
        row[k] = 0.0f;
}

// Zeros over a row of `padded` (a multiple of four) samples.
void clearRow (float* row, int padded) noexcept
{
    for (int k = 0; k < padded; k += 4)
        store (row + k, Float4 {});
}

// A one-pole DC blocker over a row, in place, its state kept in registers.
void blockDc (DcBlocker& blocker, float* x, int n) noexcept
{
    float previousInput = blocker.previousInput, previousOutput = blocker.previousOutput;
    const float coefficient = blocker.coefficient;
    for (int k = 0; k < n; ++k)
    {
        const float in = x[k];
        previousOutput = in - previousInput + coefficient * previousOutput;
        previousInput = in;
        x[k] = previousOutput;
    }
    blocker.previousInput = previousInput;
    blocker.previousOutput = previousOutput;
}

// The sample index of every coefficient refresh in n samples; the countdown moves on.
int findRefreshes (int& countdown, int n, int* at) noexcept
{
    int refreshes = 0;
    for (int k = countdown > 0 ? countdown : 0; k < n; k += 8)
        at[refreshes++] = k;
    countdown = refreshes == 0 ? countdown - n : 7 - (n - 1 - at[refreshes - 1]);
    return refreshes;
}
}

void Voice::renderSlice (float* left, float* right, int start, int count, const VoiceParams& p) noexcept
{
    if (ampEnvelope.isIdle() || count <= 0)
        return;
    count = std::min (count, kSliceLength);

    const float rate = (float) sampleRate;
    const float fadeStep = 1.0f / (0.005f * rate);
    const float gain = p.volume * 0.1f;
    const double timeStep = 1.0 / sampleRate;
    const auto& osc1 = p.osc[0];
    const auto& osc2 = p.osc[1];

    // The slice runs in passes, each over all its samples: envelopes, noise, sources and
    // matrices, pitch, oscillators, mixer, ensemble, phaser, filters and amplifier. Every
    // sample sees the same arithmetic in the same order as a single sample-by-sample loop.
    Slice s;

    // 1. Envelopes; a voice whose amplitude envelope ends at a sample is free after it.
    const int length = s.length = ampEnvelope.runUntilIdle (s.amp, count);
    const int padded = s.padded = (length + 3) & ~3;
    // An envelope in exactly the state of the one before it (programs often give Env 2
    // and Env 3 the same settings) gives the same samples: copied instead of run.
    static_assert (sizeof (Envelope) == sizeof (int) + 5 * sizeof (float), "compared byte by byte");
    bool sameAsBefore[3] = { false, false, false };
    for (size_t e = 1; e < envelopes.size(); ++e)
        sameAsBefore[e] = std::memcmp (&envelopes[e], &envelopes[e - 1], sizeof (Envelope)) == 0;
    for (size_t e = 0; e < envelopes.size(); ++e)
    {
        if (sameAsBefore[e])
        {
            std::copy (s.envelope[e - 1], s.envelope[e - 1] + length, s.envelope[e]);
            envelopes[e] = envelopes[e - 1];
        }
        else
            envelopes[e].run (s.envelope[e], length);
    }

    // Which matrix rows are read and written, and the mixer channels that can sound: a
    // level or pan that no cell moves is fixed for the slice, and a fixed level of 0 is silent.
    unsigned sourcesRead = 0;
    for (const auto& e : p.mainMatrix)
    {
        sourcesRead |= 1u << e.source;
        s.mainMoved |= 1u << e.destination;
    }
    for (const auto& e : p.panMatrix)
    {
        sourcesRead |= 1u << e.source;
        s.panMoved |= 1u << e.destination;
    }
    int channels[kMixChannels];
    int channelCount = 0;
    float fixedLevel[kMixChannels], fixedPan[kMixChannels];
    bool levelMoves[kMixChannels], panMoves[kMixChannels], sounds[kMixChannels];
    for (int j = 0; j < kMixChannels; ++j)
    {
        levelMoves[j] = (s.mainMoved >> (Destination::mix1Level + j) & 1u) != 0;
        panMoves[j] = (s.panMoved >> j & 1u) != 0;
        fixedLevel[j] = std::clamp (0.0f + p.mix[(size_t) j].level, 0.0f, 20.0f) * 0.1f;
        fixedPan[j] = std::clamp (0.0f + p.mix[(size_t) j].pan, -5.0f, 5.0f);
        sounds[j] = levelMoves[j] || fixedLevel[j] > 0.0f;
        if (sounds[j])
            channels[channelCount++] = j;
    }
    const int ringA = p.ringIn1 & 3, ringB = p.ringIn2 & 3;
    const bool ringHeard = sounds[4];
    const bool noiseHeard = sounds[3] || (ringHeard && (ringA == 3 || ringB == 3));

    // 9. Noise, one white and one pink draw a sample; unheard, only the states move on.
    {
        std::int64_t seed = rng.getSeed();
        if (noiseHeard)
        {
            const float colour = std::clamp (p.noiseColour, -5.0f, 5.0f);
            const float pinkShare = std::min ((colour + 5.0f) / 5.0f, 1.0f);
            const float whiteShare = std::min ((5.0f - colour) / 5.0f, 1.0f);
            PinkNoise pinkNoise = noise;
            for (int k = 0; k < length; ++k)
            {
                const float white = 2.0f * nextRandomFloat (seed) - 1.0f;
                const float pink = pinkNoise.step();
                s.signal[3][k] = 5.0f * (0.2f * pink * pinkShare + white * whiteShare);
            }
            noise = pinkNoise;
        }
        else
        {
            skipRandomDraws (seed, length);
            noise.advance (length);
        }
        rng.setSeed (seed);
    }

    // 2. Sources. A fade that has reached 1 after its delay stays there for the slice (time
    // only grows); the others step sample by sample with the time.
    {
        bool fading = false;
        for (int e = 0; e < 4; ++e)
            fading = fading || ! (time >= (double) p.lfoDelay[(size_t) e] && lfoFade[(size_t) e] == 1.0f);
        double sampleTime[kSlice];
        double t = time;
        for (int k = 0; k < length; ++k)
        {
            if (fading)
                sampleTime[k] = t;
            t += timeStep;
        }
        const double startTime = time;
        time = t;

        for (int e = 0; e < 4; ++e)
        {
            const float* in = p.lfo[(size_t) e] != nullptr ? p.lfo[(size_t) e] + start : kSilence;
            float* row = s.source[Source::lfo1 + e];
            const bool read = (sourcesRead >> (Source::lfo1 + e) & 1u) != 0;
            float& fade = lfoFade[(size_t) e];
            const double delay = (double) p.lfoDelay[(size_t) e];
            if (startTime >= delay && fade == 1.0f)
            {
                if (read)
                    for (int k = 0; k < length; ++k)
                        row[k] = fade * in[k];
            }
            else
            {
                for (int k = 0; k < length; ++k)
                {
                    const float target = sampleTime[k] >= delay ? 1.0f : 0.0f;
                    fade = fade < target ? std::min (fade + fadeStep, target) : std::max (fade - fadeStep, target);
                    row[k] = fade * in[k];
                }
            }
        }
        if ((sourcesRead >> Source::sampleHold & 1u) != 0)
        {
            const float* in = p.sampleHold != nullptr ? p.sampleHold + start : kSilence;
            std::copy (in, in + length, s.source[Source::sampleHold]);
        }
        for (int e = 0; e < 3; ++e)
            if ((sourcesRead >> e & 1u) != 0)
                for (int k = 0; k < length; ++k)
                    s.source[e][k] = s.envelope[e][k] * 10.0f;
        const float held[3] = { velocity, p.pressure, p.wheel };
        for (int e = 0; e < 3; ++e)
            if ((sourcesRead >> (Source::velocity + e) & 1u) != 0)
                std::fill (s.source[Source::velocity + e], s.source[Source::velocity + e] + length, held[e]);
        for (int e = 0; e < kMatrixSources; ++e)
            if ((sourcesRead >> e & 1u) != 0)
                clearTail (s.source[e], length, padded);
    }

    // 3. Matrices, cell after cell over the slice: each row adds its cells in list order.
    {
        unsigned started = 0;
        for (const auto& e : p.mainMatrix)
        {
            const float* from = s.source[e.source];
            float* to = s.mainSum[e.destination];
            const bool first = (started >> e.destination & 1u) == 0;
            started |= 1u << e.destination;
            for (int k = 0; k < padded; k += 4)
            {
                const Float4 before = first ? Float4 {} : load (to + k);
                store (to + k, before + load (from + k) * e.amount);
            }
        }
        started = 0;
        for (const auto& e : p.panMatrix)
        {
            const float* from = s.source[e.source];
            float* to = s.panSum[e.destination];
            const bool first = (started >> e.destination & 1u) == 0;
            started |= 1u << e.destination;
            const float offset = kCentredSources[(size_t) e.source] ? 5.0f : 0.0f;
            for (int k = 0; k < padded; k += 4)
            {
                const Float4 before = first ? Float4 {} : load (to + k);
                const Float4 value = load (from + k);
                store (to + k, before + (offset != 0.0f ? value - offset : value) * e.amount);
            }
        }
    }

    // 4. Coefficients and harmonic levels every 8 samples, at these samples.
    s.refreshes = findRefreshes (coefCountdown, length, s.refreshAt);

    // 5-6. Pitch and increments in cycles per sample; an exponent that stays the same keeps
    // its increment.
    {
        const float bases[3] = { osc1.tune, osc2.tune, p.osc3Octave };
        const bool glides = ! (pitch == targetPitch); // at the target the glide adds 0
        float q[kSlice];
        if (glides)
            for (int k = 0; k < length; ++k)
            {
                pitch += (targetPitch - pitch) * glideCoef;
                q[k] = pitch + p.bend;
            }
        const float heldQ = pitch + p.bend;

        for (int k = length; k < padded; ++k)
            q[k] = heldQ;
        for (int o = 0; o < 3; ++o)
        {
            const bool moves = (s.mainMoved >> (Destination::osc1Pitch + o) & 1u) != 0;
            float* row = s.increment[o];
            float last = incrementExponent[(size_t) o], value = increment[(size_t) o];
            const auto follow = [&] (float exponent)
            {
                if (! (exponent == last))
                {
                    last = exponent;
                    const float cycles = 440.0f * std::exp2 (exponent) / rate;
                    value = o < 2 ? std::min (cycles, 0.45f) : cycles; // Osc 3 drops aliasing harmonics itself
                }
                return value;
            };
            s.incrementFixed[o] = ! glides && ! moves;
            if (s.incrementFixed[o])
                row[0] = follow (heldQ + bases[o] + 0.0f - 5.0f);
            else
            {
                // The exponents four at a time, then the increments where they change.
                const float* modulation = moves ? s.mainSum[Destination::osc1Pitch + o] : kSilence;
                float exponent[kSlice];
                for (int k = 0; k < padded; k += 4)
                {
                    const Float4 pitchNow = glides ? load (q + k) : Float4 {} + heldQ;
                    store (exponent + k, pitchNow + bases[o] + load (modulation + k) - 5.0f);
                }
                for (int k = 0; k < length; ++k)
                    row[k] = follow (exponent[k]);
            }
            incrementExponent[(size_t) o] = last;
            increment[(size_t) o] = value;
        }
    }

    // 7. The master phase and Osc 2's hard sync.
    {
        const float* inc1 = s.increment[0];
        const int step = s.incrementFixed[0] ? 0 : 1;
        float phase1 = masterPhase;
        for (int k = 0; k < length; ++k)
        {
            phase1 += inc1[k * step];
            const bool wrapped = phase1 >= 1.0f;
            if (wrapped)
                phase1 -= std::floor (phase1);
            if (osc2.sync)
                s.reset[k] = wrapped;
        }
        masterPhase = phase1;
    }

    // 8. Oscillators.
    {
        const float* wavetables = getWavetables().samples.data();
        lanes[0].setUnison (osc1.voices, osc1.detune);
        lanes[1].setUnison (osc2.voices, osc2.detune);
        lanes[0].load (unisonPhases1);
        lanes[1].load (unisonPhases2);
        lanes[0].renderSlice (wavetables, osc1.wave, s.increment[0], s.incrementFixed[0], nullptr, s.signal[0], length);
        lanes[1].renderSlice (wavetables, osc2.wave, s.increment[1], s.incrementFixed[1], osc2.sync ? s.reset : nullptr,
                              s.signal[1], length);
        lanes[0].store (unisonPhases1);
        lanes[1].store (unisonPhases2);
        blockDc (osc2Dc, s.signal[1], length);

        // Osc 3, its levels refreshed from the matrix at the refresh samples, in runs between
        // them. Without levels it gives exact zeros, which a DC blocker at rest passes as they are.
        float soundingFor[2] = { std::numeric_limits<float>::quiet_NaN(), 0.0f }; // increment, harmonic count
        int soundingHarmonics = 0;
        const int step = s.incrementFixed[2] ? 0 : 1;
        const float* inc3 = s.increment[2];
        float phase3 = osc3Phase;
        DcBlocker dc = osc3Dc;
        for (int from = 0, r = 0; from < length;)
        {
            if (r < s.refreshes && s.refreshAt[r] == from)
            {
                ++r;
                const float a = std::clamp (s.mainAt (Destination::osc3Wave, from), -10.0f, 20.0f) * 0.1f;
                harmonicCount = 0;
                for (int h = 0; h < kHarmonicLevels; h += 4)
                {
                    const Float4 level = (1.0f - a) * load (p.green.data() + h) + a * load (p.red.data() + h);
                    store (harmonics.data() + h, level);
                    const int sounding = laneBits (level != 0.0f);
                    if (sounding != 0)
                        harmonicCount = h + 32 - __builtin_clz ((unsigned) sounding);
                }
            }
            const int to = r < s.refreshes ? s.refreshAt[r] : length;
            if (harmonicCount == 0 && dc.previousInput == 0.0f && dc.previousOutput == 0.0f)
            {
                for (int k = from; k < to; ++k)
                {
                    phase3 += inc3[k * step];
                    if (phase3 >= 1.0f)
                        phase3 -= std::floor (phase3);
                }
                std::fill (s.signal[2] + from, s.signal[2] + to, 0.0f);
            }
            else
            {
                for (int k = from; k < to; ++k)
                {
                    const float increment3 = inc3[k * step];
                    if (! (increment3 == soundingFor[0] && (float) harmonicCount == soundingFor[1]))
                    {
                        soundingHarmonics = harmonicsBelowLimit (increment3, harmonicCount);
                        soundingFor[0] = increment3;
                        soundingFor[1] = (float) harmonicCount;
                    }
                    s.signal[2][k] = dc.process (renderHarmonics (phase3, harmonics.data(), increment3, soundingHarmonics));
                }
            }
            from = to;
        }
        osc3Phase = phase3;
        osc3Dc = dc;
    }

    // 10. Ring modulator.
    if (ringHeard)
    {
        for (int k = 0; k < length; ++k)
            s.osc3Half[k] = s.signal[2][k] * 0.5f;
        const float* inputs[4] = { s.signal[0], s.signal[1], s.osc3Half, s.signal[3] };
        const float* a = inputs[ringA];
        const float* b = inputs[ringB];
        for (int k = 0; k < length; ++k)
            s.signal[4][k] = a[k] * b[k] * 0.2f;
    }

    // The matrix sums of the slice's last sample stay with the voice.
    for (int d = 0; d < kMainDestinations; ++d)
        dest[(size_t) d] = s.mainAt (d, length - 1);
    for (int d = 0; d < kPanDestinations; ++d)
        panDest[(size_t) d] = (s.panMoved >> d & 1u) != 0 ? s.panSum[d][length - 1] : 0.0f;

    // 11. Mixer: sums[route][side], sends[side], channel after channel over the slice, four
    // samples at a time; every sample adds its channels in the same order as before. A send
    // of 0 or to an effect that is off adds nothing and is skipped.
    for (int c = 0; c < channelCount; ++c)
        clearTail (s.signal[channels[c]], length, padded);
    // The sums some channel, effect return or Filter 1 feeds start at 0; the others are
    // not read (the direct sum always is).
    bool routeFed[3] = { true, false, false };
    for (int c = 0; c < channelCount; ++c)
        routeFed[p.mix[(size_t) channels[c]].route] = true;
    if (p.ensembleOn)
        routeFed[p.ensembleRoute] = true;
    if (p.phaserOn)
        routeFed[p.phaserRoute] = true;
    if (p.series)
        routeFed[Route::filter2] = true;
    bool atRest[2];
    for (int f = 0; f < 2; ++f)
    {
        auto& [l, r] = filters[(size_t) f];
        atRest[f] = l.isAtRest() && r.isAtRest();
    }
    for (int r = 0; r < 3; ++r)
        if (routeFed[r] || (r > 0 && ! atRest[r - 1]))
            for (int side = 0; side < 2; ++side)
                clearRow (s.sums[r][side], padded);
    for (int side = 0; side < 2; ++side)
    {
        if (p.ensembleOn)
            clearRow (s.ensembleIn[side], padded);
        if (p.phaserOn)
            clearRow (s.phaserIn[side], padded);
    }
    for (int c = 0; c < channelCount; ++c)
    {
        const int j = channels[c];
        const auto& mix = p.mix[(size_t) j];
        const bool ringDirect = mix.route == Route::direct && j == kMixChannels - 1; // left gain on both sides
        const bool toEnsemble = p.ensembleOn && mix.ensembleSend != 0.0f;
        const bool toPhaser = p.phaserOn && mix.phaserSend != 0.0f;
        float* sumLeft = s.sums[mix.route][0];
        float* sumRight = s.sums[mix.route][1];
        const float* levelRow = s.mainSum[Destination::mix1Level + j];
        const float* panRow = s.panSum[j];
        const auto panLaws = [] (Float4 pan, Float4& panLeft, Float4& panRight)
        {
            const Float4 leftLaw = (5.0f - pan) / 5.0f, rightLaw = (5.0f + pan) / 5.0f;
            panLeft = 1.0f < leftLaw ? Float4 {} + 1.0f : leftLaw;
            panRight = 1.0f < rightLaw ? Float4 {} + 1.0f : rightLaw;
        };
        Float4 fixedLeft, fixedRight;
        panLaws (Float4 {} + fixedPan[j], fixedLeft, fixedRight);
        for (int k = 0; k < padded; k += 4)
        {
            Float4 level = Float4 {} + fixedLevel[j];
            Int4 audible = Int4 {} - 1;
            if (levelMoves[j])
            {
                const Float4 v = load (levelRow + k) + mix.level;
                Float4 held = v < 0.0f ? Float4 {} : v;
                held = 20.0f < v ? Float4 {} + 20.0f : held;
                level = held * 0.1f;
                audible = level > 0.0f;
            }
            Float4 panLeft = fixedLeft, panRight = fixedRight;
            if (panMoves[j])
            {
                const Float4 v = load (panRow + k) + mix.pan;
                Float4 held = v < -5.0f ? Float4 {} - 5.0f : v;
                panLaws (5.0f < v ? Float4 {} + 5.0f : held, panLeft, panRight);
            }
            const Float4 g = level * load (s.signal[j] + k);
            const Float4 gl = panLeft * g;
            const Float4 gr = panRight * g;
            const auto add = [&] (float* to, Float4 x)
            {
                const Float4 before = load (to + k);
                store (to + k, levelMoves[j] ? (audible ? before + x : before) : before + x);
            };
            add (sumLeft, gl);
            add (sumRight, ringDirect ? gl : gr);
            if (toEnsemble)
            {
                add (s.ensembleIn[0], mix.ensembleSend * gl * 0.1f);
                add (s.ensembleIn[1], mix.ensembleSend * gr * 0.1f);
            }
            if (toPhaser)
            {
                add (s.phaserIn[0], mix.phaserSend * gl * 0.1f);
                add (s.phaserIn[1], mix.phaserSend * gr * 0.1f);
            }
        }
    }

    // 12. Ensemble, four samples at a time.
    if (p.ensembleOn)
    {
        const float ratio = std::exp2 (p.ensembleDetune / 12.0f);
        const float upStep = (ratio - 1.0f) / ensemble.stages[0].maxDelay;
        const float downStep = (1.0f / ratio - 1.0f) / ensemble.stages[0].maxDelay;
        float returned[2][kSlice];
        int k = 0;
        for (; k + 4 <= length; k += 4)
            ensemble.processFour (s.ensembleIn[0] + k, s.ensembleIn[1] + k, returned[0] + k, returned[1] + k,
                                  upStep, downStep, p.ensembleMix);
        for (; k < length; ++k)
            std::tie (returned[0][k], returned[1][k]) = ensemble.processSteps (s.ensembleIn[0][k], s.ensembleIn[1][k],
                                                                               upStep, downStep, p.ensembleMix);
        for (int side = 0; side < 2; ++side)
            for (k = 0; k < length; ++k)
                s.sums[p.ensembleRoute][side][k] += returned[side][k] * p.ensembleReturn * 0.1f;
    }

    // 13. Phaser.
    if (p.phaserOn)
    {
        const float* lfo = p.phaserLfo != nullptr ? p.phaserLfo + start : kSilence;
        for (int k = 0; k < length; ++k)
        {
            const auto [pl, pr] = phaser.process (s.phaserIn[0][k], s.phaserIn[1][k], lfo[k], p.phaserMod, p.phaserShift, p.phaserDepth);
            s.sums[p.phaserRoute][0][k] += pl * p.phaserReturn * 0.1f;
            s.sums[p.phaserRoute][1][k] += pr * p.phaserReturn * 0.1f;
        }
    }

    // 14-15. Filters in series or parallel, and the amplifier. A filter at rest fed silence
    // stays at rest and gives 0 (an input nothing routes to is silence); once it moves it
    // runs to the end of the slice (a state that has decayed to rest gives the same zeros).
    // A filter's lanes are taken from its channels only when it first runs.
    const int f1Target = p.series ? Route::filter2 : Route::direct;
    FilterLanes pairs[2];
    bool loaded[2] = { false, false };
    float filtered[2][2][kSlice]; // [filter][side]
    const auto runFilter = [&] (int f, const float* inLeft, const float* inRight, int from, int to)
    {
        if (atRest[f] && (! routeFed[Route::filter1 + f]
                          || (std::all_of (inLeft + from, inLeft + to, [] (float x) { return x == 0.0f; })
                              && std::all_of (inRight + from, inRight + to, [] (float x) { return x == 0.0f; }))))
        {
            std::fill (filtered[f][0] + from, filtered[f][0] + to, 0.0f);
            std::fill (filtered[f][1] + from, filtered[f][1] + to, 0.0f);
            return;
        }
        atRest[f] = false;
        if (! loaded[f])
        {
            pairs[f].load (filters[(size_t) f][0], filters[(size_t) f][1]);
            loaded[f] = true;
        }
        const auto& settings = p.filter[(size_t) f];
        pairs[f].process (inLeft + from, inRight + from, filtered[f][0] + from, filtered[f][1] + from, to - from,
                          settings.mix2, settings.mix3);
    };

    // Runs between coefficient refreshes: Filter 1 over the run, its output into Filter 2's
    // input or the direct sum, then Filter 2 over the run.
    for (int from = 0, r = 0; from < length;)
    {
        if (r < s.refreshes && s.refreshAt[r] == from)
        {
            updateFilterCoefficients (p, s.mainAt (Destination::filter1, from), s.mainAt (Destination::filter2, from));
            for (int f = 0; f < 2; ++f)
                if (loaded[f])
                    pairs[f].loadCoefficients (filters[(size_t) f][0], filters[(size_t) f][1]);
            ++r;
        }
        const int to = r < s.refreshes ? s.refreshAt[r] : length;

        runFilter (0, s.sums[Route::filter1][0], s.sums[Route::filter1][1], from, to);
        if (! atRest[0])
            for (int side = 0; side < 2; ++side)
                for (int k = from; k < to; ++k)
                    s.sums[f1Target][side][k] += filtered[0][side][k];
        runFilter (1, s.sums[Route::filter2][0], s.sums[Route::filter2][1], from, to);
        from = to;
    }

    for (int k = 0; k < length; ++k)
    {
        left[start + k] += (filtered[1][0][k] + s.sums[Route::direct][0][k]) * s.amp[k] * gain;
        right[start + k] += (filtered[1][1][k] + s.sums[Route::direct][1][k]) * s.amp[k] * gain;
    }
    for (int f = 0; f < 2; ++f)
        if (loaded[f])
            pairs[f].store (filters[(size_t) f][0], filters[(size_t) f][1]);

    if (ampEnvelope.isIdle())
        note = -1;
}
}
