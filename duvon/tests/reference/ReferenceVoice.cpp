/*
 * Renders one scalar voice: a sub oscillator, two oscillators and four band-pass filters built
 * from six state-variable cores, shaped by an amp envelope and summed into the shared mix. start,
 * release and reset set note, held and the envelopes; render clears note to -1 once the voice is
 * released and its amp envelope is idle. Filter coefficients come from the envelope levels and the
 * per-sample mod frames and are recomputed every second sample.
 */
#include "ReferenceVoice.h"

#include "ReferenceSynthEngine.h"

#include <algorithm>
#include <cmath>

// The scalar engine as it was before the voice was vectorised, kept unchanged as the
// reference the engine is compared with sample by sample.
namespace reference
{
// Leaves the envelopes alone; start skips this when clear is false, so the oscillator phases and
// filter memories carry on from the previous note.
void Voice::clearSoundState()
{
    subOsc.clear();
    osc1.clear();
    osc2.clear();
    osc2Offset = 0.0f;
    for (auto& core : cores)
        core.clear();
}

void Voice::reset()
{
    held = false;
    note = -1;
    ampEnv.reset();
    for (auto& envelope : filterEnvelopes)
        envelope.reset();
    clearSoundState();
}

void Voice::setSampleRate (double rate)
{
    sampleRate = rate;
    // Phases and filter state belong to the old rate, so the voice starts over from silence.
    reset();
}

void Voice::start (int newNote, bool clear)
{
    note = newNote;
    if (clear)
        clearSoundState();
    held = true;
    ampEnv.start();
    for (auto& envelope : filterEnvelopes)
        envelope.start();
}

void Voice::release()
{
    held = false;
    ampEnv.release();
    for (auto& envelope : filterEnvelopes)
        envelope.release();
}

double Voice::increment (float volts) const
{
    // The increment is capped at 0.45 cycles per sample: at 48 kHz, any frequency above 21600 Hz
    // gets the same step.
    return std::min (0.45, (double) SynthEngine::voltsToHz (volts) / sampleRate);
}

void Voice::updateFilterCoefficients (const ModFrame& frame, const ParameterSnapshot& s, const float* damping)
{
    // Filters 1 to 3 take step A or B with one LFO each; filter 4 takes the gated step B. Every
    // depth is scaled by 0.1.
    const float modulation[4] {
        frame.stepA * s.seqDepth[0] * 0.1f + frame.lfoA * s.lfoDepth[0] * 0.1f,
        frame.stepA * s.seqDepth[1] * 0.1f + frame.lfoB * s.lfoDepth[1] * 0.1f,
        frame.stepB * s.seqDepth[2] * 0.1f + frame.lfoA * s.lfoDepth[2] * 0.1f,
        frame.stepBGated * s.seqDepth[3] * 0.1f + frame.lfoB * s.lfoDepth[3] * 0.1f,
    };

    const float rate = (float) sampleRate;
    float g[4];

    for (int j = 0; j < 4; ++j)
    {
        const float volts = std::clamp (s.cutoffVolts[j] + filterEnvelopes[j].level * s.envAmount[j] + modulation[j],
                                        -20.0f, 20.0f);
        // 5 V maps to 440 Hz and each further volt doubles it, so 6 V gives 880 Hz; the result is
        // kept between 10 Hz and 0.45 × rate, below the point where tan grows without bound.
        const float hz = std::clamp (440.0f * std::exp2 (volts - 5.0f), 10.0f, 0.45f * rate);
        g[j] = std::tan (3.14159265f * hz / rate);
    }

    // Filters 2 and 4 each use two cascaded cores with the same coefficients, which is why four
    // filters need six cores.
    cores[0].setCoefficients (g[0], damping[0]);
    cores[1].setCoefficients (g[1], damping[1]);
    cores[2].setCoefficients (g[1], damping[1]);
    cores[3].setCoefficients (g[2], damping[2]);
    cores[4].setCoefficients (g[3], damping[3]);
    cores[5].setCoefficients (g[3], damping[3]);
}

void Voice::render (float* mix, const ModFrame* frames, int start, int count, const ParameterSnapshot& s)
{
    const float rate = (float) sampleRate;
    ampEnv.setRates (s.ampAttack, s.ampDecay, s.ampSustain, s.ampRelease, rate);
    for (int e = 0; e < 4; ++e)
        filterEnvelopes[e].setRates (s.envAttack[e], s.envDecay[e], s.envSustain[e], s.envRelease[e], rate);

    // Q runs from 0.5 at knob 0 (damping 2) upward with the square of the knob; filters 2 and 4
    // take 90% of their pair's knob.
    auto resonance = [] (float v) { const float x = std::max (v, 0.0f); return x * x * 0.4f + 0.5f; };
    const float damping[4] { 1.0f / resonance (s.q12), 1.0f / resonance (0.9f * s.q12),
                             1.0f / resonance (s.q34), 1.0f / resonance (0.9f * s.q34) };

    // Note 69 sits at 5 V, with 12 notes per volt, plus bend; the sub plays one volt lower.
    const float pitch = (float) (note - 69) / 12.0f + 5.0f + s.bend;
    const double subInc = increment (pitch - 1.0f);
    // With warp on, fine tune does not reach oscillator 1.
    const double osc1Inc = increment (s.warpOn ? pitch : pitch + s.fineTune);

    for (int i = 0; i < count; ++i)
    {
        const ModFrame& frame = frames[i];

        float sub;
        subOsc.process (subInc, Waveform::SawUp, -1.0f, sub);
        sub = std::clamp (sub, -20.0f, 20.0f);
        // At 20, the clamped limit, the shaped value is 20 − 10 = 10; at 1 it is 0.975.
        const float subTerm = (sub - std::abs (sub) * sub / 40.0f) * s.sub * 0.1f;

        float o1;
        const float wrap1 = osc1.process (osc1Inc, s.osc1Wave, -1.0f, o1);

        const float p2 = pitch + s.osc2Octave + (s.warpOn ? frame.stepB * s.warp * 0.1f : 0.0f);
        const float m = (frame.modSine * s.wild * 0.025f) * (frame.modSine * s.wild * 0.1f) * 0.2f;
        // The offset enters as the change from the previous sample, so the phase carries m once as
        // an offset instead of adding it again on every sample.
        const double inc2 = (double) (m - osc2Offset) + increment (p2);
        osc2Offset = m;
        float o2;
        osc2.process (inc2, s.osc2Wave, s.warpOn ? wrap1 : -1.0f, o2);

        const float x = o2 + o1 + subTerm;

        // The envelopes step before the coefficient update, so the update reads this sample's
        // levels.
        for (auto& envelope : filterEnvelopes)
            envelope.step();

        // sampleCount is never reset, so the every-other-sample pattern continues across blocks
        // and notes.
        if ((sampleCount & 1u) == 0)
            updateFilterCoefficients (frame, s, damping);
        ++sampleCount;

        const float f1 = cores[0].processBand (x) * cores[0].gain;
        const float f2 = cores[2].processBand (cores[1].processBand (x) * cores[1].gain) * cores[2].gain;
        const float f3 = cores[3].processBand (x) * cores[3].gain;
        const float f4 = cores[5].processBand (cores[4].processBand (x) * cores[4].gain) * cores[5].gain;
        const float y = f1 + f2 + f3 + f4;

        ampEnv.step();
        mix[start + i] += ampEnv.level * s.volume * y * 0.1f;
    }

    // A released voice with a silent amp envelope gives up its note, which marks it free.
    if (! held && ampEnv.isIdle())
        note = -1;
}
} // namespace reference
