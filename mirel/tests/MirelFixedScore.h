// The fixed score of the whole-engine tests: a held triad, a low and a high note, a fast
// phrase, with the wheel, bend and pressure moving; { sample, message } in time order.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <utility>
#include <vector>

inline std::vector<std::pair<int, juce::MidiMessage>> mirelFixedScore (double rate)
{
    std::vector<std::pair<int, juce::MidiMessage>> score;
    // Seconds become a sample index by truncation: at 48000 Hz, 0.25 s lands on sample 12000.
    const auto at = [&] (double seconds, const juce::MidiMessage& m) { score.push_back ({ (int) (seconds * rate), m }); };
    for (const int key : { 60, 64, 67 })
        at (0.0, juce::MidiMessage::noteOn (1, key, (juce::uint8) 100));
    at (0.25, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 90));
    at (0.5, juce::MidiMessage::noteOn (1, 96, (juce::uint8) 115));
    for (int step = 0; step <= 8; ++step)
    {
        // Controller 1 rises by 16 a step and is clamped at 127, so step 8's 128 becomes 127.
        at (0.6 + 0.05 * step, juce::MidiMessage::controllerEvent (1, 1, 16 * step > 127 ? 127 : 16 * step));
        // Bend climbs 700 a step from the centre value 8192, reaching 13792 at step 8, until the
        // message at 1.1 s recentres it.
        at (0.7 + 0.04 * step, juce::MidiMessage::pitchWheel (1, 8192 + 700 * step));
        at (0.8 + 0.03 * step, juce::MidiMessage::channelPressureChange (1, 12 * step));
    }
    at (1.1, juce::MidiMessage::pitchWheel (1, 8192));
    for (const int key : { 60, 64, 67 })
        at (1.25, juce::MidiMessage::noteOff (1, key));
    const int phrase[] = { 72, 76, 79, 84, 88, 84, 79, 76, 74, 77, 81, 86 };
    for (int n = 0; n < 12; ++n)
    {
        // Velocities run from 70 to 114; each note lasts 0.045 s and the next starts 0.06 s after,
        // so the phrase never overlaps itself.
        at (1.4 + 0.06 * n, juce::MidiMessage::noteOn (1, phrase[n], (juce::uint8) (70 + 4 * n)));
        at (1.4 + 0.06 * n + 0.045, juce::MidiMessage::noteOff (1, phrase[n]));
    }
    at (2.3, juce::MidiMessage::noteOff (1, 36));
    at (2.3, juce::MidiMessage::noteOff (1, 96));
    // The three ramps interleave out of time order; stable_sort orders by sample while keeping
    // events at the same sample, like the 1.25 s note-offs, in the order they were added.
    std::stable_sort (score.begin(), score.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    return score;
}
