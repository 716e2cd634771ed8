// The scalar engine as it was before vectorisation, kept as the reference of the comparison tests.
#pragma once

#include <algorithm>
#include <vector>

namespace mirel::reference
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

    float read (float delay) const noexcept
    {
        const int n = (int) buffer.size();
        const float d = delay < 1.0f ? 1.0f : std::min ((float) (n - 2), delay);
        const int i = (int) d;
        int p = writePos - i;
        if (p < 0)
            p += n;
        const int q = p - 1 < 0 ? n - 1 : p - 1;
        return buffer[(size_t) p] + (buffer[(size_t) q] - buffer[(size_t) p]) * (d - (float) i);
    }
};
}
