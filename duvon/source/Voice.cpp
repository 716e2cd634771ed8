/*
 * Holds one voice's note, its envelopes, its three oscillators (sub, 1 and 2) and its four
 * band-pass cores, and renders the voice in pieces of piece samples. beginRender loads the block's
 * terms, envelope lanes and filter bank into a RenderPass. Each piece then works out cutoff
 * coefficients on every second sample, builds the oscillator signal, and filters and amplifies it
 * into the mix. endRender stores the envelopes and the bank back. renderGroup does the same for
 * several voices with AVX: voices whose envelope state and sample parity match share cutoff work
 * through leaders, up to laneGroup voices run their oscillators in lanes, and voices are filtered
 * in pairs. Caches in NaN volts, envelopeKnobs and PitchSteps skip recomputation while their
 * inputs stand still.
 */
#include "Voice.h"

#include "LaneMath.h"
#include "OscillatorLanes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <limits>

// Silences the oscillators, the osc2 phase offset and the filter cores, but leaves the note and
// the envelopes alone.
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
    // The caches depend on the rate, so they are forgotten before the reset.
    sampleRate = rate;
    forgetCachedValues();
    reset();
}

// When clear is false, as on a retrigger of a sounding voice, the oscillator and filter state
// carry on.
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

void Voice::forgetCachedValues()
{
    // NaN equals nothing, so filterCoefficients next reports every lane as changed.
    // envelopeRatesSet = false forces setEnvelopeRates to run, and cleared PitchSteps reconvert
    // their pitch.
    const float none = std::numeric_limits<float>::quiet_NaN();
    std::fill (std::begin (coefficientVolts), std::end (coefficientVolts), none);
    std::fill (std::begin (coefficientDamping), std::end (coefficientDamping), none);
    envelopeRatesSet = false;
    subStep = osc1Step = osc2Step = {};
}

void Voice::setEnvelopeRates (const ParameterSnapshot& s, float rate)
{
    // The snapshot's knobs compared where they lie, without a copy.
    static_assert (offsetof (ParameterSnapshot, ampRelease) == offsetof (ParameterSnapshot, ampAttack) + 3 * sizeof (float)
                   && offsetof (ParameterSnapshot, envRelease) == offsetof (ParameterSnapshot, envAttack) + 12 * sizeof (float));
    // The comparison covers 21 floats: the four amp knobs, the sixteen filter-envelope knobs and
    // the rate. It is bitwise, so 0.0 against -0.0 counts as a change and a NaN matches itself.
    if (envelopeRatesSet && std::memcmp (&s.ampAttack, envelopeKnobs, 4 * sizeof (float)) == 0
        && std::memcmp (s.envAttack, envelopeKnobs + 4, 16 * sizeof (float)) == 0
        && std::memcmp (&rate, envelopeKnobs + 20, sizeof (float)) == 0)
        return;

    std::memcpy (envelopeKnobs, &s.ampAttack, 4 * sizeof (float));
    std::memcpy (envelopeKnobs + 4, s.envAttack, 16 * sizeof (float));
    std::memcpy (envelopeKnobs + 20, &rate, sizeof (float));
    envelopeRatesSet = true;
    ampEnv.setRates (s.ampAttack, s.ampDecay, s.ampSustain, s.ampRelease, rate);
    for (int e = 0; e < 4; ++e)
        filterEnvelopes[e].setRates (s.envAttack[e], s.envDecay[e], s.envSustain[e], s.envRelease[e], rate);
}

// Each filter lane k gets cutoff + level * envAmount plus 0.1 * (step * seqDepth + lfo *
// lfoDepth), clamped to +-20. The steps lanes are stepA, stepA, stepB and stepBGated, and the lfos
// lanes are lfoA, lfoB, lfoA and lfoB. For example, cutoff 5 with level 0, stepA 2 and seqDepth 1
// gives 5.2 V.
Float4 Voice::cutoffVolts (Float4 envelopeLevels, const ModFrame& frame, const CutoffTerms& t)
{
    // The frame's six floats read as two overlapping lanes of four.
    static_assert (offsetof (ModFrame, lfoB) == 4 && offsetof (ModFrame, modSine) == 8 && offsetof (ModFrame, stepA) == 12
                   && offsetof (ModFrame, stepB) == 16 && offsetof (ModFrame, stepBGated) == 20 && sizeof (ModFrame) == 24);
    const Float4 front = Float4::load (&frame.lfoA);   // lfoA, lfoB, modSine, stepA
    const Float4 back = Float4::load (&frame.modSine); // modSine, stepA, stepB, stepBGated
    const Float4 steps = shuffle<1, 1, 2, 3> (back);
    const Float4 lfos = shuffle<0, 1, 0, 1> (front);
    const Float4 modulation = steps * t.seqDepth * Float4 (0.1f) + lfos * t.lfoDepth * Float4 (0.1f);
    return clamp (t.cutoff + envelopeLevels * t.envAmount + modulation, Float4 (-20.0f), Float4 (20.0f));
}

namespace
{
    // The pitch conversion and tangent of four lanes, in two Double2 or in one Double4.
    struct NarrowMath
    {
        static Float4 exp2 (Float4 x) { return LaneMath::exp2 (x); }
        static Float4 tan (Float4 x) { return LaneMath::tan (x); }
    };

    struct WideMath
    {
        LANES_AVX_KERNEL static Float4 exp2 (Float4 x) { return LaneMath::exp2Wide (x); }
        LANES_AVX_KERNEL static Float4 tan (Float4 x) { return LaneMath::tanWide (x); }
    };
}

// Each step over all the updates before the next, so that the chains of divisions of the
// updates overlap.
template <typename Math>
[[gnu::always_inline]] inline void Voice::coefficientsOf (const Float4* volts, const int* updates, int count, const CutoffTerms& t,
                                                          BandPassBank::Coefficients* coefficients)
{
    // Sized piece / 2 because updates fall on at most every second sample of a piece.
    Float4 g[piece / 2];
    for (int k = 0; k < count; ++k)
    {
        // Hz is clamped to 10..0.45 * rate, and g is tan (pi f / rate). For example, 5 V gives 440
        // Hz, which at 44100 is tan (0.0313), about 0.0314.
        const Float4 hz = clamp (Float4 (440.0f) * Math::exp2 (volts[updates[k]] - Float4 (5.0f)), Float4 (10.0f), t.maxHz);
        g[k] = Float4 (3.14159265f) * hz / Float4 (t.rate);
    }
    for (int k = 0; k < count; ++k)
        g[k] = Math::tan (g[k]);
    for (int k = 0; k < count; ++k)
        coefficients[updates[k]] = BandPassBank::coefficientsFor (g[k], t.damping);
}

LANES_AVX_KERNEL void Voice::coefficientsAvx (const Float4* volts, const int* updates, int count, const CutoffTerms& t,
                                              BandPassBank::Coefficients* coefficients)
{
    coefficientsOf<WideMath> (volts, updates, count, t, coefficients);
}

void Voice::filterCoefficients (const Float4* volts, int count, const CutoffTerms& t,
                                BandPassBank::Coefficients* coefficients, bool* changed, const PieceInput* leader)
{
    Float4 lastVolts = Float4::load (coefficientVolts);
    Float4 lastDamping = Float4::load (coefficientDamping);
    int updates[piece / 2];
    int numUpdates = 0;

    for (int j = 0; j < count; ++j)
    {
        // A sample counts as changed when any lane of volts or damping differs from the last
        // coefficients computed.
        changed[j] = laneBits ((volts[j] == lastVolts) & (t.damping == lastDamping)) != 0xf;
        if (changed[j])
        {
            lastVolts = volts[j];
            lastDamping = t.damping;
            // Where the leader also changed at j, the follower copies the leader's coefficients
            // instead of queueing its own update.
            if (leader != nullptr && leader->changed[j])
                coefficients[j] = leader->coefficients[j];
            else
                updates[numUpdates++] = j;
        }
    }

    // The cache keeps the last lanes seen, so the next piece compares against them.
    lastVolts.store (coefficientVolts);
    lastDamping.store (coefficientDamping);

    if (hasAvx())
        coefficientsAvx (volts, updates, numUpdates, t, coefficients);
    else
        coefficientsOf<NarrowMath> (volts, updates, numUpdates, t, coefficients);
}

void Voice::beginRender (const ParameterSnapshot& s, int count, RenderPass& pass)
{
    const float rate = (float) sampleRate;
    setEnvelopeRates (s, rate);

    // A negative q is treated as 0, and resonance = 0.5 + 0.4 q^2. For example, q = 1 gives 0.9,
    // so damping is about 1.11, while q = 0 gives damping 2. Lanes 2 and 4 use 0.9 q.
    auto resonance = [] (float v) { const float x = std::max (v, 0.0f); return x * x * 0.4f + 0.5f; };
    CutoffTerms& terms = pass.terms;
    terms.cutoff = Float4::load (s.cutoffVolts);
    terms.envAmount = Float4::load (s.envAmount);
    terms.seqDepth = Float4::load (s.seqDepth);
    terms.lfoDepth = Float4::load (s.lfoDepth);
    terms.damping = Float4 (1.0f) / Float4 (resonance (s.q12), resonance (0.9f * s.q12), resonance (s.q34), resonance (0.9f * s.q34));
    terms.gain = sqrt (terms.damping);
    terms.maxHz = Float4 (0.45f * rate);
    terms.rate = rate;

    // Note 69 sits at 5 V (440 Hz), with 1 V per octave; note 81 gives 6 V. The sub runs one
    // octave below, and fineTune applies to oscillator 1 only without warp.
    const float pitch = (float) (note - 69) / 12.0f + 5.0f + s.bend;
    pass.pitches.subInc = subStep.at (pitch - 1.0f, sampleRate);
    pass.pitches.osc1Inc = osc1Step.at (s.warpOn ? pitch : pitch + s.fineTune, sampleRate);
    pass.pitches.osc2Base = pitch + s.osc2Octave;

    // Envelopes and bank are loaded into the pass for the piece loops, and endRender stores them
    // back.
    pass.envelopes.load (filterEnvelopes);
    pass.envelopesSettled = pass.envelopes.settled();
    pass.bank.load (cores);
    pass.ampStep = ampEnv.stageStep();

    // With warp, oscillator 2's pitch changes per sample in osc2Increment, so only the cached step
    // is carried. Without warp it is converted once here for the whole block, and an empty block
    // skips that.
    pass.pitches.osc2Inc = osc2Step.increment;
    if (! s.warpOn && count > 0)
        pass.pitches.osc2Inc = osc2Step.at (pass.pitches.osc2Base + 0.0f, sampleRate); // oscillator 2's pitch without warp
}

// Cutoffs are computed for samples whose overall count sampleCount + i is even. For example,
// sampleCount 7 with n = 5 gives i = 1 and 3. sampleCount is advanced later by the filter loop, so
// this must run before that loop for the same piece.
int Voice::pieceCutoffVolts (RenderPass& pass, const ModFrame* frames, int n, bool first, Float4* volts) const
{
    // Held in locals, so that the stores to volts do not send them through memory.
    EnvelopeLanes envelopes = pass.envelopes;
    const CutoffTerms terms = pass.terms;
    int updates = 0;
    // Settled envelopes are stepped once, at the block's first piece, and their level then serves
    // every update.
    if (pass.envelopesSettled)
    {
        if (first)
            envelopes.step();
        for (int i = (int) (sampleCount & 1u); i < n; i += 2)
            volts[updates++] = cutoffVolts (envelopes.level, frames[i], terms);
    }
    else
    {
        // A step per sample, an update on every sample of even count.
        int i = 0;
        // On an odd start, the first sample only steps the envelopes. Each update uses the level
        // after its own sample's step.
        if ((sampleCount & 1u) != 0 && n > 0)
        {
            envelopes.step();
            i = 1;
        }
        for (; i < n; i += 2)
        {
            envelopes.step();
            volts[updates++] = cutoffVolts (envelopes.level, frames[i], terms);
            if (i + 1 < n)
                envelopes.step();
        }
    }
    pass.envelopes = envelopes;
    return updates;
}

namespace
{
    // The sub-oscillator's output sub, clamped and softly shaped, at level; over float and Float4.
    template <typename F>
    [[gnu::always_inline]] inline F subTermOf (F sub, float level)
    {
        using std::abs, std::clamp;
        // The shape is x - |x| x / 40 on a clamped x. For example, 20 gives 10 and 5 gives 4.375,
        // which is then scaled by level * 0.1.
        sub = clamp (sub, F (-20.0f), F (20.0f));
        return (sub - abs (sub) * sub / F (40.0f)) * F (level) * F (0.1f);
    }

    // The modulation sine's phase offset of oscillator 2 at each of frames[0 .. n - 1], the
    // same for every voice.
    void osc2OffsetsOf (const ModFrame* frames, int n, const ParameterSnapshot& s, float* offsets)
    {
        // The offset equals 0.0005 (modSine * wild)^2, so it is never negative. For example,
        // modSine 5 with wild 1 gives 0.0125.
        for (int i = 0; i < n; ++i)
            offsets[i] = (frames[i].modSine * s.wild * 0.025f) * (frames[i].modSine * s.wild * 0.1f) * 0.2f;
    }

    // Oscillator 2's phase step from its pitch's step inc: the modulation sine's phase offset
    // m adds its change since the previous sample, and offset moves on to m. Over float and
    // double, Float4 and Double4.
    template <typename F, typename D>
    [[gnu::always_inline]] inline D osc2StepOf (D inc, float m, F& offset)
    {
        // Adding the offset's change keeps oscillator 2's phase equal to its pitch phase plus the
        // current offset. For example, inc 0.01 with the offset moving from 0.01 to 0.0125 gives a
        // step of 0.0125.
        const D step = widen (F (m) - offset) + inc;
        offset = F (m);
        return step;
    }
}

[[gnu::always_inline]] inline float Voice::subSample (Pitches pitches, const ParameterSnapshot& s)
{
    float sub;
    // -1 is passed where no reset from another oscillator applies. Oscillator 2 gets oscillator
    // 1's wrap value instead when warp is on.
    subOsc.process<Waveform::SawUp> (pitches.subInc, -1.0f, sub);
    return subTermOf (sub, s.sub);
}

[[gnu::always_inline]] inline double Voice::osc2Increment (Pitches pitches, const ModFrame& frame, float offset, const ParameterSnapshot& s)
{
    // With warp, oscillator 2's pitch follows stepB * warp * 0.1 each sample through the osc2Step
    // cache.
    const double osc2Inc = s.warpOn ? osc2Step.at (pitches.osc2Base + frame.stepB * s.warp * 0.1f, sampleRate) : pitches.osc2Inc;
    return osc2StepOf (osc2Inc, offset, osc2Offset);
}

[[gnu::always_inline]] inline float Voice::oscillatorSample (Pitches pitches, const ModFrame& frame, float offset, const ParameterSnapshot& s)
{
    // The order matters: oscillator 1 runs before oscillator 2, which takes oscillator 1's wrap
    // from the same sample.
    const float subTerm = subSample (pitches, s);

    float o1;
    const float wrap1 = osc1.process (pitches.osc1Inc, s.osc1Wave, -1.0f, o1);

    const double inc2 = osc2Increment (pitches, frame, offset, s);
    float o2;
    osc2.process (inc2, s.osc2Wave, s.warpOn ? wrap1 : -1.0f, o2);

    return o2 + o1 + subTerm;
}

void Voice::unsyncedSinePiece (Pitches pitches, const ModFrame* frames, const float* offsets, int n, const ParameterSnapshot& s,
                               float* signal)
{
    const bool sine1 = s.osc1Wave == Waveform::Sine, sine2 = s.osc2Wave == Waveform::Sine;
    float subs[piece], o1[piece], o2[piece];
    double phases1[piece], phases2[piece];
    // The first loop only advances phases for the sine oscillators, and sineOutputs then converts
    // them in one batch. This holds only without warp, since oscillator 2 then needs nothing from
    // oscillator 1's sample.
    for (int i = 0; i < n; ++i)
    {
        subOsc.process<Waveform::SawUp> (pitches.subInc, -1.0f, subs[i]);
        if (sine1)
            phases1[i] = osc1.sinePhase (pitches.osc1Inc);
        else
            osc1.process (pitches.osc1Inc, s.osc1Wave, -1.0f, o1[i]);

        const double inc2 = osc2Increment (pitches, frames[i], offsets[i], s);
        if (sine2)
            phases2[i] = osc2.sinePhase (inc2);
        else
            osc2.process (inc2, s.osc2Wave, -1.0f, o2[i]);
    }

    if (sine1)
        osc1.sineOutputs (phases1, n, o1);
    if (sine2)
        osc2.sineOutputs (phases2, n, o2);
    // The sub-oscillator's terms four at a time.
    int i = 0;
    for (; i + 4 <= n; i += 4)
        (Float4::load (o2 + i) + Float4::load (o1 + i) + subTermOf (Float4::load (subs + i), s.sub)).store (signal + i);
    for (; i < n; ++i)
        signal[i] = o2[i] + o1[i] + subTermOf (subs[i], s.sub);
}

void Voice::oscillatorPiece (Pitches pitches, const ModFrame* frames, const float* offsets, int n, const ParameterSnapshot& s,
                             float* signal)
{
    if (! s.warpOn && (s.osc1Wave == Waveform::Sine || s.osc2Wave == Waveform::Sine))
    {
        unsyncedSinePiece (pitches, frames, offsets, n, s, signal);
        return;
    }
    for (int i = 0; i < n; ++i)
        signal[i] = oscillatorSample (pitches, frames[i], offsets[i], s);
}

namespace
{
    // One voice's side of a piece's filter loop, held in locals: its sample count, amplitude
    // envelope and place among the coefficient updates.
    struct FilterLoop
    {
        std::uint64_t samples;
        Envelope amp;
        Envelope::StageStep ampStep;
        int update = 0;

        // The update this sample's filters take first, or -1 for none: every second sample
        // has an update, taken where it changes the coefficients.
        int nextUpdate (const bool* changed)
        {
            // On an even overall count, the update's coefficients are taken only when they
            // changed. The update index advances either way, so it stays aligned with the order
            // pieceCutoffVolts produced.
            int taken = -1;
            if ((samples & 1u) == 0)
            {
                if (changed[update])
                    taken = update;
                ++update;
            }
            ++samples;
            return taken;
        }

        float ampLevel()
        {
            // The fast in-stage step is used until the stage ends; a full step then moves on and
            // refreshes the stage step.
            if (! amp.stepWithinStage (ampStep))
            {
                amp.step();
                ampStep = amp.stageStep();
            }
            return amp.level;
        }
    };
}

void Voice::filterAndAmplitudePiece (RenderPass& pass, int n, const PieceInput& input, const ParameterSnapshot& s, float* out)
{
    // Held in locals, so that the stores to out do not send them through memory.
    BandPassBank bank = pass.bank;
    const Float4 damping = pass.terms.damping, gain = pass.terms.gain;
    // The loop starts from the voice's own sample count, envelope and stage step, and all three
    // are written back after the loop.
    FilterLoop loop { sampleCount, ampEnv, pass.ampStep };
    for (int i = 0; i < n; ++i)
    {
        const int update = loop.nextUpdate (input.changed);
        if (update >= 0)
            bank.setCoefficients (input.coefficients[update], damping, gain);
        const float y = bank.process (input.signal[i]);
        // Adds to out, so the voices accumulate into the mix.
        out[i] += loop.ampLevel() * s.volume * y * 0.1f;
    }
    pass.bank = bank;
    sampleCount = loop.samples;
    ampEnv = loop.amp;
    pass.ampStep = loop.ampStep;
}

LANES_AVX_KERNEL void Voice::filterAndAmplitudePair (Voice& a, RenderPass& passA, const PieceInput& inputA, Voice& b,
                                                     RenderPass& passB, const PieceInput& inputB, int n,
                                                     const ParameterSnapshot& s, float* out)
{
    BandPassBank bankA = passA.bank, bankB = passB.bank;
    // Both banks run joined in one pair. A coefficient change is set in the voice's bank and then
    // copied into its side of the pair, so that split returns current state.
    BandPassPair pair = BandPassPair::join (bankA, bankB);
    const Float4 dampingA = passA.terms.damping, gainA = passA.terms.gain;
    const Float4 dampingB = passB.terms.damping, gainB = passB.terms.gain;
    FilterLoop loopA { a.sampleCount, a.ampEnv, passA.ampStep }, loopB { b.sampleCount, b.ampEnv, passB.ampStep };
    for (int i = 0; i < n; ++i)
    {
        const int updateA = loopA.nextUpdate (inputA.changed);
        if (updateA >= 0)
        {
            bankA.setCoefficients (inputA.coefficients[updateA], dampingA, gainA);
            pair.setCoefficients<0> (bankA);
        }
        const int updateB = loopB.nextUpdate (inputB.changed);
        if (updateB >= 0)
        {
            bankB.setCoefficients (inputB.coefficients[updateB], dampingB, gainB);
            pair.setCoefficients<1> (bankB);
        }
        float ya, yb;
        pair.process (inputA.signal[i], inputB.signal[i], ya, yb);
        const float termA = loopA.ampLevel() * s.volume * ya * 0.1f;
        const float termB = loopB.ampLevel() * s.volume * yb * 0.1f;
        // Both voices are added in one pass over out, A before B.
        out[i] = out[i] + termA + termB;
    }
    pair.split (bankA, bankB);
    auto finish = [] (Voice& voice, RenderPass& pass, const BandPassBank& bank, const FilterLoop& loop)
    {
        pass.bank = bank;
        voice.sampleCount = loop.samples;
        voice.ampEnv = loop.amp;
        pass.ampStep = loop.ampStep;
    };
    finish (a, passA, bankA, loopA);
    finish (b, passB, bankB, loopB);
}

void Voice::endRender (const RenderPass& pass)
{
    pass.envelopes.store (filterEnvelopes);
    pass.bank.store (cores);

    // Once released and silent, the voice drops its note, so noteOn's search for a held voice and
    // noteOff no longer match it.
    if (! held && ampEnv.isIdle())
        note = -1;
}

void Voice::pieceCoefficients (RenderPass& pass, const ModFrame* frames, int n, bool first, PieceInput& input)
{
    Float4 volts[piece / 2];
    const int updates = pieceCutoffVolts (pass, frames, n, first, volts);
    // A lone voice has no leader to copy from.
    filterCoefficients (volts, updates, pass.terms, input.ownCoefficients, input.ownChanged, nullptr);
}

void Voice::findLeaders (Voice* const* voices, const RenderPass* passes, int count, int* leaders)
{
    for (int v = 0; v < count; ++v)
    {
        leaders[v] = v;
        // A voice's leader is the first earlier voice with the same sample parity, the same rate
        // and bitwise-equal envelope lanes, so both compute the same cutoff volts. Because the
        // match is transitive and the scan starts from 0, a voice chosen as leader is its own
        // leader.
        for (int u = 0; u < v; ++u)
            if (((voices[u]->sampleCount ^ voices[v]->sampleCount) & 1u) == 0 && voices[u]->sampleRate == voices[v]->sampleRate
                && std::memcmp (&passes[u].envelopes, &passes[v].envelopes, sizeof (EnvelopeLanes)) == 0)
            {
                leaders[v] = u;
                break;
            }
    }
}

void Voice::groupCoefficients (Voice* const* voices, RenderPass* passes, const int* leaders, int count,
                               const ModFrame* frames, int n, bool first, PieceInput* inputs)
{
    bool sameCache[maxGroup];
    // This is computed before the loop, because the loop updates the leader's cache (leaders come
    // first) before its followers are reached.
    for (int v = 0; v < count; ++v)
    {
        const Voice& leader = *voices[leaders[v]];
        sameCache[v] = leaders[v] != v
                       && std::memcmp (leader.coefficientVolts, voices[v]->coefficientVolts, sizeof (coefficientVolts)) == 0
                       && std::memcmp (leader.coefficientDamping, voices[v]->coefficientDamping, sizeof (coefficientDamping)) == 0;
    }

    Float4 volts[maxGroup][piece / 2];
    int updates[maxGroup] {};
    for (int v = 0; v < count; ++v)
    {
        Voice& voice = *voices[v];
        const int u = leaders[v];
        if (u == v)
            updates[v] = voice.pieceCutoffVolts (passes[v], frames, n, first, volts[v]);
        else
        {
            // The follower takes the leader's update count and its stepped envelopes, which start
            // bitwise equal and so step alike.
            updates[v] = updates[u];
            passes[v].envelopes = passes[u].envelopes;
        }
        if (sameCache[v])
        {
            // With matching caches the follower's changes and coefficients would be the leader's,
            // so it points at them and takes the leader's updated cache.
            inputs[v].coefficients = inputs[u].coefficients;
            inputs[v].changed = inputs[u].changed;
            std::memcpy (voice.coefficientVolts, voices[u]->coefficientVolts, sizeof (coefficientVolts));
            std::memcpy (voice.coefficientDamping, voices[u]->coefficientDamping, sizeof (coefficientDamping));
        }
        else
            voice.filterCoefficients (volts[u], updates[v], passes[v].terms, inputs[v].ownCoefficients, inputs[v].ownChanged,
                                      u == v ? nullptr : &inputs[u]);
    }
}

void Voice::pieceInput (RenderPass& pass, const ModFrame* frames, int n, bool first, const ParameterSnapshot& s,
                        PieceInput& input)
{
    pieceCoefficients (pass, frames, n, first, input);
    float offsets[piece];
    osc2OffsetsOf (frames, n, s, offsets);
    oscillatorPiece (pass.pitches, frames, offsets, n, s, input.signal);
}

// Up to four voices run in lanes. Their steps, phases and pending values are gathered into arrays,
// run through the sample loop in registers, and scattered back afterwards. Idle lanes hold zeros
// and are masked off.
LANES_AVX_KERNEL void Voice::oscillatorLanes (Voice* const* voices, const RenderPass* passes, int count, const ModFrame* frames,
                                              const float* offsets, int n, const ParameterSnapshot& s, PieceInput* inputs)
{
    // Lane j holds voice j; lanes from count on are idle.
    struct Lanes
    {
        double subInc[4] {}, osc1Inc[4] {}, osc2Inc[4] {}, phase[3][4] {};
        float osc2Base[4] {}, osc2Volts[4] {}, pending[3][4] {}, offset[4] {};
    } l;
    auto oscillatorsOf = [] (Voice& v) { return std::array<BlepOscillator*, 3> { &v.subOsc, &v.osc1, &v.osc2 }; };
    for (int j = 0; j < count; ++j)
    {
        Voice& v = *voices[j];
        const Pitches& p = passes[j].pitches;
        l.subInc[j] = p.subInc;
        l.osc1Inc[j] = p.osc1Inc;
        l.osc2Inc[j] = s.warpOn ? v.osc2Step.increment : p.osc2Inc;
        l.osc2Volts[j] = v.osc2Step.volts;
        l.osc2Base[j] = p.osc2Base;
        l.offset[j] = v.osc2Offset;
        for (int o = 0; o < 3; ++o)
        {
            l.phase[o][j] = oscillatorsOf (v)[(size_t) o]->phase;
            l.pending[o][j] = oscillatorsOf (v)[(size_t) o]->pending;
        }
    }
    // For example, count 3 gives mask 0b0111.
    const int active = (1 << count) - 1;
    // Held in locals, so that their phases stay in registers.
    OscillatorLanes sub { Double4::load (l.phase[0]), Float4::load (l.pending[0]), active };
    OscillatorLanes osc1 { Double4::load (l.phase[1]), Float4::load (l.pending[1]), active };
    OscillatorLanes osc2 { Double4::load (l.phase[2]), Float4::load (l.pending[2]), active };
    const Double4 subInc = Double4::load (l.subInc), osc1Inc = Double4::load (l.osc1Inc);
    Double4 osc2Inc = Double4::load (l.osc2Inc);
    Float4 osc2Volts = Float4::load (l.osc2Volts), offset = Float4::load (l.offset);
    const Float4 osc2Base = Float4::load (l.osc2Base);

    alignas (16) float signal[piece][4];
    for (int i = 0; i < n; ++i)
    {
        const ModFrame& frame = frames[i];
        Float4 wrap1, unused;
        const Float4 subTerm = subTermOf (sub.process (subInc, Waveform::SawUp, Float4 (-1.0f), false, unused), s.sub);
        const Float4 o1 = osc1.process (osc1Inc, s.osc1Wave, Float4 (-1.0f), s.warpOn, wrap1);

        if (s.warpOn)
        {
            const Float4 volts = osc2Base + Float4 (frame.stepB * s.warp * 0.1f);
            // When any active lane's warped pitch changed, each voice's osc2Step converts again,
            // and it does so only for a lane whose volts moved. The vectors are then reloaded.
            if ((laneBits (volts == osc2Volts) & active) != active)
            {
                volts.store (l.osc2Volts);
                for (int j = 0; j < count; ++j)
                {
                    l.osc2Inc[j] = voices[j]->osc2Step.at (l.osc2Volts[j], voices[j]->sampleRate);
                    l.osc2Volts[j] = voices[j]->osc2Step.volts;
                }
                osc2Inc = Double4::load (l.osc2Inc);
                osc2Volts = Float4::load (l.osc2Volts);
            }
        }
        // Every lane takes the same offset, since the modulation sine is shared.
        const Double4 inc2 = osc2StepOf (osc2Inc, offsets[i], offset);
        const Float4 o2 = osc2.process (inc2, s.osc2Wave, s.warpOn ? wrap1 : Float4 (-1.0f), false, unused);
        (o2 + o1 + subTerm).store (signal[i]);
    }

    offset.store (l.offset);
    for (auto [o, lanes] : { std::pair { 0, &sub }, std::pair { 1, &osc1 }, std::pair { 2, &osc2 } })
    {
        lanes->phase.store (l.phase[o]);
        lanes->pending.store (l.pending[o]);
    }
    for (int j = 0; j < count; ++j)
    {
        voices[j]->osc2Offset = l.offset[j];
        for (int o = 0; o < 3; ++o)
        {
            oscillatorsOf (*voices[j])[(size_t) o]->phase = l.phase[o][j];
            oscillatorsOf (*voices[j])[(size_t) o]->pending = l.pending[o][j];
        }
        // Transposes the lane-major signal into each voice's input.
        for (int i = 0; i < n; ++i)
            inputs[j].signal[i] = signal[i][j];
    }
}

void Voice::groupOscillators (Voice* const* voices, const RenderPass* passes, int count, const ModFrame* frames, int n,
                              const ParameterSnapshot& s, PieceInput* inputs)
{
    // Unsynced sines run faster voice by voice, four samples at a time (unsyncedSinePiece).
    const bool sinesPerVoice = ! s.warpOn && (s.osc1Wave == Waveform::Sine || s.osc2Wave == Waveform::Sine);
    float offsets[piece];
    osc2OffsetsOf (frames, n, s, offsets);
    for (int v = 0; v < count; v += laneGroup)
    {
        // A lone voice, or an unsynced sine, runs voice by voice, and the rest runs through the
        // lanes.
        const int m = std::min (laneGroup, count - v);
        if (sinesPerVoice || m == 1)
            for (int u = v; u < v + m; ++u)
                voices[u]->oscillatorPiece (passes[u].pitches, frames, offsets, n, s, inputs[u].signal);
        else
            oscillatorLanes (voices + v, passes + v, m, frames, offsets, n, s, inputs + v);
    }
}

void Voice::groupFilters (Voice* const* voices, RenderPass* passes, int count, const PieceInput* inputs, int n,
                          const ParameterSnapshot& s, float* out)
{
    int v = 0;
    // Voices are filtered in pairs, and an odd last voice is filtered alone.
    for (; v + 1 < count; v += 2)
        filterAndAmplitudePair (*voices[v], passes[v], inputs[v], *voices[v + 1], passes[v + 1], inputs[v + 1], n, s, out);
    if (v < count)
        voices[v]->filterAndAmplitudePiece (passes[v], n, inputs[v], s, out);
}

void Voice::renderGroup (Voice* const* voices, int count, float* mix, const ModFrame* frames, int start, int samples,
                         const ParameterSnapshot& s)
{
    // Without AVX, or with a count outside 2..maxGroup, each voice renders alone.
    if (! hasAvx() || count < 2 || count > maxGroup)
    {
        for (int v = 0; v < count; ++v)
            voices[v]->render (mix, frames, start, samples, s);
        return;
    }
    RenderPass passes[maxGroup];
    for (int v = 0; v < count; ++v)
        voices[v]->beginRender (s, samples, passes[v]);
    int leaders[maxGroup];
    findLeaders (voices, passes, count, leaders);
    // Each piece runs coefficients first, while sampleCount still holds the piece's start parity,
    // then the oscillators, then the filters, which advance sampleCount. done == 0 marks the first
    // piece for the settled envelope step.
    for (int done = 0; done < samples; done += piece)
    {
        const int n = std::min (piece, samples - done);
        PieceInput inputs[maxGroup];
        groupCoefficients (voices, passes, leaders, count, frames + done, n, done == 0, inputs);
        groupOscillators (voices, passes, count, frames + done, n, s, inputs);
        groupFilters (voices, passes, count, inputs, n, s, mix + start + done);
    }
    for (int v = 0; v < count; ++v)
        voices[v]->endRender (passes[v]);
}

void Voice::render (float* mix, const ModFrame* frames, int start, int count, const ParameterSnapshot& s)
{
    RenderPass pass;
    beginRender (s, count, pass);
    // Same per-piece order as renderGroup: input, which includes coefficients, before the filters.
    for (int done = 0; done < count; done += piece)
    {
        const int n = std::min (piece, count - done);
        PieceInput input;
        pieceInput (pass, frames + done, n, done == 0, s, input);
        filterAndAmplitudePiece (pass, n, input, s, mix + start + done);
    }
    endRender (pass);
}

void Voice::renderPair (Voice& a, Voice& b, float* mix, const ModFrame* frames, int start, int count, const ParameterSnapshot& s)
{
    // Always takes the grouped path, which itself falls back to one voice at a time without AVX.
    Voice* const voices[2] { &a, &b };
    renderGroup (voices, 2, mix, frames, start, count, s);
}
