// Allocation checks of an instrument's processBlock. Like AllocationCounter.h, which it
// includes, it goes into exactly one source of a test executable linked with
// telkar_count_allocations (CMake).
#pragma once

#include "AllocationCounter.h"
#include "HostileHostChecks.h"

#include <gtest/gtest.h>

#include <vector>

namespace audio_thread
{
// What body allocates, counted on every thread or on this one alone.
template <typename Body>
long allocationsDuring (CountAllocations::Threads threads, Body&& body)
{
    CountAllocations counter (threads);
    body();
    return counter.count();
}

// What processBlock allocates over the blocks of a score, each rendered into buffer.
template <typename Processor>
long allocationsOver (Processor& processor, juce::AudioBuffer<float>& buffer, std::vector<juce::MidiBuffer>& score,
                      CountAllocations::Threads threads = CountAllocations::Threads::thisOne)
{
    return allocationsDuring (threads, [&]
    {
        for (auto& midi : score)
            processor.processBlock (buffer, midi);
    });
}

// Notes among system-exclusive messages of up to 2000 bytes, after a warm-up on the same
// kind of score: processBlock allocates nothing.
template <typename Processor>
void expectLongSystemExclusiveAllocatesNothing()
{
    Processor processor;
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    for (auto& midi : hostile_host::notesAmongSystemExclusive (50, 256)) // warm up
        processor.processBlock (buffer, midi);

    auto score = hostile_host::notesAmongSystemExclusive (100, 256);
    EXPECT_EQ (allocationsOver (processor, buffer, score), 0);
}
} // namespace audio_thread
