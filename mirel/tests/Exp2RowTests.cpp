// exp2Row against std::exp2, bit for bit, where it takes its lanes: a dense sweep over the
// exponents the pitch and cutoff give, every float next to the points where the rounding to
// 32nds or the result's exponent turns, and the lanes the kernel leaves to the library.
#include "engine/MirelExp2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
std::uint32_t bitsOf (float x)
{
    std::uint32_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

float fromBits (std::uint32_t b)
{
    float x;
    std::memcpy (&x, &b, sizeof x);
    return x;
}

// The inputs through exp2Row in one row (padded to four with zeros); the mismatches, at most
// ten, reported under name.
int compareRow (const char* name, std::vector<float> in)
{
    in.resize ((in.size() + 3) / 4 * 4, 0.0f);
    std::vector<float> out (in.size());
    mirel::exp2Row (in.data(), out.data(), (int) in.size());
    int mismatches = 0;
    for (size_t i = 0; i < in.size() && mismatches < 10; ++i)
    {
        const float expected = std::exp2 (in[i]);
        if (bitsOf (out[i]) != bitsOf (expected))
        {
            ++mismatches;
            ADD_FAILURE() << name << ": exp2 (" << in[i] << ") [bits " << std::hex << bitsOf (in[i]) << std::dec
                          << "] gave " << out[i] << ", the library " << expected;
        }
    }
    return mismatches;
}
}

TEST (MirelExp2Row, MatchesTheLibraryOverADenseSweepOfEitherSign)
{
    if (! mirel::exp2RowHasLanes())
        GTEST_SKIP() << "exp2Row calls std::exp2 itself here";

    // Every 37th float of each magnitude range, positive and negative side by side in the
    // lanes, a row at a time.
    struct Case { const char* name; float low, high; };
    const Case cases[] {
        { "tiny, down to the smallest normal", std::numeric_limits<float>::min(), 1.0e-3f },
        { "the pitch and cutoff range", 1.0e-3f, 16.0f },
        { "up to the end of the lanes' range", 16.0f, 127.99999f },
    };
    for (const auto& c : cases)
    {
        std::vector<float> in;
        for (std::uint32_t b = bitsOf (c.low); b < bitsOf (c.high); b += 37)
        {
            in.push_back (fromBits (b));
            in.push_back (-fromBits (b));
            if (in.size() == 4096)
            {
                if (compareRow (c.name, in) > 0)
                    return;
                in.clear();
            }
        }
        compareRow (c.name, in);
    }
}

TEST (MirelExp2Row, MatchesTheLibraryNextToEveryTurningPoint)
{
    if (! mirel::exp2RowHasLanes())
        GTEST_SKIP() << "exp2Row calls std::exp2 itself here";

    // The 64 floats either side of every odd multiple of 1/64 (where the rounding to whole
    // 32nds turns) and of every multiple of 1/32 (where the table's entry does), of either
    // sign, out to 128.
    std::vector<float> in;
    for (int m = -128 * 64; m <= 128 * 64; ++m)
    {
        const float point = (float) m / 64.0f;
        float below = point, above = point;
        for (int step = 0; step < 64; ++step)
        {
            in.push_back (below);
            in.push_back (above);
            below = std::nextafter (below, -std::numeric_limits<float>::infinity());
            above = std::nextafter (above, std::numeric_limits<float>::infinity());
        }
    }
    compareRow ("next to a multiple of 1/64", in);
}

TEST (MirelExp2Row, LeavesWhatIsOutsideItsRangeToTheLibraryLaneByLane)
{
    if (! mirel::exp2RowHasLanes())
        GTEST_SKIP() << "exp2Row calls std::exp2 itself here";

    // Each value outside |x| < 128 in every lane of a group of four, the others in range.
    const float inf = std::numeric_limits<float>::infinity();
    const float outside[] { 128.0f, -128.0f, 127.99999f, -127.99999f, 129.5f, -140.25f, -149.0f, -149.99f, -150.0f,
                            -155.0f, 1.0e30f, -1.0e30f, inf, -inf, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
                            0.0f, -0.0f };
    std::vector<float> in;
    for (float x : outside)
        for (int lane = 0; lane < 4; ++lane)
            for (int l = 0; l < 4; ++l)
                in.push_back (l == lane ? x : 0.5f + (float) l);
    compareRow ("out of range among in-range lanes", in);
}
