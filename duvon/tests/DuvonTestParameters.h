#pragma once

#include "DuvonProcessor.h"

// Reads and sets a parameter in its own units, the latter as a host does.
inline float plain (DuvonProcessor& p, int row) { return p.rawParameters[(size_t) row]->load(); }

inline void setPlain (DuvonProcessor& p, int row, float value)
{
    auto* parameter = p.parameters.getParameter (kParameterTable[(size_t) row].id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
