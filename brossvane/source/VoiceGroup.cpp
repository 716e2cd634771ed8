#include "VoiceGroup.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

using namespace vec;

namespace
{
constexpr float kTwoPi = 6.28318530717958647692f;

// Copies one field of each voice into the lanes (in) or back from them (out); lanes from
// `used` on are zero on the way in and dropped on the way out.
template <bool in, typename Lanes, typename Field>
void move (Lanes& lanes, Voice* const* voices, int used, Field field)
{
    using T = std::remove_reference_t<decltype (field (*voices[0]))>;
    T values[VoiceGroup::lanes] = {};
    static_assert (sizeof values == sizeof lanes);
    if (! in)
        std::memcpy (values, &lanes, sizeof values);
    for (int k = 0; k < used; ++k)
    {
        T& f = field (*voices[k]);
        if (in)
            values[k] = f;
        else
            f = values[k];
    }
    if (in)
        std::memcpy (&lanes, values, sizeof values);
}

template <bool in>
void moveEnvelope (VoiceGroup::Envelopes& e, Envelope Voice::*which, Voice* const* voices, int used)
{
    move<in> (e.stage, voices, used, [which] (Voice& v) -> EnvelopeStage& { return (v.*which).stage; });
    move<in> (e.level, voices, used, [which] (Voice& v) -> float& { return (v.*which).level; });
    move<in> (e.attackInc, voices, used, [which] (Voice& v) -> float& { return (v.*which).attackInc; });
    move<in> (e.decayCoef, voices, used, [which] (Voice& v) -> float& { return (v.*which).decayCoef; });
    move<in> (e.releaseCoef, voices, used, [which] (Voice& v) -> float& { return (v.*which).releaseCoef; });
    move<in> (e.sustain, voices, used, [which] (Voice& v) -> float& { return (v.*which).sustain; });
}

// rows[k] = voice k's four tone samples at `at` (zero from `used` on), turned so that
// rows[j] holds sample at + j of every voice.
void toneToLanes (const VoiceChunk (&voice)[VoiceGroup::lanes], int used, int at, Float4 (&rows)[4])
{
    for (int k = 0; k < VoiceGroup::lanes; ++k)
        rows[k] = k < used ? load (voice[k].tone + at) : splat (0.0f);
    transpose4 (rows);
}

// The sample at + j of every lane into rows[j], turned so that rows[k] holds voice k's four.
void lanesToSamples (const Float4* lanesOfSamples, int at, Float4 (&rows)[4])
{
    for (int j = 0; j < 4; ++j)
        rows[j] = lanesOfSamples[at + j];
    transpose4 (rows);
}
} // namespace

void VoiceGroup::render (Voice* const* voices, int used, float* mix, const float* vib, int count, const ToneSettings& t)
{
    const PitchSettings* pitch[lanes] = {};
    for (int k = 0; k < used; ++k)
    {
        voices[k]->lpCoef = t.lpCoef;
        pitch[k] = &voices[k]->pitchSettings.follow (voices[k]->note, t);
    }
    State s;
    transfer<true> (s, voices, used);

    Chunk c;
    for (int start = 0; start < count; start += VoiceChunk::size)
    {
        c.n = std::min (VoiceChunk::size, count - start);
        c.groups = VoiceChunk::groupsFor (c.n);
        for (int k = 0; k < used; ++k)
        {
            VoiceChunk& own = c.voice[k];
            own.n = c.n;
            own.groups = c.groups;
            Voice::followPitch (t, *pitch[k], vib + start, own);
        }
        advancePhases (voices, pitch, used, t, c);
        for (int k = 0; k < used; ++k)
            Voice::sumDrawbars (t, c.voice[k]);
        renderEnvelopes (s, c, used);
        addPercussion (pitch, used, c);
        for (int k = 0; k < used; ++k)
            Voice::shape (t, c.voice[k]);
        filterAndClick (t, s, c, used, mix + start);
    }

    transfer<false> (s, voices, used);
    for (int k = 0; k < used; ++k)
        if (voices[k]->mainEnv.isIdle() && voices[k]->clickEnv.isIdle())
            voices[k]->reset();
}

template <bool in>
void VoiceGroup::transfer (State& s, Voice* const* voices, int used)
{
    moveEnvelope<in> (s.main, &Voice::mainEnv, voices, used);
    moveEnvelope<in> (s.perc, &Voice::percEnv, voices, used);
    moveEnvelope<in> (s.click, &Voice::clickEnv, voices, used);
    move<in> (s.lp, voices, used, [] (Voice& v) -> float& { return v.lpState; });
    move<in> (s.seed, voices, used, [] (Voice& v) -> uint32_t& { return v.noiseSeed; });
    move<in> (s.countdown, voices, used, [] (Voice& v) -> int32_t& { return v.bpCountdown; });
    for (int j = 0; j < 7; ++j)
        move<in> (s.pink[j], voices, used, [j] (Voice& v) -> float& { return v.pink[j]; });
    move<in> (s.a1, voices, used, [] (Voice& v) -> float& { return v.bpA1; });
    move<in> (s.a2, voices, used, [] (Voice& v) -> float& { return v.bpA2; });
    move<in> (s.a3, voices, used, [] (Voice& v) -> float& { return v.bpA3; });
    move<in> (s.ic1, voices, used, [] (Voice& v) -> float& { return v.bpIc1; });
    move<in> (s.ic2, voices, used, [] (Voice& v) -> float& { return v.bpIc2; });
}

VoiceGroup::Envelopes::Stages VoiceGroup::Envelopes::stages() const
{
    Stages s;
    s.attacking = stage == (int32_t) EnvelopeStage::attack;
    s.decaying = stage == (int32_t) EnvelopeStage::decay;
    s.releasing = stage == (int32_t) EnvelopeStage::release;
    const Mask4 holding = stage == (int32_t) EnvelopeStage::sustain;
    const Float4 zero = splat (0.0f), one = splat (1.0f);
    s.p = select (s.decaying, sustain, zero);
    s.m = select (s.decaying, decayCoef, select (s.releasing, releaseCoef, select (holding, zero, one)));
    s.q = select (s.attacking, attackInc, select (s.decaying | holding, sustain, zero));
    return s;
}

// The step just taken again from the level `from` before it, by Envelope::step() in the
// lanes whose stage ended; the levels after it there, `from` in the other lanes.
Float4 VoiceGroup::Envelopes::endStages (Mask4 ends, Float4 from)
{
    alignas (16) float levels[lanes];
    alignas (16) int32_t stages[lanes];
    store (levels, from);
    store (stages, stage);
    for (int k = 0; k < lanes; ++k)
        if (ends[k] != 0)
        {
            Envelope e;
            e.stage = (EnvelopeStage) stages[k];
            e.level = levels[k];
            e.attackInc = attackInc[k], e.decayCoef = decayCoef[k], e.releaseCoef = releaseCoef[k];
            e.sustain = sustain[k];
            e.step();
            stages[k] = (int32_t) e.stage;
            levels[k] = e.level;
        }
    stage = load (stages);
    return load (levels);
}

Int4 VoiceGroup::Envelopes::render (Float4* levels, int n)
{
    Envelopes* const envelopes[] = { this };
    Int4 sounding;
    renderSideBySide (envelopes, &levels, &sounding, 1, n);
    return sounding;
}

// An envelope whose every lane holds takes its one step and keeps it; the others step side
// by side.
void VoiceGroup::Envelopes::renderSideBySide (Envelopes* const* envelopes, Float4* const* levels, Int4* sounding,
                                              int count, int n)
{
    Envelopes* stepping[3];
    Float4* steppingLevels[3];
    Int4* steppingSounding[3];
    int steps = 0;
    for (int j = 0; j < count; ++j)
    {
        Envelopes& e = *envelopes[j];
        sounding[j] = select (e.stage != (int32_t) EnvelopeStage::idle, splat (n), splat (0));
        const Stages s = e.stages();
        if (any (s.attacking | s.decaying | s.releasing))
        {
            stepping[steps] = &e, steppingLevels[steps] = levels[j], steppingSounding[steps] = sounding + j;
            ++steps;
        }
        else
        {
            e.level = (e.level - s.p) * s.m + s.q;
            std::fill (levels[j], levels[j] + n, e.level);
        }
    }
    if (steps == 1)
        stepSideBySide<1> (stepping, steppingLevels, steppingSounding, n);
    else if (steps == 2)
        stepSideBySide<2> (stepping, steppingLevels, steppingSounding, n);
    else if (steps == 3)
        stepSideBySide<3> (stepping, steppingLevels, steppingSounding, n);
}

// The envelopes that step, a sample of each at a time; their sounding counts come in at n
// for the lanes that sound and fall where a lane goes idle.
template <int count>
void VoiceGroup::Envelopes::stepSideBySide (Envelopes* const* envelopes, Float4* const* levels, Int4* const* sounding,
                                            int n)
{
    using namespace voicemath;
    // The levels and stages in locals through the loop, since the stores to levels might
    // reach the members.
    Stages s[count];
    Float4 now[count], sustain[count];
    Float4* out[count];
    Int4 sounds[count];
    for (int j = 0; j < count; ++j)
    {
        s[j] = envelopes[j]->stages();
        now[j] = envelopes[j]->level;
        sustain[j] = envelopes[j]->sustain;
        out[j] = levels[j];
        sounds[j] = *sounding[j];
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < count; ++j)
        {
            const Float4 next = (now[j] - s[j].p) * s[j].m + s[j].q;
            const Mask4 ends = (s[j].attacking & (next >= 1.0f)) | (s[j].decaying & (abs (next - sustain[j]) < kDecayDone))
                               | (s[j].releasing & (next < kReleaseDone));
            if (any (ends))
            {
                Envelopes& e = *envelopes[j];
                now[j] = select (ends, e.endStages (ends, now[j]), next);
                s[j] = e.stages();
                sounds[j] = select (ends & (e.stage == (int32_t) EnvelopeStage::idle), splat (i), sounds[j]);
            }
            else
                now[j] = next;
            out[j][i] = now[j];
        }
    for (int j = 0; j < count; ++j)
    {
        envelopes[j]->level = now[j];
        *sounding[j] = sounds[j];
    }
}

// The three envelopes; the main levels go on to each voice's shaper.
void VoiceGroup::renderEnvelopes (State& s, Chunk& c, int used)
{
    Float4 mainLevels[VoiceChunk::size];
    const int padded = 4 * c.groups;
    Envelopes* const envelopes[] = { &s.perc, &s.main, &s.click };
    Float4* const levels[] = { c.percLevels, mainLevels, c.clickLevels };
    Int4 sounding[3];
    Envelopes::renderSideBySide (envelopes, levels, sounding, 3, c.n);
    c.clickSounding = sounding[2];
    std::fill (mainLevels + c.n, mainLevels + padded, splat (0.0f));
    std::fill (c.percLevels + c.n, c.percLevels + padded, splat (0.0f));
    for (int g = 0; g < padded; g += 4)
    {
        Float4 rows[4];
        lanesToSamples (mainLevels, g, rows);
        for (int k = 0; k < used; ++k)
            store (c.voice[k].mainLevels + g, rows[k]);
    }
}

// Voice::advancePhases in lanes: the phases of voices 0 and 1 in one register of two
// doubles, those of voices 2 and 3 in another; the drawbar phases go on to each voice's chunk.
void VoiceGroup::advancePhases (Voice* const* voices, const PitchSettings* const* pitch, int used, const ToneSettings& t,
                                Chunk& c)
{
    using voicemath::advancePhase;
    static constexpr double noIncrements[VoiceChunk::size] = {};
    alignas (16) double main[lanes] = {}, perc[lanes] = {}, step[lanes] = {};
    const double* increments[lanes] = { noIncrements, noIncrements, noIncrements, noIncrements };
    for (int k = 0; k < used; ++k)
    {
        main[k] = voices[k]->mainPhase;
        perc[k] = voices[k]->percPhase;
        step[k] = pitch[k]->percInc;
        increments[k] = c.voice[k].increments;
        c.voice[k].percTurns = t.percHarmonic * perc[k];
    }
    Double2 main01 = load (main), main23 = load (main + 2), perc01 = load (perc), perc23 = load (perc + 2);
    const Double2 step01 = load (step), step23 = load (step + 2);
    Float4 theta[VoiceChunk::size];
    for (int i = 0; i < c.n; ++i)
    {
        theta[i] = kTwoPi * toFloat (main01, main23);
        main01 = advancePhase (main01, Double2 { increments[0][i], increments[1][i] });
        main23 = advancePhase (main23, Double2 { increments[2][i], increments[3][i] });
        perc01 = advancePhase (perc01, step01);
        perc23 = advancePhase (perc23, step23);
    }
    const int padded = 4 * c.groups;
    std::fill (theta + c.n, theta + padded, splat (0.0f));
    for (int g = 0; g < padded; g += 4)
    {
        Float4 rows[4];
        lanesToSamples (theta, g, rows);
        for (int k = 0; k < used; ++k)
            store (c.voice[k].theta + g, rows[k]);
    }
    store (main, main01), store (main + 2, main23), store (perc, perc01), store (perc + 2, perc23);
    for (int k = 0; k < used; ++k)
    {
        voices[k]->mainPhase = main[k];
        voices[k]->percPhase = perc[k];
    }
}

// Voice::addPercussion in lanes: the phasors turn side by side, and each sounding voice's
// partial is added to its tone.
void VoiceGroup::addPercussion (const PitchSettings* const* pitch, int used, Chunk& c)
{
    alignas (16) float sin0[lanes] = {}, cos0[lanes] = {}, stepSin[lanes] = {}, stepCos[lanes] = {};
    bool sounds[lanes] = {}, anySounds = false;
    for (int k = 0; k < used; ++k)
        if (pitch[k]->percSounds)
        {
            percussionPhasor (c.voice[k].percTurns, sin0[k], cos0[k]);
            stepSin[k] = pitch[k]->percStepSin;
            stepCos[k] = pitch[k]->percStepCos;
            sounds[k] = anySounds = true;
        }
    if (! anySounds)
        return;

    Float4 sine = load (sin0), cosine = load (cos0);
    const Float4 turnSin = load (stepSin), turnCos = load (stepCos);
    Float4 partial[VoiceChunk::size];
    const int padded = 4 * c.groups;
    for (int i = 0; i < c.n; ++i)
    {
        partial[i] = c.percLevels[i] * 20.0f * (80.0f * sine) * 0.1f;
        voicemath::rotate (sine, cosine, turnSin, turnCos);
    }
    std::fill (partial + c.n, partial + padded, splat (0.0f));
    for (int g = 0; g < padded; g += 4)
    {
        Float4 rows[4];
        lanesToSamples (partial, g, rows);
        for (int k = 0; k < used; ++k)
            if (sounds[k])
                store (c.voice[k].tone + g, load (c.voice[k].tone + g) + rows[k]);
    }
}

// The lanes whose click sounds at sample i of the chunk or whose level there is above 0.
Mask4 VoiceGroup::clicksAt (const ToneSettings& t, const Chunk& c, int i)
{
    return (t.click * c.clickLevels[i] > 0.0f) | (splat (i) < c.clickSounding);
}

// Voice::filterAndClick in lanes, then each voice's samples into the mix in lane order.
void VoiceGroup::filterAndClick (const ToneSettings& t, State& s, Chunk& c, int used, float* mix)
{
    const int padded = 4 * c.groups;
    for (int g = 0; g < padded; g += 4)
    {
        Float4 rows[4];
        toneToLanes (c.voice, used, g, rows);
        std::copy (rows, rows + 4, c.tone + g);
    }

    // The lanes whose click sounds or whose level is above 0 at some sample; the steady path
    // takes a chunk in which each lane's click sounds throughout, is above 0 throughout, or
    // neither at any sample.
    Mask4 loudSome {}, loudAll = splat (-1);
    for (int i = 0; i < c.n; ++i)
    {
        const Mask4 loud = t.click * c.clickLevels[i] > 0.0f;
        loudSome |= loud;
        loudAll &= loud;
    }
    const Mask4 sounds = splat (0) < c.clickSounding, soundsAll = splat (c.n) <= c.clickSounding;
    const Mask4 clicks = loudSome | sounds, changes = clicks & ~(soundsAll | loudAll);
    Float4 out[VoiceChunk::size];
    if (any (changes))
        clickLanes<false> (t, s, c, clicks, out);
    else if (any (clicks))
        clickLanes<true> (t, s, c, clicks, out);
    else
    {
        const Float4 coef = splat (t.lpCoef);
        Float4 lp = s.lp;
        for (int i = 0; i < c.n; ++i)
            out[i] = lp = voicemath::lowPass (lp, c.tone[i], coef);
        s.lp = lp;
    }
    std::fill (out + c.n, out + padded, splat (0.0f));

    alignas (16) float sum[VoiceChunk::size];
    std::copy (mix, mix + c.n, sum);
    for (int g = 0; g < padded; g += 4)
    {
        Float4 rows[4];
        lanesToSamples (out, g, rows);
        Float4 m = load (sum + g);
        for (int k = 0; k < used; ++k)
            m += rows[k];
        store (sum + g, m);
    }
    std::copy (sum, sum + c.n, mix);
}

// Voice::clickBand's countdown run ahead of the band-pass, a lane at a time: a lane whose
// click sounds at a sample counts down, and at 0 takes new coefficients for its level there.
// A lane that `clicks` leaves out is silent through the chunk and keeps its coefficients.
void VoiceGroup::clickCoefficients (const ToneSettings& t, State& s, const Chunk& c, Mask4 clicks, ClickBand& band)
{
    for (int i = 0; i < c.n; ++i)
        band.a1[i] = s.a1, band.a2[i] = s.a2, band.a3[i] = s.a3;
    alignas (16) int32_t countdowns[lanes];
    store (countdowns, s.countdown);
    for (int k = 0; k < lanes; ++k)
    {
        if (clicks[k] == 0)
            continue;
        ClickBandCoefficients now (s.a1[k], s.a2[k], s.a3[k]);
        int32_t countdown = countdowns[k];
        const int32_t sounding = c.clickSounding[k];
        for (int i = 0; i < c.n; ++i)
        {
            const float e = t.click * c.clickLevels[i][k];
            if ((e > 0.0f || i < sounding) && --countdown <= 0)
            {
                now = ClickBandCoefficients (e, t.rateF);
                countdown = ClickBandCoefficients::period;
            }
            band.a1[i][k] = now.a1, band.a2[i][k] = now.a2, band.a3[i][k] = now.a3;
        }
        countdowns[k] = countdown;
    }
    s.countdown = load (countdowns);
    s.a1 = band.a1[c.n - 1], s.a2 = band.a2[c.n - 1], s.a3 = band.a3[c.n - 1];
}

// The low-pass and, in the lanes whose click sounds or whose level is above 0, the click
// band; the other lanes' noise and band-pass stand still, as Voice::filterAndClick's do.
// Where the same lanes sound through the chunk (`steady`), the noise and band-pass run in
// every lane and the silent lanes' state is put back at the end.
template <bool steady>
void VoiceGroup::clickLanes (const ToneSettings& t, State& s, const Chunk& c, Mask4 clicks, Float4* out)
{
    ClickBand coefficients;
    clickCoefficients (t, s, c, clicks, coefficients);
    // The state in locals through the loop, since the stores to out might reach it.
    const Float4 coef = splat (t.lpCoef);
    Float4 lp = s.lp, ic1 = s.ic1, ic2 = s.ic2;
    UInt4 seed = s.seed;
    Float4 pink[7];
    std::copy (s.pink, s.pink + 7, pink);
    for (int i = 0; i < c.n; ++i)
    {
        lp = voicemath::lowPass (lp, c.tone[i], coef);
        const Float4 e = t.click * c.clickLevels[i];
        const Mask4 on = steady ? clicks : clicksAt (t, c, i);

        UInt4 nextSeed = seed;
        Float4 nextPink[7], nextIc1 = ic1, nextIc2 = ic2;
        std::copy (pink, pink + 7, nextPink);
        auto& seedNow = steady ? seed : nextSeed;
        auto& pinkNow = steady ? pink : nextPink;
        auto& ic1Now = steady ? ic1 : nextIc1;
        auto& ic2Now = steady ? ic2 : nextIc2;
        const Float4 white = voicemath::whiteNoise<Float4> (seedNow);
        const Float4 pinkNoise = voicemath::pinkNoise (pinkNow, white);
        const Float4 band = voicemath::bandPass (pinkNoise * 0.2f * 5.0f, ic1Now, ic2Now, coefficients.a1[i],
                                                 coefficients.a2[i], coefficients.a3[i]);
        if (! steady)
        {
            seed = select (on, nextSeed, seed);
            for (int j = 0; j < 7; ++j)
                pink[j] = select (on, nextPink[j], pink[j]);
            ic1 = select (on, nextIc1, ic1);
            ic2 = select (on, nextIc2, ic2);
        }
        out[i] = select (on, lp + e * band * 0.1f, lp);
    }
    const Mask4 on = steady ? clicks : splat (-1);
    s.lp = lp;
    s.ic1 = select (on, ic1, s.ic1);
    s.ic2 = select (on, ic2, s.ic2);
    s.seed = select (on, seed, s.seed);
    for (int j = 0; j < 7; ++j)
        s.pink[j] = select (on, pink[j], s.pink[j]);
}
