#pragma once

#include "MirelProcessor.h"

#include <gtest/gtest.h>

// Finds, reads and sets a parameter in its own units, the last as a host does.
inline int row (const char* name)
{
    const int r = MirelProcessor::findParameterRow (name);
    EXPECT_GE (r, 0) << name;
    return r;
}

inline float plain (MirelProcessor& p, int r) { return p.rawParameters[(size_t) r]->load(); }

inline void setPlain (MirelProcessor& p, int r, float v)
{
    auto* param = p.parameters.getParameter (kParameterTable[(size_t) r].id);
    param->setValueNotifyingHost (param->convertTo0to1 (v));
}

// The index under which the host knows a row's parameter.
inline int hostIndex (MirelProcessor& p, int r)
{
    return p.parameters.getParameter (kParameterTable[(size_t) r].id)->getParameterIndex();
}
