#include "OrganTestRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<bool> countAllocations { false };
std::atomic<int> allocationCount { 0 };

void* allocate (std::size_t size)
{
    if (countAllocations.load())
        ++allocationCount;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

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

    allocationCount = 0;
    countAllocations = true;
    for (auto& m : midi)
        processor.processBlock (buffer, m);
    countAllocations = false;
    EXPECT_EQ (allocationCount.load(), 0);
}
