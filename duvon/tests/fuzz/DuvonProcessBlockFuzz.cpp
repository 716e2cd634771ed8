// processBlock under hostile MIDI, parameter values, block sizes, sample rates and play heads.
#include "DuvonProcessor.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    return fuzz::playHostileBlocks<DuvonProcessor> (data, size);
}
