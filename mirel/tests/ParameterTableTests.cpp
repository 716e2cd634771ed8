/*
 * Checks the parameter table and the static lookups MirelProcessor builds on it: row count, ids,
 * names, ranges, defaults, choice lists, the row formulas of the matrix and harmonic families,
 * name lookup, the module index map, switch and wave thresholds, value texts, and the host
 * parameter made from each row. The second half sets rows with setParameterByIndex, then calls
 * updateVoiceParams and reads VoiceParams to check tune ranges, waves, matrix lists, effect
 * switches, bend, glide and routes. The expected numbers are fixed values of the table, so adding
 * or moving a row changes them.
 */
#include "MirelProcessor.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    // A missing name fails the test but still returns −1, which callers then pass on unchanged.
    int rowOf (const char* name)
    {
        const int row = MirelProcessor::findParameterRow (name);
        EXPECT_GE (row, 0) << name;
        return row;
    }
}

TEST (MirelParameterTable, WholeTableInvariants)
{
    ASSERT_EQ (kParameterTable.size(), 320u);

    std::set<std::string> ids, keys;
    int stepped = 0, globals = 0, choiceRows = 0;

    for (int row = 0; row < kNumParameters; ++row)
    {
        const auto& p = kParameterTable[(size_t) row];
        EXPECT_TRUE (ids.insert (p.id).second) << "duplicate id " << p.id;
        // Names must stay unique once lower-cased and stripped of spaces and tabs, the same
        // folding findParameterRow applies. Otherwise two rows would collide in lookup.
        EXPECT_TRUE (keys.insert (juce::String (p.name).toLowerCase().removeCharacters (" \t").toStdString()).second)
            << "names equal once normalised: " << p.name;

        const juce::String id (p.id);
        // Characters 1 to 8 must be hex digits: "p0000541F" gives "0000541F". Any suffix after
        // them, such as "_0_0", is not checked.
        EXPECT_TRUE (id.startsWith ("p0000")) << p.id;
        EXPECT_TRUE (id.substring (1, 9).containsOnly ("0123456789ABCDEF")) << p.id;

        EXPECT_LT (p.min, p.max) << p.name;
        EXPECT_GE (p.defaultValue, p.min) << p.name;
        EXPECT_LE (p.defaultValue, p.max) << p.name;

        // Noise Colour alone has a display range that differs from its range. Its display runs
        // from 5 down to −5, as RepresentativeRows shows for row 289.
        if (juce::String (p.name) != "Noise Colour")
        {
            EXPECT_EQ (p.displayMin, p.min) << p.name;
            EXPECT_EQ (p.displayMax, p.max) << p.name;
        }

        const bool hasChoices = juce::String (p.choices).isNotEmpty();
        choiceRows += hasChoices ? 1 : 0;
        if (hasChoices)
            EXPECT_EQ (MirelProcessor::getChoiceList (row).size(), (int) (p.max - p.min) + 1) << p.name;

        EXPECT_TRUE (p.interval == 0.0f || p.interval == 1.0f) << p.name;
        stepped += p.interval > 0.0f ? 1 : 0;
        globals += p.isGlobal ? 1 : 0;
        // The count agrees with the list for every row, and is 0 for rows without choices, such as
        // Volume.
        EXPECT_EQ (MirelProcessor::getChoiceCount (row), MirelProcessor::getChoiceList (row).size()) << p.name;
    }

    EXPECT_EQ (stepped, 196);
    EXPECT_EQ (choiceRows, 20);
    EXPECT_EQ (globals, 2);
    EXPECT_TRUE (kParameterTable[291].isGlobal);
    // The only two global rows are 291 Portamento and 303 Note Priority.
    EXPECT_TRUE (kParameterTable[303].isGlobal);
}

TEST (MirelParameterTable, RepresentativeRows)
{
    // Each case holds a row's expected id, name, range, default, display range, step interval and
    // global flag.
    struct Row { int row; const char* id; const char* name; float min, max, def, dmin, dmax, interval; bool global; };
    const Row cases[] = {
        { 0, "p0000541F", "Ensemble Return", 0, 10, 1.483916f, 0, 10, 0, false },
        { 11, "p00001FB3", "Ensemble Detune", 0.001f, 0.1f, 0.065478f, 0.001f, 0.1f, 0, false },
        { 18, "p0000396C_0_0", "Env 1 > Mix 1 Pan", -99, 99, 0, -99, 99, 1, false },
        { 72, "p0000396C_10_4", "Mod Wheel > Mix 5 Pan", -99, 99, 0, -99, 99, 1, false },
        { 73, "p00003D7D_0", "Osc 3 Green 1", 0, 10, 0, 0, 10, 0, false },
        { 74, "p00003D7D_1", "Osc 3 Green 2", 0, 10, 2.85714f, 0, 10, 0, false },
        { 75, "p00003D7D_2", "Osc 3 Green 3", 0, 10, 8, 0, 10, 0, false },
        { 88, "p00003D7D_15", "Osc 3 Green 16", 0, 10, 0, 0, 10, 0, false },
        { 89, "p00004855", "Filter 2 Cutoff 3", 0, 10, 3.949999f, 0, 10, 0, false },
        { 90, "p0000196B_0", "Osc 3 Red 1", 0, 10, 10, 0, 10, 0, false },
        { 91, "p0000196B_1", "Osc 3 Red 2", 0, 10, 4.57143f, 0, 10, 0, false },
        { 107, "p00004B6C", "LFO 2 Wave", 0, 6, 0, 0, 6, 1, false },
        { 125, "p00006714", "Osc 2 Voices", 1, 7, 3, 1, 7, 1, false },
        { 127, "p00000000", "Mix 1 Pan", -5, 5, 1.862929f, -5, 5, 0, false },
        { 131, "p00001B6E_0_0", "Env 1 > Osc 1 Pitch", -99, 99, 0, -99, 99, 1, false },
        { 209, "p00001B6E_7_1", "S&H > Osc 2 Pitch", -99, 99, 4, -99, 99, 1, false },
        { 251, "p00001B6E_10_10", "Mod Wheel > Mix 5 Level", -99, 99, 0, -99, 99, 1, false },
        { 255, "p000010CD", "Filter 2 Resonance", 0, 9.8f, 0, 0, 9.8f, 0, false },
        { 259, "p00007D8C", "Mono/Poly", 0, 10, 10, 0, 10, 0, false },
        { 289, "p000046B9", "Noise Colour", -5, 5, 4.554769f, 5, -5, 0, false },
        { 291, "p00003591", "Portamento", 0, 10, 2.930224f, 0, 10, 0, true },
        { 303, "p00006B70", "Note Priority", 0, 3, 0, 0, 3, 1, true },
        { 319, "p00001E4C", "Amp Release", 0, 10, 7.917274f, 0, 10, 0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        const auto& p = kParameterTable[(size_t) c.row];
        EXPECT_STREQ (p.id, c.id);
        EXPECT_STREQ (p.name, c.name);
        EXPECT_EQ (p.min, c.min);
        EXPECT_EQ (p.max, c.max);
        EXPECT_EQ (p.defaultValue, c.def);
        EXPECT_EQ (p.displayMin, c.dmin);
        EXPECT_EQ (p.displayMax, c.dmax);
        EXPECT_EQ (p.interval, c.interval);
        EXPECT_EQ (p.isGlobal, c.global);
    }
}

TEST (MirelParameterTable, FamiliesFollowTheirRowFormulas)
{
    for (int r = 0; r < kNumMatrixSources; ++r)
    {
        for (int c = 0; c < kNumMainDestinations; ++c)
        {
            // Main matrix cells sit at 131 + 11r + c. For example, source 7 and destination 1 give
            // 131 + 77 + 1 = 209, "S&H > Osc 2 Pitch".
            const auto& p = kParameterTable[(size_t) (131 + 11 * r + c)];
            EXPECT_EQ (juce::String (p.id), "p00001B6E_" + juce::String (r) + "_" + juce::String (c));
            EXPECT_EQ (juce::String (p.name), juce::String (kMatrixSourceNames[(size_t) r]) + " > " + kMainDestinationNames[(size_t) c]);
        }
        for (int c = 0; c < kNumPanDestinations; ++c)
        {
            // Pan matrix cells sit at 18 + 5r + c. For example, source 10 and destination 4 give
            // 18 + 50 + 4 = 72, "Mod Wheel > Mix 5 Pan".
            const auto& p = kParameterTable[(size_t) (18 + 5 * r + c)];
            EXPECT_EQ (juce::String (p.id), "p0000396C_" + juce::String (r) + "_" + juce::String (c));
            EXPECT_EQ (juce::String (p.name), juce::String (kMatrixSourceNames[(size_t) r]) + " > " + kPanDestinationNames[(size_t) c]);
        }
    }

    for (int n = 0; n < kNumHarmonics; ++n)
    {
        // The green harmonic rows run from 73 and the red ones from 90, one per harmonic. Here
        // green is checked by id and red by name.
        EXPECT_EQ (juce::String (kParameterTable[(size_t) (73 + n)].id), "p00003D7D_" + juce::String (n));
        EXPECT_EQ (juce::String (kParameterTable[(size_t) (90 + n)].name), "Osc 3 Red " + juce::String (n + 1));
    }
}

TEST (MirelParameterTable, FindParameterRowIgnoresCaseAndBlanks)
{
    // Case, spaces and tabs are ignored, so "MONO / POLY" and "lfo1wave" find 259 and 294. An
    // empty name, an extra character as in "Mono/Poly2", or a name with no row all give −1.
    const std::pair<const char*, int> cases[] = {
        { "Mono/Poly", 259 }, { "mono/poly", 259 }, { "MONO / POLY", 259 }, { "Mono\t/Poly", 259 },
        { "lfo1wave", 294 }, { "LFO 1 Wave", 294 }, { "S&H > Osc 2 Pitch", 209 },
        { "Osc 1 Sync", -1 }, { "", -1 }, { "Mono/Poly2", -1 },
    };
    for (const auto& [name, row] : cases)
        EXPECT_EQ (MirelProcessor::findParameterRow (name), row) << name;
}

TEST (MirelParameterTable, ModuleIndexMap)
{
    const auto& map = MirelProcessor::getModuleIndexMap();
    // Pairs of module entry and expected row. Rows 131 and 18 are where the main and pan matrix
    // families start, and rows 90 and 73 are where the red and green harmonics start.
    const std::pair<int, int> named[] = {
        { 0, 270 }, { 5, -1 }, { 11, 286 }, { 13, 90 }, { 14, 73 }, { 84, 116 }, { 115, 131 }, { 116, 18 },
        { 1, 254 }, { 12, 262 }, { 21, 294 }, { 36, 311 }, { 37, 126 }, { 61, 314 }, { 62, 5 }, { 71, 256 },
        { 72, 121 }, { 83, 13 }, { 85, 296 }, { 100, 319 }, { 101, 258 }, { 109, 288 }, { 112, 303 }, { 114, 290 },
    };
    for (const auto& [entry, row] : named)
        EXPECT_EQ (map[(size_t) entry], row) << "entry " << entry;

    std::set<int> rows;
    // Every entry except osc1Sync maps to a real row, and no two entries share one.
    for (int e = 0; e < MirelModule::numEntries; ++e)
    {
        if (e == MirelModule::osc1Sync)
            continue;
        EXPECT_GE (map[(size_t) e], 0) << "entry " << e;
        EXPECT_TRUE (rows.insert (map[(size_t) e]).second) << "entry " << e;
    }

    const auto env3 = MirelProcessor::findEnvelopeRows ("Env 3");
    // The four rows come back in a fixed order that is not ascending. An unknown envelope name
    // gives −1 in all four places.
    EXPECT_EQ (env3, (std::array<int, 4> { 263, 265, 261, 264 }));
    EXPECT_EQ (MirelProcessor::findEnvelopeRows ("Env 9"), (std::array<int, 4> { -1, -1, -1, -1 }));
}

TEST (MirelParameterTable, SwitchesAndWaves)
{
    // A switch turns on just below 5, between 4.9994 and 4.9996, and stays on for any larger
    // value. Zero and negative values are off.
    const std::pair<float, bool> switches[] = { { 4.99f, false }, { 4.9994f, false }, { 4.9996f, true }, { 5.0f, true },
                                                { 10.0f, true }, { 100.0f, true }, { 0.0f, false }, { -3.0f, false } };
    for (const auto& [v, on] : switches)
        EXPECT_EQ (isSwitchOn (v), on) << v;

    // The wave index is clamped to 0 to 10. 0.9 still gives wave 0, while 0.91 gives wave 1.
    const std::pair<float, int> waves[] = { { 0.0f, 0 }, { 0.9f, 0 }, { 0.91f, 1 }, { 10.0f, 10 }, { 12.0f, 10 }, { -1.0f, 0 } };
    for (const auto& [v, index] : waves)
        EXPECT_EQ (oscillatorWaveIndex (v), index) << v;
}

TEST (MirelParameterTable, ChoiceHelpers)
{
    const int voices = rowOf ("Osc 1 Voices");
    // Osc 1 Voices runs from 1 to 7. For 4.4 the index is 4.4 − 1 = 3.4, giving 3. Values outside
    // the range clamp to index 0 or 6.
    const std::pair<float, int> cases[] = { { 4.4f, 3 }, { 0.0f, 0 }, { 9.0f, 6 }, { 1.0f, 0 }, { 7.0f, 6 } };
    for (const auto& [v, index] : cases)
        EXPECT_EQ (MirelProcessor::getChoiceIndex (voices, v), index) << v;

    EXPECT_EQ (MirelProcessor::choiceIndexToValue (voices, 3), 4.0f);
    // Osc 3 Octave's index 1 is the plain value 1.0, whose label is "-1", not "+1".
    EXPECT_EQ (MirelProcessor::choiceIndexToValue (rowOf ("Osc 3 Octave"), 1), 1.0f);
    EXPECT_EQ (MirelProcessor::getChoiceList (rowOf ("Note Priority")), juce::StringArray ({ "Off", "Low", "High", "Last" }));
    EXPECT_EQ (MirelProcessor::getChoiceList (rowOf ("Osc 3 Octave")), juce::StringArray ({ "-2", "-1", "0", "+1" }));

    const int plain = rowOf ("Volume");
    EXPECT_TRUE (MirelProcessor::getChoiceList (plain).isEmpty());
    EXPECT_EQ (MirelProcessor::getChoiceIndex (plain, 5.0f), 0);
    // Rows without choices, and rows outside the table on either side, give index 0.
    EXPECT_EQ (MirelProcessor::getChoiceIndex (-1, 5.0f), 0);
    EXPECT_EQ (MirelProcessor::getChoiceIndex (kNumParameters, 5.0f), 0);
}

TEST (MirelParameterTable, ValueTexts)
{
    struct Case { const char* name; float value; const char* text; };
    // Pitch-type rates double per unit: LFO 1 Rate 5 is 440 Hz, S&H Rate 4 is 220 Hz, and Phaser
    // Rate −1 is 440/64 = 6.875 Hz. Cutoff 6 is 880 Hz and cutoff 0 is 880/64 = 13.75, shown as
    // 14. Choice rows clamp out-of-range values: Note Priority 20 reads "Last" and Mix 1 Route −4
    // reads "Direct". Matrix amounts show as whole numbers.
    const Case cases[] = {
        { "Osc 1 Tune", 1.0f, "+12.00 semitones" },
        { "Osc 1 Tune", -0.5f, "-6.00 semitones" },
        { "Osc 2 Tune", 0.0f, "+0.00 semitones" },
        { "LFO 1 Rate", 5.0f, "440.000 Hz" },
        { "Phaser Rate", -1.0f, "6.875 Hz" },
        { "S&H Rate", 4.0f, "220.000 Hz" },
        { "Filter 1 Cutoff 1", 6.0f, "880 Hz" },
        { "Filter 2 Cutoff 3", 0.0f, "14 Hz" },
        { "Bend Range", 10.0f, "12 semitones" },
        { "Bend Range", 0.77f, "1 semitones" },
        { "Bend Range", -2.0f, "0 semitones" },
        { "Bend Range", 50.0f, "12 semitones" },
        { "Echo Time", 0.5591f, "559 ms" },
        { "Noise Colour", 0.0f, "0.00 (both)" },
        { "Noise Colour", -5.0f, "-5.00 (towards white)" },
        { "Noise Colour", 2.5f, "2.50 (towards pink)" },
        { "Ensemble Detune", 0.065478f, "6.5 cents" },
        { "Osc 1 Wave", 10.0f, "Cluster 2" },
        { "Osc 1 Wave", 0.9f, "Sine" },
        { "Osc 2 Wave", 5.0f, "Square" },
        { "Mono/Poly", 10.0f, "Poly" },
        { "Mono/Poly", 2.0f, "Mono" },
        { "Volume", 2.993203f, "2.99" },
        { "Env 1 > Osc 1 Pitch", -37.0f, "-37" },
        { "Mod Wheel > Mix 5 Pan", 12.4f, "12" },
        { "Osc 2 Sync", 5.0f, "On" },
        { "Echo Ping Pong", 1.0f, "Off" },
        { "Mono Retrigger", 9.99f, "On" },
        { "LFO 3 Range", 6.0f, "Hi" },
        { "LFO 4 Range", 0.0f, "Lo" },
        { "LFO 2 Delay", 16.1f, "1.61 s" },
        { "Filter Routing", 9.7f, "Series" },
        { "Filter Routing", 0.0f, "Parallel" },
        { "S&H Clock", 4.751197f, "4.75 per beat" },
        { "LFO 2 Wave", 6.0f, "Pink Noise" },
        { "Osc 1 Voices", 4.4f, "4" },
        { "Ring Mod Input 1", 3.0f, "Noise" },
        { "Note Priority", 20.0f, "Last" },
        { "Mix 1 Route", -4.0f, "Direct" },
        { "Reverb Mix", -1.440082f, "-1.44" },
        { "Osc 3 Red 2", 4.57143f, "4.57" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (MirelProcessor::parameterValueToText (rowOf (c.name), c.value), juce::String (c.text)) << c.name << " " << c.value;
}

TEST (MirelParameterTable, LayoutBuildsOneFloatParameterPerRow)
{
    MirelProcessor processor;
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), kNumParameters);

    for (int row = 0; row < kNumParameters; ++row)
    {
        const auto& info = kParameterTable[(size_t) row];
        // Host parameters follow table order, one AudioParameterFloat per row.
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (params[row]);
        ASSERT_NE (p, nullptr) << row;
        juce::AudioProcessorParameter& base = *p;
        EXPECT_EQ (p->getParameterID(), juce::String (info.id));
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (p->getName (100), juce::String (info.name));
        EXPECT_EQ (p->range.start, info.min);
        EXPECT_EQ (p->range.end, info.max);
        EXPECT_EQ (p->range.interval, info.interval);
        // The normalised default, converted back to plain units, must land within 1e-5 of the
        // row's span of its table default.
        EXPECT_NEAR (p->range.convertFrom0to1 (base.getDefaultValue()), info.defaultValue, 1.0e-5f * (info.max - info.min)) << info.name;
        EXPECT_NE (processor.rawParameters[(size_t) row], nullptr);
        // The host text for the current value must equal the table's own value text.
        EXPECT_EQ (base.getText (base.getValue(), 0), MirelProcessor::parameterValueToText (row, p->get()));
    }
}

// What the voice parameters make of the parameter rows: tune ranges, waves and counts, the
// matrix lists, the effect switches, bend and glide, and the routes.
using namespace mirel;

namespace
{
// Sets the row through setParameterByIndex and returns the raw value it then stores. The callers
// here ignore the return value.
float setRow (MirelProcessor& processor, const char* name, float value)
{
    const int row = MirelProcessor::findParameterRow (name);
    EXPECT_GE (row, 0) << name;
    processor.setParameterByIndex (row, value);
    return processor.rawParameters[(size_t) row]->load();
}
}

TEST (MirelVoiceParams, TuneRangesWavesAndCounts)
{
    MirelProcessor processor;
    struct Case { float tune; float range; float expected; };
    // Range 0 snaps the tune to whole octaves: 0.6 gives 1, 0.4 gives 0, −0.5 gives −1. Range 1
    // snaps to semitones: 0.6 × 12 = 7.2 gives 7/12, and −0.3 × 12 = −3.6 gives −4/12. Range 2
    // leaves 0.6 free.
    const Case cases[] = { { 0.6f, 0.0f, 1.0f }, { -0.5f, 0.0f, -1.0f }, { 0.4f, 0.0f, 0.0f }, { 0.6f, 1.0f, 7.0f / 12.0f },
                           { -0.3f, 1.0f, -4.0f / 12.0f }, { 0.6f, 2.0f, 0.6f } };
    for (const auto& c : cases)
    {
        setRow (processor, "Osc 2 Tune", c.tune);
        setRow (processor, "Osc 2 Tune Range", c.range);
        processor.updateVoiceParams (processor.voiceParams);
        EXPECT_NEAR (processor.voiceParams.osc[1].tune, c.expected, 1e-6f) << c.tune << " range " << c.range;
    }

    setRow (processor, "Osc 1 Wave", 10.0f);
    setRow (processor, "Osc 2 Wave", 0.9f);
    setRow (processor, "Osc 1 Voices", 4.4f);
    setRow (processor, "Osc 2 Sync", 5.0f);
    setRow (processor, "Osc 3 Octave", 0.0f);
    setRow (processor, "Filter Routing", 4.9f);
    setRow (processor, "Mono/Poly", 0.0f);
    processor.updateVoiceParams (processor.voiceParams);
    const auto& p = processor.voiceParams;
    EXPECT_EQ (p.osc[0].wave, 10);
    EXPECT_EQ (p.osc[1].wave, 0);
    EXPECT_EQ (p.osc[0].voices, 4);
    EXPECT_FALSE (p.osc[0].sync); // Osc 1 has no sync row
    EXPECT_TRUE (p.osc[1].sync);
    // The Osc 3 Octave value 0 is the first choice, "-2", and becomes an offset of −2 octaves.
    EXPECT_EQ (p.osc3Octave, -2.0f);
    // Filter Routing 4.9 is below the switch threshold, so the filters run in parallel.
    EXPECT_FALSE (p.series);
    EXPECT_TRUE (p.mono);
}

TEST (MirelVoiceParams, MatrixListsHoldTheNonZeroCellsInSourceOrder)
{
    MirelProcessor processor;
    const auto& map = MirelProcessor::getModuleIndexMap();
    // Every matrix cell is cleared first, so only the three cells set below can appear in the
    // lists.
    for (int r = 0; r < 11 * 11; ++r)
        processor.setParameterByIndex (map[MirelModule::mainMatrix] + r, 0.0f);
    for (int r = 0; r < 11 * 5; ++r)
        processor.setParameterByIndex (map[MirelModule::panMatrix] + r, 0.0f);

    setRow (processor, "S&H > Osc 2 Pitch", 4.0f);
    setRow (processor, "Env 1 > Mix 5 Level", -37.0f);
    setRow (processor, "Mod Wheel > Mix 5 Pan", 99.0f);
    processor.updateVoiceParams (processor.voiceParams);

    const auto& main = processor.voiceParams.mainMatrix;
    ASSERT_EQ (main.size(), 2u);
    // The cells were set with S&H first, yet the list is ordered by source: Env 1 (source 0) comes
    // before S&H (source 7). Amounts are divided by 100, so −37 becomes −0.37 and 4 becomes 0.04.
    EXPECT_EQ (main[0].source, 0);
    EXPECT_EQ (main[0].destination, 10);
    EXPECT_FLOAT_EQ (main[0].amount, -0.37f);
    EXPECT_EQ (main[1].source, 7);
    EXPECT_EQ (main[1].destination, 1);
    EXPECT_FLOAT_EQ (main[1].amount, 0.04f);
    ASSERT_EQ (processor.voiceParams.panMatrix.size(), 1u);
    EXPECT_EQ (processor.voiceParams.panMatrix[0].source, 10);
    EXPECT_EQ (processor.voiceParams.panMatrix[0].destination, 4);

    // Rebuilding every block keeps the lists' storage.
    const auto* storage = main.data();
    for (int r = 0; r < 11 * 11; ++r)
        processor.setParameterByIndex (map[MirelModule::mainMatrix] + r, 10.0f);
    processor.updateVoiceParams (processor.voiceParams);
    EXPECT_EQ (processor.voiceParams.mainMatrix.size(), 121u);
    EXPECT_EQ (processor.voiceParams.mainMatrix.data(), storage);
}

TEST (MirelVoiceParams, EffectSwitchesBendAndGlide)
{
    MirelProcessor processor;
    for (int j = 1; j <= 5; ++j)
    {
        setRow (processor, ("Mix " + juce::String (j) + " Ensemble Send").toRawUTF8(), 0.0f);
        setRow (processor, ("Mix " + juce::String (j) + " Phaser Send").toRawUTF8(), 0.0f);
    }
    setRow (processor, "Ensemble Return", 5.0f);
    setRow (processor, "Phaser Return", 0.0f);
    setRow (processor, "Mix 3 Phaser Send", 2.0f);
    processor.updateVoiceParams (processor.voiceParams);
    // An effect is on only when both a send and its return are non-zero. Here the ensemble has
    // return 5 but every send 0, and the phaser has a send from Mix 3 but return 0.
    EXPECT_FALSE (processor.voiceParams.ensembleOn); // a return without a send
    EXPECT_FALSE (processor.voiceParams.phaserOn);   // a send without a return
    setRow (processor, "Mix 2 Ensemble Send", 0.5f);
    setRow (processor, "Phaser Return", 1.0f);
    processor.updateVoiceParams (processor.voiceParams);
    EXPECT_TRUE (processor.voiceParams.ensembleOn);
    EXPECT_TRUE (processor.voiceParams.phaserOn);

    struct BendCase { float range; float wheel; float octaves; };
    // pitchBend is the wheel position from −1 to 1. The bend in octaves is the wheel times the
    // range in octaves: range 10 is 12 semitones, giving 1 octave at full wheel, and range 0.77 is
    // 1 semitone, giving 1/12.
    const BendCase bends[] = { { 10.0f, 1.0f, 1.0f }, { 0.77f, 1.0f, 1.0f / 12.0f }, { 10.0f, -0.5f, -0.5f }, { 0.0f, 1.0f, 0.0f } };
    for (const auto& c : bends)
    {
        setRow (processor, "Bend Range", c.range);
        processor.pitchBend = c.wheel;
        processor.updateVoiceParams (processor.voiceParams);
        EXPECT_FLOAT_EQ (processor.voiceParams.bend, c.octaves) << c.range;
    }

    struct GlideCase { float portamento; float seconds; };
    // Portamento 0.01 still gives no glide, while 2 gives 0.022 s and 10 gives 2.502 s.
    const GlideCase glides[] = { { 0.0f, 0.0f }, { 0.01f, 0.0f }, { 2.0f, 0.022f }, { 10.0f, 2.502f } };
    for (const auto& c : glides)
    {
        setRow (processor, "Portamento", c.portamento);
        processor.updateVoiceParams (processor.voiceParams);
        EXPECT_NEAR (processor.voiceParams.glideTime, c.seconds, 1e-6f) << c.portamento;
    }
}

TEST (MirelVoiceParams, RoutesAreHeldToDirectFilter1AndFilter2)
{
    struct ClampCase { int choice; int route; };
    // Choices below 0 clamp to direct, and choices above 2 clamp to filter 2.
    const ClampCase clamps[] = { { -4, Route::direct }, { 0, Route::direct }, { 1, Route::filter1 }, { 2, Route::filter2 }, { 3, Route::filter2 }, { 40, Route::filter2 } };
    for (const auto& c : clamps)
        EXPECT_EQ (MirelProcessor::clampRoute (c.choice), c.route) << c.choice;

    // The mixer, ensemble and phaser route rows read as their choice index.
    MirelProcessor processor;
    // Route choice 0 is direct, 1 is filter 1 and 2 is filter 2. This is the same order that
    // clampRoute keeps.
    setRow (processor, "Mix 1 Route", 0.0f);
    setRow (processor, "Mix 4 Route", 2.0f);
    setRow (processor, "Mix 5 Route", 1.0f);
    setRow (processor, "Ensemble Return Route", 2.0f);
    setRow (processor, "Phaser Return Route", 1.0f);
    processor.updateVoiceParams (processor.voiceParams);
    const auto& p = processor.voiceParams;
    EXPECT_EQ (p.mix[0].route, Route::direct);
    EXPECT_EQ (p.mix[3].route, Route::filter2);
    EXPECT_EQ (p.mix[4].route, Route::filter1);
    EXPECT_EQ (p.ensembleRoute, Route::filter2);
    EXPECT_EQ (p.phaserRoute, Route::filter1);
}
