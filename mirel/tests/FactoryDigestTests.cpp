// Every factory program rendered through the processor on a fixed score, pinned bit for bit:
// a change to the engine that moves any sample of any program names the programs it moved.
// MIREL_PRINT_DIGESTS=1 prints the table (FactoryDigests.h) from the same renders instead.
#include "MirelFixedScore.h"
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

std::vector<RenderEvent> digestScore()
{
    std::vector<RenderEvent> score;
    for (const auto& [sample, message] : mirelFixedScore (kRate))
        score.emplace_back (sample, message);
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
