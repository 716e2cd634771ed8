// Calibrates the factory trims: finds for every program the trim that brings its
// reference render to a common RMS level, and writes the trim file.
//
//   DuvonTrimCalibrate duvon/resources/trims_factory.txt

#include "DuvonReferenceRender.h"

#include <juce_events/juce_events.h>

#include <cstdio>

namespace
{
    constexpr double kTargetRms = 0.063; // -24 dBFS: leaves percussive programs headroom for their attacks

    float calibrate (int program)
    {
        // The output saturates, so the level is not linear in the trim: refine a few times.
        float trim = 1.0f;
        for (int pass = 0; pass < 6; ++pass)
        {
            const double level = DuvonReference::renderRms (program, trim);
            if (! (level > 1.0e-9))
                return 1.0f;
            trim = (float) juce::jlimit (0.01, 100.0, trim * kTargetRms / level);
        }
        return trim;
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <trims_factory.txt>\n", argv[0]);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const int count = (int) DuvonProcessor::getFactoryPrograms().size();
    juce::StringArray lines;

    for (int program = 0; program < count; ++program)
    {
        const float trim = calibrate (program);
        lines.add (juce::String (trim, 3));
        float peak = 0.0f;
        const double level = DuvonReference::renderRms (program, lines[program].getFloatValue(), &peak);
        std::printf ("%3d %-32s %7.3f  rms %.2f dBFS  peak %.2f dBFS\n", program,
                     DuvonProcessor::getFactoryPrograms()[(size_t) program].name.toRawUTF8(), trim,
                     juce::Decibels::gainToDecibels (level), juce::Decibels::gainToDecibels (peak));
    }

    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! file.replaceWithText (lines.joinIntoString ("\r\n"), false, false, nullptr))
    {
        std::fprintf (stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
