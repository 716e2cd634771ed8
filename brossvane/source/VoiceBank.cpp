/*
 * Chooses and renders voices from a fixed array of kNumVoices, where startOrder, taken from a
 * rising counter, marks how recently each voice started. allocateVoice restarts a voice already
 * playing the note. Otherwise it releases the oldest held voice when kMaxHeldVoices are held, then
 * takes an inactive voice, else the oldest voice that is not held. renderAll gathers the active
 * voices into groups for VoiceGroup::render and renders a lone leftover with its own renderWith.
 */
#include "VoiceBank.h"

#include "VoiceGroup.h"

namespace
{
// Index of the voice with the smallest start order among those that pass; -1 if none.
template <typename Predicate>
int oldestVoice (const Voice (&voices)[kNumVoices], Predicate passes)
{
    int best = -1;
    for (int i = 0; i < kNumVoices; ++i)
        if (passes (voices[i]) && (best < 0 || voices[i].startOrder < voices[best].startOrder))
            best = i;
    return best;
}
} // namespace

void VoiceBank::allocateVoice (int note, double rate)
{
    int chosen = -1;
    for (int i = 0; i < kNumVoices && chosen < 0; ++i)
        if (voices[i].active && voices[i].note == note)
            chosen = i;

    if (chosen < 0)
    {
        int heldCount = 0;
        for (const auto& v : voices)
            heldCount += (v.active && v.held) ? 1 : 0;

        // Releasing the oldest held voice keeps the count of held voices below kMaxHeldVoices once
        // the new note starts.
        if (heldCount >= kMaxHeldVoices)
            voices[oldestVoice (voices, [] (const Voice& v) { return v.active && v.held; })].release();

        for (int i = 0; i < kNumVoices && chosen < 0; ++i)
            if (! voices[i].active)
                chosen = i;

        // When every voice is active, the oldest voice that is not held is stolen; when every
        // voice is also held, voice 0 is reused.
        if (chosen < 0)
            chosen = oldestVoice (voices, [] (const Voice& v) { return ! v.held; });

        if (chosen < 0)
            chosen = 0;
    }

    // The pre-increment gives this start a larger order than any earlier one, so the voice counts
    // as the newest.
    voices[chosen].startOrder = ++startCounter;
    voices[chosen].start (note, rate);
}

void VoiceBank::noteOff (int note)
{
    for (auto& v : voices)
        if (v.active && v.held && v.note == note)
            v.release();
}

void VoiceBank::resetAll()
{
    for (auto& v : voices)
        v.reset();
}

void VoiceBank::prepareAll()
{
    for (auto& v : voices)
        v.prepare();
}

void VoiceBank::renderAll (float* mix, const float* vib, int count, const EngineParams& params)
{
    // The active voices four at a time in index order, a last one alone.
    const ToneSettings tone (params);
    Voice* group[VoiceGroup::lanes];
    int used = 0;
    for (auto& v : voices)
        if (v.active)
        {
            group[used++] = &v;
            if (used == VoiceGroup::lanes)
            {
                VoiceGroup::render (group, used, mix, vib, count, tone);
                used = 0;
            }
        }
    // A leftover of two or three voices goes to VoiceGroup::render with used below lanes.
    if (used == 1)
        group[0]->renderWith (mix, vib, count, tone);
    else if (used > 1)
        VoiceGroup::render (group, used, mix, vib, count, tone);
}
