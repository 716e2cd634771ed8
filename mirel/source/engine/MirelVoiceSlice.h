#pragma once

#include "MirelVoice.h"

namespace mirel
{
// What the steps of Voice::renderSlice hand on to the steps after them: the per-sample
// rows of one slice, each padded with zeros to a multiple of four samples, and what the
// slice's plan found (which matrix rows are read and written, which mixer channels can
// sound, which sums and filters run).
struct Voice::Slice
{
    static constexpr int kLength = Voice::kSliceLength;

    int start = 0;                            // the first sample in the block
    int length = 0, padded = 0;

    float amp[kLength];
    float envelope[3][kLength];
    float source[kMatrixSources][kLength];     // the rows some matrix cell reads
    float mainSum[kMainDestinations][kLength]; // the rows some matrix cell writes
    float panSum[kPanDestinations][kLength];
    unsigned sourcesRead = 0;                 // bit e: some cell reads source e
    unsigned mainMoved = 0, panMoved = 0;     // bit d: row d is written (else it is 0)

    // The mixer channels that can sound, in order; a level or pan that no cell moves is
    // fixed for the slice, and a fixed level of 0 is silent.
    int channels[kMixChannels];
    int channelCount = 0;
    float fixedLevel[kMixChannels], fixedPan[kMixChannels];
    bool levelMoves[kMixChannels], panMoves[kMixChannels];
    int ringA = 0, ringB = 0;
    bool ringHeard = false, noiseHeard = false;

    float increment[3][kLength];              // Osc 1..3 in cycles per sample
    bool incrementFixed[3] {};                // row [o][0] holds for the whole slice
    bool reset[kLength];                      // Osc 2's hard sync before the sample

    float signal[kMixChannels][kLength];      // o1, o2, o3, noise, ring
    float osc3Half[kLength];

    int refreshAt[kLength / 8 + 1];           // samples where coefficients and harmonics refresh
    int refreshes = 0;

    float sums[3][2][kLength];                // [route][side]: direct, Filter 1 in, Filter 2 in
    float ensembleIn[2][kLength], phaserIn[2][kLength];
    bool routeFed[3] = { true, false, false };  // the sums something adds into (direct always)
    bool atRest[2] = { true, true };          // a filter that neither moved nor was fed yet

    // The filters' coefficients in force in each run: [0] those at the slice's start (set
    // where a run starts before the first refresh), [r + 1] those from refresh r on.
    FilterLaneCoefficients tuned[kLength / 8 + 2][2];
    // The filters' lanes, taken from their channels when a filter first runs in the slice.
    FilterLanes pairs[2];
    bool loaded[2] = { false, false };
    float filtered[2][2][kLength];            // [filter][side]

    float mainAt (int row, int k) const noexcept { return (mainMoved >> row & 1u) != 0 ? mainSum[row][k] : 0.0f; }
};
}
