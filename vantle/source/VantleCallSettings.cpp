/*
 * Derives the per-call envelope and one-pole coefficients from the snapshot and the rate. The memo
 * recomputes them only when one of the ten knobs involved, or the rate, changes.
 */
#include "VantleCallSettings.h"

#include "VantleDsp.h"

VantleCallSettings callSettingsFor (const VantleParameterSnapshot& s, double rate)
{
    VantleCallSettings c;
    const float sr = (float) rate;
    c.envelopes[0].setup (s.ampAttack, s.ampDecay, s.ampSustain, s.ampRelease, rate);
    c.envelopes[1].setup (s.filterAttack, s.filterDecay, s.filterSustain, s.filterRelease, rate);
    // Pulse envelope: no attack and no sustain, decaying and releasing at seqDecay.
    c.envelopes[2].setup (0.0f, s.seqDecay, 0.0f, s.seqDecay, rate);
    c.glide = VantleDsp::onePoleCoefficient (s.glideRate, sr);
    // Fixed smoothers: 440 * 2^-3 = 55 Hz for the filter offset and 110 Hz for the ring pitch.
    c.filterOffset = VantleDsp::onePoleCoefficient (440.0f * std::exp2 (-3.0f), sr);
    c.ringPitch = VantleDsp::onePoleCoefficient (440.0f * std::exp2 (-2.0f), sr);
    return c;
}

const VantleCallSettings& VantleCallMemo::operator() (const VantleParameterSnapshot& s, double newRate)
{
    const std::array<float, 10> now { s.ampAttack, s.ampDecay, s.ampSustain, s.ampRelease,
                                      s.filterAttack, s.filterDecay, s.filterSustain, s.filterRelease,
                                      s.seqDecay, s.glideRate };
    using namespace VantleVectorMath;
    // now != inputs, four floats at a time
    const Mask4 moved = (load (now.data()) != load (inputs.data())) | (load (now.data() + 4) != load (inputs.data() + 4));
    // Entries 8 and 9 lie outside the two four-float loads, so they are compared on their own. The
    // -1e30 first input and the zero rate force a recompute on the first call. A NaN knob compares
    // unequal, so it recomputes on every call.
    if (anyLane (moved) || now[8] != inputs[8] || now[9] != inputs[9] || newRate != rate)
    {
        inputs = now;
        rate = newRate;
        settings = callSettingsFor (s, newRate);
    }
    return settings;
}
