// What every factory program keeps to across the keyboard, measured on renders an
// instrument's test supplies:
//  - single notes at velocity 100 from 36 to 96 in steps of 6 semitones, held 1.5 s each
//    from a fresh engine: no sample reaches |x| >= 0.98 and no note's RMS lies more than
//    10 dB above the program's own triad level (the triad 60, 64, 67 over its first 3 s);
//  - the triad held 8 s: its level over the last 3 s is at most 4 dB above that level.
// A program plainly meant to distort is excused from the clipping rule alone.
#pragma once

#include "RenderHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace KeyboardRange
{
    constexpr int kFirstNote = 36, kLastNote = 96, kNoteStep = 6;
    constexpr double kNoteSeconds = 1.5, kLevelSeconds = 3.0, kHoldSeconds = 8.0;
    constexpr float kClipLevel = 0.98f;
    constexpr double kMostAboveTriadDb = 10.0, kMostRiseDb = 4.0;

    // Plays the notes together at velocity 100 from a fresh engine for the given samples.
    using Render = std::function<Channels (const std::vector<int>& notes, int samples)>;

    // A program excused from the clipping rule, and why.
    struct Distorting
    {
        int program;
        const char* reason;
    };

    // Levels in dB; silence reads as -180 dB.
    constexpr double kSilenceFloor = 1.0e-9;

    struct NoteFigures
    {
        int note = 0;
        int clipped = 0;      // samples at |x| >= kClipLevel, all channels
        float peak = 0.0f;
        double aboveTriadDb = 0.0;
    };

    struct ProgramFigures
    {
        double triadDb = 0.0; // first 3 s
        double riseDb = 0.0;  // the last 3 s of the 8 s hold over the first 3 s
        std::vector<NoteFigures> notes;
    };

    inline ProgramFigures measure (const Render& render, double rate)
    {
        ProgramFigures f;
        const auto window = (size_t) (kLevelSeconds * rate), hold = (size_t) (kHoldSeconds * rate);
        const auto triad = render ({ 60, 64, 67 }, (int) hold);
        f.triadDb = decibels (rms (triad, 0, window), kSilenceFloor);
        f.riseDb = decibels (rms (triad, hold - window, hold), kSilenceFloor) - f.triadDb;

        for (int note = kFirstNote; note <= kLastNote; note += kNoteStep)
        {
            const auto x = render ({ note }, (int) (kNoteSeconds * rate));
            NoteFigures n;
            n.note = note;
            for (const auto& channel : x)
                for (const float v : channel)
                {
                    n.clipped += std::abs (v) >= kClipLevel ? 1 : 0;
                    n.peak = std::max (n.peak, std::abs (v));
                }
            n.aboveTriadDb = decibels (rms (x, 0, x.front().size()), kSilenceFloor) - f.triadDb;
            f.notes.push_back (n);
        }
        return f;
    }

    // One line of figures: triad level, swell, the notes' peak, then per note the level
    // over the triad and the clipped samples.
    inline std::string describe (const ProgramFigures& f)
    {
        float peak = 0.0f;
        for (const auto& n : f.notes)
            peak = std::max (peak, n.peak);
        char text[64];
        std::snprintf (text, sizeof text, "triad %6.1f rise %5.1f peak %4.2f |", f.triadDb, f.riseDb, peak);
        std::string line = text;
        for (const auto& n : f.notes)
        {
            std::snprintf (text, sizeof text, " %5.1f", n.aboveTriadDb);
            line += text;
            if (n.clipped > 0)
                line += "c" + std::to_string (n.clipped);
        }
        return line;
    }

    // Checks one program, naming it and its figures in every failure.
    inline void expectWithinRules (const std::string& name, const ProgramFigures& f, const char* distortingReason)
    {
        SCOPED_TRACE (name + ": " + describe (f));
        EXPECT_LE (f.riseDb, kMostRiseDb) << "the held triad swells";
        for (const auto& n : f.notes)
        {
            if (distortingReason == nullptr)
                EXPECT_EQ (n.clipped, 0) << "note " << n.note << " clips, peak " << n.peak;
            EXPECT_LE (n.aboveTriadDb, kMostAboveTriadDb) << "note " << n.note;
            EXPECT_TRUE (std::isfinite (n.aboveTriadDb)) << "note " << n.note;
        }
    }

    inline const char* distortingReason (const std::vector<Distorting>& table, int program)
    {
        for (const auto& d : table)
            if (d.program == program)
                return d.reason;
        return nullptr;
    }

    // Programs per test, so that ctest spreads a bank over the cores.
    constexpr int kGroupSize = 16;
    constexpr int groupsFor (int programs) { return (programs + kGroupSize - 1) / kGroupSize; }

    // The Render of one program on a render harness (testing/RenderHarness.h): the program
    // chosen, the engine prepared afresh, the notes struck at sample 0; the first
    // measuredChannels channels of the output.
    template <typename Rig>
    Render renderOf (Rig& rig, int program, int measuredChannels)
    {
        return [&rig, program, measuredChannels] (const std::vector<int>& notes, int samples)
        {
            rig.processor.setCurrentProgram (program);
            rig.restart();
            std::vector<typename Rig::Event> events;
            for (int note : notes)
                events.push_back (Rig::noteOn (0, note));
            auto out = rig.renderChannels (samples, events);
            out.resize ((size_t) measuredChannels);
            return out;
        };
    }

    // Checks the programs of one group (kGroupSize programs from group * kGroupSize) of a
    // bank of programCount; nameOf names a program in the failures.
    template <typename Rig>
    void expectGroupWithinRules (Rig& rig, int group, int programCount, int measuredChannels,
                                 const std::function<std::string (int)>& nameOf, const std::vector<Distorting>& distorting)
    {
        const int first = group * kGroupSize;
        for (int program = first; program < std::min (programCount, first + kGroupSize); ++program)
            expectWithinRules (nameOf (program), measure (renderOf (rig, program, measuredChannels), rig.rate),
                               distortingReason (distorting, program));
    }
}
