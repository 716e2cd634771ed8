/*
 * Records a MirelProcessor's bank name, index and changed flag, its current program, its trim,
 * each program's name, values and trim, and every raw parameter value when constructed. A test
 * takes one Snapshot before an operation and compares it with == against one taken after.
 */
#pragma once

#include "MirelProcessor.h"

#include <algorithm>
#include <vector>

// Everything a rejected state, patch or bank must leave alone.
struct Snapshot
{
    explicit Snapshot (MirelProcessor& p)
        : bankName (p.currentBank.name), bankIndex (p.bankIndex), bankChanged (p.bankChanged),
          program (p.getCurrentProgram()), trim (p.trim.load())
    {
        for (const auto& program : p.currentBank.programs)
            programs.push_back ({ program.name, program.values, program.trim });
        for (auto* value : p.rawParameters)
            values.push_back (value->load());
    }

    bool operator== (const Snapshot& o) const
    {
        // Programs are compared on name, values and trim alone; the four-iterator std::equal also
        // returns false when the two lists differ in length.
        auto sameProgram = [] (const MirelProcessor::Program& a, const MirelProcessor::Program& b)
        { return a.name == b.name && a.values == b.values && a.trim == b.trim; };
        return bankName == o.bankName && bankIndex == o.bankIndex && bankChanged == o.bankChanged
            && program == o.program && trim == o.trim && values == o.values
            && std::equal (programs.begin(), programs.end(), o.programs.begin(), o.programs.end(), sameProgram);
    }

    juce::String bankName;
    int bankIndex;
    bool bankChanged;
    int program;
    float trim;
    std::vector<MirelProcessor::Program> programs;
    std::vector<float> values;
};
