// setStateInformation on any bytes: a rejected state changes nothing, an accepted one round-trips.
#include "VantleProcessor.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    return fuzz::checkStateDocument<VantleProcessor> (data, size);
}
