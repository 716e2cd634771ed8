// The oracles the instruments' fuzz targets share (tests/fuzz/*Fuzz.cpp). Each target
// defines LLVMFuzzerTestOneInput and calls one of these with its processor type; a broken
// rule prints what broke and aborts, which libFuzzer and the replay main both report.
//
//   checkStateDocument  setStateInformation on the bytes: a rejected document changes
//                       nothing stored, an accepted one round-trips (save, load, save).
//   checkFileDocument   the same for a patch or bank file holding the bytes.
//   playHostileBlocks   processBlock under hostile MIDI, parameter values, block sizes,
//                       sample rates and play heads: the output stays finite within +-4.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include <unistd.h>

namespace fuzz
{
inline void check (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "fuzz oracle broken: %s\n", what);
        std::fflush (stderr);
        std::abort();
    }
}

// JUCE's message manager, once per process, for the processors' parameter machinery. It
// lives until the process ends: shut down among the other statics it would outlive JUCE's
// own list of objects to delete.
inline void initialiseJuce()
{
    static const auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
}

inline juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

// Reads the input from the front: small numbers, choices, floats and byte runs. Past the end
// every read gives zeros, so any input is a complete run.
class Reader
{
public:
    Reader (const std::uint8_t* bytes, std::size_t count) : data (bytes), size (count) {}

    bool empty() const { return position >= size; }
    std::uint8_t byte() { return position < size ? data[position++] : 0; }
    std::uint16_t u16() { return (std::uint16_t) (byte() | (byte() << 8)); }
    std::uint32_t u32() { return (std::uint32_t) u16() | ((std::uint32_t) u16() << 16); }
    int below (int n) { return n <= 1 ? 0 : (int) (u16() % (unsigned) n); }
    float anyFloat() { const auto bits = u32(); float f; std::memcpy (&f, &bits, sizeof f); return f; }
    double anyDouble() { const std::uint64_t bits = u32() | ((std::uint64_t) u32() << 32); double d; std::memcpy (&d, &bits, sizeof d); return d; }

    // A value a hostile host might send: a table of the ugly ones, or any bit pattern.
    double hostileDouble()
    {
        constexpr double inf = std::numeric_limits<double>::infinity();
        const double table[] = { 0.0, 1.0, -1.0, 0.5, 1.0e300, -1.0e300, inf, -inf,
                                 std::numeric_limits<double>::quiet_NaN(), 9.3e18, -9.3e18,
                                 4.0e9, 1.0e-300, 120.0, 999.0 };
        const int pick = byte() % 18;
        return pick < 15 ? table[pick] : anyDouble();
    }

    // A run of bytes of the given length or what is left.
    const std::uint8_t* run (std::size_t& length)
    {
        length = std::min (length, size - std::min (size, position));
        const auto* start = data + std::min (position, size);
        position += length;
        return start;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};

// With TELKAR_FUZZ_SEED naming a file, a document target also writes a fresh processor's
// own document there: the valid seed of its corpus.
inline juce::File seedFile()
{
    const char* name = std::getenv ("TELKAR_FUZZ_SEED");
    return name != nullptr ? juce::File (juce::File::getCurrentWorkingDirectory().getChildFile (name)) : juce::File();
}

// Every saved state holds exactly one PARAM entry with a value for each parameter.
inline void checkOneEntryPerParameter (juce::AudioProcessor& processor, const juce::MemoryBlock& state)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    check (xml != nullptr, "a saved state does not read back as XML");
    juce::StringArray ids;
    int entries = 0;
    for (const auto* child : xml->getChildWithTagNameIterator ("PARAM"))
    {
        check (child->hasAttribute ("value"), "a saved state has a PARAM without a value");
        ids.addIfNotAlreadyThere (child->getStringAttribute ("id"));
        ++entries;
    }
    check (ids.size() == entries, "a saved state has two PARAM entries of one id");
    check (entries == processor.getParameters().size(), "a saved state lacks a parameter's PARAM entry");
}

// Loads the bytes as a state into a fresh processor.
template <typename Processor>
int checkStateDocument (const std::uint8_t* data, std::size_t size)
{
    initialiseJuce();
    if (size > (std::size_t) std::numeric_limits<int>::max())
        return 0;

    auto processor = std::make_unique<Processor>();
    static const auto before = stateOf (*processor); // the same for every fresh processor
    if (const auto seed = seedFile(); seed != juce::File())
        seed.replaceWithData (before.getData(), before.getSize());
    processor->setStateInformation (data, (int) size);
    const auto after = stateOf (*processor);
    if (after == before)
        return 0; // rejected, or accepted with what was already stored

    checkOneEntryPerParameter (*processor, after);
    processor->setStateInformation (after.getData(), (int) after.getSize());
    check (stateOf (*processor) == after, "an accepted state does not come back from its own saved state");
    return 0;
}

// A file of one process, in the temporary folder, for the loaders that read files.
inline juce::File scratchFile (const char* extension, int which = 0)
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile ("telkar-fuzz-" + juce::String ((int) ::getpid())
                       + "-" + juce::String (which) + extension);
}

// Loads the bytes as a file (patch or bank) into a fresh processor: load and save return
// whether they succeeded. A rejected file changes nothing stored; an accepted one saves a
// file that loads to the same state and saves the same bytes again.
template <typename Processor>
int checkFileDocument (const std::uint8_t* data, std::size_t size, const char* extension,
                       const std::function<bool (Processor&, const juce::File&)>& load,
                       const std::function<bool (Processor&, const juce::File&)>& save)
{
    initialiseJuce();
    const auto input = scratchFile (extension, 0), saved = scratchFile (extension, 1), again = scratchFile (extension, 2);
    check (input.replaceWithData (data, size), "cannot write the scratch file");

    auto processor = std::make_unique<Processor>();
    if (const auto seed = seedFile(); seed != juce::File())
        save (*processor, seed);
    static const auto before = stateOf (*processor); // the same for every fresh processor
    const bool accepted = load (*processor, input);
    const auto after = stateOf (*processor);

    if (! accepted)
        check (after == before, "a rejected file changed the stored state");
    else
    {
        check (save (*processor, saved), "an accepted file cannot be saved again");
        check (load (*processor, saved), "a saved file is rejected");
        check (stateOf (*processor) == after, "a saved file loads to another state");
        check (save (*processor, again), "a saved file cannot be saved again");
        juce::MemoryBlock first, second;
        saved.loadFileAsData (first);
        again.loadFileAsData (second);
        check (first == second, "saving a loaded file writes other bytes");
    }

    for (const auto& file : { input, saved, again })
        file.deleteFile();
    return 0;
}

// A play head whose every field the input sets.
struct HostilePlayHead : juce::AudioPlayHead
{
    juce::AudioPlayHead::PositionInfo info;
    bool present = true;
    juce::Optional<PositionInfo> getPosition() const override
    {
        return present ? juce::Optional<PositionInfo> (info) : juce::nullopt;
    }
};

// A block's MIDI holds at most this many events, so that an input's time goes into
// processBlock rather than into MidiBuffer's own insertion.
constexpr int kMaxEventsPerBlock = 1000;

// Random MIDI bytes parsed like a wire stream: status bytes, running status, system-exclusive
// runs (with or without their end byte) and stray data bytes, at positions in and just past
// the block.
inline void addMidiBytes (Reader& in, juce::MidiBuffer& midi, int blockSize, int& events)
{
    std::size_t length = in.byte();
    const auto* bytes = in.run (length);
    int status = 0;
    for (std::size_t i = 0; i < length && events < kMaxEventsPerBlock; ++events)
    {
        const int position = (int) (bytes[i] * (std::size_t) (blockSize + 8) / 256);
        if (bytes[i] == 0xf0)
        {
            std::size_t end = i + 1;
            while (end < length && bytes[end] != 0xf7)
                ++end;
            midi.addEvent (bytes + i, (int) (std::min (end + 1, length) - i), position);
            i = end + 1;
            continue;
        }
        if (bytes[i] >= 0x80)
            status = bytes[i++];
        if (status == 0)
        {
            ++i;
            continue;
        }
        juce::uint8 message[3] { (juce::uint8) status, 0, 0 };
        const int dataBytes = juce::MidiMessage::getMessageLengthFromFirstByte ((juce::uint8) status) - 1;
        int k = 0;
        for (; k < dataBytes && i < length; ++k)
            message[1 + k] = bytes[i++];
        midi.addEvent (message, 1 + k, position);
    }
}

// Renders blocks of a fresh processor under everything a host could get wrong.
template <typename Processor>
int playHostileBlocks (const std::uint8_t* data, std::size_t size)
{
    initialiseJuce();
    Reader in (data, size);

    const double rates[] = { 8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0 };
    const int pick = in.byte() % 10;
    const double sampleRate = pick < 9 ? rates[pick] : 8000.0 + in.u32() % 376001;
    const int prepared = 1 + in.below (4096);

    auto processor = std::make_unique<Processor>();
    HostilePlayHead head;
    head.info.setBpm (120.0);
    processor->setPlayHead (&head);
    processor->prepareToPlay (sampleRate, prepared);
    auto& parameters = processor->getParameters();

    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    int events = 0;
    int samplesLeft = 1 << 15;
    for (int step = 0; step < 4096 && ! in.empty() && samplesLeft > 0; ++step)
    {
        switch (in.byte() % 8)
        {
            case 0: case 1:
            {
                // A parameter value from the host: any float, NaN and infinities included.
                auto* parameter = parameters[in.below (parameters.size())];
                const float value = in.byte() % 2 == 0 ? (float) in.hostileDouble() : in.anyFloat();
                parameter->setValueNotifyingHost (value);
                break;
            }
            case 2:
            {
                const int field = in.byte() % 6;
                const double value = in.hostileDouble();
                if (field == 0) head.info.setPpqPosition (value);
                else if (field == 1) head.info.setBpm (value);
                else if (field == 2) head.info.setIsPlaying (! head.info.getIsPlaying());
                else if (field == 3) head.info.setTimeInSeconds (value);
                else if (field == 4) head.info.setPpqPosition (juce::nullopt);
                else head.present = ! head.present;
                break;
            }
            case 3:
            {
                // A note flood on any channel.
                const int count = std::min (in.below (2000), kMaxEventsPerBlock - events);
                const int first = in.byte() % 128;
                for (int k = 0; k < count; ++k)
                    midi.addEvent (juce::MidiMessage::noteOn (1 + k % 16, (first + k) % 128, (juce::uint8) (1 + k % 127)), k % 4096);
                events += std::max (count, 0);
                break;
            }
            case 4:
                addMidiBytes (in, midi, 512, events);
                break;
            default:
            {
                // A block of 0..8192 samples, above the prepared size too, on 1 to 3 channels.
                const int n = in.byte() % 4 == 0 ? in.below (8193) : in.below (prepared + 1);
                const int channels = 1 + in.byte() % 3;
                buffer.setSize (channels, n, false, false, true);
                addMidiBytes (in, midi, n, events);
                processor->processBlock (buffer, midi);
                midi.clear();
                events = 0;
                samplesLeft -= n;
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < n; ++i)
                    {
                        const float x = buffer.getSample (ch, i);
                        check (std::isfinite (x) && std::abs (x) <= 4.0f, "output not finite or beyond +-4");
                    }
                break;
            }
        }
    }
    processor->setPlayHead (nullptr);
    return 0;
}
} // namespace fuzz
