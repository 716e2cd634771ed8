#pragma once

// One step of a state-variable filter section on input x0, for a float or a vector of
// floats (paths as lanes): updates the integrators, writes band and low. Always inlined,
// and by reference, so a wide vector never crosses a call.
template <typename T>
__attribute__ ((always_inline)) inline void runFilterSection (const T& x0, const T& a1, const T& a2, const T& a3, T& ic1eq,
                                                              T& ic2eq, T& band, T& low)
{
    const T u3 = x0 - ic2eq;
    const T u1 = a1 * ic1eq + a2 * u3;
    const T u2 = ic2eq + a2 * ic1eq + a3 * u3;
    ic1eq = 2.0f * u1 - ic1eq;
    ic2eq = 2.0f * u2 - ic2eq;
    band = u1;
    low = u2;
}

// The same, returning low.
template <typename T>
T runFilterSection (T x0, T a1, T a2, T a3, T& ic1eq, T& ic2eq, T& band)
{
    T low;
    runFilterSection (x0, a1, a2, a3, ic1eq, ic2eq, band, low);
    return low;
}

// State-variable filter with trapezoidal integrators; only `low` is read further.
struct VantleFilterSection
{
    float g = 0.0f, k = 1.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
    float ic1eq = 0.0f, ic2eq = 0.0f, low = 0.0f, band = 0.0f, high = 0.0f;

    void setFrequency (float newG, float newK)
    {
        g = newG;
        k = newK;
        a1 = 1.0f / ((g + k) * g + 1.0f);
        a2 = g * a1;
        a3 = g * a2;
    }
    void run (float x0)
    {
        low = runFilterSection (x0, a1, a2, a3, ic1eq, ic2eq, band);
        high = x0 - k * band - low;
    }
    void clearState() { ic1eq = ic2eq = low = band = high = 0.0f; }
};
