// Levels the factory programs: finds each program's trim so that the reference render
// (a held triad around middle C, 3 s) lands on one RMS, writes resources/trims_factory.txt
// and prints what it measured. The level is that of a sustained mid-range pad, program 4,
// at unit trim, so that program keeps a trim of exactly 1.
#include "MirelReferenceRender.h"

#include <cstdio>
#include <fstream>
#include <string>

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    MirelProcessor processor;
    const int programs = processor.getNumPrograms();
    constexpr int referenceProgram = 4;
    const double target = MirelReference::render (processor, referenceProgram, 1.0f).rms;
    std::vector<float> trims;

    std::printf ("%-24s %8s %8s %8s %8s %8s %8s  %s\n", "program", "trim", "rms dB", "peak", "zc Hz", "rise s", "end",
                 "dB per quarter second");
    for (int p = 0; p < programs; ++p)
    {
        float trim = 1.0f;
        MirelReference::Measurement m;
        for (int pass = 0; pass < 6; ++pass)
        {
            if (p == referenceProgram)
            {
                m = MirelReference::render (processor, p, trim);
                break;
            }
            m = MirelReference::render (processor, p, trim);
            if (m.rms <= 0.0)
                break;
            const double error = MirelReference::decibels (m.rms / target);
            if (std::abs (error) < 0.1)
                break;
            trim = (float) juce::jlimit (0.01, 100.0, trim * target / m.rms);
        }
        trims.push_back (trim);
        std::printf ("%-24s %8.3f %8.2f %8.3f %8.0f %8.2f %8.2f ", processor.getProgramName (p).toRawUTF8(), trim,
                     MirelReference::decibels (m.rms), m.peak, m.centroidHz, m.halfRiseSeconds, m.endToLoudest);
        for (const double quarter : m.quarterRms)
            std::printf (" %6.1f", MirelReference::decibels (quarter));
        std::printf ("\n");
    }

    // Padded with blank lines to the resource's listed size; lines past the last program
    // belong to none.
    constexpr size_t resourceBytes = 894;
    std::string text;
    for (const float trim : trims)
        text += juce::String (trim, 3).toStdString() + "\n";
    if (text.size() < resourceBytes)
        text.append (resourceBytes - text.size(), '\n');

    std::ofstream out (MIREL_RESOURCES_DIR "/trims_factory.txt", std::ios::trunc | std::ios::binary);
    out << text;
    std::printf ("wrote %d trims\n", (int) trims.size());
    return out.good() ? 0 : 1;
}
