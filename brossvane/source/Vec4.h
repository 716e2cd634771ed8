#pragma once

#include <cstdint>
#include <cstring>

// Four floats (or four 32-bit ints) in one SSE2 register, written with the compiler's vector
// extensions: arithmetic and comparisons act lane by lane, a comparison gives -1 (true) or
// 0 per lane, and `mask ? a : b` picks lane by lane.
namespace vec
{
typedef float Float4 __attribute__ ((vector_size (16)));
typedef int32_t Int4 __attribute__ ((vector_size (16)));

inline Float4 load (const float* p)
{
    Float4 v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

inline Int4 load (const int32_t* p)
{
    Int4 v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

inline void store (float* p, Float4 v) { std::memcpy (p, &v, sizeof v); }

inline Float4 splat (float x) { return Float4 { x, x, x, x }; }
inline Int4 splat (int32_t x) { return Int4 { x, x, x, x }; }

inline Int4 bits (Float4 v) { return (Int4) v; }
inline Float4 fromBits (Int4 v) { return (Float4) v; }

inline Float4 abs (Float4 v) { return fromBits (bits (v) & 0x7fffffff); }

inline Int4 toInt (Float4 v) { return __builtin_convertvector (v, Int4); } // truncates
inline Float4 toFloat (Int4 v) { return __builtin_convertvector (v, Float4); }

// The lanes of `whenTrue` where the mask is set, else those of `whenFalse`.
inline Float4 select (Int4 mask, Float4 whenTrue, Float4 whenFalse) { return mask ? whenTrue : whenFalse; }
inline Int4 select (Int4 mask, Int4 whenTrue, Int4 whenFalse) { return mask ? whenTrue : whenFalse; }
} // namespace vec
