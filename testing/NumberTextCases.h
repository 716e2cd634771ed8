#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

// Cases for an instrument's reader of numbers in outside text: it reads what
// juce::String::getDoubleValue reads, and where JUCE's reader overflows it gives an infinity
// (or zero for a number too small) instead.
template <typename Read>
void expectNumbersReadAsJuceReadsThemWithoutOverflow (Read read)
{
    const char* const ordinary[] = { "0", "1.5", "-2", "  -2e3x", "+.5", "5.", "0.4145", "2.29500007629394531",
                                     "1e-5", "3.4028234663852886e38", "1.7976931348623157e308", "12abc", "007",
                                     "\t\n 42", "1e", "1e+", "2E-3", "-0",
                                     "0x10", "123456789012345678901234567890" };
    for (const auto* text : ordinary)
    {
        const auto value = read (juce::String (text));
        ASSERT_TRUE (value.has_value()) << text;
        EXPECT_EQ (*value, juce::String (text).getDoubleValue()) << text;
    }

    const auto inf = std::numeric_limits<double>::infinity();
    const struct { const char* text; double expected; } overflowing[] = {
        { "1e99999999999", inf }, { "-1e99999999999", -inf }, { "5e4294967297", inf }, { "2e308", inf },
        { "1e-99999999999", 0.0 }, { "-1e-400", -0.0 }, { "inf", inf }, { "-Infinity", -inf },
        { "0.000000000000000000000001234", 1.234e-24 }, // JUCE keeps 18 digits, zeros included, and reads 0
    };
    for (const auto& c : overflowing)
    {
        const auto value = read (juce::String (c.text));
        ASSERT_TRUE (value.has_value()) << c.text;
        EXPECT_EQ (*value, c.expected) << c.text;
    }

    EXPECT_TRUE (std::isnan (read (juce::String ("nan")).value_or (0.0)));
    EXPECT_TRUE (std::isnan (read (juce::String ("-NaN")).value_or (0.0)));

    // Text that starts with no number, which JUCE reads as 0.
    for (const auto* text : { "", " ", "abc", ".", "-", "+e5", "e5", "n", "i" })
        EXPECT_FALSE (read (juce::String (text)).has_value()) << text;
}
