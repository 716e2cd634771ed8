#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// A 64-bit FNV-1a digest of written bytes, for tests that pin what a writer produces.
class ByteDigest
{
public:
    void add (const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*> (data);
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    }

    void add (const juce::MemoryBlock& block) { add (block.getData(), block.getSize()); }

    void addFile (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        add (block);
    }

    uint64_t value() const { return hash; }

private:
    uint64_t hash = 0xcbf29ce484222325ull;
};
