#pragma once

// The product's names and call forms, used the way callers outside the engine use them:
// nested engine types through MirelProcessor, free engine functions without a namespace,
// and each operation in its documented form, with a light check of what it gives.
// Each Interface*Tests.cpp holds one area; this header holds what they share.

#include "MirelProcessor.h"
#include "editor/MirelEditor.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

namespace
{
template <typename A, typename B>
constexpr bool same = std::is_same_v<A, B>;

using P = MirelProcessor;

inline int row (const char* name) { return P::findParameterRow (name); }
inline float raw (P& p, const char* name) { return p.rawParameters[(size_t) row (name)]->load(); }
}
