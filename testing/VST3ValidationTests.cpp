// Checks of the kind a plug-in validator runs against a built VST3 instrument: lifecycle cycles,
// every rate and block size, bus layouts, hammered parameters, value texts, programs and
// state across instances, random MIDI, bypass, host transports, editor cycles and resizing,
// and parameter changes from other threads. What differs between the instruments comes from
// validationFacts(); the suite's name from TELKAR_VALIDATION_SUITE.

#include "HostedPlugin.h"
#include "VST3ValidationFacts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace
{
    const ValidationFacts& facts = validationFacts();
    const int kOwnParameters = facts.ownParameters;

    int rowOfId (const juce::String& id)
    {
        for (int i = 0; i < (int) facts.ids.size(); ++i)
            if (id == facts.ids[(size_t) i])
                return i;
        return -1;
    }

    std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double rate = 48000.0, int blockSize = 512)
    {
        return loadHostedPlugin (facts.bundlePath, rate, blockSize);
    }

    // What a run of blocks put out.
    struct Level
    {
        bool finite = true;
        float peak = 0.0f;
        double sumSquares = 0.0;
        juce::int64 samples = 0;

        double rms() const { return samples > 0 ? std::sqrt (sumSquares / (double) samples) : 0.0; }

        void add (const juce::AudioBuffer<float>& buffer, int numSamples)
        {
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < numSamples; ++i)
                {
                    const float x = buffer.getSample (ch, i);
                    if (! std::isfinite (x))
                    {
                        finite = false;
                        continue;
                    }
                    peak = std::max (peak, std::abs (x));
                    sumSquares += (double) x * x;
                    ++samples;
                }
        }
    };

    const int kChord[] { 48, 60, 64, 67 };

    void addChordOn (juce::MidiBuffer& midi, int position = 0)
    {
        for (int note : kChord)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), position);
    }

    void addChordOff (juce::MidiBuffer& midi, int position = 0)
    {
        for (int note : kChord)
            midi.addEvent (juce::MidiMessage::noteOff (1, note), position);
    }

    // Renders numSamples in blocks of blockSize; the chord starts with the first block when asked.
    Level render (juce::AudioPluginInstance& plugin, int blockSize, int numSamples, bool startChord = false)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        Level level;
        bool first = true;

        for (int done = 0; done < numSamples; done += blockSize)
        {
            const int n = std::min (blockSize, numSamples - done);
            buffer.setSize (2, n, false, false, true);
            buffer.clear();
            midi.clear();
            if (first && startChord)
                addChordOn (midi);
            first = false;
            plugin.processBlock (buffer, midi);
            level.add (buffer, n);
        }
        return level;
    }

    // Only prepareToPlay: setting the play details first would make JUCE's host skip the new
    // processing set-up of an active plug-in, which then keeps buffers of the old block size.
    void prepare (juce::AudioPluginInstance& plugin, double rate, int blockSize)
    {
        plugin.prepareToPlay (rate, blockSize);
    }

    // Parameters a validator automates: everything the host sees but the bypass switch.
    juce::Array<juce::AudioProcessorParameter*> automatable (juce::AudioPluginInstance& plugin)
    {
        juce::Array<juce::AudioProcessorParameter*> list;
        for (auto* parameter : plugin.getParameters())
            if (parameter != plugin.getBypassParameter())
                list.add (parameter);
        return list;
    }

    juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        for (auto* parameter : plugin.getParameters())
            if (parameter->getName (100) == name)
                return parameter;
        return nullptr;
    }

    std::vector<float> ownValues (juce::AudioPluginInstance& plugin)
    {
        std::vector<float> values;
        for (int i = 0; i < kOwnParameters; ++i)
            values.push_back (plugin.getParameters()[i]->getValue());
        return values;
    }

    // The factory programs' values in parameter units, one row per program.
    std::vector<juce::StringArray> factoryRows()
    {
        std::vector<juce::StringArray> rows;
        for (const auto& line : juce::StringArray::fromLines (juce::File (facts.factoryCsv).loadFileAsString()))
            if (line.trim().isNotEmpty())
                rows.push_back (juce::StringArray::fromTokens (line, ",", ""));
        return rows;
    }

    // The processor's own state inside what the host saves: JUCE's host keeps the component's
    // stream in base 64, and that stream starts with the processor's XML block.
    std::unique_ptr<juce::XmlElement> processorState (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        const auto host = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        auto* component = host != nullptr ? host->getChildByName ("IComponent") : nullptr;
        if (component == nullptr)
            return nullptr;

        juce::MemoryBlock bytes;
        bytes.fromBase64Encoding (component->getAllSubText());
        return juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
    }
}

TEST (TELKAR_VALIDATION_SUITE, RepeatedCreatePrepareReleaseDestroy)
{
    for (int round = 0; round < 4; ++round)
    {
        auto plugin = loadPlugin();
        ASSERT_NE (plugin, nullptr);
        prepare (*plugin, 48000.0, 512);
        const auto level = render (*plugin, 512, 8192, true);
        EXPECT_TRUE (level.finite) << round;
        EXPECT_GT (level.rms(), 1.0e-3) << round;
        plugin->releaseResources();
    }

    // One instance prepared again and again at changing settings, with and without a release between.
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    const struct { double rate; int block; bool release; } steps[] {
        { 44100.0, 256, true }, { 96000.0, 64, false }, { 48000.0, 1024, true }, { 48000.0, 1024, false }, { 22050.0, 32, true },
    };
    for (const auto& step : steps)
    {
        prepare (*plugin, step.rate, step.block);
        const auto level = render (*plugin, step.block, 4096, true);
        EXPECT_TRUE (level.finite) << step.rate;
        EXPECT_LE (level.peak, 1.0f) << step.rate;
        EXPECT_GT (level.rms(), 1.0e-3) << step.rate;
        if (step.release)
            plugin->releaseResources();
    }

    // Destroyed while still prepared, and destroyed without ever being prepared.
    prepare (*plugin, 48000.0, 512);
    plugin.reset();
    EXPECT_NE (loadPlugin(), nullptr);
}

TEST (TELKAR_VALIDATION_SUITE, EveryRateAndBlockSizeStaysFiniteAndSounds)
{
    const double rates[] { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
    const int blockSizes[] { 1, 17, 64, 512, 4096 };

    for (double rate : rates)
    {
        auto plugin = loadPlugin (rate, 512);
        ASSERT_NE (plugin, nullptr);

        for (int blockSize : blockSizes)
        {
            prepare (*plugin, rate, blockSize);
            const int length = (int) (rate * 0.1);

            const auto silence = render (*plugin, blockSize, length);
            EXPECT_TRUE (silence.finite) << rate << " Hz, " << blockSize;
            EXPECT_LT (silence.peak, 1.0e-3f) << rate << " Hz, " << blockSize;

            const auto chord = render (*plugin, blockSize, length, true);
            EXPECT_TRUE (chord.finite) << rate << " Hz, " << blockSize;
            EXPECT_LE (chord.peak, 1.0f) << rate << " Hz, " << blockSize;
            EXPECT_GT (chord.rms(), 1.0e-3) << rate << " Hz, " << blockSize;

            // Let the chord go and the voices run out before the next block size.
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            addChordOff (midi);
            buffer.clear();
            plugin->processBlock (buffer, midi);
            plugin->releaseResources();
        }
    }
}

TEST (TELKAR_VALIDATION_SUITE, BlocksLargerThanPreparedAndOfChangingSize)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);

    // A VST3 host never exceeds the block size it set up (JUCE's VST3 client processes into
    // buffers of that size), so a larger block comes with a new set-up while the plug-in is
    // active: the plug-in grows its buffers without being released first.
    struct Case { int prepared; int played; };
    for (const auto c : { Case { 64, 4096 }, Case { 1, 513 }, Case { 512, 8192 } })
    {
        prepare (*plugin, 48000.0, c.prepared);
        const auto before = render (*plugin, c.prepared, 2048, true);
        EXPECT_TRUE (before.finite) << c.prepared;
        prepare (*plugin, 48000.0, c.played);
        const auto level = render (*plugin, c.played, c.played * 3, true);
        EXPECT_TRUE (level.finite) << c.prepared << " -> " << c.played;
        EXPECT_LE (level.peak, 1.0f) << c.prepared << " -> " << c.played;
        EXPECT_GT (level.rms(), 1.0e-3) << c.prepared << " -> " << c.played;
        plugin->releaseResources();
    }

    // A host that varies the block from one call to the next, empty blocks included.
    prepare (*plugin, 44100.0, 512);
    std::mt19937 random (7);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    Level level;
    for (int block = 0; block < 300; ++block)
    {
        const int n = block % 37 == 5 ? 0 : (int) (random() % 512) + 1;
        buffer.setSize (2, n, false, false, true);
        buffer.clear();
        midi.clear();
        if (block == 0)
            addChordOn (midi);
        if (n > 0 && block % 50 == 25)
            midi.addEvent (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 90), n - 1);
        plugin->processBlock (buffer, midi);
        level.add (buffer, n);
    }
    EXPECT_TRUE (level.finite);
    EXPECT_LE (level.peak, 1.0f);
    EXPECT_GT (level.rms(), 1.0e-3);
}

TEST (TELKAR_VALIDATION_SUITE, OnlyAStereoOutputIsAcceptedAndADisabledOneIsSurvived)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);

    struct Case { const char* name; juce::AudioChannelSet output; bool accepted; };
    const Case cases[] {
        { "mono", juce::AudioChannelSet::mono(), false },
        { "5.1", juce::AudioChannelSet::create5point1(), false },
        { "7.1", juce::AudioChannelSet::create7point1(), false },
        { "stereo", juce::AudioChannelSet::stereo(), true },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (c.output);
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.accepted) << c.name;
    }
    EXPECT_EQ (plugin->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());

    // A VST3 host may switch the output bus off; the plug-in then processes without a crash.
    juce::AudioProcessor::BusesLayout off;
    off.outputBuses.add (juce::AudioChannelSet::disabled());
    if (plugin->setBusesLayout (off))
    {
        prepare (*plugin, 48000.0, 256);
        EXPECT_TRUE (render (*plugin, 256, 2048, true).finite);
        plugin->releaseResources();
        juce::AudioProcessor::BusesLayout stereo;
        stereo.outputBuses.add (juce::AudioChannelSet::stereo());
        EXPECT_TRUE (plugin->setBusesLayout (stereo));
    }

    // After the refusals it still plays in stereo.
    prepare (*plugin, 48000.0, 256);
    const auto level = render (*plugin, 256, 4096, true);
    EXPECT_TRUE (level.finite);
    EXPECT_GT (level.rms(), 1.0e-3);
}

TEST (TELKAR_VALIDATION_SUITE, HammeredParametersKeepTheOutputFiniteAndTheVoiceRecovers)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    prepare (*plugin, 48000.0, 256);
    const auto parameters = automatable (*plugin);
    std::mt19937 random (1234);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    auto play = [&] (int blocks, bool chord)
    {
        Level level;
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            midi.clear();
            if (chord && b == 0)
                addChordOn (midi);
            plugin->processBlock (buffer, midi);
            level.add (buffer, 256);
        }
        return level;
    };

    play (4, true);
    for (const float setting : { 0.0f, 1.0f, -1.0f, 0.0f, 1.0f, -1.0f, -1.0f, -1.0f })
    {
        // Each parameter changes between blocks, as host automation would deliver it.
        for (auto* parameter : parameters)
        {
            parameter->setValueNotifyingHost (setting < 0.0f ? unit (random) : setting);
            const auto level = play (1, false);
            ASSERT_TRUE (level.finite) << parameter->getName (100) << " at " << parameter->getValue();
            ASSERT_LE (level.peak, 1.0f) << parameter->getName (100);
        }
        const auto level = play (40, true);
        EXPECT_TRUE (level.finite) << "setting " << setting;
        EXPECT_LE (level.peak, 1.0f) << "setting " << setting;
    }

    // Values beyond the normalised range are clamped by the plug-in.
    for (const float beyond : { 1.5f, -0.5f })
    {
        for (int i = 0; i < kOwnParameters; ++i)
            plugin->getParameters()[i]->setValueNotifyingHost (beyond);
        const auto level = play (40, true);
        EXPECT_TRUE (level.finite) << beyond;
        EXPECT_LE (level.peak, 1.0f) << beyond;
    }

    // Back on the first program the instrument plays as it did before the hammering.
    plugin->setCurrentProgram (0);
    midi.clear();
    buffer.clear();
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    plugin->processBlock (buffer, midi);
    play (200, false);
    const auto level = play (40, true);
    EXPECT_TRUE (level.finite);
    EXPECT_GT (level.rms(), 1.0e-3);
}

TEST (TELKAR_VALIDATION_SUITE, ValueTextsAreNotEmptyAndTypedNumbersReadBack)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    const auto& parameters = plugin->getParameters();
    ASSERT_GE (parameters.size(), kOwnParameters);

    // Every parameter the host sees has an ID of its own; the plug-in's own have names of their own.
    juce::StringArray ids, names;
    for (auto* parameter : parameters)
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            ids.add (hosted->getParameterID());
    ids.removeDuplicates (false);
    EXPECT_EQ (ids.size(), parameters.size());
    for (int i = 0; i < kOwnParameters; ++i)
        names.addIfNotAlreadyThere (parameters[i]->getName (100));
    EXPECT_EQ (names.size(), kOwnParameters);

    for (int i = 0; i < kOwnParameters; ++i)
    {
        auto* parameter = parameters[i];
        const auto name = parameter->getName (100);
        EXPECT_TRUE (name.isNotEmpty()) << i;
        EXPECT_GE (parameter->getDefaultValue(), 0.0f) << name;
        EXPECT_LE (parameter->getDefaultValue(), 1.0f) << name;

        for (const float v : { 0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f })
        {
            const auto text = parameter->getText (v, 128);
            EXPECT_TRUE (text.trim().isNotEmpty()) << name << " at " << v;
            EXPECT_EQ (parameter->getText (v, 128), text) << name;

            // Any text, the plug-in's own included, reads back as a value within the range.
            const float read = parameter->getValueForText (text);
            EXPECT_GE (read, 0.0f) << name << " from " << text;
            EXPECT_LE (read, 1.0f) << name << " from " << text;
        }
        // A typed number is read in the panel's units and clamped into the range.
        EXPECT_FLOAT_EQ (parameter->getValueForText ("-1000"), 0.0f) << name;
        EXPECT_FLOAT_EQ (parameter->getValueForText ("1000"), 1.0f) << name;
        EXPECT_GE (parameter->getValueForText ("not a number"), 0.0f) << name;
    }

    for (const auto& c : facts.valueTexts)
    {
        auto* parameter = parameterNamed (*plugin, c.name);
        ASSERT_NE (parameter, nullptr) << c.name;
        EXPECT_EQ (parameter->getText (parameter->getValueForText (c.typed), 128), juce::String (c.text)) << c.name;
    }

    // The wrapper's own parameters read their texts back exactly.
    for (const auto* name : { "Bypass", "Program" })
    {
        auto* parameter = parameterNamed (*plugin, name);
        ASSERT_NE (parameter, nullptr) << name;
        for (const float v : { 0.0f, 1.0f })
        {
            const auto text = parameter->getText (v, 128);
            EXPECT_TRUE (text.isNotEmpty()) << name;
            EXPECT_FLOAT_EQ (parameter->getValueForText (text), v) << name << " " << text;
        }
    }
}

// JUCE's Linux client answers the host from a message thread of its own until an editor
// attaches the host's run loop, so parameter changes that the plug-in makes itself do not
// reach this host's parameter cache; what the plug-in holds is read from the state it saves.
TEST (TELKAR_VALIDATION_SUITE, ProgramChangesThroughTheHostSetTheProgramsValues)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_EQ ((int) facts.ids.size(), kOwnParameters);
    const auto rows = factoryRows();
    ASSERT_EQ ((int) rows.size(), plugin->getNumPrograms());
    prepare (*plugin, 48000.0, 512);
    const int last = plugin->getNumPrograms() - 1;

    for (const int program : { 3, 0, last, 64, 1, 64 })
    {
        plugin->setCurrentProgram (program);
        pumpMessages (5);
        EXPECT_EQ (plugin->getCurrentProgram(), program);
        EXPECT_EQ (plugin->getProgramName (program), rows[(size_t) program][0]);

        const auto state = processorState (*plugin);
        ASSERT_NE (state, nullptr) << program;
        EXPECT_EQ (state->getIntAttribute ("program", -1), program);
        EXPECT_EQ (state->getStringAttribute ("programName"), rows[(size_t) program][0]);
        int checked = 0;
        for (auto* param : state->getChildWithTagNameIterator ("PARAM"))
        {
            ++checked;
            const auto id = param->getStringAttribute ("id");
            const int row = rowOfId (id);
            ASSERT_GE (row, 0) << id;
            // Compared as the host reads typed numbers, clamped into the range; where every
            // factory value lies in its range, also as the factory line writes it.
            const auto& factory = rows[(size_t) program][row + 1];
            auto* parameter = plugin->getParameters()[row];
            EXPECT_NEAR (parameter->getValueForText (param->getStringAttribute ("value")),
                         parameter->getValueForText (factory), 1.0e-5f)
                << "program " << program << ", " << id;
            if (facts.factoryValuesWithinRange)
                EXPECT_NEAR (param->getDoubleAttribute ("value"), factory.getDoubleValue(), 1.0e-4)
                    << "program " << program << ", " << id;
        }
        EXPECT_EQ (checked, kOwnParameters) << program;

        const auto level = render (*plugin, 512, 16384, true);
        EXPECT_TRUE (level.finite) << program;
        EXPECT_LE (level.peak, 1.0f) << program;
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::allSoundOff (1), 0);
        plugin->processBlock (buffer, midi);
    }

    // A program value beyond the list selects the last program.
    plugin->setCurrentProgram (1000);
    pumpMessages (5);
    const auto state = processorState (*plugin);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getIntAttribute ("program", -1), plugin->getNumPrograms() - 1);
}

TEST (TELKAR_VALIDATION_SUITE, StateRestoredIntoAnotherInstance)
{
    auto first = loadPlugin();
    ASSERT_NE (first, nullptr);
    first->setCurrentProgram (9);
    pumpMessages (5);
    std::mt19937 random (99);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (int i = 0; i < kOwnParameters; ++i)
        first->getParameters()[i]->setValueNotifyingHost (unit (random));

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 8u);
    const auto saved = processorState (*first);
    ASSERT_NE (saved, nullptr);

    auto second = loadPlugin();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());
    pumpMessages (5);

    // The second instance holds the same values, program and trim, and shows the host the
    // same parameter values (stepped parameters on their steps).
    EXPECT_EQ (second->getCurrentProgram(), 9);
    EXPECT_EQ (second->getProgramName (9), first->getProgramName (9));
    const auto restored = processorState (*second);
    ASSERT_NE (restored, nullptr);
    EXPECT_TRUE (restored->isEquivalentTo (saved.get(), false)) << restored->toString();
    for (auto* param : saved->getChildWithTagNameIterator ("PARAM"))
    {
        const int row = rowOfId (param->getStringAttribute ("id"));
        ASSERT_GE (row, 0) << param->getStringAttribute ("id");
        auto* parameter = second->getParameters()[row];
        EXPECT_NEAR (parameter->getValue(), parameter->getValueForText (param->getStringAttribute ("value")), 1.0e-5f)
            << facts.ids[(size_t) row];
    }

    // The restored instance saves what it was given: a third instance restored from it matches too.
    juce::MemoryBlock again;
    second->getStateInformation (again);
    auto third = loadPlugin();
    ASSERT_NE (third, nullptr);
    third->setStateInformation (again.getData(), (int) again.getSize());
    EXPECT_EQ (third->getCurrentProgram(), 9);
    const auto thirdState = processorState (*third);
    ASSERT_NE (thirdState, nullptr);
    EXPECT_TRUE (thirdState->isEquivalentTo (saved.get(), false));

    // The restored instance plays.
    prepare (*third, 48000.0, 512);
    const auto level = render (*third, 512, 8192, true);
    EXPECT_TRUE (level.finite);
    EXPECT_LE (level.peak, 1.0f);
}

TEST (TELKAR_VALIDATION_SUITE, BrokenStatesChangeNothingOrEverything)
{
    auto source = loadPlugin();
    ASSERT_NE (source, nullptr);
    source->setCurrentProgram (20);
    pumpMessages (5);
    juce::MemoryBlock state;
    source->getStateInformation (state);
    const auto sourceState = processorState (*source);
    ASSERT_NE (sourceState, nullptr);

    std::mt19937 random (5);
    std::vector<juce::MemoryBlock> broken;
    broken.emplace_back();
    broken.emplace_back (state.getData(), 4);
    for (size_t cut : { state.getSize() / 8, state.getSize() / 3, state.getSize() / 2, state.getSize() - 1 })
        broken.emplace_back (state.getData(), cut);
    juce::MemoryBlock noise (1024);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) (random() & 0xff);
    broken.push_back (noise);

    for (const auto& bytes : broken)
    {
        auto target = loadPlugin();
        ASSERT_NE (target, nullptr);
        const auto freshState = processorState (*target);
        ASSERT_NE (freshState, nullptr);
        target->setStateInformation (bytes.getData(), (int) bytes.getSize());
        pumpMessages (2);

        const auto after = processorState (*target);
        ASSERT_NE (after, nullptr) << bytes.getSize() << " bytes";
        EXPECT_TRUE (after->isEquivalentTo (freshState.get(), false) || after->isEquivalentTo (sourceState.get(), false))
            << bytes.getSize() << " bytes";

        prepare (*target, 48000.0, 512);
        const auto level = render (*target, 512, 4096, true);
        EXPECT_TRUE (level.finite) << bytes.getSize() << " bytes";
    }
}

TEST (TELKAR_VALIDATION_SUITE, BypassSilencesAndReleasingItPlaysOn)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (plugin->getBypassParameter(), nullptr);
    prepare (*plugin, 48000.0, 512);
    EXPECT_GT (render (*plugin, 512, 4096, true).rms(), 1.0e-3);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 16; ++block)
    {
        buffer.clear();
        midi.clear();
        if (block == 0)
            addChordOn (midi);
        plugin->processBlockBypassed (buffer, midi);
        Level level;
        level.add (buffer, 512);
        EXPECT_TRUE (level.finite);
        EXPECT_EQ (level.peak, 0.0f) << block;
    }

    // The chord is still held: out of bypass it sounds again.
    const auto level = render (*plugin, 512, 8192);
    EXPECT_TRUE (level.finite);
    EXPECT_GT (level.rms(), 1.0e-3);
}

TEST (TELKAR_VALIDATION_SUITE, EditorOpenedAndClosedRepeatedly)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    for (int round = 0; round < 4; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << round;
        EXPECT_EQ (editor->getWidth(), facts.editorWidth) << round;
        EXPECT_EQ (editor->getHeight(), facts.editorHeight) << round;
        editor->setTopLeftPosition (10, 10);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpMessages (40);
        EXPECT_TRUE (editor->isShowing()) << round;

        // The host changes the program and some parameters while the editor shows, and
        // sets the plug-in up again for another rate.
        plugin->setCurrentProgram (round * 7);
        plugin->getParameters()[5]->setValueNotifyingHost (0.25f * (float) round);
        plugin->releaseResources();
        prepare (*plugin, round % 2 == 0 ? 96000.0 : 44100.0, 128 << round);
        pumpMessages (100);
        EXPECT_EQ (plugin->getCurrentProgram(), round * 7);
        EXPECT_TRUE (render (*plugin, 128 << round, 4096, true).finite) << round;

        // Deleted while still on the desktop, so the embedded view detaches before its window goes.
        editor.reset();
        pumpMessages (20);
    }

    // An editor that is only created and deleted, then the plug-in goes while idle.
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    EXPECT_NE (editor, nullptr);
    editor.reset();
    plugin.reset();
    pumpMessages (20);
}

TEST (TELKAR_VALIDATION_SUITE, ParameterChangesFromOtherThreadsWhileRendering)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    prepare (*plugin, 48000.0, 128);
    const auto parameters = automatable (*plugin);

    std::atomic<bool> stop { false };
    std::atomic<bool> finite { true };
    std::atomic<bool> bounded { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        int block = 0;
        while (! stop.load())
        {
            buffer.clear();
            midi.clear();
            if (block % 64 == 0)
                addChordOn (midi, block % 128);
            if (block % 64 == 40)
                addChordOff (midi, 3);
            plugin->processBlock (buffer, midi);
            Level level;
            level.add (buffer, 128);
            if (! level.finite)
                finite = false;
            if (level.peak > 1.0f)
                bounded = false;
            ++block;
            blocks = block;
        }
    });

    std::thread automation ([&]
    {
        std::mt19937 random (77);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        while (! stop.load())
            for (int i = 0; i < kOwnParameters && ! stop.load(); ++i)
                plugin->getParameters()[i]->setValueNotifyingHost (unit (random));
    });

    // Meanwhile the message thread changes programs, asks for texts and saves and restores the state.
    std::mt19937 random (3);
    const auto end = juce::Time::getMillisecondCounter() + 800;
    int round = 0;
    while (juce::Time::getMillisecondCounter() < end)
    {
        plugin->setCurrentProgram ((int) (random() % (unsigned) plugin->getNumPrograms()));
        auto* parameter = parameters[(int) (random() % (unsigned) parameters.size())];
        EXPECT_TRUE (parameter->getText (parameter->getValue(), 128).isNotEmpty());
        if (++round % 10 == 0)
        {
            juce::MemoryBlock state;
            plugin->getStateInformation (state);
            EXPECT_GT (state.getSize(), 8u);
            if (round % 20 == 0)
                plugin->setStateInformation (state.getData(), (int) state.getSize());
        }
        pumpMessages (5);
    }

    stop = true;
    automation.join();
    audio.join();

    EXPECT_TRUE (finite.load());
    EXPECT_TRUE (bounded.load());
    EXPECT_GT (blocks.load(), 100);
    plugin->releaseResources();
}

namespace
{
    // A host's transport, as the VST3 process context hands it to the plug-in.
    struct Transport : juce::AudioPlayHead
    {
        double bpm = 120.0;
        double ppq = 0.0;
        bool playing = false;

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (bpm);
            info.setPpqPosition (ppq);
            info.setIsPlaying (playing);
            info.setTimeSignature (TimeSignature {});
            return info;
        }
    };

    // True when the half second after the plug-in's tail is silent: every voice has ended.
    bool endsInSilence (juce::AudioPluginInstance& plugin, int blockSize, double rate)
    {
        render (plugin, blockSize, (int) (rate * plugin.getTailLengthSeconds()));
        return render (plugin, blockSize, (int) (rate * 0.5)).peak < 1.0e-3f;
    }

    void releaseEveryNote (juce::AudioPluginInstance& plugin, int blockSize)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int channel = 1; channel <= 16; ++channel)
            for (int note = 0; note < 128; ++note)
                midi.addEvent (juce::MidiMessage::noteOff (channel, note), 0);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), 0);
        buffer.clear();
        plugin.processBlock (buffer, midi);
    }
}

TEST (TELKAR_VALIDATION_SUITE, RandomMidiStaysFiniteAndEveryReleasedNoteEnds)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    constexpr int blockSize = 256;
    prepare (*plugin, 48000.0, blockSize);

    std::mt19937 random (2024);
    auto below = [&] (int n) { return (int) (random() % (unsigned) n); };
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    Level level;

    for (int block = 0; block < 400; ++block)
    {
        midi.clear();
        const int events = block % 50 == 10 ? 40 : below (6);
        for (int e = 0; e < events; ++e)
        {
            const int position = below (blockSize);
            const int channel = below (16) + 1;
            switch (below (8))
            {
                case 0: case 1: case 2:
                    midi.addEvent (juce::MidiMessage::noteOn (channel, below (128), (juce::uint8) (below (127) + 1)), position); break;
                case 3: case 4:
                    midi.addEvent (juce::MidiMessage::noteOff (channel, below (128), (juce::uint8) below (128)), position); break;
                case 5:
                    midi.addEvent (juce::MidiMessage::pitchWheel (channel, below (16384)), position); break;
                case 6:
                    midi.addEvent (juce::MidiMessage::controllerEvent (channel, below (120), below (128)), position); break;
                default:
                    midi.addEvent (juce::MidiMessage::programChange (channel, below (128)), position); break;
            }
        }
        buffer.clear();
        plugin->processBlock (buffer, midi);
        level.add (buffer, blockSize);
    }
    EXPECT_TRUE (level.finite);
    EXPECT_LE (level.peak, 1.0f);
    EXPECT_GT (level.rms(), 1.0e-3);

    // Every key let go: nothing keeps sounding.
    releaseEveryNote (*plugin, blockSize);
    EXPECT_TRUE (endsInSilence (*plugin, blockSize, 48000.0));
}

TEST (TELKAR_VALIDATION_SUITE, NotesLetGoDuringBypassDoNotSoundAfterIt)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    prepare (*plugin, 48000.0, 512);
    EXPECT_GT (render (*plugin, 512, 4096, true).rms(), 1.0e-3);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    addChordOff (midi, 100);
    plugin->processBlockBypassed (buffer, midi);
    for (int block = 0; block < 8; ++block)
    {
        midi.clear();
        plugin->processBlockBypassed (buffer, midi);
    }

    EXPECT_TRUE (endsInSilence (*plugin, 512, 48000.0));
}

TEST (TELKAR_VALIDATION_SUITE, HostTransportsOfEveryKindKeepTheOutputFinite)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    Transport transport;
    plugin->setPlayHead (&transport);
    constexpr int blockSize = 512;
    prepare (*plugin, 48000.0, blockSize);

    struct Case { const char* name; double bpm; double startPpq; bool playing; double loopBeats; };
    const Case cases[] {
        { "stopped", 120.0, 0.0, false, 0.0 },
        { "playing", 120.0, 0.0, true, 0.0 },
        { "pre-roll", 90.0, -8.0, true, 0.0 },
        { "slowest", 1.0, 3.0, true, 0.0 },
        { "fastest", 999.0, 1000.0, true, 0.0 },
        { "beyond the fastest", 5000.0, 0.0, true, 0.0 },
        { "tempo zero", 0.0, 16.0, true, 0.0 },
        { "short loop", 140.0, 4.0, true, 0.5 },
        { "far into the song", 120.0, 1.0e7, true, 0.0 },
    };
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::mt19937 random (11);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (const auto& c : cases)
    {
        plugin->setCurrentProgram (0);
        transport.bpm = c.bpm;
        transport.playing = c.playing;
        Level level;
        for (int block = 0; block < 200; ++block)
        {
            const double advanced = block * blockSize / 48000.0 * c.bpm / 60.0;
            transport.ppq = c.startPpq + (c.loopBeats > 0.0 ? std::fmod (advanced, c.loopBeats) : advanced);
            // While the transport plays, automation reaches the plug-in only through the
            // audio thread's parameter queue.
            if (block % 4 == 1)
                plugin->getParameters()[(block / 4) % kOwnParameters]->setValueNotifyingHost (unit (random));
            midi.clear();
            if (block == 0)
                addChordOn (midi);
            if (block == 150)
                addChordOff (midi);
            buffer.clear();
            plugin->processBlock (buffer, midi);
            level.add (buffer, blockSize);
        }
        EXPECT_TRUE (level.finite) << c.name;
        EXPECT_LE (level.peak, 1.0f) << c.name;
        EXPECT_GT (level.rms(), 1.0e-3) << c.name;
    }
    plugin->releaseResources();
    plugin->setPlayHead (nullptr);
}

TEST (TELKAR_VALIDATION_SUITE, EditorOpenedAndClosedWhileRendering)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    prepare (*plugin, 48000.0, 256);

    std::atomic<bool> stop { false };
    std::atomic<bool> finite { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int block = 0; ! stop.load(); ++block)
        {
            buffer.clear();
            midi.clear();
            if (block % 100 == 0)
                addChordOn (midi);
            if (block % 100 == 70)
                addChordOff (midi);
            plugin->processBlock (buffer, midi);
            Level level;
            level.add (buffer, 256);
            if (! level.finite)
                finite = false;
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });

    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << round;
        editor->setTopLeftPosition (10, 10);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpMessages (60);
        plugin->setCurrentProgram (round * 11 + 2);
        for (int i = 0; i < kOwnParameters; i += 5)
            plugin->getParameters()[i]->setValueNotifyingHost (0.1f * (float) (round + 2));
        pumpMessages (100);
        EXPECT_TRUE (editor->isShowing()) << round;
        editor.reset();
        pumpMessages (20);
    }

    stop = true;
    audio.join();
    EXPECT_TRUE (finite.load());
    plugin->releaseResources();
}

TEST (TELKAR_VALIDATION_SUITE, EditorResizedByTheHostKeepsItsLimitsAndShape)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    const int openWidth = editor->getWidth(), openHeight = editor->getHeight();
    editor->setTopLeftPosition (10, 10);
    editor->addToDesktop (0);
    editor->setVisible (true);
    pumpMessages (60);

    // The editor opens at one and a half times its panel and goes from three quarters to
    // two and a half times the panel, keeping the panel's shape.
    struct Case { int width; int height; };
    for (const auto c : { Case { 4000, 4000 }, Case { 100, 50 }, Case { openWidth * 2, openHeight }, Case { openWidth * 6 / 5, openHeight * 6 / 5 }, Case { openWidth, openHeight } })
    {
        editor->setSize (c.width, c.height);
        pumpMessages (40);
        const int w = editor->getWidth(), h = editor->getHeight();
        EXPECT_GE (w, openWidth / 2 - 2) << c.width << " x " << c.height;
        EXPECT_LE (w, openWidth * 5 / 3 + 2) << c.width << " x " << c.height;
        EXPECT_GE (h, openHeight / 2 - 2) << c.width << " x " << c.height;
        EXPECT_LE (h, openHeight * 5 / 3 + 2) << c.width << " x " << c.height;
        EXPECT_NEAR ((double) w / h, (double) openWidth / openHeight, 0.01) << c.width << " x " << c.height;
        if (c.height > openHeight)
            EXPECT_GT (w, openWidth) << c.width << " x " << c.height;
        if (c.height < openHeight)
            EXPECT_LT (w, openWidth) << c.width << " x " << c.height;
    }
    EXPECT_NEAR (editor->getWidth(), openWidth, 2);

    // JUCE's host answers the embedded window's resize notices asynchronously with calls on
    // the editor's window, so they are let through before the editor goes.
    pumpMessages (150);
    editor.reset();
    pumpMessages (20);
}

TEST (TELKAR_VALIDATION_SUITE, TwoInstancesPlayAlike)
{
    // Instances share nothing but the read-only factory list: rendered side by side from the
    // same MIDI, two of them give the same samples.
    auto first = loadPlugin();
    auto second = loadPlugin();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    first->setCurrentProgram (5);
    second->setCurrentProgram (5);
    pumpMessages (5);
    prepare (*first, 48000.0, 256);
    prepare (*second, 48000.0, 256);

    juce::AudioBuffer<float> a (2, 256), b (2, 256);
    int differing = 0;
    for (int block = 0; block < 200; ++block)
    {
        juce::MidiBuffer midiA, midiB;
        if (block == 0 || block == 90)
        {
            addChordOn (midiA, 17);
            addChordOn (midiB, 17);
        }
        if (block == 60 || block == 150)
        {
            addChordOff (midiA, 3);
            addChordOff (midiB, 3);
        }
        a.clear();
        b.clear();
        first->processBlock (a, midiA);
        second->processBlock (b, midiB);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                differing += a.getSample (ch, i) != b.getSample (ch, i) ? 1 : 0;
    }
    EXPECT_EQ (differing, 0);
}

TEST (TELKAR_VALIDATION_SUITE, HostResetStopsEveryVoiceAndPlaysOn)
{
    // A host resets a plug-in (processing off and on, deactivated and activated again) to flush
    // it, for instance after a jump in the song: what sounded stops, and new notes play.
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    prepare (*plugin, 48000.0, 256);
    for (int round = 0; round < 3; ++round)
    {
        EXPECT_GT (render (*plugin, 256, 24000, true).rms(), 1.0e-3) << round;
        plugin->reset();
        const auto after = render (*plugin, 256, 4800);
        EXPECT_TRUE (after.finite) << round;
        EXPECT_EQ (after.peak, 0.0f) << round;
    }
    plugin->releaseResources();
}

TEST (TELKAR_VALIDATION_SUITE, EditorsOfTwoInstancesAtOnce)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    auto first = loadPlugin();
    auto second = loadPlugin();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> firstEditor (first->createEditorIfNeeded());
    std::unique_ptr<juce::AudioProcessorEditor> secondEditor (second->createEditorIfNeeded());
    ASSERT_NE (firstEditor, nullptr);
    ASSERT_NE (secondEditor, nullptr);
    firstEditor->setTopLeftPosition (10, 10);
    secondEditor->setTopLeftPosition (60, 60);
    firstEditor->addToDesktop (0);
    secondEditor->addToDesktop (0);
    firstEditor->setVisible (true);
    secondEditor->setVisible (true);
    pumpMessages (60);
    EXPECT_TRUE (firstEditor->isShowing());
    EXPECT_TRUE (secondEditor->isShowing());

    // Each follows its own instance.
    first->setCurrentProgram (3);
    second->setCurrentProgram (4);
    pumpMessages (100);
    EXPECT_EQ (first->getCurrentProgram(), 3);
    EXPECT_EQ (second->getCurrentProgram(), 4);

    // Closed in the order they opened; the second instance plays on with its editor gone.
    firstEditor.reset();
    first.reset();
    pumpMessages (20);
    EXPECT_TRUE (secondEditor->isShowing());
    prepare (*second, 48000.0, 256);
    EXPECT_GT (render (*second, 256, 8192, true).rms(), 1.0e-3);
    secondEditor.reset();
    pumpMessages (20);
}

// With the editor open, JUCE's Linux client runs on the host's own message loop and tells the
// host of every parameter the plug-in changes: a program chosen by the host then shows the
// host each parameter at the program's value.
TEST (TELKAR_VALIDATION_SUITE, ProgramChosenByTheHostShowsItsValuesToTheHost)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    const auto rows = factoryRows();
    ASSERT_EQ ((int) rows.size(), plugin->getNumPrograms());
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (10, 10);
    editor->addToDesktop (0);
    editor->setVisible (true);
    pumpMessages (60);

    for (const int program : { 3, plugin->getNumPrograms() - 1, 0, 64 })
    {
        plugin->setCurrentProgram (program);
        pumpMessages (30);
        EXPECT_EQ (plugin->getCurrentProgram(), program);
        for (int i = 0; i < kOwnParameters; ++i)
        {
            auto* parameter = plugin->getParameters()[i];
            EXPECT_NEAR (parameter->getValue(), parameter->getValueForText (rows[(size_t) program][i + 1]), 1.0e-4f)
                << "program " << program << ", " << parameter->getName (100);
        }
    }
    editor.reset();
    pumpMessages (20);
}
