#pragma once

#include "DuvonRig.h"

#include <algorithm>
#include <vector>

// A held triad, a low and a high note, then a fast phrase that overlaps itself and
// steals voices; three seconds at 48 kHz.
inline std::vector<DuvonRig::Event> fixedScore()
{
    using R = DuvonRig;
    std::vector<R::Event> score;
    for (int note : { 60, 64, 67 })
    {
        score.push_back (R::noteOn (0, note));
        score.push_back (R::noteOff (60000, note));
    }
    score.push_back (R::noteOn (24000, 28));
    score.push_back (R::noteOff (90000, 28));
    score.push_back (R::noteOn (34000, 103));
    score.push_back (R::noteOff (80000, 103));
    const int phrase[] { 72, 74, 76, 79, 81, 84, 79, 76, 74, 71, 67, 64, 62, 60, 55, 48 };
    for (int k = 0; k < 16; ++k)
    {
        score.push_back (R::noteOn (50000 + 1900 * k, phrase[k]));
        score.push_back (R::noteOff (50000 + 1900 * k + 3100, phrase[k]));
    }
    std::stable_sort (score.begin(), score.end(), [] (const auto& a, const auto& b) { return a.sample < b.sample; });
    return score;
}
