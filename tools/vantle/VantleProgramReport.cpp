// Authoring aid: VantleProgramReport [first last] prints, for each factory program played
// with the reference triad at its own trim, the level over time, the peak and the zero
// crossings per second and the RMS frequency of the held part (the spectrum's spread about
// 0 Hz, sqrt of the slope energy over the signal energy: a steadier brightness figure), so
// that a program that does not match its name stands out. The last two columns are the
// levels of one held note at C2 and at C6 against C4, in dB, so that a program that falls
// silent or bursts out at either end of the keyboard shows too.
#include "VantleReferenceRender.h"

#include <cstdio>
#include <cstdlib>

namespace
{
    // The triad is held for 2 s and released for 0.5 s.
    constexpr int heldSamples = 96000, totalSamples = 120000;

    // RMS of one note held for a second at the program's trim.
    double singleNoteRms (VantleProcessor& processor, int program, int note)
    {
        processor.setCurrentProgram (program);
        processor.prepareToPlay (VantleReference::sampleRate, VantleReference::blockSize);
        juce::AudioBuffer<float> buffer (2, VantleReference::blockSize);
        double sum = 0.0;
        const int total = (int) VantleReference::sampleRate;
        for (int start = 0; start < total; start += VantleReference::blockSize)
        {
            juce::MidiBuffer midi;
            if (start == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            processor.processBlock (buffer, midi);
            for (int k = 0; k < VantleReference::blockSize; ++k)
                sum += (double) buffer.getSample (0, k) * buffer.getSample (0, k);
        }
        return std::sqrt (sum / total);
    }

    double decibels (double x) { return 20.0 * std::log10 (std::max (x, 1.0e-9)); }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VantleProcessor processor;
    const int first = argc > 2 ? std::atoi (argv[1]) : 0;
    const int last = argc > 2 ? std::atoi (argv[2]) : processor.getNumPrograms() - 1;

    constexpr int segments[] = { 0, 4800, 24000, 48000, 96000, 108000, 120000 };
    std::printf ("%-3s %-22s %6s | dB 0-.1 .1-.5 .5-1 1-2 rel1 rel2 | peak  zc/s  fRms |  C2  C6\n", "#", "name", "trim");
    for (int i = first; i <= last && i < processor.getNumPrograms(); ++i)
    {
        processor.setCurrentProgram (i);
        processor.prepareToPlay (VantleReference::sampleRate, VantleReference::blockSize);
        juce::AudioBuffer<float> buffer (2, VantleReference::blockSize);
        std::vector<float> out;
        for (int start = 0; start < totalSamples; start += VantleReference::blockSize)
        {
            juce::MidiBuffer midi;
            for (int note : { 60, 64, 67 })
            {
                if (start == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
                if (start <= heldSamples && heldSamples < start + VantleReference::blockSize)
                    midi.addEvent (juce::MidiMessage::noteOff (1, note), heldSamples - start);
            }
            processor.processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + VantleReference::blockSize);
        }

        std::printf ("%-3d %-22s %6.3f |", i, processor.getProgramName (i).toRawUTF8(), processor.trim.load());
        for (size_t s = 0; s + 1 < std::size (segments); ++s)
        {
            double sum = 0.0;
            for (int k = segments[s]; k < segments[s + 1]; ++k)
                sum += (double) out[(size_t) k] * out[(size_t) k];
            const double rms = std::sqrt (sum / (segments[s + 1] - segments[s]));
            std::printf (" %5.0f", 20.0 * std::log10 (std::max (rms, 1.0e-9)));
        }
        float peak = 0.0f;
        int crossings = 0;
        double signal = 0.0, slope = 0.0;
        for (size_t k = 1; k < (size_t) heldSamples; ++k)
        {
            peak = std::max (peak, std::abs (out[k]));
            crossings += (out[k - 1] < 0.0f) != (out[k] < 0.0f);
            signal += (double) out[k] * out[k];
            slope += (double) (out[k] - out[k - 1]) * (out[k] - out[k - 1]);
        }
        // A sine of frequency f has slope energy 4 sin^2 (pi f / sr) times its own.
        const double ratio = signal > 0.0 ? std::sqrt (slope / signal) * 0.5 : 0.0;
        const double rmsFrequency = std::asin (std::min (ratio, 1.0)) * VantleReference::sampleRate / juce::MathConstants<double>::pi;
        const double middle = decibels (singleNoteRms (processor, i, 60));
        std::printf (" | %.2f %6.0f %5.0f | %3.0f %3.0f\n", peak, crossings / 2.0, rmsFrequency,
                     decibels (singleNoteRms (processor, i, 36)) - middle,
                     decibels (singleNoteRms (processor, i, 84)) - middle);
    }
    return 0;
}
