// Plays each named program and prints its level and the strength of each drawbar harmonic,
// so a registration can be checked against its name; with a folder argument it also writes
// a WAV of each (a chord, then a single A3 with percussion and vibrato as programmed).
// Usage: BrossvaneProgramRender [output folder]
#include "BrossvaneProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;

// One render's stereo output, appended block by block.
struct Take
{
    std::vector<float> left, right;
};

// Holds `notes` for `heldSeconds`, then lets them ring for `tailSeconds`; `dry` turns the
// reverb and the vibrato out, so neither smears the registration's partials.
Take play (int program, std::initializer_list<int> notes, double heldSeconds, double tailSeconds, bool dry = false)
{
    BrossvaneProcessor processor;
    processor.setCurrentProgram (program);
    // Parameters are set through apvts as normalised values before prepareToPlay; a row whose id
    // the tree does not know is skipped silently.
    if (dry)
        for (const auto& [row, normalised] : { std::pair { ParamRow::mix, 0.0f }, std::pair { ParamRow::vibrato, 0.0f },
                                                std::pair { ParamRow::vibDepth, 1.0f } })
            if (auto* parameter = processor.apvts.getParameter (kParameterTable[row].id))
                parameter->setValueNotifyingHost (normalised);
    processor.prepareToPlay (kRate, kBlock);

    // Lengths are rounded down to whole blocks: 2.5 s gives 2.5 × 44100 / 512 = 215.3, so 215
    // blocks or about 2.496 s held, and 1.5 s of tail adds 129 blocks.
    const auto heldBlocks = (int) (heldSeconds * kRate / kBlock);
    const auto totalBlocks = heldBlocks + (int) (tailSeconds * kRate / kBlock);
    juce::AudioBuffer<float> buffer (2, kBlock);
    Take take;
    for (int block = 0; block < totalBlocks; ++block)
    {
        juce::MidiBuffer midi;
        for (int note : notes)
        {
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            // Note-offs land at the start of the first tail block, just as block 0 carries the
            // note-ons.
            if (block == heldBlocks)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        }
        processor.processBlock (buffer, midi);
        take.left.insert (take.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + kBlock);
        take.right.insert (take.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + kBlock);
    }
    return take;
}

double rmsDb (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    // Returns the mean square in dB, which equals the RMS level in dB; the 1e-30 floor turns
    // silence into -300 dB instead of the log of zero.
    return 10.0 * std::log10 (std::max (sum / (double) (to - from), 1.0e-30));
}

// Amplitude of the component at `hz`, Hann-windowed.
double amplitudeAt (const std::vector<float>& x, size_t from, size_t length, double hz)
{
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (size_t i = 0; i < length; ++i)
    {
        // A single-bin Fourier sum at hz, which need not fall on an FFT bin; for a steady sine of
        // amplitude A the magnitude comes to about A × windowSum / 2, which the return line
        // undoes.
        const double w = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * (double) i / (double) length);
        const double phase = 2.0 * juce::MathConstants<double>::pi * hz * (double) i / kRate;
        re += w * x[from + i] * std::cos (phase);
        im += w * x[from + i] * std::sin (phase);
        windowSum += w;
    }
    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}

void writeWav (const juce::File& file, const Take& take)
{
    // Removed first because a JUCE file output stream appends to a file that already exists.
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    if (stream == nullptr)
        return;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), kRate, 2, 24, {}, 0));
    if (writer == nullptr)
        return;
    // From here the writer owns the stream and deletes it with itself; on the failure return
    // above, stream still owns it and frees it. The writer's destruction at the end of the
    // function finishes the file.
    stream.release();
    const float* channels[2] = { take.left.data(), take.right.data() };
    writer->writeFromFloatArrays (channels, 2, (int) take.left.size());
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // With no argument, folder stays the default File, which turns off WAV writing below.
    const juce::File folder = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]) : juce::File();
    if (folder != juce::File())
        folder.createDirectory();

    // A3 sounds its drawbar harmonics over a 110 Hz fundamental.
    constexpr double base = 110.0;
    // Over the 110 Hz fundamental these are 110, 220, 330, 440, 660, 880, 1100, 1320 and 1760 Hz.
    constexpr int harmonics[] = { 1, 2, 3, 4, 6, 8, 10, 12, 16 };

    std::printf ("%-18s %7s %7s %7s  dry A3: harmonics 1 2 3 4 6 8 10 12 16 (dB re strongest), attack-sustain, C2 and C6 re A3\n",
                 "program", "chord", "peak", "note");
    for (int program = 0; program < 16; ++program)
    {
        // Three takes per program: a four-key chord, A3 as programmed, and A3 dry for the harmonic
        // readings.
        const auto chord = play (program, { 48, 60, 64, 67 }, 2.5, 1.5);
        const auto note = play (program, { 57 }, 2.0, 1.0);
        const auto dryNote = play (program, { 57 }, 2.0, 1.0, true);

        float peak = 0.0f;
        for (float s : chord.left)
            peak = std::max (peak, std::abs (s));

        // Early window holds the percussion, late window the settled tone.
        const size_t early = (size_t) (0.01 * kRate), late = (size_t) (1.5 * kRate), window = 8192;
        // Starts above zero, so the ratio in the dB print never divides by zero even when every
        // harmonic is silent.
        double strongest = 1.0e-12;
        double levels[9];
        for (int h = 0; h < 9; ++h)
        {
            levels[h] = amplitudeAt (dryNote.left, late, window, base * harmonics[h]);
            strongest = std::max (strongest, levels[h]);
        }
        // early is 441 samples (10 ms) and late is 66150 (1.5 s); both 4096-sample windows fall
        // inside the 2 s hold, and a positive result means the attack is louder than the settled
        // tone.
        const double attackDb = rmsDb (dryNote.left, early, early + 4096) - rmsDb (dryNote.left, late, late + 4096);

        // Columns: the chord's RMS from 0.5 s to 2.5 s, the chord's peak on the left channel, and
        // the programmed A3's RMS over the same 8192-sample late window.
        std::printf ("%-18s %7.2f %7.3f %7.2f ", kFactoryPrograms[program].name,
                     rmsDb (chord.left, (size_t) (0.5 * kRate), (size_t) (2.5 * kRate)), peak,
                     rmsDb (note.left, late, late + window));
        for (double level : levels)
            std::printf (" %4.0f", 20.0 * std::log10 (std::max (level / strongest, 1.0e-6)));
        std::printf ("  %+5.1f", attackDb);

        // Balance over the keyboard: C2 and C6 against A3.
        const double a3 = rmsDb (note.left, late, late + window);
        for (int key : { 36, 84 })
        {
            // A 0.1 s tail is enough because only the held part is measured: the late window ends
            // near 1.69 s, before the note-off at about 2 s.
            const auto other = play (program, { key }, 2.0, 0.1);
            std::printf (" %+5.1f", rmsDb (other.left, late, late + window) - a3);
        }
        std::printf ("\n");

        if (folder != juce::File())
        {
            // Program 3, for example, gives "03-" followed by its name, made legal as a file name,
            // with spaces turned to hyphens.
            const auto stem = juce::String (program).paddedLeft ('0', 2) + "-"
                              + juce::File::createLegalFileName (kFactoryPrograms[program].name).replaceCharacter (' ', '-');
            writeWav (folder.getChildFile (stem + "-chord.wav"), chord);
            writeWav (folder.getChildFile (stem + "-note.wav"), note);
        }
    }
    return 0;
}
