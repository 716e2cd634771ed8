/*
 * Hosts the built VST3 bundle through JUCE's VST3PluginFormat and checks what a host sees: the
 * plug-in description and buses, the parameters and their display texts, the factory program list
 * (through JUCE and through the VST3 unit interface), state round-trips and rendered audio. The
 * Host fixture scans the bundle once per test and requires exactly one plug-in type, which
 * create() then instantiates at 48 kHz with 512-sample blocks. Every parameter check goes through
 * ownParameters, so counts and indices refer only to the plug-in's own parameters and not to those
 * the wrapper adds.
 */
#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
    juce::File bundle() { return juce::File (VANTLE_VST3_PATH); }

    // Takes the text before the first comma of each non-blank line of the factory CSV, so entry i
    // is the expected name of program i.
    juce::StringArray factoryNames()
    {
        juce::StringArray names;
        for (const auto& line : juce::StringArray::fromLines (juce::File (VANTLE_FACTORY_CSV).loadFileAsString()))
            if (line.trim().isNotEmpty())
                names.add (line.upToFirstOccurrenceOf (",", false, false));
        return names;
    }

    struct Host : ::testing::Test
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;

        void SetUp() override
        {
            ASSERT_TRUE (bundle().exists()) << bundle().getFullPathName();
            format.findAllTypesForFile (types, bundle().getFullPathName());
            // Exactly one type is required because create() and the description test always use
            // types[0].
            ASSERT_EQ (types.size(), 1);
        }

        std::unique_ptr<juce::AudioPluginInstance> create()
        {
            juce::String error;
            auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
            // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
            // returning void; each caller checks for nullptr itself.
            EXPECT_NE (instance, nullptr) << error;
            return instance;
        }

        // The plug-in's own parameters, without what the wrapper adds: bypass, program and
        // the hidden parameters that carry MIDI controllers.
        static juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& p)
        {
            juce::Array<juce::AudioProcessorParameter*> list;
            for (auto* parameter : p.getParameters())
            {
                const auto name = parameter->getName (64);
                // The bypass parameter is matched by pointer and the others by name; anything
                // named "Program" or starting with "MIDI CC " is dropped.
                if (parameter != p.getBypassParameter() && name != "Program" && ! name.startsWith ("MIDI CC "))
                    list.add (parameter);
            }
            return list;
        }

        // Searches only the plug-in's own parameters by their 64-character name and returns
        // nullptr when none matches, which each caller asserts against.
        static juce::AudioProcessorParameter* find (juce::AudioPluginInstance& p, const juce::String& name)
        {
            for (auto* parameter : ownParameters (p))
                if (parameter->getName (64) == name)
                    return parameter;
            return nullptr;
        }
    };
}

TEST_F (Host, DescribesAStereoSynthFromTelkar)
{
    const auto& d = *types[0];
    EXPECT_EQ (d.name, "Vantle");
    EXPECT_EQ (d.manufacturerName, "Telkar");
    EXPECT_TRUE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 0);
    EXPECT_EQ (d.numOutputChannels, 2);

    auto p = create();
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (p->getName(), "Vantle");
    EXPECT_TRUE (p->acceptsMidi());
    EXPECT_FALSE (p->producesMidi());
    EXPECT_EQ (p->getBusCount (true), 0);
    ASSERT_EQ (p->getBusCount (false), 1);
    EXPECT_EQ (p->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p->getMainBusNumOutputChannels(), 2);
}

TEST_F (Host, ShowsTheParametersWithTheirTexts)
{
    auto p = create();
    ASSERT_NE (p, nullptr);
    const auto own = ownParameters (*p);
    // The 55 are in row order, so the first and last names fix both ends of the list.
    ASSERT_EQ (own.size(), 55);
    EXPECT_EQ (own.getFirst()->getName (64), "Osc 1 Octave");
    EXPECT_EQ (own.getLast()->getName (64), "Step 8");

    struct Case { const char* name; float normalised; const char* text; };
    // Each case gives a normalised value and the text the parameter must show for it; 0.5 on
    // Cutoff shows the same "440 Hz" that the validation facts expect for the plain value 5.
    const Case cases[] = {
        { "Cutoff", 0.5f, "440 Hz" },
        { "Osc 1 Wave", 0.0f, "Sine" },
        { "Osc 1 Wave", 1.0f, "Pulse" },
        { "Mono", 1.0f, "Mono" },
        { "Seq Destination", 1.0f, "Ring" },
        { "Osc Mix", 1.0f, "100% Osc 1" },
        { "Step 1", 0.5f, "+0.00 V" },
    };
    for (const auto& c : cases)
    {
        auto* parameter = find (*p, c.name);
        ASSERT_NE (parameter, nullptr) << c.name;
        EXPECT_EQ (parameter->getText (c.normalised, 64), c.text) << c.name;
    }
}

TEST_F (Host, ListsTheFactoryPrograms)
{
    auto p = create();
    ASSERT_NE (p, nullptr);
    const auto names = factoryNames();
    // Both the CSV and the plug-in must list 128 programs before the names at the two ends are
    // compared.
    ASSERT_EQ (names.size(), 128);
    ASSERT_EQ (p->getNumPrograms(), 128);
    EXPECT_EQ (p->getProgramName (0), names[0]);
    EXPECT_EQ (p->getProgramName (127), names[127]);

    p->setCurrentProgram (5);
    EXPECT_EQ (p->getCurrentProgram(), 5);

    // What a VST3 host reads of the program list through the component's unit information.
    struct ComponentVisitor : juce::ExtensionsVisitor
    {
        Steinberg::Vst::IComponent* component = nullptr;
        // getExtensions calls this only for a VST3 instance, handing over the raw IComponent so
        // the test can query interfaces a host would use.
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
    } visitor;
    p->getExtensions (visitor);
    auto* component = visitor.component;
    ASSERT_NE (component, nullptr);
    Steinberg::Vst::IUnitInfo* units = nullptr;
    // queryInterface adds a reference to the returned interface, which release() gives back at the
    // end.
    ASSERT_EQ (component->queryInterface (Steinberg::Vst::IUnitInfo::iid, (void**) &units), Steinberg::kResultOk);
    ASSERT_NE (units, nullptr);
    ASSERT_EQ (units->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultOk);
    // VST3 names are UTF-16 String128 arrays, read here through CharPointer_UTF16.
    EXPECT_EQ (juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) list.name)), "Factory Presets");
    EXPECT_EQ (list.programCount, 128);
    Steinberg::Vst::String128 name {};
    // The list's own id, not the index 0, is passed when asking for program 127's name.
    ASSERT_EQ (units->getProgramName (list.id, 127, name), Steinberg::kResultOk);
    EXPECT_EQ (juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) name)), names[127]);
    units->release();
}

TEST_F (Host, StateRoundTripsIntoAFreshInstance)
{
    auto a = create();
    ASSERT_NE (a, nullptr);
    auto* cutoff = find (*a, "Cutoff");
    auto* mono = find (*a, "Mono");
    ASSERT_NE (cutoff, nullptr);
    // Values are set in normalised form; 1.0 on Mono is its top choice.
    cutoff->setValueNotifyingHost (0.123f);
    mono->setValueNotifyingHost (1.0f);

    juce::MemoryBlock state;
    a->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto b = create();
    ASSERT_NE (b, nullptr);
    b->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_NEAR (find (*b, "Cutoff")->getValue(), 0.123f, 1.0e-4f);
    EXPECT_EQ (find (*b, "Mono")->getValue(), 1.0f);
    // Besides the two set parameters, every own parameter of the fresh instance must match the
    // first to within 1e-4.
    const auto ownA = ownParameters (*a), ownB = ownParameters (*b);
    ASSERT_EQ (ownA.size(), ownB.size());
    for (int i = 0; i < ownA.size(); ++i)
        EXPECT_NEAR (ownA[i]->getValue(), ownB[i]->getValue(), 1.0e-4f) << ownA[i]->getName (64);
}

TEST_F (Host, RenderedNoteSoundsAndStaysFinite)
{
    auto p = create();
    ASSERT_NE (p, nullptr);
    p->enableAllBuses();
    p->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    double sum = 0.0;
    bool finite = true;
    // 100 blocks of 512 samples is about 1.07 s at 48 kHz; the note starts at block 0 and ends at
    // block 60, leaving about 0.43 s for the release.
    for (int block = 0; block < 100; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        if (block == 60)
            midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
        buffer.clear();
        p->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
            {
                const float x = buffer.getSample (ch, i);
                // A sample passes only if it is finite and within ±1; one failure clears the flag
                // for good.
                finite &= std::isfinite (x) && std::abs (x) <= 1.0f;
                sum += (double) x * x;
            }
    }
    p->releaseResources();
    EXPECT_TRUE (finite);
    // RMS over all 2 × 512 × 100 samples must exceed 1e-3, so a silent output fails.
    EXPECT_GT (std::sqrt (sum / (2.0 * 512 * 100)), 1.0e-3);
}
