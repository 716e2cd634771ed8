/*
 * Manages a fixed set of voices for note events. In poly mode a note reuses the voice already
 * holding it or gets a new one; in mono mode every note plays on voices[0], and a list of held
 * notes gives the note to fall back on at release. A shared step counter feeds each voice's pulse
 * and moves through nextStep before each startPulse. prepare clears the held notes and sets the
 * step to -1.
 */
#include "VantleVoiceBank.h"

#include <algorithm>

void VantleVoiceBank::prepare (double rate)
{
    for (auto& voice : voices)
        voice.prepare (rate);
    heldNotes.clear();
    step = -1;
}

void VantleVoiceBank::allNotesOff()
{
    for (auto& voice : voices)
        voice.reset();
    heldNotes.clear();
}

void VantleVoiceBank::advanceStep (const Snapshot& s)
{
    nextStep();
    for (auto& voice : voices)
        if (voice.isSounding())
            voice.startPulse (step, s);
}

VantleVoice* VantleVoiceBank::heldVoiceOf (int note)
{
    // Searches from the highest index down, so the highest-indexed gated voice on this note wins.
    for (int i = numVoices; --i >= 0;)
        if (voices[(size_t) i].gate && voices[(size_t) i].note == note)
            return &voices[(size_t) i];
    return nullptr;
}

// Picks the first silent voice if there is one, else the released voice with the lowest age, else
// the lowest-aged voice overall, stealing a held note; age rises with each noteOn.
VantleVoice& VantleVoiceBank::allocateVoice()
{
    for (auto& voice : voices)
        if (! voice.isSounding())
            return voice;

    VantleVoice* oldest = nullptr;
    for (auto& voice : voices)
        if (! voice.gate && (oldest == nullptr || voice.age < oldest->age))
            oldest = &voice;
    if (oldest != nullptr)
        return *oldest;

    oldest = &voices[0];
    for (auto& voice : voices)
        if (voice.age < oldest->age)
            oldest = &voice;
    return *oldest;
}

void VantleVoiceBank::removeHeld (int note)
{
    heldNotes.erase (std::remove_if (heldNotes.begin(), heldNotes.end(),
                                     [note] (const VantleHeldNote& h) { return h.note == note; }),
                     heldNotes.end());
}

void VantleVoiceBank::noteOn (int note, int velocity, const Snapshot& s)
{
    const float level = VantleDsp::velocityToLevel (velocity);

    if (! s.monoOn)
    {
        auto* held = heldVoiceOf (note);
        auto& voice = held != nullptr ? *held : allocateVoice();
        // A voice that is still sounding, whether reused or stolen, is not fresh.
        const bool fresh = ! voice.isSounding();
        voice.noteOn (note, level, fresh, s);
        voice.age = ++noteCounter;
        if (s.seqKeyed)
        {
            nextStep();
            voice.startPulse (step, s);
        }
        else
        {
            // Without keyed sequencing the voice takes the current step and the counter does not
            // move.
            voice.step = step;
        }
        return;
    }

    // Removing first means a repeated note moves to the end of the list instead of appearing
    // twice.
    removeHeld (note);
    // Notes are 0..127 and each stands in the list once, so the reserved capacity is never exceeded.
    if ((int) heldNotes.size() < maxHeldNotes)
        heldNotes.push_back ({ note, velocity });

    auto& voice = voices[0];
    voice.age = ++noteCounter;

    // While the gate is held the change is legato, and the pulse restarts only when retrigger and
    // keyed sequencing are both on.
    if (voice.gate)
    {
        voice.changeNote (note, level, s.retriggerOn, s);
        if (s.retriggerOn && s.seqKeyed)
        {
            nextStep();
            voice.startPulse (step, s);
        }
        return;
    }

    const bool fresh = voice.ampEnvelope.stage == VantleEnvelope::idle;
    voice.noteOn (note, level, fresh, s);
    if (s.seqKeyed)
    {
        nextStep();
        voice.startPulse (step, s);
    }
    else
    {
        voice.step = step;
    }
}

void VantleVoiceBank::noteOff (int note, const Snapshot& s)
{
    if (! s.monoOn)
    {
        for (auto& voice : voices)
            if (voice.gate && voice.note == note)
                voice.noteOff();
        return;
    }

    removeHeld (note);
    auto& voice = voices[0];
    // Releasing a note that is not the one sounding only drops it from the list.
    if (voice.note != note || ! voice.gate)
        return;

    if (heldNotes.empty())
    {
        voice.noteOff();
        return;
    }

    // Falls back to the highest or lowest remaining note, and on a tie the earliest in the list;
    // with 60 and 64 held and high priority, 64 plays.
    auto pick = heldNotes.front();
    for (const auto& held : heldNotes)
        if (s.highNotePriority ? held.note > pick.note : held.note < pick.note)
            pick = held;

    voice.changeNote (pick.note, VantleDsp::velocityToLevel (pick.velocity), s.retriggerOn, s);
    if (s.retriggerOn && s.seqKeyed)
    {
        nextStep();
        voice.startPulse (step, s);
    }
}

void VantleVoiceBank::render (float* mix, int start, int length, const Snapshot& s)
{
    // The sounding voices in index order.
    static_assert (numVoices <= VantleVoice::kMostVoices);
    VantleVoice* sounding[numVoices];
    int count = 0;
    for (auto& voice : voices)
        if (voice.isSounding())
            sounding[count++] = &voice;
    VantleVoice::renderVoices (sounding, count, mix, start, length, s);
}
