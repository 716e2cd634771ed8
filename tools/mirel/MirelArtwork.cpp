// Draws the Mirel panel artwork: the background with its sections and labels and
// every control image strip, and writes them as PNG files into the given folder
// (default: the source tree's mirel/resources).
//
//   MirelArtwork [output-folder]

#include "editor/MirelControlTable.h"
#include "editor/MirelFont.h"

#include <juce_graphics/juce_graphics.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <functional>
#include <iostream>

namespace
{
using juce::Colour;
using juce::Graphics;
using juce::Image;
using juce::Justification;

constexpr float pi = juce::MathConstants<float>::pi;

const Colour panelBase   { 0xff1d2024 };
const Colour sectionFill { 0xff2a2e34 };
const Colour sectionEdge { 0xff444a52 };
const Colour titleColour { 0xffffc04a };
const Colour labelColour { 0xffe6e6e6 };
const Colour dimLabel    { 0xffa9b0b8 };
const Colour amber       { 0xffffa726 };
const Colour cyan        { 0xff4dd0e1 };

juce::Font font (float height, bool bold = true)
{
    return mirelFont (height, bold);
}

void text (Graphics& g, const juce::String& s, int x, int y, int w, int h, float size,
           Colour colour = labelColour, Justification just = Justification::centred)
{
    g.setColour (colour);
    g.setFont (font (size));
    g.drawFittedText (s, x, y, w, h, just, 1, 0.6f);
}

// Text centred on cx, one line of the given height starting at y.
void label (Graphics& g, const juce::String& s, int cx, int y, float size = 7.5f,
            Colour colour = labelColour, int width = 40)
{
    text (g, s, cx - width / 2, y, width, (int) std::ceil (size) + 2, size, colour);
}

void verticalText (Graphics& g, const juce::String& s, juce::Rectangle<float> area, float size, Colour colour)
{
    juce::Graphics::ScopedSaveState save (g);
    const auto c = area.getCentre();
    g.addTransform (juce::AffineTransform::rotation (-pi / 2.0f, c.x, c.y));
    const auto r = juce::Rectangle<float> (area.getHeight(), area.getWidth()).withCentre (c);
    g.setColour (colour);
    g.setFont (font (size));
    g.drawFittedText (s, r.toNearestInt(), Justification::centredLeft, 1, 0.6f);
}

void section (Graphics& g, juce::Rectangle<int> r, const juce::String& title, int titleX = -1, int titleY = -1)
{
    auto rf = r.toFloat().reduced (1.5f);
    g.setGradientFill (juce::ColourGradient (sectionFill.brighter (0.08f), rf.getX(), rf.getY(),
                                             sectionFill.darker (0.12f), rf.getX(), rf.getBottom(), false));
    g.fillRoundedRectangle (rf, 5.0f);
    g.setColour (sectionEdge);
    g.drawRoundedRectangle (rf, 5.0f, 1.0f);
    if (title.isNotEmpty())
        text (g, title, titleX >= 0 ? titleX : r.getX() + 6, titleY >= 0 ? titleY : r.getY() + 3,
              120, 11, 9.5f, titleColour, Justification::centredLeft);
}

//==============================================================================
// Image strips: frames stacked vertically, drawn by a function of (frame, proportion).
Image strip (int width, int frameHeight, int frames, const std::function<void (Graphics&, int, float)>& draw)
{
    Image image (Image::ARGB, width, frameHeight * frames, true);
    Graphics g (image);
    for (int f = 0; f < frames; ++f)
    {
        juce::Graphics::ScopedSaveState save (g);
        g.setOrigin (0, f * frameHeight);
        g.reduceClipRegion (0, 0, width, frameHeight);
        draw (g, f, frames > 1 ? (float) f / (float) (frames - 1) : 0.0f);
    }
    return image;
}

// Angle of a knob pointer, clockwise from straight up: -135 .. +135 degrees.
float knobAngle (float p) { return (-135.0f + 270.0f * p) * pi / 180.0f; }

juce::Point<float> polar (juce::Point<float> c, float radius, float angle)
{
    return { c.x + radius * std::sin (angle), c.y - radius * std::cos (angle) };
}

void drawKnob (Graphics& g, float size, float p, Colour cap, Colour pointer, bool ticks)
{
    const juce::Point<float> c (size / 2.0f, size / 2.0f);
    const float body = size * (ticks ? 0.36f : 0.42f);

    if (ticks)
    {
        g.setColour (dimLabel.withAlpha (0.8f));
        for (int i = 0; i <= 10; ++i)
        {
            const float a = knobAngle ((float) i / 10.0f);
            g.drawLine (juce::Line<float> (polar (c, body + 1.5f, a), polar (c, size * 0.49f, a)), 1.0f);
        }
    }

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillEllipse (c.x - body, c.y - body + 1.0f, body * 2.0f, body * 2.0f);
    g.setGradientFill (juce::ColourGradient (cap.brighter (0.6f), c.x - body, c.y - body,
                                             cap.darker (0.6f), c.x + body, c.y + body, false));
    g.fillEllipse (c.x - body, c.y - body, body * 2.0f, body * 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawEllipse (c.x - body, c.y - body, body * 2.0f, body * 2.0f, 1.0f);

    const float a = knobAngle (p);
    g.setColour (pointer);
    g.drawLine (juce::Line<float> (polar (c, body * 0.25f, a), polar (c, body * 0.95f, a)),
                juce::jmax (1.5f, size / 14.0f));
}

Image knobStrip (int size, Colour cap, Colour pointer, bool ticks)
{
    return strip (size, size, 61, [=] (Graphics& g, int, float p) { drawKnob (g, (float) size, p, cap, pointer, ticks); });
}

// The inner vernier disc: a knurled wheel with a pointer and its caption.
Image vernierInner()
{
    return strip (60, 60, 61, [] (Graphics& g, int, float p)
    {
        const juce::Point<float> c (30.0f, 30.0f);
        g.setGradientFill (juce::ColourGradient (Colour (0xff6a717a), 12.0f, 8.0f, Colour (0xff24272b), 48.0f, 54.0f, false));
        g.fillEllipse (2.0f, 2.0f, 56.0f, 56.0f);
        const float turn = (p - 0.5f) * 2.0f * pi * 1.5f; // the wheel turns one and a half times
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        for (int i = 0; i < 36; ++i)
        {
            const float a = turn + (float) i * 2.0f * pi / 36.0f;
            g.drawLine (juce::Line<float> (polar (c, 24.0f, a), polar (c, 28.0f, a)), 1.2f);
        }
        g.setColour (Colour (0xff33383e));
        g.fillEllipse (8.0f, 8.0f, 44.0f, 44.0f);
        g.setColour (Colour (0xff15171a));
        g.drawEllipse (8.0f, 8.0f, 44.0f, 44.0f, 1.0f);

        const float a = knobAngle (p);
        g.setColour (labelColour);
        g.drawLine (juce::Line<float> (polar (c, 10.0f, a), polar (c, 21.0f, a)), 2.2f);
        g.setColour (titleColour);
        g.setFont (font (7.5f));
        g.drawText ("TUNE", 15, 33, 30, 9, Justification::centred);
    });
}

// One half of the outer vernier ring, with a lit arc up to the pointer.
Image vernierRing (bool top, Colour lit)
{
    return strip (90, 90, 31, [=] (Graphics& g, int, float p)
    {
        const juce::Point<float> c (45.0f, 45.0f);
        // angles clockwise from up; the top ring runs -80..+80, the bottom ring 260..100
        const float from = top ? -80.0f : 260.0f, span = top ? 160.0f : -160.0f;
        auto angleAt = [=] (float q) { return (from + span * q) * pi / 180.0f; };

        juce::Path band;
        band.addCentredArc (c.x, c.y, 39.0f, 39.0f, 0.0f, angleAt (0.0f) - 0.1f, angleAt (1.0f) + (top ? 0.1f : -0.1f), true);
        g.setColour (Colour (0xff121417));
        g.strokePath (band, juce::PathStrokeType (11.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (Colour (0xff3b4148));
        g.strokePath (band, juce::PathStrokeType (9.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        if (p > 0.0f)
        {
            juce::Path arc;
            arc.addCentredArc (c.x, c.y, 39.0f, 39.0f, 0.0f, angleAt (0.0f), angleAt (p), true);
            g.setColour (lit.withAlpha (0.85f));
            g.strokePath (arc, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        g.setColour (dimLabel);
        for (int i = 0; i <= 10; ++i)
        {
            const float a = angleAt ((float) i / 10.0f);
            g.drawLine (juce::Line<float> (polar (c, 43.0f, a), polar (c, 44.5f, a)), 1.0f);
        }

        const float a = angleAt (p);
        g.setColour (juce::Colours::white);
        g.drawLine (juce::Line<float> (polar (c, 33.0f, a), polar (c, 44.0f, a)), 2.5f);
    });
}

// Level ring segments around the volume knob: channel 0 the upper half, channel 1 the lower.
Image meterStrip (bool upper)
{
    return strip (84, 84, 61, [=] (Graphics& g, int frame, float)
    {
        const juce::Point<float> c (42.0f, 42.0f);
        constexpr int segments = 20;
        for (int k = 0; k < segments; ++k)
        {
            const float q0 = ((float) k + 0.12f) / segments, q1 = ((float) k + 0.88f) / segments;
            // upper: from the left through the top to the right; lower: from the left through the bottom
            const float a0 = upper ? (-90.0f + 180.0f * q0) : (270.0f - 180.0f * q0);
            const float a1 = upper ? (-90.0f + 180.0f * q1) : (270.0f - 180.0f * q1);
            juce::Path seg;
            seg.addCentredArc (c.x, c.y, 37.0f, 37.0f, 0.0f, a0 * pi / 180.0f, a1 * pi / 180.0f, true);
            const bool on = (float) k < (float) frame / 3.0f;
            const Colour base = k >= 17 ? Colour (0xffff3b30) : (k >= 14 ? Colour (0xffffd60a) : Colour (0xff30d158));
            g.setColour (on ? base : base.withSaturation (0.35f).withBrightness (0.22f));
            g.strokePath (seg, juce::PathStrokeType (6.0f));
        }
        g.setColour (dimLabel);
        g.setFont (font (7.0f));
        g.drawText (upper ? "L" : "R", 0, upper ? 30 : 46, 9, 8, Justification::centred);
    });
}

// A fader: rows 0-59 the track, rows 60-71 the thumb.
Image faderStrip (Colour thumbColour)
{
    Image image (Image::ARGB, 25, 72, true);
    Graphics g (image);
    g.setColour (dimLabel.withAlpha (0.6f));
    for (int i = 0; i <= 10; ++i)
    {
        const float y = 6.0f + 47.0f * (float) i / 10.0f;
        g.drawLine (7.0f, y, 9.5f, y, 1.0f);
        g.drawLine (15.5f, y, 18.0f, y, 1.0f);
    }
    g.setColour (Colour (0xff0c0d0f));
    g.fillRoundedRectangle (10.5f, 3.0f, 4.0f, 54.0f, 2.0f);
    g.setColour (Colour (0xff555b63));
    g.drawRoundedRectangle (10.5f, 3.0f, 4.0f, 54.0f, 2.0f, 0.8f);

    const juce::Rectangle<float> thumb (6.0f, 61.0f, 13.0f, 10.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillRoundedRectangle (thumb.translated (0.0f, 1.0f), 2.0f);
    g.setGradientFill (juce::ColourGradient (thumbColour.brighter (0.5f), 0.0f, 61.0f, thumbColour.darker (0.5f), 0.0f, 71.0f, false));
    g.fillRoundedRectangle (thumb, 2.0f);
    g.setColour (juce::Colours::black);
    g.drawLine (7.0f, 66.0f, 18.0f, 66.0f, 1.5f);
    return image;
}

Image keyStrip()
{
    return strip (12, 8, 2, [] (Graphics& g, int frame, float)
    {
        const juce::Rectangle<float> r (0.5f, 0.5f, 11.0f, 7.0f);
        const bool down = frame == 1;
        const Colour top = down ? Colour (0xffffb340) : Colour (0xffc9ced4);
        const Colour bottom = down ? Colour (0xffc66f00) : Colour (0xff6f767e);
        g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, 8.0f, false));
        g.fillRoundedRectangle (r, 1.5f);
        g.setColour (Colour (0xff0c0d0f));
        g.drawRoundedRectangle (r, 1.5f, 1.0f);
    });
}

Image lampStrip()
{
    return strip (8, 8, 2, [] (Graphics& g, int frame, float)
    {
        if (frame == 1)
        {
            g.setGradientFill (juce::ColourGradient (Colour (0xffffffd0), 3.0f, 3.0f, Colour (0xffff5a1f), 7.0f, 7.0f, true));
            g.fillEllipse (0.5f, 0.5f, 7.0f, 7.0f);
        }
        else
        {
            g.setColour (Colour (0xff4a1a12));
            g.fillEllipse (0.5f, 0.5f, 7.0f, 7.0f);
        }
        g.setColour (Colour (0xff0c0d0f));
        g.drawEllipse (0.5f, 0.5f, 7.0f, 7.0f, 1.0f);
    });
}

//==============================================================================
// The waveform display: screen, grid overlay (drawn at +4,+2) and bezel (drawn at 0,-3).
const juce::Rectangle<float> scopeScreen { 10.0f, 17.0f, 70.0f, 56.0f };

Image scopeBackground()
{
    Image image (Image::ARGB, 90, 90, true);
    Graphics g (image);
    g.setGradientFill (juce::ColourGradient (Colour (0xff0f2a18), 45.0f, 45.0f, Colour (0xff050b07), 10.0f, 17.0f, true));
    g.fillRoundedRectangle (scopeScreen, 6.0f);
    return image;
}

Image scopeGrid()
{
    Image image (Image::ARGB, 90, 90, true);
    Graphics g (image);
    const auto r = scopeScreen.translated (-4.0f, -2.0f);
    g.setColour (Colour (0x3080ff90));
    for (int i = 1; i < 8; ++i)
    {
        const float x = r.getX() + r.getWidth() * (float) i / 8.0f;
        g.drawVerticalLine ((int) x, r.getY() + 2.0f, r.getBottom() - 2.0f);
    }
    for (int i = 1; i < 6; ++i)
    {
        const float y = r.getY() + r.getHeight() * (float) i / 6.0f;
        g.drawHorizontalLine ((int) y, r.getX() + 2.0f, r.getRight() - 2.0f);
    }
    g.setColour (Colour (0x6080ff90));
    g.drawHorizontalLine ((int) (45.0f - 2.0f), r.getX() + 2.0f, r.getRight() - 2.0f);
    return image;
}

Image scopeRing()
{
    Image image (Image::ARGB, 90, 90, true);
    Graphics g (image);
    const auto inner = scopeScreen.translated (0.0f, 3.0f);
    juce::Path bezel;
    bezel.addRoundedRectangle (inner.expanded (5.0f), 9.0f);
    bezel.addRoundedRectangle (inner, 6.0f);
    bezel.setUsingNonZeroWinding (false);
    g.setGradientFill (juce::ColourGradient (Colour (0xff8a929b), 0.0f, inner.getY() - 5.0f, Colour (0xff2b3036), 0.0f, inner.getBottom() + 5.0f, false));
    g.fillPath (bezel);
    g.setColour (Colour (0xff0c0d0f));
    g.drawRoundedRectangle (inner, 6.0f, 1.0f);
    g.drawRoundedRectangle (inner.expanded (5.0f), 9.0f, 1.0f);
    return image;
}

//==============================================================================
const ControlInfo& row (const char* kind, int x, int y)
{
    for (auto& r : kControlTable)
        if (juce::String (r.kind) == kind && r.x == x && r.y == y)
            return r;
    std::cerr << "no control " << kind << " at " << x << "," << y << "\n";
    std::exit (1);
}

void drawBackground (Graphics& g)
{
    g.fillAll (panelBase);

    // Header with the name display and the patch and bank keys.
    section (g, { 0, 0, 410, 38 }, {});
    text (g, "MIREL", 10, 3, 110, 24, 21.0f, titleColour, Justification::centredLeft);
    text (g, "wavetable synthesizer", 11, 25, 110, 10, 7.0f, dimLabel, Justification::centredLeft);
    for (auto [cx, caption] : { std::pair { 156, "COPY" }, { 176, "LOAD" }, { 196, "SAVE" }, { 216, "LOAD" }, { 236, "SAVE" } })
        label (g, caption, cx, 18, 6.5f, labelColour, 20);
    label (g, "PATCH", 176, 2, 7.0f, dimLabel, 60);
    label (g, "BANK", 226, 2, 7.0f, dimLabel, 40);
    g.setColour (dimLabel.withAlpha (0.6f));
    g.drawHorizontalLine (12, 150.0f, 202.0f);
    g.drawHorizontalLine (12, 210.0f, 242.0f);
    {
        const auto& n = row ("name", 251, 16);
        const auto r = juce::Rectangle<int> (n.x, n.y, n.width, n.height).toFloat().expanded (1.5f);
        g.setColour (Colour (0xff050805));
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (Colour (0xff3c6b32));
        g.drawRoundedRectangle (r, 3.0f, 1.0f);
        label (g, "PROGRAM", 309, 4, 7.0f, dimLabel, 60);
    }

    // Oscillators 1 and 2.
    for (int osc = 0; osc < 2; ++osc)
    {
        const int dx = osc * 190;
        section (g, { 216 * osc, 38, osc == 0 ? 216 : 194, 110 }, osc == 0 ? "OSC 1" : "OSC 2", 6 + 216 * osc, 40);
        label (g, "VOICES", 48 + dx, 53, 7.0f);
        for (auto [y, t] : { std::pair { 64, "1" }, { 73, "3" }, { 83, "5" }, { 93, "7" } })
            text (g, t, 30 + dx, y - 1, 9, 9, 7.0f, dimLabel);
        label (g, "RANGE", 172 + dx, 53, 7.0f);
        for (auto [y, t] : { std::pair { 63, "OCT" }, { 73, "NOTE" }, { 83, "FREE" } })
            text (g, t, 186 + dx, y - 1, 26, 10, 7.0f, dimLabel, Justification::centredLeft);
        label (g, "DETUNE", 111 + dx, 37, 7.5f, labelColour, 50);
        label (g, "WAVE", 111 + dx, 137, 7.5f, labelColour, 50);
    }
    text (g, "NOISE", 184, 107, 30, 9, 7.0f, labelColour, Justification::centredLeft);
    text (g, "COLOUR", 184, 116, 30, 9, 7.0f, labelColour, Justification::centredLeft);
    // The knob runs from +5 (pink) on the left to -5 (white) on the right.
    text (g, "PINK", 146, 131, 22, 8, 6.0f, dimLabel, Justification::centredLeft);
    text (g, "WHITE", 166, 131, 24, 8, 6.0f, dimLabel, Justification::centredRight);
    text (g, "SYNC", 376, 102, 28, 10, 7.0f, labelColour, Justification::centredLeft);

    // Oscillator 3: waveform display, octave and the two harmonic sets.
    section (g, { 410, 0, 373, 141 }, "OSC 3  HARMONICS", 418, 3);
    text (g, "green sounds and is drawn; OSC 3 WAVE modulation turns it to red", 530, 21, 219, 10, 6.5f, dimLabel,
          Justification::centredLeft);
    label (g, "OCTAVE", 465, 106, 7.0f, labelColour, 50);
    for (auto [cx, t] : { std::pair { 442, "-2" }, { 458, "-1" }, { 474, "0" }, { 490, "+1" } })
        label (g, t, cx, 130, 7.0f, dimLabel, 16);
    for (int set = 0; set < 2; ++set)
    {
        const auto& lv = row ("levels", 530, set == 0 ? 35 : 83);
        const auto r = juce::Rectangle<int> (lv.x, lv.y, lv.width, lv.height).toFloat();
        g.setColour (Colour (0xff0b0c0e));
        g.fillRect (r.expanded (1.0f));
        g.setColour (sectionEdge);
        g.drawRect (r.expanded (2.0f), 1.0f);
        verticalText (g, set == 0 ? "RED" : "GREEN", { 515.0f, (float) lv.y, 12.0f, (float) lv.height }, 7.5f,
                      set == 0 ? Colour (0xffff6b5e) : Colour (0xff7cf35a));
        const float w = (float) lv.width / 16.0f;
        for (int i = 0; i < 16; ++i)
            text (g, juce::String (i + 1), lv.x + (int) std::round (w * (float) i), lv.y + lv.height + 2,
                  (int) w, 8, 6.0f, dimLabel);
    }

    // Mixer with sends, routes, pans and levels, and the two returns.
    section (g, { 0, 148, 260, 164 }, "MIXER", 200, 151);
    for (int ch = 0; ch < 5; ++ch)
        label (g, juce::String (ch + 1), 48 + 32 * ch, 302, 7.0f, titleColour, 14); // below the lowest thumb
    for (auto [y, t] : { std::pair { 155, "ENS" }, { 179, "PHA" }, { 231, "PAN" }, { 268, "LEVEL" } })
        text (g, t, 3, y - 1, 32, 9, 7.0f, labelColour, Justification::centredLeft);
    text (g, "SEND", 3, 163, 32, 9, 6.0f, dimLabel, Justification::centredLeft);
    text (g, "SEND", 3, 187, 32, 9, 6.0f, dimLabel, Justification::centredLeft);
    for (auto [y, t] : { std::pair { 196, "DIRECT" }, { 206, "FILT 1" }, { 216, "FILT 2" } })
        text (g, t, 2, y - 1, 33, 9, 6.5f, dimLabel, Justification::centredLeft);
    text (g, "ENSEMBLE", 231, 245, 34, 9, 6.0f, labelColour, Justification::centredLeft);
    text (g, "RETURN", 231, 254, 34, 9, 6.0f, labelColour, Justification::centredLeft);
    text (g, "PHASER", 231, 285, 34, 9, 6.0f, labelColour, Justification::centredLeft);
    text (g, "RETURN", 231, 294, 34, 9, 6.0f, labelColour, Justification::centredLeft);
    text (g, "RETURNS", 202, 228, 56, 10, 7.0f, dimLabel, Justification::centredLeft);

    // Ring modulator and amplitude envelope.
    section (g, { 260, 148, 100, 80 }, "RING MOD", 266, 150);
    label (g, "IN 1", 274, 211, 7.0f);
    label (g, "IN 2", 329, 211, 7.0f);
    for (auto [y, t] : { std::pair { 166, "OSC1" }, { 178, "OSC2" }, { 190, "OSC3" }, { 202, "NOISE" } })
        label (g, t, 302, y - 1, 6.0f, dimLabel, 22);
    section (g, { 260, 228, 100, 82 }, "AMP", 266, 231);
    for (auto [cx, t] : { std::pair { 280, "A" }, { 296, "D" }, { 312, "S" }, { 328, "R" } })
        label (g, t, cx, 301, 7.0f, labelColour, 12);

    // Sample and hold.
    section (g, { 360, 141, 100, 80 }, "S&H", 366, 143);
    label (g, "RATE", 396, 155, 7.0f);
    label (g, "CLOCK", 428, 155, 7.0f);
    for (auto [cx, t] : { std::pair { 388, "SIN" }, { 404, "SAW" }, { 420, "RMP" }, { 436, "NOI" } })
        label (g, t, cx, 212, 6.0f, dimLabel, 16);

    // Volume with the output level ring.
    section (g, { 360, 221, 100, 91 }, {});
    label (g, "VOLUME", 406, 222, 7.5f, titleColour, 60);

    // Four LFOs.
    section (g, { 460, 141, 200, 170 }, {});
    const char* waves[] = { "SIN", "SAW", "RMP", "TRI", "PLS" };
    for (int lfo = 0; lfo < 4; ++lfo)
    {
        const int dx = (lfo % 2) * 96, dy = (lfo / 2) * 90;
        text (g, "LFO " + juce::String (lfo + 1), 463 + dx, 141 + dy, 40, 11, 9.5f, titleColour, Justification::centredLeft);
        label (g, "DELAY", 511 + dx, 147 + dy, 6.0f, labelColour, 20);
        label (g, "RATE", 528 + dx, 147 + dy, 6.0f, labelColour, 16);
        const int ys[] = { 165, 174, 184, 205, 194 }; // key rows of choices 0..4
        for (int w = 0; w < 5; ++w)
            text (g, waves[w], 453 + dx, ys[w] + dy - 1, 21, 9, 6.0f, dimLabel, Justification::centredRight);
        label (g, "HI", 542 + dx, 187 + dy, 6.0f, dimLabel, 14);
        label (g, "RANGE", 543 + dx, 217 + dy, 6.0f, labelColour, 26);
    }

    // Filters 1 and 2 and their routing.
    for (int f = 0; f < 2; ++f)
    {
        const int dy = f * 124;
        section (g, { 660, 141 + dy + f * 3, 123, f == 0 ? 127 : 118 }, "FILTER " + juce::String (f + 1), 666, 142 + dy + f * 3);
        for (auto [cx, t] : { std::pair { 687, "CUT1" }, { 703, "CUT2" }, { 719, "CUT3" }, { 737, "RES" } })
            label (g, t, cx, 213 + dy, 6.0f, labelColour, 18);
        label (g, f == 0 ? "MIX 2" : "MIX 2", 691, 251 + dy, 6.5f);
        label (g, "MIX 3", 732, 251 + dy, 6.5f);
    }
    text (g, "SERIES", 710, 258, 40, 10, 7.0f, labelColour, Justification::centredLeft);

    // Modulation matrices: rows are the sources, columns the destinations.
    section (g, { 0, 312, 392, 247 }, "MOD MATRIX", 4, 315);
    text (g, "drag, wheel;", 4, 326, 64, 9, 6.0f, dimLabel, Justification::centredLeft);
    text (g, "double-click: 0", 4, 334, 64, 9, 6.0f, dimLabel, Justification::centredLeft);
    const char* sources[] = { "ENV 1", "ENV 2", "ENV 3", "LFO 1", "LFO 2", "LFO 3", "LFO 4", "S&H", "VELOCITY", "AFTERTCH", "MOD WHL" };
    // Column captions read upward in two lines, so that they stay inside the section.
    const char* mainDest[][2] = { { "OSC 1", "PITCH" }, { "OSC 2", "PITCH" }, { "OSC 3", "PITCH" }, { "OSC 3", "WAVE" },
                                  { "FILTER", "1" }, { "FILTER", "2" }, { "MIX 1", "LEVEL" }, { "MIX 2", "LEVEL" },
                                  { "MIX 3", "LEVEL" }, { "MIX 4", "LEVEL" }, { "MIX 5", "LEVEL" } };
    const char* panDest[] = { "PAN 1", "PAN 2", "PAN 3", "PAN 4", "PAN 5" };
    for (int m = 0; m < 2; ++m)
    {
        const auto& mx = row ("matrix", m == 0 ? 69 : 289, 341);
        for (int i = 0; i < 11; ++i)
            for (int j = 0; j < mx.subIndex; ++j)
            {
                const juce::Rectangle<float> cell ((float) (mx.x + 20 * j), (float) (mx.y + 18 * i), 16.0f, 16.0f);
                g.setColour ((i % 2 == 0) ? Colour (0xff15171a) : Colour (0xff1b1e22));
                g.fillRoundedRectangle (cell, 2.0f);
                g.setColour (Colour (0xff3a4047));
                g.drawRoundedRectangle (cell.reduced (0.5f), 2.0f, 0.8f);
            }
        for (int j = 0; j < mx.subIndex; ++j)
        {
            const float x = (float) (mx.x + 20 * j);
            if (m == 0)
                for (int line = 0; line < 2; ++line)
                    verticalText (g, mainDest[j][line], { x + 8.0f * (float) line, 314.0f, 8.0f, 26.0f }, 6.0f, labelColour);
            else
                verticalText (g, panDest[j], { x, 314.0f, 16.0f, 26.0f }, 6.5f, Colour (0xff9fd8ff));
        }
    }
    for (int i = 0; i < 11; ++i)
        text (g, sources[i], 3, 341 + 18 * i + 3, 64, 10, 7.0f, labelColour, Justification::centredRight);
    g.setColour (titleColour.withAlpha (0.7f));
    g.drawVerticalLine (287, 314.0f, 539.0f);

    // Envelopes 1 to 3.
    section (g, { 392, 311, 108, 248 }, "ENVELOPES", 396, 314);
    for (int e = 0; e < 3; ++e)
    {
        const int y = e == 0 ? 337 : (e == 1 ? 408 : 478);
        verticalText (g, "ENV " + juce::String (e + 1), { 394.0f, (float) y + 6.0f, 12.0f, 48.0f }, 8.0f, titleColour);
        for (auto [cx, t] : { std::pair { 419, "A" }, { 435, "D" }, { 451, "S" }, { 467, "R" } })
            label (g, t, cx, y + 60, 7.0f, labelColour, 12);
    }

    // Effects: ensemble, phaser, echo, reverb.
    section (g, { 500, 311, 160, 248 }, {});
    text (g, "ENSEMBLE", 504, 330, 80, 11, 9.0f, titleColour, Justification::centredLeft);
    label (g, "DETUNE", 528, 372, 6.5f);
    label (g, "MIX", 560, 372, 6.5f);
    for (int fx = 0; fx < 2; ++fx)
    {
        const int y0 = fx == 0 ? 340 : 394;
        text (g, "OUT TO", 584, y0 - 12 + (fx == 0 ? 2 : 2), 48, 9, 6.0f, dimLabel, Justification::centredRight);
        for (auto [dy, t] : { std::pair { 0, "DIR" }, { 9, "F1" }, { 19, "F2" } })
            text (g, t, 630, y0 + dy - 1, 28, 9, 6.5f, dimLabel, Justification::centredLeft);
    }
    text (g, "PHASER", 504, 383, 80, 11, 9.0f, titleColour, Justification::centredLeft);
    for (auto [cx, t] : { std::pair { 518, "RATE" }, { 542, "MOD" }, { 566, "SHIFT" }, { 590, "DEPTH" } })
        label (g, t, cx, 426, 6.0f, labelColour, 24);
    text (g, "ECHO", 504, 437, 80, 11, 9.0f, titleColour, Justification::centredLeft);
    label (g, "TIME", 530, 480, 6.5f);
    label (g, "REPEATS", 558, 480, 6.0f, labelColour, 28);
    label (g, "PING", 582, 445, 6.0f, labelColour, 24);
    label (g, "PONG", 582, 475, 6.0f, labelColour, 24);
    label (g, "MIX", 624, 480, 6.5f);
    text (g, "REVERB", 504, 491, 80, 11, 9.0f, titleColour, Justification::centredLeft);
    for (auto [cx, t] : { std::pair { 528, "SIZE" }, { 560, "WIDTH" }, { 592, "DAMP" }, { 624, "MIX" } })
        label (g, t, cx, 535, 6.5f, labelColour, 30);

    // Playing: portamento, bend range, voice mode and note priority.
    section (g, { 660, 386, 123, 173 }, "PLAYING", 666, 387);
    label (g, "GLIDE", 688, 429, 6.5f);
    label (g, "BEND", 736, 429, 6.5f);
    label (g, "POLY", 700, 463, 6.0f, labelColour, 22);
    label (g, "RETRIG", 724, 463, 6.0f, labelColour, 26);
    label (g, "MODE", 672, 446, 6.0f, dimLabel, 20);
    for (auto [cx, t] : { std::pair { 688, "OFF" }, { 704, "LOW" }, { 720, "HIGH" }, { 736, "LAST" } })
        label (g, t, cx, 491, 5.5f, dimLabel, 16);
    label (g, "NOTE PRIORITY", 712, 500, 6.5f, labelColour, 80);
}

bool writePng (const Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (! out.openedOk() || ! png.writeImageToStream (image, out))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return false;
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;

    const juce::File folder = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                       : juce::File (MIREL_RESOURCES_DIR);
    folder.createDirectory();

    Image background (Image::ARGB, 800, 600, true);
    {
        Graphics g (background);
        drawBackground (g);
    }

    const std::pair<const char*, Image> images[] = {
        { "Def2_background.png", background },
        { "Def2_OScilBG.png", scopeBackground() },
        { "Def2_OscilGrid.png", scopeGrid() },
        { "Def2_OscilRing.png", scopeRing() },
        { "Def2_knob_sm.png", knobStrip (28, Colour (0xff5b636d), juce::Colours::white, true) },
        { "default_knob_sm.png", knobStrip (28, Colour (0xff3f6f8a), Colour (0xfffff2c0), true) },
        { "default_Knob60.png", knobStrip (60, Colour (0xff7a828c), titleColour, false) },
        { "default_VernierInner.png", vernierInner() },
        { "default_VernierTop.png", vernierRing (true, amber) },
        { "default_VernierBottom.png", vernierRing (false, cyan) },
        { "default_Meter.png", meterStrip (true) },
        { "default_MeterLower.png", meterStrip (false) },
        { "default_TinyKnob.png", knobStrip (20, Colour (0xff5b636d), juce::Colours::white, false) },
        { "default_Bslider.png", faderStrip (Colour (0xffd0503c)) },
        { "default_xslider.png", faderStrip (Colour (0xffc4c9cf)) },
        { "default_buttonTiny.png", keyStrip() },
        { "default_TinyLED.png", lampStrip() },
    };

    bool ok = true;
    for (auto& [name, image] : images)
        ok = writePng (image, folder.getChildFile (name)) && ok;
    std::cout << "wrote " << juce::numElementsInArray (images) << " images to " << folder.getFullPathName() << "\n";
    return ok ? 0 : 1;
}
