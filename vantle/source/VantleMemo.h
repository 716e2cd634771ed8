#pragma once

// The last result of a pure function of one float, kept so that a steady input (a held
// pitch, a settled smoother) skips the transcendental call.
struct VantleMemo
{
    float input = -1.0e30f;
    double output = 0.0;

    template <typename Function>
    double operator() (float x, Function&& f)
    {
        if (x != input)
        {
            input = x;
            output = f (x);
        }
        return output;
    }
};
