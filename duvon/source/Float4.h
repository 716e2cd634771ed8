#pragma once

#include <emmintrin.h>

// Four floats in one SSE2 register. Every operation rounds exactly as its scalar form,
// so lane-wise code gives the same results as the same code on plain floats.
// Comparisons give masks (all bits set where true) for select().
struct Float4
{
    __m128 v;

    Float4() = default;
    Float4 (__m128 x) : v (x) {}
    explicit Float4 (float x) : v (_mm_set1_ps (x)) {}
    Float4 (float a, float b, float c, float d) : v (_mm_setr_ps (a, b, c, d)) {}

    static Float4 load (const float* p) { return _mm_loadu_ps (p); }
    void store (float* p) const { _mm_storeu_ps (p, v); }

    template <int lane>
    float get() const { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (lane, lane, lane, lane))); }
};

inline Float4 operator+ (Float4 a, Float4 b) { return _mm_add_ps (a.v, b.v); }
inline Float4 operator- (Float4 a, Float4 b) { return _mm_sub_ps (a.v, b.v); }
inline Float4 operator* (Float4 a, Float4 b) { return _mm_mul_ps (a.v, b.v); }
inline Float4 operator/ (Float4 a, Float4 b) { return _mm_div_ps (a.v, b.v); }
inline Float4 operator& (Float4 a, Float4 b) { return _mm_and_ps (a.v, b.v); }
inline Float4 operator| (Float4 a, Float4 b) { return _mm_or_ps (a.v, b.v); }
inline Float4 operator< (Float4 a, Float4 b) { return _mm_cmplt_ps (a.v, b.v); }
inline Float4 operator>= (Float4 a, Float4 b) { return _mm_cmpge_ps (a.v, b.v); }
inline Float4 operator== (Float4 a, Float4 b) { return _mm_cmpeq_ps (a.v, b.v); }

// mask ? a : b, lane by lane.
inline Float4 select (Float4 mask, Float4 a, Float4 b) { return _mm_or_ps (_mm_and_ps (mask.v, a.v), _mm_andnot_ps (mask.v, b.v)); }

// std::clamp (x, low, high) lane by lane, NaN passing through as it does there.
inline Float4 clamp (Float4 x, Float4 low, Float4 high) { return _mm_min_ps (high.v, _mm_max_ps (low.v, x.v)); }

inline Float4 abs (Float4 x) { return _mm_and_ps (x.v, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff))); }
inline Float4 sqrt (Float4 x) { return _mm_sqrt_ps (x.v); }
inline bool allTrue (Float4 mask) { return _mm_movemask_ps (mask.v) == 0xf; }
inline bool noneTrue (Float4 mask) { return _mm_movemask_ps (mask.v) == 0; }
