// Every factory program rendered through the processor on a fixed score, pinned bit for bit:
// a change to the engine that moves any sample of any program names the programs it moved.
// MIREL_PRINT_DIGESTS=1 prints the table (FactoryDigests.h) from the same renders instead.
#include "MirelRig.h"
#include "RenderDigest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
struct PinnedDigest
{
    int program, block;
    const char* digest;
};

#include "FactoryDigests.h"

constexpr double kRate = 48000.0;

// A held triad, a low and a high note, the wheel, bend and pressure moving, then a fast phrase.
std::vector<RenderEvent> digestScore()
{
    std::vector<RenderEvent> score;
    const auto at = [&] (double seconds, const juce::MidiMessage& m) { score.emplace_back ((int) (seconds * kRate), m); };
    for (const int key : { 60, 64, 67 })
        at (0.0, juce::MidiMessage::noteOn (1, key, (juce::uint8) 100));
    at (0.25, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 90));
    at (0.5, juce::MidiMessage::noteOn (1, 96, (juce::uint8) 115));
    for (int step = 0; step <= 8; ++step)
    {
        at (0.6 + 0.05 * step, juce::MidiMessage::controllerEvent (1, 1, std::min (16 * step, 127)));
        at (0.7 + 0.04 * step, juce::MidiMessage::pitchWheel (1, 8192 + 700 * step));
        at (0.8 + 0.03 * step, juce::MidiMessage::channelPressureChange (1, 12 * step));
    }
    at (1.1, juce::MidiMessage::pitchWheel (1, 8192));
    for (const int key : { 60, 64, 67 })
        at (1.25, juce::MidiMessage::noteOff (1, key));
    const int phrase[] = { 72, 76, 79, 84, 88, 84, 79, 76, 74, 77, 81, 86 };
    for (int n = 0; n < 12; ++n)
    {
        at (1.4 + 0.06 * n, juce::MidiMessage::noteOn (1, phrase[n], (juce::uint8) (70 + 4 * n)));
        at (1.4 + 0.06 * n + 0.045, juce::MidiMessage::noteOff (1, phrase[n]));
    }
    at (2.3, juce::MidiMessage::noteOff (1, 36));
    at (2.3, juce::MidiMessage::noteOff (1, 96));
    return score;
}

std::string renderProgram (int program, int block)
{
    MirelRig rig (kRate, block);
    rig.processor.setCurrentProgram (program);
    rig.restart();
    return digestText (renderDigest (rig.renderChannels (rig.samples (3.0), digestScore())));
}

bool printing() { return std::getenv ("MIREL_PRINT_DIGESTS") != nullptr; }

constexpr int kGroups = 4;

class MirelFactoryDigests : public ::testing::TestWithParam<int> {};
}

// A quarter of the table per test: each pinned program and block size renders as pinned.
TEST_P (MirelFactoryDigests, ProgramsRenderAsPinned)
{
    std::vector<std::string> moved;
    int checked = 0;
    for (size_t row = (size_t) GetParam(); row < std::size (kPinnedDigests); row += kGroups)
    {
        const auto& pinned = kPinnedDigests[row];
        const auto digest = renderProgram (pinned.program, pinned.block);
        ++checked;
        if (printing())
            std::printf ("    { %d, %d, \"%s\" },\n", pinned.program, pinned.block, digest.c_str());
        else if (digest != pinned.digest)
            moved.push_back ("program " + std::to_string (pinned.program) + " in blocks of "
                             + std::to_string (pinned.block) + ": " + digest + " instead of " + pinned.digest);
    }
    EXPECT_GT (checked, 0);
    std::string names;
    for (const auto& m : moved)
        names += "\n  " + m;
    EXPECT_TRUE (moved.empty()) << moved.size() << " renders moved:" << names;
}

INSTANTIATE_TEST_SUITE_P (Quarters, MirelFactoryDigests, ::testing::Range (0, kGroups));

// The table covers every factory program at the host's usual block size.
TEST (MirelFactoryDigestTable, PinsEveryProgram)
{
    std::vector<int> seen (128, 0);
    for (const auto& pinned : kPinnedDigests)
        if (pinned.block == 256 && pinned.program >= 0 && pinned.program < 128)
            ++seen[(size_t) pinned.program];
    for (int program = 0; program < 128; ++program)
        EXPECT_EQ (seen[(size_t) program], 1) << "program " << program;
}
