/*
 * Turns parameter values into the display texts used by the host and the tooltips, and maps
 * wave-knob values to waveforms. A row with choice texts shows the choice nearest its value. Every
 * other row gets a format from formatOf, applied to the value in panel units, often after
 * converting volts to Hz or an envelope knob to seconds. A row that matches no case and has no
 * choice texts gives an empty string.
 */
#include "DuvonProcessor.h"

#include <cmath>

namespace
{
    const char* const kOscWaveNames[] { "Sine", "Saw up", "Saw down", "Triangle", "Pulse" };
    const char* const kLfoWaveNames[] { "Sine", "Saw down", "Saw up", "Triangle", "Pulse" };

    juce::String fixed (double value, int decimals) { return juce::String (value, decimals); }

    // Resonance figure of a filter whose knob reads v.
    float resonance (float v)
    {
        // Negative knob values count as 0; for example, v = 5 gives 5*5*0.4 + 0.5 = 10.5.
        const float x = std::max (v, 0.0f);
        return x * x * 0.4f + 0.5f;
    }

    enum class Format { Octaves, Time, Percent, Frequency, Q, OscWave, Octave, PerBar, Pulse,
                        LfoWave, Warp, Semitones, Depth, Volts, Steps, Choice };

    Format formatOf (int row)
    {
        switch (row)
        {
            case Row::env1Amount: case Row::env2Amount: case Row::env3Amount: case Row::env4Amount:
                return Format::Octaves;
            case Row::env1Attack: case Row::env1Decay: case Row::env1Release:
            case Row::env2Attack: case Row::env2Decay: case Row::env2Release:
            case Row::env3Attack: case Row::env3Decay: case Row::env3Release:
            case Row::env4Attack: case Row::env4Decay: case Row::env4Release:
            case Row::ampAttack: case Row::ampDecay: case Row::ampRelease:
                return Format::Time;
            case Row::env1Sustain: case Row::env2Sustain: case Row::env3Sustain: case Row::env4Sustain:
            case Row::sub: case Row::runLfo: case Row::ampSustain: case Row::volume: case Row::wild:
                return Format::Percent;
            case Row::cutoff1: case Row::cutoff2: case Row::cutoff3: case Row::cutoff4: case Row::runSpeed:
                return Format::Frequency;
            case Row::q12: case Row::q34: return Format::Q;
            case Row::osc1Wave: case Row::osc2Wave: return Format::OscWave;
            case Row::osc2Octave: return Format::Octave;
            case Row::clockDivide: return Format::PerBar;
            case Row::pulseLength: return Format::Pulse;
            case Row::lfoAWave: case Row::lfoBWave: return Format::LfoWave;
            case Row::warp: return Format::Warp;
            case Row::fineTune: return Format::Semitones;
            case Row::lfo1: case Row::lfo2: case Row::lfo3: case Row::lfo4: return Format::Depth;
            case Row::seq1: case Row::seq2: case Row::seq3: case Row::seq4: return Format::Steps;
            default: break;
        }

        if ((row >= Row::stepA1 && row <= Row::stepA8) || (row >= Row::stepBA && row <= Row::stepBH))
            return Format::Volts;

        return Format::Choice;
    }
}

juce::String DuvonProcessor::timeText (float seconds)
{
    // For example, 0.25 s shows as "250 ms" and 1.5 s as "1.50 s", while 0.9996 s rounds to "1000
    // ms".
    if (seconds < 1.0f)
        return juce::String (juce::roundToInt (seconds * 1000.0f)) + " ms";

    return fixed (seconds, 2) + " s";
}

juce::String DuvonProcessor::percentText (float fraction)
{
    return juce::String (juce::roundToInt (fraction * 100.0f)) + "%";
}

juce::String DuvonProcessor::frequencyText (float hz)
{
    // Fewer decimals as the number grows: 4.5 gives "4.50 Hz", 440 gives "440.0 Hz" and 1500 gives
    // "1.50 kHz".
    if (hz < 10.0f)
        return fixed (hz, 2) + " Hz";

    if (hz < 1000.0f)
        return fixed (hz, 1) + " Hz";

    return fixed (hz / 1000.0f, 2) + " kHz";
}

juce::String DuvonProcessor::signedValueText (float value, int decimals)
{
    // Zero takes a plus sign too, so 0 with 2 decimals gives "+0.00".
    return (value >= 0.0f ? "+" : "") + fixed (value, decimals);
}

juce::StringArray DuvonProcessor::choiceText (int row)
{
    if (row < 0 || row >= kNumParameters)
        return {};

    auto list = juce::StringArray::fromTokens (kParameterTable[(size_t) row].choices, ",", "");

    // Walking backwards means a removal does not shift the entries still to be checked; blank
    // entries, such as one left by a trailing comma, are dropped.
    for (int i = list.size(); --i >= 0;)
        if (list[i].trim().isEmpty())
            list.remove (i);

    return list;
}

int DuvonProcessor::waveChoiceIndex (float value)
{
    // Splits the value into five bands of width 2: for example, 5.0 gives floor(2.5001) = 2, which
    // is "Saw down" for the oscillator.
    const float k = std::floor (value * 5.0f / 10.0f + 0.0001f);

    // Negative values give 0, and so does NaN, because the compare is false for it.
    if (! (k > 0.0f))
        return 0;

    // Values of 8 and above give 4, so the index always fits the five-entry maps and name arrays.
    return k >= 4.0f ? 4 : (int) k;
}

Waveform DuvonProcessor::oscWaveFromValue (float value)
{
    return (Waveform) kOscWaveMap[(size_t) waveChoiceIndex (value)];
}

Waveform DuvonProcessor::lfoWaveFromValue (float value)
{
    return (Waveform) kLfoWaveMap[(size_t) waveChoiceIndex (value)];
}

float DuvonProcessor::lfoRateDivisor (int index)
{
    // Out-of-range indices are clamped: index 4 gives 1 beat, and -3 becomes 0, which gives 16.
    return kLfoRateDivisors[(size_t) juce::jlimit (0, 8, index)];
}

juce::String DuvonProcessor::parameterValueToText (int row, float v)
{
    if (row < 0 || row >= kNumParameters)
        return {};

    // A non-empty choices string makes the row a choice row, whatever formatOf would say.
    if (*kParameterTable[(size_t) row].choices != 0)
    {
        const auto list = choiceText (row);

        if (list.isEmpty())
            return {};

        // Rounds to the nearest index and clamps it: 2.6 shows the fourth choice, and 99 shows the
        // last.
        return list[juce::jlimit (0, list.size() - 1, juce::roundToInt (v))];
    }

    switch (formatOf (row))
    {
        case Format::Octaves:   return "+" + fixed (v, 2) + " octaves";
        case Format::Time:      return timeText (Envelope::timeSeconds (v));
        case Format::Percent:   return percentText (v / 10.0f);
        case Format::Frequency: return frequencyText (SynthEngine::voltsToHz (v));
        // Shows two resonance figures, the second computed at 0.9 of the knob; for example, v = 5
        // gives "Q 10.5 / 8.6".
        case Format::Q:         return "Q " + fixed (resonance (v), 1) + " / " + fixed (resonance (0.9f * v), 1);
        case Format::OscWave:   return kOscWaveNames[waveChoiceIndex (v)];
        case Format::Octave:
        {
            const int octave = (int) std::round (v);
            return (octave >= 0 ? "+" : "") + juce::String (octave) + " oct";
        }
        case Format::PerBar:    return juce::String (juce::roundToInt (v)) + " per bar";
        // The value times 0.1 is the pulse in seconds, and five times that is the impulse: 2 shows
        // "200 ms (impulse 1.00 s)".
        case Format::Pulse:     return timeText (v * 0.1f) + " (impulse " + timeText (v * 5.0f * 0.1f) + ")";
        case Format::LfoWave:   return kLfoWaveNames[waveChoiceIndex (v)];
        case Format::Warp:      return fixed (v / 10.0f, 2) + " x row B";
        case Format::Semitones: return "+" + fixed (v * 12.0f, 2) + " semitones";
        case Format::Depth:     return "+/-" + fixed (v * 0.5f, 2) + " octaves";
        case Format::Volts:     return signedValueText (v, 2) + " V";
        case Format::Steps:     return fixed (v / 10.0f, 2) + " x steps";
        case Format::Choice:    break;
    }

    return {};
}
