/*
 * Probes the synth at its edges: parameter defaults, the output's DC blocking, controls driven
 * with synthetic mouse, wheel and menu input, missing images, the version label, the host clock
 * under stopped or malformed play heads, the routing of sequencer steps, patch loading, velocity,
 * oscillator sync, envelope timing and the peak inversion. The helpers in the anonymous namespace
 * build mouse events, paint a component into a cleared image and count its inked pixels, count the
 * changes and gesture starts one parameter sends to the host, and find rows in kControlTable.
 * Audio tests render through VantleRender and read its output, voice bank and displayStep. Control
 * tests build ArtControl instances straight from table rows and call their mouse handlers
 * directly.
 */
#include "VantleRenderHelper.h"
#include "VantleTestParameters.h"
#include "editor/ArtControl.h"
#include "editor/VantlePanel.h"

#include "HostileHostChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace
{
// The component is both the event and the originating component. at is the current position and
// down is where the press began, so a drag is expressed by at moving away from down while both
// times are now. No modifier keys are set.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> at, juce::Point<float> down, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {},
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now,
                             clicks, false);
}

// The image starts fully transparent, so any pixel the component and its children leave untouched
// keeps alpha 0.
juce::Image paintOf (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

// Counts pixels with any alpha at all. A component that draws nothing scores 0, and a fully
// covered image scores its width times its height.
int inkedPixels (const juce::Image& image)
{
    int inked = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            inked += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    return inked;
}

// Counts what reaches the host from one parameter: value changes and gesture starts.
struct HostTraffic : juce::AudioProcessorParameter::Listener
{
    // The listener is registered in the constructor and removed in the destructor, so a
    // HostTraffic must not outlive its parameter. gestures counts only gesture starts, not ends.
    explicit HostTraffic (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~HostTraffic() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool starting) override { gestures += starting ? 1 : 0; }
    juce::AudioProcessorParameter& parameter;
    int changes = 0, gestures = 0;
};

// Returns the first row matching both the parameter row and the kind, or nullptr when there is
// none. Callers assert on the result before dereferencing it.
const ControlInfo* tableRowFor (int parameterRow, const char* kind)
{
    for (const auto& row : kControlTable)
        if (row.parameterRow == parameterRow && juce::String (row.kind) == kind)
            return &row;
    return nullptr;
}
} // namespace

//==============================================================================
// Parameter defaults as a fresh instance without a program would hold them.

TEST (VantleEdgeParameters, SyncDefaultsToOff)
{
    // The stored default is the plain value 1.0, and the processor's text for that value is "Off".
    const auto& row = kParameterTable[VantleRow::sync];
    EXPECT_EQ (row.defaultValue, 1.0f);
    EXPECT_EQ (VantleProcessor::parameterValueToText (VantleRow::sync, row.defaultValue), "Off");

    VantleRender r;
    r.set (VantleRow::sync, row.defaultValue);
    // The snapshot is refreshed only by this call, so it must follow the set for syncOn to reflect
    // the default.
    r.processor.updateParameterSnapshot();
    EXPECT_FALSE (r.processor.snapshot.syncOn);
}

//==============================================================================
// Output stage.

TEST (VantleEdgeOutput, ConstantMixFallsTowardZero)
{
    // A pulse at about 2 Hz holds the mix constant for a quarter second at a time; the DC
    // blocker must pull each of those stretches back toward 0.
    VantleRender r;
    r.cleanSine();
    r.set (VantleRow::osc1Wave, 3.0f);
    r.set (VantleRow::osc1Octave, 0.0f);
    r.noteOn (0, 0);
    r.render (r.samples (2.0));

    // The window skips the first half second of onset. The output must reach a peak above 0.01,
    // and more than half of the 1.5 s window must sit within 5% of that peak.
    const int from = r.samples (0.5), to = r.samples (2.0);
    float peak = 0.0f;
    for (int i = from; i < to; ++i)
        peak = std::max (peak, std::abs (r.output[(size_t) i]));
    ASSERT_GT (peak, 0.01f);

    int nearZero = 0;
    for (int i = from; i < to; ++i)
        nearZero += std::abs (r.output[(size_t) i]) < 0.05f * peak ? 1 : 0;
    EXPECT_GT (nearZero, (to - from) / 2);
}

//==============================================================================
// Controls: events that leave a value where it is send nothing to the host.

TEST (VantleEdgeControls, UnchangedValuesSendNoChangeToTheHost)
{
    // A zero wheelDy, dragDy or menuResult skips that kind of input, so each case applies exactly
    // one event. Every case starts at a limit or at the current choice, so its value must stay put
    // and no change may reach the host.
    struct Case
    {
        const char* what;
        int row;
        const char* kind;
        float start;
        float wheelDy;    // 0: no wheel event
        float dragDy;     // 0: no drag
        int menuResult;   // 0: no menu result
    };
    const Case cases[] = {
        { "knob at the top, wheel up", VantleRow::cutoff, "knob", 10.0f, 1.0f, 0.0f, 0 },
        { "knob at the bottom, wheel down", VantleRow::cutoff, "knob", 0.0f, -1.0f, 0.0f, 0 },
        { "knob at the top, dragged further up", VantleRow::cutoff, "knob", 10.0f, 0.0f, -50.0f, 0 },
        { "glide at its slowest, wheel up", VantleRow::glide, "knob", -1.5f, 1.0f, 0.0f, 0 },
        { "seqRate at 64, wheel up", VantleRow::seqRate, "list", 64.0f, 1.0f, 0.0f, 0 },
        { "seqRate at 1, wheel down", VantleRow::seqRate, "list", 1.0f, -1.0f, 0.0f, 0 },
        { "seqRate menu picks the current 32", VantleRow::seqRate, "list", 32.0f, 0.0f, 0.0f, 32 },
        { "last choice, wheel up", VantleRow::osc1Wave, "list", 3.0f, 1.0f, 0.0f, 0 },
        { "choice menu picks the current item", VantleRow::sync, "list", 0.0f, 0.0f, 0.0f, 1 },
    };
    // One processor serves all cases, and each case builds a fresh control for its table row.
    VantleProcessor processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto* row = tableRowFor (c.row, c.kind);
        ASSERT_NE (row, nullptr);
        ArtControl control (processor, *row);
        setPlain (processor, c.row, c.start);
        // Attached after setPlain so the setup value is not counted as traffic.
        HostTraffic traffic (*control.parameter);

        const juce::Point<float> at (10.0f, 10.0f);
        if (c.wheelDy != 0.0f)
        {
            juce::MouseWheelDetails wheel {};
            wheel.deltaY = c.wheelDy;
            // The wheel event's position and press position are the same point, so only deltaY
            // matters.
            control.mouseWheelMove (mouseAt (control, at, at), wheel);
        }
        if (c.dragDy != 0.0f)
        {
            control.mouseDown (mouseAt (control, at, at));
            // A negative dy moves the mouse above the press point, which is the upward drag on a
            // knob already at its top.
            control.mouseDrag (mouseAt (control, at.translated (0.0f, c.dragDy), at));
            control.mouseUp (mouseAt (control, at.translated (0.0f, c.dragDy), at));
        }
        if (c.menuResult != 0)
            control.makeListMenuCallback() (c.menuResult);

        EXPECT_EQ (traffic.changes, 0);
        EXPECT_FLOAT_EQ (plain (processor, c.row), c.start);
    }
}

//==============================================================================
// Controls whose image is missing draw nothing but still answer the mouse as their kind says.

TEST (VantleEdgeControls, MissingImageDrawsNothingButKeepsTheMouse)
{
    VantleProcessor processor;
    const juce::Point<float> at (10.0f, 10.0f);

    const ControlInfo knobRow { "knob", "No_such_image_png", 61, 0, 0, 40, 40, VantleRow::cutoff };
    ArtControl knob (processor, knobRow);
    // The image name matches no resource, so the image is invalid. Painting must leave every pixel
    // clear, yet the mouse handlers still act by kind.
    EXPECT_FALSE (knob.image.isValid());
    setPlain (processor, VantleRow::cutoff, 5.0f);
    EXPECT_EQ (inkedPixels (paintOf (knob)), 0);
    knob.mouseDown (mouseAt (knob, at, at));
    knob.mouseDrag (mouseAt (knob, at.translated (0.0f, -75.0f), at));
    knob.mouseUp (mouseAt (knob, at.translated (0.0f, -75.0f), at));
    // A 75 px upward drag from the middle value 5 must still reach the top value 10.
    EXPECT_NEAR (plain (processor, VantleRow::cutoff), 10.0f, 1.0e-4f);

    const ControlInfo switchRow { "switch", "No_such_image_png", 2, 0, 0, 20, 30, VantleRow::mono };
    ArtControl toggle (processor, switchRow);
    setPlain (processor, VantleRow::mono, 0.0f);
    EXPECT_EQ (inkedPixels (paintOf (toggle)), 0);
    toggle.mouseDown (mouseAt (toggle, at, at));
    toggle.mouseUp (mouseAt (toggle, at, at));
    // Press and release on the switch move mono from 0 to 10, as a click does when the image is
    // present.
    EXPECT_EQ (plain (processor, VantleRow::mono), 10.0f);

    const ControlInfo lampRow { "step", "No_such_image_png", 2, 0, 0, 20, 20, VantleRow::step1 };
    ArtControl lamp (processor, lampRow);
    setPlain (processor, VantleRow::step1, 1.0f);
    EXPECT_EQ (inkedPixels (paintOf (lamp)), 0);
    // A step lamp takes no mouse input, with or without its image.
    EXPECT_FALSE (lamp.isInteractive());
}

//==============================================================================
// The version label and the panel without its picture.

TEST (VantleEdgeControls, LabelReadsTheVersion)
{
    VantleProcessor processor;
    const ControlInfo* labelRow = nullptr;
    // Keeps the last row of kind "label", and the assertion requires at least one.
    for (const auto& row : kControlTable)
        if (juce::String (row.kind) == "label")
            labelRow = &row;
    ASSERT_NE (labelRow, nullptr);
    ArtControl label (processor, *labelRow);

    // The reference is drawn in the label's own ink, taken from its most opaque pixel.
    const auto painted = paintOf (label);
    // The ink starts fully transparent, so any drawn pixel replaces it. The most opaque pixel ends
    // up setting the colour of the reference text.
    juce::Colour ink;
    for (int y = 0; y < painted.getHeight(); ++y)
        for (int x = 0; x < painted.getWidth(); ++x)
            if (painted.getPixelAt (x, y).getAlpha() > ink.getAlpha())
                ink = painted.getPixelAt (x, y);
    // Draws candidate text opaque, in the same font and size, centred in the label's bounds, so
    // its alpha pattern can be compared with the painted label.
    auto reference = [&] (const juce::String& text)
    {
        juce::Image image (juce::Image::ARGB, label.getWidth(), label.getHeight(), true);
        juce::Graphics g (image);
        g.setColour (ink.withAlpha ((juce::uint8) 255));
        g.setFont (ArtControl::makeFont (9.0f, false));
        g.drawText (text, label.getLocalBounds().toFloat(), juce::Justification::centred, true);
        return image;
    };
    // Two images match when every pixel's alpha differs by at most 2. This compares the coverage
    // of the glyphs and ignores colour.
    auto sameInk = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (std::abs (a.getPixelAt (x, y).getAlpha() - b.getPixelAt (x, y).getAlpha()) > 2)
                    return false;
        return true;
    };
    EXPECT_GT (inkedPixels (painted), 10);
    // Matching "v1.01" and not matching "v1.00" shows the label draws exactly that text.
    EXPECT_TRUE (sameInk (painted, reference ("v1.01")));
    EXPECT_FALSE (sameInk (painted, reference ("v1.00")));
}

TEST (VantleEdgeControls, PanelWithoutBackgroundStillDrawsStripAndControls)
{
    VantleProcessor processor;
    VantlePanel panel (processor);
    // Clearing the picture leaves only what the panel draws itself. It must still ink more than
    // 1000 pixels, yet leave at least one pixel clear.
    panel.background = {};
    const auto image = paintOf (panel);
    EXPECT_GT (inkedPixels (image), 1000);
    // Without the picture some of the panel stays clear for the editor's black.
    EXPECT_LT (inkedPixels (image), image.getWidth() * image.getHeight());
}

//==============================================================================
// MIDI from the keyboard state and the sequencer's step bookkeeping.

TEST (VantleEdgeBlock, KeyboardStateNotesPlayLikeMidiNotes)
{
    VantleRender r;
    r.cleanSine();
    // Channel 1, note 60, velocity 0.8, sent through the keyboard state rather than the MIDI
    // buffer.
    r.processor.keyboardState.noteOn (1, 60, 0.8f);
    r.render (256);
    // A reference to voice 0, so the gate check after the note-off sees the voice as it is then.
    const auto& voice = r.processor.voiceBank.voices[0];
    EXPECT_EQ (voice.note, 60);
    EXPECT_TRUE (voice.gate);
    // Uses the block's second half, samples 128 to 256, where the note must already be sounding.
    EXPECT_GT (r.rms (128, 256), 1.0e-3);

    r.processor.keyboardState.noteOff (1, 60, 0.0f);
    r.render (256);
    EXPECT_FALSE (voice.gate);
}

TEST (VantleEdgeClock, StoppedHostTempoDrivesTheFreeRunningClock)
{
    // 44.1 kHz in 32-sample blocks, so step changes can be located to within one block.
    VantleRender r (44100.0, 32);
    r.cleanSine();
    r.set (VantleRow::seqRate, 16.0f);
    r.set (VantleRow::seqTrigger, 0.0f);
    VantleRender::PlayHead head;
    head.info.setBpm (60.0);
    head.info.setIsPlaying (false);
    head.info.setPpqPosition (3.0); // ignored while the transport stands
    r.processor.setPlayHead (&head);

    std::vector<int> changes;
    int last = -1;
    // Renders 2 s (2756 blocks) and records the position after each block in which displayStep
    // changed.
    for (int b = 0; b < 44100 * 2 / 32; ++b)
    {
        r.render (32);
        const int step = r.processor.displayStep.load();
        if (step != last)
        {
            changes.push_back (r.position);
            last = step;
        }
    }
    ASSERT_GE (changes.size(), 7u);
    for (size_t k = 0; k < changes.size(); ++k)
        EXPECT_NEAR (changes[k], (k + 1) * 0.25 * 44100.0, 32.0) << k; // a sixteenth at 60 bpm
    // A stopped transport never sets a host step, so it stays at -1.
    EXPECT_EQ (r.processor.lastHostStep, -1);
}

TEST (VantleEdgeClock, HostilePlayHeadRunsTheFreeClock)
{
    // Positions and tempi no host should send. A position beyond any step, or a stopped
    // host's unusable tempo, runs the free clock at 120 bpm (one step every 0.125 s at
    // seqRate 16); a playing host's unusable tempo holds its position's step. The output
    // stays finite throughout.
    constexpr double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { bool playing; double ppq, bpm; bool runsFree; };
    // The first five cases are playing hosts with huge, NaN or infinite positions. The next three
    // are playing hosts with a bad tempo at a usable position. The last three are stopped hosts
    // with a bad tempo.
    const Case cases[] = {
        { true, 1.0e300, 120.0, true }, { true, -1.0e300, 120.0, true }, { true, nan, 120.0, true },
        { true, inf, 120.0, true }, { true, -inf, 120.0, true },
        { true, 0.0, nan, false }, { true, 4.0, inf, false }, { true, 4.0, -1.0e300, false },
        { false, 0.0, nan, true }, { false, 0.0, inf, true }, { false, 0.0, -1.0e300, true },
    };
    for (const auto& c : cases)
    {
        VantleRender r (44100.0, 512);
        r.cleanSine();
        r.set (VantleRow::seqRate, 16.0f);
        r.set (VantleRow::seqTrigger, 0.0f);
        VantleRender::PlayHead head;
        head.info.setIsPlaying (c.playing);
        head.info.setPpqPosition (c.ppq);
        head.info.setBpm (c.bpm);
        r.processor.setPlayHead (&head);
        r.noteOn (0, 60);

        int changes = 0, last = -1;
        // About 1 s of audio (86 blocks of 512). Free running at 0.125 s per step gives about 8
        // changes, hence at least 7. A held step allows the first change from -1 plus at most one
        // more.
        for (int b = 0; b < 44100 / 512; ++b)
        {
            r.render (512);
            const int step = r.processor.displayStep.load();
            changes += step != last ? 1 : 0;
            last = step;
        }
        // Names the case in failure messages, since SCOPED_TRACE is not used here.
        const auto where = "playing " + std::to_string (c.playing) + " ppq " + std::to_string (c.ppq) + " bpm " + std::to_string (c.bpm);
        if (c.runsFree)
            EXPECT_GE (changes, 7) << where;
        else
            EXPECT_LE (changes, 2) << where;
        EXPECT_TRUE (std::all_of (r.output.begin(), r.output.end(), [] (float x) { return std::isfinite (x); })) << where;
    }
}

TEST (VantleEdgeClock, StepsReachOnlyTheVoicesTheyShould)
{
    using namespace VantleRow;
    // Keyed: each new note takes the next step; the voices already sounding keep theirs.
    {
        VantleRender r;
        r.cleanSine();
        // Keyed mode: each note advances the step. The notes are 256 samples apart, so each note
        // is seen in its own render.
        r.set (seqTrigger, 1.0f);
        r.render (256);
        for (int note : { 60, 64, 67 })
        {
            r.noteOn (r.position, note);
            r.render (256);
        }
        const auto& voices = r.processor.voiceBank.voices;
        EXPECT_EQ (voices[0].step, 0);
        EXPECT_EQ (voices[1].step, 1);
        EXPECT_EQ (voices[2].step, 2);

        // All notes off silences the voices but keeps the step and the note count.
        const auto counter = r.processor.voiceBank.noteCounter;
        // Controller 123 is MIDI's all-notes-off message.
        r.add (r.position, juce::MidiMessage::controllerEvent (1, 123, 0));
        r.render (256);
        EXPECT_EQ (r.processor.voiceBank.step, 2);
        EXPECT_EQ (r.processor.voiceBank.noteCounter, counter);
        r.noteOn (r.position, 72);
        r.render (256);
        // The next note takes step 3, so the count carried on through the all-notes-off.
        EXPECT_EQ (r.processor.displayStep.load(), 3);
    }
    // Bpm: a new note copies the bank's step; the clock's steps reach sounding voices only.
    {
        // 48 kHz in 32-sample blocks, with the clock rather than notes advancing the step.
        VantleRender r (48000.0, 32);
        r.cleanSine();
        r.set (seqTrigger, 0.0f);
        r.set (seqRate, 16.0f); // a step every 0.125 s at 120 bpm
        r.render (r.samples (0.3)); // steps 0 and 1 at 0.125 s and 0.25 s
        auto& bank = r.processor.voiceBank;
        ASSERT_EQ (bank.step, 1);
        // Voice 1 never sounds in this scope, so its step must stay at this value while the clock
        // moves on.
        const int silentStep = bank.voices[1].step;

        r.noteOn (r.position, 60);
        r.render (32);
        // A note started after two clock steps picks up the bank's current step, 1.
        EXPECT_EQ (bank.voices[0].step, 1);
        r.render (r.samples (0.125));
        EXPECT_EQ (bank.step, 2);
        EXPECT_EQ (bank.voices[0].step, 2);
        // One more step (0.125 s) reaches the sounding voice 0 but not the silent voice 1.
        EXPECT_EQ (bank.voices[1].step, silentStep);
    }
}

//==============================================================================
// The sequencer's step value routed to the oscillators: whole semitones, no smoothing.

TEST (VantleEdgeVoice, StepTransposesTheOscillatorsItIsRoutedTo)
{
    // The transposition is stepValue · 12 rounded to whole semitones: 1.0 gives 12, 0.04 gives
    // 0.48 and rounds to 0, 0.05 gives 0.6 and rounds to 1, -0.5 gives -6, and 0.25 gives 3. Cases
    // with a routing that skips the audible oscillator expect 0.
    struct Case
    {
        const char* what;
        int destination;
        float stepValue;
        float oscMix;     // 10: oscillator 1 alone, 0: oscillator 2 alone
        double semitones; // expected transposition of the A at 440 Hz
    };
    const Case cases[] = {
        { "osc1 up an octave", (int) VantleSeqDestination::osc1, 1.0f, 10.0f, 12.0 },
        { "osc1 below half a semitone", (int) VantleSeqDestination::osc1, 0.04f, 10.0f, 0.0 },
        { "osc1 rounds to one semitone", (int) VantleSeqDestination::osc1, 0.05f, 10.0f, 1.0 },
        { "osc1 down", (int) VantleSeqDestination::osc1, -0.5f, 10.0f, -6.0 },
        { "osc1 leaves osc2 alone", (int) VantleSeqDestination::osc1, 1.0f, 0.0f, 0.0 },
        { "osc2 moves osc2", (int) VantleSeqDestination::osc2, 1.0f, 0.0f, 12.0 },
        { "osc2 leaves osc1 alone", (int) VantleSeqDestination::osc2, 1.0f, 10.0f, 0.0 },
        { "both: osc1", (int) VantleSeqDestination::bothOsc, 0.25f, 10.0f, 3.0 },
        { "both: osc2", (int) VantleSeqDestination::bothOsc, 0.25f, 0.0f, 3.0 },
        { "off", (int) VantleSeqDestination::off, 1.0f, 10.0f, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        VantleRender r;
        r.cleanSine();
        r.set (VantleRow::seqTrigger, 1.0f); // the first note takes step 0
        r.set (VantleRow::seqDest, (float) c.destination);
        r.set (VantleRow::step1, c.stepValue);
        r.set (VantleRow::oscMix, c.oscMix);
        // MIDI note 69 is A at 440 Hz.
        r.noteOn (0, 69);
        r.render (r.samples (0.3));
        ASSERT_EQ (r.processor.voiceBank.voices[0].step, 0);
        // For 12 semitones this gives 880 Hz. The tolerance is 0.1% of the expected frequency,
        // measured from 0.05 s to 0.3 s, after the note has settled.
        const double expected = 440.0 * std::pow (2.0, c.semitones / 12.0);
        EXPECT_NEAR (r.frequency (r.samples (0.05), r.samples (0.3)), expected, expected * 1.0e-3);
    }
}

//==============================================================================
// A loaded patch renames the current program as a rename does and leaves its stored values.

namespace
{
// Counts only the change notifications that have programChanged set.
struct ProgramChangeListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        programChanges += details.programChanged ? 1 : 0;
    }
    int programChanges = 0;
};
} // namespace

TEST (VantleEdgePatch, LoadedNameIsTrimmedCutAndAnnouncedAndStoredValuesComeBack)
{
    VantleProcessor p;
    ASSERT_GE (p.getNumPrograms(), 4);
    p.setCurrentProgram (3);
    const float stored = plain (p, VantleRow::cutoff);
    // Chosen on the far side of 5 from the stored value, so the patched value always differs from
    // it.
    const float patched = stored > 5.0f ? 1.0f : 9.0f;

    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vantle-edge-name.vantlepatch");
    // Two spaces, 40 characters and two spaces. The expected name is "abcd" × 8, so the loader
    // trims the spaces and then cuts to the first 32 characters.
    const juce::String longName = "  " + juce::String::repeatedString ("abcd", 10) + "  ";
    ASSERT_TRUE (file.replaceWithText ("<Vantle name=\"" + longName + "\"><PARAM id=\"cutoff\" value=\""
                                       + juce::String (patched) + "\"/></Vantle>"));
    ProgramChangeListener listener;
    p.addListener (&listener);
    ASSERT_TRUE (p.loadPatchFile (file));
    p.removeListener (&listener);
    // The temporary file is removed once loaded, whatever the checks below decide.
    file.deleteFile();

    EXPECT_EQ (p.getProgramName (3), juce::String::repeatedString ("abcd", 8));
    EXPECT_GE (listener.programChanges, 1);
    EXPECT_FLOAT_EQ (plain (p, VantleRow::cutoff), patched);

    p.setCurrentProgram (2);
    // Leaving program 3 and coming back must restore the stored cutoff, not the patched one.
    p.setCurrentProgram (3);
    EXPECT_NEAR (plain (p, VantleRow::cutoff), stored, 1.0e-5f);
}

TEST (VantleEdgeControls, PanelPollsEvery50msAndOwnsAHiddenTooltipWindow)
{
    VantleProcessor processor;
    VantlePanel panel (processor);
    // The panel starts its 50 ms timer when it is constructed.
    EXPECT_TRUE (panel.isTimerRunning());
    EXPECT_EQ (panel.getTimerInterval(), 50);
    EXPECT_EQ (panel.tooltipWindow.getParentComponent(), &panel);
    EXPECT_FALSE (panel.tooltipWindow.isVisible());
}

//==============================================================================
// Velocity and the amp destination scale the voice's level.

TEST (VantleEdgeVoice, VelocityScalesTheLevelByItsAmount)
{
    struct Case
    {
        float amount;
        int velocity;
    };
    // Plays note 69 at the given velocity and measures the level from 0.1 s to 0.2 s.
    auto levelOf = [] (Case c)
    {
        VantleRender r;
        r.cleanSine();
        r.set (VantleRow::ampVelocity, c.amount);
        r.noteOn (0, 69, c.velocity);
        r.render (r.samples (0.2));
        return r.rms (r.samples (0.1), r.samples (0.2));
    };
    // Levels are small enough here for tanh to stay close to linear.
    for (float amount : { 0.0f, 5.0f, 10.0f })
    {
        SCOPED_TRACE (amount);
        const double loud = levelOf ({ amount, 127 }), soft = levelOf ({ amount, 32 });
        // Velocity maps onto 0–10: 127 gives 10 and 32 gives 320/127 ≈ 2.52. The expected
        // loud-to-soft ratio is the scale at 10 divided by the scale at 2.52, within 2%.
        const double expected = VantleDsp::velocityScale (amount, 10.0f) / VantleDsp::velocityScale (amount, 320.0f / 127.0f);
        EXPECT_NEAR (loud / soft, expected, expected * 0.02);
    }
}

TEST (VantleEdgeVoice, AmpDestinationAddsAPulseOfStepPlusTwo)
{
    auto render = [] (int destination, float stepValue)
    {
        VantleRender r;
        r.cleanSine();
        r.set (VantleRow::seqTrigger, 1.0f);
        r.set (VantleRow::seqDest, (float) destination);
        r.set (VantleRow::step1, stepValue);
        // seqDecay is set so the pulse is still present during the 5 to 15 ms window measured
        // below.
        r.set (VantleRow::seqDecay, 3.0f);
        r.noteOn (0, 69);
        r.render (r.samples (0.1));
        return r.output;
    };
    auto rms = [] (const std::vector<float>& x, size_t from, size_t to)
    {
        double sum = 0.0;
        for (size_t i = from; i < to; ++i)
            sum += (double) x[i] * x[i];
        return std::sqrt (sum / (double) (to - from));
    };
    const auto off = render ((int) VantleSeqDestination::off, -2.0f);
    const auto noPulse = render ((int) VantleSeqDestination::amp, -2.0f); // step + 2 = 0
    const auto pulse = render ((int) VantleSeqDestination::amp, 2.0f);
    // With step -2 the pulse height is step + 2 = 0, so the amp routing must match the unrouted
    // render sample for sample, within 1e-6.
    for (size_t i = 0; i < off.size(); ++i)
        ASSERT_NEAR (noPulse[i], off[i], 1.0e-6f) << i;
    EXPECT_GT (rms (pulse, 240, 720), 2.0 * rms (off, 240, 720)); // 5 to 15 ms at 48 kHz
}

TEST (VantleEdgeVoice, FilterDestinationMovesTheFilterByTwiceTheStep)
{
    // A saw at 110 Hz through a filter centred at 440 Hz: moving the filter down two octaves
    // darkens it, moving it up changes it too; a step of 0 or another destination leaves it alone.
    auto levelWith = [] (int destination, float stepValue)
    {
        VantleRender r;
        r.cleanSine();
        r.set (VantleRow::osc1Wave, 1.0f);
        r.set (VantleRow::cutoff, 1.0f); // centre 4 octaves above: 440 Hz
        r.set (VantleRow::seqTrigger, 1.0f);
        r.set (VantleRow::seqDest, (float) destination);
        r.set (VantleRow::step1, stepValue);
        // MIDI note 45 is A at 110 Hz.
        r.noteOn (0, 45);
        r.render (r.samples (0.3));
        return r.rms (r.samples (0.15), r.samples (0.3));
    };
    const double level = levelWith ((int) VantleSeqDestination::off, 0.0f);
    const double down = levelWith ((int) VantleSeqDestination::filter, -1.0f);
    const double up = levelWith ((int) VantleSeqDestination::filter, 1.0f);
    // A step of 0 on the filter, or a step sent to osc2, must keep the level within 0.1% of the
    // unrouted render.
    EXPECT_NEAR (levelWith ((int) VantleSeqDestination::filter, 0.0f), level, level * 1.0e-3);
    EXPECT_NEAR (levelWith ((int) VantleSeqDestination::osc2, 1.0f), level, level * 1.0e-3);
    // Step -1 moves the filter down two octaves, which must cut the level by more than 30%. Step 1
    // must change it by more than 5% in either direction.
    EXPECT_LT (down, 0.7 * level);
    EXPECT_GT (std::abs (up - level), 0.05 * level);
}

//==============================================================================
// A hard-synced restart corrects the step it makes, except on the triangle.

TEST (VantleEdgeVoice, SyncedRestartCorrectsItsStep)
{
    struct Case
    {
        int wave;
        double phase, inc;
        float t;
        bool corrected;
    };
    // Each case restarts partway through a sample, at fraction t. For the saw case, the phase
    // reached at the restart is 0.7 + 0.7 · 0.1 = 0.77, and the new phase is 0.3 · 0.1 = 0.03.
    const Case cases[] = {
        { (int) VantleWaveform::saw, 0.7, 0.1, 0.3f, true },
        { (int) VantleWaveform::pulse, 0.7, 0.1, 0.6f, true },
        { (int) VantleWaveform::sine, 0.2, 0.05, 0.5f, true },
        { (int) VantleWaveform::triangle, 0.7, 0.1, 0.3f, false },
        { (int) VantleWaveform::saw, 0.95, 0.1, 0.25f, true }, // the phase at the restart wraps past 1
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.wave);
        VantleOscillator osc;
        osc.phase = c.phase;
        // pending is the value carried over from the previous tick, and this tick emits it.
        osc.pending = 0.25f;
        float out = 0.0f;
        // tick returns the restart fraction it was given.
        EXPECT_EQ (osc.tick (c.inc, c.wave, c.t, out), c.t);

        // The phase the old cycle reaches at the restart, wrapped into [0, 1). In the last case,
        // 0.95 + 0.75 · 0.1 = 1.025 wraps to 0.025.
        double atReset = c.phase + (1.0 - c.t) * c.inc;
        atReset -= std::floor (atReset);
        // Half the jump from the waveform at the reached phase back to phase 0. The triangle case
        // expects no correction, so h is 0 there.
        const double h = c.corrected ? (VantleOscillator::waveform (c.wave, 0.0) - VantleOscillator::waveform (c.wave, atReset)) * 0.5
                                     : 0.0;
        const double newPhase = c.t * c.inc;
        EXPECT_NEAR (osc.phase, newPhase, 1.0e-9);
        // The emitted sample is the carried value plus h · t², scaled by 5.
        EXPECT_NEAR (out, 5.0 * (0.25 + h * c.t * c.t), 1.0e-5);
        // The next carried value is the waveform at the new phase, minus h · (1 − t)².
        EXPECT_NEAR (osc.pending, VantleOscillator::waveform (c.wave, newPhase) - h * (1.0 - c.t) * (1.0 - c.t), 1.0e-5);
    }
}

//==============================================================================
// Envelope timing: knob curves, the decay's landing on the sustain level, and a sustain
// that follows its knob at once.

TEST (VantleEdgeEnvelope, TimesFollowTheKnobCurvesAndSustainFollowsItsKnob)
{
    constexpr double rate = 48000.0;
    struct Case
    {
        float attack, decay, sustain, release;
    };
    // The third case uses sustain 12 and release -1, outside the knob range, to exercise the
    // clamps.
    for (const auto& c : { Case { 5.0f, 5.0f, 5.0f, 5.0f }, Case { 10.0f, 0.0f, 0.0f, 10.0f }, Case { 2.0f, 8.0f, 12.0f, -1.0f } })
    {
        SCOPED_TRACE (juce::String (c.attack) + " " + juce::String (c.decay) + " " + juce::String (c.sustain));
        VantleEnvelope e;
        e.setup (c.attack, c.decay, c.sustain, c.release, rate);

        // Cube of the knob over 200, plus 2 ms. Knob 5 gives 125 / 200 + 0.002 = 0.627 s. Negative
        // knobs count as 0.
        const double attackSeconds = std::pow (std::max (c.attack, 0.0f), 3.0f) / 200.0 + 0.002;
        EXPECT_NEAR (e.attackIncrement, 1.0 / (attackSeconds * rate), 1.0e-6 / (attackSeconds * rate));
        // The same cubic curve scaled by 0.4, plus a floor of 0.03 s for decay or 0.01 s for
        // release, and never less than 0.0005 s. Release -1 gives 0.002 · 0.4 + 0.01 = 0.0108 s.
        auto timeConstant = [] (float knob, double floor)
        { return std::max (0.0005, (std::pow (std::max (knob, 0.0f), 3.0f) / 200.0 + 0.002) * 0.4 + floor); };
        EXPECT_NEAR (e.decayCoefficient, std::exp (-1.0 / (rate * timeConstant (c.decay, 0.03))), 1.0e-6);
        EXPECT_NEAR (e.releaseCoefficient, std::exp (-1.0 / (rate * timeConstant (c.release, 0.01))), 1.0e-6);
        // Sustain is a tenth of the knob, clamped to [0, 1], so 12 gives 1.
        EXPECT_FLOAT_EQ (e.sustainLevel, juce::jlimit (0.0f, 1.0f, 0.1f * c.sustain));

        e.stage = VantleEnvelope::attack;
        // Runs from attack for at most 20 s of samples, and stops once the envelope reaches
        // sustain.
        for (int i = 0; i < (int) rate * 20 && e.stage != VantleEnvelope::sustain; ++i)
            e.tick();
        ASSERT_EQ (e.stage, VantleEnvelope::sustain);
        // Compared exactly, not near: the decay ends on the sustain level itself.
        EXPECT_EQ (e.value, e.sustainLevel); // landed exactly

        // Calling setup again during sustain with a sustain of 3 must move the value to 0.3 in a
        // single tick, without leaving the sustain stage.
        e.setup (c.attack, c.decay, 3.0f, c.release, rate);
        e.tick();
        EXPECT_FLOAT_EQ (e.value, 0.3f);
        EXPECT_EQ (e.stage, VantleEnvelope::sustain);
    }
}

//==============================================================================
// The centre path sees neither the peak inversion nor the width: half the sum of the
// "Sum" and "Peak" outputs is that path alone, whatever the width.

TEST (VantleEdgeVoice, PeakInvertsOnlyTheOuterPaths)
{
    constexpr int length = 4800;
    // Zero vibrato, 0.1 s at 48 kHz. The same buffer serves every render.
    std::vector<float> vibrato (length, 0.0f); // render reads the vibrato at the block's own positions
    auto renderVoice = [&] (bool peakOn, float width)
    {
        VantleParameterSnapshot s;
        s.sampleRate = 48000.0;
        s.osc1Wave = s.osc2Wave = (int) VantleWaveform::saw;
        s.oscMix = 10.0f;
        s.filterEnv = 5.0f;
        s.widthEnv = 5.0f;
        s.cutoff = 1.5f;
        s.ampSustain = 10.0f;
        s.volume = 4.0f;
        s.vibrato = vibrato.data();
        s.seqDecay = 3.0f;
        s.peakOn = peakOn;
        s.width = width;
        VantleVoice voice;
        voice.prepare (s.sampleRate);
        voice.noteOn (45, 10.0f, true, s);
        std::vector<float> out (length, 0.0f);
        // Renders in 32-sample blocks and passes each block's start, so the voice reads the
        // vibrato at matching positions.
        for (int start = 0; start < (int) out.size(); start += 32)
            voice.render (out.data(), start, 32, s);
        return out;
    };
    const auto sumNarrow = renderVoice (false, 0.0f), peakNarrow = renderVoice (true, 0.0f);
    const auto sumWide = renderVoice (false, 3.0f), peakWide = renderVoice (true, 3.0f);
    double difference = 0.0;
    for (size_t i = 0; i < sumNarrow.size(); ++i)
    {
        // Adding the normal and peak renders cancels the outer paths, so the sum must not depend
        // on the width.
        ASSERT_NEAR (sumNarrow[i] + peakNarrow[i], sumWide[i] + peakWide[i], 1.0e-4f) << i;
        difference = std::max (difference, (double) std::abs (sumNarrow[i] - peakNarrow[i]));
    }
    // The two renders must differ somewhere by more than 0.01, which shows the peak setting does
    // invert something.
    EXPECT_GT (difference, 0.01);
}

TEST (VantleEdgeControls, OnlyAKnobPressStartsADrag)
{
    VantleProcessor processor;
    const juce::Point<float> at (10.0f, 10.0f);
    for (int row : { VantleRow::mono, VantleRow::peak })
    {
        SCOPED_TRACE (kParameterTable[(size_t) row].id);
        const auto* tableRow = tableRowFor (row, "switch");
        ASSERT_NE (tableRow, nullptr);
        ArtControl toggle (processor, *tableRow);
        setPlain (processor, row, 0.0f);
        toggle.mouseDown (mouseAt (toggle, at, at));
        // Pressing a switch must not start a drag.
        EXPECT_FALSE (toggle.dragging);
        toggle.mouseDrag (mouseAt (toggle, at.translated (0.0f, 60.0f), at));
        toggle.mouseUp (mouseAt (toggle, at.translated (0.0f, 60.0f), at));
        // The 60 px drag after the press changes nothing, so the value ends where the click alone
        // put it.
        EXPECT_EQ (plain (processor, row), 10.0f); // the click alone: on, not dragged anywhere
    }
}

TEST (VantleEdgeParameters, NanFromTheHostKeepsEachParametersLastFiniteValue)
{
    // Runs the shared NaN check from HostileHostChecks against this processor.
    hostile_host::expectNanParametersKeepTheLastFiniteValues<VantleProcessor>();
}
