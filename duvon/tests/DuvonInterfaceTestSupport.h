#pragma once

// The product's public names in the form other code calls them: types, members,
// functions and tables, each used once with a light check of what it stands for.
// Each Interface*Tests.cpp holds one area; this header holds what they share.

#include "BinaryData.h"
#include "DuvonProcessor.h"
#include "editor/DuvonEditor.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
    template <typename T, typename U>
    constexpr bool same = std::is_same_v<T, U>;
}
