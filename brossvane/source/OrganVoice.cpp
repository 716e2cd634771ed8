/*
 * Renders one organ voice by adding its samples into a shared mix buffer, in chunks of up to
 * VoiceChunk::size samples. start() arms the three envelopes and clears filter state, and
 * release() and reset() end the note. renderWith() refreshes the cached PitchSettings and then
 * runs each chunk through a fixed chain: followPitch, advancePhases, sumDrawbars, renderEnvelopes,
 * addPercussion, shape, filterAndClick. Each step reads the VoiceChunk arrays that the earlier
 * steps filled. The vector steps use eight-lane kernels when voicekernels::useWide, set once at
 * static initialisation from an AVX2 check, is true, and four-lane kernels otherwise.
 */
#include "OrganVoice.h"

#include <algorithm>
#include <cmath>

#include "FastMath.h"
#include "VoiceKernels.h"

namespace
{
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kPi = 3.14159265358979323846f;

// Cubic panel curve with a 2 ms floor: v = 5 gives 125 / 200 + 0.002 = 0.627 s, and a negative v
// counts as 0.
float envelopeTime (float v)
{
    v = std::max (v, 0.0f);
    return v * v * v / 200.0f + 0.002f;
}

// One-pole coefficient 1 - e^(-2 pi hz / rate), with hz clamped to 1 .. 0.49 rate so the
// coefficient stays between 0 and 1.
float shaperLowPassCoefficient (float hz, float rate)
{
    hz = hz < 1.0f ? 1.0f : std::min (hz, 0.49f * rate);
    return 1.0f - std::exp (-kTwoPi * hz / rate);
}
} // namespace

// Static initialisers may run before the compiler's own processor check, hence the init.
bool voicekernels::useWide = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}();

//==============================================================================
void Envelope::setup (float a, float d, float s, float r, double sampleRate)
{
    const float rate = (float) sampleRate;
    // A negative attack makes the increment 1, so the first step reaches 1 and moves to decay.
    // Otherwise the rise takes t * rate samples and at least one, e.g. a = 0 at 44100 gives 88.2
    // samples.
    attackInc = a < 0.0f ? 1.0f : 1.0f / std::max (envelopeTime (a) * rate, 1.0f);
    // The time constant is 0.4 t + 30 ms for decay and 0.4 t + 10 ms for release, never below 0.5
    // ms. Decay 5 gives 0.4 * 0.627 + 0.03 = 0.281 s.
    decayCoef = std::exp (-1.0f / (rate * std::max (0.0005f, envelopeTime (d) * 0.4f + 0.03f)));
    releaseCoef = std::exp (-1.0f / (rate * std::max (0.0005f, envelopeTime (r) * 0.4f + 0.01f)));
    // Panel 0..10 becomes 0..1, so 7 gives 0.7.
    sustain = std::clamp (s * 0.1f, 0.0f, 1.0f);
}

// Sustain and idle fill the rest and return at once, and decay and release loop on locals until
// they change stage. Attack takes one step() per pass, since the stage can change after any
// sample.
int Envelope::render (float* levels, int n)
{
    int i = 0;
    int sounding = n;
    while (i < n)
    {
        switch (stage)
        {
            case EnvelopeStage::sustain:
                level = sustain;
                std::fill (levels + i, levels + n, level);
                return n;
            case EnvelopeStage::idle:
                std::fill (levels + i, levels + n, level);
                // Reached at the start of a call, this returns 0. Reached after a stage has ended,
                // sounding already excludes the sample that went idle. Example: release ends at
                // index 9 of 32, so sounding becomes 9 and levels 10..31 are filled with 0.
                return std::min (sounding, i);
            case EnvelopeStage::decay:
            {
                // step() on locals, so that the stores to levels do not reload them
                float value = level;
                while (i < n)
                {
                    value = voicemath::decayStep (value, sustain, decayCoef);
                    if (std::abs (value - sustain) < voicemath::kDecayDone)
                    {
                        value = sustain;
                        stage = sustain > 0.0f ? EnvelopeStage::sustain : EnvelopeStage::idle;
                        levels[i++] = value;
                        break;
                    }
                    levels[i++] = value;
                }
                level = value;
                break;
            }
            case EnvelopeStage::release:
            {
                float value = level;
                while (i < n)
                {
                    value = voicemath::releaseStep (value, releaseCoef);
                    if (value < voicemath::kReleaseDone)
                    {
                        stage = EnvelopeStage::idle;
                        value = 0.0f;
                        levels[i++] = value;
                        break;
                    }
                    levels[i++] = value;
                }
                level = value;
                break;
            }
            case EnvelopeStage::attack:
                step();
                levels[i++] = level;
                break;
            default: // not a stage: step() leaves it as it is
                std::fill (levels + i, levels + n, level);
                return sounding;
        }
        if (stage == EnvelopeStage::idle)
            sounding = std::min (sounding, i - 1);
    }
    return sounding;
}

void Envelope::release()
{
    if (stage != EnvelopeStage::idle)
        stage = EnvelopeStage::release;
}

void Envelope::silence()
{
    stage = EnvelopeStage::idle;
    level = 0.0f;
}

//==============================================================================
void Voice::start (int newNote, double rate)
{
    // Both phases restart at zero for every note.
    mainPhase = percPhase = 0.0;
    note = newNote;
    active = held = true;

    const auto r = (float) rate;
    // Main: 2 ms attack, decay 5, sustain 0.7, release 4. Percussion: sustain 0.2 and a 10.8 ms
    // release. Click: instant attack, and with sustain 0 its decay ends in idle.
    mainEnv.setup (0.0f, 5.0f, 7.0f, 4.0f, r);
    percEnv.setup (0.0f, 5.0f, 2.0f, 0.0f, r);
    clickEnv.setup (-2.0f, 1.2f, 0.0f, 0.0f, r);
    // setup() leaves stage and level untouched, so they are set here and every attack rises from
    // 0.
    for (auto* env : { &mainEnv, &percEnv, &clickEnv })
    {
        env->stage = EnvelopeStage::attack;
        env->level = 0.0f;
    }

    bpIc1 = bpIc2 = 0.0f;
    // The seed depends only on the note, so note 60 always starts from 60 * 7919 + 12345 = 487485
    // and repeats the same click noise.
    noiseSeed = (uint32_t) newNote * 7919u + 12345u;
    lpState = 0.0f;
    // With a countdown of 0, the first clickBand() call computes its coefficients at once.
    bpCountdown = 0;
}

void Voice::release()
{
    held = false;
    // release() leaves an idle envelope idle, so a finished click stays finished.
    mainEnv.release();
    percEnv.release();
    clickEnv.release();
}

void Voice::reset()
{
    active = held = false;
    note = -1;
    mainEnv.silence();
    percEnv.silence();
    clickEnv.silence();
}

void Voice::render (float* mix, const float* vib, int count, const EngineParams& params)
{
    renderWith (mix, vib, count, ToneSettings (params));
}

void Voice::renderWith (float* mix, const float* vib, int count, const ToneSettings& t)
{
    // The shaper coefficient in force is copied onto the voice, and filterAndClick reads it from
    // t.
    lpCoef = t.lpCoef;
    const PitchSettings& p = pitchSettings.follow (note, t);

    VoiceChunk c;
    // The steps must keep this order, since each one reads chunk arrays that the earlier ones
    // wrote. Every chunk has n >= 1, which followPitch needs for vib[n - 1].
    for (int start = 0; start < count; start += VoiceChunk::size)
    {
        c.n = std::min (VoiceChunk::size, count - start);
        c.groups = VoiceChunk::groupsFor (c.n);
        followPitch (t, p, vib + start, c);
        advancePhases (t, p, c);
        sumDrawbars (t, c);
        renderEnvelopes (c);
        addPercussion (p, c);
        shape (t, c);
        filterAndClick (t, c, mix + start);
    }

    // The percussion envelope is not checked, so a voice is freed once its main and click
    // envelopes are idle.
    if (mainEnv.isIdle() && clickEnv.isIdle())
        reset();
}

ToneSettings::ToneSettings (const EngineParams& params)
{
    rate = params.rate;
    rateF = (float) params.rate;
    bend = params.bend;

    // Drawbar weights; harmonics above the highest sounding one are not summed.
    for (int k = 0; k < kMaxHarmonics; ++k)
    {
        // The weight is five times the panel level, copied into all four lanes. highest ends one
        // past the last nonzero drawbar, and 0 when all are zero.
        const float amp = 5.0f * params.levels[k];
        weights[k] = vec::splat (amp);
        if (amp != 0.0f)
            highest = k + 1;
    }

    // The percussion series has one partial, 80 at harmonic 4 (Lo) or 6 (Hi).
    percHarmonic = params.percussion == 1 ? 4 : (params.percussion == 2 ? 6 : 0);

    // The cutoff falls as drive rises. Drive 10 gives a pitch of 10, so 440 * 2^5 = 14080 Hz.
    lpCoef = shaperLowPassCoefficient (440.0f * std::exp2 (2.0f * (15.0f - params.drive) - 5.0f), rateF);
    // tT + tC is always 1; transistor 10 gives tT = 1 and tC = 0.
    tT = params.transistor * 0.1f;
    tC = (10.0f - params.transistor) * 0.1f;
    // Drive 10 gives a curve of 0 and a curveGain of 10, and each unit of drive above 10 adds
    // 0.015 to the curve.
    curve = std::clamp ((params.drive - 10.0f) * 15.0f * 0.1f * 0.01f, -0.95f, 1.0f);
    curveGain = (curve + 1.0f) * 10.0f;
    q = std::clamp (params.shape, 1.0f, 12.0f);
    invQ = 1.0f / q;
    invLimit = 1.0f / std::max (params.limit, 0.5f);
    // Example: q = 2 and limit 10 give 2^-13 * 10, about 0.00122.
    quietLevel = std::exp2 (-26.0f / q) * std::max (params.limit, 0.5f);
    driveGain = params.drive * 0.01f;
    level = params.volume * 0.1f;
    click = params.click;
}

const PitchSettings& PitchSettings::follow (int32_t newNote, const ToneSettings& t)
{
    // The settings are worked out again only when the note, bend, rate or percussion harmonic
    // changed.
    if (newNote == note && t.bend == bend && t.rate == rate && t.percHarmonic == percHarmonic)
        return *this;
    note = newNote;
    bend = t.bend;
    rate = t.rate;
    percHarmonic = t.percHarmonic;

    // Note 69 gives pitch 4 and f0 = 440 * 2^-1 = 220 Hz, an octave below the key.
    pitch = (float) (note - 69) / 12.0f + 4.0f + bend;
    const float f0 = 440.0f * std::exp2 (pitch - 5.0f);
    // The percussion partial sounds only while its harmonic is within the limit.
    percSounds = percHarmonic != 0 && maxHarmonicCount (f0, rate) >= percHarmonic;
    // The rotation step is the percussion harmonic's phase advance per sample, and its sin and cos
    // drive rotate() in addPercussion.
    percInc = f0 / rate;
    const auto percStep = (float) (percHarmonic * percInc);
    percStepSin = std::sin (kTwoPi * percStep);
    percStepCos = std::cos (kTwoPi * percStep);
    return *this;
}

// Vibrated fundamental and its harmonic count per sample.
void Voice::followPitch (const ToneSettings& t, const PitchSettings& p, const float* vib, VoiceChunk& c)
{
    using namespace vec;
    const int n = c.n, padded = 4 * c.groups;
    // Padding repeats the last vibrato value, so the padded lanes get a real frequency and take
    // part in the lowest and highest scan.
    std::copy (vib, vib + n, c.vibrato);
    std::fill (c.vibrato + n, c.vibrato + padded, vib[n - 1]);

    if (voicekernels::useWide)
        voicekernels::wide::frequencies (p.pitch, c.vibrato, c.freq, padded);
    else
        voicekernels::frequencies<Float4> (p.pitch, c.vibrato, c.freq, padded);
    Float4 lowest = load (c.freq), highest = lowest;
    for (int g = 0; g < padded; g += 4)
    {
        const Float4 f = load (c.freq + g);
        lowest = min (lowest, f);
        highest = max (highest, f);
        // Increments are divided in double, two lanes at a time, because the phases are kept in
        // double.
        store (c.increments + g, lowToDouble (f) / t.rate);
        store (c.increments + g + 2, highToDouble (f) / t.rate);
    }
    // The count falls as the frequency rises, so where the chunk's lowest and highest
    // frequencies (the padding repeats the last sample's) have one count, every sample has it.
    const float low = std::min (std::min (lowest[0], lowest[1]), std::min (lowest[2], lowest[3]));
    const float high = std::max (std::max (highest[0], highest[1]), std::max (highest[2], highest[3]));
    c.mostHarmonics = maxHarmonicCount (low, t.rate);
    c.fewestHarmonics = maxHarmonicCount (high, t.rate);
    // The per-sample count is skipped only when both ends agree and are finite; a NaN or infinity
    // sends the chunk to countHarmonics.
    if (c.mostHarmonics == c.fewestHarmonics && std::isfinite (low) && std::isfinite (high))
        std::fill (c.counts, c.counts + n, c.mostHarmonics);
    else
        countHarmonics (t, c);
    // Padded samples get a count of 0, so a masked sum gives them no harmonics.
    std::fill (c.counts + n, c.counts + padded, 0);
}

// Each sample's maxHarmonicCount, and the most and fewest over the chunk.
void Voice::countHarmonics (const ToneSettings& t, VoiceChunk& c)
{
    int most = 0, fewest = kMaxHarmonics;
    for (int i = 0; i < c.n; ++i)
    {
        c.counts[i] = maxHarmonicCount (c.freq[i], t.rate);
        most = std::max (most, (int) c.counts[i]);
        fewest = std::min (fewest, (int) c.counts[i]);
    }
    c.mostHarmonics = most;
    c.fewestHarmonics = fewest;
}

// Phases: theta is the drawbar phase of each sample before it advances. The percussion
// partial's phasor starts from the percussion phase at the chunk's start.
void Voice::advancePhases (const ToneSettings& t, const PitchSettings& p, VoiceChunk& c)
{
    // The percussion partial's phase in turns, h times the fundamental phase; percussionPhasor
    // takes off the whole turns.
    c.percTurns = t.percHarmonic * percPhase;
    for (int i = 0; i < c.n; ++i)
    {
        c.theta[i] = kTwoPi * (float) mainPhase;
        mainPhase = voicemath::advancePhase (mainPhase, c.increments[i]);
        // percPhase advances even with percussion off, so the partial stays aligned when it is
        // switched on.
        percPhase = voicemath::advancePhase (percPhase, p.percInc);
    }
    std::fill (c.theta + c.n, c.theta + 4 * c.groups, 0.0f);
}

// Drawbar tone four samples at a time; the count masks only where some sample of the chunk
// has fewer harmonics than are summed.
void Voice::sumDrawbars (const ToneSettings& t, VoiceChunk& c)
{
    using namespace vec;
    // Example: highest 9 and mostHarmonics 16 give 9 summed and 3 passes (12 harmonics). The mask
    // is needed only if some sample has fewer than 9, since weights 10..12 are zero.
    const int summed = std::min (t.highest, c.mostHarmonics);
    const int passes = (summed + 3) / 4;
    const bool masked = c.fewestHarmonics < std::min (t.highest, 4 * passes);
    // With no drawbars or no audible harmonic, the tone is zero, and the later steps still run.
    if (passes == 0)
    {
        std::fill (c.tone, c.tone + 4 * c.groups, 0.0f);
        return;
    }
    const int padded = 4 * c.groups;
    if (voicekernels::useWide)
    {
        voicekernels::wide::sinesAndCosines (c.theta, c.sin1, c.cos1, padded);
        voicekernels::wide::drawbarTones (c.sin1, c.cos1, c.counts, t.weights, passes, masked, c.tone, padded);
    }
    else
    {
        voicekernels::sinesAndCosines<Float4> (c.theta, c.sin1, c.cos1, padded);
        voicekernels::drawbarTones (c.sin1, c.cos1, c.counts, t.weights, passes, masked, c.tone, padded);
    }
}

void Voice::renderEnvelopes (VoiceChunk& c)
{
    // Only the click's sounding count is kept, for filterAndClick. The main and percussion levels
    // are zeroed past n for the padded vector passes.
    percEnv.render (c.percLevels, c.n);
    mainEnv.render (c.mainLevels, c.n);
    c.clickSounding = clickEnv.render (c.clickLevels, c.n);
    std::fill (c.mainLevels + c.n, c.mainLevels + 4 * c.groups, 0.0f);
    std::fill (c.percLevels + c.n, c.percLevels + 4 * c.groups, 0.0f);
}

// The percussion partial sin(h 2 pi percPhase) turns by a fixed step per sample; its
// phasor is set afresh from the phase at every chunk.
void Voice::addPercussion (const PitchSettings& p, VoiceChunk& c)
{
    using namespace vec;
    if (! p.percSounds)
        return;
    float percSin, percCos;
    percussionPhasor (c.percTurns, percSin, percCos);
    // Zero-initialised, so the padded lanes add nothing.
    alignas (16) float partial[VoiceChunk::size] = {};
    for (int i = 0; i < c.n; ++i)
    {
        partial[i] = percSin;
        voicemath::rotate (percSin, percCos, p.percStepSin, p.percStepCos);
    }
    for (int g = 0; g < 4 * c.groups; g += 4)
    {
        const Float4 sine = load (partial + g);
        // Gain is 20 * 80 * 0.1 = 160 times the percussion level times the sine.
        store (c.tone + g, load (c.tone + g) + load (c.percLevels + g) * 20.0f * (80.0f * sine) * 0.1f);
    }
}

// The shaper (VoiceKernels.h).
void Voice::shape (const ToneSettings& t, VoiceChunk& c)
{
    // Runs over the padded length, with tone and limiter passed to the kernel.
    if (voicekernels::useWide)
        voicekernels::wide::shape (t, c.mainLevels, c.tone, c.limiter, 4 * c.groups);
    else
        voicekernels::shape<vec::Float4> (t, c.mainLevels, c.tone, c.limiter, 4 * c.groups);
}

// Shaper low-pass and key click into out; a click that is idle through the chunk (its
// level then stays as it is) adds nothing.
void Voice::filterAndClick (const ToneSettings& t, const VoiceChunk& c, float* out)
{
    float lp = lpState;
    // With no click sample sounding in the chunk and no positive click level at its start, the
    // plain low-pass loop skips clickBand, whose noise and countdown then stay as they are.
    if (c.clickSounding == 0 && ! (t.click * c.clickLevels[0] > 0.0f))
    {
        for (int i = 0; i < c.n; ++i)
        {
            lp = voicemath::lowPass (lp, c.tone[i], t.lpCoef);
            out[i] += lp;
        }
    }
    else
    {
        for (int i = 0; i < c.n; ++i)
        {
            lp = voicemath::lowPass (lp, c.tone[i], t.lpCoef);
            float sample = lp;

            const float e = t.click * c.clickLevels[i];
            // clickBand() runs only here, so its noise seed, pink state and countdown advance only
            // on samples that use the click.
            if (e > 0.0f || i < c.clickSounding)
                sample += e * clickBand (e, t.rateF) * 0.1f;

            out[i] += sample;
        }
    }
    // The filter state carries over to the next chunk.
    lpState = lp;
}

void percussionPhasor (double turns, float& sine, float& cosine)
{
    // Whole turns are removed in double before the float conversion, so large turn counts keep
    // their precision. With turns never negative, truncation is the floor: 3.25 gives 0.25, so sin
    // is 1 and cos is 0.
    const auto wrapped = (float) (turns - (double) (int) turns);
    sine = std::sin (kTwoPi * wrapped);
    cosine = std::cos (kTwoPi * wrapped);
}

ClickBandCoefficients::ClickBandCoefficients (float e, float rate)
{
    // Cutoff 440 * 2^(e - 3): e = 0 gives 55 Hz and e = 1 gives 110 Hz, clamped to 10 Hz .. 0.45
    // rate. g prewarps it for the trapezoidal filter.
    float fc = 440.0f * std::exp2 (e + 2.0f - 5.0f);
    fc = fc < 10.0f ? 10.0f : std::min (fc, 0.45f * rate);
    const float g = std::tan (kPi * fc / rate);
    constexpr float k = 0.038314175f; // Q = 26.1
    a1 = 1.0f / ((g + k) * g + 1.0f);
    a2 = g * a1;
    a3 = g * a2;
}

float Voice::clickBand (float e, float rate)
{
    // Coefficients follow the click level only every period (8) samples and hold in between.
    if (--bpCountdown <= 0)
    {
        const ClickBandCoefficients next (e, rate);
        bpA1 = next.a1;
        bpA2 = next.a2;
        bpA3 = next.a3;
        bpCountdown = ClickBandCoefficients::period;
    }

    const float white = voicemath::whiteNoise<float> (noiseSeed);
    const float pinkNoise = voicemath::pinkNoise (pink, white);
    // White noise is coloured pink, scaled by 0.2 * 5 = 1, and then band-passed.
    return voicemath::bandPass (pinkNoise * 0.2f * 5.0f, bpIc1, bpIc2, bpA1, bpA2, bpA3);
}
