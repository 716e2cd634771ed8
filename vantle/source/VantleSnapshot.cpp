/*
 * Copies every parameter's last finite value into the snapshot the voices read, once per block,
 * converting each into the voices' units. Switches and choices become bools and clamped indices,
 * note offsets become octaves, and times become seconds.
 */
#include "VantleProcessor.h"

#include <cmath>

void VantleProcessor::updateParameterSnapshot()
{
    using namespace VantleRow;
    auto p = [this] (int row) { return rawValue (row); };
    // Rounds and clamps to 0..maximum, so the octave rows' 0..4 become -2..+2 below.
    auto index = [&p] (int row, int maximum) { return juce::jlimit (0, maximum, juce::roundToInt ((double) p (row))); };

    auto& s = snapshot;
    s.sampleRate = sampleRate;
    s.osc1Octave = (float) (index (osc1Octave, 4) - 2);
    s.osc2Octave = (float) (index (osc2Octave, 4) - 2);
    s.osc1Wave = index (osc1Wave, 3);
    s.osc2Wave = index (osc2Wave, 3);
    s.oscMix = p (oscMix);
    // Fine tune in octaves plus the note offset rounded to a semitone: a note value of 0.58 gives
    // round(6.96) = 7, so 7/12 is added.
    s.osc2Detune = p (osc2Tune) + std::round (p (osc2Note) * 12.0f) / 12.0f;
    // Choice 0 turns sync on.
    s.syncOn = index (VantleRow::sync, 1) == 0;
    s.syncSweep = p (syncSweep);
    s.vibAmount = p (vibAmount);
    s.vibFilter = p (vibFilter);
    s.vibDelaySeconds = p (vibDelay) * 0.1f;
    s.filterEnv = p (filterEnv);
    s.widthEnv = p (widthEnv);
    s.cutoff = p (cutoff);
    s.resonance = p (resonance);
    s.width = p (width);
    s.peakOn = isSwitchOn (p (peak));
    s.filterAttack = p (filterAttack);
    s.filterDecay = p (filterDecay);
    s.filterSustain = p (filterSustain);
    s.filterRelease = p (filterRelease);
    s.ampAttack = p (ampAttack);
    s.ampDecay = p (ampDecay);
    s.ampSustain = p (ampSustain);
    s.ampRelease = p (ampRelease);
    s.filterVelocity = p (filterVelocity);
    s.ampVelocity = p (ampVelocity);
    s.volume = p (volume);
    s.monoOn = isSwitchOn (p (mono));
    s.retriggerOn = isSwitchOn (p (retrigger));
    s.highNotePriority = isSwitchOn (p (priority));
    s.glideOn = isGlideOn (p (glide));
    // The same Hz as the glide text's pitch, computed whether or not glide is on.
    s.glideRate = 440.0f * std::exp2 (p (glide) - 5.0f);
    s.pitchBend = pitchBend;
    s.seqDest = index (seqDest, 7);
    s.seqKeyed = index (seqTrigger, 1) == 1;
    s.pulseSeconds = p (seqPulse) * 0.1f;
    s.seqDecay = p (seqDecay);
    // Relies on step1 to step8 being consecutive rows.
    for (int i = 0; i < 8; ++i)
        s.steps[(size_t) i] = p (step1 + i);
}
