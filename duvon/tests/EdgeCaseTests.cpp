/*
 * Exercises DuvonProcessor and its editor panel at the edges of what a host may hand over: missing
 * or non-finite tempo and position, MIDI on any channel, parameters at the ends of their ranges,
 * odd buffers, bypass, and controls drawn without artwork. Transport cases install an
 * EdgePlayHead, render through DuvonRender and then read the processor's engine step,
 * lastHostStep, freeStepPhase and snapshot. stepMoves calls processBlock itself so it can see
 * which blocks moved the sequencer. Every test that installs an EdgePlayHead sets the play head
 * back to nullptr before that local head goes out of scope.
 */
#include "DuvonEditorTestSupport.h"
#include "DuvonRender.h"

#include "HostileHostChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace DuvonEditorTest;

namespace
{
    // A host play head whose every field can be left out.
    struct EdgePlayHead : juce::AudioPlayHead
    {
        // When false, getPosition returns an empty Optional, as from a host that reports nothing
        // at all.
        bool hasPosition = true;
        bool playing = false;
        // Left empty, the PositionInfo carries no tempo or no position; the tests also put NaN and
        // infinities in them.
        juce::Optional<double> bpm;
        juce::Optional<double> ppq;

        // A fresh PositionInfo is built on every call, so fields a test changes between blocks are
        // seen at the next block.
        juce::Optional<PositionInfo> getPosition() const override
        {
            if (! hasPosition)
                return {};
            PositionInfo info;
            info.setIsPlaying (playing);
            info.setBpm (bpm);
            info.setPpqPosition (ppq);
            return info;
        }
    };

    // Used as host tempo and position values, alongside infinity and its negative.
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();

    // True for an empty vector.
    bool allFinite (const std::vector<float>& x)
    {
        for (auto v : x)
            if (! std::isfinite (v))
                return false;
        return true;
    }

    // Clock mode with gates shorter than any step used here, so every gate is a new edge.
    void clockVoice (DuvonRender& r, int divide)
    {
        r.set (Row::runMode, 0.0f);
        // The divide is given as a plain count; the steps below assume 4, one step per beat.
        r.set (Row::clockDivide, (float) divide);
        r.set (Row::pulseLength, 0.2f); // 20 ms gates
    }

    // Sample positions (block starts) at which the sequencer moved.
    std::vector<int> stepMoves (DuvonRender& r, int samples)
    {
        // Unlike render, every block here is a full blockSize, so the last one may run past
        // samples, and a move is only located to the start of its block.
        std::vector<int> moves;
        juce::AudioBuffer<float> buffer (2, r.blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start < samples; start += r.blockSize)
        {
            // The sequencer position is compared before and after each block; MIDI stays empty
            // throughout.
            const int before = r.processor.engine.step;
            r.processor.processBlock (buffer, midi);
            if (r.processor.engine.step != before)
                moves.push_back (start);
        }
        return moves;
    }
}

//==============================================================================
// Tempo and transport from the host

TEST (DuvonEdgeTransport, MissingOrUnusableTempoGives120)
{
    // With lfoARate at "1/1" the LFO rate in Hz is the tempo over 60: 120 bpm gives 2 Hz, 999
    // gives 16.65 Hz and 20 gives 0.333 Hz. The "no position" case carries 200 bpm to show that a
    // tempo is ignored when getPosition returns nothing.
    struct Case { const char* what; bool hasPosition; juce::Optional<double> bpm; double expectedBpm; };
    const Case cases[] {
        { "no position", false, 200.0, 120.0 },
        { "no tempo", true, {}, 120.0 },
        { "tempo not a number", true, notANumber, 120.0 },
        { "infinite tempo clamps to the top", true, infinity, 999.0 },
        { "negative infinite tempo clamps to the bottom", true, -infinity, 20.0 },
        { "zero tempo clamps to the bottom", true, 0.0, 20.0 },
    };

    for (const auto& c : cases)
    {
        // A new processor for each case, so no state carries from one case to the next.
        DuvonRender r (48000.0, 64);
        r.set (Row::lfoARate, 4.0f); // "1/1": one cycle per beat
        EdgePlayHead head;
        head.hasPosition = c.hasPosition;
        head.bpm = c.bpm;
        r.processor.setPlayHead (&head);
        // One 64-sample block with a note is enough to build the snapshot the check reads.
        const auto out = r.render (64, { DuvonRender::noteOn (0, 60) });
        EXPECT_DOUBLE_EQ (r.processor.snapshot.lfoRateHz[0], c.expectedBpm / 60.0) << c.what;
        // A non-finite phase would stay in the processor and spoil every later block.
        EXPECT_TRUE (std::isfinite (r.processor.freeStepPhase)) << c.what;
        EXPECT_TRUE (allFinite (out)) << c.what;
        r.processor.setPlayHead (nullptr);
    }
}

TEST (DuvonEdgeTransport, ABadTempoBlockLeavesTheClockAndSoundIntact)
{
    // One block with an unusable tempo must not stop the clock or poison later blocks.
    DuvonRender r (48000.0, 32);
    clockVoice (r, 4);
    EdgePlayHead head;
    head.bpm = notANumber;
    r.processor.setPlayHead (&head);
    // The first block sees a NaN tempo; the tempo is usable from the next block on.
    r.render (32, { DuvonRender::noteOn (0, 60) });

    head.bpm = 120.0;
    // At 120 bpm a beat is 24000 samples, so 96064 samples hold steps at 24000, 48000, 72000 and
    // 96000; the extra 64 samples let the block holding the last one run.
    const auto moves = stepMoves (r, 48000 * 2 + 64);
    EXPECT_EQ (moves.size(), 4u); // one beat each at 120 bpm
    EXPECT_TRUE (allFinite (r.render (4800)));
    r.processor.setPlayHead (nullptr);
}

TEST (DuvonEdgeTransport, TempoClampDrivesTheFreeClock)
{
    // A stopped host's tempo still sets the free clock, clamped like the LFO rates.
    struct Case { double hostBpm; double secondsPerStep; };
    // The host is stopped (playing stays false), so the free clock runs. 5 bpm clamps to 20, one
    // step per 3 s; 2000 clamps to 999; 60 gives one second.
    const Case cases[] { { 5.0, 3.0 }, { 2000.0, 60.0 / 999.0 }, { 60.0, 1.0 } };

    for (const auto& c : cases)
    {
        DuvonRender r (48000.0, 32);
        clockVoice (r, 4);
        EdgePlayHead head;
        head.bpm = c.hostBpm;
        r.processor.setPlayHead (&head);
        // 3.5 steps long, so exactly three moves fall inside, at 1, 2 and 3 steps; the 32-sample
        // tolerance is the block resolution.
        const int samples = (int) (c.secondsPerStep * 3.5 * 48000.0);
        const auto moves = stepMoves (r, samples);
        ASSERT_EQ (moves.size(), 3u) << c.hostBpm;
        for (size_t k = 0; k < moves.size(); ++k)
            EXPECT_NEAR (moves[k], (double) (k + 1) * c.secondsPerStep * 48000.0, 32.0) << c.hostBpm;
        r.processor.setPlayHead (nullptr);
    }
}

TEST (DuvonEdgeTransport, SyncedClockEdges)
{
    // hostStep is the expected lastHostStep, where -1 means no usable host step.
    struct Case { const char* what; double ppq; bool gate; juce::int64 hostStep; };
    const Case cases[] {
        { "pre-roll lies in step -1: no gate", -0.1, false, -1 },
        { "transport start at 0 fires", 0.0, true, 0 },
        { "a hair before a step counts as that step", 1.0 - 1.0e-12, true, 1 },
        { "position not a number runs free", notANumber, false, -1 },
        { "infinite position runs free", infinity, false, -1 },
        { "position beyond any step index runs free", 1.0e300, false, -1 },
    };

    for (const auto& c : cases)
    {
        DuvonRender r (48000.0, 32);
        clockVoice (r, 4);
        EdgePlayHead head;
        head.playing = true;
        head.bpm = 120.0;
        head.ppq = c.ppq;
        r.processor.setPlayHead (&head);
        const auto out = r.render (32);
        // One gate in the block leaves the engine on step 1; no gate leaves it on 0.
        EXPECT_EQ (r.processor.engine.step, c.gate ? 1 : 0) << c.what;
        EXPECT_EQ (r.processor.lastHostStep, c.hostStep) << c.what;
        EXPECT_TRUE (std::isfinite (r.processor.freeStepPhase)) << c.what;
        EXPECT_TRUE (allFinite (out)) << c.what;
        r.processor.setPlayHead (nullptr);
    }
}

TEST (DuvonEdgeTransport, ClockDivideRoundsHalvesToEvenAndClamps)
{
    // The free clock's advance over one 32-sample slice at 120 bpm shows the divide used.
    struct Case { float raw; int divide; };
    // Halves go to the even neighbour (2.5 to 2, 3.5 to 4), values below 1 become 1, 100 becomes
    // 64, and 12.4 rounds to 12.
    const Case cases[] { { 2.5f, 2 }, { 3.5f, 4 }, { 0.0f, 1 }, { -5.0f, 1 }, { 100.0f, 64 }, { 12.4f, 12 } };

    for (const auto& c : cases)
    {
        DuvonRender r (48000.0, 32);
        // Storing into the raw atomic skips the parameter's own range, so out-of-range values
        // reach the processor.
        r.processor.rawParameters[(size_t) Row::clockDivide]->store (c.raw);
        r.render (32);
        // Seconds in the block times beats per second at the default 120 bpm (2) times divide over
        // 4: for divide 4, 32 / 48000 × 2 = 0.00133 steps.
        EXPECT_NEAR (r.processor.freeStepPhase, 32.0 / 48000.0 * 2.0 * c.divide / 4.0, 1.0e-12) << c.raw;
    }
}

//==============================================================================
// MIDI: every channel alike, only the status byte's kind looked at

TEST (DuvonEdgeMidi, AllSixteenChannelsAreTreatedAlike)
{
    // Both ends of the channel range and one in between.
    for (int channel : { 1, 9, 16 })
    {
        DuvonRender r;
        // Wheel value 0 is the bottom of its range, so the bend reads -1.
        r.render (256, { { 0, juce::MidiMessage::noteOn (channel, 60, (juce::uint8) 100) },
                         { 0, juce::MidiMessage::pitchWheel (channel, 0) } });
        EXPECT_TRUE (r.processor.engine.voices[0].held) << channel;
        EXPECT_EQ (r.processor.engine.voices[0].note, 60) << channel;
        EXPECT_FLOAT_EQ (r.processor.pitchBend, -1.0f) << channel;

        // A note-off on another channel still releases the note.
        r.render (256, { { 0, juce::MidiMessage::noteOff (channel == 16 ? 1 : 16, 60) } });
        EXPECT_FALSE (r.processor.engine.voices[0].held) << channel;
    }
}

TEST (DuvonEdgeMidi, BendHoldsAcrossBlocksUntilTheNextWheelMessage)
{
    DuvonRender r (48000.0, 96);
    // The wheel arrives at sample 70 of the 96-sample block; 16383 gives (16383 − 8192) / 8192 =
    // 8191/8192.
    r.render (96, { DuvonRender::noteOn (0, 69), { 70, juce::MidiMessage::pitchWheel (1, 16383) } });
    EXPECT_FLOAT_EQ (r.processor.snapshot.bend, 8191.0f / 8192.0f);

    // Later blocks rebuild the snapshot with the bend still in place.
    r.render (96 * 3);
    EXPECT_FLOAT_EQ (r.processor.snapshot.bend, 8191.0f / 8192.0f);
    EXPECT_FLOAT_EQ (r.processor.pitchBend, 8191.0f / 8192.0f);

    // 8192 is the centre of the wheel, so the bend returns to 0.
    r.render (96, { { 0, juce::MidiMessage::pitchWheel (1, 8192) } });
    EXPECT_FLOAT_EQ (r.processor.snapshot.bend, 0.0f);
}

//==============================================================================
// Program strip: the borders of the arrows and the gaps around them

namespace
{
    using EdgeStrip = EditorFixture;
}

// Each case starts on program 5 and left-clicks one panel point; delta is the expected change.
// Both arrows include their border pixels: x 2, 25, 30 and 53 miss, while 3, 24, 31 and 52 hit.
TEST_F (EdgeStrip, ArrowBordersAndGapsAreExact)
{
    struct Case { int x, y; int delta; };
    const Case cases[] {
        // Previous arrow: x 3 to 24, y 348 to 365.
        { 3, 348, -1 }, { 24, 365, -1 }, { 2, 356, 0 },
        // Next arrow: x 31 to 52.
        { 31, 348, 1 }, { 52, 365, 1 },
        // Gaps between and after the arrows and beyond the name box.
        { 25, 356, 0 }, { 30, 356, 0 }, { 53, 356, 0 }, { 59, 356, 0 }, { 734, 356, 0 }, { 739, 356, 0 },
        // Rows above and below the arrows.
        { 10, 345, 0 }, { 10, 347, 0 }, { 40, 366, 0 }, { 40, 368, 0 },
    };

    for (const auto& c : cases)
    {
        processor.setCurrentProgram (5);
        const juce::Point<float> at ((float) c.x, (float) c.y);
        panel.mouseDown (mouseEvent (panel, at, at, juce::ModifierKeys::leftButtonModifier));
        EXPECT_EQ (processor.getCurrentProgram(), 5 + c.delta) << c.x << "," << c.y;
    }
}

//==============================================================================
// Settings at the ends of their ranges

TEST (DuvonEdgeExtremes, EverySettingAtItsEndsStaysFiniteAndBounded)
{
    enum class Fill { minimum, maximum, alternating, random };
    struct Case { const char* what; Fill fill; double rate; };
    const Case cases[] {
        { "all at minimum", Fill::minimum, 44100.0 },
        { "all at maximum", Fill::maximum, 44100.0 },
        { "alternating ends", Fill::alternating, 96000.0 },
        { "random at 22.05 kHz", Fill::random, 22050.0 },
        { "random at 192 kHz", Fill::random, 192000.0 },
    };

    // A fixed seed keeps the random cases the same on every run.
    juce::Random random (20261216);
    for (const auto& c : cases)
    {
        DuvonRender r (c.rate, 512);
        // Every row of the parameter table is set the host's way, in its own units.
        for (int row = 0; row < kNumParameters; ++row)
        {
            const auto& info = kParameterTable[(size_t) row];
            float value = info.min;
            if (c.fill == Fill::maximum || (c.fill == Fill::alternating && row % 2 == 1))
                value = info.max;
            else if (c.fill == Fill::random)
                value = info.min + random.nextFloat() * (info.max - info.min);
            r.set (row, value);
        }
        // Short envelopes, so the notes die within the render.
        for (int row : { Row::ampRelease, Row::env1Release, Row::env2Release, Row::env3Release, Row::env4Release })
            r.set (row, 0.0f);

        const int len = (int) (c.rate * 0.3);
        // The lowest, highest and middle MIDI notes with the wheel at the top, all released
        // halfway through.
        const auto out = r.render (len, { DuvonRender::noteOn (0, 0), DuvonRender::noteOn (0, 127),
                                          DuvonRender::noteOn (0, 60), { 0, juce::MidiMessage::pitchWheel (1, 16383) },
                                          DuvonRender::noteOff (len / 2, 0), DuvonRender::noteOff (len / 2, 127),
                                          DuvonRender::noteOff (len / 2, 60) });
        // ASSERT stops this test at the first bad sample instead of reporting each one.
        for (float x : out)
            ASSERT_TRUE (std::isfinite (x) && std::abs (x) <= 1.0f) << c.what;

        // Two further seconds with no input; by then no voice may still be sounding.
        r.render ((int) c.rate * 2);
        for (const auto& v : r.processor.engine.voices)
            EXPECT_FALSE (v.isSounding()) << c.what;
    }
}

//==============================================================================
// Controls: double-clicks on selectors, controls without their artwork

namespace
{
    using EdgeControls = EditorFixture;

    // Also true for an image with no pixels.
    bool fullyTransparent (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;
        return true;
    }
}

TEST_F (EdgeControls, SelectorDoubleClickIsJustItsTwoClicks)
{
    struct Case { float start; float expected; };
    const Case cases[] { { 1.0f, 5.0f }, { 7.0f, 1.0f }, { 9.0f, 3.0f } };

    for (const auto& c : cases)
    {
        setPlain (processor, Row::osc1Wave, c.start);
        host.events.clear();
        // The recorded host events must be one run repeated, once per click, with nothing extra
        // for the double-click.
        doubleClick (control (Row::osc1Wave), { 20, 8 });
        EXPECT_FLOAT_EQ (plain (processor, Row::osc1Wave), c.expected) << c.start;
        EXPECT_EQ (host.sequence(), juce::String ("bcebce")) << c.start;
    }
}

TEST_F (EdgeControls, MissingArtworkDrawsNothingButKeepsBoundsAndBehaviour)
{
    struct Case { int tableRow; float start; float afterWheelUp; };
    const Case cases[] {
        { Row::cutoff1, 0.0f, 10.0f / 60.0f }, // a knob
        { Row::osc1Wave, 1.0f, 3.0f },          // a selector
        { Row::wild, 0.0f, 10.0f / 60.0f },     // a slider
    };

    for (const auto& c : cases)
    {
        auto info = kControlTable[(size_t) c.tableRow];
        // A name that matches no artwork, so the control has no image to draw.
        info.imageName = "Duvon_no_such_image_png";
        // Built on its own from the copied table entry, not placed in the panel.
        ArtControl bare (processor, info);

        EXPECT_EQ (bare.getBounds(), control (c.tableRow).getBounds()) << c.tableRow;
        EXPECT_TRUE (fullyTransparent (paintControl (bare))) << c.tableRow;

        setPlain (processor, info.parameterRow, c.start);
        // One wheel step up moves a knob or slider from 0 to 10/60 and a selector from 1 to 3, the
        // same as with artwork.
        wheel (bare, 0.0f, 1.0f);
        EXPECT_NEAR (plain (processor, info.parameterRow), c.afterWheelUp, 1.0e-4f) << c.tableRow;
    }
}

TEST_F (EdgeControls, PanelWithoutBackgroundStillDrawsItsStrip)
{
    panel.background = juce::Image();
    // The final true clears the image to transparent, so any pixel left unpainted reads alpha 0.
    juce::Image painted (juce::Image::ARGB, 740, 369, true);
    {
        // The inner scope ends the Graphics context before the pixels are read.
        juce::Graphics g (painted);
        panel.paint (g);
    }

    // Nothing where only the picture would be; the strip as usual.
    EXPECT_EQ (painted.getPixelAt (380, 330).getAlpha(), 0);
    EXPECT_EQ (painted.getPixelAt (300, 367), juce::Colour (0xff101a1c));
    EXPECT_EQ (painted.getPixelAt (300, 345), juce::Colour (0xff2c4a4e));
    EXPECT_EQ (painted.getPixelAt (600, 357), juce::Colour (0xff0c2a22));
}

namespace
{
    // Stands in for the panel's image cache to record the areas the panel asks to repaint.
    struct RepaintRecorder : juce::CachedComponentImage
    {
        // A reference, so the recorder must be removed before the vector it points at goes out of
        // scope.
        std::vector<juce::Rectangle<int>>& areas;

        explicit RepaintRecorder (std::vector<juce::Rectangle<int>>& record) : areas (record) {}
        void paint (juce::Graphics&) override {}
        // A whole-component repaint is recorded as the rectangle -1, -1, -1, -1, so it can be told
        // apart from any real area.
        bool invalidateAll() override { areas.push_back ({ -1, -1, -1, -1 }); return true; }
        bool invalidate (const juce::Rectangle<int>& area) override { areas.push_back (area); return true; }
        void releaseResources() override {}
    };
}

TEST_F (EdgeControls, StripRepaintsOnlyWhenItsTextChanges)
{
    std::vector<juce::Rectangle<int>> areas;
    // The component takes ownership of this recorder.
    panel.setCachedComponentImage (new RepaintRecorder (areas));
    areas.clear(); // installing it repaints once

    for (int tick = 0; tick < 3; ++tick)
        panel.timerCallback();
    EXPECT_TRUE (areas.empty());

    processor.changeProgramName (processor.getCurrentProgram(), "Glass Harbour");
    areas.clear();
    panel.timerCallback();
    ASSERT_EQ (areas.size(), 1u);
    // The bottom 24 rows of the 369-row panel (345 + 24 = 369).
    EXPECT_EQ (areas[0], juce::Rectangle<int> (0, 345, 740, 24));
    EXPECT_EQ (panel.getProgramText(), juce::String ("1   Glass Harbour"));

    areas.clear();
    panel.timerCallback();
    EXPECT_TRUE (areas.empty());

    // Removing the recorder here keeps it from outliving the areas vector it writes to.
    panel.setCachedComponentImage (nullptr);
}

//==============================================================================
// Bypass

TEST (DuvonEdgeBypass, BypassedBlocksAreSilentButFollowTheKeys)
{
    DuvonRender r (48000.0, 256);
    // 2560 samples, ten 256-sample blocks, so the note is certainly held before the bypass.
    r.render (2560, { DuvonRender::noteOn (0, 60) });
    ASSERT_TRUE (r.processor.engine.voices[0].held);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 10);
    // The note-off at sample 10 must still reach the engine although nothing is rendered.
    r.processor.processBlockBypassed (buffer, midi);

    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
    // The bypassed block consumes its MIDI and emits none.
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_FALSE (r.processor.engine.voices[0].held); // the key let go during the bypass
}

//==============================================================================
// Buffers a host may hand over

TEST (DuvonEdgeBuffers, OddBuffersRenderSafely)
{
    struct Case { const char* what; bool prepared; int channels; int samples; };
    const Case cases[] {
        { "one channel gets the signal on it", true, 1, 256 },
        { "no channels renders nothing", true, 0, 256 },
        { "before any prepare, larger than any block", false, 2, 4096 },
    };

    for (const auto& c : cases)
    {
        DuvonProcessor p;
        if (c.prepared)
        {
            p.setPlayConfigDetails (0, 2, 48000.0, 256);
            p.prepareToPlay (48000.0, 256);
        }

        juce::AudioBuffer<float> buffer (c.channels, c.samples);
        buffer.clear();
        float peak = 0.0f;
        // The same buffer is reused for eight blocks; only the first one carries the note.
        for (int block = 0; block < 8; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            p.processBlock (buffer, midi);
            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < c.samples; ++i)
                {
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << c.what;
                    peak = std::max (peak, std::abs (buffer.getSample (ch, i)));
                }
        }
        // With no channels there is nowhere to look for sound, yet the note must still be taken.
        if (c.channels > 0)
            EXPECT_GT (peak, 0.0f) << c.what;
        EXPECT_TRUE (p.engine.voices[0].held) << c.what;
    }
}

TEST (DuvonEdgeExtremes, NanFromTheHostKeepsEachParametersLastFiniteValue)
{
    // The shared hostile-host check, run on this processor type.
    hostile_host::expectNanParametersKeepTheLastFiniteValues<DuvonProcessor>();
}
