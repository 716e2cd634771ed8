// What the host validation suite needs to know of Duvon.

#include "VST3ValidationFacts.h"

const ValidationFacts& validationFacts()
{
    static const ValidationFacts facts {
        DUVON_VST3_PATH,
        DUVON_FACTORY_CSV,
        74,
        {
            "env1Amount", "env1Attack", "env1Decay", "env1Sustain", "env1Release", "cutoff1", "env2Amount", "env2Attack",
            "env2Decay", "env2Sustain", "env2Release", "cutoff2", "q12", "osc1Wave", "osc2Wave", "osc2Octave", "sub",
            "q34", "cutoff3", "env3Attack", "env3Decay", "env3Sustain", "env3Release", "env3Amount", "cutoff4",
            "env4Attack", "env4Decay", "env4Sustain", "env4Release", "env4Amount", "runSpeed", "runMode", "clockDivide",
            "runLfo", "pulseLength", "lfoAWave", "lfoARate", "lfoASync", "ampAttack", "ampDecay", "ampSustain",
            "ampRelease", "volume", "lfoBWave", "lfoBRate", "lfoBSync", "warp", "warpOn", "wild", "fineTune", "lfo1",
            "lfo2", "stepA1", "stepA2", "stepA3", "stepA4", "stepA5", "stepA6", "stepA7", "stepA8", "seq1", "seq2",
            "seq3", "seq4", "stepBA", "stepBB", "stepBC", "stepBD", "stepBE", "stepBF", "stepBG", "stepBH", "lfo3",
            "lfo4",
        },
        {
            { "Cutoff 1", "5", "440.0 Hz" },
            { "Env 1 Attack", "10", "5.00 s" },
            { "Run", "2", "Impulse" },
            { "Clock Divide", "12", "12 per bar" },
            { "Osc 2 Octave", "-3", "-3 oct" },
            { "Step 4", "-0.3", "-0.30 V" },
        },
        1110, 553,
        true,
    };
    return facts;
}
