#pragma once

#include "BlepOscillator.h"
#include "Lanes.h"

// One oscillator of four voices side by side, for AVX kernels: lane j is voice j's copy.
// A step runs in lanes where BlepOscillator::process makes no correction; a lane that syncs,
// has a step <= 0, or wraps or crosses the pulse's middle in a wave corrected there takes
// its step through BlepOscillator itself.
struct OscillatorLanes
{
    Double4 phase;
    Float4 pending;
    int active = 0xf; // the lanes that hold an oscillator

    // BlepOscillator::process of every lane: inc, the sync fractions (< 0: none) and the
    // outputs; the returns go to wraps where wantWraps, else wraps is left unset.
    LANES_AVX Float4 process (Double4 inc, Waveform wave, Float4 sync, bool wantWraps, Float4& wraps)
    {
        const Double4 stepped = phase + inc;
        // Lanes that do not wrap keep stepped, as stepped - floor (stepped) would; the test
        // is a branch, so that the phase's chain is the addition alone.
        const int wrapped = laneBits (stepped >= Double4 (1.0));
        const Double4 newPhase = wrapped == 0 ? stepped : stepped - floor (stepped);
        int lanes = (~laneBits (inc > Double4 (0.0)) | laneBits (sync >= Float4 (0.0f))) & 0xf;
        if (wantWraps || wave == Waveform::SawUp || wave == Waveform::SawDown || wave == Waveform::Pulse)
            lanes |= wrapped;
        if (wave == Waveform::Pulse)
            lanes |= laneBits (phase < Double4 (0.5)) & laneBits (newPhase >= Double4 (0.5));

        const Float4 out = pending * Float4 (5.0f);
        const Double4 oldPhase = phase;
        const Float4 oldPending = pending;
        phase = newPhase;
        pending = BlepOscillator::waveValue (wave, newPhase, 0.5);
        if (wantWraps)
            wraps = Float4 (-1.0f);
        lanes &= active;
        if (lanes == 0)
            return out;

        // The lanes that need BlepOscillator, through memory.
        Lane l;
        oldPhase.store (l.phase);
        oldPending.store (l.pending);
        inc.store (l.inc);
        sync.store (l.sync);
        out.store (l.out);
        phase.store (l.newPhase);
        pending.store (l.newPending);
        (wantWraps ? wraps : Float4 (-1.0f)).store (l.wraps);
        stepLanes (l, lanes, wave);
        phase = Double4::load (l.newPhase);
        pending = Float4::load (l.newPending);
        if (wantWraps)
            wraps = Float4::load (l.wraps);
        return Float4::load (l.out);
    }

private:
    struct Lane
    {
        double phase[4], inc[4], newPhase[4];
        float pending[4], sync[4], out[4], newPending[4], wraps[4];
    };

    // BlepOscillator::process on each lane set in lanes.
    [[gnu::noinline]] static void stepLanes (Lane& l, int lanes, Waveform wave)
    {
        for (int j = 0; j < 4; ++j)
            if ((lanes >> j) & 1)
            {
                BlepOscillator o;
                o.phase = l.phase[j];
                o.pending = l.pending[j];
                l.wraps[j] = o.process (l.inc[j], wave, l.sync[j], l.out[j]);
                l.newPhase[j] = o.phase;
                l.newPending[j] = o.pending;
            }
    }
};
