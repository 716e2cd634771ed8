// Every factory program rendered through the processor on one fixed score must give the
// same bits as the digests pinned in FactoryDigestTable.h. DUVON_PRINT_DIGESTS=1 prints
// the table again from the same renders (run the PrintsTheTable test).

#include "DuvonFixedScore.h"
#include "DuvonRig.h"
#include "RenderDigest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
    struct PinnedDigest
    {
        int program;
        int blockSize;
        const char* digest;
    };

#include "FactoryDigestTable.h"

    // Blocks of 256, and for every sixteenth program blocks of 61 as well.
    std::vector<int> blockSizesOf (int program)
    {
        if (program % 16 == 0)
            return { 256, 61 };
        return { 256 };
    }

    // The fixed score of the reference comparisons (a held triad, a low and a high note, a
    // fast phrase that overlaps itself and steals voices), then the sequencer: a pattern on
    // rows A and B at a faster clock with every depth up and warp on, a held note under the
    // three run modes, and repeated notes that fire the impulse. About four and a half seconds at 48 kHz; the parameter sets split
    // the blocks at odd places.
    std::vector<DuvonRig::Event> digestScore (DuvonProcessor& processor)
    {
        using R = DuvonRig;
        auto parameter = [&processor] (int row) -> juce::RangedAudioParameter&
        {
            return *processor.parameters.getParameter (kParameterTable[(size_t) row].id);
        };

        std::vector<R::Event> score = fixedScore();

        constexpr int sequence = 130001;
        const float rowA[8] { 1.5f, -0.7f, 0.3f, -2.0f, 1.1f, 0.0f, -1.3f, 2.0f };
        const float rowB[8] { -1.9f, 0.8f, 1.6f, -0.2f, 0.5f, -1.1f, 1.9f, -0.6f };
        for (int i = 0; i < 8; ++i)
        {
            score.push_back (R::parameterSet (sequence, parameter (Row::stepA1 + i), rowA[i]));
            score.push_back (R::parameterSet (sequence, parameter (Row::stepBA + i), rowB[i]));
        }
        for (int e = 0; e < 4; ++e)
            score.push_back (R::parameterSet (sequence + 37, parameter (Row::seq1 + e), 4.0f + 2.0f * (float) e));
        score.push_back (R::parameterSet (sequence + 37, parameter (Row::clockDivide), 16.0f));
        score.push_back (R::parameterSet (sequence + 37, parameter (Row::warpOn), 1.0f));
        score.push_back (R::parameterSet (sequence + 37, parameter (Row::warp), 6.5f));
        score.push_back (R::parameterSet (sequence + 37, parameter (Row::runMode), 0.0f));
        score.push_back (R::noteOn (sequence + 500, 45));
        score.push_back (R::parameterSet (sequence + 36000, parameter (Row::runMode), 1.0f));
        score.push_back (R::parameterSet (sequence + 36000, parameter (Row::runSpeed), 3.0f));
        score.push_back (R::parameterSet (sequence + 60000, parameter (Row::runMode), 2.0f));
        score.push_back (R::noteOff (sequence + 60000, 45));
        for (int k = 0; k < 6; ++k)
        {
            score.push_back (R::noteOn (sequence + 60200 + 4000 * k, 50 + 5 * k));
            score.push_back (R::noteOff (sequence + 62700 + 4000 * k, 50 + 5 * k));
        }
        std::stable_sort (score.begin(), score.end(), [] (const auto& a, const auto& b) { return a.sample < b.sample; });
        return score;
    }

    constexpr int kScoreLength = 216000;

    std::string renderedDigest (int program, int blockSize)
    {
        DuvonRig r (48000.0, blockSize);
        r.processor.setCurrentProgram (program);
        const auto score = digestScore (r.processor);
        return digestText (renderDigest (r.renderChannels (kScoreLength, score)));
    }

    std::map<std::pair<int, int>, std::string> pinnedDigests()
    {
        std::map<std::pair<int, int>, std::string> pinned;
        for (const auto& p : kPinnedDigests)
            pinned[{ p.program, p.blockSize }] = p.digest;
        return pinned;
    }

    int factoryProgramCount() { return (int) DuvonProcessor::getFactoryPrograms().size(); }
}

// The bank is split in four groups (every fourth program) so that ctest runs them side by side.
class DuvonFactoryDigest : public ::testing::TestWithParam<int> {};

TEST_P (DuvonFactoryDigest, EveryProgramRendersThePinnedBits)
{
    const auto pinned = pinnedDigests();
    ASSERT_GT (factoryProgramCount(), 0);

    std::string moved;
    for (int program = GetParam(); program < factoryProgramCount(); program += 4)
    {
        for (const int blockSize : blockSizesOf (program))
        {
            const auto found = pinned.find ({ program, blockSize });
            const std::string digest = renderedDigest (program, blockSize);
            if (found == pinned.end() || found->second != digest)
                moved += " " + std::to_string (program) + "/" + std::to_string (blockSize);
        }
    }
    EXPECT_TRUE (moved.empty()) << "programs (program/block size) whose output moved:" << moved;
}

INSTANTIATE_TEST_SUITE_P (Groups, DuvonFactoryDigest, ::testing::Range (0, 4));

TEST (DuvonFactoryDigestTable, CoversEveryProgram)
{
    const auto pinned = pinnedDigests();
    for (int program = 0; program < factoryProgramCount(); ++program)
        for (const int blockSize : blockSizesOf (program))
            EXPECT_EQ (pinned.count ({ program, blockSize }), 1u) << "program " << program << " blocks of " << blockSize;
    EXPECT_EQ (pinned.size(), sizeof (kPinnedDigests) / sizeof (kPinnedDigests[0])) << "a program listed twice";
}

TEST (DuvonFactoryDigestTable, PrintsTheTable)
{
    if (std::getenv ("DUVON_PRINT_DIGESTS") == nullptr)
        GTEST_SKIP() << "set DUVON_PRINT_DIGESTS=1 to print the table";

    std::printf ("constexpr PinnedDigest kPinnedDigests[] {\n");
    for (int program = 0; program < factoryProgramCount(); ++program)
        for (const int blockSize : blockSizesOf (program))
            std::printf ("    { %d, %d, \"%s\" },\n", program, blockSize, renderedDigest (program, blockSize).c_str());
    std::printf ("};\n");
}
