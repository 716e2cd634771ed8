// A patch file of any bytes: a rejected file changes nothing, an accepted one round-trips.
#include "MirelProcessor.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    return fuzz::checkFileDocument<MirelProcessor> (
        data, size, ".mirelpatch",
        [] (MirelProcessor& p, const juce::File& file) { return p.loadPatchFile (file); },
        [] (MirelProcessor& p, const juce::File& file) { return p.savePatchFile (file); });
}
