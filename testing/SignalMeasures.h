// The measurements the instruments' tests take of rendered sound: RMS, peak, frequency,
// tone level, onset, decibels. Plain std:: code, so that a test of the DSP alone needs no
// JUCE header for them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

// Channels of samples, each as long as the others.
using Channels = std::vector<std::vector<float>>;

// Measurements over samples [from, to) of one channel; to past the end stops at the end.
namespace render_measure
{
constexpr size_t kEnd = std::numeric_limits<size_t>::max();
constexpr double kPi = 3.141592653589793238;

inline size_t clampEnd (const std::vector<float>& x, size_t to) { return std::min (to, x.size()); }
}

inline double rms (const std::vector<float>& x, size_t from = 0, size_t to = render_measure::kEnd)
{
    to = render_measure::clampEnd (x, to);
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    return to > from ? std::sqrt (sum / (double) (to - from)) : 0.0;
}

// RMS over the samples [from, to) of every channel together.
inline double rms (const Channels& x, size_t from, size_t to = render_measure::kEnd)
{
    double sum = 0.0;
    size_t count = 0;
    for (const auto& channel : x)
        for (size_t i = from; i < std::min (to, channel.size()); ++i, ++count)
            sum += (double) channel[i] * channel[i];
    return count > 0 ? std::sqrt (sum / (double) count) : 0.0;
}

inline float peak (const std::vector<float>& x, size_t from = 0, size_t to = render_measure::kEnd)
{
    to = render_measure::clampEnd (x, to);
    float m = 0.0f;
    for (size_t i = from; i < to; ++i)
        m = std::max (m, std::abs (x[i]));
    return m;
}

// Frequency from the rising zero crossings, each placed between its two samples by linear
// interpolation: the crossings after the first over the time from the first to the last.
inline double frequency (const std::vector<float>& x, double rate, size_t from = 0, size_t to = render_measure::kEnd)
{
    to = render_measure::clampEnd (x, to);
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = (double) (i - 1) + x[i - 1] / (double) (x[i - 1] - x[i]);
            if (first < 0.0)
                first = t;
            else
                ++crossings;
            last = t;
        }
    return crossings > 0 ? rate * crossings / (last - first) : 0.0;
}

// Magnitude of one frequency component (Goertzel with a Hann window), relative units.
inline double toneLevel (const std::vector<float>& x, double hz, double rate, size_t from = 0, size_t to = render_measure::kEnd)
{
    to = render_measure::clampEnd (x, to);
    const size_t n = to - from;
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * render_measure::kPi * (double) i / (double) n);
        const double a = 2.0 * render_measure::kPi * hz * (double) i / rate;
        re += w * x[from + i] * std::cos (a);
        im += w * x[from + i] * std::sin (a);
    }
    return std::sqrt (re * re + im * im) / (double) n;
}

// First sample at or after from whose magnitude exceeds threshold, or -1.
inline int onset (const std::vector<float>& x, float threshold = 1.0e-6f, size_t from = 0)
{
    for (size_t i = from; i < x.size(); ++i)
        if (std::abs (x[i]) > threshold)
            return (int) i;
    return -1;
}

inline bool allFinite (const std::vector<float>& x)
{
    return std::all_of (x.begin(), x.end(), [] (float v) { return std::isfinite (v); });
}

// An amplitude ratio in decibels; 0 and below read as floor.
inline double decibels (double amplitude, double floor = 1.0e-12) { return 20.0 * std::log10 (std::max (amplitude, floor)); }

// The equal-tempered frequency of a MIDI note, A4 (69) at 440 Hz.
inline double noteHz (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }
