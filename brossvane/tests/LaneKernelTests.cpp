// The vector header's lane forms against the scalar expressions they stand for, over a
// table of inputs, the harmonic count's fall with frequency that the voice's per-chunk
// count relies on, and the level below which the voice takes the soft limiter as 1.
#include "FastMath.h"
#include "OrganVoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace vec;

TEST (BrossvaneLanes, HeaderFormsMatchTheScalarExpressions)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float table[][4] = {
        { 0.0f, -0.0f, 1.5f, -1.5f },
        { 2.5f, -2.5f, 1.0e9f, -1.0e9f },
        { 1.0e-40f, 3.0e38f, -7.99999f, 15.99999f },
        { nan, 1.0f, -nan, 0.25f },
    };
    for (const auto& a : table)
        for (const auto& b : table)
        {
            const Float4 x = load (a), y = load (b);
            const Float4 lo = min (x, y), hi = max (x, y), magnitude = abs (x);
            const Int4 whole = truncate (y * 0.001f);
            const Double2 low = lowToDouble (x), high = highToDouble (x);
            for (int k = 0; k < 4; ++k)
            {
                const float l = a[k] < b[k] ? a[k] : b[k], h = b[k] < a[k] ? a[k] : b[k];
                EXPECT_EQ (laneBits (lo)[k], laneBits (l)) << a[k] << " " << b[k];
                EXPECT_EQ (laneBits (hi)[k], laneBits (h)) << a[k] << " " << b[k];
                EXPECT_EQ (laneBits (magnitude)[k], laneBits (std::fabs (a[k])));
                if (std::abs (b[k] * 0.001f) < 2.0e9f)
                    EXPECT_EQ (whole[k], truncate (b[k] * 0.001f)) << b[k];
                const double widened = a[k], lane = k < 2 ? low[k] : high[k - 2];
                EXPECT_EQ (std::memcmp (&lane, &widened, sizeof lane), 0) << a[k];
            }
        }

    Float4 rows[4] = { load (table[0]), load (table[1]), load (table[2]), load (table[3]) };
    transpose4 (rows);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ (laneBits (rows[r])[c], laneBits (table[c][r])) << r << " " << c;
}

TEST (BrossvaneLanes, HarmonicCountNeverRisesWithFrequency)
{
    // Dense steps through every count boundary at each rate, and far past the top one.
    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        int previous = maxHarmonicCount (0.0f, rate);
        for (float f = 0.5f; f < 30000.0f; f = std::nextafter (f, 1.0e9f) + f * 1.0e-6f)
        {
            const int count = maxHarmonicCount (f, rate);
            ASSERT_LE (count, previous) << "at " << f << " Hz, " << rate << " Hz";
            previous = count;
        }
        const double limit = std::min (0.45 * rate, 20000.0);
        for (int k = 1; k <= kMaxHarmonics; ++k)
        {
            // Just below and at limit / k the count changes from at least k to below k + 1.
            const auto edge = (float) (limit / k);
            EXPECT_GE (maxHarmonicCount (std::nextafter (edge, 0.0f), rate), k) << k << " at " << rate;
            EXPECT_LE (maxHarmonicCount (std::nextafter (edge, 1.0e9f), rate), k) << k << " at " << rate;
        }
    }
}

TEST (BrossvaneLanes, LimiterIsExactlyOneBelowTheQuietLevel)
{
    // The limiter's own arithmetic, ((|y| / L0)^q + 1)^(1/q), at and below the quiet level
    // over the whole range of q and of the limit.
    for (float shape : { 1.0f, 2.0f, 3.57f, 6.0f, 10.0f, 12.0f })
        for (float limit : { 0.5f, 4.0f, 4.5f, 7.0f, 10.0f })
        {
            EngineParams params;
            params.shape = shape;
            params.limit = limit;
            const ToneSettings t (params);
            ASSERT_GT (t.quietLevel, 0.0f);
            const float q = t.quietLevel;
            for (float y : { std::nextafter (q, 0.0f), q * 0.999f, q * 0.5f, q * 1.0e-3f, 1.0e-30f, 0.0f })
            {
                const float powered = fastmath::exp2 (t.q * fastmath::log2 (y * t.invLimit));
                const float limiter = fastmath::exp2 (t.invQ * fastmath::log2 (powered + 1.0f));
                EXPECT_EQ (limiter, 1.0f) << "shape " << shape << ", limit " << limit << ", |y| " << y;
            }
        }
}
