/*
 * Checks edge cases of the synthesizer processor and its editor: the state a new processor starts
 * in, how the voice bank handles notes, pedals and glide, how blocks pass through the voice mix,
 * effects and output stage, how controls react to presses and host changes, the wavetables and
 * per-voice noise seeds, and saved state and bank files. Most tests drive the MirelRender helper
 * `R`: they set parameters by name, render blocks with timed MIDI events, then read the
 * processor's fields directly, such as `voiceBank`, `voiceMixBuffer`, `effectBuffer` and
 * `modulationBuffer`. The control tests use `EditorFixture`'s processor, panel and recording host
 * instead of the render helper.
 */
#include "EditorTestSupport.h"
#include "MirelRenderHelper.h"

#include <BinaryData.h>
#include "HostileHostChecks.h"

#include <gtest/gtest.h>

namespace
{
using R = MirelRender;

// Counts the busy voices that play `key` with the given gate. A released voice keeps its note
// until it is freed, so `gated` false counts voices still sounding their release, while true
// counts held ones.
int voicesOnKey (const MirelProcessor& p, int key, bool gated)
{
    int count = 0;
    for (const auto& v : p.voiceBank.voices)
        count += (! v.isFree() && v.note == key && v.gate == gated) ? 1 : 0;
    return count;
}

// Decodes embedded resource bytes into text and splits it into lines, so the starting state is
// checked against the raw resource and not against the processor's own parser.
juce::StringArray resourceLines (const char* data, int size)
{
    return juce::StringArray::fromLines (juce::String::createStringFromData (data, size));
}
}

//==============================================================================
// A new processor, read against the embedded resources themselves.

TEST (MirelEdgeShell, NewProcessorStartsOnTheFirstLinesOfTheResources)
{
    auto programs = resourceLines (BinaryData::factory_csv, BinaryData::factory_csvSize);
    programs.removeEmptyStrings();
    const auto trims = resourceLines (BinaryData::trims_factory_txt, BinaryData::trims_factory_txtSize);
    ASSERT_FALSE (programs.isEmpty());
    ASSERT_FALSE (trims.isEmpty());
    // The row is split on every comma with no quote characters: field 0 is the program name and
    // field `row + 1` holds parameter `row`, which is why there are `kNumParameters + 1` fields.
    const auto fields = juce::StringArray::fromTokens (programs[0], ",", "");
    ASSERT_EQ (fields.size(), kNumParameters + 1);

    MirelProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), programs.size());
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), fields[0]);
    EXPECT_EQ (processor.trim.load(), (float) trims[0].getDoubleValue());

    // Every row, the two globals included, holds program 0's field.
    for (int row = 0; row < kNumParameters; ++row)
    {
        // The tolerance scales with the row's range: for a 0..6 row it is 6e-5. That leaves room
        // for text-to-float rounding without hiding a wrong field.
        const auto& info = kParameterTable[(size_t) row];
        EXPECT_NEAR (processor.rawParameters[(size_t) row]->load(), (float) fields[row + 1].getDoubleValue(),
                     1.0e-5f * (info.max - info.min))
            << info.name;
    }
    for (const char* global : { "Portamento", "Note Priority" })
    {
        // `ASSERT_GE` stops the test before a not-found row (negative) could index
        // `kParameterTable`.
        const int row = MirelProcessor::findParameterRow (global);
        ASSERT_GE (row, 0) << global;
        EXPECT_TRUE (kParameterTable[(size_t) row].isGlobal) << global;
    }
}

//==============================================================================
// Note handling through the processor.

TEST (MirelEdgeVoiceBank, OneNoteOffReleasesEveryVoiceOfItsKey)
{
    R r;
    r.plainPatch();
    // A long release keeps the released voices busy through the second render, so they can be
    // counted with their gate off.
    r.set ("Amp Release", 10.0f);
    // Key 60 is struck twice while it is held. Each strike takes its own voice, so one key ends up
    // with two gated voices before the note-off.
    r.render (1024, { R::on (0, 60), R::on (64, 60), R::on (128, 64) });
    EXPECT_EQ (voicesOnKey (r.processor, 60, true), 2);

    // A single note-off for key 60 must release both of its voices, not only the newest.
    r.render (256, { R::off (0, 60) });
    EXPECT_EQ (voicesOnKey (r.processor, 60, true), 0);
    EXPECT_EQ (voicesOnKey (r.processor, 60, false), 2); // both still sound their release
    EXPECT_EQ (voicesOnKey (r.processor, 64, true), 1);
    for (const auto& v : r.processor.voiceBank.voices)
        if (v.note == 60 && ! v.isFree())
            EXPECT_EQ (v.ampEnvelope.stage, mirel::Envelope::releaseStage);
}

// Pitch rises by one per twelve keys: 69 is 5, 81 is 6 and 57 is 4. Each pitch is read right after
// the note-on, before any samples run, so a glide shows up as the starting pitch 5 and no glide as
// the target 6. The cases put the glide threshold between portamento 0.01 and 0.02.
TEST (MirelEdgeVoiceBank, FreeVoiceGlidesFromTheBanksPreviousNote)
{
    // Keys 69 and 81: pitches 5 and 6. The second note takes a free voice.
    struct Case { float portamento; bool glides; };
    const Case cases[] = { { 0.0f, false }, { 0.01f, false }, { 0.02f, true }, { 5.0f, true }, { 10.0f, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.portamento);
        R r;
        r.plainPatch();
        r.set ("Portamento", c.portamento);
        r.render (256); // the block reads the parameters

        const auto& voices = r.processor.voiceBank.voices;
        // `handleMidiMessage` is called outside a block, so the portamento it uses is the value
        // read by the preceding render.
        r.processor.handleMidiMessage (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100));
        EXPECT_EQ (voices[0].note, 69);
        EXPECT_FLOAT_EQ (voices[0].pitch, 5.0f); // the first note after preparation never glides

        r.render (256);
        r.processor.handleMidiMessage (juce::MidiMessage::noteOn (1, 81, (juce::uint8) 100));
        // Voice 0 still holds key 69, so the new key takes the next free voice, index 1.
        ASSERT_EQ (voices[1].note, 81);
        EXPECT_FLOAT_EQ (voices[1].pitch, c.glides ? 5.0f : 6.0f);

        // Preparing again forgets the previous note.
        r.processor.prepareToPlay (48000.0, 256);
        r.render (256);
        r.processor.handleMidiMessage (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100));
        // Every gated voice on key 57 is checked because the test does not fix which voice takes
        // the note after re-preparation. Pitch 4 means it started at its own key, with no glide
        // from 81.
        for (const auto& v : voices)
            if (v.note == 57 && v.gate)
                EXPECT_FLOAT_EQ (v.pitch, 4.0f);
    }
}

TEST (MirelEdgeVoiceBank, ReleasesOfKeysNoVoicePlaysChangeNothing)
{
    // A note-off for an unplayed key, and a pedal lifted with nothing queued, leave the sound as it was.
    R plain, touched;
    // Both renderers get the same patch, so any difference in output can only come from the extra
    // events.
    for (R* r : { &plain, &touched })
    {
        r->plainPatch();
        r->set ("Amp Release", 5.0f);
    }
    const std::vector<R::Event> common = { R::on (0, 60), R::on (0, 67) };
    auto extra = common;
    // These are note-offs for keys that were never struck (61, 127, 0) and a pedal press and lift
    // at 500 and 700. Keys 60 and 67 stay held throughout, so no key is queued while the pedal is
    // down.
    for (const auto& e : { R::off (300, 61), R::off (300, 127), R::cc (500, 64, 127), R::cc (700, 64, 0), R::off (900, 0) })
        extra.push_back (e);

    // The outputs must match bit for bit, which is why `ASSERT_EQ` is used and not a tolerance.
    const auto a = plain.render (2048, common);
    const auto b = touched.render (2048, extra);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 2048; ++n)
            ASSERT_EQ (a.getSample (c, n), b.getSample (c, n)) << "channel " << c << " sample " << n;
    EXPECT_EQ (touched.processor.voiceBank.countGated(), 2);
    EXPECT_TRUE (touched.processor.sustainedKeys.empty());
}

// In mono mode with last-note priority, each key keeps its own velocity, scaled to 0..10 as `v /
// 127 * 10`. Velocity 40 gives about 3.15.
TEST (MirelEdgeVoiceBank, MonoRepeatsAndReturnsKeepTheirKeysVelocity)
{
    struct Case { const char* what; bool retrigger; };
    const Case cases[] = { { "legato", false }, { "retrigger", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        R r;
        r.plainPatch();
        r.set ("Mono/Poly", 0.0f);
        r.set ("Note Priority", 3.0f); // Last
        r.set ("Mono Retrigger", c.retrigger ? 10.0f : 0.0f);
        r.set ("Amp Attack", 3.0f);
        r.set ("Amp Sustain", 5.0f);
        const auto& voice = r.processor.voiceBank.voices[0];

        // A second note-on of the only held key: it already sounds, so nothing restarts.
        r.render (9000, { R::on (0, 60, 127) });
        ASSERT_NE (voice.ampEnvelope.stage, mirel::Envelope::attack);
        // The voice's age is kept: if it stays the same, the repeat strike did not reassign the
        // voice, and the new velocity only updated `keyVelocity`.
        const auto age = voice.age;
        r.render (256, { R::on (0, 60, 40) });
        EXPECT_NE (voice.ampEnvelope.stage, mirel::Envelope::attack);
        EXPECT_EQ (voice.age, age);
        EXPECT_FLOAT_EQ (r.processor.voiceBank.keyVelocity[60], 40.0f / 127.0f * 10.0f);

        // A newer key plays with its velocity; releasing it returns to 60 with 60's own.
        r.render (9000, { R::on (0, 64, 20) });
        EXPECT_EQ (voice.note, 64);
        EXPECT_FLOAT_EQ (voice.velocity, 20.0f / 127.0f * 10.0f);
        r.render (256, { R::off (0, 64) });
        EXPECT_EQ (voice.note, 60);
        // The voice returns to key 60 with 40, the velocity of 60's latest strike, and not 127 or
        // 64's 20. Only with retrigger does the return restart the attack.
        EXPECT_FLOAT_EQ (voice.velocity, 40.0f / 127.0f * 10.0f);
        EXPECT_EQ (voice.ampEnvelope.stage == mirel::Envelope::attack, c.retrigger);
    }
}

TEST (MirelEdgeVoiceBank, SustainPedalThreshold)
{
    struct Case { int value; bool down; };
    // Cases on both sides of the threshold: 63 lifts the pedal and 64 keeps it down.
    const Case cases[] = { { 0, false }, { 63, false }, { 64, true }, { 127, true } };
    for (const auto& c : cases)
    {
        R r;
        r.plainPatch();
        // The pedal is first pressed with 127, so each case tests whether its value lifts the
        // pedal, not whether it presses it.
        r.render (256, { R::cc (0, 64, 127), R::cc (10, 64, c.value) });
        EXPECT_EQ (r.processor.sustainPedal, c.down) << c.value;
        // The key is released while the pedal is down, so its voice stays gated only if the pedal
        // value held.
        r.render (256, { R::on (0, 60), R::off (100, 60) });
        EXPECT_EQ (r.processor.voiceBank.countGated(), c.down ? 1 : 0) << c.value;
    }
}

namespace
{
// Power of one frequency in channel 0 from sample `from` on (Goertzel).
double powerAt (const juce::AudioBuffer<float>& b, double rate, double frequency, int from)
{
    // Goertzel recursion: `w` is the frequency in radians per sample and `c` is `2 cos w`. Each
    // step computes `s0 = x + c s1 - s2`, and the final `s1² + s2² - c s1 s2` is the squared
    // magnitude at that exact frequency, which need not fall on an FFT bin. The result is
    // unnormalised, so the tests compare only ratios taken over the same span.
    const double w = 2.0 * M_PI * frequency / rate, c = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;
    for (int n = from; n < b.getNumSamples(); ++n)
    {
        const double s0 = b.getSample (0, n) + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}
}

TEST (MirelEdgeVoiceBank, SyncedOsc2RepeatsAtOsc1sPeriod)
{
    // Osc 2 alone, a sine tuned away from Osc 1: with sync its cycle restarts at each of
    // Osc 1's cycles, so the sound repeats at Osc 1's 440 Hz and its own frequency is gone.
    const auto play = [] (bool sync)
    {
        R r;
        r.plainPatch();
        r.set ("Mix 1 Level", 0.0f);
        r.set ("Mix 2 Level", 10.0f);
        r.set ("Osc 2 Wave", 0.0f);
        r.set ("Osc 2 Voices", 1.0f);
        r.set ("Osc 2 Tune Range", 2.0f); // free
        r.set ("Osc 2 Tune", 0.25f);      // a quarter octave up
        r.set ("Osc 2 Sync", sync ? 10.0f : 0.0f);
        // 52800 samples, analysed from sample 4800 on, which skips the note's first 0.1 s at 48
        // kHz.
        return r.render (48000 + 4800, { R::on (0, 69) });
    };
    const auto free = play (false);
    // Osc 2's own frequency is measured and not taken from the tune setting. The next line
    // requires it to be more than 20 Hz away from 440, so the two Goertzel probes measure clearly
    // separate frequencies.
    const double own = measureFrequency (free, 48000.0, 4800);
    ASSERT_GT (std::abs (own - 440.0), 20.0);
    EXPECT_GT (powerAt (free, 48000.0, own, 4800), 100.0 * powerAt (free, 48000.0, 440.0, 4800));

    const auto synced = play (true);
    EXPECT_GT (rmsOf (synced, 4800), 1.0e-3);
    // When synced, the RMS check rules out silence, and the own-frequency power must fall below 1%
    // of the 440 Hz power, the reverse of the free case's factor of 100.
    EXPECT_LT (powerAt (synced, 48000.0, own, 4800), 0.01 * powerAt (synced, 48000.0, 440.0, 4800));
}

TEST (MirelEdgeVoiceBank, DryEnsembleReturnAddsItsSendToTheDirectSum)
{
    // "Ensemble Mix" 0 returns the send itself: send x 0.1 x return x 0.1 of the channel, added directly.
    struct Case { float send, ret; double factor; };
    // The expected factor is `1 + send/10 × return/10`: (10, 10) gives 2, (10, 5) and (5, 10) give
    // 1.5, and a zero on either side gives 1, the plain mix.
    const Case cases[] = { { 10.0f, 10.0f, 2.0 }, { 10.0f, 5.0f, 1.5 }, { 5.0f, 10.0f, 1.5 }, { 0.0f, 10.0f, 1.0 }, { 10.0f, 0.0f, 1.0 } };
    R reference;
    reference.plainPatch();
    // The reference plays the same note for the same 19 blocks, so its last block lines up sample
    // for sample with each case's last block.
    const auto plain = reference.render (19 * 256, { R::on (0, 69) });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.send) + " " + juce::String (c.ret));
        R r;
        r.plainPatch();
        r.set ("Mix 1 Ensemble Send", c.send);
        r.set ("Ensemble Return", c.ret);
        r.set ("Ensemble Mix", 0.0f);
        r.set ("Ensemble Return Route", 0.0f); // direct
        const auto out = r.render (19 * 256, { R::on (0, 69) });
        // Before the output stage's tanh: compare the voice mixes of the last block.
        const auto& mix = r.processor.voiceMixBuffer;
        const auto& base = reference.processor.voiceMixBuffer;
        double largest = 0.0;
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < 256; ++k)
            {
                ASSERT_NEAR (mix.getSample (side, k), c.factor * base.getSample (side, k), 1.0e-4) << side << " " << k;
                largest = std::max (largest, (double) std::abs (base.getSample (side, k)));
            }
        // A peak above 0.1 makes sure the factor was checked on a sounding note, not on
        // near-silence, where any factor would pass.
        EXPECT_GT (largest, 0.1);
        EXPECT_GT (rmsOf (out, 2400), 0.5 * rmsOf (plain, 2400));
    }
}

//==============================================================================
// Block processing.

TEST (MirelEdgeBlocks, BlockLongerThanPreparedRendersLikePreparedBlocks)
{
    // Prepared for 64 samples, handed 4096 at once: the work buffers grow and the sound is the same.
    struct Case { const char* what; float lfoToPitch; float echoMix; };
    const Case cases[] = { { "plain", 0.0f, 0.0f }, { "LFO and echo", 20.0f, 6.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Both renderers are prepared for 64 samples. `large` is given a 4096-sample block, so its
        // single call is far longer than the size it was prepared for.
        R small (48000.0, 64), large (48000.0, 64);
        large.blockSize = 4096;
        for (R* r : { &small, &large })
        {
            r->plainPatch();
            r->set ("LFO 1 > Osc 1 Pitch", c.lfoToPitch);
            r->set ("Echo Mix", c.echoMix);
            r->set ("Echo Time", 0.01f);
        }
        const std::vector<R::Event> notes = { R::on (0, 60), R::on (0, 64) };
        const auto a = small.render (4096, notes);
        const auto b = large.render (4096, notes);
        double peak = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 4096; ++n)
            {
                // The finiteness check comes first, so a buffer grown wrongly is reported as a
                // non-finite sample at its position.
                ASSERT_TRUE (std::isfinite (b.getSample (ch, n)));
                ASSERT_NEAR (a.getSample (ch, n), b.getSample (ch, n), 1.0e-4f) << "channel " << ch << " sample " << n;
                peak = std::max (peak, (double) std::abs (b.getSample (ch, n)));
            }
        EXPECT_GT (peak, 1.0e-3);
    }
}

TEST (MirelEdgeBlocks, DryEffectsHoldTheVoiceMixTwice)
{
    // "Echo Mix" 0 and "Reverb Mix" -5: no echo, and the reverb gives only its dry share,
    // so the stage sees the voice mix once directly and once more through the reverb.
    // The dry share is the reverb's own dry gain at dry level 1, measured on a constant input.
    juce::Reverb reference;
    reference.setSampleRate (48000.0);
    juce::Reverb::Parameters settings;
    settings.wetLevel = 0.0f;
    settings.dryLevel = 1.0f;
    reference.setParameters (settings);
    // The reverb's dry gain is measured and not assumed: a constant input is run long enough for
    // the reverb's internal gain smoothing to settle, and the last sample is read.
    std::vector<float> ones (4096, 1.0f), others (4096, 1.0f);
    reference.processStereo (ones.data(), others.data(), 4096);
    const float dryGain = ones.back();
    ASSERT_GT (dryGain, 0.5f);

    R r (48000.0, 256);
    r.plainPatch();
    r.set ("Echo Mix", 0.0f);
    r.set ("Reverb Mix", -5.0f);
    r.set ("Mix 1 Pan", -2.0f);
    r.render (4096, { R::on (0, 62) });
    // The trim and a copy of the output DC blockers are taken just before the checked block. Each
    // copied blocker starts from the same state as the processor's, so running the expected sum
    // through the copy reproduces that block's output stage.
    const float trim = r.processor.trim.load();
    auto blockers = r.processor.outputDcBlockers;

    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;
    // `processBlock` is called directly on one 256-sample block, so `voiceMixBuffer` and
    // `effectBuffer` belong to exactly the samples in `block`.
    r.processor.processBlock (block, midi);
    const auto& mix = r.processor.voiceMixBuffer;
    double level = 0.0;
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 256; ++k)
        {
            const float dry = mix.getSample (side, k);
            // Channels 0 and 1 of `effectBuffer` hold the echo's output and channels 2 and 3 the
            // reverb's. With the echo at mix 0 its channels must be exactly zero, and the reverb's
            // must equal the voice mix times `dryGain`.
            ASSERT_EQ (r.processor.effectBuffer.getSample (side, k), 0.0f) << "no echo";
            ASSERT_NEAR (r.processor.effectBuffer.getSample (2 + side, k), dry * dryGain, 1.0e-4f) << "no wet reverb";
            const float sum = dry + r.processor.effectBuffer.getSample (2 + side, k);
            // The output stage as this test reconstructs it: voice mix plus reverb output, scaled
            // by `trim × 0.0155`, DC-blocked, then passed through `tanh`.
            const float expected = std::tanh (blockers[(size_t) side].process (sum * (trim * 0.0155f)));
            ASSERT_NEAR (block.getSample (side, k), expected, 1.0e-6f) << "side " << side << " sample " << k;
            level += std::abs (dry);
        }
    // A summed level above 1 shows the comparison covered a sounding note.
    EXPECT_GT (level, 1.0);
}

TEST (MirelEdgeBlocks, KeysInjectedThroughTheKeyboardStateSound)
{
    R r;
    r.plainPatch();
    // The note enters only through `keyboardState`, without MIDI. Velocity 1.0 must become
    // `keyVelocity` 10, the top of the 0..10 scale.
    r.processor.keyboardState.noteOn (1, 60, 1.0f);
    r.render (256);
    EXPECT_EQ (voicesOnKey (r.processor, 60, true), 1);
    EXPECT_FLOAT_EQ (r.processor.voiceBank.keyVelocity[60], 10.0f);
    r.processor.keyboardState.noteOff (1, 60, 0.0f);
    r.render (256);
    EXPECT_EQ (voicesOnKey (r.processor, 60, true), 0);
}

TEST (MirelEdgeBlocks, PreparingAgainRestartsTheSoundButKeepsControllersAndMeters)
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
    const std::vector<R::Event> notes = { R::on (2048, 60), R::on (2088, 67), R::off (5000, 60) };
    // The first run starts from the helper's freshly prepared processor. The last check compares
    // the run after re-preparation against it.
    const auto first = r.render (8000, notes);

    // Controllers and a queued key, then a second preparation mid-sound.
    r.render (128, { R::cc (0, 1, 127), R::cc (0, 64, 127), R::on (0, 72), R::off (10, 72),
                     { 20, juce::MidiMessage::pitchWheel (1, 12000) }, { 20, juce::MidiMessage::channelPressureChange (1, 90) } });
    ASSERT_FALSE (r.processor.sustainedKeys.empty());
    const float wheel = r.processor.modWheel, bend = r.processor.pitchBend, pressure = r.processor.channelPressure;
    const float meterLeft = r.processor.meterDb[0].load(), meterRight = r.processor.meterDb[1].load();
    // Re-preparation keeps controllers, pedal and meters, clears the queued keys even though the
    // pedal is still down, and frees every voice.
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
    r.render (128, { R::cc (0, 1, 0), R::cc (0, 64, 0), { 0, juce::MidiMessage::pitchWheel (1, 8192) },
                     { 0, juce::MidiMessage::channelPressureChange (1, 0) } });
    r.processor.prepareToPlay (48000.0, 128);
    const auto again = r.render (8000, notes);
    EXPECT_GT (rmsOf (again, 2048), 1.0e-3);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 8000; ++n)
            ASSERT_EQ (first.getSample (c, n), again.getSample (c, n)) << "channel " << c << " sample " << n;
}

namespace
{
// A play head that reports whatever position the test stores, including a position with no tempo.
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

TEST (MirelEdgeBlocks, StoppedHostGivesItsTempoButNotItsPosition)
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
    // The stopped host's ppq of 7.5 is ignored: after 256 samples the beat position is 256 /
    // 48000, counted from zero at 60 bpm.
    const double beat = r.processor.beatPosition;
    EXPECT_NEAR (beat, 256.0 / 48000.0, 1e-9);
    // At 60 bpm a beat is 48000 samples. Counting starts after the first 256-sample render, so
    // beats 1 and 2 fall at 48000 - 256 = 47744 and 96000 - 256 = 95744.
    EXPECT_EQ (sampleHoldSteps (r, 96256), (std::vector<int> { 47744, 95744 }));

    // Without a play head the default tempo is back: the host's tempo was not kept.
    r.processor.setPlayHead (nullptr);
    const double before = r.processor.beatPosition;
    r.render (4800);
    // 4800 samples advance 0.2 beats, so the default tempo is 2 beats per second.
    EXPECT_NEAR (r.processor.beatPosition - before, 4800.0 * 2.0 / 48000.0, 1e-9);

    // A position without a tempo keeps the default tempo too.
    juce::AudioPlayHead::PositionInfo bare;
    bare.setIsPlaying (false);
    host.position = bare;
    r.processor.setPlayHead (&host);
    const double start = r.processor.beatPosition;
    r.render (4800);
    EXPECT_NEAR (r.processor.beatPosition - start, 4800.0 * 2.0 / 48000.0, 1e-9);
    // Clears the pointer to the stack-local host before the test ends.
    r.processor.setPlayHead (nullptr);
}

//==============================================================================
// Controls.

namespace
{
using EditorTest::EditorFixture;
struct MirelEdgeControls : EditorFixture {};
}

TEST_F (MirelEdgeControls, PressOutsideEveryCellOrBarOpensNoGesture)
{
    using namespace EditorTest;
    struct Case { const char* kind; int x, y; juce::Point<float> press; };
    // Each case locates the control of a kind at panel position (x, y). The press point is in that
    // control's own coordinates and lies outside every cell, which `cellIndexAt` confirms by
    // returning -1.
    const Case cases[] = {
        { "matrix", 289, 341, { 100.0f, 40.0f } },  // right of the pan matrix's five columns
        { "matrix", 289, 341, { 30.0f, 198.0f } },  // below its eleventh line
        { "matrix", 69, 341, { 221.0f, 10.0f } },   // right of the main matrix
        { "levels", 530, 35, { 219.0f, 16.0f } },   // right of the sixteenth bar
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.kind) + " " + juce::String (c.press.x) + "," + juce::String (c.press.y));
        auto* control = findControl (panel, c.kind, c.x, c.y);
        ASSERT_NE (control, nullptr);
        ASSERT_EQ (control->cellIndexAt (c.press.toInt()), -1);

        std::vector<float> before;
        for (auto* value : processor.rawParameters)
            before.push_back (value->load());
        host.events.clear();

        // Press, drag 60 px left and 40 px up, then release: a full gesture that must neither
        // notify the host nor change any parameter from the snapshot.
        const juce::ModifierKeys held (juce::ModifierKeys::leftButtonModifier);
        control->mouseDown (mouseEvent (*control, c.press, c.press, held));
        control->mouseDrag (mouseEvent (*control, c.press.translated (-60.0f, -40.0f), c.press, held));
        control->mouseUp (mouseEvent (*control, c.press.translated (-60.0f, -40.0f), c.press));

        EXPECT_TRUE (host.events.empty());
        for (int r = 0; r < kNumParameters; ++r)
            ASSERT_EQ (processor.rawParameters[(size_t) r]->load(), before[(size_t) r]) << kParameterTable[(size_t) r].name;
    }
}

TEST_F (MirelEdgeControls, ControlWithoutItsImageDrawsNothingButStillResponds)
{
    using namespace EditorTest;
    const int r = row ("S&H Rate"); // -10..5
    ControlInfo info {};
    // The last matching knob in the table is kept. `info` starts value-initialised, so a null
    // `kind` means no knob drives this row.
    for (const auto& candidate : kControlTable)
        if (juce::String (candidate.kind) == "knob" && candidate.parameterRow == r)
            info = candidate;
    ASSERT_NE (info.kind, nullptr);
    info.imageName = "no_such_image_png";

    ArtControl knob (processor, panel, info);
    EXPECT_FALSE (knob.image.isValid());

    // A transparent picture: if painting without a valid image draws nothing, every pixel's alpha
    // stays 0.
    juce::Image picture (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
    {
        juce::Graphics g (picture);
        knob.paint (g);
    }
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            ASSERT_EQ (picture.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;

    setPlain (processor, r, -10.0f);
    const juce::Point<float> centre (14.0f, 14.0f);
    // Dragging 150 px up from the minimum -10 must reach the maximum 5. A wheel step of -0.1 then
    // lowers it to 4.7, and a double-click returns the row to its default.
    drag (knob, centre, centre.translated (0.0f, -150.0f));
    EXPECT_FLOAT_EQ (plain (processor, r), 5.0f);
    wheel (knob, centre, 0.0f, -0.1f);
    EXPECT_NEAR (plain (processor, r), 4.7f, 1e-4f);
    doubleClick (knob, centre);
    EXPECT_NEAR (plain (processor, r), kParameterTable[(size_t) r].defaultValue, 1e-4f);
}

TEST_F (MirelEdgeControls, WaveformStrokeSitsOnItsCentreLineAndSwings22Pixels)
{
    using namespace EditorTest;
    const ControlInfo* scopeRow = nullptr;
    for (const auto& candidate : kControlTable)
        if (juce::String (candidate.kind) == "scope")
            scopeRow = &candidate;
    ASSERT_NE (scopeRow, nullptr);

    // The stroke alone: a clear background and no overlays.
    ArtControl scope (processor, panel, *scopeRow);
    // The image is replaced with a clear one and the grid and ring overlays are emptied, so only
    // the stroke reaches the pixels.
    scope.image = juce::Image (juce::Image::ARGB, 90, 90, true);
    scope.gridImage = {};
    scope.ringImage = {};

    struct Extent { int top = 1000, bottom = -1, left = 1000, right = -1, topX = -1, bottomX = -1; };
    const auto strokeExtent = [&]
    {
        juce::Image picture (juce::Image::ARGB, 90, 90, true);
        {
            juce::Graphics g (picture);
            scope.paint (g);
        }
        Extent e;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 90; ++x)
                if (picture.getPixelAt (x, y).getAlpha() > 128)
                {
                    // Within a row, the scan runs left to right, so `topX` and `bottomX` are the
                    // leftmost pixel of the crest and the trough, one reason the x checks allow 2
                    // px.
                    if (y < e.top) { e.top = y; e.topX = x; }
                    if (y > e.bottom) { e.bottom = y; e.bottomX = x; }
                    e.left = std::min (e.left, x);
                    e.right = std::max (e.right, x);
                }
        return e;
    };

    const int green = row ("Osc 3 Green 1");
    // All 16 harmonic rows, starting from the first one, are set to 0, so the stroke is a flat
    // line on the centre rows 44 and 45, spanning about x 14 to 76.
    for (int i = 0; i < 16; ++i)
        setPlain (processor, green + i, 0.0f);
    const auto flat = strokeExtent();
    EXPECT_GE (flat.top, 44);
    EXPECT_LE (flat.bottom, 45);
    EXPECT_LE (std::abs (flat.left - 14), 1);
    EXPECT_LE (std::abs (flat.right - 76), 1);

    setPlain (processor, green, 4.0f); // the first harmonic alone: one sine period
    const auto sine = strokeExtent();
    EXPECT_LE (std::abs (sine.top - 23), 1);     // 45 - 22
    EXPECT_LE (std::abs (sine.bottom - 67), 1);  // 45 + 22
    // The crest lies above the centre line a quarter period in, so the stroke rises first. Three
    // quarters in is 14 + 46.5, close to 60.
    EXPECT_LE (std::abs (sine.topX - 29), 2);    // a quarter period in: 14 + 62 / 4
    EXPECT_LE (std::abs (sine.bottomX - 60), 2); // three quarters in
}

TEST_F (MirelEdgeControls, HostChangeOfAMatrixCellIsTakenAtTheNextTick)
{
    using namespace EditorTest;
    EXPECT_EQ (panel.getTimerInterval(), 50);
    EXPECT_TRUE (panel.isTimerRunning());

    // The running timer itself takes the flag within one interval (with slack for a busy machine).
    pumpMessages (60);
    setPlain (processor, row ("Velocity > Osc 2 Pitch"), 12.0f);
    ASSERT_TRUE (panel.isDisplayDirty());
    const auto start = juce::Time::getMillisecondCounter();
    while (panel.isDisplayDirty() && juce::Time::getMillisecondCounter() - start < 1000)
        pumpMessages (5);
    EXPECT_FALSE (panel.isDisplayDirty());
    // 250 ms is five 50 ms intervals, a margin over one interval for a loaded machine. The loop
    // itself gives up after 1 s.
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 250u);
}

//==============================================================================
// Wavetables and noise.

TEST (MirelEdgeWavetables, TopLevelOfEveryWaveIsAPureSine)
{
    // Level 9 holds harmonic 1 alone: whatever the wave, it is a sine of the same shape.
    const auto& store = mirel::getWavetables();
    // Wave 0's level 9 is the reference sine. It is normalised by its value at a quarter of the
    // table, where a sine starting at phase 0 has its peak.
    const float* sine = store.level (0, 9);
    for (int wave = 0; wave < mirel::kWavetableWaves; ++wave)
    {
        SCOPED_TRACE (wave);
        const float* table = store.level (wave, 9);
        double peak = 0.0;
        for (int n = 0; n < mirel::kWavetableLength; ++n)
            peak = std::max (peak, (double) std::abs (table[n]));
        ASSERT_GT (peak, 0.1);
        // Compared with the sine shifted to the wave's phase at its first peak.
        double worst = 0.0;
        // `shift` is the index of the wave's first maximum, because strict `>` keeps the earliest
        // one.
        int shift = 0;
        for (int n = 0; n < mirel::kWavetableLength; ++n)
            if (table[n] > table[shift])
                shift = n;
        for (int n = 0; n < mirel::kWavetableLength; ++n)
        {
            // Index `m` lines the wave's peak up with the sine's quarter-table peak. Adding
            // `kWavetableLength` before the modulo keeps the index non-negative when `n < shift`.
            const int m = (n - shift + mirel::kWavetableLength / 4 + mirel::kWavetableLength) % mirel::kWavetableLength;
            worst = std::max (worst, std::abs (table[n] / peak - sine[m] / std::abs (sine[mirel::kWavetableLength / 4])));
        }
        EXPECT_LT (worst, 1.0e-2);
    }
}

TEST (MirelEdgeWavetables, PreparedVoicesCarryTheirOwnPinkSeeds)
{
    // Voice i of the bank draws the pink sequence of seed 808 + 31 i, also after a second preparation.
    MirelProcessor processor;
    for (const double rate : { 48000.0, 44100.0 })
    {
        processor.prepareToPlay (rate, 256);
        std::vector<std::vector<float>> sequences;
        for (int i = 0; i < mirel::kNumVoices; ++i)
        {
            // The noise generator is copied, so drawing from it leaves the processor's voice as it
            // was.
            auto drawn = processor.voiceBank.voices[(size_t) i].noise;
            mirel::PinkNoise expected;
            // Seeds are `808 + 31 i`: voice 0 uses 808, voice 1 uses 839, and so on. They are
            // checked at two rates to show a second preparation reseeds each voice the same way.
            expected.reset ((std::uint32_t) (808 + 31 * i));
            std::vector<float> values;
            for (int n = 0; n < 256; ++n)
            {
                values.push_back (drawn.step());
                ASSERT_EQ (values.back(), expected.step()) << "voice " << i << " sample " << n;
            }
            // Each voice's first 256 values must also differ from every earlier voice's.
            for (const auto& other : sequences)
                EXPECT_NE (values, other) << "voice " << i;
            sequences.push_back (values);
        }
    }
}

//==============================================================================
// Plug-in state.

TEST (MirelEdgeState, StateOfTheBuiltInBankReplacesALoadedBankFile)
{
    MirelProcessor source;
    // Program 7 is chosen before Volume and trim are changed, so the saved values differ from the
    // program's stored ones.
    source.setCurrentProgram (7);
    const int volume = MirelProcessor::findParameterRow ("Volume");
    source.setParameterByIndex (volume, 1.25f);
    source.trim = 0.5f;
    juce::MemoryBlock block;
    source.getStateInformation (block);

    juce::TemporaryFile temp (".mirelbank");
    ASSERT_TRUE (temp.getFile().replaceWithText (
        "<MirelBank name=\"Tiny\"><MirelPatch name=\"Only\"><PARAM id=\""
        + juce::String (kParameterTable[(size_t) volume].id) + "\" value=\"4\"/></MirelPatch></MirelBank>"));
    MirelProcessor restored;
    juce::String error;
    // The restored processor first loads a one-program bank, so restoring the state must bring the
    // built-in bank back in place of it.
    ASSERT_TRUE (restored.loadBankFile (temp.getFile(), error)) << error;
    ASSERT_EQ (restored.getNumPrograms(), 1);

    restored.setStateInformation (block.getData(), (int) block.getSize());
    const auto& factory = MirelProcessor::getFactoryPrograms().front();
    // The built-in bank is active again (`bankIndex` 0, `bankChanged` false), with every factory
    // program name, program 7 current, and the saved Volume of 1.25 and trim of 0.5.
    EXPECT_EQ (restored.bankIndex, 0);
    EXPECT_FALSE (restored.bankChanged);
    ASSERT_EQ (restored.getNumPrograms(), (int) factory.programs.size());
    EXPECT_EQ (restored.currentBank.name, factory.name);
    for (int k = 0; k < restored.getNumPrograms(); ++k)
        EXPECT_EQ (restored.getProgramName (k), factory.programs[(size_t) k].name) << k;
    EXPECT_EQ (restored.getCurrentProgram(), 7);
    EXPECT_EQ (restored.trim.load(), 0.5f);
    EXPECT_EQ (restored.rawParameters[(size_t) volume]->load(), 1.25f) << "the saved value, not program 7's";
}

//==============================================================================
// Bank files.

TEST (MirelEdgeFiles, BankValuesAreStoredAsReadAndLimitedWhenApplied)
{
    const int volume = MirelProcessor::findParameterRow ("Volume");    // 0..6
    const int voices = MirelProcessor::findParameterRow ("Osc 1 Voices");
    const auto id = [] (int row) { return juce::String (kParameterTable[(size_t) row].id); };

    juce::TemporaryFile temp (".mirelbank");
    // Out-of-range inputs: a trim of 1000 and one of 0.0001, Volume 50 on a 0..6 row, and Osc 1
    // Voices at -4.
    ASSERT_TRUE (temp.getFile().replaceWithText (
        "<MirelBank name=\"Edges\">"
        "<MirelPatch name=\"Loud\" trim=\"1000\"><PARAM id=\"" + id (volume) + "\" value=\"50\"/></MirelPatch>"
        "<MirelPatch name=\"Quiet\" trim=\"0.0001\"><PARAM id=\"" + id (voices) + "\" value=\"-4\"/></MirelPatch>"
        "</MirelBank>"));

    MirelProcessor processor;
    juce::String error;
    ASSERT_TRUE (processor.loadBankFile (temp.getFile(), error)) << error;
    ASSERT_EQ (processor.getNumPrograms(), 2);
    const auto& loud = processor.currentBank.programs[0];
    const auto& quiet = processor.currentBank.programs[1];

    // Trims from files are limited to 0.01..100; values are kept as the file has them.
    EXPECT_EQ (loud.trim, 100.0f);
    EXPECT_EQ (quiet.trim, 0.01f);
    EXPECT_EQ (loud.values[(size_t) volume], 50.0f);
    EXPECT_EQ (quiet.values[(size_t) voices], -4.0f);

    // Rows without an element hold their defaults.
    for (int row = 0; row < kNumParameters; ++row)
    {
        if (row != volume)
            EXPECT_EQ (loud.values[(size_t) row], kParameterTable[(size_t) row].defaultValue) << kParameterTable[(size_t) row].name;
        if (row != voices)
            EXPECT_EQ (quiet.values[(size_t) row], kParameterTable[(size_t) row].defaultValue) << kParameterTable[(size_t) row].name;
    }

    // Applying a program limits each value into its row's range.
    EXPECT_EQ (processor.trim.load(), 100.0f);
    EXPECT_EQ (processor.rawParameters[(size_t) volume]->load(), 6.0f);
    processor.setCurrentProgram (1);
    EXPECT_EQ (processor.rawParameters[(size_t) voices]->load(), kParameterTable[(size_t) voices].min);
    // Switching to Quiet clamps -4 to the row's minimum. Quiet has no Volume element, so Volume
    // falls back to its default.
    EXPECT_EQ (processor.rawParameters[(size_t) volume]->load(), kParameterTable[(size_t) volume].defaultValue);
    processor.setCurrentProgram (0);
    EXPECT_EQ (processor.rawParameters[(size_t) volume]->load(), 6.0f);
    // Limiting happens only on apply: switching back gives 6 again, and the bank still stores 50.
    EXPECT_EQ (processor.currentBank.programs[0].values[(size_t) volume], 50.0f);
}

TEST (MirelEdgeBlocks, NanFromTheHostKeepsEachParametersLastFiniteValue)
{
    // The whole test is the shared check instantiated for `MirelProcessor`.
    hostile_host::expectNanParametersKeepTheLastFiniteValues<MirelProcessor>();
}
