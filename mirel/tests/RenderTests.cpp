/*
 * These tests play MirelProcessor through MirelRig, used under the name R, with rendered blocks
 * and timed MIDI events, then read its output and its internal state to check event timing, voice
 * allocation and stealing, sustain, pitch bend, mono priority, the sample-and-hold clock, the echo
 * and reverb controls, the output stage, the meters and extra channels. The last two feed random
 * MIDI and random in-range patches to show that the output stays finite. State is read directly
 * from members such as voiceBank.voices, sustainedKeys, channel 4 of modulationBuffer and meterDb.
 * FakePlayHead supplies host positions chosen by the test.
 */
#include "MirelRig.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using R = MirelRig;

int gatedVoices (const MirelProcessor& p)
{
    return p.voiceBank.countGated();
}

// Counts every voice that is not free, so released voices still sounding a tail are counted too,
// unlike gatedVoices.
int soundingVoices (const MirelProcessor& p)
{
    int count = 0;
    for (const auto& v : p.voiceBank.voices)
        count += v.isFree() ? 0 : 1;
    return count;
}

// Returns whatever position the test last stored, so a test can set the play state, tempo and beat
// position for each block.
struct FakePlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> position;
    juce::Optional<PositionInfo> getPosition() const override { return position; }
};
}

// A note starts at the beginning of the 32-sample slice that holds its event: sample 40 sounds
// from 32, 31 from 0, and 63 from 32.
TEST (MirelRig, NotesStartAtTheSliceThatHoldsThem)
{
    // White noise sounds from its first sample, so the onset shows the slice start.
    struct Case { int eventSample; int onset; };
    const Case cases[] = { { 40, 32 }, { 31, 0 }, { 32, 32 }, { 63, 32 }, { 0, 0 } };
    for (const auto& c : cases)
    {
        R r (48000.0, 64);
        r.plainPatch();
        // Mix 1 is silenced and Mix 4 raised, so the noise named above carries the onset.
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
    // Events at sample 64 and sample 500 lie at or past the end of a 64-sample block; processBlock
    // plays neither, keeps neither for later blocks and leaves the MidiBuffer empty.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 64);
    midi.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 500);
    r.processor.processBlock (block, midi);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_EQ (soundingVoices (r.processor), 0);
    r.render (256);
    EXPECT_EQ (soundingVoices (r.processor), 0);
}

// A block of zero samples still consumes and clears its MIDI but renders nothing: the note on 72
// starts no voice and meter 0 keeps its value.
TEST (MirelRig, EmptyBlockRendersNothingAndKeepsTheMeters)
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

// Of the nine voices, six can be held at once: the seventh held note takes over the oldest held
// voice (voice 0, note 60 becomes 66) even though voices 6 to 8 are free.
TEST (MirelRig, SeventhHeldNoteTakesTheOldestVoiceWhileThreeAreFree)
{
    R r;
    r.plainPatch();
    r.set ("Amp Release", 10.0f);
    std::vector<R::Event> events;
    for (int i = 0; i < 7; ++i)
        events.push_back (R::noteOn (i * 64, 60 + i));
    r.render (1024, events);

    const auto& voices = r.processor.voiceBank.voices;
    EXPECT_EQ (voices[0].note, 66); // the first note's voice, taken over
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ (voices[(size_t) i].note, 60 + i);
    for (int i = 6; i < 9; ++i)
        EXPECT_TRUE (voices[(size_t) i].isFree()) << i;
    EXPECT_EQ (gatedVoices (r.processor), 6);

    // Released voices serve new notes before held ones: release 61, strike 70.
    r.render (256, { R::noteOff (0, 61), R::noteOn (64, 70) });
    EXPECT_EQ (voices[6].note, 70); // a free voice first
    r.render (256, { R::noteOn (0, 71), R::noteOn (0, 72), R::noteOn (0, 73) });
    EXPECT_EQ (gatedVoices (r.processor), 6); // never more than six held
}

// Five notes are released into long tails and four more are held, filling all nine voices; a new
// note then takes the oldest released voice, voice 0, rather than a held one.
TEST (MirelRig, ReleasedVoiceIsReusedWhenNoneIsFree)
{
    R r;
    r.plainPatch();
    r.set ("Amp Release", 10.0f);
    std::vector<R::Event> events;
    for (int i = 0; i < 5; ++i)
        events.push_back (R::noteOn (i * 32, 60 + i));
    for (int i = 0; i < 5; ++i)
        events.push_back (R::noteOff (200 + i * 32, 60 + i));
    for (int i = 0; i < 4; ++i)
        events.push_back (R::noteOn (400 + i * 32, 70 + i));
    r.render (1024, events); // nine voices busy: five released tails, four held

    r.render (256, { R::noteOn (0, 80) });
    EXPECT_EQ (r.processor.voiceBank.voices[0].note, 80); // the oldest released voice
    EXPECT_TRUE (r.processor.voiceBank.voices[0].gate);
}

TEST (MirelRig, SustainPedalQueuesReleases)
{
    R r;
    r.plainPatch();
    r.set ("Amp Release", 3.0f);
    // Pedal down, 60 released (queued), 62 released twice (queued twice), 60 struck again.
    r.render (2048, { R::controller (0, 64, 127), R::noteOn (0, 60), R::noteOn (0, 62), R::noteOff (256, 60), R::noteOff (300, 62),
                      R::noteOff (310, 62), R::noteOn (600, 60) });
    // Three voices stay gated: the first 60, the 62 and the restruck 60.
    EXPECT_EQ (gatedVoices (r.processor), 3);
    // Striking 60 again takes 60 out of the queue, leaving only the two entries for 62.
    EXPECT_EQ (r.processor.sustainedKeys, (std::vector<int> { 62, 62 }));

    // Lifting the pedal releases 62 but not the restruck 60.
    r.render (256, { R::controller (0, 64, 0) });
    EXPECT_TRUE (r.processor.sustainedKeys.empty());
    EXPECT_EQ (gatedVoices (r.processor), 2); // 60's first voice was struck once and queued: released too
    // Both voices on note 60 are still held after the pedal lifts, so the voice released from the
    // queue is the one on 62.
    int held60 = 0;
    for (const auto& v : r.processor.voiceBank.voices)
        held60 += (v.gate && v.note == 60) ? 1 : 0;
    EXPECT_EQ (held60, 2);
}

// Controllers 120 and 123 free every voice at once, held or sustained, and empty the release
// queue, but the pedal itself stays down.
TEST (MirelRig, AllNotesOffControllersSilenceAtOnceAndKeepThePedal)
{
    for (const int controller : { 120, 123 })
    {
        R r;
        r.plainPatch();
        r.set ("Amp Release", 10.0f);
        r.render (1024, { R::controller (0, 64, 127), R::noteOn (0, 60), R::noteOn (0, 64), R::noteOff (100, 60) });
        EXPECT_EQ (soundingVoices (r.processor), 2);
        const auto out = r.renderChannels (512, { R::controller (0, controller, 0) });
        EXPECT_EQ (soundingVoices (r.processor), 0) << controller;
        EXPECT_TRUE (r.processor.sustainPedal);
        EXPECT_TRUE (r.processor.sustainedKeys.empty());
        EXPECT_LT (std::abs (out[0][511]), 1e-3f); // only the DC blocker's and reverb's tails remain
    }
}

TEST (MirelRig, BendRangeByMeasuredFrequency)
{
    struct Case { float range; int d1, d2; double semitones; };
    // Note 69 at 440 Hz is bent by the 14-bit value d2 × 128 + d1, centred on 8192: 127/127 gives
    // 8191/8192 of the range, 0/0 gives -1 and 0/64 gives 0. A Bend Range of 10 means 12
    // semitones, 2 means 2, 0.77 acts as 1 and 0 means none.
    const Case cases[] = { { 10.0f, 127, 127, 12.0 * 8191.0 / 8192.0 }, { 10.0f, 0, 64, 0.0 }, { 2.0f, 0, 0, -2.0 },
                           { 0.77f, 127, 127, 8191.0 / 8192.0 }, { 0.0f, 0, 0, 0.0 } };
    for (const auto& c : cases)
    {
        R r;
        r.plainPatch();
        r.set ("Bend Range", c.range);
        const auto out = r.renderChannels (24000, { R::noteOn (0, 69), { 100, juce::MidiMessage::pitchWheel (1, c.d2 * 128 + c.d1) } });
        EXPECT_NEAR (frequency (out[0], 48000.0, 2400), 440.0 * std::pow (2.0, c.semitones / 12.0), 0.05) << c.range;
    }
}

// In mono the single voice 0 follows the note priority (1 low, 2 high, 3 last, with 0 acting like
// last) and glides legato to a new note; with Mono Retrigger on, the amp envelope restarts its
// attack whenever the sounding note changes. In "low, retrigger" a higher note leaves 60 sounding
// and so does not restart.
TEST (MirelRig, MonoPriorityLegatoAndRetrigger)
{
    struct Step { R::Event event; int expectedNote; bool restarted; };
    struct Case { const char* what; float priority; bool retrigger; std::vector<Step> steps; };
    const std::vector<Case> cases = {
        { "low", 1.0f, false, { { R::noteOn (0, 60), 60, true }, { R::noteOn (0, 64), 60, false }, { R::noteOff (0, 60), 64, false } } },
        { "low, retrigger", 1.0f, true, { { R::noteOn (0, 60), 60, true }, { R::noteOn (0, 64), 60, false }, { R::noteOff (0, 60), 64, true } } },
        { "high", 2.0f, false, { { R::noteOn (0, 60), 60, true }, { R::noteOn (0, 64), 64, false }, { R::noteOff (0, 60), 64, false } } },
        { "last", 3.0f, false, { { R::noteOn (0, 64), 64, true }, { R::noteOn (0, 60), 60, false }, { R::noteOff (0, 60), 64, false } } },
        { "last, retrigger", 3.0f, true, { { R::noteOn (0, 64), 64, true }, { R::noteOn (0, 60), 60, true }, { R::noteOff (0, 60), 64, true } } },
        { "off acts as last", 0.0f, false, { { R::noteOn (0, 64), 64, true }, { R::noteOn (0, 67), 67, false } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        R r;
        r.plainPatch();
        r.set ("Mono/Poly", 0.0f);
        r.set ("Note Priority", c.priority);
        r.set ("Mono Retrigger", c.retrigger ? 10.0f : 0.0f);
        r.set ("Amp Attack", 3.0f); // 0.137 s from 0 to 1; a restart climbs from the sustain at 0.5
        r.set ("Amp Sustain", 5.0f);
        r.render (256);
        for (const auto& step : c.steps)
        {
            r.render (256, { step.event });
            const auto& voice = r.processor.voiceBank.voices[0];
            EXPECT_EQ (voice.note, step.expectedNote);
            EXPECT_EQ (voice.ampEnvelope.stage == mirel::Envelope::attack, step.restarted);
            r.render (8192); // let the attack finish
        }
        // Voices 1 to 8 stay free throughout, so mono never spreads across voices.
        for (size_t i = 1; i < 9; ++i)
            EXPECT_TRUE (r.processor.voiceBank.voices[i].isFree());
    }

    // All keys up: the voice releases; the next note is not legato.
    R r;
    r.plainPatch();
    r.set ("Mono/Poly", 0.0f);
    r.set ("Amp Attack", 3.0f);
    r.render (9000, { R::noteOn (0, 60) });
    r.render (256, { R::noteOff (0, 60) });
    EXPECT_EQ (r.processor.voiceBank.voices[0].ampEnvelope.stage, mirel::Envelope::releaseStage);
    r.render (256, { R::noteOn (0, 62) });
    EXPECT_EQ (r.processor.voiceBank.voices[0].ampEnvelope.stage, mirel::Envelope::attack);
}

// Switching Mono/Poly frees every sounding voice at the next block, even voices held by the pedal,
// and the next note lands on voice 0.
TEST (MirelRig, ModeSwitchSilencesAtTheNextBlockEvenUnderThePedal)
{
    R r;
    r.plainPatch();
    r.set ("Amp Release", 10.0f);
    r.render (1024, { R::controller (0, 64, 127), R::noteOn (0, 60), R::noteOn (0, 64) });
    EXPECT_EQ (soundingVoices (r.processor), 2);
    r.set ("Mono/Poly", 0.0f);
    r.render (256);
    EXPECT_EQ (soundingVoices (r.processor), 0);
    r.render (256, { R::noteOn (0, 67) });
    EXPECT_EQ (r.processor.voiceBank.voices[0].note, 67);
}

TEST (MirelRig, SampleAndHoldFollowsTheClock)
{
    // Without a play head: 120 bpm, one step per beat = 24000 samples, running across blocks.
    R r;
    r.plainPatch();
    r.set ("S&H Clock", 1.0f);
    // The S&H output is channel 4 of modulationBuffer; with white noise each step draws a new
    // value, so each change marks a step.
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
    // At 48 kHz and the default 120 bpm a one-beat step lasts 24000 samples, and the count carries
    // across 256-sample blocks: 400 blocks are 102400 samples, with changes at 24000, 48000, 72000
    // and 96000.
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
    // 15 blocks of 256 are 3840 samples, which at 240 samples per step gives 16 steps, with one
    // step of slack for where the count starts.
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
    // From beat 2.999 at 60 bpm the next whole beat is 0.001 beats away, and at 48000 samples per
    // beat that is 48 samples.
    info.setPpqPosition (2.999);
    head.position = info;
    hosted.render (256);
    const float* hostSh = hosted.processor.modulationBuffer.getReadPointer (4);
    int firstChange = -1;
    for (int k = 1; k < 256 && firstChange < 0; ++k)
        if (hostSh[k] != hostSh[k - 1])
            firstChange = k;
    EXPECT_NEAR (firstChange, 48, 1); // 0.001 beats at 60 bpm
    // At 60 bpm one beat takes one second, so 256 samples move the position on by 256/48000 beats
    // from the host's value.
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
    // The play head is detached before head goes out of scope, so the processor keeps no pointer
    // to it.
    hosted.processor.setPlayHead (nullptr);
}

TEST (MirelRig, EchoDelayFeedbackAndPingPong)
{
    // At a rate of 1000 Hz, time 0.1 is a 100-sample delay, repeats 5 give a feedback of 0.5 and
    // mix 10 is fully wet, so an impulse returns on the left as 1, 0.5, 0.25 and the right stays
    // silent.
    mirel::Echo echo;
    echo.prepare (1000.0);
    std::vector<float> left (1000, 0.0f), right (1000, 0.0f);
    left[0] = 1.0f;
    echo.process (left.data(), right.data(), 1000, 0.1f, 5.0f, 10.0f, false);
    // 0.1 s at 1 kHz = delay 100: the input reappears 99 samples after it was written, then x 0.5.
    EXPECT_FLOAT_EQ (left[100], 1.0f);
    EXPECT_FLOAT_EQ (left[200], 0.5f);
    EXPECT_FLOAT_EQ (left[300], 0.25f);
    EXPECT_EQ (left[0], 0.0f); // no dry signal
    for (float x : right)
        EXPECT_EQ (x, 0.0f);

    // With ping pong, repeats -5 give a feedback of -0.5 and mix 5 halves the wet level: the
    // impulse returns on the left at 100 (0.5), crosses to the right at 200 (-0.25) and comes back
    // to the left at 300 (0.125).
    mirel::Echo pingPong;
    pingPong.prepare (1000.0);
    std::fill (left.begin(), left.end(), 0.0f);
    std::fill (right.begin(), right.end(), 0.0f);
    left[0] = 1.0f;
    pingPong.process (left.data(), right.data(), 1000, 0.1f, -5.0f, 5.0f, true);
    EXPECT_FLOAT_EQ (left[100], 0.5f);
    EXPECT_FLOAT_EQ (right[200], -0.25f);
    EXPECT_FLOAT_EQ (left[300], 0.125f);
    EXPECT_EQ (left[200], 0.0f);

    // Feedback clamps at 0.98; the delay glides towards a new time.
    mirel::Echo clamp;
    clamp.prepare (1000.0);
    std::fill (left.begin(), left.end(), 0.0f);
    left[0] = 1.0f;
    // Repeats 30 would mean a feedback of 3, but it clamps to 0.98, so the second echo at 200 is
    // 0.98.
    clamp.process (left.data(), right.data(), 1000, 0.1f, 30.0f, 10.0f, false);
    EXPECT_NEAR (left[200], 0.98f, 1e-6f);
    // After 1000 samples at the new time of 0.5 s, smoothedDelay lies between 100 and 500 samples,
    // so the delay moves towards the new length instead of jumping to it.
    clamp.process (left.data(), right.data(), 1000, 0.5f, 0.0f, 10.0f, false);
    EXPECT_GT (clamp.smoothedDelay, 100.0f);
    EXPECT_LT (clamp.smoothedDelay, 500.0f);
}

// The echo and the reverb read their own four controls; a prepared processor binds them, and
// a unit without a binding reads 0 for each.
TEST (MirelRig, EffectUnitsReadTheirOwnControls)
{
    // Each case sets the eight controls, prepares the processor at 8000 Hz and compares its echo
    // and reverb, called without control arguments, with standalone units given the same values
    // explicitly; the outputs must match sample for sample.
    struct Case { float time, repeats, mix, pingPong, size, width, damp, reverbMix; };
    const Case cases[] = { { 0.01f, 5.0f, 10.0f, 0.0f, 10.0f, 10.0f, 0.0f, 0.0f },
                           { 0.004f, -7.0f, 4.0f, 10.0f, 2.0f, 3.0f, 8.0f, -3.0f },
                           { 3.0f, 30.0f, 20.0f, 4.9f, 0.0f, 0.0f, 10.0f, -5.0f } };
    for (const auto& c : cases)
    {
        R r (8000.0, 64);
        r.set ("Echo Time", c.time);
        r.set ("Echo Repeats", c.repeats);
        r.set ("Echo Mix", c.mix);
        r.set ("Echo Ping Pong", c.pingPong);
        r.set ("Reverb Size", c.size);
        r.set ("Reverb Width", c.width);
        r.set ("Reverb Damp", c.damp);
        r.set ("Reverb Mix", c.reverbMix);
        r.processor.prepareToPlay (8000.0, 64);
        const auto value = [&] (const char* name) { return r.processor.rawParameters[(size_t) MirelProcessor::findParameterRow (name)]->load(); };

        std::vector<float> left (512, 0.0f), right (512, 0.0f);
        left[0] = 1.0f;
        right[3] = -0.5f;
        auto expectLeft = left, expectRight = right;
        mirel::Echo echo;
        echo.prepare (8000.0);
        echo.process (expectLeft.data(), expectRight.data(), 512, value ("Echo Time"), value ("Echo Repeats"),
                      value ("Echo Mix"), isSwitchOn (value ("Echo Ping Pong")));
        auto gotLeft = left, gotRight = right;
        r.processor.echo.process (gotLeft.data(), gotRight.data(), 512);
        EXPECT_EQ (gotLeft, expectLeft) << c.time;
        EXPECT_EQ (gotRight, expectRight) << c.time;

        std::vector<float> wantL (512), wantR (512), outL (512), outR (512);
        mirel::ReverbUnit reverb;
        reverb.prepare (8000.0, 64);
        reverb.process (left.data(), right.data(), wantL.data(), wantR.data(), 512, value ("Reverb Size"),
                        value ("Reverb Width"), value ("Reverb Damp"), value ("Reverb Mix"));
        r.processor.reverb.process (left.data(), right.data(), outL.data(), outR.data(), 512);
        EXPECT_EQ (outL, wantL) << c.size;
        EXPECT_EQ (outR, wantR) << c.size;
    }

    // Unbound: every control reads 0 (time 0 clamps to 1 ms, no repeats, no wet signal).
    mirel::Echo unbound;
    unbound.prepare (8000.0);
    std::vector<float> left (64, 1.0f), right (64, 1.0f);
    unbound.process (left.data(), right.data(), 64);
    // Time 0 clamps to 1 ms and mix 0 passes no wet signal, and with no dry path every left sample
    // comes out 0.
    EXPECT_EQ (left, std::vector<float> (64, 0.0f));
}

// A whole juce::MidiMessage dispatches like its bytes.
TEST (MirelRig, MidiMessagesDispatchLikeTheirBytes)
{
    R r;
    r.plainPatch();
    r.set ("Bend Range", 10.0f);
    // voiceParams is refreshed from the parameters before handleMidiMessage is called directly,
    // outside any block.
    r.processor.updateVoiceParams (r.processor.voiceParams);
    auto& p = r.processor;
    p.handleMidiMessage (juce::MidiMessage::noteOn (5, 60, (juce::uint8) 127));
    EXPECT_EQ (gatedVoices (p), 1);
    // A note-on with velocity 127 is stored as 10 in keyVelocity.
    EXPECT_FLOAT_EQ (p.voiceBank.keyVelocity[60], 10.0f);
    p.handleMidiMessage (juce::MidiMessage::pitchWheel (3, 0x3FFF));
    // 0x3FFF is the wheel's top value, (16383 - 8192) / 8192 = 8191/8192; 64 × 128 = 8192 is the
    // centre and gives a bend of 0.
    EXPECT_FLOAT_EQ (p.voiceParams.bend, 8191.0f / 8192.0f);
    p.handleMidiMessage (juce::MidiMessage::pitchWheel (3, 64 * 128));
    EXPECT_EQ (p.voiceParams.bend, 0.0f);
    // A note-on with velocity 0 counts as a note-off and releases the voice.
    p.handleMidiMessage (juce::MidiMessage::noteOn (9, 60, (juce::uint8) 0));
    EXPECT_EQ (gatedVoices (p), 0);
}

// The output is tanh of the DC-blocked sum of echo, dry voice mix and reverb (which holds
// its own dry share) times trim x 0.0155, side by side.
TEST (MirelRig, OutputStageSumsEchoMixAndReverbThenBlocksAndSaturates)
{
    // Each case rebuilds every output sample from channels 0-1 of effectBuffer, voiceMixBuffer and
    // channels 2-3 of effectBuffer, matching the order in the comment above, and demands exact
    // equality.
    struct Case { float trim, echoMix, reverbMix, volume; };
    const Case cases[] = { { 1.0f, 0.0f, -5.0f, 5.0f }, { 2.5f, 6.0f, -2.0f, 8.0f }, { 40.0f, 10.0f, 0.0f, 10.0f } };
    for (const auto& c : cases)
    {
        R r (48000.0, 256);
        r.plainPatch();
        r.set ("Echo Mix", c.echoMix);
        r.set ("Echo Time", 0.002f);
        r.set ("Reverb Mix", c.reverbMix);
        r.set ("Volume", c.volume);
        r.set ("Mix 1 Pan", 3.0f);
        // A note is rendered first so the block under test carries signal; trim is stored after it
        // so it applies to that block.
        r.render (512, { R::noteOn (0, 64) });
        r.processor.trim.store (c.trim);

        // The blockers are copied before processBlock, so the copy starts from the same filter
        // state as the processor's own blockers.
        auto blockers = r.processor.outputDcBlockers;
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;
        r.processor.processBlock (block, midi);

        const auto& mix = r.processor.voiceMixBuffer;
        const auto& fx = r.processor.effectBuffer;
        float largest = 0.0f;
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < 256; ++k)
            {
                // With trim 2.5, for example, the gain is 2.5 × 0.0155 = 0.03875 before the
                // blocker and tanh.
                const float x = (fx.getSample (side, k) + mix.getSample (side, k) + fx.getSample (2 + side, k)) * (c.trim * 0.0155f);
                const float y = std::tanh (blockers[(size_t) side].process (x));
                ASSERT_EQ (block.getSample (side, k), y) << c.trim << " side " << side << " sample " << k;
                largest = std::max (largest, std::abs (y));
            }
        EXPECT_GT (largest, 0.0f);
        // Echo Mix 0 leaves channel 0 of effectBuffer silent.
        if (c.echoMix == 0.0f)
            for (int k = 0; k < 256; ++k)
                ASSERT_EQ (fx.getSample (0, k), 0.0f);
        if (c.reverbMix == -5.0f) // wet level 0: the reverb passes only its dry share (juce::Reverb scales it by 2)
            for (int k = 0; k < 256; ++k)
                ASSERT_NEAR (fx.getSample (2, k), 2.0f * mix.getSample (0, k), 1e-6f);
    }
}

// Meter 0 first reads about the level of a held note, then falls 20 dB per second in silence down
// to -60 dB.
TEST (MirelRig, MetersFallTwentyDecibelsPerSecondToTheFloor)
{
    R r;
    r.plainPatch();
    r.set ("Amp Release", 0.0f);
    r.render (4800, { R::noteOn (0, 69) });
    const float loud = r.processor.meterDb[0].load();
    EXPECT_NEAR (loud, 20.0f * std::log10 (std::tanh (15.0f * 0.5f * 0.0155f * r.processor.trim.load())), 0.3f);

    r.render (4800, { R::noteOff (0, 69) }); // silent after the short release and the reverb's dry path
    const float start = r.processor.meterDb[0].load();
    r.render (24000);
    // 24000 samples at 48 kHz is half a second, so the meter sits 10 dB lower, or at -60 if that
    // comes first.
    EXPECT_NEAR (r.processor.meterDb[0].load(), std::max (start - 10.0f, -60.0f), 0.01f);
    r.render (48000 * 4);
    // Four more seconds is 80 dB of fall, which brings a meter at 0 dB or below to the -60 floor
    // on both sides.
    EXPECT_EQ (r.processor.meterDb[0].load(), -60.0f);
    EXPECT_EQ (r.processor.meterDb[1].load(), -60.0f);
}

// With four output channels only the first two carry sound; channels 2 and 3 are all zeros.
TEST (MirelRig, ExtraOutputChannelsAreSilent)
{
    R r;
    r.plainPatch();
    r.channels = 4;
    const auto out = r.renderChannels (2048, { R::noteOn (0, 60) });
    EXPECT_GT (rms (out[0], 0), 0.01);
    EXPECT_GT (rms (out[1], 0), 0.01);
    EXPECT_EQ (rms (out[2], 0), 0.0);
    EXPECT_EQ (rms (out[3], 0), 0.0);
}

TEST (MirelRig, OutputStaysFiniteAndBoundedForAnyMidi)
{
    // Every factory program (a few), driven hard with a random score including malformed bytes.
    juce::Random random (7);
    for (const int program : { 0, 17, 42, 77, 127 })
    {
        R r;
        r.processor.setCurrentProgram (program);
        r.processor.trim.store (200.0f); // drive the output stage into tanh
        juce::AudioBuffer<float> block (2, 256);
        float peak = 0.0f;
        for (int b = 0; b < 60; ++b)
        {
            juce::MidiBuffer midi;
            for (int e = 0; e < 8; ++e)
            {
                const juce::uint8 bytes[3] = { (juce::uint8) (0x80 + random.nextInt (0x80)), (juce::uint8) random.nextInt (256),
                                               (juce::uint8) random.nextInt (256) };
                midi.addEvent (bytes, 3, random.nextInt (300));
            }
            r.processor.processBlock (block, midi);
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < 256; ++k)
                {
                    const float y = block.getSample (c, k);
                    ASSERT_TRUE (std::isfinite (y)) << program;
                    // The final tanh keeps every sample within ±1 even at trim 200, and a peak
                    // above 0.5 shows the notes did sound.
                    ASSERT_LE (std::abs (y), 1.0f);
                    peak = std::max (peak, std::abs (y));
                }
        }
        EXPECT_GT (peak, 0.5f) << program;
    }
}

TEST (MirelRig, RandomPatchesStayFinite)
{
    // Any in-range parameter values, the range ends included, with a busy score.
    juce::Random random (11);
    for (int patch = 0; patch < 30; ++patch)
    {
        SCOPED_TRACE (patch);
        R r;
        for (int row = 0; row < kNumParameters; ++row)
        {
            const auto& info = kParameterTable[(size_t) row];
            // Picks 0 and 1 take the range ends and picks 2 and 3 a uniform point between, so each
            // row lands on an end half the time.
            const int pick = random.nextInt (4);
            const float value = pick == 0 ? info.min : pick == 1 ? info.max
                                                                 : info.min + random.nextFloat() * (info.max - info.min);
            r.processor.setParameterByIndex (row, value);
        }
        juce::AudioBuffer<float> block (2, 256);
        for (int b = 0; b < 40; ++b)
        {
            juce::MidiBuffer midi;
            for (int e = 0; e < 4; ++e)
            {
                const int at = random.nextInt (256);
                if (random.nextBool())
                    midi.addEvent (juce::MidiMessage::noteOn (1, random.nextInt (128), (juce::uint8) (1 + random.nextInt (127))), at);
                else
                    midi.addEvent (juce::MidiMessage::noteOff (1, random.nextInt (128)), at);
            }
            // Each block also gets a pitch wheel anywhere in its 14-bit range, controller 1 and
            // channel pressure at random offsets.
            midi.addEvent (juce::MidiMessage::pitchWheel (1, random.nextInt (16384)), random.nextInt (256));
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, random.nextInt (128)), random.nextInt (256));
            midi.addEvent (juce::MidiMessage::channelPressureChange (1, random.nextInt (128)), random.nextInt (256));
            r.processor.processBlock (block, midi);
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < 256; ++k)
                    ASSERT_TRUE (std::isfinite (block.getSample (c, k))) << "block " << b;
        }
        // The meter is checked too, because it is derived from the output and a non-finite sample
        // would show up in it.
        EXPECT_TRUE (std::isfinite (r.processor.meterDb[0].load()));
    }
}
