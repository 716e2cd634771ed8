#pragma once

#include "ByteDigest.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <functional>

// How a test walks a processor's programs to pin what it writes for each.
template <typename Processor>
struct EveryProgramWritten
{
    std::function<void (Processor&, int)> select = [] (Processor& p, int program) { p.setCurrentProgram (program); };
    std::function<bool (Processor&, const juce::File&)> savePatch; // empty: no patch files
    juce::String patchExtension;
    int rewrittenEvery = 1; // every how many programs a state is read into a new processor
};

// Selects each program of p in turn and adds its state to states and, where a patch is
// saved, its patch file to patches; a state read into a new processor is written again
// byte for byte.
template <typename Processor>
void digestEveryProgramWritten (Processor& p, const EveryProgramWritten<Processor>& how, ByteDigest& states,
                                ByteDigest* patches = nullptr)
{
    juce::TemporaryFile patch (how.patchExtension);
    for (int i = 0; i < p.getNumPrograms(); ++i)
    {
        how.select (p, i);
        juce::MemoryBlock block;
        p.getStateInformation (block);
        states.add (block);

        if (i % how.rewrittenEvery == 0)
        {
            Processor restored;
            restored.setStateInformation (block.getData(), (int) block.getSize());
            juce::MemoryBlock again;
            restored.getStateInformation (again);
            EXPECT_EQ (again, block) << "program " << i;
        }

        if (how.savePatch && patches != nullptr)
        {
            ASSERT_TRUE (how.savePatch (p, patch.getFile())) << "program " << i;
            patches->addFile (patch.getFile());
        }
    }
}
