/*
 * Checks that the audio thread allocates nothing in three cases: a run of blocks full of notes,
 * pitch bend and pedal changes; long system-exclusive messages; and the keyboard state tracking
 * notes that arrive among them.
 */
#include "BrossvaneRig.h"

#include "AudioThreadAllocations.h"

#include <gtest/gtest.h>

TEST (BrossvaneAudioThread, SteadyStateProcessBlockAllocatesNothing)
{
    BrossvaneProcessor processor;
    processor.setCurrentProgram (3);
    processor.prepareToPlay (48000.0, 256);

    constexpr int blocks = 64;
    juce::AudioBuffer<float> buffer (2, 256);
    std::vector<juce::MidiBuffer> midi (blocks);
    for (int b = 0; b < blocks; ++b)
    {
        midi[(size_t) b].ensureSize (256);
        // Block b releases the key that block b - 10 struck, so block 30 releases 60, which block
        // 20 struck; keys run from 40 to 69.
        midi[(size_t) b].addEvent (juce::MidiMessage::noteOn (1, 40 + b % 30, (juce::uint8) 100), b % 256);
        midi[(size_t) b].addEvent (juce::MidiMessage::noteOff (1, 40 + (b + 20) % 30), 100);
        // Bend runs from 4096 to 8128, always below the centre of 8192, and the pedal is down on
        // odd blocks.
        midi[(size_t) b].addEvent (juce::MidiMessage::pitchWheel (1, 4096 + b * 64), 120);
        midi[(size_t) b].addEvent (juce::MidiMessage::controllerEvent (1, 64, b % 2 ? 127 : 0), 200);
    }

    for (int b = 0; b < 8; ++b) // warm up: voices, reverb, buffers
    {
        juce::MidiBuffer none;
        processor.processBlock (buffer, none);
    }

    EXPECT_EQ (audio_thread::allocationsOver (processor, buffer, midi, CountAllocations::Threads::all), 0);
}

TEST (BrossvaneAudioThread, LongSystemExclusiveMessagesAllocateNothing)
{
    audio_thread::expectLongSystemExclusiveAllocatesNothing<BrossvaneProcessor>();
}

TEST (BrossvaneAudioThread, KeyboardStateSeesNotesAmongSystemExclusive)
{
    hostile_host::expectKeyboardStateSeesNotesAmongSystemExclusive<BrossvaneProcessor>();
}
