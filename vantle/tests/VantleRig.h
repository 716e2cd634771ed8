#pragma once

#include "RenderHarness.h"
#include "VantleTestParameters.h"

#include <utility>

// The render harness on a VantleProcessor; parameters set by row of the parameter table.
struct VantleRig : RenderHarness<VantleProcessor>
{
    using RenderHarness::RenderHarness;

    void set (int row, float value) { setPlain (processor, row, value); }

    // One sine oscillator through an open filter, no effects, flat envelopes.
    void cleanSine()
    {
        using namespace VantleRow;
        const std::pair<int, float> values[] = {
            { osc1Octave, 2 }, { osc1Wave, 0 }, { osc2Octave, 2 }, { osc2Wave, 0 }, { oscMix, 10 },
            { osc2Tune, 0 }, { osc2Note, 0 }, { vibAmount, 0 }, { vibFilter, 0 }, { VantleRow::sync, 1 },
            { filterEnv, 5 }, { cutoff, 10 }, { resonance, 0 }, { VantleRow::peak, 0 }, { width, 0 }, { widthEnv, 5 },
            { flangeAmount, 0 }, { echoAmount, 0 }, { filterVelocity, 0 }, { ampVelocity, 0 },
            { ampAttack, 0 }, { ampDecay, 0 }, { ampSustain, 10 }, { ampRelease, 0 }, { volume, 4 },
            { glide, 8 }, { mono, 0 }, { retrigger, 0 }, { priority, 0 }, { seqDest, 0 }, { seqTrigger, 0 },
        };
        for (auto [row, value] : values)
            set (row, value);
        processor.trim = 1.0f;
    }
};
