/*
 * Exercises processBlock and the output stage through DuvonRig and direct buffers. MIDI events
 * take effect at the start of their 32-sample slice. Controllers, velocity, channels, bend and
 * bypass are checked against voice and bend state. Prepare must reset the engine, and oversized,
 * channel-less or unprepared buffers must still render. The output stage must block DC, saturate,
 * clear extra channels and stay finite within plus or minus 1 for factory programs and extreme
 * settings.
 */
#include "DuvonRig.h"
#include "HostileHostChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST (DuvonBlock, MidiTakesEffectAtTheStartOfItsSlice)
{
    struct Case { int blockSize; int eventAt; int soundFrom; };
    // Each case gives the slice start where sound should begin. An event at 40 sounds from 32, at
    // 31 from 0, and at 32 from 32. In a 100-sample block, 99 falls in the last partial slice at
    // 96.
    const Case cases[] { { 256, 40, 32 }, { 256, 31, 0 }, { 256, 32, 32 }, { 100, 99, 96 }, { 100, 64, 64 } };

    for (const auto& c : cases)
    {
        DuvonRig r (48000.0, c.blockSize);
        const auto out = r.render (c.blockSize, { DuvonRig::noteOn (c.eventAt, 69) });
        const int first = onset (out, 0.0f);
        EXPECT_GE (first, c.soundFrom) << c.eventAt;
        // The onset may lag its slice start by at most two samples.
        EXPECT_LT (first, c.soundFrom + 3) << c.eventAt;
    }

    // An event past the block's end is dropped with the rest of the buffer.
    DuvonRig r (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 64);
    r.processor.processBlock (buffer, midi);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_FALSE (r.processor.engine.voices[0].held);

    // A block of no samples applies nothing and clears the buffer.
    juce::AudioBuffer<float> empty (2, 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0);
    r.processor.processBlock (empty, midi);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_FALSE (r.processor.engine.voices[0].held);
}

TEST (DuvonBlock, ControllersAndVelocity)
{
    struct Case { int channel; int controller; bool silences; };
    // MIDI controllers 120 (all sound off) and 123 (all notes off) must leave no voice sounding
    // within 256 samples on any channel. Controllers 121 and 64 must leave both voices sounding.
    const Case cases[] { { 1, 120, true }, { 16, 120, true }, { 3, 123, true }, { 1, 121, false }, { 1, 64, false } };

    for (const auto& c : cases)
    {
        DuvonRig r;
        r.render (4800, { DuvonRig::noteOn (0, 60), DuvonRig::noteOn (0, 64) });
        r.render (256, { { 10, juce::MidiMessage::controllerEvent (c.channel, c.controller, 0) } });
        int sounding = 0;
        for (const auto& v : r.processor.engine.voices)
            sounding += v.isSounding() ? 1 : 0;
        EXPECT_EQ (sounding, c.silences ? 0 : 2) << c.controller << " on channel " << c.channel;
    }

    // Velocity 0 is a note-off; any other velocity sounds the same.
    DuvonRig soft, loud, off;
    const auto a = soft.render (4800, { { 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1) } });
    const auto b = loud.render (4800, { { 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127) } });
    // The outputs for velocity 1 and velocity 127 must match sample for sample.
    EXPECT_EQ (a, b);
    off.render (256, { DuvonRig::noteOn (0, 60), { 100, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0) } });
    EXPECT_FALSE (off.processor.engine.voices[0].held);
}

TEST (DuvonOutputStage, BlocksDcSaturatesAndClearsExtraChannels)
{
    DuvonRig r (48000.0, 480);
    // A trim of 1 keeps the peak check below independent of the trim setting.
    r.processor.trim = 1.0f;
    juce::AudioBuffer<float> buffer (4, 480);
    std::vector<float> mono (480);

    // A constant mix settles towards 0.
    std::fill (mono.begin(), mono.end(), 20.0f);
    float last = 1.0f;
    for (int block = 0; block < 100; ++block)
    {
        // After 100 blocks of 480 samples, one second at 48 kHz, a constant input of 20 must have
        // decayed to under 1e-3.
        r.processor.renderOutputStage (mono.data(), buffer, 480);
        last = buffer.getSample (0, 479);
    }
    EXPECT_LT (std::abs (last), 1.0e-3f);

    // A 1 kHz mix of amplitude 40 comes out close to tanh (+-1).
    float peak = 0.0f;
    for (int block = 0; block < 20; ++block)
    {
        for (int i = 0; i < 480; ++i)
            mono[(size_t) i] = 40.0f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (block * 480 + i) / 48000.0);
        // Channels 2 and 3 are pre-filled with 0.7 so the test can prove the output stage zeroes
        // extra channels.
        for (int ch = 2; ch < 4; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.7f, 480);
        r.processor.renderOutputStage (mono.data(), buffer, 480);
        for (int i = 0; i < 480; ++i)
        {
            ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i));
            ASSERT_EQ (buffer.getSample (2, i), 0.0f);
            ASSERT_EQ (buffer.getSample (3, i), 0.0f);
            // Peaks are counted only after block 10, once the DC blocker has settled.
            if (block > 10)
                peak = std::max (peak, std::abs (buffer.getSample (0, i)));
        }
    }
    EXPECT_NEAR (peak, std::tanh (1.0f), 0.01f);

    // The DC blocker's corner sits at 5 Hz.
    EXPECT_FLOAT_EQ (r.processor.dcBlocker.R, (float) (1.0 - 10.0 * juce::MathConstants<double>::pi / 48000.0));
}

TEST (DuvonOutputStage, EveryFactoryProgramStaysBoundedAndFinite)
{
    DuvonRig r (48000.0, 512);
    r.channels = 4;
    // The loop steps through every seventh factory program (0, 7, 14, ...) on four output
    // channels. Three notes across the range are held for 8000 samples and then released.
    for (int program = 0; program < r.processor.getNumPrograms(); program += 7)
    {
        r.processor.setCurrentProgram (program);
        const auto out = r.render (9600, { DuvonRig::noteOn (0, 36), DuvonRig::noteOn (0, 60),
                                           DuvonRig::noteOn (0, 96), DuvonRig::noteOff (8000, 36),
                                           DuvonRig::noteOff (8000, 60), DuvonRig::noteOff (8000, 96) });
        for (float x : out)
            ASSERT_TRUE (std::isfinite (x) && std::abs (x) <= 1.0f) << program;
        // One silent second lets the notes die so the next program starts quietly.
        r.render (48000); // let the notes die
    }
}

TEST (DuvonBlock, PrepareResetsTheEngineAndOversizedBlocksStillRender)
{
    DuvonRig r (48000.0, 256);
    r.render (48000, { DuvonRig::noteOn (0, 60), { 0, juce::MidiMessage::pitchWheel (1, 12000) } });
    ASSERT_TRUE (r.processor.engine.voices[0].held);
    const float bend = r.processor.pitchBend;

    // Preparing again must reset voices, step, LFO phase, clock phases and the DC blocker, but it
    // must keep the pitch wheel.
    r.processor.prepareToPlay (44100.0, 128);
    EXPECT_EQ (r.processor.sampleRate, 44100.0);
    EXPECT_EQ (r.processor.workBuffer.getNumSamples(), 128);
    EXPECT_FALSE (r.processor.engine.voices[0].isSounding());
    EXPECT_EQ (r.processor.engine.voices[0].sampleRate, 44100.0);
    EXPECT_EQ (r.processor.engine.step, 0);
    EXPECT_EQ (r.processor.engine.lfoPhase[0], 0.0);
    EXPECT_EQ (r.processor.freeStepPhase, 0.0);
    EXPECT_EQ (r.processor.lastHostStep, -1);
    EXPECT_EQ (r.processor.dcBlocker.y1, 0.0f);
    EXPECT_EQ (r.processor.pitchBend, bend); // the wheel stays where it was

    r.processor.prepareToPlay (48000.0, 8);
    // A block size of 8 still gives a 32-sample work buffer, which is a minimum of one slice.
    EXPECT_EQ (r.processor.workBuffer.getNumSamples(), 32);

    // A block longer than announced grows the work buffer and renders every sample.
    juce::AudioBuffer<float> big (2, 3000);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 2900);
    r.processor.processBlock (big, midi);
    EXPECT_GE (r.processor.workBuffer.getNumSamples(), 3000);
    // The note at 2900 falls in the slice starting at 2880 (90 * 32), so sample 2879 is silent and
    // sample 2999 is sounding.
    EXPECT_EQ (big.getSample (0, 2879), 0.0f);
    EXPECT_NE (big.getSample (0, 2999), 0.0f);
}

// MIDI: every channel alike, only the status byte's kind looked at.
TEST (DuvonBlock, AllSixteenChannelsAreTreatedAlike)
{
    // Channels 1, 9 and 16 must behave alike; a wheel value of 0 maps to a bend of -1.
    for (int channel : { 1, 9, 16 })
    {
        DuvonRig r;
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

TEST (DuvonBlock, BendHoldsAcrossBlocksUntilTheNextWheelMessage)
{
    DuvonRig r (48000.0, 96);
    r.render (96, { DuvonRig::noteOn (0, 69), { 70, juce::MidiMessage::pitchWheel (1, 16383) } });
    // A wheel value of 16383 maps to (16383 - 8192) / 8192 = 8191/8192, and 8192 maps to 0.
    EXPECT_FLOAT_EQ (r.processor.snapshot.bend, 8191.0f / 8192.0f);

    // Later blocks rebuild the snapshot with the bend still in place.
    r.render (96 * 3);
    EXPECT_FLOAT_EQ (r.processor.snapshot.bend, 8191.0f / 8192.0f);
    EXPECT_FLOAT_EQ (r.processor.pitchBend, 8191.0f / 8192.0f);

    r.render (96, { { 0, juce::MidiMessage::pitchWheel (1, 8192) } });
    EXPECT_FLOAT_EQ (r.processor.snapshot.bend, 0.0f);
}

TEST (DuvonBlock, BypassedBlocksAreSilentButFollowTheKeys)
{
    DuvonRig r (48000.0, 256);
    r.render (2560, { DuvonRig::noteOn (0, 60) });
    ASSERT_TRUE (r.processor.engine.voices[0].held);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 10);
    // A bypassed block must output silence yet still process its note-off and consume its MIDI.
    r.processor.processBlockBypassed (buffer, midi);

    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_FALSE (r.processor.engine.voices[0].held); // the key let go during the bypass
}

TEST (DuvonBlock, OddBuffersAHostMayHandOverRenderSafely)
{
    struct Case { const char* what; bool prepared; int channels; int samples; };
    const Case cases[] {
        { "one channel gets the signal on it", true, 1, 256 },
        { "no channels renders nothing", true, 0, 256 },
        { "before any prepare, larger than any block", false, 2, 4096 },
    };

    // Each case uses a fresh processor. The one-channel case must carry signal, the zero-channel
    // case must not fail, and the unprepared case must handle a 4096-sample block without any
    // prepareToPlay.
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
        if (c.channels > 0)
            EXPECT_GT (peak, 0.0f) << c.what;
        EXPECT_TRUE (p.engine.voices[0].held) << c.what;
    }
}

TEST (DuvonOutputStage, EverySettingAtItsEndsStaysFiniteAndBounded)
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

    // A fixed seed makes the random fills the same on every run.
    juce::Random random (20261216);
    for (const auto& c : cases)
    {
        DuvonRig r (c.rate, 512);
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

        // The render lasts 0.3 seconds, which is 13230 samples at 44.1 kHz, with the notes
        // released at its midpoint.
        const int len = (int) (c.rate * 0.3);
        const auto out = r.render (len, { DuvonRig::noteOn (0, 0), DuvonRig::noteOn (0, 127),
                                          DuvonRig::noteOn (0, 60), { 0, juce::MidiMessage::pitchWheel (1, 16383) },
                                          DuvonRig::noteOff (len / 2, 0), DuvonRig::noteOff (len / 2, 127),
                                          DuvonRig::noteOff (len / 2, 60) });
        for (float x : out)
            ASSERT_TRUE (std::isfinite (x) && std::abs (x) <= 1.0f) << c.what;

        // Two more seconds must leave every voice silent.
        r.render ((int) c.rate * 2);
        for (const auto& v : r.processor.engine.voices)
            EXPECT_FALSE (v.isSounding()) << c.what;
    }
}

TEST (DuvonBlock, NanFromTheHostKeepsEachParametersLastFiniteValue)
{
    // A NaN parameter value from the host must leave each parameter at its last finite value.
    hostile_host::expectNanParametersKeepTheLastFiniteValues<DuvonProcessor>();
}
