#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the Vantle panel background puts its sections and captions. The artwork tool
// draws from these tables and the panel tests check them against the controls.
namespace VantleLayout
{
struct Caption
{
    int row;            // kControlTable row the caption belongs to
    const char* text;
    int dx, dy, w, h;   // caption box relative to the control's top-left corner
};

// Captions for every control; knobs and sliders carry theirs underneath.
inline const Caption kCaptions[] = {
    { 0, "Octave", 3, 1, 41, 11 }, { 1, "Wave", 3, 1, 52, 11 },
    { 2, "Octave", 3, 1, 43, 11 }, { 3, "Wave", 3, 1, 46, 11 },
    { 4, "Mix", 0, 40, 40, 10 }, { 5, "Detune", 0, -10, 40, 10 }, { 6, "Semi", 0, 40, 40, 10 },
    { 7, "Rate", 0, 40, 40, 10 }, { 8, "Depth", 0, 40, 40, 10 }, { 9, "Delay", 0, 40, 40, 10 },
    { 10, "Filter", 0, 40, 40, 10 },
{ 12, "Sweep", 0, 40, 40, 10 },
    { 13, "Env", 0, 44, 40, 10 }, { 14, "Cutoff", 0, 44, 40, 10 }, { 15, "Reso", 0, 44, 40, 10 },
    { 16, "Peak", -9, 51, 40, 10 }, { 17, "Width", 0, 44, 40, 10 }, { 18, "W. Env", 0, 44, 40, 10 },
    { 19, "Rate", 0, 40, 40, 10 }, { 20, "Mod", 0, 40, 40, 10 }, { 21, "Tone", 0, 40, 40, 10 },
    { 22, "Feedbk", 0, 40, 40, 10 }, { 23, "Amount", 0, 40, 40, 10 },
    { 24, "Delay", 0, 40, 40, 10 }, { 25, "Repeat", 0, 40, 40, 10 }, { 26, "Amount", 0, 40, 40, 10 },
    { 27, "Attack", 0, 40, 40, 10 }, { 28, "Decay", 0, 40, 40, 10 }, { 29, "Sustain", 0, 40, 40, 10 },
    { 30, "Release", 0, 40, 40, 10 }, { 31, "Velo", 0, 40, 40, 10 },
    { 32, "Attack", 0, 40, 40, 10 }, { 33, "Decay", 0, 40, 40, 10 }, { 34, "Sustain", 0, 40, 40, 10 },
    { 35, "Release", 0, 40, 40, 10 }, { 36, "Velo", 0, 40, 40, 10 },
    { 37, "Volume", 0, 40, 40, 10 }, { 38, "Retrig", -9, 50, 40, 10 }, { 39, "Hi Note", -9, 50, 40, 10 },
    { 40, "Glide", 0, 43, 40, 10 }, { 41, "Mono", -9, 50, 40, 10 },
    { 42, "Dest", -26, 13, 25, 16 }, { 43, "Rate", -26, 13, 25, 16 }, { 44, "Trigger", -26, 13, 25, 16 },
    { 45, "Pulse", 0, 40, 40, 10 }, { 46, "Decay", 0, 40, 40, 10 },
};

struct Section
{
    const char* title;
    int x, y, w, h;
    bool verticalTitle;   // title runs up the section's left edge
    int tx, ty, tw, th;   // title box
};

inline const Section kSections[] = {
    { "OSCILLATORS", 4, 4, 212, 131, true, 6, 6, 16, 127 },
    { "VIBRATO", 4, 138, 212, 64, true, 6, 140, 16, 60 },
    { "SYNC", 220, 98, 64, 104, false, 226, 102, 52, 12 },
    { "FILTER", 220, 4, 326, 88, false, 250, 7, 60, 12 },
    { "FLANGER", 285, 92, 261, 54, true, 287, 94, 12, 50 },
    { "ECHO", 285, 147, 261, 55, false, 300, 153, 60, 12 },
    { "FILTER ENV", 4, 205, 242, 56, true, 6, 207, 16, 52 },
    { "AMP ENV", 4, 263, 242, 56, true, 6, 265, 16, 52 },
    { "VOICE", 250, 205, 296, 114, false, 284, 236, 120, 12 },
    { "SEQUENCER", 4, 322, 542, 114, true, 6, 324, 16, 110 },
};

// A list's caption left of its box is set against the box; the others are centred.
inline juce::Justification captionJustification (const Caption& c, const juce::String& controlKind)
{
    return c.dx < 0 && controlKind == "list" ? juce::Justification::centredRight : juce::Justification::centred;
}

// Caption font height (bold) of the control captions and of the section titles.
constexpr float kCaptionSize = 9.5f, kTitleSize = 10.0f;

// Text wider than its box is squeezed down to this fraction before it is cut short.
constexpr float kMinimumTextScale = 0.8f;

// A section's outline is drawn half a pixel inside its rectangle, one pixel wide.
constexpr float kFrameInset = 0.5f, kFrameLine = 1.0f;

enum class Ink { caption, title };

// Captions placed on their own, in panel pixels.
struct FreeCaption
{
    const char* text;
    int x, y, w, h;
    float size;
    Ink ink;
    juce::Justification::Flags just;
};

inline const FreeCaption kFreeCaptions[] = {
    // The two oscillators' rows.
    { "1", 26, 35, 14, 16, 11.0f, Ink::title, juce::Justification::centred },
    { "2", 26, 103, 14, 16, 11.0f, Ink::title, juce::Justification::centred },
    // Over the polarity lamps (lit when the envelope opens upwards), at their right edge.
    { "Norm", 486, 18, 28, 11, kCaptionSize, Ink::caption, juce::Justification::centredRight },
    { "Norm", 270, 19, 28, 11, kCaptionSize, Ink::caption, juce::Justification::centredRight },
    { "STEPS", 188, 325, 80, 12, kTitleSize, Ink::title, juce::Justification::centredLeft },
};

// The step lamps' rows (numbered under each lamp).
constexpr int kFirstStepLampRow = 56, kNumStepLamps = 8;
} // namespace VantleLayout
