// Checks of what a host sends an instrument's processBlock that no host should: parameter
// values that are not numbers and long system-exclusive messages. Each instrument's tests
// run them on its own processor type (default-constructed, with keyboardState).
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace hostile_host
{
inline void addChord (juce::MidiBuffer& midi)
{
    for (int note : { 48, 60, 64, 67 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
}

// Two processors play the same held chord; after the first block one of them gets NaN for
// every parameter, as a broken host or automation lane may send. Its output stays finite
// and equal to the other's, since the engine keeps each parameter's last finite value; once
// the values come back, both still agree.
template <typename Processor>
void expectNanParametersKeepTheLastFiniteValues (double sampleRate = 48000.0, int blockSize = 256)
{
    Processor reference, hostile;
    reference.prepareToPlay (sampleRate, blockSize);
    hostile.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> expected (2, blockSize), actual (2, blockSize);
    double peak = 0.0;
    auto play = [&] (int blocks, const char* stage)
    {
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer first, second;
            reference.processBlock (expected, first);
            hostile.processBlock (actual, second);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    const float x = actual.getSample (ch, i);
                    ASSERT_TRUE (std::isfinite (x)) << stage << " block " << b << " sample " << i;
                    ASSERT_EQ (x, expected.getSample (ch, i)) << stage << " block " << b << " sample " << i;
                    peak = std::max (peak, (double) std::abs (x));
                }
        }
    };

    {
        juce::MidiBuffer first, second;
        addChord (first);
        addChord (second);
        reference.processBlock (expected, first);
        hostile.processBlock (actual, second);
    }

    // A whole-number or choice parameter turns NaN into one of its own values; the
    // reference takes that value too.
    std::vector<float> saved;
    for (int i = 0; i < hostile.getParameters().size(); ++i)
    {
        auto* parameter = hostile.getParameters()[i];
        saved.push_back (parameter->getValue());
        parameter->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
        if (const float taken = parameter->getValue(); std::isfinite (taken))
            reference.getParameters()[i]->setValueNotifyingHost (taken);
    }
    play (40, "NaN");

    for (size_t i = 0; i < saved.size(); ++i)
    {
        hostile.getParameters()[(int) i]->setValueNotifyingHost (saved[i]);
        reference.getParameters()[(int) i]->setValueNotifyingHost (saved[i]);
    }
    play (20, "restored");

    EXPECT_GT (peak, 1.0e-4); // the chord sounds
}

// Blocks of MIDI with notes among system-exclusive messages of 9 to 2000 bytes. Every buffer
// has its room reserved, so an allocation counter sees only what processBlock itself does.
inline std::vector<juce::MidiBuffer> notesAmongSystemExclusive (int blocks, int blockSize)
{
    std::vector<juce::uint8> body (2000);
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = (juce::uint8) (i % 128);

    std::vector<juce::MidiBuffer> score ((size_t) blocks);
    for (int b = 0; b < blocks; ++b)
    {
        auto& midi = score[(size_t) b];
        midi.ensureSize (8192);
        midi.addEvent (juce::MidiMessage::noteOn (1, 48 + b % 24, (juce::uint8) 100), 0);
        int at = 1;
        for (int length : { 7, 62, 1000, 1998 }) // plus the F0 and F7 around them
            midi.addEvent (juce::MidiMessage::createSysExMessage (body.data(), length), (at++ * blockSize) / 6);
        midi.addEvent (juce::MidiMessage::noteOff (1, 48 + (b + 12) % 24), blockSize - 1);
    }
    return score;
}

// The keyboard state sees a block's notes among long system-exclusive messages, and a note
// of the on-screen keyboard (keyboardState.noteOn) still reaches the engine in such a block.
template <typename Processor>
void expectKeyboardStateSeesNotesAmongSystemExclusive (int blockSize = 256)
{
    {
        Processor processor;
        processor.prepareToPlay (48000.0, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        auto score = notesAmongSystemExclusive (1, blockSize);
        processor.processBlock (buffer, score[0]);
        EXPECT_TRUE (processor.keyboardState.isNoteOn (1, 48));

        const std::vector<juce::uint8> body (50, 0x22);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::createSysExMessage (body.data(), (int) body.size()), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, 48), 5);
        processor.processBlock (buffer, midi);
        EXPECT_FALSE (processor.keyboardState.isNoteOn (1, 48));
    }

    Processor processor;
    processor.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    const std::vector<juce::uint8> body (100, 0x11);
    processor.keyboardState.noteOn (1, 60, 1.0f);
    double peak = 0.0;
    for (int b = 0; b < 40; ++b)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::createSysExMessage (body.data(), (int) body.size()), 0);
        processor.processBlock (buffer, midi);
        peak = std::max (peak, (double) buffer.getMagnitude (0, 0, blockSize));
    }
    EXPECT_GT (peak, 1.0e-4);
    EXPECT_TRUE (processor.keyboardState.isNoteOn (1, 60));
}
} // namespace hostile_host
