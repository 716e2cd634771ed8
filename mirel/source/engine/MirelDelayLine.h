#pragma once

#include <algorithm>
#include <vector>

namespace mirel
{
// A circular line written and read one sample at a time. Delay 1 is the sample
// written last; fractions interpolate towards the older neighbour.
struct DelayLine
{
    std::vector<float> buffer;
    int writePos = 0;

    // Sets the length (at least 4), keeping the samples already held.
    void resize (int length)
    {
        buffer.resize ((size_t) std::max (length, 4), 0.0f);
        writePos = 0;
    }

    void clear() noexcept { std::fill (buffer.begin(), buffer.end(), 0.0f); }

    void write (float x) noexcept
    {
        buffer[(size_t) writePos] = x;
        if (++writePos >= (int) buffer.size())
            writePos = 0;
    }

    // Where a read at some delay falls: position p, its older neighbour q and the fraction
    // towards q. Lines of one length and write position share it.
    struct Tap
    {
        int p, q;
        float fraction;
    };

    static Tap place (int length, int writePos, float delay) noexcept
    {
        const float d = delay < 1.0f ? 1.0f : std::min ((float) (length - 2), delay);
        const int i = (int) d;
        int p = writePos - i;
        if (p < 0)
            p += length;
        return { p, p - 1 < 0 ? length - 1 : p - 1, d - (float) i };
    }

    float at (const Tap& t) const noexcept
    {
        return buffer[(size_t) t.p] + (buffer[(size_t) t.q] - buffer[(size_t) t.p]) * t.fraction;
    }

    float read (float delay) const noexcept { return at (place ((int) buffer.size(), writePos, delay)); }
};
}
