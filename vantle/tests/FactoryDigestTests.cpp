// Every factory program's output pinned bit for bit: each program plays a fixed score
// through the processor and the digest of both channels must equal the committed one
// (VantleFactoryDigests.h). VANTLE_PRINT_DIGESTS=1 prints the table from the same renders.
#include "RenderDigest.h"
#include "VantleFactoryDigests.h"
#include "VantleRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace
{
    constexpr double kRate = 48000.0;
    constexpr int kGroups = 4;
    constexpr int kOddBlock = 113; // every eighth program again in blocks of this size

    // The score, its sections one after another: a held triad with a low and a high note and
    // a fast phrase as the program stands; mono legato with glide; hard sync; the sequencer
    // on its clock in each destination; keyed to the filter.
    struct Score
    {
        VantleProcessor& processor;
        std::vector<RenderEvent> events;
        int at = 0; // the current section's first sample

        static int samples (double seconds) { return (int) std::lround (seconds * kRate); }

        void note (double on, double off, int key, int velocity)
        {
            events.push_back (RenderEvents::noteOn (at + samples (on), key, velocity));
            events.push_back (RenderEvents::noteOff (at + samples (off), key));
        }
        void set (double when, int row, float value)
        {
            auto* parameter = processor.parameters.getParameter (kParameterTable[(size_t) row].id);
            events.push_back (RenderEvents::parameterSet (at + samples (when), *parameter, value));
        }
        void next (double seconds) { at += samples (seconds); }
    };

    std::vector<RenderEvent> scoreFor (VantleProcessor& processor)
    {
        using namespace VantleRow;
        Score s { processor, {} };
        const float programMono = plain (processor, mono), programGlide = plain (processor, glide);
        const float programSync = plain (processor, VantleRow::sync), programTrigger = plain (processor, seqTrigger);

        for (int key : { 60, 64, 67 })
            s.note (0.0, 0.5, key, 100);
        s.note (0.25, 0.75, 31, 80);
        s.note (0.4, 0.8, 91, 120);
        const int phrase[] = { 72, 74, 76, 79, 81, 79, 76, 74, 72, 67, 64, 60, 55, 60, 64, 67 };
        for (int i = 0; i < 16; ++i)
            s.note (0.85 + 0.04 * i, 0.85 + 0.04 * i + 0.03, phrase[i], 40 + 5 * i);
        s.next (1.6);

        s.set (0.0, mono, 10.0f);
        s.set (0.0, retrigger, 0.0f);
        s.set (0.0, glide, -1.0f);
        s.note (0.0, 0.2, 48, 100);
        s.note (0.15, 0.35, 55, 90);
        s.note (0.3, 0.5, 43, 110);
        s.next (0.6);
        s.set (0.0, mono, programMono);
        s.set (0.0, glide, programGlide);

        s.set (0.0, VantleRow::sync, 0.0f);
        s.note (0.0, 0.3, 50, 100);
        s.next (0.4);
        s.set (0.0, VantleRow::sync, programSync);

        s.set (0.0, seqTrigger, 0.0f);
        for (int destination = 1; destination <= 7; ++destination)
        {
            s.set (0.0, seqDest, (float) destination);
            s.note (0.0, 0.25, 57, 100);
            s.note (0.0, 0.25, 64, 100);
            s.next (0.3);
        }
        s.set (0.0, seqTrigger, 1.0f);
        s.set (0.0, seqDest, 5.0f);
        for (int i = 0; i < 4; ++i)
            s.note (0.1 * i, 0.1 * i + 0.08, 52 + 3 * i, 100);
        s.next (0.5);
        s.set (0.0, seqTrigger, programTrigger);
        return s.events;
    }

    std::string digestOf (int program, int blockSize)
    {
        VantleRig rig (kRate, blockSize);
        rig.processor.setCurrentProgram (program);
        rig.restart();
        const auto events = scoreFor (rig.processor);
        int length = 0;
        for (const auto& e : events)
            length = std::max (length, e.sample + 1);
        return digestText (renderDigest (rig.renderChannels (length + rig.samples (0.2), events)));
    }

    struct FactoryDigests : ::testing::TestWithParam<int> {};
}

TEST_P (FactoryDigests, EveryProgramRendersTheScoreBitForBitAsPinned)
{
    const bool print = std::getenv ("VANTLE_PRINT_DIGESTS") != nullptr;
    const auto& programs = VantleProcessor::getFactoryPrograms();
    const int count = (int) programs.size();
    ASSERT_EQ (count, (int) std::size (kFactoryDigests));

    // The programs in kGroups runs, one run per test.
    const int perGroup = (count + kGroups - 1) / kGroups;
    std::string moved;
    for (int program = GetParam() * perGroup; program < std::min (count, (GetParam() + 1) * perGroup); ++program)
    {
        const auto& pinned = kFactoryDigests[(size_t) program];
        const std::string digest = digestOf (program, 256);
        const std::string odd = program % 8 == 0 ? digestOf (program, kOddBlock) : std::string();
        if (print)
            std::printf ("    /* %3d */ { \"%s\", \"%s\" },\n", program, digest.c_str(), odd.c_str());
        if (digest != pinned.blocks256 || odd != pinned.oddBlocks)
            moved += " " + std::to_string (program) + " (" + programs[(size_t) program].name.toStdString() + ")";
    }
    EXPECT_TRUE (moved.empty()) << "programs whose output moved:" << moved;
}

INSTANTIATE_TEST_SUITE_P (Vantle, FactoryDigests, ::testing::Range (0, kGroups));
