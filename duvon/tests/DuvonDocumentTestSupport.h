/*
 * Support for state and patch loading tests. Observed snapshots every raw parameter, the current
 * program, the trim and the program name, and compares all four. expectSane asserts that every
 * value stays finite and within its table bounds after any load.
 */
#pragma once

#include "DuvonProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// What a state or patch may change, and the bounds every value keeps whatever was loaded.
struct Observed
{
    std::vector<float> values;
    int program;
    float trim;
    juce::String name;

    explicit Observed (DuvonProcessor& p)
        : program (p.getCurrentProgram()), trim (p.trim.load()), name (p.getProgramName (p.getCurrentProgram()))
    {
        for (int row = 0; row < kNumParameters; ++row)
            values.push_back (p.rawParameters[(size_t) row]->load());
    }

    bool operator== (const Observed& o) const
    {
        // Floats compare exactly, so a snapshot holding NaN never equals anything.
        return values == o.values && program == o.program && trim == o.trim && name == o.name;
    }
};

// Its ASSERTs return only from this helper, so the calling test goes on unless it checks for a
// fatal failure.
inline void expectSane (DuvonProcessor& p, int iteration)
{
    for (int row = 0; row < kNumParameters; ++row)
    {
        const float v = p.rawParameters[(size_t) row]->load();
        const auto& info = kParameterTable[(size_t) row];
        ASSERT_TRUE (std::isfinite (v) && v >= info.min && v <= info.max) << info.id << " " << v << " at " << iteration;
    }

    const float trim = p.trim.load();
    ASSERT_TRUE (std::isfinite (trim) && trim >= 0.01f && trim <= 100.0f) << iteration;
    ASSERT_GE (p.getCurrentProgram(), 0);
    ASSERT_LT (p.getCurrentProgram(), p.getNumPrograms());
}
