#pragma once

// First-order DC blocker: y = x - x1 + R * y1.
struct DcBlocker
{
    float R = 0.999f;
    float x1 = 0.0f;
    float y1 = 0.0f;

    float process (float x)
    {
        const float y = x - x1 + R * y1;
        x1 = x;
        y1 = y;
        return y;
    }
};
