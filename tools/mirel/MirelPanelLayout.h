#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <vector>

// Where the Mirel panel background puts its section frames and captions. The artwork
// tool draws from these tables and the panel tests check them against the controls.
namespace MirelLayout
{
enum class Ink { label, dim, title, red, green, blue };

struct Caption
{
    juce::String text;
    juce::Rectangle<int> box;  // the text is fitted into this box; upward text is turned inside it
    float size;                // font height, bold
    Ink ink;
    juce::Justification just;
    bool upward = false;       // reads bottom to top
};

// Text wider than its box is squeezed down to this fraction before it is cut short.
constexpr float kMinimumTextScale = 0.6f;

// A section: a shaded rounded box, its outline drawn 1.5 pixels inside the rectangle.
constexpr float kFrameInset = 1.5f, kFrameLine = 1.0f;

struct Frame
{
    const char* name;
    juce::Rectangle<int> rect;
};

// One-pixel rules: under the header (broken for the detune captions), between the two
// oscillators, and over the patch and bank keys.
inline const std::vector<Frame>& rules()
{
    static const std::vector<Frame> table {
        { "header rule", { 4, 39, 89, 1 } },
        { "header rule", { 129, 39, 154, 1 } },
        { "header rule", { 319, 39, 87, 1 } },
        { "oscillator divider", { 216, 41, 1, 103 } },
        { "patch keys rule", { 150, 12, 52, 1 } },
        { "bank keys rule", { 210, 12, 32, 1 } },
    };
    return table;
}

inline const std::vector<Frame>& frames()
{
    static const std::vector<Frame> table {
        { "header and oscillators 1, 2", { 0, 0, 410, 147 } },
        { "osc 3", { 410, 0, 373, 147 } },
        { "mixer", { 0, 147, 260, 171 } },
        { "ring mod", { 260, 147, 100, 81 } },
        { "amp", { 260, 228, 100, 90 } },
        { "s&h", { 360, 147, 99, 74 } },
        { "volume", { 360, 221, 99, 97 } },
        { "lfos", { 459, 147, 201, 171 } },
        { "filter 1", { 660, 147, 123, 123 } },
        { "filter 2", { 660, 270, 123, 118 } },
        { "mod matrix", { 0, 318, 392, 241 } },
        { "envelopes", { 392, 318, 108, 241 } },
        { "effects", { 500, 318, 160, 241 } },
        { "playing", { 660, 388, 123, 171 } },
    };
    return table;
}

namespace detail
{
struct Builder
{
    std::vector<Caption> rows;

    void text (const juce::String& s, int x, int y, int w, int h, float size, Ink ink = Ink::label,
               juce::Justification just = juce::Justification::centred)
    {
        rows.push_back ({ s, { x, y, w, h }, size, ink, just, false });
    }

    // Centred on cx, one line of the font's height (plus two) from y.
    void label (const juce::String& s, int cx, int y, float size = 7.5f, Ink ink = Ink::label, int width = 40)
    {
        text (s, cx - width / 2, y, width, (int) std::ceil (size) + 2, size, ink);
    }

    void left (const juce::String& s, int x, int y, int w, int h, float size, Ink ink = Ink::label)
    {
        text (s, x, y, w, h, size, ink, juce::Justification::centredLeft);
    }

    void title (const juce::String& s, int x, int y, int w = 120)
    {
        left (s, x, y, w, 11, 9.5f, Ink::title);
    }

    void upward (const juce::String& s, int x, int y, int w, int h, float size, Ink ink,
                 juce::Justification just = juce::Justification::centredLeft)
    {
        rows.push_back ({ s, { x, y, w, h }, size, ink, just, true });
    }
};

inline std::vector<Caption> build()
{
    using J = juce::Justification;
    Builder b;

    // Header with the name display and the patch and bank keys.
    b.left ("MIREL", 10, 3, 110, 24, 21.0f, Ink::title);
    b.left ("wavetable synthesizer", 11, 25, 110, 10, 7.0f, Ink::dim);
    for (auto [cx, caption] : { std::pair { 156, "COPY" }, { 176, "LOAD" }, { 196, "SAVE" }, { 216, "LOAD" }, { 236, "SAVE" } })
        b.label (caption, cx, 18, 6.5f, Ink::label, 20);
    b.label ("PATCH", 176, 2, 7.0f, Ink::dim, 60);
    b.label ("BANK", 226, 2, 7.0f, Ink::dim, 40);
    b.label ("PROGRAM", 309, 4, 7.0f, Ink::dim, 60);

    // Oscillators 1 and 2.
    for (int osc = 0; osc < 2; ++osc)
    {
        const int dx = osc * 190;
        b.title (osc == 0 ? "OSC 1" : "OSC 2", 6 + 216 * osc, 40, 40);
        b.label ("VOICES", 48 + dx, 53, 7.0f);
        for (auto [y, t] : { std::pair { 64, "1" }, { 73, "3" }, { 83, "5" }, { 93, "7" } })
            b.text (t, 30 + dx, y - 1, 9, 9, 7.0f, Ink::dim);
        b.label ("RANGE", 172 + dx, 53, 7.0f);
        for (auto [y, t] : { std::pair { 63, "OCT" }, { 73, "NOTE" }, { 83, "FREE" } })
            b.left (t, 186 + dx, y - 1, 26, 10, 7.0f, Ink::dim);
        b.label ("DETUNE", 111 + dx, 35, 7.5f, Ink::label, 50);
        b.label ("WAVE", 111 + dx, 136, 7.5f, Ink::label, 50);
    }
    b.left ("NOISE", 184, 107, 30, 9, 7.0f);
    b.left ("COLOUR", 184, 116, 30, 9, 7.0f);
    // The knob runs from +5 (pink) on the left to -5 (white) on the right.
    b.left ("PINK", 156, 132, 22, 8, 6.0f, Ink::dim);
    b.text ("WHITE", 166, 132, 24, 8, 6.0f, Ink::dim, J::centredRight);
    b.left ("SYNC", 376, 102, 28, 10, 7.0f);

    // Oscillator 3: waveform display, octave and the two harmonic sets.
    b.title ("OSC 3  HARMONICS", 418, 3);
    b.left ("green sounds and is drawn; OSC 3 WAVE modulation turns it to red", 530, 21, 219, 10, 6.5f, Ink::dim);
    b.left ("OCTAVE", 497, 118, 30, 9, 7.0f);
    for (auto [cx, t] : { std::pair { 442, "-2" }, { 458, "-1" }, { 474, "0" }, { 490, "+1" } })
        b.label (t, cx, 130, 7.0f, Ink::dim, 16);
    for (int set = 0; set < 2; ++set)
    {
        const int y = set == 0 ? 35 : 83;
        b.upward (set == 0 ? "RED" : "GREEN", 515, y, 12, 32, 7.5f, set == 0 ? Ink::red : Ink::green);
        const float w = 219.0f / 16.0f;
        for (int i = 0; i < 16; ++i)
            b.text (juce::String (i + 1), 530 + (int) std::round (w * (float) i), y + 34, (int) w, 8, 6.0f, Ink::dim);
    }

    // Mixer with sends, routes, pans and levels, and the two returns.
    b.title ("MIXER", 200, 151, 50);
    for (int ch = 0; ch < 5; ++ch)
        b.label (juce::String (ch + 1), 48 + 32 * ch, 304, 7.0f, Ink::title, 14); // below the lowest thumb
    for (auto [y, t] : { std::pair { 155, "ENS" }, { 179, "PHA" }, { 231, "PAN" }, { 268, "LEVEL" } })
        b.left (t, 3, y - 1, 32, 9, 7.0f);
    b.left ("SEND", 3, 163, 32, 9, 6.0f, Ink::dim);
    b.left ("SEND", 3, 187, 32, 9, 6.0f, Ink::dim);
    for (auto [y, t] : { std::pair { 196, "DIRECT" }, { 206, "FILT 1" }, { 216, "FILT 2" } })
        b.left (t, 2, y - 1, 33, 9, 6.5f, Ink::dim);
    // The two returns, captioned beside their knobs as the sends are.
    for (auto [y, t] : { std::pair { 245, "ENS" }, { 285, "PHA" } })
    {
        b.left (t, 232, y, 26, 9, 7.0f);
        b.left ("RETURN", 232, y + 9, 26, 9, 6.0f, Ink::dim);
    }

    // Ring modulator and amplitude envelope.
    b.title ("RING MOD", 266, 150, 80);
    b.label ("IN 1", 274, 211, 7.0f);
    b.label ("IN 2", 329, 211, 7.0f);
    for (auto [y, t] : { std::pair { 166, "OSC1" }, { 178, "OSC2" }, { 190, "OSC3" }, { 202, "NOISE" } })
        b.label (t, 302, y - 1, 6.0f, Ink::dim, 22);
    b.title ("AMP", 266, 231, 40);
    for (auto [cx, t] : { std::pair { 280, "A" }, { 296, "D" }, { 312, "S" }, { 328, "R" } })
        b.label (t, cx, 304, 7.0f, Ink::label, 12);

    // Sample and hold.
    b.title ("S&H", 366, 149, 40);
    b.label ("RATE", 396, 156, 7.0f);
    b.label ("CLOCK", 428, 156, 7.0f);
    for (auto [cx, t] : { std::pair { 388, "SIN" }, { 404, "SAW" }, { 420, "RMP" }, { 436, "NOI" } })
        b.label (t, cx, 212, 6.0f, Ink::dim, 16);

    // Volume with the output level ring.
    b.label ("VOLUME", 406, 222, 7.5f, Ink::title, 60);

    // Four LFOs.
    const char* waves[] = { "SIN", "SAW", "RMP", "TRI", "PLS" };
    for (int lfo = 0; lfo < 4; ++lfo)
    {
        const int dx = (lfo % 2) * 96, dy = (lfo / 2) * 90;
        b.left ("LFO " + juce::String (lfo + 1), 463 + dx, lfo < 2 ? 149 : 231, 40, 11, 9.5f, Ink::title);
        b.label ("DELAY", 511 + dx, 148 + dy, 6.0f, Ink::label, 20);
        b.label ("RATE", 528 + dx, 148 + dy, 6.0f, Ink::label, 16);
        const int ys[] = { 165, 174, 184, 205, 194 }; // key rows of choices 0..4
        for (int w = 0; w < 5; ++w)
            b.text (waves[w], 453 + dx, ys[w] + dy - 1, 21, 9, 6.0f, Ink::dim, J::centredRight);
        b.label ("HI", 544 + dx, 187 + dy, 6.0f, Ink::dim, 14);
        b.label ("RANGE", 543 + dx, 217 + dy, 6.0f, Ink::label, 26);
    }

    // Filters 1 and 2 and their routing.
    for (int f = 0; f < 2; ++f)
    {
        const int dy = f * 124;
        // The column's titles run up its right edge, beside the faders.
        b.upward ("FILTER " + juce::String (f + 1), 754, f == 0 ? 150 : 273, 24, f == 0 ? 118 : 112, 9.5f,
                  Ink::title, J::centred);
        b.upward ("CUTOFF", 663, 160 + dy, 10, 44, 6.0f, Ink::label, J::centred);
        for (auto [cx, t] : { std::pair { 687, "1" }, { 703, "2" }, { 719, "3" }, { 735, "RES" } })
            b.label (t, cx, 213 + dy, 6.0f, Ink::label, 16);
        b.label ("MIX 2", 691, f == 0 ? 251 : 376, 6.5f);
        b.label ("MIX 3", 732, f == 0 ? 251 : 376, 6.5f);
    }
    b.left ("SERIES", 711, 259, 40, 9, 6.5f);

    // Modulation matrices: rows are the sources, columns the destinations.
    b.title ("MOD MATRIX", 4, 320);
    b.left ("drag, wheel;", 4, 331, 64, 9, 6.0f, Ink::dim);
    b.left ("double-click: 0", 4, 339, 64, 9, 6.0f, Ink::dim);
    const char* sources[] = { "ENV 1", "ENV 2", "ENV 3", "LFO 1", "LFO 2", "LFO 3", "LFO 4", "S&H", "VELOCITY", "AFTERTCH", "MOD WHL" };
    // Column captions read upward in two lines, so that they stay inside the section.
    const char* mainDest[][2] = { { "OSC 1", "PITCH" }, { "OSC 2", "PITCH" }, { "OSC 3", "PITCH" }, { "OSC 3", "WAVE" },
                                  { "FILTER", "1" }, { "FILTER", "2" }, { "MIX 1", "LEVEL" }, { "MIX 2", "LEVEL" },
                                  { "MIX 3", "LEVEL" }, { "MIX 4", "LEVEL" }, { "MIX 5", "LEVEL" } };
    for (int j = 0; j < 11; ++j)
        for (int line = 0; line < 2; ++line)
            b.upward (mainDest[j][line], 69 + 20 * j + 8 * line, 320, 8, 20, 6.0f, Ink::label);
    for (int j = 0; j < 5; ++j)
        b.upward ("PAN " + juce::String (j + 1), 289 + 20 * j, 320, 16, 20, 6.5f, Ink::blue);
    for (int i = 0; i < 11; ++i)
        b.text (sources[i], 3, 341 + 18 * i + 3, 64, 10, 7.0f, Ink::label, J::centredRight);

    // Envelopes 1 to 3.
    b.title ("ENVELOPES", 396, 320);
    for (int e = 0; e < 3; ++e)
    {
        const int y = e == 0 ? 337 : (e == 1 ? 408 : 478);
        b.upward ("ENV " + juce::String (e + 1), 394, y + 6, 12, 48, 8.0f, Ink::title);
        for (auto [cx, t] : { std::pair { 419, "A" }, { 435, "D" }, { 451, "S" }, { 467, "R" } })
            b.label (t, cx, y + 60, 7.0f, Ink::label, 12);
    }

    // Effects: ensemble, phaser, echo, reverb.
    b.left ("ENSEMBLE", 504, 330, 80, 11, 9.0f, Ink::title);
    b.label ("DETUNE", 528, 372, 6.5f);
    b.label ("MIX", 560, 372, 6.5f);
    for (int fx = 0; fx < 2; ++fx)
    {
        const int y0 = fx == 0 ? 340 : 394;
        b.text ("OUT TO", 584, y0 - 10, 48, 9, 6.0f, Ink::dim, J::centredRight);
        for (auto [dy, t] : { std::pair { 0, "DIR" }, { 9, "F1" }, { 19, "F2" } })
            b.left (t, 630, y0 + dy - 1, 28, 9, 6.5f, Ink::dim);
    }
    b.left ("PHASER", 504, 383, 80, 11, 9.0f, Ink::title);
    for (auto [cx, t] : { std::pair { 518, "RATE" }, { 542, "MOD" }, { 566, "SHIFT" }, { 590, "DEPTH" } })
        b.label (t, cx, 426, 6.0f, Ink::label, 24);
    b.left ("ECHO", 504, 437, 80, 11, 9.0f, Ink::title);
    b.label ("TIME", 530, 480, 6.5f);
    b.label ("REPEATS", 558, 480, 6.0f, Ink::label, 28);
    b.label ("PING", 582, 445, 6.0f, Ink::label, 24);
    b.label ("PONG", 582, 475, 6.0f, Ink::label, 24);
    b.label ("MIX", 624, 480, 6.5f);
    b.left ("REVERB", 504, 491, 80, 11, 9.0f, Ink::title);
    for (auto [cx, t] : { std::pair { 528, "SIZE" }, { 560, "WIDTH" }, { 592, "DAMP" }, { 624, "MIX" } })
        b.label (t, cx, 535, 6.5f, Ink::label, 30);

    // Playing: portamento, bend range, voice mode and note priority.
    b.upward ("PLAYING", 754, 391, 24, 165, 9.5f, Ink::title, J::centred);
    b.label ("GLIDE", 688, 429, 6.5f);
    b.label ("BEND", 736, 429, 6.5f);
    b.label ("POLY", 700, 463, 6.0f, Ink::label, 22);
    b.label ("RETRIG", 724, 463, 6.0f, Ink::label, 26);
    b.label ("MODE", 672, 446, 6.0f, Ink::dim, 20);
    for (auto [cx, t] : { std::pair { 688, "OFF" }, { 704, "LOW" }, { 720, "HIGH" }, { 736, "LAST" } })
        b.label (t, cx, 491, 5.5f, Ink::dim, 16);
    b.label ("NOTE PRIORITY", 712, 500, 6.5f, Ink::label, 80);
    return b.rows;
}
} // namespace detail

inline const std::vector<Caption>& captions()
{
    static const std::vector<Caption> table = detail::build();
    return table;
}
} // namespace MirelLayout
