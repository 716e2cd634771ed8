#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace VantleNumberText
{
    // The number at the start of text as juce::String::getDoubleValue reads it (blanks, a
    // sign, digits with a point, an exponent; "nan" and "inf"), without its overflow on long
    // exponents: a number beyond double's range reads as an infinity, one too small as zero.
    // Nothing when the text starts with no number (JUCE would read 0).
    std::optional<double> read (const juce::String& text);
}
