#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <string>

// Helpers for the tests of documents from outside: state blocks around any text, and the
// check that a saved state holds each parameter once and reads back to itself.
namespace HostileDocuments
{
    // A plug-in state block as copyXmlToBinary lays it out, around text taken as it stands.
    inline juce::MemoryBlock stateBlock (const std::string& text)
    {
        juce::MemoryBlock block;
        const auto magic = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356);
        const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.size());
        block.append (&magic, 4);
        block.append (&length, 4);
        block.append (text.data(), text.size());
        block.append ("", 1);
        return block;
    }

    inline juce::MemoryBlock savedState (juce::AudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    // The processor's saved state has one child per id, each with a value and no other
    // children; a new Processor restored from it saves the same bytes.
    template <typename Processor, typename Ids>
    void expectEveryParameterSavedOnceAndStably (Processor& p, const Ids& ids, const std::string& what)
    {
        const auto saved = savedState (p);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        ASSERT_NE (xml, nullptr) << what;

        int count = 0;
        for (const auto& id : ids)
        {
            int entries = 0;
            for (auto* child : xml->getChildIterator())
                entries += child->getStringAttribute ("id") == juce::String (id) && child->hasAttribute ("value") ? 1 : 0;
            EXPECT_EQ (entries, 1) << what << ": " << id;
            ++count;
        }
        EXPECT_EQ (xml->getNumChildElements(), count) << what;

        Processor again;
        again.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (savedState (again), saved) << what;
    }

    // Numbers that overflow a 32-bit exponent: one beyond any double, one that wraps round to
    // a small exponent in a reader that lets it, one too small for any double.
    const std::string kHugeNumber = "1e99999999999";
    const std::string kWrappingNumber = "5e4294967297";
    const std::string kTinyNumber = "1e-99999999999";
}
