/*
 * Checks that the audio thread never allocates. After a warm-up, 400 steady blocks with periodic
 * bursts of notes, bend and controllers must count zero allocations. Shared helpers then run the
 * same kind of check for long system-exclusive messages and for keyboard-state tracking.
 */
#include "DuvonRig.h"

#include "AudioThreadAllocations.h"

#include <gtest/gtest.h>

TEST (DuvonAudioThread, SteadyStateProcessBlockAllocatesNothing)
{
    DuvonRig r (48000.0, 512);
    r.processor.setCurrentProgram (0);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // Reserving MIDI storage up front keeps addEvent inside the counted region from allocating.
    midi.ensureSize (4096);

    // Warm up with notes, bend and controllers so every path has run once.
    r.render (48000, { DuvonRig::noteOn (0, 60), DuvonRig::noteOn (10, 64), DuvonRig::noteOn (20, 67) });

    const juce::MidiMessage messages[] {
        juce::MidiMessage::noteOn (1, 72, (juce::uint8) 100), juce::MidiMessage::pitchWheel (1, 12000),
        juce::MidiMessage::noteOff (1, 60), juce::MidiMessage::controllerEvent (1, 1, 64),
        juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), juce::MidiMessage::controllerEvent (1, 123, 0),
    };

    const long counted = audio_thread::allocationsDuring (CountAllocations::Threads::all, [&]
    {
        for (int block = 0; block < 400; ++block)
        {
            midi.clear();
            // Every 20th block gets six events at 37k + block % 50. The largest offset is 37 * 5 +
            // 40 = 225, so all of them fall inside the 512-sample block.
            if (block % 20 == 0)
                for (int k = 0; k < 6; ++k)
                    midi.addEvent (messages[k], 37 * k + block % 50);
            r.processor.processBlock (buffer, midi);
        }
    });
    EXPECT_EQ (counted, 0);
}

TEST (DuvonAudioThread, LongSystemExclusiveMessagesAllocateNothing)
{
    audio_thread::expectLongSystemExclusiveAllocatesNothing<DuvonProcessor>();
}

TEST (DuvonAudioThread, KeyboardStateSeesNotesAmongSystemExclusive)
{
    hostile_host::expectKeyboardStateSeesNotesAmongSystemExclusive<DuvonProcessor>();
}
