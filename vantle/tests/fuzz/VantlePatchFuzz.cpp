// A patch file of any bytes: a rejected file changes nothing, an accepted one round-trips.
#include "VantleProcessor.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    return fuzz::checkFileDocument<VantleProcessor> (
        data, size, ".vantlepatch",
        [] (VantleProcessor& p, const juce::File& file) { return p.loadPatchFile (file); },
        [] (VantleProcessor& p, const juce::File& file) { return p.savePatchFile (file); });
}
