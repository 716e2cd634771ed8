// setStateInformation on any bytes: a rejected state changes nothing, an accepted one round-trips.
#include "DuvonProcessor.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    return fuzz::checkStateDocument<DuvonProcessor> (data, size);
}
