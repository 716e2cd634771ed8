#pragma once

namespace mirel
{
// out[i] = std::exp2 (in[i]) for 0 <= i < n (n a multiple of four). Where the processor has
// AVX2 and FMA (as the C library's own check finds, so that it takes its FMA form), four lanes
// at a time in that form's steps: bit for bit the same as the library that form was taken from
// (the tests compare the two on the machine they run on); elsewhere std::exp2 itself.
void exp2Row (const float* in, float* out, int n) noexcept;

// Whether exp2Row takes the lanes (the tests compare the lanes only there).
bool exp2RowHasLanes() noexcept;
}
