#pragma once

// The names and call forms that other code builds against: each type, member and operation
// is used here in the form callers write it, with a light check of what it promises.
// Each Interface*Tests.cpp holds one area; this header holds what they share.

#include "VantleProcessor.h"
#include "VantleTestParameters.h"
#include "editor/ArtControl.h"
#include "editor/ControlTable.h"
#include "editor/VantleEditor.h"
#include "editor/VantlePanel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace
{
using VP = VantleProcessor;

template <typename Member, typename Expected>
constexpr bool isMemberOf = std::is_same_v<std::remove_cv_t<std::remove_reference_t<Member>>, Expected>;
}
