#include "OrganTestRig.h"

#include "AllocationCounter.h"
#include "HostileHostChecks.h"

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
        midi[(size_t) b].addEvent (juce::MidiMessage::noteOn (1, 40 + b % 30, (juce::uint8) 100), b % 256);
        midi[(size_t) b].addEvent (juce::MidiMessage::noteOff (1, 40 + (b + 20) % 30), 100);
        midi[(size_t) b].addEvent (juce::MidiMessage::pitchWheel (1, 4096 + b * 64), 120);
        midi[(size_t) b].addEvent (juce::MidiMessage::controllerEvent (1, 64, b % 2 ? 127 : 0), 200);
    }

    for (int b = 0; b < 8; ++b) // warm up: voices, reverb, buffers
    {
        juce::MidiBuffer none;
        processor.processBlock (buffer, none);
    }

    long counted = 0;
    {
        CountAllocations counter;
        for (auto& m : midi)
            processor.processBlock (buffer, m);
        counted = counter.count();
    }
    EXPECT_EQ (counted, 0);
}

TEST (BrossvaneAudioThread, LongSystemExclusiveMessagesAllocateNothing)
{
    BrossvaneProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    for (auto& midi : hostile_host::notesAmongSystemExclusive (50, 256)) // warm up
        processor.processBlock (buffer, midi);

    auto score = hostile_host::notesAmongSystemExclusive (100, 256);
    long counted = 0;
    {
        CountAllocations counter (CountAllocations::Threads::thisOne);
        for (auto& midi : score)
            processor.processBlock (buffer, midi);
        counted = counter.count();
    }
    EXPECT_EQ (counted, 0);
}

TEST (BrossvaneAudioThread, KeyboardStateSeesNotesAmongSystemExclusive)
{
    hostile_host::expectKeyboardStateSeesNotesAmongSystemExclusive<BrossvaneProcessor>();
}
