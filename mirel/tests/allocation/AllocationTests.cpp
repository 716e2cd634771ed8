// Counts heap allocations made on the audio thread; lives in its own executable so the
// replaced operator new touches no other test.
#include "../MirelRig.h"

#include "AudioThreadAllocations.h"

#include <gtest/gtest.h>

TEST (MirelAllocation, SteadyStateProcessBlockAllocatesNothing)
{
    MirelRig r (48000.0, 256);
    // Every effect on: sends and returns, echo, reverb, both filters, unison, a dense matrix.
    r.set ("Mix 1 Ensemble Send", 5.0f);
    r.set ("Mix 2 Phaser Send", 5.0f);
    r.set ("Ensemble Return", 5.0f);
    r.set ("Phaser Return", 5.0f);
    r.set ("Echo Mix", 5.0f);
    r.set ("Reverb Mix", -2.0f);
    r.set ("Osc 1 Voices", 7.0f);
    r.set ("Osc 2 Voices", 7.0f);
    const auto& map = MirelProcessor::getModuleIndexMap();
    for (int cell = 0; cell < 121; cell += 3)
        r.processor.setParameterByIndex (map[MirelModule::mainMatrix] + cell, 5.0f);
    for (int cell = 0; cell < 55; cell += 4)
        r.processor.setParameterByIndex (map[MirelModule::panMatrix] + cell, 5.0f);

    // A busy score: chords, runs, pedal, bend, wheel, pressure and all-notes-off.
    juce::Random random (3);
    std::vector<juce::MidiBuffer> score (200);
    for (size_t b = 0; b < score.size(); ++b)
    {
        auto& midi = score[b];
        for (int e = 0; e < 12; ++e)
        {
            const int at = random.nextInt (256);
            const int key = 36 + random.nextInt (60);
            switch (random.nextInt (8))
            {
                case 0: case 1: case 2: midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) (1 + random.nextInt (127))), at); break;
                case 3: case 4: midi.addEvent (juce::MidiMessage::noteOff (1, key), at); break;
                case 5: midi.addEvent (juce::MidiMessage::pitchWheel (1, random.nextInt (16384)), at); break;
                case 6: midi.addEvent (juce::MidiMessage::controllerEvent (1, random.nextBool() ? 1 : 64, random.nextInt (128)), at); break;
                default: midi.addEvent (juce::MidiMessage::channelPressureChange (1, random.nextInt (128)), at); break;
            }
        }
        if (b % 50 == 49)
            midi.addEvent (juce::MidiMessage::allNotesOff (1), 100);
    }

    juce::AudioBuffer<float> block (2, 256);
    auto play = [&] (juce::MidiBuffer& midi) { r.processor.processBlock (block, midi); };

    // One warm-up pass (first-use statics), then the measured pass on fresh copies of the score.
    for (auto midi : score)
        play (midi);

    std::vector<juce::MidiBuffer> copies = score;
    for (auto& midi : copies)
        midi.ensureSize (4096);
    EXPECT_EQ (audio_thread::allocationsOver (r.processor, block, copies), 0);
}

TEST (MirelAllocation, LongSystemExclusiveMessagesAllocateNothing)
{
    audio_thread::expectLongSystemExclusiveAllocatesNothing<MirelProcessor>();
}

TEST (MirelAllocation, KeyboardStateSeesNotesAmongSystemExclusive)
{
    hostile_host::expectKeyboardStateSeesNotesAmongSystemExclusive<MirelProcessor>();
}
