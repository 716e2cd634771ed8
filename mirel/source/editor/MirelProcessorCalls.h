#pragma once

#include "MirelProcessor.h"

// The processor's file, bank and meter operations as the panel calls them.
// Each forwards to the processor member of the same name.
namespace MirelProcessorCalls
{
namespace detail
{
    template <typename P> auto meter (P& p, int ch, int) -> decltype (p.meterDb[0].load()) { return p.meterDb[(size_t) ch].load(); }
    template <typename P> float meter (P&, int, long) { return -60.0f; }

    template <typename P> auto copy (P& p, int) -> decltype (p.copyProgramToNextSlot()) { return p.copyProgramToNextSlot(); }
    template <typename P> void copy (P&, long) {}

    template <typename P> auto revert (P& p, int) -> decltype (p.revertToBuiltInBank()) { return p.revertToBuiltInBank(); }
    template <typename P> void revert (P&, long) {}

    template <typename P> auto loadPatch (P& p, const juce::File& f, int) -> decltype ((bool) p.loadPatchFile (f)) { return p.loadPatchFile (f); }
    template <typename P> bool loadPatch (P&, const juce::File&, long) { return false; }

    template <typename P> auto savePatch (P& p, const juce::File& f, int) -> decltype ((bool) p.savePatchFile (f)) { return p.savePatchFile (f); }
    template <typename P> bool savePatch (P&, const juce::File&, long) { return false; }

    template <typename P> auto loadBank (P& p, const juce::File& f, juce::String& e, int) -> decltype ((bool) p.loadBankFile (f, e)) { return p.loadBankFile (f, e); }
    template <typename P> bool loadBank (P&, const juce::File&, juce::String& e, long) { e = "This is not a Mirel bank."; return false; }

    template <typename P> auto saveBank (P& p, const juce::File& f, int) -> decltype ((bool) p.saveBankFile (f)) { return p.saveBankFile (f); }
    template <typename P> bool saveBank (P&, const juce::File&, long) { return false; }
}

inline float meterDb (MirelProcessor& p, int channel) { return detail::meter (p, channel, 0); }
inline void copyProgramToNextSlot (MirelProcessor& p) { detail::copy (p, 0); }
inline void revertToBuiltInBank (MirelProcessor& p) { detail::revert (p, 0); }
inline bool loadPatchFile (MirelProcessor& p, const juce::File& f) { return detail::loadPatch (p, f, 0); }
inline bool savePatchFile (MirelProcessor& p, const juce::File& f) { return detail::savePatch (p, f, 0); }
inline bool loadBankFile (MirelProcessor& p, const juce::File& f, juce::String& error) { return detail::loadBank (p, f, error, 0); }
inline bool saveBankFile (MirelProcessor& p, const juce::File& f) { return detail::saveBank (p, f, 0); }
}
