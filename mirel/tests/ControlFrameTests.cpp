// The film-strip frame each control shows for its value.
#include "EditorHarness.h"
#include "MirelTestParameters.h"
#include "editor/MirelEditor.h"

using namespace EditorHarness;

using MirelControlFrames = EditorHarness::EditorFixture<MirelProcessor, MirelEditor>;

TEST_F (MirelControlFrames, KnobsVerniersFadersAndLampsShowTheFrameOfTheirValue)
{
    // frame is the strip index the control must show. A 61-frame knob maps its range linearly,
    // e.g. -2.5 is halfway through -10..5 and gives frame 30. The Detune cases show three frames
    // per unit on the 31-frame vernier.
    struct Case { const char* kind; int x, y; const char* param; float value; int frame; };
    const Case cases[] = {
        { "knob", 382, 164, "S&H Rate", -10.0f, 0 },        // range -10..5
        { "knob", 382, 164, "S&H Rate", 5.0f, 60 },
        { "knob", 382, 164, "S&H Rate", -2.5f, 30 },
        { "knob", 154, 104, "Noise Colour", 5.0f, 0 },      // display runs 5 .. -5
        { "knob", 154, 104, "Noise Colour", -5.0f, 60 },
        { "vtop", 66, 45, "Osc 1 Detune", 10.0f, 30 },      // 31 frames
        { "vtop", 66, 45, "Osc 1 Detune", 5.0f, 15 },
        { "vbottom", 66, 47, "Osc 1 Wave", 0.0f, 0 },
        { "vinner", 81, 61, "Osc 1 Tune", 4.0f, 60 },
        { "vinner", 81, 61, "Osc 1 Tune", 0.0f, 30 },
        { "led", 365, 103, "Osc 2 Sync", 5.0f, 1 },         // switch: on from 5
        { "led", 365, 103, "Osc 2 Sync", 4.99f, 0 },
        { "led", 56, 83, "Osc 1 Voices", 5.0f, 1 },         // choice 4 = 5 voices
        { "led", 56, 83, "Osc 1 Voices", 3.0f, 0 },
    };
    for (auto& c : cases)
    {
        // Controls are found by kind and top-left panel position, as the control table gives them.
        auto* control = controlAt (panel.getControls(), c.kind, c.x, c.y);
        ASSERT_NE (control, nullptr);
        setPlain (processor, row (c.param), c.value);
        EXPECT_EQ (control->currentFrame(), c.frame) << c.param << " = " << c.value;
    }

    // An even voice count from the host lights none of the four lamps.
    setPlain (processor, row ("Osc 1 Voices"), 2.0f);
    // All four voice lamps sit in one column, 10 pixels apart, and each must show its off frame.
    for (int y : { 63, 73, 83, 93 })
        EXPECT_EQ (controlAt (panel.getControls(), "led", 56, y)->currentFrame(), 0);

    // The fader thumb travels 47 pixels, top for the maximum.
    auto* fader = controlAt (panel.getControls(), "fader", 36, 244);
    // The thumb top follows 47 * (1 - value / 10), so 10 gives 0 and 0 gives 47.
    for (auto [value, top] : { std::pair { 10.0f, 0 }, { 0.0f, 47 }, { 5.0f, 24 } }) // 23.5 rounds to even
    {
        setPlain (processor, row ("Mix 1 Level"), value);
        EXPECT_EQ (fader->faderThumbY(), top) << value;
    }
}

TEST (MirelMeterFrames, LevelInDecibelsPicksTheFrame)
{
    // Levels at or below -20 dB show frame 0, and 0 dB shows frame 52. From 3 dB up, the level is
    // held at the last frame, 60.
    for (auto [db, frame] : { std::pair { -60.0f, 0 }, { -20.0f, 0 }, { -30.0f, 0 }, { 0.0f, 52 }, { 3.0f, 60 },
                              { 12.0f, 60 }, { -8.5f, 30 } })
        EXPECT_EQ (ArtControl::meterFrame (db, 61), frame) << db;
}

TEST_F (MirelControlFrames, MetersShowTheProcessorsChannelLevels)
{
    auto* left = controlAt (panel.getControls(), "meter", 364, 232);
    ASSERT_NE (left, nullptr);
    ArtControl* right = nullptr;
    // Both meters share one position, so the right meter is taken as the only other meter control.
    for (auto* c : panel.getControls())
        if (c->kind == "meter" && c != left)
            right = c;
    ASSERT_NE (right, nullptr);
    EXPECT_EQ (left->currentFrame(), 0); // the meters rest at -60 dB

    // Writing meterDb directly shows each meter reads its own channel: 0 dB lights frame 52 on the
    // left, while -20 dB leaves the right at 0.
    processor.meterDb[0].store (0.0f);
    processor.meterDb[1].store (-20.0f);
    EXPECT_EQ (left->currentFrame(), 52);
    EXPECT_EQ (right->currentFrame(), 0);

    // A held chord (two seconds of the slow first program) lifts both meters.
    processor.meterDb[0].store (-60.0f);
    // The processor needs a stereo layout and a preparation before real blocks can be rendered
    // through it.
    processor.setPlayConfigDetails (0, 2, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int note : { 60, 64, 67 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), 0);
    // 200 blocks of 512 samples at 48 kHz is about 2.1 seconds. The notes go in only the first
    // block, and clearing the MIDI buffer keeps them from repeating.
    for (int block = 0; block < 200; ++block)
    {
        processor.processBlock (buffer, midi);
        midi.clear();
    }
    EXPECT_GT (left->currentFrame(), 0);
    EXPECT_GT (right->currentFrame(), 0);
    // Ends the rendering this test started on the fixture's processor.
    processor.releaseResources();
}
