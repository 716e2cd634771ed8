// Levels the factory programs: VantleTrimCalibrate <factory.csv> <trims_factory.txt>
// renders every program with the reference triad and writes the trims that bring each
// program's RMS to the same target level.
#include "VantleReferenceRender.h"

#include <algorithm>
#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: VantleTrimCalibrate <factory.csv> <trims_factory.txt>\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File csvFile (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    juce::MemoryBlock csv;
    if (! csvFile.loadFileAsData (csv))
    {
        std::fprintf (stderr, "cannot read %s\n", argv[1]);
        return 1;
    }

    VantleProcessor processor;
    processor.programs = VantleProcessor::loadFactoryPrograms (csv.getData(), (int) csv.getSize(), nullptr, 0);
    const int count = (int) processor.programs.size();

    constexpr double targetRms = 0.08; // about -22 dBFS
    juce::StringArray lines;
    for (int i = 0; i < count; ++i)
    {
        // The output stage saturates, so refine the trim a few times.
        float trim = 1.0f;
        double rms = 0.0;
        for (int pass = 0; pass < 6; ++pass)
        {
            rms = VantleReference::renderRms (processor, i, trim);
            if (rms <= 0.0)
                break;
            trim = (float) juce::jlimit (0.01, 100.0, trim * targetRms / rms);
        }
        rms = VantleReference::renderRms (processor, i, trim);
        std::printf ("%3d %-24s trim %8.4f  rms %.2f dB\n", i, processor.programs[(size_t) i].name.toRawUTF8(),
                     trim, 20.0 * std::log10 (std::max (rms, 1.0e-9)));
        lines.add (juce::String (trim, 4));
    }

    const juce::File out (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    if (! out.replaceWithText (lines.joinIntoString ("\r\n"), false, false, nullptr))
    {
        std::fprintf (stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
