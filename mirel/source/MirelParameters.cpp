/*
 * Builds the host parameter layout from kParameterTable and turns raw parameter values into
 * display text. Rows are found by name, ignoring case, spaces and tabs, to fill a module index map
 * that is built once and cached in a static. parameterValueToText uses that map to choose a format
 * for each row. Choice rows are parsed from the row's comma-separated choice string, with indices
 * counted from the row's minimum.
 */
#include "MirelProcessor.h"

namespace
{
    bool isValidRow (int row) { return row >= 0 && row < kNumParameters; }

    // Treats the value as an octave number with 5 at 440 Hz, so 6 gives 880 Hz and 4 gives 220 Hz.
    double hertzOf (float value) { return 440.0 * std::pow (2.0, (double) value - 5.0); }

    juce::String fixed (double value, int decimals) { return juce::String (value, decimals); }

    // True when any listed map entry holds this row; entries set to -1 cannot match, because rows
    // start at 0.
    bool isMapped (const MirelModuleIndexMap& map, int row, std::initializer_list<int> entries)
    {
        for (auto e : entries)
            if (map[(size_t) e] == row)
                return true;
        return false;
    }

    bool isMatrixCell (const MirelModuleIndexMap& map, int row)
    {
        const int mainFirst = map[MirelModule::mainMatrix];
        const int panFirst = map[MirelModule::panMatrix];
        // Each matrix is a contiguous block of sources × destinations rows starting at its first
        // mapped row; a negative first row means that matrix is absent.
        return (mainFirst >= 0 && row >= mainFirst && row < mainFirst + kNumMatrixSources * kNumMainDestinations)
            || (panFirst >= 0 && row >= panFirst && row < panFirst + kNumMatrixSources * kNumPanDestinations);
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout MirelProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (int row = 0; row < kNumParameters; ++row)
    {
        const auto& info = kParameterTable[(size_t) row];
        // A non-positive interval becomes 0, which NormalisableRange treats as continuous; a skew
        // of 1 keeps the range linear.
        juce::NormalisableRange<float> range (info.min, info.max, info.interval > 0.0f ? info.interval : 0.0f, 1.0f);
        // The row is captured by value so the host's value-to-text callback reaches the same
        // formatter used elsewhere.
        auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction (
            [row] (float value, int) { return parameterValueToText (row, value); });

        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { info.id, 1 },
                                                                 info.name, range, info.defaultValue, attributes));
    }

    return layout;
}

juce::String MirelProcessor::parameterValueToText (int row, float v)
{
    if (! isValidRow (row))
        return fixed (v, 2);

    const auto& info = kParameterTable[(size_t) row];

    // Choice rows are handled first, so they never fall through to the module-specific formats
    // below.
    if (getChoiceCount (row) > 0)
        return getChoiceList (row)[getChoiceIndex (row, v)];

    using namespace MirelModule;
    const auto& map = getModuleIndexMap();

    if (isMatrixCell (map, row))
        return juce::String (juce::roundToInt (v));

    if (isMapped (map, row, { osc1Wave, osc2Wave }))
        return kWaveNames[(size_t) oscillatorWaveIndex (v)];

    if (isMapped (map, row, { osc2Sync, monoRetrigger, echoPingPong }))
        return isSwitchOn (v) ? "On" : "Off";

    if (isMapped (map, row, { osc1Tune, osc2Tune }))
        return (v >= 0.0f ? "+" : "") + fixed (12.0 * (double) v, 2) + " semitones";

    // The map receives four entries per LFO (Wave, Delay, Rate, Range), so +4, +8 and +12 reach
    // the same field of LFOs 2 to 4.
    if (isMapped (map, row, { lfo1Range, lfo1Range + 4, lfo1Range + 8, lfo1Range + 12 }))
        return isSwitchOn (v) ? "Hi" : "Lo";

    if (isMapped (map, row, { lfo1Rate, lfo1Rate + 4, lfo1Rate + 8, lfo1Rate + 12, phaserRate, shRate }))
        return fixed (hertzOf (v), 3) + " Hz";

    // For example, a value of 5 is shown as 0.50 s.
    if (isMapped (map, row, { lfo1Delay, lfo1Delay + 4, lfo1Delay + 8, lfo1Delay + 12 }))
        return fixed (0.1 * (double) v, 2) + " s";

    if (isMapped (map, row, { filter1Cutoff1, filter1Cutoff2, filter1Cutoff3, filter2Cutoff1, filter2Cutoff2, filter2Cutoff3 }))
        return juce::String (juce::roundToInt (hertzOf (v))) + " Hz";

    if (isMapped (map, row, { filterRouting }))
        return isSwitchOn (v) ? "Series" : "Parallel";

    if (isMapped (map, row, { monoPoly }))
        return isSwitchOn (v) ? "Poly" : "Mono";

    if (isMapped (map, row, { bendRange }))
    {
        // Maps 0..10 onto 0..12 semitones: v=5 gives floor(6.5001)=6, and v=10 gives 13, which is
        // clamped to 12; the small epsilon keeps exact products from flooring one step low.
        const float k = juce::jlimit (0.0f, 12.0f, std::floor (13.0f * v / 10.0f + 0.0001f));
        return juce::String ((int) k) + " semitones";
    }

    if (isMapped (map, row, { echoTime }))
        return juce::String (juce::roundToInt (1000.0 * (double) v)) + " ms";

    if (isMapped (map, row, { noiseColour }))
    {
        // Values within ±0.05 of zero are labelled as a blend of both.
        const char* towards = v > 0.05f ? " (towards pink)" : (v < -0.05f ? " (towards white)" : " (both)");
        return fixed (v, 2) + towards;
    }

    if (isMapped (map, row, { ensembleDetune }))
        return fixed (100.0 * (double) v, 1) + " cents";

    if (isMapped (map, row, { shClock }))
        return fixed (v, 2) + " per beat";

    // Narrow ranges get more precision: a span of 0 to 0.2 shows 4 decimals, while 0 to 10 shows
    // 2.
    return fixed (v, std::abs (info.max - info.min) < 0.5f ? 4 : 2);
}

int MirelProcessor::findParameterRow (const juce::String& name)
{
    // Both sides are normalised, so "osc1wave" matches "Osc 1 Wave"; the first matching row wins,
    // and -1 means no match.
    const auto key = name.toLowerCase().removeCharacters (" \t");

    for (int row = 0; row < kNumParameters; ++row)
        if (juce::String (kParameterTable[(size_t) row].name).toLowerCase().removeCharacters (" \t") == key)
            return row;

    return -1;
}

std::array<int, 4> MirelProcessor::findEnvelopeRows (const juce::String& prefix)
{
    // The result is ordered attack, decay, sustain, release, and any stage without a matching name
    // is -1.
    return { findParameterRow (prefix + " Attack"), findParameterRow (prefix + " Decay"),
             findParameterRow (prefix + " Sustain"), findParameterRow (prefix + " Release") };
}

MirelProcessor::ModuleIndexMap MirelProcessor::buildModuleIndexMap()
{
    // Entries are filled by position, so the order of the add calls below must match the
    // MirelModule indices used to read the map.
    ModuleIndexMap map {};
    size_t n = 0;
    auto add = [&] (const juce::String& name) { map[n++] = findParameterRow (name); };

    for (int osc = 1; osc <= 2; ++osc)
    {
        const juce::String prefix = "Osc " + juce::String (osc) + " ";
        for (auto word : { "Wave", "Detune", "Tune", "Tune Range", "Voices" })
            add (prefix + word);

        // Writing -1 keeps later positions aligned even though this oscillator has no sync row.
        if (osc == 1)
            map[n++] = -1; // Osc 1 has no sync
        else
            add (prefix + "Sync");
    }

    for (auto name : { "Osc 3 Octave", "Osc 3 Red 1", "Osc 3 Green 1", "Noise Colour", "Ring Mod Input 1",
                       "Ring Mod Input 2", "S&H Rate", "S&H Clock", "S&H Wave" })
        add (name);

    for (int lfo = 1; lfo <= 4; ++lfo)
        for (auto word : { "Wave", "Delay", "Rate", "Range" })
            add ("LFO " + juce::String (lfo) + " " + word);

    for (int mix = 1; mix <= 5; ++mix)
        for (auto word : { "Level", "Pan", "Route", "Ensemble Send", "Phaser Send" })
            add ("Mix " + juce::String (mix) + " " + word);

    for (auto name : { "Ensemble Mix", "Ensemble Detune", "Ensemble Return", "Ensemble Return Route",
                       "Phaser Rate", "Phaser Mod", "Phaser Shift", "Phaser Depth", "Phaser Return",
                       "Phaser Return Route" })
        add (name);

    for (int filter = 1; filter <= 2; ++filter)
        for (auto word : { "Cutoff 1", "Cutoff 2", "Cutoff 3", "Resonance", "Mix 2", "Mix 3" })
            add ("Filter " + juce::String (filter) + " " + word);

    add ("Filter Routing");

    for (auto prefix : { "Env 1", "Env 2", "Env 3", "Amp" })
        for (auto row : findEnvelopeRows (prefix))
            map[n++] = row;

    for (auto name : { "Volume", "Echo Time", "Echo Repeats", "Echo Mix", "Echo Ping Pong",
                       "Reverb Size", "Reverb Width", "Reverb Damp", "Reverb Mix",
                       "Mono/Poly", "Mono Retrigger", "Note Priority", "Portamento", "Bend Range" })
        add (name);

    add (juce::String ("Env 1") + " > " + "Osc 1 Pitch");
    add (juce::String ("Env 1") + " > " + "Mix 1 Pan");

    // The count written must equal the map size, so adding or removing a name here means resizing
    // the map to match.
    jassert (n == map.size());
    return map;
}

const MirelProcessor::ModuleIndexMap& MirelProcessor::getModuleIndexMap()
{
    // Built on the first call only; C++ static initialisation makes that first build run once even
    // when calls race.
    static const ModuleIndexMap map = buildModuleIndexMap();
    return map;
}

juce::StringArray MirelProcessor::getChoiceList (int row)
{
    juce::StringArray list;
    if (isValidRow (row))
    {
        // No quote characters are used, and empty entries from text such as "A,,B," are dropped.
        list.addTokens (kParameterTable[(size_t) row].choices, ",", "");
        list.removeEmptyStrings();
    }
    return list;
}

int MirelProcessor::getChoiceCount (int row)
{
    if (! isValidRow (row))
        return 0;

    // Counts the non-empty comma-separated entries, as getChoiceList would.
    int count = 0;
    bool inEntry = false;
    // Mirrors the list parsing: "A,,B," counts 2, because only the first character after a comma,
    // or at the start, opens a new entry.
    for (const char* c = kParameterTable[(size_t) row].choices; *c != 0; ++c)
    {
        if (*c == ',')
            inEntry = false;
        else if (! inEntry)
        {
            inEntry = true;
            ++count;
        }
    }
    return count;
}

int MirelProcessor::getChoiceIndex (int row, float value)
{
    if (! isValidRow (row))
        return 0;

    // The index is taken relative to the row's minimum, so with min 1 a value of 3 gives index 2;
    // the result is clamped to the choice range, which is 0 when there are no choices.
    const int i = juce::roundToInt (value - kParameterTable[(size_t) row].min);
    return juce::jlimit (0, juce::jmax (getChoiceCount (row) - 1, 0), i);
}

float MirelProcessor::choiceIndexToValue (int row, int index)
{
    // The inverse of getChoiceIndex without clamping; an invalid row uses 0 as its base.
    return (isValidRow (row) ? kParameterTable[(size_t) row].min : 0.0f) + (float) index;
}
