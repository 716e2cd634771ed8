#pragma once

#include <cstdint>

namespace mirel
{
// Four lanes in one SSE2 register, through the compiler's vector extension. Arithmetic is
// lane by lane and rounds exactly as the same scalar expression would; comparisons give
// an Int4 mask (-1 where true) and `mask ? a : b` selects lane by lane.
using Float4 = float __attribute__ ((vector_size (16)));
using Int4 = std::int32_t __attribute__ ((vector_size (16)));

// (int) x in every lane: truncation towards zero, as the scalar cast.
inline Int4 truncateToInt (Float4 x) noexcept { return __builtin_convertvector (x, Int4); }
inline Float4 toFloat (Int4 x) noexcept { return __builtin_convertvector (x, Float4); }

// v[0] + v[1] + v[2] + v[3], added in that order like a scalar loop.
inline float sumInOrder (Float4 v) noexcept { return ((v[0] + v[1]) + v[2]) + v[3]; }
}
