/*
 * Loads the built Duvon VST3 through JUCE's VST3 hosting and checks it only from the outside: its
 * description and buses, parameter order and display texts, factory program names against the CSV,
 * a state round trip between two instances, a rendered note, and the editor in a desktop window.
 * Each test loads its own fresh instance with loadHostedPlugin, so no test depends on another's
 * parameter changes. Parameters are found by display name, so a renamed parameter makes its lookup
 * return null and the test fails at that ASSERT. The editor test is skipped when no X display is
 * set.
 */
#include "HostedPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Duvon's own parameters occupy indices 0 to 73; everything at or above this index belongs to
    // the wrapper.
    constexpr int kNumParameters = 74;

    // Returns a default, empty description when the file yields no plug-in type, so the checks
    // that follow fail on the empty fields instead of indexing an empty array.
    juce::PluginDescription describe()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, DUVON_VST3_PATH);
        return found.isEmpty() ? juce::PluginDescription() : *found[0];
    }

    std::unique_ptr<juce::AudioPluginInstance> load() { return loadHostedPlugin (DUVON_VST3_PATH); }

    // Linear search on the name cut to 100 characters; returns the first match, or null when none
    // matches.
    juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        for (auto* parameter : plugin.getParameters())
            if (parameter->getName (100) == name)
                return parameter;
        return nullptr;
    }

    // Keeps the text before the first comma of every non-blank line, in file order, so name i
    // lines up with program i.
    juce::StringArray factoryNames()
    {
        juce::StringArray names;
        for (const auto& line : juce::StringArray::fromLines (juce::File (DUVON_FACTORY_CSV).loadFileAsString()))
            if (line.trim().isNotEmpty())
                names.add (line.upToFirstOccurrenceOf (",", false, false));
        return names;
    }
}

TEST (DuvonVst3, DescriptionAndBuses)
{
    const auto description = describe();
    EXPECT_EQ (description.name, juce::String ("Duvon"));
    EXPECT_EQ (description.manufacturerName, juce::String ("Telkar"));
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 0);
    EXPECT_EQ (description.numOutputChannels, 2);

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), juce::String ("Duvon"));
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getBusCount (true), 0);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), juce::String ("Output"));
    EXPECT_EQ (plugin->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

TEST (DuvonVst3, ParametersWithTheirTexts)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto& parameters = plugin->getParameters();
    // At least, not exactly, because the wrapper appends its own parameters after Duvon's.
    ASSERT_GE (parameters.size(), kNumParameters);

    // The instrument's own parameters come first, in table order; the wrapper adds its own after them.
    EXPECT_EQ (parameters[0]->getName (100), juce::String ("Env 1 Amount"));
    EXPECT_EQ (parameters[kNumParameters - 1]->getName (100), juce::String ("LFO 4 Depth"));
    EXPECT_NE (parameterNamed (*plugin, "Bypass"), nullptr);
    // Everything after them is the wrapper's: bypass, program and MIDI controller parameters.
    for (int i = kNumParameters; i < parameters.size(); ++i)
    {
        const auto name = parameters[i]->getName (100);
        EXPECT_TRUE (name == "Bypass" || name == "Program" || name.startsWith ("MIDI CC ")) << name;
    }
    // addIfNotAlreadyThere drops repeats, so a final count of 74 proves every name is distinct,
    // which parameterNamed needs in order to find the right one.
    juce::StringArray names;
    for (int i = 0; i < kNumParameters; ++i)
        names.addIfNotAlreadyThere (parameters[i]->getName (100));
    EXPECT_EQ (names.size(), kNumParameters);

    struct Case { const char* name; float normalised; const char* text; };
    const Case cases[] {
        { "Cutoff 1", 0.5f, "440.0 Hz" },
        { "Env 1 Attack", 0.0f, "2 ms" },
        { "Env 1 Attack", 1.0f, "5.00 s" },
        { "Run", 1.0f, "Impulse" },
        { "LFO A Rate", 1.0f, "Off" },
        { "Q 1+2", 1.0f, "Q 35.8 / 29.1" },
        { "Fine Tune", 1.0f, "+10.00 semitones" },
        { "Step 4", 0.5f, "+0.00 V" },
        { "Warp On", 0.0f, "Off" },
    };
    for (const auto& c : cases)
    {
        auto* parameter = parameterNamed (*plugin, c.name);
        ASSERT_NE (parameter, nullptr) << c.name;
        EXPECT_EQ (parameter->getText (c.normalised, 100), juce::String (c.text)) << c.name;
    }
}

TEST (DuvonVst3, FactoryPresets)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto names = factoryNames();
    // Both counts are checked first, so the loop below never indexes past either list.
    ASSERT_EQ (names.size(), 127);
    ASSERT_EQ (plugin->getNumPrograms(), 127);
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (plugin->getProgramName (i), names[i]) << i;
}

TEST (DuvonVst3, StateRoundTrip)
{
    auto first = load();
    ASSERT_NE (first, nullptr);
    auto* cutoff = parameterNamed (*first, "Cutoff 2");
    auto* mode = parameterNamed (*first, "Run");
    ASSERT_NE (cutoff, nullptr);
    ASSERT_NE (mode, nullptr);
    // 0.25 is a distinct value to look for after the reload, and 1.0 puts Run at the end of its
    // range.
    cutoff->setValueNotifyingHost (0.25f);
    mode->setValueNotifyingHost (1.0f);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    // A state of 8 bytes or fewer would carry no parameter data worth restoring.
    ASSERT_GT (state.getSize(), 8u);

    auto second = load();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());

    // Every Duvon parameter is compared, not only the two that were changed, so a restore that
    // moves anything else also fails.
    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_NEAR (second->getParameters()[i]->getValue(), first->getParameters()[i]->getValue(), 1.0e-5f)
            << first->getParameters()[i]->getName (100);
    EXPECT_NEAR (parameterNamed (*second, "Cutoff 2")->getValue(), 0.25f, 1.0e-5f);
    EXPECT_EQ (parameterNamed (*second, "Run")->getValue(), 1.0f);
}

TEST (DuvonVst3, RenderedNoteSoundsAndStaysFinite)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    // The bus layout must be set before prepareToPlay: no inputs, two outputs, 48 kHz, 512-sample
    // blocks.
    plugin->setPlayConfigDetails (0, 2, 48000.0, 512);
    plugin->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    double sum = 0.0;
    bool finite = true;

    // 200 blocks of 512 samples last about 2.13 s at 48 kHz; the note starts at sample 0, ends at
    // block 120 (sample 61440, 1.28 s), and the last 80 blocks hold the release.
    for (int block = 0; block < 200; ++block)
    {
        midi.clear();
        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        if (block == 120)
            midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
        buffer.clear();
        plugin->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
            {
                const float x = buffer.getSample (ch, i);
                // Once a sample is non-finite or above full scale, the flag stays false for the
                // rest of the run.
                finite = finite && std::isfinite (x) && std::abs (x) <= 1.0f;
                sum += (double) x * x;
            }
    }
    plugin->releaseResources();

    EXPECT_TRUE (finite);
    // RMS over all 204800 samples of both channels; 0.005 is about -46 dBFS, so the check fails on
    // silence while allowing a quiet patch.
    EXPECT_GT (std::sqrt (sum / (200.0 * 512.0 * 2.0)), 0.005);
}

// The plug-in's editor in a host window on the X display opens at its starting size and
// closes cleanly.
TEST (DuvonVst3, EditorOpensInAHostWindow)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    // The unique_ptr owns the editor, so its reset below destroys it while the plug-in is still
    // alive.
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1110);
    EXPECT_EQ (editor->getHeight(), 553);

    editor->setTopLeftPosition (10, 10);
    editor->addToDesktop (0);
    editor->setVisible (true);
    // Runs the message loop so the window can appear before isShowing is checked.
    pumpMessages (300);
    EXPECT_TRUE (editor->isShowing());

    // Once attached, the plug-in's fixed aspect ratio (740 : 369) may move the width by a pixel.
    EXPECT_NEAR (editor->getWidth(), 1110, 1);
    EXPECT_EQ (editor->getHeight(), 553);

    // Destroyed while still on the desktop, so the embedded view detaches before its window goes.
    editor.reset();
    // Lets the messages posted during teardown run before the plug-in itself is destroyed.
    pumpMessages (50);
}
