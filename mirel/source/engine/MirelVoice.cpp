#include "MirelVoice.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace mirel
{
void randomiseUnisonPhases (std::array<float, kMaxUnison>& phases, juce::Random& rng)
{
    phases[0] = 0.0f;
    for (size_t i = 1; i < phases.size(); ++i)
        phases[i] = rng.nextFloat();
}

void randomiseUnisonPhases (float* phases, juce::Random& rng)
{
    phases[0] = 0.0f;
    for (int i = 1; i < kMaxUnison; ++i)
        phases[i] = rng.nextFloat();
}

void Voice::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    rng.setSeed (index);
    noise.reset ((std::uint32_t) (index * 31 + 777));

    const float dcCoefficient = 1.0f - (float) (2.0 * juce::MathConstants<double>::pi * 10.0 / sampleRate);
    osc2Dc.reset (dcCoefficient);
    osc3Dc.reset (dcCoefficient);

    ensemble.prepare (sampleRate);
    phaser.prepare (sampleRate);
    filterTuning = {};
    lanes = {};
    incrementExponent.fill (std::numeric_limits<float>::quiet_NaN());
    kill();
}

void Voice::startNote (int key, float newVelocity, float lastPitch, const VoiceParams& p, bool legato)
{
    note = key;
    velocity = newVelocity;
    targetPitch = (float) (key - 69) / 12.0f + 5.0f;
    glideCoef = p.glideTime > 0.0f ? (float) (1.0 - std::exp (-1.0 / (sampleRate * (double) p.glideTime))) : 1.0f;

    if (ampEnvelope.isIdle())
    {
        pitch = (p.glideTime > 0.0f && lastPitch >= 0.0f) ? lastPitch : targetPitch;
        randomiseUnisonPhases (unisonPhases1, rng);
        randomiseUnisonPhases (unisonPhases2, rng);
        masterPhase = osc3Phase = 0.0f;

        for (auto& filter : filters)
            for (auto& channel : filter)
                channel.clearState();
        ensemble.clear();
        phaser.clear();
        coefCountdown = 0;
    }
    else if (p.glideTime <= 0.0f)
    {
        pitch = targetPitch;
    }

    if (! legato)
    {
        for (size_t k = 0; k < envelopes.size(); ++k)
        {
            const auto& s = p.envelope[k];
            envelopes[k].setup (s.attack, s.decay, s.sustain, s.release, sampleRate);
            envelopes[k].start();
        }
        ampEnvelope.setup (p.amp.attack, p.amp.decay, p.amp.sustain, p.amp.release, sampleRate);
        ampEnvelope.start();

        time = 0.0;
        for (size_t k = 0; k < lfoFade.size(); ++k)
            lfoFade[k] = p.lfoDelay[k] <= 0.0f ? 1.0f : 0.0f;
    }

    gate = true;
}

void Voice::release() noexcept
{
    gate = false;
    for (auto& envelope : envelopes)
        envelope.release();
    ampEnvelope.release();
}

void Voice::kill() noexcept
{
    gate = false;
    note = -1;
    for (auto& envelope : envelopes)
        envelope.kill();
    ampEnvelope.kill();
}

void Voice::updateFilterCoefficients (const VoiceParams& p, float modulation1, float modulation2) noexcept
{
    const float rate = (float) sampleRate;
    setFilterCoefficients (filters[0][0], filters[0][1], p.filter[0], modulation1, rate, filterTuning[0]);
    setFilterCoefficients (filters[1][0], filters[1][1], p.filter[1], modulation2, rate, filterTuning[1]);
}

void Voice::render (float* left, float* right, int start, int count, const VoiceParams& p) noexcept
{
    // Slices of at most kSliceLength samples; the block loop's slices are that long already.
    for (int offset = start; offset < start + count && ! ampEnvelope.isIdle(); offset += kSliceLength)
        renderSlice (left, right, offset, std::min (kSliceLength, start + count - offset), p);
}

void Voice::renderSlice (float* left, float* right, int start, int count, const VoiceParams& p) noexcept
{
    if (ampEnvelope.isIdle())
        return;

    const float rate = (float) sampleRate;
    const float fadeStep = 1.0f / (0.005f * rate);
    const float gain = p.volume * 0.1f;
    const double timeStep = 1.0 / sampleRate;

    UnisonRatios unison1, unison2;
    unison1.set (p.osc[0].voices, p.osc[0].detune);
    unison2.set (p.osc[1].voices, p.osc[1].detune);
    lanes[0].setUnison (unison1);
    lanes[1].setUnison (unison2);
    lanes[0].load (unisonPhases1);
    lanes[1].load (unisonPhases2);
    const float* wavetables = getWavetables().samples.data();

    const float colour = std::clamp (p.noiseColour, -5.0f, 5.0f);
    const float pinkShare = std::min ((colour + 5.0f) / 5.0f, 1.0f);
    const float whiteShare = std::min ((5.0f - colour) / 5.0f, 1.0f);

    const auto& osc1 = p.osc[0];
    const auto& osc2 = p.osc[1];
    float soundingFor[2] = { std::numeric_limits<float>::quiet_NaN(), 0.0f }; // increment, harmonic count
    int soundingHarmonics = 0;

    // The slice runs in passes: sources, oscillators and mixer sample by sample into `bus`,
    // then the ensemble over the slice, the phaser, and the filters and amplifier. Every
    // sample sees the same arithmetic in the same order as a single sample-by-sample loop.
    SliceBus bus;
    float signal[kMixChannels][kSliceLength];          // o1, o2, o3, noise, ring
    float levelModulation[kMixChannels][kSliceLength]; // [sounding channel]: matrix sums
    float panModulation[kMixChannels][kSliceLength];
    int refreshes = 0;
    int length = count;

    // A fade that has reached 1 after its delay stays there for the slice (time only grows).
    bool fadeDone[4];
    for (size_t e = 0; e < 4; ++e)
        fadeDone[e] = time >= (double) p.lfoDelay[e] && lfoFade[e] == 1.0f;

    // Mixer channels that can sound in this slice: a level or pan that no matrix cell moves
    // is fixed for the slice (its matrix sum stays 0), and a fixed level of 0 is silent.
    int channels[kMixChannels];
    int channelCount = 0;
    float fixedLevel[kMixChannels], fixedPan[kMixChannels];
    bool levelMoves[kMixChannels], panMoves[kMixChannels];
    for (int j = 0; j < kMixChannels; ++j)
    {
        levelMoves[j] = std::any_of (p.mainMatrix.begin(), p.mainMatrix.end(),
                                     [j] (const MatrixEntry& e) { return e.destination == Destination::mix1Level + j; });
        panMoves[j] = std::any_of (p.panMatrix.begin(), p.panMatrix.end(),
                                   [j] (const MatrixEntry& e) { return e.destination == j; });
        fixedLevel[j] = std::clamp (0.0f + p.mix[(size_t) j].level, 0.0f, 20.0f) * 0.1f;
        fixedPan[j] = std::clamp (0.0f + p.mix[(size_t) j].pan, -5.0f, 5.0f);
        if (levelMoves[j] || fixedLevel[j] > 0.0f)
            channels[channelCount++] = j;
    }

    // The sounding channels whose level or pan moves within the slice.
    int levelMoving[kMixChannels], panMoving[kMixChannels];
    int levelMovingCount = 0, panMovingCount = 0;
    for (int c = 0; c < channelCount; ++c)
    {
        if (levelMoves[channels[c]])
            levelMoving[levelMovingCount++] = c;
        if (panMoves[channels[c]])
            panMoving[panMovingCount++] = c;
    }

    // The matrix sums of the current sample, kept out of the voice so that they stay in registers.
    std::array<float, kMainDestinations> sampleDest {};
    std::array<float, kPanDestinations> samplePan {};
    // 1. Envelopes; a voice whose amplitude envelope ends at a sample is free after it.
    for (int k = 0; k < count; ++k)
    {
        bus.amp[k] = ampEnvelope.step();
        if (ampEnvelope.isIdle())
        {
            length = k + 1;
            break;
        }
    }
    float envelopeOut[3][kSliceLength];
    for (size_t e = 0; e < envelopes.size(); ++e)
        envelopes[e].run (envelopeOut[e], length);

    // 9. Noise, one white and one pink draw a sample.
    {
        PinkNoise pinkNoise = noise;
        std::int64_t seed = rng.getSeed();
        for (int k = 0; k < length; ++k)
        {
            const float white = 2.0f * nextRandomFloat (seed) - 1.0f;
            const float pink = pinkNoise.step();
            signal[3][k] = 5.0f * (0.2f * pink * pinkShare + white * whiteShare);
        }
        noise = pinkNoise;
        rng.setSeed (seed);
    }

    // The LFO inputs of the slice; a missing one reads zeros.
    static constexpr float silence[kSliceLength] {};
    const float* lfoIn[4];
    for (size_t e = 0; e < 4; ++e)
        lfoIn[e] = p.lfo[e] != nullptr ? p.lfo[e] + start : silence;
    const float* sampleHoldIn = p.sampleHold != nullptr ? p.sampleHold + start : silence;

    for (int k = 0; k < length; ++k)
    {
        // 2. Sources.
        std::array<float, kMatrixSources> source;
        for (size_t e = 0; e < envelopes.size(); ++e)
            source[e] = envelopeOut[e][k] * 10.0f;

        for (size_t e = 0; e < 4; ++e)
        {
            float& fade = lfoFade[e];
            if (! fadeDone[e])
            {
                const float target = time >= (double) p.lfoDelay[e] ? 1.0f : 0.0f;
                fade = fade < target ? std::min (fade + fadeStep, target) : std::max (fade - fadeStep, target);
            }
            source[Source::lfo1 + e] = fade * lfoIn[e][k];
        }
        source[Source::sampleHold] = sampleHoldIn[k];
        source[Source::velocity] = velocity;
        source[Source::aftertouch] = p.pressure;
        source[Source::modWheel] = p.wheel;
        time += timeStep;

        // 3. Matrices.
        sampleDest.fill (0.0f);
        for (const auto& e : p.mainMatrix)
            sampleDest[(size_t) e.destination] += source[(size_t) e.source] * e.amount;
        samplePan.fill (0.0f);
        for (const auto& e : p.panMatrix)
        {
            const float value = source[(size_t) e.source];
            samplePan[(size_t) e.destination] += (kCentredSources[(size_t) e.source] ? value - 5.0f : value) * e.amount;
        }

        // 4. Coefficients and harmonic levels every 8 samples; the filters take theirs in
        // their own pass, at the same sample.
        if (coefCountdown-- <= 0)
        {
            coefCountdown = 7;
            bus.refreshAt[refreshes] = k;
            bus.refreshModulation[refreshes][0] = sampleDest[Destination::filter1];
            bus.refreshModulation[refreshes][1] = sampleDest[Destination::filter2];
            ++refreshes;
            const float a = std::clamp (sampleDest[Destination::osc3Wave], -10.0f, 20.0f) * 0.1f;
            harmonicCount = 0;
            for (int h = 0; h < kHarmonicLevels; h += 4)
            {
                const Float4 level = (1.0f - a) * loadFour (p.green.data() + h) + a * loadFour (p.red.data() + h);
                storeFour (harmonics.data() + h, level);
                const int sounding = laneBits (level != 0.0f);
                if (sounding != 0)
                    harmonicCount = h + 32 - __builtin_clz ((unsigned) sounding);
            }
        }

        // 5-6. Pitch and increments in cycles per sample.
        pitch += (targetPitch - pitch) * glideCoef;
        const float q = pitch + p.bend;
        const float exponents[3] = { q + osc1.tune + sampleDest[Destination::osc1Pitch] - 5.0f,
                                     q + osc2.tune + sampleDest[Destination::osc2Pitch] - 5.0f,
                                     q + p.osc3Octave + sampleDest[Destination::osc3Pitch] - 5.0f };
        for (size_t o = 0; o < 3; ++o)
        {
            if (exponents[o] == incrementExponent[o])
                continue;
            incrementExponent[o] = exponents[o];
            const float cycles = 440.0f * std::exp2 (exponents[o]) / rate;
            increment[o] = o < 2 ? std::min (cycles, 0.45f) : cycles; // Osc 3 drops aliasing harmonics itself
        }
        const float inc1 = increment[0], inc2 = increment[1], inc3 = increment[2];

        // 7-8. Oscillators.
        masterPhase += inc1;
        const bool wrapped = masterPhase >= 1.0f;
        if (wrapped)
            masterPhase -= std::floor (masterPhase);

        lanes[0].update (osc1.wave, inc1);
        lanes[1].update (osc2.wave, inc2);
        const float o1 = lanes[0].render (wavetables, false);
        const float o2 = osc2Dc.process (lanes[1].render (wavetables, osc2.sync && wrapped));
        if (! (inc3 == soundingFor[0] && (float) harmonicCount == soundingFor[1]))
        {
            soundingHarmonics = harmonicsBelowLimit (inc3, harmonicCount);
            soundingFor[0] = inc3;
            soundingFor[1] = (float) harmonicCount;
        }
        const float o3 = osc3Dc.process (renderHarmonics (osc3Phase, harmonics.data(), inc3, soundingHarmonics));

        const float noiseOut = signal[3][k];

        // 10. Ring modulator.
        const float ringInputs[4] = { o1, o2, o3 * 0.5f, noiseOut };
        const float ring = ringInputs[p.ringIn1 & 3] * ringInputs[p.ringIn2 & 3] * 0.2f;

        // 11. Mixer inputs; the mixer itself runs over the slice after this pass.
        signal[0][k] = o1;
        signal[1][k] = o2;
        signal[2][k] = o3;
        signal[4][k] = ring;
        for (int m = 0; m < levelMovingCount; ++m)
        {
            const int c = levelMoving[m];
            levelModulation[c][k] = sampleDest[(size_t) (Destination::mix1Level + channels[c])];
        }
        for (int m = 0; m < panMovingCount; ++m)
        {
            const int c = panMoving[m];
            panModulation[c][k] = samplePan[(size_t) channels[c]];
        }

    }

    lanes[0].store (unisonPhases1);
    lanes[1].store (unisonPhases2);
    dest = sampleDest;
    panDest = samplePan;

    // 11. Mixer: sums[route][side], sends[side], channel after channel over the slice, four
    // samples at a time; every sample adds its channels in the same order as before.
    const int padded = (length + 3) & ~3;
    for (int k = length; k < padded; ++k)
    {
        for (int j = 0; j < kMixChannels; ++j)
            signal[j][k] = 0.0f;
        for (int c = 0; c < channelCount; ++c)
            levelModulation[c][k] = panModulation[c][k] = 0.0f;
    }
    for (int r = 0; r < 3; ++r)
        for (int side = 0; side < 2; ++side)
            std::fill (bus.sums[r][side], bus.sums[r][side] + padded, 0.0f);
    for (int side = 0; side < 2; ++side)
    {
        std::fill (bus.ensembleIn[side], bus.ensembleIn[side] + padded, 0.0f);
        std::fill (bus.phaserIn[side], bus.phaserIn[side] + padded, 0.0f);
    }
    for (int c = 0; c < channelCount; ++c)
    {
        const int j = channels[c];
        const auto& mix = p.mix[(size_t) j];
        const bool ringDirect = mix.route == Route::direct && j == kMixChannels - 1; // left gain on both sides
        float* sumLeft = bus.sums[mix.route][0];
        float* sumRight = bus.sums[mix.route][1];
        for (int k = 0; k < padded; k += 4)
        {
            Float4 level = Float4 {} + fixedLevel[j];
            if (levelMoves[j])
            {
                const Float4 v = loadFour (levelModulation[c] + k) + mix.level;
                Float4 held = v < 0.0f ? Float4 {} : v;
                held = 20.0f < v ? Float4 {} + 20.0f : held;
                level = held * 0.1f;
            }
            const Int4 sounds = level > 0.0f;
            Float4 pan = Float4 {} + fixedPan[j];
            if (panMoves[j])
            {
                const Float4 v = loadFour (panModulation[c] + k) + mix.pan;
                Float4 held = v < -5.0f ? Float4 {} - 5.0f : v;
                pan = 5.0f < v ? Float4 {} + 5.0f : held;
            }
            const Float4 leftLaw = (5.0f - pan) / 5.0f, rightLaw = (5.0f + pan) / 5.0f;
            const Float4 panLeft = 1.0f < leftLaw ? Float4 {} + 1.0f : leftLaw;
            const Float4 panRight = 1.0f < rightLaw ? Float4 {} + 1.0f : rightLaw;
            const Float4 g = level * loadFour (signal[j] + k);
            const Float4 gl = panLeft * g;
            const Float4 gr = panRight * g;
            const auto add = [&] (float* to, Float4 x)
            {
                const Float4 before = loadFour (to + k);
                storeFour (to + k, sounds ? before + x : before);
            };
            add (sumLeft, gl);
            add (sumRight, ringDirect ? gl : gr);
            add (bus.ensembleIn[0], mix.ensembleSend * gl * 0.1f);
            add (bus.ensembleIn[1], mix.ensembleSend * gr * 0.1f);
            add (bus.phaserIn[0], mix.phaserSend * gl * 0.1f);
            add (bus.phaserIn[1], mix.phaserSend * gr * 0.1f);
        }
    }

    // 12. Ensemble, four samples at a time.
    if (p.ensembleOn)
    {
        const float ratio = std::exp2 (p.ensembleDetune / 12.0f);
        const float upStep = (ratio - 1.0f) / ensemble.stages[0].maxDelay;
        const float downStep = (1.0f / ratio - 1.0f) / ensemble.stages[0].maxDelay;
        float returned[2][kSliceLength];
        int k = 0;
        for (; k + 4 <= length; k += 4)
            ensemble.processFour (bus.ensembleIn[0] + k, bus.ensembleIn[1] + k, returned[0] + k, returned[1] + k,
                                  upStep, downStep, p.ensembleMix);
        for (; k < length; ++k)
            std::tie (returned[0][k], returned[1][k]) = ensemble.processSteps (bus.ensembleIn[0][k], bus.ensembleIn[1][k],
                                                                               upStep, downStep, p.ensembleMix);
        for (int side = 0; side < 2; ++side)
            for (k = 0; k < length; ++k)
                bus.sums[p.ensembleRoute][side][k] += returned[side][k] * p.ensembleReturn * 0.1f;
    }

    // 13. Phaser.
    if (p.phaserOn)
    {
        for (int k = 0; k < length; ++k)
        {
            const float lfo = p.phaserLfo != nullptr ? p.phaserLfo[start + k] : 0.0f;
            const auto [pl, pr] = phaser.process (bus.phaserIn[0][k], bus.phaserIn[1][k], lfo, p.phaserMod, p.phaserShift, p.phaserDepth);
            bus.sums[p.phaserRoute][0][k] += pl * p.phaserReturn * 0.1f;
            bus.sums[p.phaserRoute][1][k] += pr * p.phaserReturn * 0.1f;
        }
    }

    // 14-15. Filters in series or parallel, and the amplifier. A filter at rest fed silence
    // stays at rest and gives 0; once it moves it runs to the end of the slice (a state that
    // has decayed to rest gives the same zeros).
    FilterLanes pairs[2];
    bool atRest[2];
    for (int f = 0; f < 2; ++f)
    {
        auto& [l, r] = filters[(size_t) f];
        atRest[f] = l.isAtRest() && r.isAtRest();
        pairs[f].load (l, r);
    }
    float filtered[2][2][kSliceLength]; // [filter][side]
    const auto runFilter = [&] (int f, const float* inLeft, const float* inRight, int from, int to)
    {
        if (atRest[f] && std::all_of (inLeft + from, inLeft + to, [] (float x) { return x == 0.0f; })
                      && std::all_of (inRight + from, inRight + to, [] (float x) { return x == 0.0f; }))
        {
            std::fill (filtered[f][0] + from, filtered[f][0] + to, 0.0f);
            std::fill (filtered[f][1] + from, filtered[f][1] + to, 0.0f);
            return;
        }
        atRest[f] = false;
        const auto& settings = p.filter[(size_t) f];
        pairs[f].process (inLeft + from, inRight + from, filtered[f][0] + from, filtered[f][1] + from, to - from,
                          settings.mix2, settings.mix3);
    };

    // Runs between coefficient refreshes: Filter 1 over the run, its output into Filter 2's
    // input or the direct sum, then Filter 2 over the run.
    const int f1Target = p.series ? Route::filter2 : Route::direct;
    for (int from = 0, r = 0; from < length;)
    {
        if (r < refreshes && bus.refreshAt[r] == from)
        {
            updateFilterCoefficients (p, bus.refreshModulation[r][0], bus.refreshModulation[r][1]);
            for (int f = 0; f < 2; ++f)
                pairs[f].loadCoefficients (filters[(size_t) f][0], filters[(size_t) f][1]);
            ++r;
        }
        const int to = r < refreshes ? bus.refreshAt[r] : length;

        runFilter (0, bus.sums[Route::filter1][0], bus.sums[Route::filter1][1], from, to);
        for (int side = 0; side < 2; ++side)
            for (int k = from; k < to; ++k)
                bus.sums[f1Target][side][k] += filtered[0][side][k];
        runFilter (1, bus.sums[Route::filter2][0], bus.sums[Route::filter2][1], from, to);
        from = to;
    }

    for (int k = 0; k < length; ++k)
    {
        left[start + k] += (filtered[1][0][k] + bus.sums[Route::direct][0][k]) * bus.amp[k] * gain;
        right[start + k] += (filtered[1][1][k] + bus.sums[Route::direct][1][k]) * bus.amp[k] * gain;
    }
    for (int f = 0; f < 2; ++f)
        if (! atRest[f])
            pairs[f].store (filters[(size_t) f][0], filters[(size_t) f][1]);

    if (ampEnvelope.isIdle())
        note = -1;
}
}
