/*
 * Fills the shared per-sample modulation frames, then renders the sounding voices over them.
 * generateModulation runs five steps in a fixed order, because each one reads what the previous
 * ones wrote. The gate and the LFO phases come first, then the LFO values into the frames, then
 * the run oscillator (which reads lfoA), then the sequencer (which reads the run values), and last
 * the modulation sine (which reads stepA). Gate and impulse countdowns are set by triggerGate and
 * noteOn and are used up one sample at a time in that pass. render splits a block into chunks of
 * at most maxFrames, so the frame store covers each chunk.
 */
#include "SynthEngine.h"

#include "LaneMath.h"
#include "SineCycles.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Maps a phase in 0..1 to -1..1. For example, Triangle gives 0 at p = 0.25 and 1 at p = 0.5,
    // and Pulse is high for the first three quarters of the cycle. A value outside the enum falls
    // through to 0.
    float lfoValue (Waveform wave, double p)
    {
        switch (wave)
        {
            case Waveform::Sine:     return (float) sineCycles (p);
            case Waveform::SawUp:    return (float) (2.0 * p - 1.0);
            case Waveform::SawDown:  return (float) (1.0 - 2.0 * p);
            case Waveform::Triangle: return (float) (1.0 - 4.0 * std::abs (p - 0.5));
            case Waveform::Pulse:    return p < 0.75 ? 1.0f : -1.0f;
        }
        return 0.0f;
    }

    // wrapped for a phase outside 0..1, out of line: a phase in 1..2 (one step past a wrap)
    // skips the floor.
    [[gnu::noinline]] double wrappedPast (double phase)
    {
        // For example, 1.3 becomes 0.3 without the floor, and -0.25 becomes -0.25 - (-1) = 0.75.
        if (phase >= 1.0 && phase < 2.0)
            return phase - 1.0;
        return phase - std::floor (phase);
    }

    // phase - floor (phase). The test is a branch rather than a select, so that a chain of
    // phases waits only on its additions.
    double wrapped (double phase)
    {
        return phase >= 0.0 && phase < 1.0 ? phase : wrappedPast (phase);
    }

    // Truncates seconds at rate to whole samples, with rate first narrowed to float, and keeps at
    // least one sample so that a zero length still gives a one-sample gate. For example, 0.01 s at
    // 44100 gives 441.
    std::int32_t samplesOf (double rate, float seconds)
    {
        const auto t = (std::int32_t) ((float) rate * seconds);
        return std::max<std::int32_t> (1, t);
    }
}

namespace
{
    // The pitch conversion on four samples, in FMA kernels, where hasFma() (the C library's
    // exp2f is then its FMA form, whose bits LaneMath::exp2fAsLibrary gives).
    struct LanePitch
    {
        using F = Float4;
        using D = Double4;
        LANES_FMA_KERNEL static Float4 exp2 (Float4 x) { return LaneMath::exp2fAsLibrary (x); }
        LANES_FMA_KERNEL static Double4 widen (Float4 x) { return ::widen (x); }
    };

    // Converts four volts to four phase steps in one FMA kernel, through LanePitch's
    // library-matching exp2.
    LANES_FMA_KERNEL void incrementsOfFour (const float* volts, double* increments, double rate)
    {
        Pitch::incrementOf<LanePitch> (Float4::load (volts), rate).store (increments);
    }

    // The phase steps at rate of volts[0 .. count - 1] through last, four at a time where
    // hasFma().
    void incrementsOf (PitchStep& last, const float* volts, double* increments, int count, double rate)
    {
        int i = 0;
        if (hasFma())
            for (; i + 4 <= count; i += 4)
            {
                // When all four volts equal the cached pitch, the cached step is copied and no
                // conversion runs.
                if (laneBits (Float4::load (volts + i) == Float4 (last.volts)) == 0xf)
                    std::fill (increments + i, increments + i + 4, last.increment);
                else
                {
                    incrementsOfFour (volts + i, increments + i, rate);
                    // The cache takes the fourth lane, so the next test compares against the
                    // latest pitch.
                    last = { volts[i + 3], increments[i + 3] };
                }
            }
        // The remainder, or every sample when FMA is absent, goes through PitchStep::at one sample
        // at a time.
        for (; i < count; ++i)
            increments[i] = last.at (volts[i], rate);
    }
}

float SynthEngine::voltsToHz (float volts)
{
    // For example, 5 V gives 440 Hz and 6 V gives 880 Hz.
    return Pitch::hzOf<Pitch::Scalar> (volts);
}

void SynthEngine::prepare (double rate)
{
    sampleRate = rate;
    // Cleared PitchSteps hold NaN volts, which equal nothing, so the first pitch after a rate
    // change is converted afresh.
    runStep = modSineStep = {};
    for (auto& voice : voices)
        voice.setSampleRate (rate);

    gateCountdown = 0;
    impulseCountdown = 0;
    gateWasOn = false;
    previousClock = 0.0f;
    step = 0;
    lfoPhase[0] = lfoPhase[1] = 0.0;
    runPhase = 0.0;
    modSinePhase = 0.0;
}

void SynthEngine::triggerGate (const ParameterSnapshot& snapshot)
{
    // Restarts the countdown. If the gate was off, stepGateAndLfoPhases sees the rising edge on
    // its next sample.
    gateCountdown = samplesOf (sampleRate, snapshot.pulseSeconds);
}

int SynthEngine::allocateVoice() const
{
    // A free voice is one that is not held and whose amplitude envelope is idle.
    for (int i = 0; i < numVoices; ++i)
        if (! voices[(size_t) i].held && voices[(size_t) i].ampEnv.isIdle())
            return i;

    // Oldest released voice, then the oldest held one.
    int chosen = -1;
    // The first pass looks only at released voices and the second only at held ones, and within a
    // pass the lowest age wins. For example, with released ages 3 and 7 and held age 2, the voice
    // of age 3 is taken and the held one is kept.
    for (const bool wantHeld : { false, true })
    {
        for (int i = 0; i < numVoices; ++i)
        {
            const auto& voice = voices[(size_t) i];
            if (voice.held == wantHeld && (chosen < 0 || voice.age < voices[(size_t) chosen].age))
                chosen = i;
        }

        if (chosen >= 0)
            return chosen;
    }

    return 0;
}

void SynthEngine::noteOn (int note, const ParameterSnapshot& snapshot)
{
    // A held voice already playing the note (the last one in order) plays it again.
    int chosen = -1;
    // The scan keeps overwriting chosen, so the last matching voice in index order wins.
    for (int i = 0; i < numVoices; ++i)
        if (voices[(size_t) i].held && voices[(size_t) i].note == note)
            chosen = i;

    auto& voice = voices[(size_t) (chosen >= 0 ? chosen : allocateVoice())];
    // Sound state is cleared only for a voice that is not sounding, so a retriggered sounding
    // voice keeps its oscillator phases and filter state.
    voice.start (note, ! voice.isSounding());
    // Ages grow with every note, so a lower age means an older note, which is the order
    // allocateVoice relies on.
    voice.age = ++ageCounter;
    // The impulse lasts five pulse lengths. For example, 0.01 s at 44100 gives 2205 samples.
    impulseCountdown = samplesOf (sampleRate, snapshot.pulseSeconds * 5.0f);
}

void SynthEngine::noteOff (int note)
{
    // Releases every held voice playing the note, not just the first one.
    for (auto& voice : voices)
        if (voice.held && voice.note == note)
            voice.release();
}

void SynthEngine::resetAllVoices()
{
    for (auto& voice : voices)
        voice.reset();

    // Only the impulse is cleared here; the gate countdown runs on.
    impulseCountdown = 0;
}

void SynthEngine::generateModulation (int count, const ParameterSnapshot& snapshot)
{
    // Caps count so that the per-frame arrays, which are sized maxFrames, cannot overrun. The
    // calls below must keep their order, since each one reads the previous one's output.
    count = std::min (count, maxFrames); // the frame store's size
    ModulationPass pass;
    stepGateAndLfoPhases (pass, count, snapshot);
    writeLfoValues (pass, count, snapshot);
    stepRunOscillator (pass, count, snapshot);
    stepSequencer (pass, count, snapshot);
    stepModulationSine (count, snapshot);
}

void SynthEngine::stepGateAndLfoPhases (ModulationPass& pass, int count, const ParameterSnapshot& snapshot)
{
    // The LFO phase step per sample is Hz / rate. For example, 2 Hz at 44100 gives about 4.5e-5.
    const double lfoSteps[2] { snapshot.lfoRateHz[0] / sampleRate, snapshot.lfoRateHz[1] / sampleRate };
    for (int i = 0; i < count; ++i)
    {
        const bool gateOn = gateCountdown > 0;
        if (gateOn)
        {
            --gateCountdown;

            // On the gate's rising edge, synced LFOs restart at phase 0. The phase is recorded
            // after this reset, so the restart shows on this same sample.
            if (! gateWasOn)
                for (int j = 0; j < 2; ++j)
                    if (snapshot.lfoSync[j])
                        lfoPhase[j] = 0.0;
        }
        gateWasOn = gateOn;
        pass.gateOn[i] = gateOn;

        for (int j = 0; j < 2; ++j)
        {
            // Records the phase before its step, so frame i sees the phase of sample i.
            pass.lfoPhases[j][i] = lfoPhase[j];
            lfoPhase[j] = wrapped (lfoPhase[j] + lfoSteps[j]);
        }
    }
}

void SynthEngine::writeLfoValues (const ModulationPass& pass, int count, const ParameterSnapshot& snapshot)
{
    // A sine LFO is computed in batches through sineCyclesMany. Other waves go through a template
    // per wave, which keeps the wave switch out of the per-sample loop.
    double sines[maxFrames];
    for (int j = 0; j < 2; ++j)
    {
        const double* phases = pass.lfoPhases[j];
        // A member pointer chooses the lfoA or lfoB slot. Values are scaled to +-5.
        float ModFrame::* const field = j == 0 ? &ModFrame::lfoA : &ModFrame::lfoB;
        if (snapshot.lfoWave[j] == Waveform::Sine)
        {
            sineCyclesMany (phases, sines, count);
            for (int i = 0; i < count; ++i)
                frames[(size_t) i].*field = (float) sines[i] * 5.0f;
        }
        else
            switch (snapshot.lfoWave[j])
            {
                case Waveform::SawUp:    writeLfoWave<Waveform::SawUp> (phases, count, field); break;
                case Waveform::SawDown:  writeLfoWave<Waveform::SawDown> (phases, count, field); break;
                case Waveform::Triangle: writeLfoWave<Waveform::Triangle> (phases, count, field); break;
                case Waveform::Pulse:    writeLfoWave<Waveform::Pulse> (phases, count, field); break;
                default:                 writeLfoWave<static_cast<Waveform> (-1)> (phases, count, field); break; // silent
            }
    }
}

template <Waveform wave>
void SynthEngine::writeLfoWave (const double* phases, int count, float ModFrame::* field)
{
    for (int i = 0; i < count; ++i)
        frames[(size_t) i].*field = lfoValue (wave, phases[i]) * 5.0f;
}

void SynthEngine::stepRunOscillator (ModulationPass& pass, int count, const ParameterSnapshot& snapshot)
{
    float volts[maxFrames] {};
    for (int i = 0; i < count; ++i)
        volts[i] = (frames[(size_t) i].lfoA + 5.0f) * snapshot.runLfo * 0.025f + snapshot.runSpeed;
    double increments[maxFrames], phases[maxFrames];
    incrementsOf (runStep, volts, increments, count, sampleRate);
    for (int i = 0; i < count; ++i)
    {
        // The phase advances in every run mode, so switching modes continues from where it is.
        phases[i] = runPhase;
        runPhase = wrapped (runPhase + increments[i]);
    }

    // The run oscillator sounds only in the Oscillator and Impulse run modes.
    if (snapshot.runMode == RunMode::Clock)
    {
        // Zeros are written so that the sequencer's impulse, which reads pass.run, is silent in
        // Clock mode.
        std::fill (pass.run, pass.run + count, 0.0f);
        return;
    }
    double sines[maxFrames];
    sineCyclesMany (phases, sines, count);
    for (int i = 0; i < count; ++i)
        pass.run[i] = 5.0f * (float) sines[i];
}

void SynthEngine::stepSequencer (const ModulationPass& pass, int count, const ParameterSnapshot& snapshot)
{
    for (int i = 0; i < count; ++i)
    {
        float impulse = 0.0f;
        // The countdown is used up in every run mode, but the impulse becomes the clock only in
        // Impulse mode. While it lasts, it is the run oscillator scaled to +-12.5.
        if (impulseCountdown > 0)
        {
            impulse = pass.run[i] * 2.5f;
            --impulseCountdown;
        }

        float clock = 0.0f;
        switch (snapshot.runMode)
        {
            case RunMode::Clock:      clock = pass.gateOn[i] ? 5.0f : 0.0f; break;
            case RunMode::Oscillator: clock = pass.run[i]; break;
            case RunMode::Impulse:    clock = impulse; break;
        }

        // Steps only on a rising crossing from <= 0 to > 0. In Oscillator mode this happens about
        // once per run cycle, and in Clock mode once per gate.
        if (clock > 0.0f && previousClock <= 0.0f)
            step = (step + 1) % 8;
        previousClock = clock;

        auto& frame = frames[(size_t) i];
        // Row B is read through kStepBOrder. Its entry 4 sits at position 3, where stepBGated
        // reads 0.
        const int stepB = kStepBOrder[(size_t) step];
        frame.stepA = snapshot.stepA[step];
        frame.stepB = snapshot.stepB[stepB];
        frame.stepBGated = stepB == 4 ? 0.0f : frame.stepB;
    }
}

void SynthEngine::stepModulationSine (int count, const ParameterSnapshot& snapshot)
{
    double increments[maxFrames], phases[maxFrames], sines[maxFrames];
    // The modulation sine's pitch is warp / 3 volts plus stepA scaled by wild * 0.1. For example,
    // warp = 15 with wild = 0 gives 5 V, which is 440 Hz.
    const float wild = snapshot.wild, warpPitch = snapshot.warp / 3.0f;
    for (int i = 0; i < count; ++i)
    {
        const float sinePitch = frames[(size_t) i].stepA * wild * 0.1f + warpPitch;
        // All steps are converted before the phase loop, which keeps the pitch cache apart from
        // the serial chain of phase additions.
        increments[i] = modSineStep.at (sinePitch, sampleRate);
    }
    for (int i = 0; i < count; ++i)
    {
        phases[i] = modSinePhase;
        modSinePhase = wrapped (modSinePhase + increments[i]);
    }

    sineCyclesMany (phases, sines, count);
    for (int i = 0; i < count; ++i)
        frames[(size_t) i].modSine = 5.0f * (float) sines[i];
}

void SynthEngine::render (float* mix, int start, int count, const ParameterSnapshot& snapshot)
{
    // Chunks of at most maxFrames keep every chunk within the frame store that generateModulation
    // fills.
    for (int offset = 0; offset < count; offset += maxFrames)
    {
        const int chunk = std::min (maxFrames, count - offset);
        generateModulation (chunk, snapshot);

        // The sounding voices in index order.
        static_assert (numVoices <= Voice::maxGroup);
        Voice* sounding[numVoices];
        int numSounding = 0;
        // Sounding voices are gathered afresh for each chunk, after that chunk's modulation.
        for (auto& voice : voices)
            if (voice.isSounding())
                sounding[numSounding++] = &voice;
        Voice::renderGroup (sounding, numSounding, mix, frames.data(), start + offset, chunk, snapshot);
    }
}
