// The echo's four-sample path against the echo driven one sample per call (the
// sample-by-sample loop): the same output and the same lines, bit for bit.
#include "engine/MirelEcho.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }
}

TEST (MirelEchoLanes, FourAtOnceMatchesSampleBySample)
{
    struct Case { double rate; float time, nextTime, repeats; bool pingPong; int block; };
    const Case cases[] = {
        { 48000.0, 0.05f, 0.05f, 5.0f, false, 256 },  // steady delay, whole delay fixed
        { 48000.0, 0.3f, 0.02f, -7.0f, true, 256 },   // the smoothed delay glides, crossing whole delays
        { 44100.0, 2.73f, 0.001f, 10.0f, false, 64 }, // longest to shortest, feedback clamped
        { 8000.0, 0.001f, 0.0005f, 9.0f, true, 37 },  // 8 samples, then clamped to 8: reads close behind the writes
        { 1000.0, 0.001f, 0.004f, 4.0f, false, 256 }, // one sample: the sample-by-sample loop throughout
        { 2000.0, 0.002f, 1.5f, -3.0f, true, 5 },     // short lines wrap often, blocks no multiple of four
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.rate << " Hz, " << c.time << " s then " << c.nextTime << " s, block " << c.block);
        mirel::Echo four, single;
        four.prepare (c.rate);
        single.prepare (c.rate);
        std::mt19937 random (3);
        std::uniform_real_distribution<float> unit (-1.0f, 1.0f);
        const int total = (int) (3.2 * c.rate);
        std::vector<float> left ((size_t) c.block), right ((size_t) c.block);
        int mismatches = 0;
        for (int start = 0; start < total && mismatches < 5; start += c.block)
        {
            const float time = start < total / 3 ? c.time : c.nextTime;
            for (int k = 0; k < c.block; ++k)
            {
                left[(size_t) k] = unit (random);
                right[(size_t) k] = k % 5 == 0 ? unit (random) : 0.0f;
            }
            std::vector<float> l1 = left, r1 = right;
            four.process (left.data(), right.data(), c.block, time, c.repeats, 7.0f, c.pingPong);
            for (int k = 0; k < c.block; ++k)
            {
                single.process (l1.data() + k, r1.data() + k, 1, time, c.repeats, 7.0f, c.pingPong);
                if (! sameBits (l1[(size_t) k], left[(size_t) k]) || ! sameBits (r1[(size_t) k], right[(size_t) k]))
                {
                    ++mismatches;
                    ADD_FAILURE() << "sample " << start + k;
                }
            }
        }
        EXPECT_TRUE (sameBits (four.smoothedDelay, single.smoothedDelay));
        EXPECT_EQ (four.lineLeft.writePos, single.lineLeft.writePos);
        EXPECT_EQ (four.lineRight.writePos, single.lineRight.writePos);
        EXPECT_TRUE (four.lineLeft.buffer == single.lineLeft.buffer);
        EXPECT_TRUE (four.lineRight.buffer == single.lineRight.buffer);
    }
}
