/*
 * Builds the table of every parameter as constexpr rows: id, display name, range, default, display
 * start and end, and an optional comma-separated list of choice labels. Two helpers fill each row.
 * row uses the range itself as the display span. rowWithTravel takes a separate display start and
 * end, which may run opposite to the range.
 */
#include "VantleParameters.h"

namespace
{
    // Five labels for values 0 to 4, so the octave rows' default of 2 shows as 0.
    constexpr const char* kOctaves = "-2,-1,0,+1,+2";
    // Four labels for values 0 to 3, so a default of 1 shows as Saw.
    constexpr const char* kWaves = "Sine,Saw,Tri,Pulse";

    // Rows without labels get the empty choices string.
    constexpr ParameterInfo row (const char* id, const char* name, float min, float max, float def,
                                 const char* choices = "")
    {
        // min and max are passed again where rowWithTravel passes displayStart and displayEnd, so
        // the displayed span equals the range.
        return { id, name, min, max, def, min, max, choices };
    }

    // The display ends may be reversed or may differ from the range, as with glide's range of -1.5
    // to 8 and display from 0 to -1.5.
    constexpr ParameterInfo rowWithTravel (const char* id, const char* name, float min, float max, float def,
                                           float displayStart, float displayEnd)
    {
        // Such rows never carry choice labels.
        return { id, name, min, max, def, displayStart, displayEnd, "" };
    }
}

// One row per parameter, kNumParameters in all. A labelled row's range 0 to n-1 matches its n
// labels, as with seqDest's 0 to 7 and its eight labels.
const std::array<ParameterInfo, kNumParameters> kParameterTable { {
    row ("osc1Octave", "Osc 1 Octave", 0.0f, 4.0f, 2.0f, kOctaves),
    row ("osc1Wave", "Osc 1 Wave", 0.0f, 3.0f, 1.0f, kWaves),
    row ("osc2Octave", "Osc 2 Octave", 0.0f, 4.0f, 2.0f, kOctaves),
    row ("osc2Wave", "Osc 2 Wave", 0.0f, 3.0f, 1.0f, kWaves),
    rowWithTravel ("oscMix", "Osc Mix", 0.0f, 10.0f, 5.55f, 10.0f, 0.0f),
    rowWithTravel ("osc2Tune", "Osc 2 Tune", 0.0f, 0.042f, 0.004f, 0.0f, 0.041667f),
    row ("osc2Note", "Osc 2 Note", 0.0f, 1.0f, 0.425f),
    row ("vibRate", "Vibrato Rate", -4.0f, -0.5f, -1.936f),
    row ("vibAmount", "Vibrato Amount", 0.0f, 0.14f, 0.031f),
    row ("vibDelay", "Vibrato Delay", 0.0f, 30.0f, 10.05f),
    row ("vibFilter", "Vibrato Filter", 0.0f, 0.8f, 0.0f),
    row ("sync", "Sync", 0.0f, 1.0f, 1.0f, "On,Off"),
    row ("syncSweep", "Sync Sweep", 0.0f, 3.0f, 1.02f),
    rowWithTravel ("filterEnv", "Filter Env", 0.0f, 10.0f, 7.6f, 10.0f, 0.0f),
    row ("cutoff", "Cutoff", 0.0f, 10.0f, 7.0f),
    row ("resonance", "Resonance", 0.0f, 9.0f, 8.95f),
    row ("peak", "Peak", 0.0f, 10.0f, 0.0f),
    row ("width", "Width", 0.0f, 2.0f, 0.8f),
    rowWithTravel ("widthEnv", "Width Env", 0.0f, 10.0f, 7.85f, 10.0f, 0.0f),
    row ("flangeRate", "Flange Rate", -10.0f, -1.0f, -8.29f),
    row ("flangeMod", "Flange Mod", 0.0f, 7.0f, 1.89f),
    row ("flangeTone", "Flange Tone", 0.001f, 0.01f, 0.006f),
    row ("flangeFeedback", "Flange Feedback", 0.0f, 9.0f, 3.06f),
    row ("flangeAmount", "Flange Amount", 0.0f, 10.0f, 8.95f),
    row ("echoDelay", "Echo Delay", 0.05f, 0.68f, 0.384f),
    row ("echoRepeat", "Echo Repeat", 0.0f, 8.5f, 3.99f),
    row ("echoAmount", "Echo Amount", 0.0f, 5.0f, 2.3f),
    row ("filterAttack", "Filter Attack", -4.0f, 10.0f, -0.64f),
    row ("filterDecay", "Filter Decay", 0.0f, 10.0f, 7.95f),
    row ("filterSustain", "Filter Sustain", 0.0f, 10.0f, 7.35f),
    row ("filterRelease", "Filter Release", 0.0f, 10.0f, 7.75f),
    row ("filterVelocity", "Filter Velocity", 0.0f, 10.0f, 4.5f),
    row ("ampAttack", "Amp Attack", -4.0f, 10.0f, 0.62f),
    row ("ampDecay", "Amp Decay", 0.0f, 10.0f, 7.85f),
    row ("ampSustain", "Amp Sustain", 0.0f, 10.0f, 3.25f),
    row ("ampRelease", "Amp Release", 0.0f, 10.0f, 6.2f),
    row ("ampVelocity", "Amp Velocity", 0.0f, 10.0f, 5.6f),
    row ("volume", "Volume", 0.0f, 7.0f, 2.62f),
    row ("retrigger", "Retrigger", 0.0f, 10.0f, 0.0f),
    row ("priority", "Priority", 0.0f, 10.0f, 0.0f),
    rowWithTravel ("glide", "Glide", -1.5f, 8.0f, -0.18f, 0.0f, -1.5f),
    row ("mono", "Mono", 0.0f, 10.0f, 0.0f),
    row ("seqDest", "Seq Destination", 0.0f, 7.0f, 5.0f, "Off,Osc1,Osc2,Both Osc,Amp,Filter,Width,Ring"),
    row ("seqRate", "Seq Rate", 1.0f, 64.0f, 32.0f),
    row ("seqTrigger", "Seq Trigger", 0.0f, 1.0f, 1.0f, "Bpm,Keyed"),
    row ("seqPulse", "Seq Pulse Length", 0.0f, 3.0f, 1.17f),
    row ("seqDecay", "Seq Decay", 2.5f, 5.0f, 4.28f),
    row ("step1", "Step 1", -2.0f, 2.0f, -1.9f),
    row ("step2", "Step 2", -2.0f, 2.0f, -1.62f),
    row ("step3", "Step 3", -2.0f, 2.0f, -1.14f),
    row ("step4", "Step 4", -2.0f, 2.0f, -0.5f),
    row ("step5", "Step 5", -2.0f, 2.0f, -0.24f),
    row ("step6", "Step 6", -2.0f, 2.0f, -0.06f),
    row ("step7", "Step 7", -2.0f, 2.0f, -1.82f),
    row ("step8", "Step 8", -2.0f, 2.0f, -0.9f),
} };
