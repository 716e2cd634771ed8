#include "MirelRenderHelper.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace
{
using R = MirelRender;

int voicesOnKey (const MirelProcessor& p, int key, bool gated)
{
    int count = 0;
    for (const auto& v : p.voiceBank.voices)
        count += (! v.isFree() && v.note == key && v.gate == gated) ? 1 : 0;
    return count;
}

juce::StringArray resourceLines (const char* data, int size)
{
    return juce::StringArray::fromLines (juce::String::createStringFromData (data, size));
}
}

//==============================================================================
// A new processor, read against the embedded resources themselves.

TEST (MirelEdgeShell, NewProcessorStartsOnTheFirstLinesOfTheResources)
{
    auto programs = resourceLines (BinaryData::factory_csv, BinaryData::factory_csvSize);
    programs.removeEmptyStrings();
    const auto trims = resourceLines (BinaryData::trims_factory_txt, BinaryData::trims_factory_txtSize);
    ASSERT_FALSE (programs.isEmpty());
    ASSERT_FALSE (trims.isEmpty());
    const auto fields = juce::StringArray::fromTokens (programs[0], ",", "");
    ASSERT_EQ (fields.size(), kNumParameters + 1);

    MirelProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), programs.size());
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), fields[0]);
    EXPECT_EQ (processor.trim.load(), (float) trims[0].getDoubleValue());

    // Every row, the two globals included, holds program 0's field.
    for (int row = 0; row < kNumParameters; ++row)
    {
        const auto& info = kParameterTable[(size_t) row];
        EXPECT_NEAR (processor.rawParameters[(size_t) row]->load(), (float) fields[row + 1].getDoubleValue(),
                     1.0e-5f * (info.max - info.min))
            << info.name;
    }
    for (const char* global : { "Portamento", "Note Priority" })
    {
        const int row = MirelProcessor::findParameterRow (global);
        ASSERT_GE (row, 0) << global;
        EXPECT_TRUE (kParameterTable[(size_t) row].isGlobal) << global;
    }
}

//==============================================================================
// Note handling through the processor.

TEST (MirelEdgeVoiceBank, OneNoteOffReleasesEveryVoiceOfItsKey)
{
    R r;
    r.plainPatch();
    r.set ("Amp Release", 10.0f);
    r.render (1024, { R::on (0, 60), R::on (64, 60), R::on (128, 64) });
    EXPECT_EQ (voicesOnKey (r.processor, 60, true), 2);

    r.render (256, { R::off (0, 60) });
    EXPECT_EQ (voicesOnKey (r.processor, 60, true), 0);
    EXPECT_EQ (voicesOnKey (r.processor, 60, false), 2); // both still sound their release
    EXPECT_EQ (voicesOnKey (r.processor, 64, true), 1);
    for (const auto& v : r.processor.voiceBank.voices)
        if (v.note == 60 && ! v.isFree())
            EXPECT_EQ (v.ampEnvelope.stage, mirel::Envelope::releaseStage);
}

TEST (MirelEdgeVoiceBank, FreeVoiceGlidesFromTheBanksPreviousNote)
{
    // Keys 69 and 81: pitches 5 and 6. The second note takes a free voice.
    struct Case { float portamento; bool glides; };
    const Case cases[] = { { 0.0f, false }, { 0.01f, false }, { 0.02f, true }, { 5.0f, true }, { 10.0f, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.portamento);
        R r;
        r.plainPatch();
        r.set ("Portamento", c.portamento);
        r.render (256); // the block reads the parameters

        const auto& voices = r.processor.voiceBank.voices;
        r.processor.handleMidiMessage (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100));
        EXPECT_EQ (voices[0].note, 69);
        EXPECT_FLOAT_EQ (voices[0].pitch, 5.0f); // the first note after preparation never glides

        r.render (256);
        r.processor.handleMidiMessage (juce::MidiMessage::noteOn (1, 81, (juce::uint8) 100));
        ASSERT_EQ (voices[1].note, 81);
        EXPECT_FLOAT_EQ (voices[1].pitch, c.glides ? 5.0f : 6.0f);

        // Preparing again forgets the previous note.
        r.processor.prepareToPlay (48000.0, 256);
        r.render (256);
        r.processor.handleMidiMessage (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100));
        for (const auto& v : voices)
            if (v.note == 57 && v.gate)
                EXPECT_FLOAT_EQ (v.pitch, 4.0f);
    }
}
