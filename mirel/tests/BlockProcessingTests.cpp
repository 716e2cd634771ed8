#include "MirelRig.h"
#include "HostileHostChecks.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

// How blocks are rendered: their length, a second preparation, the host's clock, where in a
// block a note starts, and the sample-and-hold clock that follows the host.

namespace
{
using R = MirelRig;

// A play head that may give no position at all.
struct FakePlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> position;
    juce::Optional<PositionInfo> getPosition() const override { return position; }
};

struct StoppedHost : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> position;
    juce::Optional<PositionInfo> getPosition() const override { return position; }
};

// Sample positions at which the S&H takes a new value over n samples in blocks of 256.
std::vector<int> sampleHoldSteps (R& r, int n)
{
    std::vector<int> steps;
    float previous = r.processor.modulationBuffer.getSample (4, 0);
    for (int start = 0; start < n; start += 256)
    {
        r.render (256);
        for (int k = 0; k < 256; ++k)
        {
            const float v = r.processor.modulationBuffer.getSample (4, k);
            if (v != previous)
                steps.push_back (start + k);
            previous = v;
        }
    }
    return steps;
}
}

TEST (MirelBlockProcessing, BlockLongerThanPreparedRendersLikePreparedBlocks)
{
    // Prepared for 64 samples, handed 4096 at once: the work buffers grow and the sound is the same.
    struct Case { const char* what; float lfoToPitch; float echoMix; };
    const Case cases[] = { { "plain", 0.0f, 0.0f }, { "LFO and echo", 20.0f, 6.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        R small (48000.0, 64), large (48000.0, 64);
        large.blockSize = 4096;
        for (R* r : { &small, &large })
        {
            r->plainPatch();
            r->set ("LFO 1 > Osc 1 Pitch", c.lfoToPitch);
            r->set ("Echo Mix", c.echoMix);
            r->set ("Echo Time", 0.01f);
        }
        const std::vector<R::Event> notes = { R::noteOn (0, 60), R::noteOn (0, 64) };
        const auto a = small.renderChannels (4096, notes);
        const auto b = large.renderChannels (4096, notes);
        double peak = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 4096; ++n)
            {
                ASSERT_TRUE (std::isfinite (b[ch][n]));
                ASSERT_NEAR (a[ch][n], b[ch][n], 1.0e-4f) << "channel " << ch << " sample " << n;
                peak = std::max (peak, (double) std::abs (b[ch][n]));
            }
        EXPECT_GT (peak, 1.0e-3);
    }
}

TEST (MirelBlockProcessing, PreparingAgainRestartsTheSoundButKeepsControllersAndMeters)
{
    // Noise, an LFO, the S&H, echo and reverb: every generator and line that preparation resets.
    R r (48000.0, 128);
    r.plainPatch();
    r.set ("Mix 4 Level", 6.0f);
    r.set ("Noise Colour", 2.0f);
    r.set ("LFO 1 > Osc 1 Pitch", 10.0f);
    r.set ("S&H > Mix 1 Pan", 40.0f);
    r.set ("S&H Wave", 5.0f);
    r.set ("S&H Clock", 0.1f);
    r.set ("Echo Mix", 5.0f);
    r.set ("Echo Time", 0.02f);
    r.set ("Reverb Mix", 0.0f);
    r.set ("Amp Release", 4.0f);
    // The notes follow a silent stretch, long enough for the reverb's own gain smoothing
    // (which a reset of the reverb leaves alone) to reach its settings.
    const std::vector<R::Event> notes = { R::noteOn (2048, 60), R::noteOn (2088, 67), R::noteOff (5000, 60) };
    const auto first = r.renderChannels (8000, notes);

    // Controllers and a queued key, then a second preparation mid-sound.
    r.render (128, { R::controller (0, 1, 127), R::controller (0, 64, 127), R::noteOn (0, 72), R::noteOff (10, 72),
                     { 20, juce::MidiMessage::pitchWheel (1, 12000) }, { 20, juce::MidiMessage::channelPressureChange (1, 90) } });
    ASSERT_FALSE (r.processor.sustainedKeys.empty());
    const float wheel = r.processor.modWheel, bend = r.processor.pitchBend, pressure = r.processor.channelPressure;
    const float meterLeft = r.processor.meterDb[0].load(), meterRight = r.processor.meterDb[1].load();
    r.processor.prepareToPlay (48000.0, 128);

    EXPECT_EQ (r.processor.modWheel, wheel);
    EXPECT_EQ (r.processor.pitchBend, bend);
    EXPECT_EQ (r.processor.channelPressure, pressure);
    EXPECT_TRUE (r.processor.sustainPedal);
    EXPECT_TRUE (r.processor.sustainedKeys.empty());
    EXPECT_EQ (r.processor.meterDb[0].load(), meterLeft);
    EXPECT_EQ (r.processor.meterDb[1].load(), meterRight);
    for (const auto& v : r.processor.voiceBank.voices)
        EXPECT_TRUE (v.isFree());

    // With the controllers back at rest, the same notes give the same samples as the first time.
    r.render (128, { R::controller (0, 1, 0), R::controller (0, 64, 0), { 0, juce::MidiMessage::pitchWheel (1, 8192) },
                     { 0, juce::MidiMessage::channelPressureChange (1, 0) } });
    r.processor.prepareToPlay (48000.0, 128);
    const auto again = r.renderChannels (8000, notes);
    EXPECT_GT (rms (again[0], 2048), 1.0e-3);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 8000; ++n)
            ASSERT_EQ (first[c][n], again[c][n]) << "channel " << c << " sample " << n;
}

TEST (MirelBlockProcessing, StoppedHostGivesItsTempoButNotItsPosition)
{
    R r;
    r.plainPatch();
    r.set ("S&H Clock", 1.0f);
    r.set ("S&H Wave", 5.0f); // noise: every step takes a new value
    StoppedHost host;
    juce::AudioPlayHead::PositionInfo info;
    info.setIsPlaying (false);
    info.setBpm (60.0);
    info.setPpqPosition (7.5);
    host.position = info;
    r.processor.setPlayHead (&host);

    // 60 bpm: a beat is 48000 samples; the stopped host's position is not taken.
    r.render (256);
    const double beat = r.processor.beatPosition;
    EXPECT_NEAR (beat, 256.0 / 48000.0, 1e-9);
    EXPECT_EQ (sampleHoldSteps (r, 96256), (std::vector<int> { 47744, 95744 }));

    // Without a play head the default tempo is back: the host's tempo was not kept.
    r.processor.setPlayHead (nullptr);
    const double before = r.processor.beatPosition;
    r.render (4800);
    EXPECT_NEAR (r.processor.beatPosition - before, 4800.0 * 2.0 / 48000.0, 1e-9);

    // A position without a tempo keeps the default tempo too.
    juce::AudioPlayHead::PositionInfo bare;
    bare.setIsPlaying (false);
    host.position = bare;
    r.processor.setPlayHead (&host);
    const double start = r.processor.beatPosition;
    r.render (4800);
    EXPECT_NEAR (r.processor.beatPosition - start, 4800.0 * 2.0 / 48000.0, 1e-9);
    r.processor.setPlayHead (nullptr);
}

TEST (MirelBlockProcessing, NanFromTheHostKeepsEachParametersLastFiniteValue)
{
    hostile_host::expectNanParametersKeepTheLastFiniteValues<MirelProcessor>();
}
TEST (MirelBlockProcessing, NotesStartAtTheSliceThatHoldsThem)
{
    // White noise sounds from its first sample, so the onset shows the slice start.
    struct Case { int eventSample; int onset; };
    const Case cases[] = { { 40, 32 }, { 31, 0 }, { 32, 32 }, { 63, 32 }, { 0, 0 } };
    for (const auto& c : cases)
    {
        R r (48000.0, 64);
        r.plainPatch();
        r.set ("Mix 1 Level", 0.0f);
        r.set ("Mix 4 Level", 10.0f);
        const auto out = r.renderChannels (64, { R::noteOn (c.eventSample, 60) });
        EXPECT_EQ (onset (out[0], 0.0f), c.onset) << c.eventSample;
    }

    // Events at or beyond the block's end are dropped with the rest of the buffer.
    R r (48000.0, 64);
    r.plainPatch();
    juce::AudioBuffer<float> block (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 64);
    midi.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 500);
    r.processor.processBlock (block, midi);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_EQ (soundingVoices (r.processor), 0);
    r.render (256);
    EXPECT_EQ (soundingVoices (r.processor), 0);
}

TEST (MirelBlockProcessing, EmptyBlockRendersNothingAndKeepsTheMeters)
{
    R r;
    r.plainPatch();
    r.render (4800, { R::noteOn (0, 69) });
    const float meter = r.processor.meterDb[0].load();
    EXPECT_GT (meter, -30.0f);

    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 100), 0);
    r.processor.processBlock (empty, midi);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_EQ (r.processor.meterDb[0].load(), meter);
    EXPECT_EQ (soundingVoices (r.processor), 1);
}

TEST (MirelSampleAndHold, StepsFollowTheClockAndTheHostsBeatsAndStayFinite)
{
    // Without a play head: 120 bpm, one step per beat = 24000 samples, running across blocks.
    R r;
    r.plainPatch();
    r.set ("S&H Clock", 1.0f);
    r.set ("S&H Wave", 5.0f); // white noise: a new value at each step
    std::vector<float> values;
    for (int block = 0; block < 400; ++block)
    {
        r.render (256);
        const float* sh = r.processor.modulationBuffer.getReadPointer (4);
        for (int k = 0; k < 256; ++k)
            values.push_back (sh[k]);
    }
    std::vector<size_t> changes;
    for (size_t k = 1; k < values.size(); ++k)
        if (values[k] != values[k - 1])
            changes.push_back (k);
    EXPECT_EQ (changes, (std::vector<size_t> { 24000, 48000, 72000, 96000 }));

    // A clock of 0 or below acts as 0.01 beats: a step every 240 samples at 120 bpm.
    r.set ("S&H Clock", -1.0f);
    int steps = 0;
    float previous = r.processor.modulationBuffer.getSample (4, 255);
    for (int block = 0; block < 15; ++block)
    {
        r.render (256);
        const float* sh = r.processor.modulationBuffer.getReadPointer (4);
        for (int k = 0; k < 256; ++k)
        {
            steps += sh[k] != previous ? 1 : 0;
            previous = sh[k];
        }
    }
    EXPECT_NEAR (steps, 16, 1);

    // A playing host sets the beat position at each block start, and its tempo drives the steps.
    R hosted;
    FakePlayHead head;
    hosted.processor.setPlayHead (&head);
    hosted.set ("S&H Clock", 1.0f);
    hosted.set ("S&H Wave", 5.0f);
    juce::AudioPlayHead::PositionInfo info;
    info.setIsPlaying (true);
    info.setBpm (60.0);
    info.setPpqPosition (2.999);
    head.position = info;
    hosted.render (256);
    const float* hostSh = hosted.processor.modulationBuffer.getReadPointer (4);
    int firstChange = -1;
    for (int k = 1; k < 256 && firstChange < 0; ++k)
        if (hostSh[k] != hostSh[k - 1])
            firstChange = k;
    EXPECT_NEAR (firstChange, 48, 1); // 0.001 beats at 60 bpm
    EXPECT_NEAR (hosted.processor.beatPosition, 2.999 + 256.0 / 48000.0, 1e-9);

    // A host position or tempo far outside any song keeps the engine running and finite.
    for (const double ppq : { 1.0e300, -1.0e300, std::numeric_limits<double>::quiet_NaN() })
    {
        info.setPpqPosition (ppq);
        info.setBpm (std::numeric_limits<double>::infinity());
        head.position = info;
        const auto out = hosted.renderChannels (512, { R::noteOn (0, 60) });
        for (int k = 0; k < 512; ++k)
            ASSERT_TRUE (std::isfinite (out[0][k]));
        ASSERT_TRUE (std::isfinite (hosted.processor.modulationBuffer.getSample (4, 100)));
    }
    hosted.processor.setPlayHead (nullptr);
}
