#pragma once

#include "VantleVectors.h"

#include <array>

// What one filter refresh is computed from: the outer paths' and the centre's pitches,
// the vibrato's and the smoothed offset's shifts of the sections (not of the poles), and
// the damping k.
struct VantleFilterInputs
{
    float upper = -1.0e30f, lower = -1.0e30f, centre = -1.0e30f;
    float vibratoOffset = -1.0e30f, offset = -1.0e30f, k = -1.0e30f;

    std::array<float, 6> values() const { return { upper, lower, centre, vibratoOffset, offset, k }; }
    // Equal as floats, lane by lane (so NaN never equals).
    bool operator== (const VantleFilterInputs& other) const { return values() == other.values(); }
    bool operator!= (const VantleFilterInputs& other) const { return ! (*this == other); }
};

// Four refreshes' inputs, as VantleFilterInputs. Lane layout: lane i of every row is refresh
// i of the four.
struct VantleFilterRows
{
    VantleVectorMath::Float4 upper, lower, centre, vibrato, offset, k;
};

// The coefficients of one filter refresh. Lane layout: the three paths (upper, lower,
// centre) in lanes 0 to 2 of a1, a2, a3 and g (both sections of a path share them); lane
// 3 idles on zeros in a1, a2, a3. k is the paths' damping, upperPole and lowerPole the
// outer paths' one-pole coefficients. Uninitialised: filterCoefficientsFor sets every field.
struct VantleFilterCoefficients
{
    VantleVectorMath::Float4 a1, a2, a3, g;
    float k;
    float upperPole, lowerPole;
};

// The coefficients for the inputs at the given rate: a pure function. Where the machine
// has AVX2 the double-precision kernels run four lanes to a register, with the same results
// as the SSE2 form (filterCoefficientsNarrowFor, for the tests).
VantleFilterCoefficients filterCoefficientsFor (const VantleFilterInputs& in, double sampleRate);
VantleFilterCoefficients filterCoefficientsNarrowFor (const VantleFilterInputs& in, double sampleRate);
// out[i] = filterCoefficientsFor (in[i], sampleRate) for count inputs, four at a time.
void filterCoefficientsFor (const VantleFilterInputs* in, int count, double sampleRate, VantleFilterCoefficients* out);
// The same for count inputs in rows, lane i % 4 of rows[i / 4] (lanes past count unused).
void filterCoefficientsFor (const VantleFilterRows* rows, int count, double sampleRate, VantleFilterCoefficients* out);
