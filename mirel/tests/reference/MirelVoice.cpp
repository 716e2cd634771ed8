// The scalar engine as it was before vectorisation, kept as the reference of the comparison tests.
#include "MirelVoice.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mirel::reference
{
void randomiseUnisonPhases (std::array<float, kMaxUnison>& phases, juce::Random& rng)
{
    // Lane 0 always starts at phase 0; the others draw random starts from the voice's generator,
    // so they repeat for a given seed.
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
    // Seeding by index makes each voice's random phases and white noise repeatable and distinct
    // between voices.
    rng.setSeed (index);
    noise.reset ((std::uint32_t) (index * 31 + 777));

    // One-pole DC blocker coefficient 1 - 2π × 10 / rate, about 0.99869 at 48 kHz.
    const float dcCoefficient = 1.0f - (float) (2.0 * juce::MathConstants<double>::pi * 10.0 / sampleRate);
    osc2Dc.reset (dcCoefficient);
    osc3Dc.reset (dcCoefficient);

    ensemble.prepare (sampleRate);
    phaser.prepare (sampleRate);
    filterTuning = {};
    panGains = {};
    lanes = {};
    // NaN never equals any exponent, so the first rendered sample computes all three increments.
    incrementExponent.fill (std::numeric_limits<float>::quiet_NaN());
    kill();
}

void Voice::startNote (int key, float newVelocity, float lastPitch, const VoiceParams& p, bool legato)
{
    note = key;
    velocity = newVelocity;
    // Pitch is in octaves with 5 at key 69: key 81 gives 6 and key 57 gives 4.
    targetPitch = (float) (key - 69) / 12.0f + 5.0f;
    // Per-sample glide factor 1 - e^(-1 / (rate × time)); with no glide time it is 1, so pitch
    // reaches the target on the first sample.
    glideCoef = p.glideTime > 0.0f ? (float) (1.0 - std::exp (-1.0 / (sampleRate * (double) p.glideTime))) : 1.0f;

    // Only a voice whose amp envelope is idle starts fresh, with new phases, cleared filters and
    // effects, and coefficients due at once; a sounding voice keeps its state.
    if (ampEnvelope.isIdle())
    {
        // Glide starts from lastPitch only when a glide time is set and lastPitch is not negative.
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
    if (ampEnvelope.isIdle())
        return;

    const float rate = (float) sampleRate;
    // An LFO fade takes 5 ms to cross from 0 to 1: 240 samples at 48 kHz.
    const float fadeStep = 1.0f / (0.005f * rate);
    const float gain = p.volume * 0.1f;
    const double timeStep = 1.0 / sampleRate;

    UnisonRatios unison1, unison2;
    unison1.set (p.osc[0].voices, p.osc[0].detune);
    unison2.set (p.osc[1].voices, p.osc[1].detune);
    lanes[0].setUnison (unison1);
    lanes[1].setUnison (unison2);
    const float ensembleRatio = std::exp2 (p.ensembleDetune / 12.0f);
    // The same sweep steps processWithRatio derives, worked out once per call rather than per
    // sample.
    const float ensembleUpStep = (ensembleRatio - 1.0f) / ensemble.stages[0].maxDelay;
    const float ensembleDownStep = (1.0f / ensembleRatio - 1.0f) / ensemble.stages[0].maxDelay;

    const float colour = std::clamp (p.noiseColour, -5.0f, 5.0f);
    // Colour -5 gives pink 0 and white 1, colour 0 gives both 1, colour +5 gives pink 1 and white
    // 0.
    const float pinkShare = std::min ((colour + 5.0f) / 5.0f, 1.0f);
    const float whiteShare = std::min ((5.0f - colour) / 5.0f, 1.0f);

    const auto& osc1 = p.osc[0];
    const auto& osc2 = p.osc[1];

    for (int i = start; i < start + count; ++i)
    {
        // 1-2. Envelopes and the other sources.
        std::array<float, kMatrixSources> source;
        for (size_t k = 0; k < envelopes.size(); ++k)
            source[k] = envelopes[k].step() * 10.0f;
        const float amp = ampEnvelope.step();

        for (size_t k = 0; k < 4; ++k)
        {
            const float target = time >= (double) p.lfoDelay[k] ? 1.0f : 0.0f;
            float& fade = lfoFade[k];
            // Each fade moves by fadeStep per sample towards 1 once the time since the note
            // started reaches that LFO's delay, and towards 0 before it.
            fade = fade < target ? std::min (fade + fadeStep, target) : std::max (fade - fadeStep, target);
            source[Source::lfo1 + k] = fade * (p.lfo[k] != nullptr ? p.lfo[k][i] : 0.0f);
        }
        source[Source::sampleHold] = p.sampleHold != nullptr ? p.sampleHold[i] : 0.0f;
        source[Source::velocity] = velocity;
        source[Source::aftertouch] = p.pressure;
        source[Source::modWheel] = p.wheel;
        time += timeStep;

        // 3. Matrices.
        dest.fill (0.0f);
        for (const auto& e : p.mainMatrix)
            dest[(size_t) e.destination] += source[(size_t) e.source] * e.amount;
        panDest.fill (0.0f);
        for (const auto& e : p.panMatrix)
        {
            const float value = source[(size_t) e.source];
            // Sources flagged in kCentredSources are shifted by -5, so a value of 5 adds nothing
            // to a pan destination.
            panDest[(size_t) e.destination] += (kCentredSources[(size_t) e.source] ? value - 5.0f : value) * e.amount;
        }

        // 4. Coefficients and harmonic levels every 8 samples.
        if (coefCountdown-- <= 0)
        {
            // Countdown 7 with the post-decrement gives an update on one sample in every eight.
            coefCountdown = 7;
            updateFilterCoefficients (p, dest[Destination::filter1], dest[Destination::filter2]);
            // The Osc 3 wave destination, clamped to -10..20 and scaled to -1..2, blends green and
            // red levels, extrapolating past either end; harmonicCount ends one past the highest
            // nonzero harmonic.
            const float a = std::clamp (dest[Destination::osc3Wave], -10.0f, 20.0f) * 0.1f;
            harmonicCount = 0;
            for (size_t h = 0; h < harmonics.size(); ++h)
            {
                harmonics[h] = (1.0f - a) * p.green[h] + a * p.red[h];
                if (harmonics[h] != 0.0f)
                    harmonicCount = (int) h + 1;
            }
        }

        // 5-6. Pitch and increments in cycles per sample.
        pitch += (targetPitch - pitch) * glideCoef;
        const float q = pitch + p.bend;
        const float exponents[3] = { q + osc1.tune + dest[Destination::osc1Pitch] - 5.0f,
                                     q + osc2.tune + dest[Destination::osc2Pitch] - 5.0f,
                                     q + p.osc3Octave + dest[Destination::osc3Pitch] - 5.0f };
        for (size_t o = 0; o < 3; ++o)
        {
            // An unchanged exponent keeps the last increment and skips exp2 and the division.
            if (exponents[o] == incrementExponent[o])
                continue;
            incrementExponent[o] = exponents[o];
            // Exponent 0 is 440 Hz, 440 / 48000 ≈ 0.00917 cycles per sample at 48 kHz.
            const float cycles = 440.0f * std::exp2 (exponents[o]) / rate;
            increment[o] = o < 2 ? std::min (cycles, 0.45f) : cycles; // Osc 3 drops aliasing harmonics itself
        }
        const float inc1 = increment[0], inc2 = increment[1], inc3 = increment[2];

        // 7-8. Oscillators.
        masterPhase += inc1;
        // wrapped marks the start of a new Osc 1 cycle; Osc 2 resets its lanes on it when sync is
        // on.
        const bool wrapped = masterPhase >= 1.0f;
        if (wrapped)
            masterPhase -= std::floor (masterPhase);

        const float o1 = renderWavetableOscillator (unisonPhases1, osc1.wave, lanes[0], inc1, false);
        const float o2 = osc2Dc.process (renderWavetableOscillator (unisonPhases2, osc2.wave, lanes[1], inc2,
                                                                    osc2.sync && wrapped));
        const float o3 = osc3Dc.process (renderHarmonicOscillator (osc3Phase, harmonics.data(), inc3, harmonicCount));

        // 9. Noise.
        const float white = 2.0f * rng.nextFloat() - 1.0f;
        const float pink = noise.step();
        const float noiseOut = 5.0f * (0.2f * pink * pinkShare + white * whiteShare);

        // 10. Ring modulator.
        const float ringInputs[4] = { o1, o2, o3 * 0.5f, noiseOut };
        // Masking with 3 keeps any selector inside the four inputs.
        const float ring = ringInputs[p.ringIn1 & 3] * ringInputs[p.ringIn2 & 3] * 0.2f;

        // 11. Mixer: sums[route][side], sends[side].
        const float signals[kMixChannels] = { o1, o2, o3, noiseOut, ring };
        float sums[3][2] = {};
        float ensembleIn[2] = {}, phaserIn[2] = {};

        for (int j = 0; j < kMixChannels; ++j)
        {
            const auto& mix = p.mix[(size_t) j];
            // Level plus its matrix destination, clamped to 0..20 and scaled to 0..2; a level of 0
            // or NaN skips the channel together with its sends.
            const float level = std::clamp (dest[(size_t) (Destination::mix1Level + j)] + mix.level, 0.0f, 20.0f) * 0.1f;
            if (! (level > 0.0f))
                continue;

            const float pan = std::clamp (panDest[(size_t) j] + mix.pan, -5.0f, 5.0f);
            auto& panLaw = panGains[(size_t) j];
            // The pan law is rebuilt only when the pan changes: pan 0 gives 1 on both sides, +5
            // gives left 0 and right 1, -5 left 1 and right 0.
            if (pan != panLaw.pan)
                panLaw = { pan, std::min ((5.0f - pan) / 5.0f, 1.0f), std::min ((5.0f + pan) / 5.0f, 1.0f) };
            const float g = level * signals[j];
            const float gl = panLaw.left * g;
            const float gr = panLaw.right * g;

            if (mix.route == Route::direct && j == kMixChannels - 1)
            {
                // The ring modulator's direct path takes its left gain on both sides.
                sums[Route::direct][0] += gl;
                sums[Route::direct][1] += gl;
            }
            else
            {
                sums[mix.route][0] += gl;
                sums[mix.route][1] += gr;
            }

            // Sends are taken after the level and pan, whatever route the channel uses.
            ensembleIn[0] += mix.ensembleSend * gl * 0.1f;
            ensembleIn[1] += mix.ensembleSend * gr * 0.1f;
            phaserIn[0] += mix.phaserSend * gl * 0.1f;
            phaserIn[1] += mix.phaserSend * gr * 0.1f;
        }

        // 12-13. Per-voice effects.
        if (p.ensembleOn)
        {
            const auto [el, er] = ensemble.processSteps (ensembleIn[0], ensembleIn[1], ensembleUpStep, ensembleDownStep, p.ensembleMix);
            sums[p.ensembleRoute][0] += el * p.ensembleReturn * 0.1f;
            sums[p.ensembleRoute][1] += er * p.ensembleReturn * 0.1f;
        }
        if (p.phaserOn)
        {
            const float lfo = p.phaserLfo != nullptr ? p.phaserLfo[i] : 0.0f;
            const auto [pl, pr] = phaser.process (phaserIn[0], phaserIn[1], lfo, p.phaserMod, p.phaserShift, p.phaserDepth);
            sums[p.phaserRoute][0] += pl * p.phaserReturn * 0.1f;
            sums[p.phaserRoute][1] += pr * p.phaserReturn * 0.1f;
        }

        // 14. Filters in series or parallel.
        const auto& f1 = p.filter[0];
        const auto& f2 = p.filter[1];
        // Filter 1 runs first so that in series its output can join filter 2's input; in parallel
        // it goes to the direct sum.
        const float f1l = filters[0][0].process (sums[Route::filter1][0], f1.mix2, f1.mix3);
        const float f1r = filters[0][1].process (sums[Route::filter1][1], f1.mix2, f1.mix3);
        const int f1Target = p.series ? Route::filter2 : Route::direct;
        sums[f1Target][0] += f1l;
        sums[f1Target][1] += f1r;
        const float f2l = filters[1][0].process (sums[Route::filter2][0], f2.mix2, f2.mix3);
        const float f2r = filters[1][1].process (sums[Route::filter2][1], f2.mix2, f2.mix3);

        // 15-16. Amplifier.
        left[i] += (f2l + sums[Route::direct][0]) * amp * gain;
        right[i] += (f2r + sums[Route::direct][1]) * amp * gain;

        // Once the amp envelope finishes, the voice frees its note and leaves the rest of the
        // block untouched.
        if (ampEnvelope.isIdle())
        {
            note = -1;
            break;
        }
    }
}
}
