/*
 * Assigns notes to voices and renders them. In poly mode each note-on restarts the oldest gated
 * voice once six are gated, and otherwise takes one from allocateVoice. Mono mode keeps a list of
 * held keys and always plays voices[0], choosing the key by note priority. One shared ageCounter
 * stamps each started voice, so a smaller age means an older start. lastPitch carries the previous
 * note's pitch into the next startNote. prepare sets every voice's index and sample rate before
 * any note is played.
 */
#include "MirelVoiceBank.h"

#include <algorithm>

namespace mirel
{
namespace
{
// Key 69 maps to 5.0 on the engine's octave scale, one octave per 12 keys, so key 81 gives 6.0 and
// key 57 gives 4.0.
float pitchOfKey (int key) { return (float) (key - 69) / 12.0f + 5.0f; }
}

void VoiceBank::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    for (int i = 0; i < kNumVoices; ++i)
    {
        auto& voice = voices[(size_t) i];
        voice.index = i + 1;
        voice.prepare (newSampleRate);
        voice.kill();
    }
    ageCounter = 0;
    heldKeys.clear();
    lastPitch = -1.0f;
}

int VoiceBank::countGated() const noexcept
{
    return (int) std::count_if (voices.begin(), voices.end(), [] (const Voice& v) { return v.gate; });
}

void VoiceBank::noteOn (int key, float velocity, const VoiceParams& p)
{
    if (key < 0 || key > 127)
        return;
    keyVelocity[(size_t) key] = velocity;

    if (p.mono)
    {
        const bool wasHeld = ! heldKeys.empty();
        // Removing the key before pushing it keeps the list free of duplicates, so a key pressed
        // again moves to the back as the newest.
        heldKeys.erase (std::remove (heldKeys.begin(), heldKeys.end(), key), heldKeys.end());
        heldKeys.push_back (key);
        // The new note is legato only when another key was already held and retrigger is off.
        playMonoNote (p, wasHeld && ! p.retrigger);
        return;
    }

    Voice* oldestGated = nullptr;
    int gated = 0;
    for (auto& voice : voices)
        if (voice.gate)
        {
            ++gated;
            if (oldestGated == nullptr || voice.age < oldestGated->age)
                oldestGated = &voice;
        }

    // Once six voices are gated, the oldest gated voice is restarted instead of taking another
    // voice.
    Voice& voice = (gated >= 6 && oldestGated != nullptr) ? *oldestGated : allocateVoice();
    voice.age = ++ageCounter;
    voice.startNote (key, velocity, lastPitch, p, false);
    lastPitch = pitchOfKey (key);
}

Voice& VoiceBank::allocateVoice()
{
    // The preference order is a free voice first, then the oldest voice not gated (still
    // releasing), then the oldest voice of all.
    for (auto& voice : voices)
        if (voice.isFree())
            return voice;

    Voice* oldestReleased = nullptr;
    for (auto& voice : voices)
        if (! voice.gate && (oldestReleased == nullptr || voice.age < oldestReleased->age))
            oldestReleased = &voice;
    if (oldestReleased != nullptr)
        return *oldestReleased;

    Voice* oldest = &voices[0];
    for (auto& voice : voices)
        if (voice.age < oldest->age)
            oldest = &voice;
    return *oldest;
}

void VoiceBank::playMonoNote (const VoiceParams& p, bool legato)
{
    if (heldKeys.empty())
        return;

    int key = heldKeys.back();
    // Priority 1 plays the lowest held key and 2 the highest; any other value plays the most
    // recently pressed key.
    if (p.notePriority == 1)
        key = *std::min_element (heldKeys.begin(), heldKeys.end());
    else if (p.notePriority == 2)
        key = *std::max_element (heldKeys.begin(), heldKeys.end());

    Voice& voice = voices[0];
    // If the chosen key is already gated on the voice, nothing restarts. For example, releasing a
    // lower key under highest priority leaves the sounding note alone.
    if (voice.gate && voice.note == key)
        return;

    voice.age = ++ageCounter;
    // Legato needs the voice still gated; a voice in its release restarts as a fresh note.
    voice.startNote (key, keyVelocity[(size_t) key], lastPitch, p, legato && voice.gate);
    lastPitch = pitchOfKey (key);
}

void VoiceBank::noteOff (int key, const VoiceParams& p)
{
    if (key < 0 || key > 127)
        return;
    if (p.mono)
    {
        heldKeys.erase (std::remove (heldKeys.begin(), heldKeys.end(), key), heldKeys.end());
        // With keys still held, the voice falls back to the chosen remaining key, gliding unless
        // retrigger is set.
        if (heldKeys.empty())
            voices[0].release();
        else
            playMonoNote (p, ! p.retrigger);
        return;
    }

    // Every gated voice on this key is released, not only the first one found.
    for (auto& voice : voices)
        if (voice.gate && voice.note == key)
            voice.release();
}

void VoiceBank::allNotesOff()
{
    heldKeys.clear();
    for (auto& voice : voices)
        voice.kill();
}

// The voices in index order; the pink noise steps they owe, all voices' side by side.
void VoiceBank::render (float* left, float* right, int start, int count, const VoiceParams& p) noexcept
{
    for (auto& voice : voices)
        voice.renderOwingNoise (left, right, start, count, p);
    // Each voice's owed pink noise steps are collected here and advanced together in one call.
    PinkNoise* owing[kNumVoices];
    int steps[kNumVoices];
    int n = 0;
    for (auto& voice : voices)
        if (const int owed = voice.takeOwedNoise(); owed > 0)
        {
            owing[n] = &voice.noise;
            steps[n++] = owed;
        }
    advancePinkNoises (owing, steps, n);
}
}
