/*
 * Holds the factory program table and builds the processor's program list from it. Each row gives
 * a name and 25 values in panel units, in table order: 16 named sounds followed by 16 copies of
 * one init row, making kNumFactoryPrograms rows. bar() converts the printed 0..8 drawbar scale, so
 * bar (8) is 10 and bar (3) is 3.75. makeFactoryPrograms clamps every value into its parameter's
 * range and pairs each row with the trim at the same index in kFactoryTrims.
 */
#include "BrossvanePrograms.h"

namespace
{
// Drawbar setting on the 0..8 scale printed on the panel, in panel units 0..10.
constexpr float bar (float setting) { return setting * 1.25f; }

// The init program that fills the empty slots; volume and loPass sit outside their
// ranges and are clamped when the programs are built.
#define BROSSVANE_EMPTY_ROW \
    { "Empty", { 10, 10, 10, 0, 0, 0, 0, 0, 0.085429f, 0, 0, 10, 2, 10, 1.47542f, 0.0230402f, \
                 0.962501f, 6.33518f, 1.47542f, -5, 1.67563f, 2, 2, 0, 0 } }
} // namespace

// Values per row, in table order:
//   drawbars 16', 5 1/3', 8', 4', 2 2/3', 2', 1 3/5', 1 1/3', 1' (the second rod sounds the
//   8' pitch and the third the 5 1/3' pitch), vibrato, percussion, drive, shape, limit,
//   volume, transistor, click, size, width, mix, damp, loPass, hiPass, vibRate, vibDepth.
// With the vibrato off the depth trim alone still sways the pitch, very slowly; the rows
// without vibrato keep it at 0 so that they stay in tune.
const FactoryProgramRow kFactoryPrograms[kNumFactoryPrograms] = {
    { "Stage Organ",      { 5.471f, 2.201f, 8.381f, 8.558f, 2.861f, 8.991f, 3.321f, 2.351f, 9.591f,
                            1, 0, 11.228f, 3.571f, 4.501f, 0.4505f, 1.648f, 1.812f,
                            6.662f, 5.131f, 3.831f, 1.281f, 9.321f, 3.451f, 0.033f, -0.0141f } },
    { "Full Swell",       { bar (8), bar (8), bar (8), bar (8), bar (8), bar (8), bar (8), bar (8), bar (8),
                            3, 0, 11.6f, 4.0f, 5.0f, 0.42f, 1.2f, 1.2f,
                            7.0f, 7.0f, 1.5f, 3.0f, 9.0f, 3.0f, 0.0f, -0.01f } },
    { "Jazz Trio",        { bar (8), bar (8), bar (8), 0, 0, 0, 0, 0, 0,
                            0, 2, 11.0f, 3.5f, 6.0f, 0.45f, 1.0f, 1.9f,
                            4.0f, 5.0f, -1.5f, 3.0f, 9.2f, 3.3f, 0.0f, 0.0f } },
    { "Gospel Shout",     { bar (8), bar (8), bar (8), bar (8), 0, 0, 0, 0, bar (8),
                            3, 0, 11.8f, 5.0f, 5.0f, 0.48f, 1.4f, 2.0f,
                            6.0f, 8.0f, 0.5f, 2.0f, 9.5f, 3.0f, 0.1f, -0.005f } },
    { "Late Ballad",      { 0, bar (8), 0, bar (4), 0, 0, 0, 0, 0,
                            2, 0, 10.4f, 3.0f, 8.0f, 0.4f, 0.6f, 0.8f,
                            7.5f, 8.0f, 2.0f, 4.0f, 8.0f, 3.2f, -0.05f, -0.01f } },
    { "Soul Percussion",  { bar (8), bar (8), bar (3), 0, 0, 0, 0, 0, 0,
                            1, 1, 11.1f, 3.5f, 6.0f, 0.45f, 1.0f, 1.6f,
                            5.0f, 6.0f, 0.0f, 3.0f, 9.3f, 3.4f, 0.0f, -0.012f } },
    { "Bright Combo",     { 0, bar (8), 0, bar (8), bar (8), bar (8), bar (8), 0, 0,
                            2, 0, 11.5f, 4.5f, 6.0f, 0.4f, 2.0f, 1.5f,
                            4.5f, 6.0f, -0.5f, 1.5f, 9.8f, 3.8f, 0.0f, -0.012f } },
    { "Mellow Evening",   { 0, bar (6), 0, bar (6), 0, 0, 0, 0, 0,
                            2, 0, 10.3f, 2.5f, 8.5f, 0.45f, 0.4f, 0.6f,
                            7.0f, 7.0f, 1.0f, 5.0f, 7.5f, 3.0f, -0.1f, -0.014f } },
    { "Flute 8' & 4'",    { 0, bar (8), 0, bar (3), 0, 0, 0, 0, 0,
                            1, 0, 10.2f, 2.5f, 9.0f, 0.45f, 0.2f, 0.6f,
                            6.0f, 6.0f, 1.0f, 4.0f, 8.5f, 3.5f, 0.0f, -0.016f } },
    { "Reed Stop",        { 0, bar (8), 0, 0, bar (8), 0, bar (6), 0, 0,
                            1, 0, 10.8f, 4.0f, 7.0f, 0.42f, 0.8f, 1.0f,
                            5.5f, 5.0f, 0.5f, 3.0f, 9.0f, 3.6f, 0.0f, -0.014f } },
    { "Blues Growl",      { bar (8), bar (8), bar (8), bar (6), 0, 0, 0, 0, 0,
                            3, 0, 12.0f, 6.0f, 5.0f, 0.47f, 1.5f, 2.2f,
                            5.0f, 7.0f, -0.5f, 3.5f, 8.8f, 3.2f, 0.05f, -0.008f } },
    { "Rock Overdrive",   { bar (8), bar (8), bar (8), bar (8), 0, 0, 0, 0, 0,
                            3, 0, 12.0f, 8.0f, 6.0f, 0.5f, 2.0f, 2.0f,
                            5.5f, 9.0f, -1.0f, 2.5f, 9.0f, 3.6f, 0.15f, 0.0f } },
    { "Chapel Principal", { bar (8), bar (8), bar (4), bar (7), bar (4), bar (6), 0, bar (3), bar (6),
                            0, 0, 10.5f, 3.0f, 8.0f, 0.42f, 0.5f, 0.5f,
                            9.5f, 9.0f, 3.0f, 2.0f, 9.0f, 2.5f, 0.0f, 0.0f } },
    { "Theatre Tibia",    { bar (8), bar (8), 0, bar (8), 0, bar (8), 0, 0, bar (8),
                            3, 0, 10.6f, 3.0f, 7.0f, 0.44f, 0.6f, 0.8f,
                            8.0f, 9.0f, 2.5f, 3.0f, 8.6f, 3.0f, -0.15f, 0.0f } },
    { "Bebop Click",      { 0, bar (8), 0, 0, 0, 0, 0, 0, 0,
                            0, 2, 11.0f, 3.5f, 6.5f, 0.45f, 1.0f, 2.5f,
                            3.5f, 5.0f, -2.0f, 3.0f, 9.4f, 3.4f, 0.0f, 0.0f } },
    { "Sixties Combo",    { 0, bar (8), 0, 0, bar (8), 0, bar (8), 0, bar (8),
                            2, 0, 11.4f, 4.0f, 6.0f, 0.42f, 2.0f, 0.4f,
                            4.0f, 6.0f, -1.0f, 1.0f, 10.0f, 4.0f, 0.1f, -0.01f } },
    BROSSVANE_EMPTY_ROW, BROSSVANE_EMPTY_ROW, BROSSVANE_EMPTY_ROW, BROSSVANE_EMPTY_ROW,
    BROSSVANE_EMPTY_ROW, BROSSVANE_EMPTY_ROW, BROSSVANE_EMPTY_ROW, BROSSVANE_EMPTY_ROW,
    BROSSVANE_EMPTY_ROW, BROSSVANE_EMPTY_ROW, BROSSVANE_EMPTY_ROW, BROSSVANE_EMPTY_ROW,
    BROSSVANE_EMPTY_ROW, BROSSVANE_EMPTY_ROW, BROSSVANE_EMPTY_ROW, BROSSVANE_EMPTY_ROW,
};

#undef BROSSVANE_EMPTY_ROW

// Called once from the processor's constructor; setCurrentProgram and getProgramName then work
// only on the returned copy.
juce::Array<Program> makeFactoryPrograms()
{
    juce::Array<Program> programs;
    // All 32 slots are reserved up front, so the adds below do not reallocate.
    programs.ensureStorageAllocated (kNumFactoryPrograms);
    for (int r = 0; r < kNumFactoryPrograms; ++r)
    {
        // A fresh Program has zero values and a trim of 1, but every value and the trim are
        // overwritten below.
        Program p;
        p.name = kFactoryPrograms[r].name;
        // i is both the parameter row for clamping and the slot in values, so each row's order
        // must match kParameterTable. Clamping runs from the smaller to the larger end, so for
        // limit (10 down to 4) a 12 becomes 10 and a 3 becomes 4.
        for (int i = 0; i < kNumParameters; ++i)
            p.values[i] = clampToParameterRange (i, kFactoryPrograms[r].values[i]);
        // kFactoryTrims is indexed by the same row number, so its order must follow
        // kFactoryPrograms.
        p.trim = kFactoryTrims[r];
        programs.add (p);
    }
    return programs;
}
