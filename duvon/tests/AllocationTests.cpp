#include "DuvonRender.h"

#include "AllocationCounter.h"
#include "HostileHostChecks.h"

#include <gtest/gtest.h>

TEST (DuvonAudioThread, SteadyStateProcessBlockAllocatesNothing)
{
    DuvonRender r (48000.0, 512);
    r.processor.setCurrentProgram (0);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    // Warm up with notes, bend and controllers so every path has run once.
    r.render (48000, { DuvonRender::noteOn (0, 60), DuvonRender::noteOn (10, 64), DuvonRender::noteOn (20, 67) });

    const juce::MidiMessage messages[] {
        juce::MidiMessage::noteOn (1, 72, (juce::uint8) 100), juce::MidiMessage::pitchWheel (1, 12000),
        juce::MidiMessage::noteOff (1, 60), juce::MidiMessage::controllerEvent (1, 1, 64),
        juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), juce::MidiMessage::controllerEvent (1, 123, 0),
    };

    long counted = 0;
    {
        CountAllocations counter;
        for (int block = 0; block < 400; ++block)
        {
            midi.clear();
            if (block % 20 == 0)
                for (int k = 0; k < 6; ++k)
                    midi.addEvent (messages[k], 37 * k + block % 50);
            r.processor.processBlock (buffer, midi);
        }
        counted = counter.count();
    }
    EXPECT_EQ (counted, 0);
}

TEST (DuvonAudioThread, LongSystemExclusiveMessagesAllocateNothing)
{
    DuvonProcessor processor;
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

TEST (DuvonAudioThread, KeyboardStateSeesNotesAmongSystemExclusive)
{
    hostile_host::expectKeyboardStateSeesNotesAmongSystemExclusive<DuvonProcessor>();
}
