// Plays every factory program through the engine and writes one WAV per program, with
// a line of figures for each: level, peak, spectral centroid, the strongest partial of
// the low note, the share of energy below 100 Hz and the level over time.
//
//   DuvonProgramRender <output folder> [program index]
//
// The phrase: C2 held for 1.5 s, then a C major triad around middle C for 1.5 s, each
// followed by 0.5 s of release; 48 kHz, 256-sample blocks, 120 bpm free-running clock.

#include "DuvonProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

namespace
{
    // kLength is 4 * 48000 = 192000 samples, exactly 750 blocks of 256.
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 256;
    constexpr int kLength = (int) (4.0 * kRate);

    struct NoteEvent { int sample; int note; bool on; };

    // Event times in samples: the low C is released at 72000, the triad starts at 96000 and is
    // released at 168000, leaving 24000 samples (0.5 s) of release after each.
    const NoteEvent kPhrase[] {
        { 0, 36, true }, { (int) (1.5 * kRate), 36, false },
        { (int) (2.0 * kRate), 60, true }, { (int) (2.0 * kRate), 64, true }, { (int) (2.0 * kRate), 67, true },
        { (int) (3.5 * kRate), 60, false }, { (int) (3.5 * kRate), 64, false }, { (int) (3.5 * kRate), 67, false },
    };

    std::vector<float> render (int program)
    {
        DuvonProcessor processor;
        processor.setPlayConfigDetails (0, 2, kRate, kBlock);
        processor.prepareToPlay (kRate, kBlock);
        processor.setCurrentProgram (program);

        std::vector<float> out ((size_t) kLength);
        juce::AudioBuffer<float> buffer (2, kBlock);
        juce::MidiBuffer midi;

        // An event goes into a block when its sample falls inside [start, start + 256), at its
        // offset within that block: sample 72000 lands in the block starting at 71936, at offset
        // 64.
        for (int start = 0; start < kLength; start += kBlock)
        {
            midi.clear();
            for (const auto& e : kPhrase)
                if (e.sample >= start && e.sample < start + kBlock)
                    midi.addEvent (e.on ? juce::MidiMessage::noteOn (1, e.note, (juce::uint8) 100)
                                        : juce::MidiMessage::noteOff (1, e.note), e.sample - start);

            processor.processBlock (buffer, midi);
            // Only channel 0 is kept; the length check stops at kLength in case it is not a
            // multiple of the block size.
            for (int i = 0; i < kBlock && start + i < kLength; ++i)
                out[(size_t) (start + i)] = buffer.getSample (0, i);
        }
        return out;
    }

    // Magnitude spectrum of 2^order samples from first on, Hann-windowed.
    std::vector<double> spectrum (const std::vector<float>& x, int first, int order)
    {
        // x must hold at least first + 2^order samples. The Hann window rises from 0 at i = 0 to 1
        // at i = n/2.
        const int n = 1 << order;
        std::vector<std::complex<double>> a ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            const double w = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / n);
            a[(size_t) i] = w * (double) x[(size_t) (first + i)];
        }

        // Bit-reversal permutation: j follows i with its bits reversed and is incremented by
        // carrying from the top bit down. Swapping only when i < j exchanges each pair once.
        for (int i = 1, j = 0; i < n; ++i)
        {
            int bit = n >> 1;
            for (; (j & bit) != 0; bit >>= 1)
                j ^= bit;
            j ^= bit;
            if (i < j)
                std::swap (a[(size_t) i], a[(size_t) j]);
        }

        // Iterative radix-2 butterflies: for each length, w steps through the roots e^(-2πik/len),
        // combining the two halves of every group of len values.
        for (int len = 2; len <= n; len <<= 1)
        {
            const auto step = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi / len);
            for (int i = 0; i < n; i += len)
            {
                std::complex<double> w (1.0);
                for (int k = 0; k < len / 2; ++k, w *= step)
                {
                    const auto u = a[(size_t) (i + k)];
                    const auto v = a[(size_t) (i + k + len / 2)] * w;
                    a[(size_t) (i + k)] = u + v;
                    a[(size_t) (i + k + len / 2)] = u - v;
                }
            }
        }

        // Only the first n/2 bins are returned; for real input the remaining bins mirror them.
        std::vector<double> mag ((size_t) n / 2);
        for (int k = 0; k < n / 2; ++k)
            mag[(size_t) k] = std::abs (a[(size_t) k]);
        return mag;
    }

    double rmsDb (const std::vector<float>& x, int first, int count)
    {
        double sum = 0.0;
        for (int i = first; i < first + count; ++i)
            sum += (double) x[(size_t) i] * x[(size_t) i];
        // Levels below -120 dB, including silence, report -120; count must be positive.
        return juce::Decibels::gainToDecibels (std::sqrt (sum / count), -120.0);
    }

    bool writeWav (const juce::File& file, const std::vector<float>& x)
    {
        // Deleted first so the stream starts on an empty file instead of appending to an old one.
        file.deleteFile();
        std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
        if (stream == nullptr)
            return false;

        juce::WavAudioFormat format;
        // Mono, 16-bit, at the render rate. On success the writer takes over the stream, so the
        // unique_ptr gives it up only once the writer exists.
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), kRate, 1, 16, {}, 0));
        if (writer == nullptr)
            return false;
        stream.release();

        const float* channels[] { x.data() };
        return writer->writeFromFloatArrays (channels, 1, (int) x.size());
    }
}

int main (int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::fprintf (stderr, "usage: %s <output folder> [program index]\n", argv[0]);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    const auto& bank = DuvonProcessor::getFactoryPrograms();
    std::printf ("prog name                             rms    peak  centroid  lowPeak  <100Hz  level per 0.5 s\n");

    // -1 renders every program; a non-numeric index parses as 0.
    const int only = argc == 3 ? juce::String (argv[2]).getIntValue() : -1;

    for (int program = 0; program < (int) bank.size(); ++program)
    {
        if (only >= 0 && program != only)
            continue;

        const auto x = render (program);

        float peak = 0.0f;
        bool finite = true;
        for (float v : x)
        {
            finite = finite && std::isfinite (v);
            peak = std::max (peak, std::abs (v));
        }

        // Spectrum of the low note's body and of the chord's body.
        constexpr int order = 15;
        // Both windows are 2^15 = 32768 samples (0.68 s). The low window covers samples 14400 to
        // 47168, inside the held C2; the chord window covers 105600 to 138368, inside the held
        // triad. binHz is 48000 / 32768 ≈ 1.46 Hz.
        const auto low = spectrum (x, (int) (0.3 * kRate), order);
        const auto chord = spectrum (x, (int) (2.2 * kRate), order);
        const double binHz = kRate / (1 << order);

        double weighted = 0.0, total = 0.0, below100 = 0.0;
        // The energies of both spectra are added per bin, with bin 0 (DC) skipped. The centroid is
        // the energy-weighted mean frequency, and bins 1 to 68 (68 * 1.46 ≈ 99.6 Hz) count as
        // below 100 Hz.
        for (size_t k = 1; k < chord.size(); ++k)
        {
            const double e = low[k] * low[k] + chord[k] * chord[k];
            weighted += e * (double) k * binHz;
            total += e;
            if ((double) k * binHz < 100.0)
                below100 += e;
        }

        // Strongest bin of the low-note spectrum, with the lowest index winning ties; it is
        // printed in Hz.
        size_t lowPeak = 1;
        for (size_t k = 1; k < low.size(); ++k)
            if (low[k] > low[lowPeak])
                lowPeak = k;

        juce::String envelope;
        // Eight consecutive 24000-sample windows cover the full 4 s, each printed as whole dB in a
        // five-character column.
        for (int w = 0; w < 8; ++w)
            envelope << juce::String (juce::roundToInt (rmsDb (x, w * (int) (0.5 * kRate), (int) (0.5 * kRate)))).paddedLeft (' ', 5);

        // The centroid and the low-frequency share print 0 when the total energy is zero; NOT
        // FINITE flags any NaN or infinite sample.
        std::printf ("%3d %-32s %6.1f %6.1f %8.0f %8.1f %6.0f%% %s%s\n", program, bank[(size_t) program].name.toRawUTF8(),
                     rmsDb (x, 0, kLength), juce::Decibels::gainToDecibels (peak, -120.0f),
                     total > 0.0 ? weighted / total : 0.0, (double) lowPeak * binHz,
                     total > 0.0 ? 100.0 * below100 / total : 0.0, envelope.toRawUTF8(), finite ? "" : "  NOT FINITE");

        // Files are named by the zero-padded program index: program 7 is written as 007.wav.
        writeWav (folder.getChildFile (juce::String (program).paddedLeft ('0', 3) + ".wav"), x);
    }
    return 0;
}
