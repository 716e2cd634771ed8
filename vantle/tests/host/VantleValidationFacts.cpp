// What the host validation suite needs to know of Vantle.

#include "VST3ValidationFacts.h"

// Gathers what the validation suite checks against: the bundle and factory CSV paths, the count of
// 55 parameters with their 55 ids in row order, cases of a parameter name, a text value and the
// text it must show, and the editor's opening size of 825 by 691.
const ValidationFacts& validationFacts()
{
    // A function-local static is built on the first call, and every later call returns the same
    // object.
    static const ValidationFacts facts {
        VANTLE_VST3_PATH,
        VANTLE_FACTORY_CSV,
        55,
        {
            "osc1Octave", "osc1Wave", "osc2Octave", "osc2Wave", "oscMix", "osc2Tune", "osc2Note", "vibRate", "vibAmount",
            "vibDelay", "vibFilter", "sync", "syncSweep", "filterEnv", "cutoff", "resonance", "peak", "width",
            "widthEnv", "flangeRate", "flangeMod", "flangeTone", "flangeFeedback", "flangeAmount", "echoDelay",
            "echoRepeat", "echoAmount", "filterAttack", "filterDecay", "filterSustain", "filterRelease",
            "filterVelocity", "ampAttack", "ampDecay", "ampSustain", "ampRelease", "ampVelocity", "volume", "retrigger",
            "priority", "glide", "mono", "seqDest", "seqRate", "seqTrigger", "seqPulse", "seqDecay", "step1", "step2",
            "step3", "step4", "step5", "step6", "step7", "step8",
        },
        {
            { "Cutoff", "5", "440 Hz" },
            { "Amp Attack", "10", "5.00 s" },
            { "Osc 1 Wave", "3", "Pulse" },
            { "Osc 2 Octave", "0", "-2" },
            { "Seq Rate", "12", "1/12" },
            { "Echo Delay", "0.5", "500 ms" },
            { "Mono", "10", "Mono" },
        },
        825, 691,
        // A few factory values lie outside their parameter's range; the plug-in clamps them.
        false,
    };
    return facts;
}
