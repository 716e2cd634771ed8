#include "MirelVoiceSlice.h"
#include "MirelExp2.h"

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

void clearTail (float* row, int from, int to) noexcept
{
    for (int k = from; k < to; ++k)
        row[k] = 0.0f;
}

// Zeros over a whole row of a slice (a fixed length the compiler writes out as stores).
void clearRow (float* row) noexcept
{
    std::fill (row, row + kSlice, 0.0f);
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

// The slice runs in steps, each over all its samples. Every sample sees the same
// arithmetic in the same order as a single sample-by-sample loop.
MIREL_WIDE_PATH void Voice::renderSlice (float* left, float* right, int start, int count, const VoiceParams& p) noexcept
{
    if (ampEnvelope.isIdle() || count <= 0)
        return;
    Slice s;
    s.start = start;
    runEnvelopes (s, std::min (count, kSliceLength));
    planSlice (s, p);
    runNoise (s, p);
    readSources (s, p);
    runMatrices (s, p);
    s.refreshes = findRefreshes (coefCountdown, s.length, s.refreshAt);
    followPitch (s, p);
    runMasterPhase (s, p);
    runUnisonOscillators (s, p);
    runHarmonicOscillator (s, p);
    runRingModulator (s);
    keepMatrixSums (s);
    prepareMixer (s, p);
    for (int c = 0; c < s.channelCount; ++c)
        mixChannel (s, p, s.channels[c]);
    runEnsemble (s, p);
    runPhaser (s, p);
    tuneFilters (s, p);
    runFilters (s, p);
    runAmplifier (s, p, left, right);
    if (ampEnvelope.isIdle())
        note = -1;
}

// Envelopes; a voice whose amplitude envelope ends at a sample is free after it. An
// envelope in exactly the state of the one before it (programs often give Env 2 and Env 3
// the same settings) gives the same samples: copied instead of run.
void Voice::runEnvelopes (Slice& s, int count) noexcept
{
    const int length = s.length = ampEnvelope.runUntilIdle (s.amp, count);
    s.padded = (length + 3) & ~3;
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
}

// Which matrix rows are read and written, and the mixer channels that can sound.
void Voice::planSlice (Slice& s, const VoiceParams& p) const noexcept
{
    for (const auto& e : p.mainMatrix)
    {
        s.sourcesRead |= 1u << e.source;
        s.mainMoved |= 1u << e.destination;
    }
    for (const auto& e : p.panMatrix)
    {
        s.sourcesRead |= 1u << e.source;
        s.panMoved |= 1u << e.destination;
    }
    bool sounds[kMixChannels];
    for (int j = 0; j < kMixChannels; ++j)
    {
        s.levelMoves[j] = (s.mainMoved >> (Destination::mix1Level + j) & 1u) != 0;
        s.panMoves[j] = (s.panMoved >> j & 1u) != 0;
        s.fixedLevel[j] = std::clamp (0.0f + p.mix[(size_t) j].level, 0.0f, 20.0f) * 0.1f;
        s.fixedPan[j] = std::clamp (0.0f + p.mix[(size_t) j].pan, -5.0f, 5.0f);
        sounds[j] = s.levelMoves[j] || s.fixedLevel[j] > 0.0f;
        if (sounds[j])
            s.channels[s.channelCount++] = j;
    }
    s.ringA = p.ringIn1 & 3;
    s.ringB = p.ringIn2 & 3;
    s.ringHeard = sounds[4];
    s.noiseHeard = sounds[3] || (s.ringHeard && (s.ringA == 3 || s.ringB == 3));
}

// Noise, one white and one pink draw a sample; unheard, only the white seed moves on and the
// pink steps are owed (taken before the noise is next heard, or by the caller).
void Voice::runNoise (Slice& s, const VoiceParams& p) noexcept
{
    std::int64_t seed = rng.getSeed();
    if (s.noiseHeard)
    {
        const float colour = std::clamp (p.noiseColour, -5.0f, 5.0f);
        const float pinkShare = std::min ((colour + 5.0f) / 5.0f, 1.0f);
        const float whiteShare = std::min ((5.0f - colour) / 5.0f, 1.0f);
        settleNoise();
        PinkNoise pinkNoise = noise;
        for (int k = 0; k < s.length; ++k)
        {
            const float white = 2.0f * nextRandomFloat (seed) - 1.0f;
            const float pink = pinkNoise.step();
            s.signal[3][k] = 5.0f * (0.2f * pink * pinkShare + white * whiteShare);
        }
        noise = pinkNoise;
    }
    else
    {
        skipRandomDraws (seed, s.length);
        noiseOwed += s.length;
    }
    rng.setSeed (seed);
}

// The matrix sources some cell reads. A fade that has reached 1 after its delay stays
// there for the slice (time only grows); the others step sample by sample with the time.
void Voice::readSources (Slice& s, const VoiceParams& p) noexcept
{
    const int length = s.length;
    const float fadeStep = 1.0f / (0.005f * (float) sampleRate);
    bool fading = false;
    for (int e = 0; e < 4; ++e)
        fading = fading || ! (time >= (double) p.lfoDelay[(size_t) e] && lfoFade[(size_t) e] == 1.0f);
    double sampleTime[kSlice];
    const double timeStep = 1.0 / sampleRate;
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
        const float* in = p.lfo[(size_t) e] != nullptr ? p.lfo[(size_t) e] + s.start : kSilence;
        float* row = s.source[Source::lfo1 + e];
        const bool read = (s.sourcesRead >> (Source::lfo1 + e) & 1u) != 0;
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
    const auto reads = [&] (int source) { return (s.sourcesRead >> source & 1u) != 0; };
    if (reads (Source::sampleHold))
    {
        const float* in = p.sampleHold != nullptr ? p.sampleHold + s.start : kSilence;
        std::copy (in, in + length, s.source[Source::sampleHold]);
    }
    for (int e = 0; e < 3; ++e)
        if (reads (e))
            for (int k = 0; k < length; ++k)
                s.source[e][k] = s.envelope[e][k] * 10.0f;
    const float held[3] = { velocity, p.pressure, p.wheel };
    for (int e = 0; e < 3; ++e)
        if (reads (Source::velocity + e))
            std::fill (s.source[Source::velocity + e], s.source[Source::velocity + e] + length, held[e]);
    for (int e = 0; e < kMatrixSources; ++e)
        if (reads (e))
            clearTail (s.source[e], length, s.padded);
}

// Matrices, cell after cell over the slice: each row adds its cells in list order.
void Voice::runMatrices (Slice& s, const VoiceParams& p) noexcept
{
    unsigned started = 0;
    for (const auto& e : p.mainMatrix)
    {
        const float* from = s.source[e.source];
        float* to = s.mainSum[e.destination];
        const bool first = (started >> e.destination & 1u) == 0;
        started |= 1u << e.destination;
        for (int k = 0; k < s.padded; k += 4)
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
        for (int k = 0; k < s.padded; k += 4)
        {
            const Float4 before = first ? Float4 {} : load (to + k);
            const Float4 value = load (from + k);
            store (to + k, before + (offset != 0.0f ? value - offset : value) * e.amount);
        }
    }
}

// The increment in cycles per sample of 2^exponent, at most 0.45 where clamped (Osc 3 drops
// aliasing harmonics itself).
static float cyclesPerSample (float power, bool clamped, float rate) noexcept
{
    const float cycles = 440.0f * power / rate;
    return clamped ? std::min (cycles, 0.45f) : cycles;
}

// The increments of a row of exponents (padded to a multiple of four), 2^exponent over the
// row first.
static void followRow (const float* exponent, float* row, int length, int padded, bool clamped, float rate) noexcept
{
    float power[kSlice];
    exp2Row (exponent, power, padded);
    for (int k = 0; k < length; ++k)
        row[k] = cyclesPerSample (power[k], clamped, rate);
}

// Pitch and increments in cycles per sample; a held exponent that stays the same keeps its
// increment.
void Voice::followPitch (Slice& s, const VoiceParams& p) noexcept
{
    const int length = s.length, padded = s.padded;
    const float rate = (float) sampleRate;
    const float bases[3] = { p.osc[0].tune, p.osc[1].tune, p.osc3Octave };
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
                value = cyclesPerSample (std::exp2 (exponent), o < 2, rate);
            }
            return value;
        };
        s.incrementFixed[o] = ! glides && ! moves;
        if (s.incrementFixed[o])
            row[0] = follow (heldQ + bases[o] + 0.0f - 5.0f);
        else
        {
            // The exponents four at a time, then the increments.
            const float* modulation = moves ? s.mainSum[Destination::osc1Pitch + o] : kSilence;
            float exponent[kSlice];
            for (int k = 0; k < padded; k += 4)
            {
                const Float4 pitchNow = glides ? load (q + k) : Float4 {} + heldQ;
                store (exponent + k, pitchNow + bases[o] + load (modulation + k) - 5.0f);
            }
            followRow (exponent, row, length, padded, o < 2, rate);
            last = exponent[length - 1];
            value = row[length - 1];
        }
        incrementExponent[(size_t) o] = last;
        increment[(size_t) o] = value;
    }
}

// The master phase and Osc 2's hard sync.
void Voice::runMasterPhase (Slice& s, const VoiceParams& p) noexcept
{
    const float* inc1 = s.increment[0];
    const int step = s.incrementFixed[0] ? 0 : 1;
    const bool sync = p.osc[1].sync;
    float phase1 = masterPhase;
    for (int k = 0; k < s.length; ++k)
    {
        phase1 += inc1[k * step];
        const bool wrapped = phase1 >= 1.0f;
        if (wrapped)
            phase1 -= std::floor (phase1);
        if (sync)
            s.reset[k] = wrapped;
    }
    masterPhase = phase1;
}

// Osc 1 and Osc 2, their unison lanes side by side; Osc 2 through its DC blocker.
void Voice::runUnisonOscillators (Slice& s, const VoiceParams& p) noexcept
{
    const auto& osc1 = p.osc[0];
    const auto& osc2 = p.osc[1];
    const float* wavetables = getWavetables().samples.data();
    lanes[0].setUnison (osc1.voices, osc1.detune);
    lanes[1].setUnison (osc2.voices, osc2.detune);
    lanes[0].load (unisonPhases1);
    lanes[1].load (unisonPhases2);
    lanes[0].renderSlice (wavetables, osc1.wave, s.increment[0], s.incrementFixed[0], nullptr, s.signal[0], s.length);
    lanes[1].renderSlice (wavetables, osc2.wave, s.increment[1], s.incrementFixed[1], osc2.sync ? s.reset : nullptr,
                          s.signal[1], s.length);
    lanes[0].store (unisonPhases1);
    lanes[1].store (unisonPhases2);
    blockDc (osc2Dc, s.signal[1], s.length);
}

// Osc 3, its levels refreshed from the matrix at the refresh samples, in runs between
// them. Without levels it gives exact zeros, which a DC blocker at rest passes as they are.
void Voice::runHarmonicOscillator (Slice& s, const VoiceParams& p) noexcept
{
    float soundingFor[2] = { std::numeric_limits<float>::quiet_NaN(), 0.0f }; // increment, harmonic count
    int soundingHarmonics = 0;
    const int step = s.incrementFixed[2] ? 0 : 1;
    const float* inc3 = s.increment[2];
    float phase3 = osc3Phase;
    DcBlocker dc = osc3Dc;
    clearRow (s.signal[2]); // the runs without levels leave their zeros
    for (int from = 0, r = 0; from < s.length;)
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
                    harmonicCount = h + 1 + highestBit ((unsigned) sounding);
            }
        }
        const int to = r < s.refreshes ? s.refreshAt[r] : s.length;
        if (harmonicCount == 0 && dc.previousInput == 0.0f && dc.previousOutput == 0.0f)
        {
            for (int k = from; k < to; ++k)
            {
                phase3 += inc3[k * step];
                if (phase3 >= 1.0f)
                    phase3 -= std::floor (phase3);
            }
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

// Ring modulator, Osc 3 at half its level.
void Voice::runRingModulator (Slice& s) noexcept
{
    if (! s.ringHeard)
        return;
    for (int k = 0; k < s.length; ++k)
        s.osc3Half[k] = s.signal[2][k] * 0.5f;
    const float* inputs[4] = { s.signal[0], s.signal[1], s.osc3Half, s.signal[3] };
    const float* a = inputs[s.ringA];
    const float* b = inputs[s.ringB];
    for (int k = 0; k < s.length; ++k)
        s.signal[4][k] = a[k] * b[k] * 0.2f;
}

// The matrix sums of the slice's last sample stay with the voice.
void Voice::keepMatrixSums (const Slice& s) noexcept
{
    for (int d = 0; d < kMainDestinations; ++d)
        dest[(size_t) d] = s.mainAt (d, s.length - 1);
    for (int d = 0; d < kPanDestinations; ++d)
        panDest[(size_t) d] = (s.panMoved >> d & 1u) != 0 ? s.panSum[d][s.length - 1] : 0.0f;
}

// The mixer's sums: the ones some channel, effect return or Filter 1 feeds start at 0, and
// those of a filter still ringing; the others are not read (the direct sum always is).
void Voice::prepareMixer (Slice& s, const VoiceParams& p) const noexcept
{
    for (int c = 0; c < s.channelCount; ++c)
        clearTail (s.signal[s.channels[c]], s.length, s.padded);
    for (int c = 0; c < s.channelCount; ++c)
        s.routeFed[p.mix[(size_t) s.channels[c]].route] = true;
    if (p.ensembleOn)
        s.routeFed[p.ensembleRoute] = true;
    if (p.phaserOn)
        s.routeFed[p.phaserRoute] = true;
    if (p.series)
        s.routeFed[Route::filter2] = true;
    for (int f = 0; f < 2; ++f)
    {
        auto& [l, r] = filters[(size_t) f];
        s.atRest[f] = l.isAtRest() && r.isAtRest();
    }
    for (int r = 0; r < 3; ++r)
        if (s.routeFed[r] || (r > 0 && ! s.atRest[r - 1]))
            for (int side = 0; side < 2; ++side)
                clearRow (s.sums[r][side]);
    for (int side = 0; side < 2; ++side)
    {
        if (p.ensembleOn)
            clearRow (s.ensembleIn[side]);
        if (p.phaserOn)
            clearRow (s.phaserIn[side]);
    }
}

// One mixer channel into its route's sums and the effect sends, four samples at a time;
// every sample adds its channels in channel order. A send of 0 or to an effect that is
// off adds nothing and is skipped.
void Voice::mixChannel (Slice& s, const VoiceParams& p, int j) noexcept
{
    const auto& mix = p.mix[(size_t) j];
    const bool ringDirect = mix.route == Route::direct && j == kMixChannels - 1; // left gain on both sides
    const bool toEnsemble = p.ensembleOn && mix.ensembleSend != 0.0f;
    const bool toPhaser = p.phaserOn && mix.phaserSend != 0.0f;
    const bool levelMoves = s.levelMoves[j], panMoves = s.panMoves[j];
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
    panLaws (Float4 {} + s.fixedPan[j], fixedLeft, fixedRight);
    for (int k = 0; k < s.padded; k += 4)
    {
        Float4 level = Float4 {} + s.fixedLevel[j];
        Mask4 audible = Mask4 {} - 1;
        if (levelMoves)
        {
            const Float4 v = load (levelRow + k) + mix.level;
            Float4 held = v < 0.0f ? Float4 {} : v;
            held = 20.0f < v ? Float4 {} + 20.0f : held;
            level = held * 0.1f;
            audible = level > 0.0f;
        }
        Float4 panLeft = fixedLeft, panRight = fixedRight;
        if (panMoves)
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
            store (to + k, levelMoves ? (audible ? before + x : before) : before + x);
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

// Ensemble over the slice, its return into its route's sums.
void Voice::runEnsemble (Slice& s, const VoiceParams& p) noexcept
{
    if (! p.ensembleOn)
        return;
    const int length = s.length;
    const float ratio = std::exp2 (p.ensembleDetune / 12.0f);
    const float upStep = (ratio - 1.0f) / ensemble.stages[0].maxDelay;
    const float downStep = (1.0f / ratio - 1.0f) / ensemble.stages[0].maxDelay;
    float returned[2][kSlice];
    ensemble.processRun (s.ensembleIn[0], s.ensembleIn[1], returned[0], returned[1], length, upStep, downStep,
                         p.ensembleMix);
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < length; ++k)
            s.sums[p.ensembleRoute][side][k] += returned[side][k] * p.ensembleReturn * 0.1f;
}

// Phaser, its return into its route's sums.
void Voice::runPhaser (Slice& s, const VoiceParams& p) noexcept
{
    if (! p.phaserOn)
        return;
    const float* lfo = p.phaserLfo != nullptr ? p.phaserLfo + s.start : kSilence;
    float returned[2][kSlice];
    phaser.process (s.phaserIn[0], s.phaserIn[1], lfo, returned[0], returned[1], s.length, p.phaserMod, p.phaserShift,
                    p.phaserDepth);
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < s.length; ++k)
            s.sums[p.phaserRoute][side][k] += returned[side][k] * p.phaserReturn * 0.1f;
}

// The filters' coefficients for every run of the slice, all worked out before the filters
// run, so that the computations of one refresh do not wait for the run before it. A filter at
// rest that nothing feeds does not run (runFilter): its channels keep their coefficients,
// but the slice does not take them.
void Voice::tuneFilters (Slice& s, const VoiceParams& p) noexcept
{
    bool runs[2];
    for (int f = 0; f < 2; ++f)
        runs[f] = ! s.atRest[f] || s.routeFed[Route::filter1 + f];
    const auto keep = [&] (FilterLaneCoefficients (&to)[2])
    {
        for (int f = 0; f < 2; ++f)
            if (runs[f])
                to[f].gather (filters[(size_t) f][0], filters[(size_t) f][1]);
    };
    if (s.refreshes == 0 || s.refreshAt[0] > 0)
        keep (s.tuned[0]);
    for (int r = 0; r < s.refreshes; ++r)
    {
        const int at = s.refreshAt[r];
        updateFilterCoefficients (p, s.mainAt (Destination::filter1, at), s.mainAt (Destination::filter2, at));
        keep (s.tuned[r + 1]);
    }
}

// Filters in series or parallel: Filter 1 over the slice, its output into Filter 2's input or
// the direct sum, then Filter 2. (Each sample of Filter 2 reads only samples of Filter 1 up
// to it: this is what running the two run by run gives.)
void Voice::runFilters (Slice& s, const VoiceParams& p) noexcept
{
    const int f1Target = p.series ? Route::filter2 : Route::direct;
    const int movedAt = runFilter (s, p, 0);
    if (! s.atRest[0])
        for (int side = 0; side < 2; ++side)
            for (int k = movedAt; k < s.length; ++k)
                s.sums[f1Target][side][k] += s.filtered[0][side][k];
    runFilter (s, p, 1);
    if (s.atRest[1]) // Filter 2 gave 0 throughout (Filter 1's output is read only where it ran)
        for (int side = 0; side < 2; ++side)
            clearRow (s.filtered[1][side]);
}

// One filter over its input sums, in runs between coefficient refreshes; returns the first
// sample it ran (the slice's length if none). A filter at rest fed silence stays at rest and
// gives 0 (an input nothing routes to is silence); once a run of it moves it runs to the end
// of the slice (a state that has decayed to rest gives the same zeros). Its output before
// that is 0.
int Voice::runFilter (Slice& s, const VoiceParams& p, int f) noexcept
{
    const float* inLeft = s.sums[Route::filter1 + f][0];
    const float* inRight = s.sums[Route::filter1 + f][1];
    float* outLeft = s.filtered[f][0];
    float* outRight = s.filtered[f][1];
    int at[kSlice / 8 + 2];
    const FilterLaneCoefficients* sets[kSlice / 8 + 2];
    int runs = 0;
    if (s.refreshes == 0 || s.refreshAt[0] > 0)
    {
        at[runs] = 0;
        sets[runs++] = &s.tuned[0][f];
    }
    for (int r = 0; r < s.refreshes; ++r)
    {
        at[runs] = s.refreshAt[r];
        sets[runs++] = &s.tuned[r + 1][f];
    }
    int first = 0;
    if (s.atRest[f])
    {
        if (! s.routeFed[Route::filter1 + f])
            return s.length;
        const auto silent = [] (float x) { return x == 0.0f; };
        for (; first < runs; ++first)
        {
            const int from = at[first], to = first + 1 < runs ? at[first + 1] : s.length;
            if (! (std::all_of (inLeft + from, inLeft + to, silent) && std::all_of (inRight + from, inRight + to, silent)))
                break;
        }
        if (first == runs)
            return s.length;
        std::fill (outLeft, outLeft + at[first], 0.0f);
        std::fill (outRight, outRight + at[first], 0.0f);
        s.atRest[f] = false;
    }
    s.pairs[f].loadState (filters[(size_t) f][0], filters[(size_t) f][1]);
    s.loaded[f] = true;
    const auto& settings = p.filter[(size_t) f];
    s.pairs[f].process (inLeft, inRight, outLeft, outRight, at + first, sets + first, runs - first, s.length,
                        settings.mix2, settings.mix3);
    return at[first];
}

// The amplifier: Filter 2's output and the direct sum into the block; the filters' lanes
// go back to their channels.
void Voice::runAmplifier (Slice& s, const VoiceParams& p, float* left, float* right) noexcept
{
    const float gain = p.volume * 0.1f;
    for (int k = 0; k < s.length; ++k)
    {
        left[s.start + k] += (s.filtered[1][0][k] + s.sums[Route::direct][0][k]) * s.amp[k] * gain;
        right[s.start + k] += (s.filtered[1][1][k] + s.sums[Route::direct][1][k]) * s.amp[k] * gain;
    }
    for (int f = 0; f < 2; ++f)
        if (s.loaded[f])
            s.pairs[f].store (filters[(size_t) f][0], filters[(size_t) f][1]);
}
}
