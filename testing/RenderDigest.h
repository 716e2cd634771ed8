// A digest of rendered samples, bit for bit, for tests that pin an engine's output: two
// renders share a digest only when every sample of every channel has the same bits.
#pragma once

#include "ByteDigest.h"
#include "SignalMeasures.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

inline uint64_t renderDigest (const Channels& channels)
{
    ByteDigest digest;
    for (const auto& c : channels)
    {
        const uint64_t length = c.size();
        digest.add (&length, sizeof (length));
        if (! c.empty())
            digest.add (c.data(), c.size() * sizeof (float));
    }
    return digest.value();
}

// The digest as the sixteen hex digits a committed table holds.
inline std::string digestText (uint64_t digest)
{
    char text[17];
    std::snprintf (text, sizeof (text), "%016" PRIx64, digest);
    return text;
}
