// The fixed scores that scripts/bench.sh times and counts instructions on; each is 10 s of
// audio at 48 kHz in 256-sample blocks:
//   chord  notes 36 48 55 60 64 67 71 74 at velocity 100, struck together, held 8 s
//   busy   four bars at 120 bpm: a chord per half bar, a bass on every beat, an eighth-note
//          melody, the pedal down in bars 2 and 4, mod wheel and pitch-bend moves
//   one    note 60 at velocity 100, held 8 s
//   full   as many notes as the instrument holds at once, struck together, held 8 s
// Only the render loop is timed (the CPU time of its thread) and, under callgrind
// (--instr-atstart=no), counted; set-up (construction, program change, prepareToPlay) and
// writing the samples out stay outside.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace score
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr int kChannels = 2;
constexpr int kHeldSamples = 8 * 48000;
constexpr int kTotalSeconds = 10;
constexpr int kBlocks = (int) (kTotalSeconds * kRate / kBlock);

struct Event
{
    int sample;
    juce::MidiMessage message;
};

inline std::vector<Event> heldNotes (const std::vector<int>& notes)
{
    std::vector<Event> events;
    for (int note : notes)
        events.push_back ({ 0, juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) });
    for (int note : notes)
        events.push_back ({ kHeldSamples, juce::MidiMessage::noteOff (1, note) });
    return events;
}

// The first `voices` notes of a wide chord, lowest first.
inline std::vector<int> fullChord (int voices)
{
    static const int notes[] = { 36, 43, 48, 52, 55, 60, 64, 67, 71, 74, 77, 79 };
    return { notes, notes + std::min (voices, (int) std::size (notes)) };
}

inline std::vector<Event> busyScore()
{
    const int beat = 24000;
    const int chords[4][3] = { { 60, 64, 67 }, { 57, 60, 64 }, { 53, 57, 60 }, { 55, 59, 62 } };
    std::vector<Event> events;
    auto note = [&events] (int at, int length, int key, int velocity)
    {
        events.push_back ({ at, juce::MidiMessage::noteOn (1, key, (juce::uint8) velocity) });
        events.push_back ({ at + length, juce::MidiMessage::noteOff (1, key) });
    };
    for (int bar = 0; bar < 4; ++bar)
    {
        const int start = bar * 4 * beat;
        for (int half = 0; half < 2; ++half)
            for (int key : chords[(2 * bar + half) % 4])
                note (start + half * 2 * beat, 2 * beat - 600, key, 90);
        for (int b = 0; b < 4; ++b)
            note (start + b * beat, beat - 1200, chords[bar][0] - 24 + (b % 2) * 12, 110);
        for (int e = 0; e < 8; ++e)
            note (start + e * beat / 2 + 10, beat / 2 - 500,
                  72 + chords[bar][e % 3] % 12 + (e % 4 == 3 ? 12 : 0), 70 + 5 * e);
        if (bar % 2 == 1)
        {
            events.push_back ({ start, juce::MidiMessage::controllerEvent (1, 64, 127) });
            events.push_back ({ start + 4 * beat - 100, juce::MidiMessage::controllerEvent (1, 64, 0) });
        }
        events.push_back ({ start + beat, juce::MidiMessage::controllerEvent (1, 1, 30 * bar) });
        events.push_back ({ start + 2 * beat, juce::MidiMessage::pitchWheel (1, 8192 + 1200 * (bar % 3 - 1)) });
        events.push_back ({ start + 3 * beat, juce::MidiMessage::pitchWheel (1, 8192) });
    }
    std::stable_sort (events.begin(), events.end(), [] (const Event& a, const Event& b) { return a.sample < b.sample; });
    return events;
}

// The named score (chord, busy, one, full); empty for an unknown name.
inline std::vector<Event> named (const std::string& name, int voices)
{
    if (name == "chord")
        return heldNotes ({ 36, 48, 55, 60, 64, 67, 71, 74 });
    if (name == "busy")
        return busyScore();
    if (name == "one")
        return heldNotes ({ 60 });
    if (name == "full")
        return heldNotes (fullChord (voices));
    return {};
}

inline double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

struct Render
{
    double cpuSeconds = 0.0;
    double peak = 0.0;
    std::vector<float> samples; // interleaved, when asked for
};

// Renders the events on the given program from a fresh processor.
template <typename Processor>
Render render (int program, const std::vector<Event>& events, bool keepSamples)
{
    auto processor = std::make_unique<Processor>();
    processor->setPlayConfigDetails (0, kChannels, kRate, kBlock);
    processor->setCurrentProgram (program);
    processor->prepareToPlay (kRate, kBlock);

    juce::AudioBuffer<float> buffer (kChannels, kBlock);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    Render result;
    if (keepSamples)
        result.samples.resize ((size_t) kBlocks * kBlock * kChannels);
    size_t next = 0;

    const double started = threadCpuSeconds();
    CALLGRIND_START_INSTRUMENTATION;
    for (int b = 0; b < kBlocks; ++b)
    {
        const int blockStart = b * kBlock;
        midi.clear();
        for (; next < events.size() && events[next].sample < blockStart + kBlock; ++next)
            midi.addEvent (events[next].message, events[next].sample - blockStart);
        processor->processBlock (buffer, midi);
        for (int c = 0; c < kChannels; ++c)
            result.peak = std::fmax (result.peak, (double) buffer.getMagnitude (c, 0, kBlock));
        if (keepSamples)
            for (int c = 0; c < kChannels; ++c)
                for (int i = 0; i < kBlock; ++i)
                    result.samples[(size_t) (blockStart + i) * kChannels + (size_t) c] = buffer.getSample (c, i);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    result.cpuSeconds = threadCpuSeconds() - started;
    return result;
}

inline double rmsDecibels (const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float s : samples)
        sum += (double) s * s;
    const double rms = samples.empty() ? 0.0 : std::sqrt (sum / (double) samples.size());
    return rms > 0.0 ? 20.0 * std::log10 (rms) : -999.0;
}

// main() of an instrument's score tool, whose processor holds at most `voices` keys at once:
//   <Tool> [PROGRAM [SCORE]] [--runs N] [--write FILE]
//     renders SCORE (chord by default) on PROGRAM N times (once by default) and prints the
//     CPU milliseconds per audio second of each run; --write renders once more and writes
//     that render's samples (interleaved 32-bit floats) to FILE, with its peak, its RMS and
//     the score's number of notes.
//   <Tool> all
//     times the chord on every program and names the dearest.
template <typename Processor>
int main (int argc, char** argv, int voices)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::vector<std::string> words;
    int runs = 1;
    std::string file;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::atoi (argv[++i]);
        else if (arg == "--write" && i + 1 < argc)
            file = argv[++i];
        else
            words.push_back (arg);
    }
    const auto milliseconds = [] (const Render& r) { return 1000.0 * r.cpuSeconds / kTotalSeconds; };

    if (! words.empty() && words[0] == "all")
    {
        const auto events = named ("chord", voices);
        const int programs = Processor().getNumPrograms();
        int dearest = 0;
        double most = 0.0;
        for (int p = 0; p < programs; ++p)
        {
            const double ms = milliseconds (render<Processor> (p, events, false));
            std::printf ("program %d: %.3f ms of CPU per audio s\n", p, ms);
            if (ms > most)
            {
                most = ms;
                dearest = p;
            }
        }
        std::printf ("dearest: %d\n", dearest);
        return 0;
    }

    const int program = words.size() > 0 ? std::atoi (words[0].c_str()) : 0;
    const std::string scoreName = words.size() > 1 ? words[1] : "chord";
    const auto events = named (scoreName, voices);
    if (events.empty())
    {
        std::fprintf (stderr, "unknown score '%s' (chord, busy, one, full)\n", scoreName.c_str());
        return 2;
    }
    for (int r = 0; r < runs; ++r)
        std::printf ("program %d score %s: %.4f ms of CPU per audio s\n", program, scoreName.c_str(),
                     milliseconds (render<Processor> (program, events, false)));
    if (! file.empty())
    {
        const auto kept = render<Processor> (program, events, true);
        std::FILE* out = std::fopen (file.c_str(), "wb");
        bool written = out != nullptr
                       && std::fwrite (kept.samples.data(), sizeof (float), kept.samples.size(), out) == kept.samples.size();
        if (out != nullptr)
            written = std::fclose (out) == 0 && written;
        if (! written)
        {
            std::fprintf (stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
        const auto notes = std::count_if (events.begin(), events.end(), [] (const Event& e) { return e.message.isNoteOn(); });
        std::printf ("peak %.6f rms %.2f dBFS, %d notes\n", kept.peak, rmsDecibels (kept.samples), (int) notes);
    }
    return 0;
}
} // namespace score
