/*
 * Builds the per-block VoiceParams snapshot from the engine's parameter rows. Each entry is mapped
 * to a row through the module index map, and repeated modules are reached by adding a stride times
 * their number. Choice entries go through getChoiceIndex, and on/off entries go through
 * isSwitchOn. Several values are derived rather than copied: quantised tuning, the effect on
 * flags, the matrices flattened to lists of their non-zero cells, bend, glide time and mono mode.
 */
#include "MirelProcessor.h"

#include <cmath>

int MirelProcessor::bendSemitones (float bendRange)
{
    // The range is scaled by 13/10 and floored, then held to 0..12 semitones: 10 gives 13, which
    // is clamped to 12, and 5 gives 6.5, which floors to 6. The small offset lets a product that
    // lands just under a whole number in float still count as that number.
    const float semitones = std::floor (bendRange * 13.0f / 10.0f + 0.0001f);
    return semitones > 0.0f ? (semitones < 12.0f ? (int) semitones : 12) : 0;
}

void MirelProcessor::updateVoiceParams (VoiceParams& p) const
{
    using namespace MirelModule;
    const auto& map = getModuleIndexMap();

    const auto row = [this] (int r) { return engineValue (r); };
    const auto value = [&] (int entry) { return row (map[(size_t) entry]); };
    const auto choice = [&] (int entry) { return getChoiceIndex (map[(size_t) entry], value (entry)); };
    const auto route = [&] (int entry) { return mirel::clampRoute (choice (entry)); };
    // An entry with no row stays at -1 instead of being offset into some other row.
    const auto rowFrom = [&] (int entry, int offset) { return map[(size_t) entry] < 0 ? -1 : map[(size_t) entry] + offset; };

    p.sampleRate = sampleRate;

    for (int o = 0; o < 2; ++o)
    {
        const int base = osc1Wave + oscStride * o;
        auto& osc = p.osc[(size_t) o];
        osc.wave = oscillatorWaveIndex (value (base + wave));
        osc.voices = juce::jlimit (1, mirel::kMaxUnison, juce::roundToInt (value (base + voices)));
        osc.detune = value (base + detune);

        const float tune = value (base + MirelModule::tune);
        // Tune range 0 rounds to whole octaves and 1 rounds to semitones. For example, 0.37
        // becomes 0, or round(4.44)/12 = 1/3 octave; any other range keeps the tune as it is.
        switch (choice (base + tuneRange))
        {
            case 0: osc.tune = std::round (tune); break;
            case 1: osc.tune = std::round (tune * 12.0f) / 12.0f; break;
            default: osc.tune = tune; break;
        }
        osc.sync = isSwitchOn (value (base + MirelModule::sync));
    }

    // Choice 2 is the unshifted octave, so choice 0 gives -2 octaves.
    p.osc3Octave = (float) (choice (osc3Octave) - 2);
    for (int h = 0; h < mirel::kHarmonicLevels; ++h)
    {
        p.red[(size_t) h] = row (rowFrom (osc3Red, h));
        p.green[(size_t) h] = row (rowFrom (osc3Green, h));
    }
    p.noiseColour = value (noiseColour);
    p.ringIn1 = choice (ringModInput1);
    p.ringIn2 = choice (ringModInput2);

    // The summed sends decide the effect flags: an effect runs only when some send and its return
    // are above zero.
    float ensembleSends = 0.0f, phaserSends = 0.0f;
    for (int j = 0; j < mirel::kMixChannels; ++j)
    {
        const int base = mix1Level + mixStride * j;
        auto& mix = p.mix[(size_t) j];
        mix.level = value (base + level);
        mix.pan = value (base + pan);
        mix.route = route (base + MirelModule::route);
        mix.ensembleSend = value (base + ensembleSend);
        mix.phaserSend = value (base + phaserSend);
        ensembleSends += mix.ensembleSend;
        phaserSends += mix.phaserSend;
    }

    p.ensembleMix = value (ensembleMix);
    p.ensembleDetune = value (ensembleDetune);
    p.ensembleReturn = value (ensembleReturn);
    p.ensembleRoute = route (ensembleReturnRoute);
    p.ensembleOn = ensembleSends > 0.0f && p.ensembleReturn > 0.0f;

    p.phaserMod = value (phaserMod);
    p.phaserShift = value (phaserShift);
    p.phaserDepth = value (phaserDepth);
    p.phaserReturn = value (phaserReturn);
    p.phaserRoute = route (phaserReturnRoute);
    p.phaserOn = phaserSends > 0.0f && p.phaserReturn > 0.0f;

    for (int f = 0; f < 2; ++f)
    {
        const int base = filter1Cutoff1 + filterStride * f;
        auto& filter = p.filter[(size_t) f];
        filter.cutoff1 = value (base + cutoff1);
        filter.cutoff2 = value (base + cutoff2);
        filter.cutoff3 = value (base + cutoff3);
        filter.resonance = value (base + resonance);
        filter.mix2 = value (base + mix2);
        filter.mix3 = value (base + mix3);
    }
    p.series = isSwitchOn (value (filterRouting));

    for (int e = 0; e < 4; ++e)
    {
        const int base = env1Attack + envStride * e;
        // Entries 0..2 fill the modulation envelopes, and entry 3 fills the amplitude envelope.
        auto& envelope = e < 3 ? p.envelope[(size_t) e] : p.amp;
        envelope.attack = value (base + attack);
        envelope.decay = value (base + decay);
        envelope.sustain = value (base + sustain);
        envelope.release = value (base + release);
    }
    p.volume = value (volume);

    // The matrices as lists of their non-zero cells; the lists keep their storage.
    p.mainMatrix.clear();
    p.panMatrix.clear();
    // Cell d of source s sits at row offset kMainDestinations * s + d, and its amount is cell /
    // 100, so 50 gives 0.5. The lists come out in source-major order, which is the order the
    // voices add them in.
    for (int s = 0; s < mirel::kMatrixSources; ++s)
    {
        for (int d = 0; d < mirel::kMainDestinations; ++d)
            if (const float cell = row (rowFrom (mainMatrix, mirel::kMainDestinations * s + d)); cell != 0.0f)
                p.mainMatrix.push_back ({ s, d, cell * 0.01f });
        for (int d = 0; d < mirel::kPanDestinations; ++d)
            if (const float cell = row (rowFrom (panMatrix, mirel::kPanDestinations * s + d)); cell != 0.0f)
                p.panMatrix.push_back ({ s, d, cell * 0.01f });
    }

    for (int k = 0; k < 4; ++k)
        p.lfoDelay[(size_t) k] = value (lfo1Delay + lfoStride * k) * 0.1f;

    // The semitone count is turned into octaves and scaled by the current pitch bend: a range of
    // 12 with pitchBend 1 bends one octave.
    p.bend = (float) bendSemitones (value (bendRange)) / 12.0f * pitchBend;

    const float glide = value (portamento);
    // Glide time grows with the cube of the setting: 10 gives 1000 / 400 + 0.002 = 2.502 s, and 1
    // gives 0.0045 s. Settings at or below 0.01 turn glide off.
    p.glideTime = glide > 0.01f ? glide * glide * glide / 400.0f + 0.002f : 0.0f;

    // The switch being off means mono.
    p.mono = ! isSwitchOn (value (monoPoly));
    p.retrigger = isSwitchOn (value (monoRetrigger));
    p.notePriority = choice (notePriority);
    // The wheel and pressure are multiplied by 10 to match the 0..10 source range.
    p.wheel = modWheel * 10.0f;
    p.pressure = channelPressure * 10.0f;
}
