#pragma once

#include "VantleEnvelope.h"
#include "VantleSnapshot.h"

#include <array>

// The envelopes' and smoothers' coefficients of one render call: the amp, filter and pulse
// envelopes' (their stages and values unused), the glide's, the filter offset's and the
// ring pitch's one-pole coefficients.
struct VantleCallSettings
{
    std::array<VantleEnvelope, 3> envelopes {};
    float glide = 0.0f, filterOffset = 0.0f, ringPitch = 0.0f;
};

VantleCallSettings callSettingsFor (const VantleParameterSnapshot& s, double rate);

// The last settings, recomputed only when the knobs behind them (or the rate) change.
struct VantleCallMemo
{
    std::array<float, 10> inputs { -1.0e30f };
    double rate = 0.0;
    VantleCallSettings settings;

    const VantleCallSettings& operator() (const VantleParameterSnapshot& s, double newRate);
};
