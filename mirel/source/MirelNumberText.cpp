/*
 * Parses a decimal number from text: leading whitespace, an optional sign, then nan or inf in any
 * case, or digits with an optional point and exponent passed to std::from_chars. Text after the
 * number is ignored, so "12abc" gives 12, and out-of-range results become infinity or zero.
 */
#include "MirelNumberText.h"

#include <charconv>
#include <limits>
#include <string_view>

namespace MirelNumberText
{
std::optional<double> read (const juce::String& text)
{
    const std::string_view s (text.toRawUTF8(), text.getNumBytesAsUTF8());
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;

    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';

    // Prefix test at i that ignores case: OR-ing 0x20 lowers ASCII capitals, so "INF" and
    // "Infinity" both match inf.
    const auto startsWithWord = [&] (std::string_view word)
    {
        if (s.size() - i < word.size())
            return false;
        for (size_t k = 0; k < word.size(); ++k)
            if ((s[i + k] | 0x20) != word[k])
                return false;
        return true;
    };

    if (startsWithWord ("nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (startsWithWord ("inf"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();

    // The digits with their point; the exponent only when it holds a digit.
    const auto begin = i;
    // integerDigits counts integer digits from the first non-zero one ("007.5" gives 1), and
    // leadingFractionZeros counts fraction zeros before any non-zero digit ("0.004" gives 2).
    long long integerDigits = 0, leadingFractionZeros = 0;
    bool anyDigit = false, nonZeroSeen = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    {
        anyDigit = true;
        nonZeroSeen = nonZeroSeen || s[i] != '0';
        integerDigits += nonZeroSeen ? 1 : 0;
    }
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        {
            anyDigit = true;
            if (! nonZeroSeen && s[i] == '0')
                ++leadingFractionZeros;
            nonZeroSeen = nonZeroSeen || s[i] != '0';
        }
    if (! anyDigit)
        return std::nullopt;

    long long exponent = 0;
    // The exponent is read only when a digit follows e and its sign, so "2e+" parses as 2. Its
    // size is capped at 10^9.
    if (i + 1 < s.size() && (s[i] == 'e' || s[i] == 'E'))
    {
        auto j = i + 1;
        const bool negativeExponent = s[j] == '-';
        if (s[j] == '-' || s[j] == '+')
            ++j;
        if (j < s.size() && s[j] >= '0' && s[j] <= '9')
        {
            for (; j < s.size() && s[j] >= '0' && s[j] <= '9'; ++j)
                exponent = std::min (exponent * 10 + (s[j] - '0'), 1000000000LL);
            exponent = negativeExponent ? -exponent : exponent;
            i = j;
        }
    }

    double value = 0.0;
    const auto [end, error] = std::from_chars (s.data() + begin, s.data() + i, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range)
    {
        // Out of range one way or the other: the decimal magnitude tells which.
        const auto magnitude = (integerDigits > 0 ? integerDigits : -leadingFractionZeros) + exponent;
        // "1e400" has magnitude 1 + 400 > 0 and gives infinity, while "0.001e-400" has -2 - 400
        // and gives 0.
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    else if (error != std::errc() || end != s.data() + i)
        return std::nullopt;

    return negative ? -value : value;
}
}
