/*
 * Checks the static table that lays out the panel: how many controls of each kind it holds, and
 * that its rows run top to bottom, then left to right. Every parameter must be reachable from
 * exactly one place. Image sizes and frame counts must fit each kind. Each choice must have one
 * lamp and one key. Chosen rows must have their expected positions and bindings. The helpers find
 * rows by kind and top-left position, and turn parameter names into row indices.
 */
#include "MirelProcessor.h"
#include "editor/ArtControl.h"
#include "editor/MirelControlTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
// Wrapping the C-string kind in juce::String makes == compare text, not pointers.
juce::String kindOf (const ControlInfo& r) { return r.kind; }

int rowOf (const char* name) { return MirelProcessor::findParameterRow (name); }

// Returns the first row of that kind at that position, or nullptr. For the two meters sharing a
// place, this is the one with subIndex 0.
const ControlInfo* at (const char* kind, int x, int y)
{
    for (auto& r : kControlTable)
        if (kindOf (r) == kind && r.x == x && r.y == y)
            return &r;
    return nullptr;
}
} // namespace

TEST (MirelControlTable, KindsAndOrder)
{
    // juce::String keys make the map count kinds by their text.
    std::map<juce::String, int> kinds;
    for (auto& r : kControlTable)
        ++kinds[r.kind];
    const std::map<juce::String, int> expected { { "led", 168 }, { "knob", 40 }, { "fader", 37 }, { "button", 5 },
                                                 { "levels", 2 }, { "vtop", 2 }, { "vbottom", 2 }, { "vinner", 2 },
                                                 { "meter", 2 }, { "matrix", 2 }, { "name", 1 }, { "scope", 1 } };
    EXPECT_EQ (kinds, expected);

    // Rows must be in raster order. The only position two rows may share is the meter pair, with
    // subIndex 0 before 1.
    for (size_t i = 1; i < kControlTable.size(); ++i)
    {
        const auto& a = kControlTable[i - 1];
        const auto& b = kControlTable[i];
        EXPECT_TRUE (a.y < b.y || (a.y == b.y && a.x <= b.x)) << "row " << i;
        if (a.y == b.y && a.x == b.x)
            EXPECT_TRUE (kindOf (a) == "meter" && a.subIndex == 0 && b.subIndex == 1) << "row " << i;
    }
}

TEST (MirelControlTable, EveryParameterHasExactlyOnePlace)
{
    std::map<int, int> places; // row -> number of knob, fader, vernier or matrix/level places
    std::set<int> ledRows;
    for (auto& r : kControlTable)
    {
        const auto kind = kindOf (r);
        // A matrix row covers 11 lines of subIndex columns of consecutive parameters, e.g. 11 * 11
        // = 121 for the main matrix and 11 * 5 = 55 for the pan matrix. A levels row covers 16
        // consecutive parameters.
        if (kind == "matrix")
            for (int i = 0; i < 11 * r.subIndex; ++i)
                ++places[r.parameterRow + i];
        else if (kind == "levels")
            for (int i = 0; i < 16; ++i)
                ++places[r.parameterRow + i];
        else if (kind == "led")
            ledRows.insert (r.parameterRow);
        else if (r.parameterRow >= 0)
            ++places[r.parameterRow];
    }
    for (int row : ledRows)
        ++places[row];

    // Each parameter must appear exactly once. The size check then catches any key outside
    // 0..kNumParameters-1.
    for (int row = 0; row < kNumParameters; ++row)
        EXPECT_EQ (places[row], 1) << kParameterTable[(size_t) row].name;
    EXPECT_EQ ((int) places.size(), kNumParameters);
}

TEST (MirelControlTable, SizesStripsAndFramesFollowTheKind)
{
    // w and h are the control's size on the panel, one frame high. For strips that is the image
    // height over the frame count (1708 / 61 = 28), while the faders are 60 tall from a 72-pixel
    // image.
    struct Strip { int w, h, frames; };
    const std::map<juce::String, Strip> strips {
        { "Def2_knob_sm_png", { 28, 28, 61 } }, { "default_knob_sm_png", { 28, 28, 61 } },
        { "default_TinyKnob_png", { 20, 20, 61 } }, { "default_Knob60_png", { 60, 60, 61 } },
        { "default_xslider_png", { 25, 60, 1 } }, { "default_Bslider_png", { 25, 60, 1 } },
        { "default_TinyLED_png", { 8, 8, 2 } }, { "default_buttonTiny_png", { 12, 8, 2 } },
        { "default_VernierTop_png", { 90, 90, 31 } }, { "default_VernierBottom_png", { 90, 90, 31 } },
        { "default_VernierInner_png", { 60, 60, 61 } }, { "default_Meter_png", { 84, 84, 61 } },
        { "default_MeterLower_png", { 84, 84, 61 } }, { "Def2_OScilBG_png", { 90, 90, 1 } },
    };
    for (auto& r : kControlTable)
    {
        const auto kind = kindOf (r);
        const juce::String image (r.imageName);
        // Only matrix, levels and name rows draw no image. Levels rows count 16 frames and the
        // others 1.
        if (image.isEmpty())
        {
            EXPECT_TRUE (kind == "matrix" || kind == "levels" || kind == "name") << kind;
            EXPECT_EQ (r.frames, kind == "levels" ? 16 : 1);
            continue;
        }
        auto it = strips.find (image);
        ASSERT_NE (it, strips.end()) << image;
        EXPECT_EQ (r.width, it->second.w) << image << " at " << r.x << "," << r.y;
        EXPECT_EQ (r.height, it->second.h) << image << " at " << r.x << "," << r.y;
        EXPECT_EQ (r.frames, it->second.frames) << image;
        // A row carries a command exactly when it is a button.
        EXPECT_EQ (juce::String (r.command).isNotEmpty(), kind == "button");
        // subIndex is used only by lamps, meters, levels and matrices; every other kind leaves it
        // at -1.
        if (kind != "led" && kind != "meter" && kind != "levels" && kind != "matrix")
            EXPECT_EQ (r.subIndex, -1) << kind << " at " << r.x << "," << r.y;
    }
}

TEST (MirelControlTable, EachChoiceHasALampAndAKey)
{
    std::map<std::pair<int, int>, std::pair<int, int>> pairs; // (row, choice) -> (lamps, keys)
    for (auto& r : kControlTable)
        if (kindOf (r) == "led")
        {
            // A TinyLED row counts as the lamp and any other led row as the key. A subIndex of -1
            // marks a parameter with no choice list; otherwise it must index into that list.
            auto& p = pairs[{ r.parameterRow, r.subIndex }];
            (juce::String (r.imageName) == "default_TinyLED_png" ? p.first : p.second) += 1;
            if (r.subIndex >= 0)
                EXPECT_LT (r.subIndex, MirelProcessor::getChoiceList (r.parameterRow).size());
            else
                EXPECT_TRUE (MirelProcessor::getChoiceList (r.parameterRow).isEmpty());
        }
    // 84 distinct pairs, each with one lamp and one key, account for all 168 led rows.
    EXPECT_EQ (pairs.size(), 84u);
    for (auto& [key, counts] : pairs)
        EXPECT_EQ (counts, std::make_pair (1, 1)) << kParameterTable[(size_t) key.first].name << " " << key.second;
}

TEST (MirelControlTable, PlacesOfTheNamedRows)
{
    struct Case { const char* kind; int x, y; const char* param; int sub; const char* command; };
    const Case cases[] = {
        { "name", 251, 16, nullptr, -1, "patchMenu" },
        { "scope", 420, 25, nullptr, -1, "" },
        { "button", 150, 28, nullptr, -1, "copy" },
        { "button", 210, 28, nullptr, -1, "loadBank" },
        { "levels", 530, 35, "Osc 3 Red 1", 0, "" },
        { "levels", 530, 83, "Osc 3 Green 1", 1, "" },
        { "vtop", 256, 45, "Osc 2 Detune", -1, "" },
        { "vbottom", 66, 47, "Osc 1 Wave", -1, "" },
        { "vinner", 271, 61, "Osc 2 Tune", -1, "" },
        { "meter", 364, 232, nullptr, 0, "" },
        { "matrix", 69, 341, "Env 1 > Osc 1 Pitch", 11, "" },
        { "matrix", 289, 341, "Env 1 > Mix 1 Pan", 5, "" },
        { "knob", 154, 104, "Noise Colour", -1, "" },
        { "knob", 375, 243, "Volume", -1, "" },
        { "knob", 166, 225, "Mix 5 Pan", -1, "" },
        { "knob", 610, 506, "Reverb Mix", -1, "" },
        { "fader", 611, 246, "LFO 4 Rate", -1, "" },
        { "fader", 723, 276, "Filter 2 Resonance", -1, "" },
        { "fader", 455, 478, "Env 3 Release", -1, "" },
        { "led", 40, 83, "Osc 1 Voices", 4, "" },
        { "led", 56, 83, "Osc 1 Voices", 4, "" },
        { "led", 491, 205, "LFO 1 Wave", 3, "" },
        { "led", 571, 255, "LFO 4 Wave", 0, "" },
        { "led", 431, 196, "S&H Wave", 5, "" },
        { "led", 700, 259, "Filter Routing", -1, "" },
        { "led", 730, 482, "Note Priority", 3, "" },
    };
    for (auto& c : cases)
    {
        // Each case checks the row's parameter (-1 where param is null), its subIndex and its
        // command. For matrices, subIndex is the column count and parameterRow the first cell.
        const auto* r = at (c.kind, c.x, c.y);
        ASSERT_NE (r, nullptr) << c.kind << " at " << c.x << "," << c.y;
        EXPECT_EQ (r->parameterRow, c.param != nullptr ? rowOf (c.param) : -1) << c.kind << " at " << c.x << "," << c.y;
        EXPECT_EQ (r->subIndex, c.sub) << c.kind << " at " << c.x << "," << c.y;
        EXPECT_EQ (juce::String (r->command), c.command);
    }
    const auto* name = at ("name", 251, 16);
    // Exact bounds: the name field is 117x19, and the main matrix is 220x198, which is 11 lines of
    // 18 pixels.
    EXPECT_EQ (juce::Rectangle<int> (name->x, name->y, name->width, name->height), juce::Rectangle<int> (251, 16, 117, 19));
    const auto* main = at ("matrix", 69, 341);
    EXPECT_EQ (std::make_pair (main->width, main->height), std::make_pair (220, 198));
}

TEST (MirelControlTable, CommandTooltipsCoverEveryButton)
{
    // Each button's command must have exactly one tooltip entry.
    const auto& tips = ArtControl::commandTooltips();
    for (auto& r : kControlTable)
        if (kindOf (r) == "button")
            EXPECT_EQ (tips.count (r.command), 1u) << r.command;
}
