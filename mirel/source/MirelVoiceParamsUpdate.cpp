/*
 * Builds the VoiceParams snapshot that the voices read from the module parameters of the panel.
 * updateVoiceParams copies the sample rate and then runs one reader per panel section. Each reader
 * fills its own fields through moduleValue, moduleChoice and moduleRoute, or through engineValue
 * on rows that moduleRow finds. The readers run in a fixed order, and readEffectSends depends on
 * it because it sums the sends that readMixer has just written into p.mix.
 */
#include "MirelProcessor.h"

#include <cmath>

int MirelProcessor::bendSemitones (float bendRange)
{
    // Maps the bend range onto 0 to 12 semitones. For example, 5 gives floor (6.5001) = 6, and 10
    // gives 13, which is capped to 12. The added 0.0001 lifts a product that rounding error leaves
    // just under a whole number back onto it. Results of zero or below give 0.
    const float semitones = std::floor (bendRange * 13.0f / 10.0f + 0.0001f);
    return semitones > 0.0f ? (semitones < 12.0f ? (int) semitones : 12) : 0;
}

// The snapshot, section by section of the panel.
void MirelProcessor::updateVoiceParams (VoiceParams& p) const
{
    p.sampleRate = sampleRate;
    readOscillators (p);
    readMixer (p);
    // Must follow readMixer: it sums the per-channel sends stored in p.mix.
    readEffectSends (p);
    readFilters (p);
    readEnvelopes (p);
    readMatrices (p);
    readPerformance (p);
}

int MirelProcessor::moduleRow (int entry, int offset)
{
    // A negative map entry means the entry has no row. It comes back as -1 without the offset
    // added, so an offset can never turn a missing row into a real one.
    const int row = getModuleIndexMap()[(size_t) entry];
    return row < 0 ? -1 : row + offset;
}

int MirelProcessor::moduleRoute (int entry) const
{
    return mirel::clampRoute (moduleChoice (entry));
}

// Oscillators 1 and 2, oscillator 3's octave and harmonics, the noise and the ring modulator.
void MirelProcessor::readOscillators (VoiceParams& p) const
{
    using namespace MirelModule;
    for (int o = 0; o < 2; ++o)
    {
        // Each oscillator's entries sit oscStride apart, and the field names are offsets from the
        // first entry of the block.
        const int base = osc1Wave + oscStride * o;
        auto& osc = p.osc[(size_t) o];
        osc.wave = oscillatorWaveIndex (moduleValue (base + wave));
        // Rounded to a whole count and held within 1 to kMaxUnison, even if the stored value is 0
        // or too large.
        osc.voices = juce::jlimit (1, mirel::kMaxUnison, juce::roundToInt (moduleValue (base + voices)));
        osc.detune = moduleValue (base + detune);

        // Qualified because the local named tune is already in scope inside its own initializer.
        const float tune = moduleValue (base + MirelModule::tune);
        // The range choice quantises the tune. Choice 0 rounds to whole steps, choice 1 rounds to
        // twelfths, and any other choice passes it through. For example, 2.37 becomes 2 with
        // choice 0, and round (28.44) / 12 = 28/12 with choice 1.
        switch (moduleChoice (base + tuneRange))
        {
            case 0: osc.tune = std::round (tune); break;
            case 1: osc.tune = std::round (tune * 12.0f) / 12.0f; break;
            default: osc.tune = tune; break;
        }
        osc.sync = isSwitchOn (moduleValue (base + MirelModule::sync));
    }

    // Shifts the choice index so that choice 2 is 0. Choice 0 gives -2.
    p.osc3Octave = (float) (moduleChoice (osc3Octave) - 2);
    // The harmonic levels lie on consecutive rows that start at the osc3Red and osc3Green rows.
    for (int h = 0; h < mirel::kHarmonicLevels; ++h)
    {
        p.red[(size_t) h] = engineValue (moduleRow (osc3Red, h));
        p.green[(size_t) h] = engineValue (moduleRow (osc3Green, h));
    }
    p.noiseColour = moduleValue (noiseColour);
    p.ringIn1 = moduleChoice (ringModInput1);
    p.ringIn2 = moduleChoice (ringModInput2);
}

// The five mixer channels: level, pan, route and the two effect sends.
void MirelProcessor::readMixer (VoiceParams& p) const
{
    using namespace MirelModule;
    for (int j = 0; j < mirel::kMixChannels; ++j)
    {
        const int base = mix1Level + mixStride * j;
        auto& mix = p.mix[(size_t) j];
        mix.level = moduleValue (base + level);
        mix.pan = moduleValue (base + pan);
        mix.route = moduleRoute (base + MirelModule::route);
        mix.ensembleSend = moduleValue (base + ensembleSend);
        mix.phaserSend = moduleValue (base + phaserSend);
    }
}

// The ensemble and the phaser; each runs while some channel sends to it and it returns.
void MirelProcessor::readEffectSends (VoiceParams& p) const
{
    using namespace MirelModule;
    // Totals of every channel's send level, used below only to decide whether each effect runs.
    float ensembleSends = 0.0f, phaserSends = 0.0f;
    for (const auto& mix : p.mix)
    {
        ensembleSends += mix.ensembleSend;
        phaserSends += mix.phaserSend;
    }

    p.ensembleMix = moduleValue (ensembleMix);
    p.ensembleDetune = moduleValue (ensembleDetune);
    p.ensembleReturn = moduleValue (ensembleReturn);
    p.ensembleRoute = moduleRoute (ensembleReturnRoute);
    // The ensemble runs only when some send is non-zero and its return is above zero. A silent
    // return turns it off even when channels send to it.
    p.ensembleOn = ensembleSends > 0.0f && p.ensembleReturn > 0.0f;

    p.phaserMod = moduleValue (phaserMod);
    p.phaserShift = moduleValue (phaserShift);
    p.phaserDepth = moduleValue (phaserDepth);
    p.phaserReturn = moduleValue (phaserReturn);
    p.phaserRoute = moduleRoute (phaserReturnRoute);
    p.phaserOn = phaserSends > 0.0f && p.phaserReturn > 0.0f;
}

void MirelProcessor::readFilters (VoiceParams& p) const
{
    using namespace MirelModule;
    for (int f = 0; f < 2; ++f)
    {
        const int base = filter1Cutoff1 + filterStride * f;
        auto& filter = p.filter[(size_t) f];
        filter.cutoff1 = moduleValue (base + cutoff1);
        filter.cutoff2 = moduleValue (base + cutoff2);
        filter.cutoff3 = moduleValue (base + cutoff3);
        filter.resonance = moduleValue (base + resonance);
        filter.mix2 = moduleValue (base + mix2);
        filter.mix3 = moduleValue (base + mix3);
    }
    p.series = isSwitchOn (moduleValue (filterRouting));
}

// Envelopes 1-3 and the amplifier's, and the volume.
void MirelProcessor::readEnvelopes (VoiceParams& p) const
{
    using namespace MirelModule;
    for (int e = 0; e < 4; ++e)
    {
        const int base = env1Attack + envStride * e;
        // Index 3 is the amplifier's envelope, which has its own field instead of a fourth slot in
        // p.envelope.
        auto& envelope = e < 3 ? p.envelope[(size_t) e] : p.amp;
        envelope.attack = moduleValue (base + attack);
        envelope.decay = moduleValue (base + decay);
        envelope.sustain = moduleValue (base + sustain);
        envelope.release = moduleValue (base + release);
    }
    p.volume = moduleValue (volume);
}

// The matrices as lists of their non-zero cells; the lists keep their storage.
void MirelProcessor::readMatrices (VoiceParams& p) const
{
    using namespace MirelModule;
    p.mainMatrix.clear();
    p.panMatrix.clear();
    for (int s = 0; s < mirel::kMatrixSources; ++s)
    {
        // Cells are read row by row of sources, at index kMainDestinations * s + d. Each kept cell
        // carries its source, its destination and its amount scaled by 0.01, so a cell of 50
        // becomes 0.5.
        for (int d = 0; d < mirel::kMainDestinations; ++d)
            if (const float cell = engineValue (moduleRow (mainMatrix, mirel::kMainDestinations * s + d)); cell != 0.0f)
                p.mainMatrix.push_back ({ s, d, cell * 0.01f });
        for (int d = 0; d < mirel::kPanDestinations; ++d)
            if (const float cell = engineValue (moduleRow (panMatrix, mirel::kPanDestinations * s + d)); cell != 0.0f)
                p.panMatrix.push_back ({ s, d, cell * 0.01f });
    }
}

// LFO delays, bend, glide, the play mode and the held controllers.
void MirelProcessor::readPerformance (VoiceParams& p) const
{
    using namespace MirelModule;
    for (int k = 0; k < 4; ++k)
        p.lfoDelay[(size_t) k] = moduleValue (lfo1Delay + lfoStride * k) * 0.1f;

    // The range in semitones, taken as a fraction of 12, scales the held pitch bend. A 12-semitone
    // range with a bend of 1 gives 1.0.
    p.bend = (float) bendSemitones (moduleValue (bendRange)) / 12.0f * pitchBend;

    const float glide = moduleValue (portamento);
    // Glide follows a cubic curve plus a small floor, and values up to 0.01 switch it off. For
    // example, 10 gives 1000 / 400 + 0.002 = 2.502.
    p.glideTime = glide > 0.01f ? glide * glide * glide / 400.0f + 0.002f : 0.0f;

    // Inverted: the switch being off selects mono.
    p.mono = ! isSwitchOn (moduleValue (monoPoly));
    p.retrigger = isSwitchOn (moduleValue (monoRetrigger));
    p.notePriority = moduleChoice (notePriority);
    // The held wheel and pressure are scaled by 10.
    p.wheel = modWheel * 10.0f;
    p.pressure = channelPressure * 10.0f;
}
