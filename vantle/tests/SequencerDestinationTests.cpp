/*
 * Checks what the sequencer's first step value does at each routing destination. Each check
 * renders one note with the sequencer keyed, so the note takes step 0, and builds a fresh rig per
 * case so nothing carries over between cases. Oscillator routings are judged by the measured pitch
 * against 440 Hz. The amp routing is judged by comparing levels with and without a pulse. The
 * filter routing is judged by the level of a saw passing through the filter.
 */
#include "VantleRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// What the sequencer's step value does at each destination it can be routed to.

TEST (VantleSeqDestination, StepTransposesTheRoutedOscillatorsByWholeSemitones)
{
    // One row per routing: the step value written to step 1, the oscillator mix that isolates one
    // oscillator, and the expected shift in semitones.
    struct Case
    {
        const char* what;
        int destination;
        float stepValue;
        float oscMix;     // 10: oscillator 1 alone, 0: oscillator 2 alone
        double semitones; // expected transposition of the A at 440 Hz
    };
    // The rows fit a step of 1 being 12 semitones, rounded to the nearest semitone: 0.05 × 12 =
    // 0.6 becomes 1, 0.04 × 12 = 0.48 becomes 0, -0.5 gives -6, and 0.25 gives 3.
    const Case cases[] = {
        { "osc1 up an octave", (int) VantleSeqDestination::osc1, 1.0f, 10.0f, 12.0 },
        { "osc1 below half a semitone", (int) VantleSeqDestination::osc1, 0.04f, 10.0f, 0.0 },
        { "osc1 rounds to one semitone", (int) VantleSeqDestination::osc1, 0.05f, 10.0f, 1.0 },
        { "osc1 down", (int) VantleSeqDestination::osc1, -0.5f, 10.0f, -6.0 },
        { "osc1 leaves osc2 alone", (int) VantleSeqDestination::osc1, 1.0f, 0.0f, 0.0 },
        { "osc2 moves osc2", (int) VantleSeqDestination::osc2, 1.0f, 0.0f, 12.0 },
        { "osc2 leaves osc1 alone", (int) VantleSeqDestination::osc2, 1.0f, 10.0f, 0.0 },
        { "both: osc1", (int) VantleSeqDestination::bothOsc, 0.25f, 10.0f, 3.0 },
        { "both: osc2", (int) VantleSeqDestination::bothOsc, 0.25f, 0.0f, 3.0 },
        { "off", (int) VantleSeqDestination::off, 1.0f, 10.0f, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        VantleRig r;
        r.cleanSine();
        r.set (VantleRow::seqTrigger, 1.0f); // the first note takes step 0
        r.set (VantleRow::seqDest, (float) c.destination);
        r.set (VantleRow::step1, c.stepValue);
        // A mix of 10 or 0 leaves only one oscillator audible, so the measured pitch shows whether
        // that oscillator moved.
        r.set (VantleRow::oscMix, c.oscMix);
        r.schedule (VantleRig::noteOn (0, 69));
        r.render (r.samples (0.3));
        // If the voice were on another step, step 1's value would not be the one applied and the
        // pitch check would be meaningless.
        ASSERT_EQ (r.processor.voiceBank.voices[0].step, 0);
        // For example, 12 semitones expects 880 Hz and -6 expects about 311.1 Hz.
        const double expected = 440.0 * std::pow (2.0, c.semitones / 12.0);
        // Measures from 50 ms to 300 ms to skip the note's onset, with a tolerance of 0.1 % (about
        // ±0.88 Hz at 880 Hz).
        EXPECT_NEAR (frequency (r.output[0], r.rate, r.samples (0.05), r.samples (0.3)), expected, expected * 1.0e-3);
    }
}

TEST (VantleSeqDestination, AmpAddsAPulseOfStepPlusTwo)
{
    // Renders 100 ms of one note with step 1 routed to the chosen destination and returns channel
    // 0.
    auto render = [] (int destination, float stepValue)
    {
        VantleRig r;
        r.cleanSine();
        r.set (VantleRow::seqTrigger, 1.0f);
        r.set (VantleRow::seqDest, (float) destination);
        r.set (VantleRow::step1, stepValue);
        r.set (VantleRow::seqDecay, 3.0f);
        r.schedule (VantleRig::noteOn (0, 69));
        r.render (r.samples (0.1));
        return r.output[0];
    };
    auto rms = [] (const std::vector<float>& x, size_t from, size_t to)
    {
        double sum = 0.0;
        for (size_t i = from; i < to; ++i)
            sum += (double) x[i] * x[i];
        return std::sqrt (sum / (double) (to - from));
    };
    // The off render is the reference. A step of -2 at amp makes step + 2 zero, so it must match
    // the reference sample for sample. A step of 2 gives a pulse of 4.
    const auto off = render ((int) VantleSeqDestination::off, -2.0f);
    const auto noPulse = render ((int) VantleSeqDestination::amp, -2.0f); // step + 2 = 0
    const auto pulse = render ((int) VantleSeqDestination::amp, 2.0f);
    for (size_t i = 0; i < off.size(); ++i)
        ASSERT_NEAR (noPulse[i], off[i], 1.0e-6f) << i;
    // The pulse must more than double the RMS in that window.
    EXPECT_GT (rms (pulse, 240, 720), 2.0 * rms (off, 240, 720)); // 5 to 15 ms at 48 kHz
}

TEST (VantleSeqDestination, FilterMovesTheFilterByTwiceTheStep)
{
    // A saw at 110 Hz through a filter centred at 440 Hz: moving the filter down two octaves
    // darkens it, moving it up changes it too; a step of 0 or another destination leaves it alone.
    auto levelWith = [] (int destination, float stepValue)
    {
        VantleRig r;
        r.cleanSine();
        // Note 45 is 110 Hz, two octaves below the 440 Hz filter centre.
        r.set (VantleRow::osc1Wave, 1.0f);
        r.set (VantleRow::cutoff, 1.0f); // centre 4 octaves above: 440 Hz
        r.set (VantleRow::seqTrigger, 1.0f);
        r.set (VantleRow::seqDest, (float) destination);
        r.set (VantleRow::step1, stepValue);
        r.schedule (VantleRig::noteOn (0, 45));
        r.render (r.samples (0.3));
        // Level is taken over the second half of the render, from 0.15 s to 0.3 s.
        return rms (r.output[0], r.samples (0.15), r.samples (0.3));
    };
    const double level = levelWith ((int) VantleSeqDestination::off, 0.0f);
    // Steps of -1 and +1 move the filter by -2 and +2, twice the step.
    const double down = levelWith ((int) VantleSeqDestination::filter, -1.0f);
    const double up = levelWith ((int) VantleSeqDestination::filter, 1.0f);
    EXPECT_NEAR (levelWith ((int) VantleSeqDestination::filter, 0.0f), level, level * 1.0e-3);
    EXPECT_NEAR (levelWith ((int) VantleSeqDestination::osc2, 1.0f), level, level * 1.0e-3);
    EXPECT_LT (down, 0.7 * level);
    // Only a change of more than 5 % either way is required when moving up, since brightening can
    // raise or lower the level.
    EXPECT_GT (std::abs (up - level), 0.05 * level);
}
