// What the host session suite needs to know of Vantle.

#include "VST3SessionFacts.h"

const SessionFacts& sessionFacts()
{
    static const SessionFacts facts {
        VANTLE_VST3_PATH,
        {
            { 16, "Cutoff", 0.23, 0.55 },
            { 16, "Cutoff", 0.23, 0.23 },
            { 40, "Resonance", -1.0, 0.9 },
            { -1, "Cutoff", -1.0, 0.55 },
        },
        {
            { 16, "Cutoff", 0.23, 0.0 },
            { 0, "Cutoff", 0.3, 0.0 },
            { 16, "Cutoff", 0.23, 0.0 },
        },
    };
    return facts;
}
