/*
 * Edge-case tests for the processor, its engine parts and its panel. They cover parameter default
 * texts, state save and restore, host notification on program change, and whether program names
 * stay out of the state. They also cover voice release timing, percussion pitch, reverb settings,
 * MIDI handling by status byte, odd block sizes, and panel resizing, readout and repaint
 * behaviour. setParameter goes through the host-facing parameter, while rawValue reads the
 * processor's atomic array directly. Engine tests drive Voice and EffectSection alone, and MIDI
 * tests go through OrganTestRig. Panel tests build the editor from the processor and watch
 * repaints by installing CachedComponentImage subclasses that count or record invalidations.
 */
#include "OrganTestRig.h"
#include "PanelTestSupport.h"

#include "HostileHostChecks.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace
{
// Converts a plain value to 0..1 and sets it with setValueNotifyingHost, so listeners see the
// change the way a host edit would arrive.
void setParameter (BrossvaneProcessor& p, int row, float v)
{
    auto* parameter = p.apvts.getParameter (kParameterTable[row].id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (v));
}

// Reads the plain value the processor keeps in rawParameters, without going through normalisation.
float rawValue (BrossvaneProcessor& p, int row) { return p.rawParameters[row]->load(); }
} // namespace

// ---- Parameters --------------------------------------------------------------------------

TEST (BrossvaneEdgeParameters, DefaultsShowTheirTextsToTheHost)
{
    // Each parameter's default normalised value is turned into text with getText (length limit 64)
    // and must match the listed text exactly.
    const std::pair<const char*, const char*> cases[] = {
        { "drawbar1", "4.4" }, { "drawbar2", "1.8" }, { "drawbar3", "6.7" }, { "drawbar4", "6.8" },
        { "drawbar5", "2.3" }, { "drawbar6", "7.2" }, { "drawbar7", "2.7" }, { "drawbar8", "1.9" },
        { "drawbar9", "7.7" }, { "vibrato", "V1" }, { "percussion", "Off" }, { "drive", "61%" },
        { "shape", "20%" }, { "limit", "92%" }, { "volume", "90%" }, { "transistor", "82%" }, { "click", "72%" },
        { "size", "67%" }, { "width", "51%" }, { "mix", "88% wet" }, { "damp", "13%" }, { "loPass", "8.8 kHz" },
        { "hiPass", "150 Hz" }, { "vibRate", "1.02x" }, { "vibDepth", "53%" },
    };

    BrossvaneProcessor processor;
    for (const auto& [id, text] : cases)
    {
        auto* parameter = processor.apvts.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 64), juce::String (text)) << id;
    }
}

// ---- State -------------------------------------------------------------------------------

TEST (BrossvaneEdgeState, EveryValueSurvivesASaveAndRestore)
{
    // The fixed seed makes the random values the same on every run.
    std::mt19937 random (41);
    for (int round = 0; round < 4; ++round)
    {
        BrossvaneProcessor source;
        // Source uses programs 0, 9, 18 and 27, and the target starts on 31, 30, 29 and 28. The
        // target's program therefore always differs, so a match shows the restore really happened.
        source.setCurrentProgram (round * 9);
        for (int i = 0; i < kNumParameters; ++i)
        {
            const auto& info = kParameterTable[i];
            // Some ranges run high to low (limit goes 10 to 4), so min and max are taken before
            // drawing.
            const float lo = std::min (info.low, info.high), hi = std::max (info.low, info.high);
            std::uniform_real_distribution<float> pick (lo, hi);
            float v = pick (random);
            if (info.numChoices > 0)
                v = (float) (int) std::min (std::floor (v + 0.5f), hi);
            setParameter (source, i, v);
        }
        // trim and circuitView are state outside the parameter tree. They change per round so that
        // each is seen to round-trip.
        source.trim = 0.4145f + 0.37f * (float) round;
        source.circuitView = (round % 2) == 0;

        juce::MemoryBlock block;
        source.getStateInformation (block);

        BrossvaneProcessor target;
        target.setCurrentProgram (31 - round);
        target.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (target.getCurrentProgram(), source.getCurrentProgram()) << round;
        EXPECT_EQ (target.trim.load(), source.trim.load()) << round;
        EXPECT_EQ (target.circuitView.load(), source.circuitView.load()) << round;
        for (int i = 0; i < kNumParameters; ++i)
        {
            const float span = std::abs (kParameterTable[i].high - kParameterTable[i].low);
            // The tolerance scales with each parameter's span, so wide ranges are not held to an
            // absolute 1e-6.
            EXPECT_NEAR (rawValue (target, i), rawValue (source, i), 1.0e-6f * span) << round << " " << kParameterTable[i].id;
        }
        // After restore, the program, trim and circuit values must not be left as properties on
        // the parameter tree's state.
        for (const auto* property : { "program", "trim", "circuit" })
            EXPECT_FALSE (target.apvts.state.hasProperty (property)) << property;

        // A second save of the restored processor gives back the same block.
        juce::MemoryBlock again;
        target.getStateInformation (again);
        // Saving the restored processor must reproduce the first block byte for byte.
        EXPECT_EQ (again, block) << round;
    }
}

// ---- Programs ----------------------------------------------------------------------------

namespace
{
// Records the last normalised value the processor reports for each parameter index.
// Whole-processor change notices are ignored.
struct HostListener : juce::AudioProcessorListener
{
    std::map<int, float> changed; // parameter index -> last normalised value heard
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { changed[index] = value; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};
} // namespace

TEST (BrossvaneEdgePrograms, SelectingAProgramTellsTheHostOfEveryChange)
{
    for (int program : { 5, 12, 20 })
    {
        BrossvaneProcessor processor;
        HostListener host;
        processor.addListener (&host);
        // The listener is attached only around the program switch, so every value it hears comes
        // from that switch.
        processor.setCurrentProgram (program);
        processor.removeListener (&host);

        const auto& parameters = processor.getParameters();
        for (int i = 0; i < kNumParameters; ++i)
        {
            // The value is compared with program 0's; only parameters whose values differ are
            // required to have notified the host.
            const bool differs = std::abs (processor.programs[0].values[i] - processor.programs[program].values[i]) > 1.0e-6f;
            if (! differs)
                continue;
            ASSERT_EQ (host.changed.count (i), 1u) << program << " " << kParameterTable[i].id;
            // The last value heard must equal the parameter's current value, not an intermediate
            // one.
            EXPECT_FLOAT_EQ (host.changed[i], parameters[i]->getValue()) << program << " " << kParameterTable[i].id;
        }
    }
}

TEST (BrossvaneEdgePrograms, NamesStayOutOfTheState)
{
    BrossvaneProcessor source;
    source.setCurrentProgram (3);
    source.changeProgramName (3, "My Own Registration");
    juce::MemoryBlock block;
    source.getStateInformation (block);
    // The state is binary-wrapped XML, so it is decoded and searched for the custom name.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    const auto text = xml->toString();
    EXPECT_FALSE (text.contains ("My Own Registration"));

    // A new instance restored from it shows the built-in name; the renamed instance keeps its own.
    BrossvaneProcessor target;
    target.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (target.getCurrentProgram(), 3);
    EXPECT_EQ (target.getProgramName (3), kFactoryPrograms[3].name);
    // Restoring into the renamed instance keeps its own name, because names are not part of the
    // state.
    source.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (source.getProgramName (3), "My Own Registration");
}

// ---- Voice -------------------------------------------------------------------------------

TEST (BrossvaneEdgeVoice, ReleasedVoiceIsFreedAtTheEndOfTheSliceItFallsSilentIn)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        EngineParams params;
        params.rate = rate;
        params.volume = 0.1f;
        params.levels[0] = 10.0f;
        params.click = 1.0f;

        Voice voice;
        voice.start (60, rate);
        std::vector<float> mix (32), vib (32, 0.0f);
        // Four seconds of 32-sample slices lets the envelope settle near its 0.7 level before
        // release.
        for (int i = 0; i < (int) (4.0 * rate) / 32; ++i)
            voice.render (mix.data(), vib.data(), 32, params);
        // Near 0.7. At high rates the float decay step rounds to nothing just above 0.7005, so the
        // envelope may still be in its decay stage; the release starts from there all the same.
        EXPECT_NEAR (voice.mainEnv.level, 0.7f, 0.002f) << rate;

        voice.release();
        EXPECT_FALSE (voice.held);

        // The main envelope alone, stepped sample by sample, tells when the voice must go.
        Envelope alone = voice.mainEnv;
        int samples = 0;
        while (alone.stage != EnvelopeStage::idle)
        {
            alone.step();
            ++samples;
        }
        EXPECT_NEAR (samples / rate, 1.13, 0.02) << rate;

        // Rounded up to whole slices. At 48 kHz, 1.13 s is 54240 samples, which is 1695 slices.
        // The voice must stay active through slice 1694 and be freed at the end of slice 1695,
        // with its note reset to -1.
        const int slices = (samples + 31) / 32;
        for (int s = 0; s < slices - 1; ++s)
        {
            voice.render (mix.data(), vib.data(), 32, params);
            ASSERT_TRUE (voice.active) << rate << " slice " << s;
        }
        voice.render (mix.data(), vib.data(), 32, params);
        EXPECT_FALSE (voice.active) << rate;
        EXPECT_EQ (voice.note, -1) << rate;
    }
}

TEST (BrossvaneEdgeVoice, PercussionFollowsTheBendButNotTheVibrato)
{
    struct Case
    {
        float bend, vibrato;
    };
    // bend and vibrato are pitch offsets in octaves; the vib buffer holds the same vibrato offset
    // on every sample.
    for (const auto& c : { Case { 1.0f, 0.0f }, Case { -1.0f, 0.0f }, Case { 0.5f, 0.3f }, Case { 0.0f, -0.2f },
                           Case { -0.25f, 0.04f } })
    {
        EngineParams params;
        params.percussion = 2;
        params.volume = 0.1f;
        params.levels[0] = 10.0f;
        params.bend = c.bend;
        Voice voice;
        voice.start (69, 44100.0);
        std::vector<float> mix (32, 0.0f), vib (32, c.vibrato);
        voice.render (mix.data(), vib.data(), 32, params);
        // Phase is counted in cycles after 32 samples. Percussion takes only the bend: with bend
        // 1, 32 × 440 / 44100 ≈ 0.319.
        EXPECT_NEAR (voice.percPhase, 32.0 * 220.0 * std::exp2 ((double) c.bend) / 44100.0, 1.0e-6)
            << c.bend << " " << c.vibrato;
        // The main oscillator adds the vibrato offset to the bend before exp2.
        EXPECT_NEAR (voice.mainPhase, 32.0 * 220.0 * std::exp2 ((double) c.bend + c.vibrato) / 44100.0, 1.0e-5)
            << c.bend << " " << c.vibrato;
    }
}

// ---- Effects -----------------------------------------------------------------------------

TEST (BrossvaneEdgeEffects, FullyDryMixKeepsTheReverbRunning)
{
    // The same burst goes into two sections, one heard dry and one heard wet; afterwards both
    // are turned fully wet over silence. The dry one's reverb heard the burst too, so their
    // tails agree.
    const int block = 256, burstSamples = 8192, tailSamples = 8192;
    std::vector<float> input ((size_t) block), left ((size_t) block), right ((size_t) block);
    std::vector<float> leftWet ((size_t) block), rightWet ((size_t) block);

    // Both sections get the same input and settings; only the last argument, the mix, differs.
    EffectSection dry, wet;
    dry.prepare (44100.0, block);
    wet.prepare (44100.0, block);
    const float size = 6.0f, width = 5.0f, damp = 2.0f, loPass = 9.0f, hiPass = 2.0f;

    int t = 0;
    for (; t < burstSamples; t += block)
    {
        for (int i = 0; i < block; ++i)
            input[(size_t) i] = 0.5f * std::sin (0.05f * (float) (t + i));
        // Mix -5 is fully dry and 5 fully wet. The dry section's reverb still takes in the burst
        // while nothing of it is heard.
        dry.process (input.data(), left.data(), right.data(), block, loPass, hiPass, size, width, damp, -5.0f);
        wet.process (input.data(), leftWet.data(), rightWet.data(), block, loPass, hiPass, size, width, damp, 5.0f);
    }

    std::fill (input.begin(), input.end(), 0.0f);
    double energy = 0.0, difference = 0.0;
    for (; t < burstSamples + tailSamples; t += block)
    {
        // Both sections now run fully wet over silence, so what they play is the tail of the
        // burst.
        dry.process (input.data(), left.data(), right.data(), block, loPass, hiPass, size, width, damp, 5.0f);
        wet.process (input.data(), leftWet.data(), rightWet.data(), block, loPass, hiPass, size, width, damp, 5.0f);
        for (int i = 0; i < block; ++i)
        {
            energy += (double) leftWet[(size_t) i] * leftWet[(size_t) i] + (double) rightWet[(size_t) i] * rightWet[(size_t) i];
            difference += std::abs (left[(size_t) i] - leftWet[(size_t) i]) + std::abs (right[(size_t) i] - rightWet[(size_t) i]);
        }
    }
    // The tail must be loud enough (RMS above 1e-3) for the comparison below to mean anything.
    EXPECT_GT (std::sqrt (energy / (2.0 * tailSamples)), 1.0e-3);
    // The mean absolute difference must be below 1e-6, so the dry section's reverb state matched
    // the wet one's.
    EXPECT_LT (difference / (2.0 * tailSamples), 1.0e-6);
}

TEST (BrossvaneEdgeEffects, ReverbSettingsFollowTheirControlsEachBlock)
{
    struct Case
    {
        float size, damp, width;
        float room, damping, spread;
    };
    // The mapping is divided by ten and clamped to 0..1. Size 6 gives room 0.6, damp 2 gives
    // damping 0.2 and width 5 gives spread 0.5. The two last rows show clamping at both ends.
    const Case cases[] = {
        { 6.0f, 2.0f, 5.0f, 0.6f, 0.2f, 0.5f },
        { 10.0f, 0.0f, 10.0f, 1.0f, 0.0f, 1.0f },
        { 14.0f, -3.0f, 25.0f, 1.0f, 0.0f, 1.0f }, // beyond the ranges: clamped
        { -1.0f, 11.0f, -0.5f, 0.0f, 1.0f, 0.0f },
    };
    EffectSection fx;
    fx.prepare (44100.0, 64);
    std::vector<float> in (64, 0.0f), l (64), r (64);
    for (const auto& c : cases)
    {
        // The reverb settings are read back after a single process call, which shows they are
        // applied within the block.
        fx.process (in.data(), l.data(), r.data(), 64, 9.0f, 2.0f, c.size, c.width, c.damp, 0.0f);
        const auto& settings = fx.reverb.getParameters();
        EXPECT_FLOAT_EQ (settings.roomSize, c.room) << c.size;
        EXPECT_FLOAT_EQ (settings.damping, c.damping) << c.damp;
        EXPECT_FLOAT_EQ (settings.width, c.spread) << c.width;
        // The reverb always runs fully wet with no dry part and freeze off.
        EXPECT_EQ (settings.wetLevel, 1.0f);
        EXPECT_EQ (settings.dryLevel, 0.0f);
        EXPECT_EQ (settings.freezeMode, 0.0f);
    }
}

// ---- MIDI --------------------------------------------------------------------------------

TEST (BrossvaneEdgeMidi, MessagesActByStatusAloneWhateverTheChannel)
{
    using Bytes = std::vector<juce::uint8>;
    struct Case
    {
        const char* what;
        std::vector<Bytes> first, second; // two blocks of MIDI, each event at sample 0
        int held, active;
        bool pedal;
    };
    // Only the upper nibble of the status byte decides the action. 0x9F is a note on channel 16,
    // 0x85 a note-off on channel 6, and 0xB8 a controller on channel 9. Pedal (CC 64) counts as
    // down from 64 up. CC 120 silences every voice. Program change, CC 1, CC 7, channel pressure,
    // poly pressure and CC 121 change nothing.
    const Case cases[] = {
        { "velocity 0 is a note-off", { { 0x90, 60, 100 } }, { { 0x90, 60, 0 } }, 0, 1, false },
        { "velocity 0 under the pedal keeps the key", { { 0xB0, 64, 127 }, { 0x90, 60, 100 } }, { { 0x90, 60, 0 } }, 1, 1, true },
        { "a note on channel 16 plays", { { 0x9F, 60, 100 } }, {}, 1, 1, false },
        { "a note-off on another channel releases", { { 0x90, 60, 100 } }, { { 0x85, 60, 64 } }, 0, 1, false },
        { "pedal at 63 is up", { { 0xB3, 64, 63 }, { 0x90, 60, 100 } }, { { 0x80, 60, 0 } }, 0, 1, false },
        { "pedal at 64 is down on any channel", { { 0xB7, 64, 64 }, { 0x90, 60, 100 } }, { { 0x80, 60, 0 } }, 1, 1, true },
        { "all sound off on channel 9", { { 0x90, 60, 100 }, { 0x90, 64, 100 } }, { { 0xB8, 120, 0 } }, 0, 0, false },
        { "program change, other controllers and pressure are ignored",
          { { 0x90, 60, 100 } },
          { { 0xC0, 5 }, { 0xB0, 1, 127 }, { 0xB0, 7, 0 }, { 0xD0, 100 }, { 0xA0, 60, 100 }, { 0xB0, 121, 0 } },
          1, 1, false },
    };

    for (const auto& c : cases)
    {
        // A fresh rig per case keeps voices and pedal state from leaking between cases.
        OrganTestRig rig;
        const int programBefore = rig.processor.getCurrentProgram();
        const float volumeBefore = rig.get (ParamRow::volume);
        for (const auto* block : { &c.first, &c.second })
        {
            std::vector<OrganTestRig::Event> events;
            for (const auto& bytes : *block)
                events.push_back ({ 0, bytes });
            // Each list of messages becomes one 256-sample block, with every event at sample 0.
            rig.render (256, events);
        }
        EXPECT_EQ (rig.heldVoices(), c.held) << c.what;
        EXPECT_EQ (rig.activeVoices(), c.active) << c.what;
        EXPECT_EQ (rig.processor.sustainPedal, c.pedal) << c.what;
        EXPECT_EQ (rig.processor.getCurrentProgram(), programBefore) << c.what;
        // CC 7 (0xB0 7 0) must leave the volume parameter where it was.
        EXPECT_EQ (rig.get (ParamRow::volume), volumeBefore) << c.what;
    }
}

TEST (BrossvaneEdgeMidi, EventsPastTheBlockAreDropped)
{
    OrganTestRig rig (44100.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 64);
    midi.addEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100), 500);
    // With a 64-sample block, events at 64 and 500 are past the end and are dropped. Only the one
    // at 63 plays, and processBlock leaves the MIDI buffer empty.
    midi.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 63);
    rig.processor.processBlock (buffer, midi);
    EXPECT_EQ (rig.activeVoices(), 1);
    EXPECT_EQ (rig.processor.voices.voices[0].note, 62);
    EXPECT_TRUE (midi.isEmpty());

    // Nothing of them turns up in a later block either.
    rig.render (256);
    EXPECT_EQ (rig.activeVoices(), 1);
}

TEST (BrossvaneEdgeMidi, NotesFromTheOnScreenKeyboardPlay)
{
    OrganTestRig rig;
    // The on-screen keyboard state feeds notes into the block like incoming MIDI, here on channel
    // 3.
    rig.processor.keyboardState.noteOn (3, 62, 0.8f);
    rig.render (256);
    ASSERT_EQ (rig.heldVoices(), 1);
    EXPECT_EQ (rig.processor.voices.voices[0].note, 62);

    rig.processor.keyboardState.noteOff (3, 62, 0.0f);
    rig.render (256);
    EXPECT_EQ (rig.heldVoices(), 0);
    // The key is up but the voice still sounds its release.
    EXPECT_EQ (rig.activeVoices(), 1); // sounding its release
}

// ---- Block loop --------------------------------------------------------------------------

TEST (BrossvaneEdgeBlocks, AnOversizedBlockGrowsTheBuffersOnceAndPlays)
{
    BrossvaneProcessor processor;
    // The buffers are prepared for 64 samples; the 1000-sample block must grow them and play the
    // note at sample 900.
    processor.prepareToPlay (44100.0, 64);
    EXPECT_EQ (processor.mixBuffer.getNumSamples(), 64);

    juce::AudioBuffer<float> buffer (2, 1000);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 900);
    processor.processBlock (buffer, midi);
    EXPECT_GE (processor.mixBuffer.getNumSamples(), 1000);
    EXPECT_GE (processor.vibratoBuffer.getNumSamples(), 1000);
    ASSERT_EQ (processor.voices.voices[0].note, 60);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 1000; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));

    // Later blocks, as large or smaller, keep the grown buffers where they are.
    const float* mix = processor.mixBuffer.getReadPointer (0);
    const float* vib = processor.vibratoBuffer.getReadPointer (0);
    juce::MidiBuffer none;
    processor.processBlock (buffer, none);
    // A 100-sample view onto the same channel data.
    juce::AudioBuffer<float> small (buffer.getArrayOfWritePointers(), 2, 100);
    processor.processBlock (small, none);
    EXPECT_EQ (processor.mixBuffer.getReadPointer (0), mix);
    EXPECT_EQ (processor.vibratoBuffer.getReadPointer (0), vib);
    EXPECT_GE (processor.mixBuffer.getNumSamples(), 1000);
}

TEST (BrossvaneEdgeBlocks, AnEmptyBlockIsHarmless)
{
    OrganTestRig rig;
    rig.render (256, { OrganTestRig::noteOn (0, 64) });
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 70, (juce::uint8) 100), 0);
    // A zero-length block ignores its MIDI: the note-on at sample 0 starts no voice.
    rig.processor.processBlock (empty, midi);
    EXPECT_EQ (rig.activeVoices(), 1); // nothing of an empty block is played
    EXPECT_EQ (rig.processor.voices.voices[0].note, 64);
    const auto out = rig.render (256);
    for (float s : out)
        ASSERT_TRUE (std::isfinite (s));
}

// ---- Panel and controls ------------------------------------------------------------------

namespace
{
using namespace PanelTest;

struct BrossvaneEdgePanel : ::testing::Test
{
    BrossvaneProcessor processor;
    // Members are built in order: the processor first, then the editor that refers to it, then the
    // panel reference taken from the editor.
    std::unique_ptr<BrossvaneEditor> editor { static_cast<BrossvaneEditor*> (processor.createEditor()) };
    Brossvane::Panel& panel = editor->panel;
};

// Counts the repaint requests a component makes.
struct RepaintCounter : juce::CachedComponentImage
{
    // Points at a counter owned by the test, which is bumped by both full and partial
    // invalidations.
    int* count;
    explicit RepaintCounter (int& target) : count (&target) {}
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++*count; return false; }
    bool invalidate (const juce::Rectangle<int>&) override { ++*count; return false; }
    void releaseResources() override {}
};
} // namespace

TEST_F (BrossvaneEdgePanel, ResizingKeepsTheRatioWithinItsLimits)
{
    struct Case
    {
        juce::Rectangle<int> asked;
        int width, height;
    };
    // The size runs from 457 × 284 to 1220 × 758, with the 610 × 379 panel scaled by width / 610.
    // A request of 3000 × 2000 goes to the maximum and 100 × 60 to the minimum.
    const Case cases[] = {
        { { 0, 0, 1220, 758 }, 1220, 758 },
        { { 0, 0, 3000, 2000 }, 1220, 758 },
        { { 0, 0, 100, 60 }, 457, 284 },
        { { 0, 0, 610, 379 }, 610, 379 },
    };
    for (const auto& c : cases)
    {
        editor->setBoundsConstrained (c.asked);
        EXPECT_EQ (editor->getWidth(), c.width) << c.asked.toString();
        EXPECT_EQ (editor->getHeight(), c.height) << c.asked.toString();
        EXPECT_NEAR (panel.getTransform().mat00, (float) c.width / 610.0f, 1.0e-6f) << c.asked.toString();
        EXPECT_NEAR (panel.getTransform().mat11, (float) c.width / 610.0f, 1.0e-6f) << c.asked.toString();
    }

    // Any size in between keeps the panel's shape.
    editor->setBoundsConstrained ({ 0, 0, 915, 400 });
    EXPECT_GE (editor->getWidth(), 457);
    EXPECT_LE (editor->getWidth(), 1220);
    EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 610.0 / 379.0, 0.01);
}

TEST_F (BrossvaneEdgePanel, ReadoutBoxSitsCentredUnderEachControlAndInsideThePanel)
{
    std::vector<Brossvane::ArtControl*> controls;
    for (auto* k : panel.knobs)
        controls.push_back (k);
    for (auto* d : panel.drawbars)
        controls.push_back (d);

    const auto before = paint (panel);
    const juce::Font font (12.0f, juce::Font::plain);
    const auto inside = panel.getLocalBounds().reduced (2);

    for (auto* control : controls)
    {
        control->mouseEnter (mouseEvent (*control, { 5, 5 }, { 5, 5 }));
        // Entering a control makes it the panel's readout control, with text "name  value".
        ASSERT_EQ (panel.readoutControl, control);
        const auto& info = kParameterTable[control->getParameterIndex()];
        const auto text = juce::String (info.name) + "  " + parameterValueToText (control->getParameterIndex(),
                                                                                    raw (processor, control->getParameterIndex()));
        EXPECT_EQ (panel.readoutText, text);

        // The box is the text width rounded up plus 12 px, and 18 px tall. It is centred 3 px
        // below the control and then moved inside the panel, inset 2 px.
        const int w = (int) std::ceil (font.getStringWidthFloat (text)) + 12;
        const auto bounds = control->getBounds();
        const auto box = juce::Rectangle<int> (bounds.getX() + bounds.getWidth() / 2 - w / 2, bounds.getBottom() + 3, w, 18)
                             .constrainedWithin (inside);
        ASSERT_TRUE (inside.contains (box)) << info.id;

        // The box darkens what lies under it to 0x1f / 0xff and leaves its surroundings alone.
        const auto after = paint (panel);
        const int row = box.getY() + 9, column = box.getCentreX();
        auto darkened = [&] (int x, int y) {
            const auto b = before.getPixelAt (x, y), a = after.getPixelAt (x, y);
            const auto near = [] (int got, int under) { return std::abs (got - under * 0x1f / 0xff) <= 2; };
            return near (a.getRed(), b.getRed()) && near (a.getGreen(), b.getGreen()) && near (a.getBlue(), b.getBlue());
        };
        auto untouched = [&] (int x, int y) { return after.getPixelAt (x, y) == before.getPixelAt (x, y); };
        EXPECT_TRUE (darkened (box.getX() + 1, row)) << info.id;
        EXPECT_TRUE (darkened (box.getRight() - 2, row)) << info.id;
        EXPECT_TRUE (darkened (column, box.getY())) << info.id;
        EXPECT_TRUE (darkened (column, box.getBottom() - 1)) << info.id;
        EXPECT_TRUE (untouched (box.getX() - 1, row)) << info.id;
        EXPECT_TRUE (untouched (box.getRight(), row)) << info.id;
        EXPECT_TRUE (untouched (column, box.getY() - 1)) << info.id;
        EXPECT_TRUE (untouched (column, box.getBottom())) << info.id;

        control->mouseExit (mouseEvent (*control, { -5, -5 }, { -5, -5 }));
        // Leaving the control clears the readout.
        EXPECT_EQ (panel.readoutControl, nullptr) << info.id;
    }
}

TEST_F (BrossvaneEdgePanel, KnobDragsCountWholePixels)
{
    // Drags in a scaled window arrive between pixels; the distance is rounded to whole pixels.
    struct Case
    {
        float pixelsUp;
        float expected; // in units of the size knob's 0 to 10 range
    };
    for (const auto& c : { Case { 0.4f, 0.0f }, Case { 0.6f, 10.0f / 180.0f }, Case { 9.49f, 90.0f / 180.0f },
                           Case { 9.51f, 100.0f / 180.0f }, Case { -0.6f, 0.0f } })
    {
        // Uses the PanelTest helpers with the same cases: fractional drags round to whole pixels
        // at 10/180 per pixel.
        auto& size = knob (panel, ParamRow::size);
        set (processor, ParamRow::size, 0.0f);
        drag (size, { 20, 100 }, { 20, 100 - c.pixelsUp });
        EXPECT_NEAR (raw (processor, ParamRow::size), c.expected, 1.0e-4f) << c.pixelsUp;
    }
}

TEST_F (BrossvaneEdgePanel, HostProgramChangesReachTheStripAtTheNextTick)
{
    struct AreaRecorder : juce::CachedComponentImage
    {
        // Records each invalidated area. A full invalidation is recorded as the whole 610 × 379
        // panel.
        juce::RectangleList<int>* areas;
        explicit AreaRecorder (juce::RectangleList<int>& target) : areas (&target) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { areas->add ({ 0, 0, 610, 379 }); return false; }
        bool invalidate (const juce::Rectangle<int>& area) override { areas->add (area); return false; }
        void releaseResources() override {}
    };
    juce::RectangleList<int> areas;
    // One tick before recording absorbs anything pending from construction.
    panel.timerCallback();
    panel.setCachedComponentImage (new AreaRecorder (areas));
    const juce::Rectangle<int> strip (20, 330, 250, 24);

    for (int program : { 12, 31, 0 })
    {
        processor.setCurrentProgram (program);
        areas.clear();
        panel.timerCallback();
        EXPECT_EQ (panel.lastProgram, program);
        EXPECT_TRUE (areas.containsRectangle (strip)) << program;
        // The strip shows the 1-based program number padded to two digits, two spaces, then the
        // name; program 0 shows "01  " and its name.
        EXPECT_EQ (panel.getProgramStripText(),
                   juce::String (program + 1).paddedLeft ('0', 2) + "  " + processor.getProgramName (program));

        // A tick with nothing new repaints nothing.
        areas.clear();
        // A tick with no program change must invalidate nothing.
        panel.timerCallback();
        EXPECT_TRUE (areas.isEmpty()) << program;
    }
    // The recorder is removed before the fixture tears the panel down.
    panel.setCachedComponentImage (nullptr);
}

TEST_F (BrossvaneEdgePanel, VibratoButtonsFollowTheParameterAndRepaint)
{
    std::vector<Brossvane::RadioButton*> vibrato;
    for (auto* b : panel.radioButtons)
        if (b->getParameterIndex() == ParamRow::vibrato)
            vibrato.push_back (b);
    // Four radio buttons belong to the vibrato parameter.
    ASSERT_EQ (vibrato.size(), 4u);

    int repaints[4] = {};
    for (size_t i = 0; i < vibrato.size(); ++i)
        vibrato[i]->setCachedComponentImage (new RepaintCounter (repaints[i]));

    const auto lit = loadPanelImage ("buttonrd.png");
    auto showsFrame = [&] (Brossvane::RadioButton& b) {
        // A button shows the lit frame when its pixel matches frame 1 (offset 70) of buttonrd.png.
        return paint (b).getPixelAt (20, 14) == lit.getPixelAt (20, 70 + 14) ? 1 : 0;
    };

    struct Case
    {
        bool byClick;
        int choice;
    };
    // Changes come both from clicks and from the parameter set directly. The last case clicks
    // choice 2 again after choice 1 to return to it.
    for (const auto& c : { Case { true, 2 }, Case { false, 0 }, Case { false, 3 }, Case { true, 1 }, Case { true, 2 } })
    {
        std::fill (std::begin (repaints), std::end (repaints), 0);
        Brossvane::RadioButton* target = nullptr;
        for (auto* b : vibrato)
            if (b->getChoiceIndex() == c.choice)
                target = b;
        ASSERT_NE (target, nullptr);

        if (c.byClick)
            click (*target, { 20, 35 });
        else
            set (processor, ParamRow::vibrato, (float) c.choice);

        EXPECT_EQ (raw (processor, ParamRow::vibrato), (float) c.choice);
        for (size_t i = 0; i < vibrato.size(); ++i)
        {
            const bool chosen = vibrato[i] == target;
            EXPECT_EQ (vibrato[i]->isSelected(), chosen) << c.choice << " button " << i;
            EXPECT_EQ (showsFrame (*vibrato[i]), chosen ? 1 : 0) << c.choice << " button " << i;
            // Every vibrato button must repaint on each change, not only the newly chosen one.
            EXPECT_GT (repaints[i], 0) << c.choice << " button " << i;
        }
    }
}

TEST (BrossvaneEdgeParameters, NanFromTheHostKeepsEachParametersLastFiniteValue)
{
    // The shared check sends NaN parameter values and expects each parameter to keep its last
    // finite value.
    hostile_host::expectNanParametersKeepTheLastFiniteValues<BrossvaneProcessor>();
}
