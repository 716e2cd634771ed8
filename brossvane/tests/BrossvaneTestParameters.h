#pragma once

#include "BrossvaneProcessor.h"

// Reads and sets a parameter in its own units, the latter as a host does.
inline float plain (BrossvaneProcessor& p, int row) { return p.rawParameters[row]->load(); }

inline void setPlain (BrossvaneProcessor& p, int row, float value)
{
    auto* parameter = p.apvts.getParameter (kParameterTable[row].id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
