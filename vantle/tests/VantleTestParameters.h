#pragma once

#include "VantleProcessor.h"

// Reads and sets a parameter in its own units through the host's side of it.
inline float plain (VantleProcessor& p, int row)
{
    auto* parameter = p.parameters.getParameter (kParameterTable[(size_t) row].id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

inline void setPlain (VantleProcessor& p, int row, float value)
{
    auto* parameter = p.parameters.getParameter (kParameterTable[(size_t) row].id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
