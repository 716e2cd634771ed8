#include "MirelRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// The voice mix on its way out: what the effects add when dry, and osc 2's sync to osc 1.

namespace
{
using R = MirelRig;

// Power of one frequency in channel 0 from sample `from` on (Goertzel).
double powerAt (const Channels& b, double rate, double hz, int from)
{
    const double w = 2.0 * M_PI * hz / rate, c = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;
    for (size_t n = (size_t) from; n < b[0].size(); ++n)
    {
        const double s0 = b[0][n] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}
}

TEST (MirelMixPath, DryEffectsHoldTheVoiceMixTwice)
{
    // "Echo Mix" 0 and "Reverb Mix" -5: no echo, and the reverb gives only its dry share,
    // so the stage sees the voice mix once directly and once more through the reverb.
    // The dry share is the reverb's own dry gain at dry level 1, measured on a constant input.
    juce::Reverb reference;
    reference.setSampleRate (48000.0);
    juce::Reverb::Parameters settings;
    settings.wetLevel = 0.0f;
    settings.dryLevel = 1.0f;
    reference.setParameters (settings);
    std::vector<float> ones (4096, 1.0f), others (4096, 1.0f);
    reference.processStereo (ones.data(), others.data(), 4096);
    const float dryGain = ones.back();
    ASSERT_GT (dryGain, 0.5f);

    R r (48000.0, 256);
    r.plainPatch();
    r.set ("Echo Mix", 0.0f);
    r.set ("Reverb Mix", -5.0f);
    r.set ("Mix 1 Pan", -2.0f);
    r.render (4096, { R::noteOn (0, 62) });
    const float trim = r.processor.trim.load();
    auto blockers = r.processor.outputDcBlockers;

    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;
    r.processor.processBlock (block, midi);
    const auto& mix = r.processor.voiceMixBuffer;
    double level = 0.0;
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 256; ++k)
        {
            const float dry = mix.getSample (side, k);
            ASSERT_EQ (r.processor.effectBuffer.getSample (side, k), 0.0f) << "no echo";
            ASSERT_NEAR (r.processor.effectBuffer.getSample (2 + side, k), dry * dryGain, 1.0e-4f) << "no wet reverb";
            const float sum = dry + r.processor.effectBuffer.getSample (2 + side, k);
            const float expected = std::tanh (blockers[(size_t) side].process (sum * (trim * 0.0155f)));
            ASSERT_NEAR (block.getSample (side, k), expected, 1.0e-6f) << "side " << side << " sample " << k;
            level += std::abs (dry);
        }
    EXPECT_GT (level, 1.0);
}

TEST (MirelMixPath, DryEnsembleReturnAddsItsSendToTheDirectSum)
{
    // "Ensemble Mix" 0 returns the send itself: send x 0.1 x return x 0.1 of the channel, added directly.
    struct Case { float send, ret; double factor; };
    const Case cases[] = { { 10.0f, 10.0f, 2.0 }, { 10.0f, 5.0f, 1.5 }, { 5.0f, 10.0f, 1.5 }, { 0.0f, 10.0f, 1.0 }, { 10.0f, 0.0f, 1.0 } };
    R reference;
    reference.plainPatch();
    const auto plain = reference.renderChannels (19 * 256, { R::noteOn (0, 69) });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.send) + " " + juce::String (c.ret));
        R r;
        r.plainPatch();
        r.set ("Mix 1 Ensemble Send", c.send);
        r.set ("Ensemble Return", c.ret);
        r.set ("Ensemble Mix", 0.0f);
        r.set ("Ensemble Return Route", 0.0f); // direct
        const auto out = r.renderChannels (19 * 256, { R::noteOn (0, 69) });
        // Before the output stage's tanh: compare the voice mixes of the last block.
        const auto& mix = r.processor.voiceMixBuffer;
        const auto& base = reference.processor.voiceMixBuffer;
        double largest = 0.0;
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < 256; ++k)
            {
                ASSERT_NEAR (mix.getSample (side, k), c.factor * base.getSample (side, k), 1.0e-4) << side << " " << k;
                largest = std::max (largest, (double) std::abs (base.getSample (side, k)));
            }
        EXPECT_GT (largest, 0.1);
        EXPECT_GT (rms (out[0], 2400), 0.5 * rms (plain[0], 2400));
    }
}

TEST (MirelMixPath, SyncedOsc2RepeatsAtOsc1sPeriod)
{
    // Osc 2 alone, a sine tuned away from Osc 1: with sync its cycle restarts at each of
    // Osc 1's cycles, so the sound repeats at Osc 1's 440 Hz and its own frequency is gone.
    const auto play = [] (bool sync)
    {
        R r;
        r.plainPatch();
        r.set ("Mix 1 Level", 0.0f);
        r.set ("Mix 2 Level", 10.0f);
        r.set ("Osc 2 Wave", 0.0f);
        r.set ("Osc 2 Voices", 1.0f);
        r.set ("Osc 2 Tune Range", 2.0f); // free
        r.set ("Osc 2 Tune", 0.25f);      // a quarter octave up
        r.set ("Osc 2 Sync", sync ? 10.0f : 0.0f);
        return r.renderChannels (48000 + 4800, { R::noteOn (0, 69) });
    };
    const auto free = play (false);
    const double own = frequency (free[0], 48000.0, 4800);
    ASSERT_GT (std::abs (own - 440.0), 20.0);
    EXPECT_GT (powerAt (free, 48000.0, own, 4800), 100.0 * powerAt (free, 48000.0, 440.0, 4800));

    const auto synced = play (true);
    EXPECT_GT (rms (synced[0], 4800), 1.0e-3);
    EXPECT_LT (powerAt (synced, 48000.0, own, 4800), 0.01 * powerAt (synced, 48000.0, 440.0, 4800));
}
