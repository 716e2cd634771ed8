/*
 * Feeds randomly edited copies of a real saved state and a real patch file to one reused
 * processor, one batch of edits per iteration. Whenever an input is rejected, an Observed snapshot
 * taken before the load is compared with one taken after. expectSane from the support header runs
 * after every load. Every 200th iteration also plays eight blocks with a note-on and checks each
 * sample for non-finite values. Fixed seeds make each run repeatable, and a two-second deadline
 * can end a run before its iteration count is reached.
 */
#include "DuvonDocumentTestSupport.h"
#include "DuvonXmlReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

// Seeded mutations of a valid state and a valid patch: no crash, a rejected input changes
// nothing, and every value, the trim and the sound stay finite and in range afterwards.
namespace
{
    void expectFiniteSound (DuvonProcessor& p)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        // Only the first block carries the note-on, and later blocks get an empty MidiBuffer. A
        // failed ASSERT returns from this helper only, not from the calling test.
        for (int block = 0; block < 8; ++block)
        {
            p.processBlock (buffer, midi);
            midi.clear();
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
        }
    }

    // Flips, overwrites with hostile text, inserts, deletes or truncates.
    juce::MemoryBlock mutate (const juce::MemoryBlock& source, juce::Random& random, int headerBytes)
    {
        static const char* const tokens[] { "nan", "inf", "-inf", "1e999", "-1e999", "\"", "<", ">", "/>",
                                             "\xff\xfe", "9999999999", "-2147483649", "&amp;", "<!--", "]]>" };
        juce::MemoryBlock b (source);
        // Makes one to four edits. The loop also stops once a deletion or truncation empties the
        // block, so no position is ever drawn from an empty block.
        const int edits = 1 + random.nextInt (4);

        for (int e = 0; e < edits && b.getSize() > 0; ++e)
        {
            const int size = (int) b.getSize();
            const int at = random.nextInt (size);
            auto* bytes = static_cast<char*> (b.getData());

            switch (random.nextInt (5))
            {
                case 0: bytes[at] = (char) (bytes[at] ^ (1 << random.nextInt (8))); break;
                case 1:
                {
                    const char* t = tokens[random.nextInt ((int) std::size (tokens))];
                    // Insertions land at headerBytes or later, so for the state block no token is
                    // placed before byte 8. Flips, overwrites, deletions and truncation can still
                    // reach those first bytes.
                    b.insert (t, std::strlen (t), (size_t) juce::jmax (headerBytes, at));
                    break;
                }
                // Removes 0 to 40 bytes starting at at, never past the end: with 10 bytes and at =
                // 7, at most 3 go.
                case 2: b.removeSection ((size_t) at, (size_t) random.nextInt (juce::jmin (40, size - at) + 1)); break;
                case 3: b.setSize ((size_t) at); break;
                default: bytes[at] = (char) random.nextInt (256); break;
            }
        }

        return b;
    }
}

TEST (DuvonLoaderFuzz, StateBytes)
{
    DuvonProcessor source;
    source.setCurrentProgram (12);
    juce::MemoryBlock valid;
    source.getStateInformation (valid);

    DuvonProcessor p;
    p.prepareToPlay (48000.0, 256);
    juce::Random random (20261216);
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;

    for (int i = 0; i < 3000 && juce::Time::getMillisecondCounter() < deadline; ++i)
    {
        const auto bytes = mutate (valid, random, 8);
        const auto xml = DuvonXml::parseStateBlock (bytes.getData(), (int) bytes.getSize());
        // Parsing with DuvonXml::parseStateBlock first decides whether the input should be
        // rejected, so the test knows when the state must stay unchanged.
        const bool rejected = xml == nullptr || ! xml->hasTagName ("Duvon");

        const Observed before (p);
        p.setStateInformation (bytes.getData(), (int) bytes.getSize());

        if (rejected)
            ASSERT_TRUE (Observed (p) == before) << "iteration " << i;

        expectSane (p, i);

        if (i % 200 == 0)
            expectFiniteSound (p);
    }
}

TEST (DuvonLoaderFuzz, PatchFiles)
{
    juce::TemporaryFile temp (".duvon");
    DuvonProcessor source;
    source.setCurrentProgram (30);
    ASSERT_TRUE (source.savePatchFile (temp.getFile()));
    juce::MemoryBlock valid;
    ASSERT_TRUE (temp.getFile().loadFileAsData (valid));

    DuvonProcessor p;
    p.prepareToPlay (48000.0, 256);
    juce::Random random (77);
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;

    for (int i = 0; i < 1500 && juce::Time::getMillisecondCounter() < deadline; ++i)
    {
        // The header length is 0, so for patch files insertions may land anywhere, even before the
        // first byte.
        const auto bytes = mutate (valid, random, 0);
        ASSERT_TRUE (temp.getFile().replaceWithData (bytes.getData(), bytes.getSize()));

        const Observed before (p);
        // A false return is the rejection signal here. Accepted edits stay in p and become the
        // starting state of the next iteration.
        if (! p.loadPatchFile (temp.getFile()))
            ASSERT_TRUE (Observed (p) == before) << "iteration " << i;

        expectSane (p, i);

        if (i % 200 == 0)
            expectFiniteSound (p);
    }
}
