#pragma once

// The names, types and call forms that other code builds on: each is used here as a
// caller would write it, with a light check of what the call promises.
// Each Interface*Tests.cpp holds one area; this header holds what they share.

#include "BrossvaneEditor.h"
#include "BrossvaneLayout.h"

#include <gtest/gtest.h>

#include <type_traits>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
template <typename A, typename B>
constexpr bool same = std::is_same_v<A, B>;

template <typename T, size_t N>
constexpr size_t countOf (const T (&)[N]) { return N; }

template <typename T>
using Member = std::remove_cv_t<std::remove_reference_t<T>>;
} // namespace
