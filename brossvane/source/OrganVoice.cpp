#include "OrganVoice.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kPi = 3.14159265358979323846f;

float envelopeTime (float v)
{
    v = std::max (v, 0.0f);
    return v * v * v / 200.0f + 0.002f;
}

float shaperLowPassCoefficient (float hz, float rate)
{
    hz = hz < 1.0f ? 1.0f : std::min (hz, 0.49f * rate);
    return 1.0f - std::exp (-kTwoPi * hz / rate);
}
} // namespace

//==============================================================================
void Envelope::setup (float a, float d, float s, float r, float rate)
{
    attackInc = a < 0.0f ? 1.0f : 1.0f / std::max (envelopeTime (a) * rate, 1.0f);
    decayCoef = std::exp (-1.0f / (rate * std::max (0.0005f, envelopeTime (d) * 0.4f + 0.03f)));
    releaseCoef = std::exp (-1.0f / (rate * std::max (0.0005f, envelopeTime (r) * 0.4f + 0.01f)));
    sustain = std::clamp (s * 0.1f, 0.0f, 1.0f);
}

void Envelope::step()
{
    switch (stage)
    {
        case EnvelopeStage::attack:
            level += attackInc;
            if (level >= 1.0f)
            {
                level = 1.0f;
                stage = EnvelopeStage::decay;
            }
            break;
        case EnvelopeStage::decay:
            level = (level - sustain) * decayCoef + sustain;
            if (std::abs (level - sustain) < 0.0005f)
            {
                level = sustain;
                stage = sustain > 0.0f ? EnvelopeStage::sustain : EnvelopeStage::idle;
            }
            break;
        case EnvelopeStage::sustain:
            level = sustain;
            break;
        case EnvelopeStage::release:
            level *= releaseCoef;
            if (level < 0.0002f)
            {
                stage = EnvelopeStage::idle;
                level = 0.0f;
            }
            break;
        case EnvelopeStage::idle:
            break;
    }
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
int maxHarmonicCount (float frequency, double rate)
{
    const double limit = std::min (0.45 * rate, 20000.0);
    const double count = std::floor (limit / std::max ((double) frequency, 1.0));
    return (int) std::clamp (count, 0.0, (double) kMaxHarmonics);
}

float sumHarmonicSeries (double phase, const float* levels, int count)
{
    const float theta = kTwoPi * (float) phase;
    const float s1 = std::sin (theta);
    const float twoCos = 2.0f * std::cos (theta);

    // s[k] = sin(k theta); s[k + 1] = 2 cos(theta) s[k] - s[k - 1]
    float previous = 0.0f, current = s1, sum = 0.0f;
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        const float a = current;
        const float b = twoCos * a - previous;
        const float c = twoCos * b - a;
        const float d = twoCos * c - b;
        sum += levels[k] * a + levels[k + 1] * b + levels[k + 2] * c + levels[k + 3] * d;
        previous = d;
        current = twoCos * d - c;
    }
    for (; k < count; ++k)
    {
        sum += levels[k] * current;
        const float next = twoCos * current - previous;
        previous = current;
        current = next;
    }
    return sum;
}

//==============================================================================
void Voice::start (int newNote, double rate)
{
    mainPhase = percPhase = 0.0;
    note = newNote;
    active = held = true;

    const auto r = (float) rate;
    mainEnv.setup (0.0f, 5.0f, 7.0f, 4.0f, r);
    percEnv.setup (0.0f, 5.0f, 2.0f, 0.0f, r);
    clickEnv.setup (-2.0f, 1.2f, 0.0f, 0.0f, r);
    for (auto* env : { &mainEnv, &percEnv, &clickEnv })
    {
        env->stage = EnvelopeStage::attack;
        env->level = 0.0f;
    }

    bpIc1 = bpIc2 = 0.0f;
    noiseSeed = (uint32_t) newNote * 7919u + 12345u;
    lpState = 0.0f;
    bpCountdown = 0;
}

void Voice::release()
{
    held = false;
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
    const double rate = params.rate;
    const auto rateF = (float) rate;

    const float pitch = (float) (note - 69) / 12.0f + 4.0f + params.bend;
    const float f0 = 440.0f * std::exp2 (pitch - 5.0f);
    const int percCount = maxHarmonicCount (f0, rate);

    float amps[kMaxHarmonics];
    for (int k = 0; k < kMaxHarmonics; ++k)
        amps[k] = 5.0f * params.levels[k];

    float percAmps[kMaxHarmonics] = {};
    if (params.percussion == 1)
        percAmps[3] = 80.0f;
    else if (params.percussion == 2)
        percAmps[5] = 80.0f;

    lpCoef = shaperLowPassCoefficient (440.0f * std::exp2 (2.0f * (15.0f - params.drive) - 5.0f), rateF);

    const float tT = params.transistor * 0.1f;
    const float tC = (10.0f - params.transistor) * 0.1f;
    const float curve = std::clamp ((params.drive - 10.0f) * 15.0f * 0.1f * 0.01f, -0.95f, 1.0f);
    const float q = std::clamp (params.shape, 1.0f, 12.0f);
    const float invQ = 1.0f / q;
    const float limit = std::max (params.limit, 0.5f);
    const float driveGain = params.drive * 0.01f;
    const float level = params.volume * 0.1f;
    const double percInc = f0 / rate;

    for (int i = 0; i < count; ++i)
    {
        const float f = 440.0f * std::exp2 (pitch + vib[i] - 5.0f);
        const int n = maxHarmonicCount (f, rate);
        float x = sumHarmonicSeries (mainPhase, amps, n);

        percEnv.step();
        if (params.percussion != 0)
            x += percEnv.level * 20.0f * sumHarmonicSeries (percPhase, percAmps, percCount) * 0.1f;

        mainPhase += f / rate;
        if (mainPhase >= 1.0)
            mainPhase -= 1.0;
        percPhase += percInc;
        if (percPhase >= 1.0)
            percPhase -= 1.0;

        mainEnv.step();

        const float t = (std::abs (x) * 2.0f * 0.1f - 5.0f) * tT + x * tC;
        float y = level * mainEnv.level * t;

        y = y / std::pow (std::pow (std::abs (y) / limit, q) + 1.0f, invQ);

        y = std::clamp (y * driveGain, -2.0f, 2.0f);
        const float w = (curve + 1.0f) * 10.0f * y / (std::abs (y) * curve + 1.0f);

        lpState += (w - lpState) * lpCoef;
        float out = lpState;

        clickEnv.step();
        const float e = params.click * clickEnv.level;
        if (e > 0.0f || ! clickEnv.isIdle())
        {
            if (--bpCountdown <= 0)
            {
                float fc = 440.0f * std::exp2 (e + 2.0f - 5.0f);
                fc = fc < 10.0f ? 10.0f : std::min (fc, 0.45f * rateF);
                const float g = std::tan (kPi * fc / rateF);
                constexpr float k = 0.038314175f; // Q = 26.1
                bpA1 = 1.0f / ((g + k) * g + 1.0f);
                bpA2 = g * bpA1;
                bpA3 = g * bpA2;
                bpCountdown = 8;
            }

            noiseSeed = noiseSeed * 1664525u + 1013904223u;
            const float white = (float) (noiseSeed >> 8) * (1.0f / 8388608.0f) - 1.0f;

            float* b = pink;
            b[0] = 0.99886f * b[0] + 0.0555179f * white;
            b[1] = 0.99332f * b[1] + 0.0750759f * white;
            b[2] = 0.969f * b[2] + 0.153852f * white;
            b[3] = 0.8665f * b[3] + 0.3104856f * white;
            b[4] = 0.55f * b[4] + 0.5329522f * white;
            b[5] = -0.7616f * b[5] - 0.016898f * white;
            const float pinkNoise = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + 0.5362f * white;
            b[6] = 0.115926f * white;

            const float u = pinkNoise * 0.2f * 5.0f;
            const float h = u - bpIc2;
            const float band = bpA1 * bpIc1 + bpA2 * h;
            const float low = bpIc2 + bpA2 * bpIc1 + bpA3 * h;
            bpIc1 = 2.0f * band - bpIc1;
            bpIc2 = 2.0f * low - bpIc2;

            out += e * band * 0.1f;
        }

        mix[i] += out;
    }

    if (mainEnv.isIdle() && clickEnv.isIdle())
        reset();
}
