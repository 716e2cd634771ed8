// What the host session suite needs to know of Duvon.

#include "VST3SessionFacts.h"

const SessionFacts& sessionFacts()
{
    static const SessionFacts facts {
        DUVON_VST3_PATH,
        {
            { 15, "Cutoff 1", 0.48625, 0.35 },
            { 15, "Cutoff 1", 0.48625, 0.48625 },
            { 40, "Env 2 Decay", -1.0, 0.9 },
            { -1, "Cutoff 1", -1.0, 0.35 },
        },
        {
            { 15, "Cutoff 1", 0.48625, 0.0 },
            { 0, "Cutoff 1", 0.663, 0.0 },
            { 15, "Cutoff 1", 0.48625, 0.0 },
        },
    };
    return facts;
}
