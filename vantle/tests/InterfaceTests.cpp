// The names and call forms that other code builds against: each type, member and operation
// is used here in the form callers write it, with a light check of what it promises.

#include "VantleProcessor.h"
#include "VantleTestParameters.h"
#include "editor/ArtControl.h"
#include "editor/ControlTable.h"
#include "editor/VantleEditor.h"
#include "editor/VantlePanel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace
{
using VP = VantleProcessor;

// Strips const, volatile and references before comparing, so a member declared const, or as a
// reference to Expected, still counts as Expected.
template <typename Member, typename Expected>
constexpr bool isMemberOf = std::is_same_v<std::remove_cv_t<std::remove_reference_t<Member>>, Expected>;
}

//==============================================================================
// Parameter table and value texts

static_assert (std::is_same_v<decltype (ParameterInfo::min), float>);
static_assert (std::is_same_v<decltype (ParameterInfo::max), float>);
static_assert (std::is_same_v<decltype (ParameterInfo::defaultValue), float>);
static_assert (std::is_same_v<decltype (ParameterInfo::displayStart), float>);
static_assert (std::is_same_v<decltype (ParameterInfo::displayEnd), float>);

TEST (InterfaceParameters, TableRowsAndTextFunctions)
{
    // 55 rows, the same count as rawParameters and as each program's values.
    ASSERT_EQ (kParameterTable.size(), 55u);
    const ParameterInfo& glide = kParameterTable[40];
    EXPECT_STREQ (glide.id, "glide");
    EXPECT_STREQ (glide.name, "Glide");
    EXPECT_FLOAT_EQ (glide.min, -1.5f);
    EXPECT_FLOAT_EQ (glide.max, 8.0f);
    EXPECT_FLOAT_EQ (glide.defaultValue, -0.18f);
    // Glide's display range runs from 0 down to -1.5, opposite in direction to and narrower than
    // its stored range of -1.5 to 8; knob travel in the drag tests follows this display range.
    EXPECT_FLOAT_EQ (glide.displayStart, 0.0f);
    EXPECT_FLOAT_EQ (glide.displayEnd, -1.5f);
    // Choice rows list their texts comma-separated in index order, so for row 11 choice 0 is On.
    EXPECT_STREQ (kParameterTable[11].choices, "On,Off");

    // Plain function pointers fix each helper as a static member with exactly this signature; a
    // changed parameter or return type stops compiling.
    juce::String (*toText) (int, float) = &VP::parameterValueToText;
    // Row 14 at plain 5.0 reads 440 Hz; the snapshot test's glide rate uses the same 440 scaled by
    // a power of two counted from 5.
    EXPECT_EQ (toText (14, 5.0f), "440 Hz");
    juce::StringArray (*choices) (int) = &VP::getChoiceTexts;
    EXPECT_EQ (choices (1).joinIntoString ("|"), "Sine|Saw|Tri|Pulse");
    bool (*switchOn) (float) = &VP::isSwitchOn;
    bool (*glideOn) (float) = &VP::isGlideOn;
    // The switch threshold sits at 5: 5.0 is on and 4.99 is off.
    EXPECT_TRUE (switchOn (5.0f));
    EXPECT_FALSE (switchOn (4.99f));
    // Glide counts as on below 0: -0.1 is on and 0.0 is off.
    EXPECT_TRUE (glideOn (-0.1f));
    EXPECT_FALSE (glideOn (0.0f));
    juce::String (*percent) (float) = &VP::formatPercent;
    juce::String (*time) (float) = &VP::formatTime;
    EXPECT_EQ (percent (0.5f), "50%");
    // 0.9996 rounds to 1000 ms and stays in milliseconds, while 1.0 switches to seconds with two
    // decimals.
    EXPECT_EQ (time (0.9996f), "1000 ms");
    EXPECT_EQ (time (1.0f), "1.00 s");
}

TEST (InterfaceParameters, StringFromValueIsAFunctionObjectOfOneRow)
{
    // stringFromValue is a callable built from one table row, here row 43, whose call takes the
    // value and the maximum text length as JUCE text converters do; 32.0 reads "1/32".
    const VP::stringFromValue f (43);
    EXPECT_EQ (f (32.0f, 2), "1/32");
    // Converting to std::function needs a copyable callable, the form in which JUCE parameters
    // take their text converters.
    std::function<juce::String (float, int)> asHostFunction = VP::stringFromValue (13);
    EXPECT_EQ (asHostFunction (10.0f, 0), "100% inverted");

    // Only that the layout builds is checked here.
    juce::AudioProcessorValueTreeState::ParameterLayout layout = VP::createParameterLayout();
    juce::ignoreUnused (layout);
}

//==============================================================================
// Processor shell and programs

static_assert (std::is_base_of_v<juce::AudioProcessor, VP>);
static_assert (std::is_same_v<decltype (VP::Program::name), juce::String>);
static_assert (std::is_same_v<decltype (VP::Program::trim), float>);
static_assert (std::is_copy_constructible_v<VP::Program>);
static_assert (isMemberOf<decltype (std::declval<VP&>().keyboardState), juce::MidiKeyboardState>);
static_assert (isMemberOf<decltype (std::declval<VP&>().parameters), juce::AudioProcessorValueTreeState>);
static_assert (isMemberOf<decltype (std::declval<VP&>().currentProgram), std::atomic<int>>);
static_assert (isMemberOf<decltype (std::declval<VP&>().trim), std::atomic<float>>);
// The voice bank, snapshot and effects are held by value as the processor's nested types.
static_assert (isMemberOf<decltype (std::declval<VP&>().voiceBank), VP::VoiceBank>);
static_assert (isMemberOf<decltype (std::declval<VP&>().snapshot), VP::ParameterSnapshot>);
static_assert (isMemberOf<decltype (std::declval<VP&>().effects), VP::Effects>);
static_assert (isMemberOf<decltype (std::declval<VP&>().mixBuffer), juce::AudioBuffer<float>>);
static_assert (isMemberOf<decltype (std::declval<VP&>().vibratoBuffer), juce::AudioBuffer<float>>);
static_assert (isMemberOf<decltype (std::declval<VP&>().sampleRate), double>);
static_assert (isMemberOf<decltype (std::declval<VP&>().pitchBend), float>);
static_assert (isMemberOf<decltype (std::declval<VP&>().lastMono), bool>);
static_assert (isMemberOf<decltype (std::declval<VP&>().vibratoPhase), double>);
static_assert (isMemberOf<decltype (std::declval<VP&>().clockPhase), double>);
static_assert (isMemberOf<decltype (std::declval<VP&>().lastHostStep), std::int64_t>);
static_assert (isMemberOf<decltype (std::declval<VP&>().displayStep), std::atomic<int>>);

TEST (InterfaceProcessor, MembersAfterConstruction)
{
    VP p;
    EXPECT_EQ (p.rawParameters.size(), 55u);
    // The cutoff entry is the tree's own pointer, so reads through rawParameters see host changes
    // directly.
    EXPECT_EQ (p.rawParameters[14], p.parameters.getRawParameterValue ("cutoff"));
    EXPECT_EQ (p.programs.size(), VP::getFactoryPrograms().size());
    EXPECT_EQ (p.currentProgram.load(), 0);
    EXPECT_FLOAT_EQ (p.trim.load(), p.programs[0].trim);
    EXPECT_EQ (p.programs[0].values.size(), 55u);
    EXPECT_DOUBLE_EQ (p.sampleRate, 44100.0);
    EXPECT_FLOAT_EQ (p.pitchBend, 0.0f);
    EXPECT_FALSE (p.lastMono);
    EXPECT_DOUBLE_EQ (p.vibratoPhase, 0.0);
    EXPECT_DOUBLE_EQ (p.clockPhase, 0.0);
    EXPECT_EQ (p.lastHostStep, -1);
    EXPECT_EQ (p.displayStep.load(), -1);
}

TEST (InterfaceProcessor, FactoryListFunctions)
{
    const auto& factory = VP::getFactoryPrograms();
    // The same address on every call shows one shared list.
    EXPECT_EQ (&factory, &VP::getFactoryPrograms());
    EXPECT_EQ (VP::loadFactoryPrograms().size(), factory.size());
    std::vector<VP::Program> copy = factory;
    VP::destroyFactoryPrograms (copy);
    EXPECT_TRUE (copy.empty());
    EXPECT_FALSE (factory.empty());

    // Missing trailing fields keep table defaults and trim defaults to 1.
    const VP::Program program = VP::parseProgramLine ("Name,1,2");
    EXPECT_EQ (program.name, "Name");
    EXPECT_FLOAT_EQ (program.values[0], 1.0f);
    EXPECT_FLOAT_EQ (program.values[1], 2.0f);
    EXPECT_FLOAT_EQ (program.values[14], kParameterTable[14].defaultValue);
    EXPECT_FLOAT_EQ (program.trim, 1.0f);
}

TEST (InterfaceProcessor, ProgramCallsAndWrapperAnswers)
{
    VP p;
    std::unique_ptr<juce::AudioProcessor> viaEntry (createPluginFilter());
    EXPECT_NE (dynamic_cast<VP*> (viaEntry.get()), nullptr);

    juce::AudioProcessor& base = p;
    EXPECT_EQ (base.getName(), "Vantle");
    EXPECT_DOUBLE_EQ (base.getTailLengthSeconds(), 8.0);
    base.setCurrentProgram (3);
    EXPECT_EQ (base.getCurrentProgram(), 3);
    base.changeProgramName (3, "  Renamed  ");
    EXPECT_EQ (base.getProgramName (3), "Renamed");
    EXPECT_EQ (base.getProgramName (-1), "");
    EXPECT_EQ (base.getNumPrograms(), (int) p.programs.size());
}

//==============================================================================
// Block processing, effects and output stage

static_assert (std::is_same_v<decltype (VP::Effects::sampleRate), double>);
// Both delays share the one DelayLine type, and the DC blocker's coefficient and state are floats.
static_assert (std::is_same_v<decltype (VP::Effects::flangerLine), VP::DelayLine>);
static_assert (std::is_same_v<decltype (VP::Effects::echoLine), VP::DelayLine>);
static_assert (std::is_same_v<decltype (VP::Effects::flangerLfoPhase), double>);
static_assert (std::is_same_v<decltype (VP::Effects::dcBlocker), VP::DcBlocker>);
static_assert (std::is_same_v<decltype (VP::DelayLine::writeIndex), int>);
static_assert (std::is_same_v<decltype (VP::DcBlocker::R), float>);
static_assert (std::is_same_v<decltype (VP::DcBlocker::x1), float>);
static_assert (std::is_same_v<decltype (VP::DcBlocker::y1), float>);

TEST (InterfaceBlock, EffectsAndDelayLine)
{
    VP::DelayLine line;
    line.resize (10);
    // resize adds 4 extra samples to the requested length: 10 gives 14, and a negative length is
    // treated as 0, so -20 gives 4.
    EXPECT_EQ (line.samples.size(), 14u);
    EXPECT_EQ (line.writeIndex, 0);
    line.resize (-20);
    EXPECT_EQ (line.samples.size(), 4u);

    VP::Effects effects;
    effects.prepare (48000.0);
    EXPECT_DOUBLE_EQ (effects.sampleRate, 48000.0);
    // Line lengths follow the rate: 0.05 s of flanger at 48000 Hz gives 2400 + 4 = 2404 samples,
    // and 4 s of echo gives 192000 + 4 = 192004.
    EXPECT_EQ (effects.flangerLine.samples.size(), (size_t) (48000 * 0.05) + 4);
    EXPECT_EQ (effects.echoLine.samples.size(), (size_t) (48000 * 4) + 4);
    EXPECT_DOUBLE_EQ (effects.flangerLfoPhase, 0.0);

    // Dry settings pass the mix through.
    float mix[8] = { 1.0f, -0.5f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    // With these arguments the first two samples must come out unchanged, so the effects leave a
    // dry mix as it is.
    effects.process (mix, 8, -8.29f, 1.89f, 0.006f, 0.0f, 0.0f, 0.384f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ (mix[0], 1.0f);
    EXPECT_FLOAT_EQ (mix[1], -0.5f);
}

TEST (InterfaceBlock, ProcessorBlockCalls)
{
    VP p;
    // prepareToPlay sizes both work buffers to at least the block size of 64.
    p.prepareToPlay (44100.0, 64);
    EXPECT_GE (p.mixBuffer.getNumSamples(), 64);
    EXPECT_GE (p.vibratoBuffer.getNumSamples(), 64);
    // R is computed from the sample rate, so another rate passed to prepareToPlay gives another
    // coefficient.
    EXPECT_FLOAT_EQ (p.effects.dcBlocker.R, 1.0f - (float) (31.41592653589793 / 44100.0));

    p.updateParameterSnapshot();
    // The snapshot copies the rate that prepareToPlay stored.
    EXPECT_DOUBLE_EQ (p.snapshot.sampleRate, 44100.0);
    // Only that clockSequencer accepts these two ints is checked.
    p.clockSequencer (0, 32);

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    p.processBlock (buffer, midi);
    // processBlock consumes the incoming MIDI: the buffer is empty afterwards, and the note-on at
    // sample 0 has opened voice 0's gate.
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_TRUE (p.voiceBank.voices[0].gate);
}

//==============================================================================
// Voice bank and sequencer

static_assert (std::is_same_v<decltype (VP::HeldNote::note), int>);
static_assert (std::is_same_v<decltype (VP::HeldNote::velocity), int>);
static_assert (std::is_same_v<decltype (VP::VoiceBank::noteCounter), std::uint64_t>);
static_assert (std::is_same_v<decltype (VP::VoiceBank::step), int>);
// tuple_size compiles only for a fixed-size array, so voices must stay an array of exactly six
// Voice objects; heldNotes only has to index to HeldNote.
static_assert (std::tuple_size_v<decltype (VP::VoiceBank::voices)> == 6);
static_assert (std::is_same_v<std::remove_reference_t<decltype (std::declval<VP::VoiceBank&>().voices[0])>, VP::Voice>);
static_assert (std::is_same_v<std::remove_reference_t<decltype (std::declval<VP::VoiceBank&>().heldNotes[0])>, VP::HeldNote>);

TEST (InterfaceVoiceBank, NoteAndStepOperations)
{
    VP::ParameterSnapshot s;
    s.monoOn = false;
    s.seqKeyed = true;
    VP::VoiceBank bank;
    bank.prepare (44100.0);
    // After prepare no step is current, marked by -1.
    EXPECT_EQ (bank.step, -1);

    // With seqKeyed set, a note-on restarts the sequence at step 0, and velocity 127 is stored as
    // level 10.
    bank.noteOn (60, 127, s);
    EXPECT_EQ (bank.step, 0);
    EXPECT_EQ (bank.voices[0].note, 60);
    EXPECT_FLOAT_EQ (bank.voices[0].velocity, 10.0f);
    EXPECT_EQ (bank.noteCounter, 1u);
    // Voice 0 now holds note 60, so the next allocation returns voice 1.
    EXPECT_EQ (&bank.allocateVoice(), &bank.voices[1]);

    bank.nextStep();
    EXPECT_EQ (bank.step, 1);
    s.seqKeyed = false;
    // With seqKeyed cleared, advanceStep moves the bank from 1 to 2 and hands step 2 to the
    // sounding voice 0.
    bank.advanceStep (s);
    EXPECT_EQ (bank.step, 2);
    EXPECT_EQ (bank.voices[0].step, 2);

    float mix[32] = {};
    bank.render (mix, 0, 32, s);
    bank.noteOff (60, s);
    EXPECT_FALSE (bank.voices[0].gate);
    // allNotesOff clears each voice's note to -1 but leaves the sequencer step at 2.
    bank.allNotesOff();
    EXPECT_EQ (bank.voices[0].note, -1);
    EXPECT_EQ (bank.step, 2);

    s.monoOn = true;
    // In mono mode the note and its velocity are also kept in heldNotes; this is the only held
    // note, so the list has one entry.
    bank.noteOn (64, 100, s);
    ASSERT_EQ (bank.heldNotes.size(), 1u);
    EXPECT_EQ (bank.heldNotes[0].note, 64);
    EXPECT_EQ (bank.heldNotes[0].velocity, 100);

    float (*toLevel) (int) = &VP::velocityToLevel;
    // velocityToLevel maps 127 to 10, the level noteOn stored above.
    EXPECT_FLOAT_EQ (toLevel (127), 10.0f);
}

//==============================================================================
// Voice DSP

static_assert (std::is_same_v<decltype (VP::Voice::note), int>);
static_assert (std::is_same_v<decltype (VP::Voice::gate), bool>);
static_assert (std::is_same_v<decltype (VP::Voice::age), std::uint64_t>);
static_assert (std::is_same_v<decltype (VP::Voice::step), int>);
static_assert (std::is_same_v<decltype (VP::Voice::sampleRate), double>);
static_assert (std::is_same_v<decltype (VP::Voice::velocity), float>);
static_assert (std::is_same_v<decltype (VP::Voice::targetPitch), float>);
static_assert (std::is_same_v<decltype (VP::Voice::glideCoefficient), float>);
static_assert (std::is_same_v<decltype (VP::Voice::glidedPitch), float>);
static_assert (std::is_same_v<decltype (VP::Voice::ampEnvelope), VP::Envelope>);
static_assert (std::is_same_v<decltype (VP::Voice::filterEnvelope), VP::Envelope>);
static_assert (std::is_same_v<decltype (VP::Voice::pulseEnvelope), VP::Envelope>);
static_assert (std::is_same_v<decltype (VP::Voice::vibratoDelayCount), int>);
static_assert (std::is_same_v<decltype (VP::Voice::pulseCount), int>);
static_assert (std::is_same_v<decltype (VP::Voice::osc1), VP::Oscillator>);
static_assert (std::is_same_v<decltype (VP::Voice::osc2), VP::Oscillator>);
static_assert (std::is_same_v<decltype (VP::Voice::ringPhase), double>);
static_assert (std::is_same_v<decltype (VP::Voice::filterOffsetCoefficient), float>);
static_assert (std::is_same_v<decltype (VP::Voice::filterOffset), float>);
static_assert (std::is_same_v<decltype (VP::Voice::ringPitchCoefficient), float>);
static_assert (std::is_same_v<decltype (VP::Voice::ringPitch), float>);
static_assert (std::is_same_v<decltype (VP::Voice::upperPoleCoefficient), float>);
static_assert (std::is_same_v<decltype (VP::Voice::upperPoleState), float>);
static_assert (std::is_same_v<decltype (VP::Voice::lowerPoleCoefficient), float>);
static_assert (std::is_same_v<decltype (VP::Voice::lowerPoleState), float>);
// sections must be a fixed array of six elements; sampleCounter only has to be some integer type.
static_assert (std::tuple_size_v<decltype (VP::Voice::sections)> == 6);
static_assert (std::is_integral_v<decltype (VP::Voice::sampleCounter)>);
static_assert (std::is_same_v<decltype (VP::Envelope::stage), int>);
static_assert (std::is_same_v<decltype (VP::Envelope::value), float>);
static_assert (std::is_same_v<decltype (VP::Oscillator::phase), double>);
static_assert (std::is_same_v<decltype (VP::Oscillator::pending), float>);
static_assert (std::is_same_v<decltype (VP::FilterSection::ic1eq), float>);
// Fixing each enumerator's number keeps stored int values, such as the snapshot's osc1Wave and
// seqDest, meaning the same thing.
static_assert (VP::Envelope::Stage::idle == 0 && VP::Envelope::Stage::attack == 1 && VP::Envelope::Stage::decay == 2
               && VP::Envelope::Stage::sustain == 3 && VP::Envelope::Stage::release == 4);
static_assert ((int) VP::Waveform::sine == 0 && (int) VP::Waveform::saw == 1 && (int) VP::Waveform::triangle == 2
               && (int) VP::Waveform::pulse == 3);
static_assert ((int) VP::SeqDestination::off == 0 && (int) VP::SeqDestination::osc1 == 1
               && (int) VP::SeqDestination::osc2 == 2 && (int) VP::SeqDestination::bothOsc == 3
               && (int) VP::SeqDestination::amp == 4 && (int) VP::SeqDestination::filter == 5
               && (int) VP::SeqDestination::width == 6 && (int) VP::SeqDestination::ring == 7);

TEST (InterfaceVoice, EnumeratorsStandInForTheirNumbers)
{
    VP::ParameterSnapshot s;
    // osc1Wave and seqDest are ints, so these assignments compile only while the enumerators
    // convert to int implicitly.
    s.osc1Wave = VP::Waveform::saw;
    s.seqDest = VP::SeqDestination::ring;
    VP::Envelope e;
    e.stage = VP::Envelope::attack;
    EXPECT_EQ (s.osc1Wave, 1);
    EXPECT_EQ (s.seqDest, 7);
    EXPECT_EQ (e.stage, 1);
}

TEST (InterfaceVoice, NoteOperations)
{
    VP::ParameterSnapshot s;
    s.vibDelaySeconds = 0.5f;
    s.pulseSeconds = 0.1f;
    VP::Voice v;
    // prepare stores the rate and leaves glidedPitch at -100.
    v.prepare (1000.0);
    EXPECT_DOUBLE_EQ (v.sampleRate, 1000.0);
    EXPECT_FLOAT_EQ (v.glidedPitch, -100.0f);

    // After this noteOn glidedPitch already equals the target 5; the vibrato delay is counted in
    // samples, 0.5 s at 1000 Hz giving 500, and the amp envelope enters attack.
    v.noteOn (69, 5.0f, true, s);
    EXPECT_EQ (v.note, 69);
    EXPECT_TRUE (v.gate);
    EXPECT_FLOAT_EQ (v.targetPitch, 5.0f);
    EXPECT_FLOAT_EQ (v.glidedPitch, 5.0f);
    EXPECT_EQ (v.vibratoDelayCount, 500);
    EXPECT_EQ (v.ampEnvelope.stage, VP::Envelope::attack);

    // changeNote moves the target pitch to 6 on the already sounding voice.
    v.changeNote (81, 6.0f, false, s);
    EXPECT_FLOAT_EQ (v.targetPitch, 6.0f);
    // startPulse records step 3 and counts 0.1 s at 1000 Hz as 100 samples for the pulse.
    v.startPulse (3, s);
    EXPECT_EQ (v.step, 3);
    EXPECT_EQ (v.pulseCount, 100);
    EXPECT_EQ (v.pulseEnvelope.stage, VP::Envelope::attack);

    v.noteOff();
    EXPECT_FALSE (v.gate);
    // retrigger reopens the gate that noteOff closed.
    v.retrigger (s);
    EXPECT_TRUE (v.gate);

    std::vector<float> vibrato (32, 0.0f);
    // render reads vibrato through s.vibrato, so the test points it at 32 zeros to match the 32
    // samples rendered.
    s.vibrato = vibrato.data();
    float mix[32] = {};
    v.render (mix, 0, 32, s);

    // reset returns note and step to -1 and sets ringPitch to 5.
    v.reset();
    EXPECT_EQ (v.note, -1);
    EXPECT_EQ (v.step, -1);
    EXPECT_FLOAT_EQ (v.ringPitch, 5.0f);
}

TEST (InterfaceVoice, EnvelopeOscillatorAndHelpers)
{
    VP::Envelope e;
    // A sustain argument of 5 gives a sustain level of 0.5, and an attack of 0 gives an increment
    // of 0.5, so one tick in attack brings value to 0.5.
    e.setup (0.0f, 0.0f, 5.0f, 0.0f, 1000.0);
    EXPECT_FLOAT_EQ (e.sustainLevel, 0.5f);
    EXPECT_FLOAT_EQ (e.attackIncrement, 0.5f);
    e.stage = VP::Envelope::attack;
    e.tick();
    EXPECT_FLOAT_EQ (e.value, 0.5f);
    EXPECT_GT (e.decayCoefficient, 0.0f);
    EXPECT_GT (e.releaseCoefficient, 0.0f);

    // The waveform helper takes the enumerator or its int alike and gives 0.5 for a saw at phase
    // 0.25.
    EXPECT_FLOAT_EQ (VP::Oscillator::waveform (VP::Waveform::saw, 0.25), 0.5f);
    EXPECT_FLOAT_EQ (VP::Oscillator::waveform (1, 0.25), 0.5f);
    VP::Oscillator osc;
    float out = 1.0f;
    // From a fresh oscillator with these inputs, tick returns -1 and writes 0 to out.
    EXPECT_FLOAT_EQ (osc.tick (0.1, VP::Waveform::sine, -1.0f, out), -1.0f);
    EXPECT_FLOAT_EQ (out, 0.0f);

    const VP::FilterSection section;
    // A default section has g at 0 and k at 1.
    EXPECT_FLOAT_EQ (section.g, 0.0f);
    EXPECT_FLOAT_EQ (section.k, 1.0f);

    // Pitch 5 is 440 Hz, so at 44000 Hz the increment is 440 / 44000 = 0.01; pitch 20 would be far
    // above the rate, and the expected 0.45 shows the increment is capped there.
    EXPECT_DOUBLE_EQ (VP::pitchToIncrement (5.0f, 44000.0), 0.01);
    EXPECT_DOUBLE_EQ (VP::pitchToIncrement (20.0f, 44100.0), 0.45);
    // Two fixed points pin velocityScale: (0, 3) gives 10 and (10, 10) gives 15.
    EXPECT_FLOAT_EQ (VP::velocityScale (0.0f, 3.0f), 10.0f);
    EXPECT_FLOAT_EQ (VP::velocityScale (10.0f, 10.0f), 15.0f);
}

//==============================================================================
// Parameter snapshot

static_assert (std::is_same_v<decltype (VP::ParameterSnapshot::sampleRate), double>);
static_assert (std::is_same_v<decltype (VP::ParameterSnapshot::osc1Wave), int>);
static_assert (std::is_same_v<decltype (VP::ParameterSnapshot::seqDest), int>);
static_assert (std::is_same_v<decltype (VP::ParameterSnapshot::syncOn), bool>);
static_assert (std::is_same_v<decltype (VP::ParameterSnapshot::vibrato), const float*>);
static_assert (std::tuple_size_v<decltype (VP::ParameterSnapshot::steps)> == 8);

TEST (InterfaceSnapshot, FieldsFilledFromTheParameters)
{
    VP p;
    // setPlain writes plain values by table row; the snapshot turns plain 4 on row 0 into an
    // octave of +2, and choice 0 on row 11 into syncOn.
    setPlain (p, 0, 4.0f);  // osc1Octave +2
    setPlain (p, 11, 0.0f); // sync On
    setPlain (p, 40, -0.1f);
    setPlain (p, 42, 7.0f); // ring
    setPlain (p, 47, 1.5f);
    p.pitchBend = 0.25f;
    p.updateParameterSnapshot();
    const VP::ParameterSnapshot& s = p.snapshot;
    EXPECT_FLOAT_EQ (s.osc1Octave, 2.0f);
    EXPECT_TRUE (s.syncOn);
    // -0.1 is below 0, so glide is on, and its rate is 440 times 2 to the power of the plain value
    // minus 5.
    EXPECT_TRUE (s.glideOn);
    EXPECT_FLOAT_EQ (s.glideRate, 440.0f * std::exp2 (-0.1f - 5.0f));
    EXPECT_EQ (s.seqDest, (int) VP::SeqDestination::ring);
    // Row 47 feeds the first sequencer step.
    EXPECT_FLOAT_EQ (s.steps[0], 1.5f);
    // pitchBend is copied from the processor member, not from a parameter.
    EXPECT_FLOAT_EQ (s.pitchBend, 0.25f);

    // Every field named for the engine is there to read.
    const float sum = s.osc2Octave + (float) s.osc2Wave + s.oscMix + s.osc2Detune + s.syncSweep + s.vibAmount
                      + s.vibFilter + s.vibDelaySeconds + s.filterEnv + s.widthEnv + s.cutoff + s.resonance + s.width
                      + s.filterAttack + s.filterDecay + s.filterSustain + s.filterRelease + s.ampAttack + s.ampDecay
                      + s.ampSustain + s.ampRelease + s.filterVelocity + s.ampVelocity + s.volume + s.pulseSeconds
                      + s.seqDecay;
    // Summing names every float and int field, so removing or renaming any of them breaks the
    // build; isfinite checks that the defaults hold no NaN or infinity.
    EXPECT_TRUE (std::isfinite (sum));
    // The bool and pointer fields are only named, which is enough to pin that they exist.
    juce::ignoreUnused (s.peakOn, s.monoOn, s.retriggerOn, s.highNotePriority, s.seqKeyed, s.vibrato);
}

//==============================================================================
// Plug-in state and patch files

TEST (InterfaceState, StateAndPatchCalls)
{
    VP p;
    juce::MemoryBlock block;
    p.getStateInformation (block);
    VP other;
    other.setStateInformation (block.getData(), (int) block.getSize());
    // Restoring the block into a second instance must carry the current program across.
    EXPECT_EQ (other.getCurrentProgram(), p.getCurrentProgram());

    const juce::TemporaryFile temp (".vantlepatch");
    // Member-function pointers fix the exact signatures of both patch calls.
    bool (VP::*save) (const juce::File&) = &VP::savePatchFile;
    bool (VP::*load) (const juce::File&) = &VP::loadPatchFile;
    EXPECT_TRUE ((p.*save) (temp.getFile()));
    EXPECT_TRUE ((other.*load) (temp.getFile()));
}

//==============================================================================
// Editor, panel and controls

static_assert (std::is_base_of_v<juce::AudioProcessorEditor, VantleEditor>);
static_assert (std::is_base_of_v<juce::Component, VantlePanel> && std::is_base_of_v<juce::Timer, VantlePanel>);
static_assert (std::is_base_of_v<juce::Component, ArtControl>
               && std::is_base_of_v<juce::SettableTooltipClient, ArtControl>);
// The menu ids are pinned both at namespace scope and inside VantlePanel, and both pairs must stay
// 1001 and 1002.
static_assert (kLoadPatchMenuId == 1001 && kSavePatchMenuId == 1002);
static_assert (VantlePanel::kLoadPatchMenuId == 1001 && VantlePanel::kSavePatchMenuId == 1002);
static_assert (std::is_same_v<decltype (ControlInfo::frames), int>);
static_assert (std::is_same_v<decltype (ArtControl::kind), juce::String>);
static_assert (std::is_same_v<decltype (ArtControl::parameterIndex), int>);
static_assert (std::is_same_v<decltype (ArtControl::parameter), juce::RangedAudioParameter*>);
static_assert (std::is_same_v<decltype (ArtControl::lit), bool>);
static_assert (std::is_same_v<decltype (ArtControl::info), ControlInfo>);
// A control holds its attachment through a unique_ptr, which stays null for a control with no
// parameter, as the label checks below show.
static_assert (std::is_same_v<decltype (ArtControl::attachment), std::unique_ptr<juce::ParameterAttachment>>);
static_assert (std::is_same_v<decltype (ArtControl::image), juce::Image>);
static_assert (std::is_same_v<decltype (ArtControl::numFrames), int>);
static_assert (std::is_same_v<decltype (ArtControl::frameHeight), int>);
static_assert (std::is_same_v<decltype (ArtControl::dragStartPosition), float>);
static_assert (std::is_same_v<decltype (ArtControl::dragging), bool>);
static_assert (std::is_same_v<decltype (VantlePanel::controls), juce::OwnedArray<ArtControl>>);
static_assert (std::is_same_v<decltype (VantlePanel::background), juce::Image>);
static_assert (std::is_same_v<decltype (VantlePanel::programText), juce::String>);
static_assert (std::is_same_v<decltype (VantlePanel::lastStep), int>);
static_assert (std::is_same_v<decltype (VantlePanel::chooser), std::unique_ptr<juce::FileChooser>>);
static_assert (std::is_same_v<decltype (VantlePanel::tooltipWindow), juce::TooltipWindow>);
static_assert (std::is_same_v<decltype (VantleEditor::panel), VantlePanel>);
static_assert (std::is_same_v<decltype (ControlInfo::parameterRow), int>);

TEST (InterfaceEditor, ControlTableRows)
{
    // 66 rows, one per control the panel creates.
    ASSERT_EQ (kControlTable.size(), 66u);
    const ControlInfo& mix = kControlTable[4];
    EXPECT_STREQ (mix.kind, "knob");
    EXPECT_STREQ (mix.imageName, "Vantle_knob_med_png");
    EXPECT_EQ (mix.frames, 61);
    EXPECT_EQ (mix.x, 124);
    EXPECT_EQ (mix.y, 50);
    EXPECT_EQ (mix.width, 40);
    EXPECT_EQ (mix.height, 40);
    EXPECT_EQ (mix.parameterRow, 4);
    // parameterRow -1 marks a control tied to no parameter.
    EXPECT_EQ (kControlTable[65].parameterRow, -1);

    // Ten sequencer rate choices, running from 1 up to 64.
    ASSERT_EQ (kSeqRateChoices.size(), 10u);
    EXPECT_EQ (kSeqRateChoices[0], 1);
    EXPECT_EQ (kSeqRateChoices[9], 64);
}

TEST (InterfaceEditor, EditorPanelAndControlMembers)
{
    VP p;
    std::unique_ptr<juce::AudioProcessorEditor> created (p.createEditor());
    auto* editor = dynamic_cast<VantleEditor*> (created.get());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 825);

    VantlePanel& panel = editor->panel;
    ASSERT_EQ (panel.controls.size(), 66);
    EXPECT_EQ (&panel.processor, &p);
    EXPECT_TRUE (panel.background.isValid());
    // The program text begins with the 1-based program number followed by three spaces.
    EXPECT_TRUE (panel.programText.startsWith ("1   "));
    EXPECT_EQ (panel.lastStep, -1);
    EXPECT_EQ (panel.chooser, nullptr);
    juce::ignoreUnused (panel.tooltipWindow);

    ArtControl& knob = *panel.controls[4];
    EXPECT_EQ (knob.kind, "knob");
    EXPECT_EQ (knob.parameterIndex, 4);
    EXPECT_NE (knob.parameter, nullptr);
    EXPECT_FALSE (knob.lit);
    EXPECT_EQ (&knob.processor, &p);
    EXPECT_STREQ (knob.info.imageName, "Vantle_knob_med_png");
    EXPECT_NE (knob.attachment, nullptr);
    EXPECT_TRUE (knob.image.isValid());
    EXPECT_EQ (knob.numFrames, 61);
    // numFrames comes from the table's 61, and frameHeight matches the 40-pixel height in the same
    // row.
    EXPECT_EQ (knob.frameHeight, 40);
    EXPECT_FLOAT_EQ (knob.dragStartPosition, 0.0f);
    EXPECT_FALSE (knob.dragging);
    // A control with a parameter is interactive and reads its plain value, the same value plain()
    // returns for row 4.
    EXPECT_TRUE (knob.isInteractive());
    EXPECT_FLOAT_EQ (knob.getParameterValue(), plain (p, 4));
    knob.updateTooltip();
    // The tooltip begins with the parameter's name and a colon, ahead of the value text.
    EXPECT_TRUE (knob.getTooltip().startsWith ("Osc Mix: "));

    const ArtControl& label = *panel.controls[65];
    EXPECT_EQ (label.parameter, nullptr);
    EXPECT_EQ (label.attachment, nullptr);
    // Row 65 has parameterRow -1, so it gets no parameter and no attachment and takes no input.
    EXPECT_FALSE (label.isInteractive());

    ArtControl standalone (p, kControlTable[14]);
    // Bounds come straight from the table row: x, y, width and height.
    EXPECT_EQ (standalone.getBounds(), juce::Rectangle<int> (300, 37, 40, 40));
    // The callbacks are called directly to pin their forms; a menu result of 0 is what a dismissed
    // JUCE popup menu returns.
    standalone.onParameterChanged();
    standalone.onRateMenuResult (0);
    standalone.onChoiceMenuResult (0);

    // makeFont accepts either a bool or a juce::Font style flag for boldness.
    juce::Font bold = ArtControl::makeFont (10.5f, true);
    EXPECT_TRUE (bold.isBold());
    EXPECT_FALSE (ArtControl::makeFont (9.0f, juce::Font::plain).isBold());
    EXPECT_TRUE (ArtControl::makeFont (9.0f, juce::Font::bold).isBold());
    EXPECT_FALSE (ArtControl::loadImage ("Vantle_led2_png").isNull());
    // An unknown image name gives a null image rather than failing.
    EXPECT_TRUE (ArtControl::loadImage ("no_such_png").isNull());
}

TEST (InterfaceEditor, PanelOperations)
{
    VP p;
    VantlePanel panel (p);
    // The panel sets its own size of 550 by 461 on construction.
    EXPECT_EQ (panel.getWidth(), 550);
    EXPECT_EQ (panel.getHeight(), 461);
    // Stepping back from program 0 wraps around to the last program.
    panel.stepProgram (-1);
    EXPECT_EQ (p.getCurrentProgram(), p.getNumPrograms() - 1);
    // Menu result ids are 1-based, so result 3 selects program index 2.
    panel.onProgramMenuResult (3);
    EXPECT_EQ (p.getCurrentProgram(), 2);
    panel.timerCallback();

    const auto start = juce::File::getSpecialLocation (juce::File::tempDirectory);
    std::unique_ptr<juce::FileChooser> load = panel.createLoadChooser (start);
    std::unique_ptr<juce::FileChooser> save = panel.createSaveChooser (start);
    ASSERT_NE (load, nullptr);
    ASSERT_NE (save, nullptr);
    // A chooser that was never shown holds an empty File as its result.
    EXPECT_EQ (load->getResult(), juce::File());

    // A chooser that returned nothing loads and saves nothing.
    panel.onLoadChooserResult (*load);
    panel.onSaveChooserResult (*save);
    // Taking the address checks that showProgramMenu exists, without opening a menu.
    juce::ignoreUnused (&VantlePanel::showProgramMenu);
}
