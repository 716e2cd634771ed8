/*
 * Checks how updateVoiceParams turns the processor's raw parameter rows into the VoiceParams block
 * that voices read: rounded tune steps, integer wave and voice counts, the sparse modulation
 * matrix lists, effect on/off flags, bend, glide time and mixer and effect routes. Each test
 * writes rows by name through setRow, calls updateVoiceParams on the processor's own voiceParams,
 * then compares fields against worked numbers.
 */
#include "MirelProcessor.h"

#include <gtest/gtest.h>

// What the voice parameters make of the parameter rows: tune ranges, waves and counts, the
// matrix lists, the effect switches, bend and glide, and the routes.

using namespace mirel;

namespace
{
// Looks a row up by its display name, writes it by index and returns what rawParameters holds
// afterwards, so a caller can see the stored value rather than the one it asked for.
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
    // Range 0 rounds the tune to whole octaves (0.6 to 1, -0.5 to -1, 0.4 to 0), range 1 to
    // semitones (0.6 x 12 = 7.2 to 7/12, -0.3 x 12 = -3.6 to -4/12), and range 2 passes 0.6
    // through unchanged.
    const Case cases[] = { { 0.6f, 0.0f, 1.0f }, { -0.5f, 0.0f, -1.0f }, { 0.4f, 0.0f, 0.0f }, { 0.6f, 1.0f, 7.0f / 12.0f },
                           { -0.3f, 1.0f, -4.0f / 12.0f }, { 0.6f, 2.0f, 0.6f } };
    for (const auto& c : cases)
    {
        setRow (processor, "Osc 2 Tune", c.tune);
        setRow (processor, "Osc 2 Tune Range", c.range);
        processor.updateVoiceParams (processor.voiceParams);
        EXPECT_NEAR (processor.voiceParams.osc[1].tune, c.expected, 1e-6f) << c.tune << " range " << c.range;
    }

    // Fractional choice values end up at the lower index here: wave 0.9 gives 0, voices 4.4 give
    // 4, and routing 4.9 still reads as parallel.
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
    EXPECT_EQ (p.osc3Octave, -2.0f);
    EXPECT_FALSE (p.series);
    EXPECT_TRUE (p.mono);
}

TEST (MirelVoiceParams, MatrixListsHoldTheNonZeroCellsInSourceOrder)
{
    MirelProcessor processor;
    const auto& map = MirelProcessor::getModuleIndexMap();
    // Every main (11 x 11) and pan (11 x 5) cell is zeroed first so that only the three cells set
    // below reach the lists.
    for (int r = 0; r < 11 * 11; ++r)
        processor.setParameterByIndex (map[MirelModule::mainMatrix] + r, 0.0f);
    for (int r = 0; r < 11 * 5; ++r)
        processor.setParameterByIndex (map[MirelModule::panMatrix] + r, 0.0f);

    // Amounts are stored as the row value over 100 (4 to 0.04, -37 to -0.37); Env 1 lands first as
    // source 0 ahead of S&H as source 7, whatever order the rows were set in.
    setRow (processor, "S&H > Osc 2 Pitch", 4.0f);
    setRow (processor, "Env 1 > Mix 5 Level", -37.0f);
    setRow (processor, "Mod Wheel > Mix 5 Pan", 99.0f);
    processor.updateVoiceParams (processor.voiceParams);

    const auto& main = processor.voiceParams.mainMatrix;
    ASSERT_EQ (main.size(), 2u);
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
    // Filling all 121 cells grows the list to its full size while data() stays at the same
    // address, so the storage was already large enough.
    for (int r = 0; r < 11 * 11; ++r)
        processor.setParameterByIndex (map[MirelModule::mainMatrix] + r, 10.0f);
    processor.updateVoiceParams (processor.voiceParams);
    EXPECT_EQ (processor.voiceParams.mainMatrix.size(), 121u);
    EXPECT_EQ (processor.voiceParams.mainMatrix.data(), storage);
}

TEST (MirelVoiceParams, EffectSwitchesBendAndGlide)
{
    MirelProcessor processor;
    // All ten sends start at zero so that only the sends set below decide the switches.
    for (int j = 1; j <= 5; ++j)
    {
        setRow (processor, ("Mix " + juce::String (j) + " Ensemble Send").toRawUTF8(), 0.0f);
        setRow (processor, ("Mix " + juce::String (j) + " Phaser Send").toRawUTF8(), 0.0f);
    }
    // An effect is expected on only when its return and at least one mixer send are both non-zero.
    setRow (processor, "Ensemble Return", 5.0f);
    setRow (processor, "Phaser Return", 0.0f);
    setRow (processor, "Mix 3 Phaser Send", 2.0f);
    processor.updateVoiceParams (processor.voiceParams);
    EXPECT_FALSE (processor.voiceParams.ensembleOn); // a return without a send
    EXPECT_FALSE (processor.voiceParams.phaserOn);   // a send without a return
    setRow (processor, "Mix 2 Ensemble Send", 0.5f);
    setRow (processor, "Phaser Return", 1.0f);
    processor.updateVoiceParams (processor.voiceParams);
    EXPECT_TRUE (processor.voiceParams.ensembleOn);
    EXPECT_TRUE (processor.voiceParams.phaserOn);

    struct BendCase { float range; float wheel; float octaves; };
    // Range 10 with full wheel gives one octave, range 0.77 gives one semitone (1/12), half wheel
    // down gives -0.5, and range 0 gives no bend at all.
    const BendCase bends[] = { { 10.0f, 1.0f, 1.0f }, { 0.77f, 1.0f, 1.0f / 12.0f }, { 10.0f, -0.5f, -0.5f }, { 0.0f, 1.0f, 0.0f } };
    for (const auto& c : bends)
    {
        setRow (processor, "Bend Range", c.range);
        processor.pitchBend = c.wheel;
        processor.updateVoiceParams (processor.voiceParams);
        EXPECT_FLOAT_EQ (processor.voiceParams.bend, c.octaves) << c.range;
    }

    struct GlideCase { float portamento; float seconds; };
    // Portamento 0 and 0.01 both give no glide; 2 gives 0.022 s and 10 gives 2.502 s.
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
    // clampRoute holds any choice to the three routes: negatives and 0 go direct, 1 goes to filter
    // 1, and 2 or more go to filter 2.
    const ClampCase clamps[] = { { -4, Route::direct }, { 0, Route::direct }, { 1, Route::filter1 }, { 2, Route::filter2 }, { 3, Route::filter2 }, { 40, Route::filter2 } };
    for (const auto& c : clamps)
        EXPECT_EQ (MirelProcessor::clampRoute (c.choice), c.route) << c.choice;

    // The mixer, ensemble and phaser route rows read as their choice index.
    MirelProcessor processor;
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
