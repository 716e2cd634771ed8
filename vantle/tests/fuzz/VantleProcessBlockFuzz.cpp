// processBlock under hostile MIDI, parameter values, block sizes, sample rates and play heads.
#include "VantleProcessor.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    return fuzz::playHostileBlocks<VantleProcessor> (data, size);
}
