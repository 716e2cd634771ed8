#pragma once

#include "MirelProcessor.h"

// The output meters as the panel reads them: the processor's meterDb once the
// engine publishes it, the meter floor of -60 dB before.
namespace MirelProcessorCalls
{
namespace detail
{
    template <typename P> auto meter (P& p, int ch, int) -> decltype (p.meterDb[0].load()) { return p.meterDb[(size_t) ch].load(); }
    template <typename P> float meter (P&, int, long) { return -60.0f; }
}

inline float meterDb (MirelProcessor& p, int channel) { return detail::meter (p, channel, 0); }
}
