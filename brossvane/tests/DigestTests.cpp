// Every factory program's output, bit for bit, on a fixed score at 48 kHz: the digests in
// the table below were taken from the engine as it stood before its speed work, and any
// change to the render that moves a single bit of any sample shows here, program by
// program. BROSSVANE_PRINT_DIGESTS=1 prints the table from the current engine.
#include "BrossvaneRig.h"
#include "RenderDigest.h"
#include "VoiceKernels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;

// Block sizes rendered: the host's usual one, and an odd one that cuts the 32-sample
// slices short.
constexpr int kBlocks[] = { 256, 61 };

struct PinnedDigest
{
    const char* program;
    const char* digests[std::size (kBlocks)];
};

// clang-format off
const PinnedDigest kPinned[] = {
#include "DigestTable.inc"
};
// clang-format on

// A held four-note chord, a low and a high note under a bend, then a fast overlapping
// phrase with percussion Hi and a strong key click; vibrato on throughout (the program's
// own mode, V2 where the program has it off). 1.6 s.
std::vector<RenderEvent> score (BrossvaneRig& rig)
{
    using R = BrossvaneRig;
    auto& apvts = rig.processor.apvts;
    const auto param = [&] (int row) { return apvts.getParameter (kParameterTable[row].id); };
    const auto at = [&] (double seconds) { return rig.samples (seconds); };

    std::vector<RenderEvent> e;
    if (rig.get (ParamRow::vibrato) < 0.5f)
        e.push_back (R::parameterSet (0, *param (ParamRow::vibrato), 2.0f));
    for (int note : { 48, 60, 64, 67 })
        e.push_back (R::noteOn (0, note));
    for (int note : { 48, 60, 64, 67 })
        e.push_back (R::noteOff (at (0.5), note));

    e.push_back (R::noteOn (at (0.55), 24));
    e.push_back (R::noteOn (at (0.55), 103));
    e.push_back (R::pitchBend (at (0.65), 13000));
    e.push_back (R::pitchBend (at (0.75), 8192));
    e.push_back (R::noteOff (at (0.85), 24));
    e.push_back (R::noteOff (at (0.85), 103));

    e.push_back (R::parameterSet (at (0.88), *param (ParamRow::percussion), 2.0f));
    e.push_back (R::parameterSet (at (0.88), *param (ParamRow::click), 2.2f));
    const int phrase[] = { 72, 74, 76, 77, 79, 81, 83, 84, 86, 83, 79, 76 };
    for (int i = 0; i < 12; ++i)
    {
        const double t = 0.9 + 0.035 * i;
        e.push_back (R::noteOn (at (t), phrase[i], 90));
        e.push_back (R::noteOff (at (t + 0.045), phrase[i]));
    }
    e.push_back (R::pitchBend (at (1.1), 6000));
    e.push_back (R::pitchBend (at (1.25), 8192));
    return e;
}

std::string digestOf (int program, int block)
{
    BrossvaneRig rig (kRate, block);
    rig.processor.setCurrentProgram (program);
    const auto events = score (rig);
    const auto out = rig.renderChannels (rig.samples (1.6), events);
    EXPECT_GT (peak (out[0]), 0.01) << "program " << program << " stays silent on the score";
    return digestText (renderDigest (out));
}


// The programs whose digests differ from the table (or, with print, the table printed).
std::string programsThatMoved (bool print)
{
    BrossvaneProcessor probe;
    const int programs = probe.getNumPrograms();
    std::string moved;
    for (int p = 0; p < programs; ++p)
    {
        const auto name = probe.getProgramName (p).toStdString();
        std::string line = "    { \"" + name + "\"";
        for (size_t b = 0; b < std::size (kBlocks); ++b)
        {
            const auto digest = digestOf (p, kBlocks[b]);
            line += ", \"" + digest + "\"";
            if (! print && (name != kPinned[p].program || digest != kPinned[p].digests[b]))
                moved += "\n  " + std::to_string (p) + " " + name + " (blocks of " + std::to_string (kBlocks[b]) + ")";
        }
        if (print)
            std::printf ("%s },\n", line.c_str());
    }
    return moved;
}
} // namespace

TEST (BrossvaneDigest, EveryProgramRendersBitForBitAsPinned)
{
    BrossvaneProcessor probe;
    const int programs = probe.getNumPrograms();
    const bool print = std::getenv ("BROSSVANE_PRINT_DIGESTS") != nullptr;
    if (! print)
        ASSERT_EQ ((int) std::size (kPinned), programs) << "the table has one row per program";

    const std::string moved = programsThatMoved (print);
    EXPECT_TRUE (moved.empty()) << "programs whose output moved:" << moved;
}

TEST (BrossvaneDigest, FourLaneKernelsRenderAsPinnedToo)
{
    // Where the processor has AVX2 the test above takes the eight-lane kernels; this one
    // takes the four-lane ones that every processor has.
    const bool wide = voicekernels::useWide;
    voicekernels::useWide = false;
    const std::string moved = programsThatMoved (false);
    voicekernels::useWide = wide;
    EXPECT_TRUE (moved.empty()) << "programs whose output moved on the four-lane kernels:" << moved;
}
