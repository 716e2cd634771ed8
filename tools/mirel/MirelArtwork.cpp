// Draws the Mirel panel artwork: the background with its sections and labels and
// every control image strip, and writes them as PNG files into the given folder
// (default: the source tree's mirel/resources).
// With --preview it also writes a picture of the whole editor as the program shows it
// (the editor shows the artwork embedded at build time: build again to see new artwork).
//
//   MirelArtwork [output-folder] [--preview file.png]

#include "editor/MirelControlTable.h"
#include "editor/MirelEditor.h"
#include "editor/MirelFont.h"
#include "MirelPanelLayout.h"
#include "MirelProcessor.h"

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

// Palette shared by the background and the strips: amber and cyan light the two vernier rings, and
// titleColour also colours the large knob's pointer and the vernier caption.
const Colour panelBase   { 0xff1d2024 };
const Colour sectionFill { 0xff2a2e34 };
const Colour sectionEdge { 0xff444a52 };
const Colour titleColour { 0xffffc04a };
const Colour labelColour { 0xffe6e6e6 };
const Colour dimLabel    { 0xffa9b0b8 };
const Colour amber       { 0xffffa726 };
const Colour cyan        { 0xff4dd0e1 };

// All text in the artwork goes through mirelFont, bold unless asked otherwise.
juce::Font font (float height, bool bold = true)
{
    return mirelFont (height, bold);
}

void section (Graphics& g, juce::Rectangle<int> r)
{
    // Each frame is inset by kFrameInset, filled top to bottom from slightly lighter to slightly
    // darker than sectionFill, and outlined kFrameLine wide with 5 px corners.
    auto rf = r.toFloat().reduced (MirelLayout::kFrameInset);
    g.setGradientFill (juce::ColourGradient (sectionFill.brighter (0.08f), rf.getX(), rf.getY(),
                                             sectionFill.darker (0.12f), rf.getX(), rf.getBottom(), false));
    g.fillRoundedRectangle (rf, 5.0f);
    g.setColour (sectionEdge);
    g.drawRoundedRectangle (rf, 5.0f, MirelLayout::kFrameLine);
}

//==============================================================================
// Image strips: frames stacked vertically, drawn by a function of (frame, proportion).
Image strip (int width, int frameHeight, int frames, const std::function<void (Graphics&, int, float)>& draw)
{
    // The image starts fully transparent. For each frame the origin moves down by f * frameHeight
    // and the clip shrinks to that frame, so the drawing function works in frame-local coordinates
    // without spilling into its neighbours; ScopedSaveState undoes both before the next frame.
    Image image (Image::ARGB, width, frameHeight * frames, true);
    Graphics g (image);
    for (int f = 0; f < frames; ++f)
    {
        juce::Graphics::ScopedSaveState save (g);
        g.setOrigin (0, f * frameHeight);
        g.reduceClipRegion (0, 0, width, frameHeight);
        // Proportions run evenly from 0 to 1: with 61 frames, frame 30 gets 0.5. A single frame
        // gets 0, which avoids dividing by zero.
        draw (g, f, frames > 1 ? (float) f / (float) (frames - 1) : 0.0f);
    }
    return image;
}

// Angle of a knob pointer, clockwise from straight up: -135 .. +135 degrees.
float knobAngle (float p) { return (-135.0f + 270.0f * p) * pi / 180.0f; }

juce::Point<float> polar (juce::Point<float> c, float radius, float angle)
{
    // Screen y grows downward, so angle 0 points straight up (y minus radius) and positive angles
    // turn clockwise, reaching x plus radius at 90 degrees.
    return { c.x + radius * std::sin (angle), c.y - radius * std::cos (angle) };
}

void drawKnob (Graphics& g, float size, float p, Colour cap, Colour pointer, bool ticks)
{
    const juce::Point<float> c (size / 2.0f, size / 2.0f);
    // With a tick scale the cap shrinks from 0.42 to 0.36 of the size, leaving room for eleven
    // ticks, one per tenth of the travel, reaching out to 0.49 of the size.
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
    // The shadow goes first, one pixel lower; then the cap, lit from its top left; then a dark
    // outline.
    g.fillEllipse (c.x - body, c.y - body + 1.0f, body * 2.0f, body * 2.0f);
    g.setGradientFill (juce::ColourGradient (cap.brighter (0.6f), c.x - body, c.y - body,
                                             cap.darker (0.6f), c.x + body, c.y + body, false));
    g.fillEllipse (c.x - body, c.y - body, body * 2.0f, body * 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawEllipse (c.x - body, c.y - body, body * 2.0f, body * 2.0f, 1.0f);

    const float a = knobAngle (p);
    g.setColour (pointer);
    // The pointer runs from a quarter of the cap radius to near its edge and is at least 1.5 px
    // wide: a 60 px knob gets 60 / 14 ≈ 4.3 px, a 20 px knob 1.5 px.
    g.drawLine (juce::Line<float> (polar (c, body * 0.25f, a), polar (c, body * 0.95f, a)),
                juce::jmax (1.5f, size / 14.0f));
}

Image knobStrip (int size, Colour cap, Colour pointer, bool ticks)
{
    // 61 frames give 1/60 of the travel per frame; size, colours and the tick choice are captured
    // by value.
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
        // p = 0 gives -1.5π and p = 1 gives +1.5π radians, so the knurl sweeps twice as far as the
        // pointer's 270 degrees.
        const float turn = (p - 0.5f) * 2.0f * pi * 1.5f; // the wheel turns one and a half times
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        // 36 notches 10 degrees apart, between radii 24 and 28, drawn before the hub disc covers
        // everything inside radius 22.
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
        g.drawLine (juce::Line<float> (polar (c, 13.5f, a), polar (c, 21.0f, a)), 2.2f);
        // The caption sits in the hub, inside the circle the pointer never enters.
        g.setColour (titleColour);
        g.setFont (font (6.5f));
        g.drawText ("TUNE", 18, 26, 24, 8, Justification::centred);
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
        // The band is stroked twice, 11 px dark and then 9 px lighter, leaving a one-pixel dark
        // rim on each side.
        g.setColour (Colour (0xff121417));
        g.strokePath (band, juce::PathStrokeType (11.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (Colour (0xff3b4148));
        g.strokePath (band, juce::PathStrokeType (9.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        // Frame 0 gets no lit arc, since that arc would have zero length.
        if (p > 0.0f)
        {
            juce::Path arc;
            arc.addCentredArc (c.x, c.y, 39.0f, 39.0f, 0.0f, angleAt (0.0f), angleAt (p), true);
            g.setColour (lit.withAlpha (0.85f));
            g.strokePath (arc, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        g.setColour (dimLabel);
        // Eleven ticks at each tenth of the travel sit at radii 43 to 44.5, and the white pointer
        // crosses the band from 33 to 44.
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
            // Each segment covers the middle of its twentieth of the half circle, from 0.12 to
            // 0.88, leaving a gap between neighbours.
            const float q0 = ((float) k + 0.12f) / segments, q1 = ((float) k + 0.88f) / segments;
            // upper: from the left through the top to the right; lower: from the left through the bottom
            const float a0 = upper ? (-90.0f + 180.0f * q0) : (270.0f - 180.0f * q0);
            const float a1 = upper ? (-90.0f + 180.0f * q1) : (270.0f - 180.0f * q1);
            juce::Path seg;
            seg.addCentredArc (c.x, c.y, 37.0f, 37.0f, 0.0f, a0 * pi / 180.0f, a1 * pi / 180.0f, true);
            // frame / 3 segments are lit: frame 1 lights segment 0 (0 < 0.33), frame 30 lights
            // segments 0 to 9, and frame 60 lights all 20.
            const bool on = (float) k < (float) frame / 3.0f;
            // Segments 17 to 19 are red, 14 to 16 yellow and 0 to 13 green. Unlit segments keep
            // their hue with low saturation and brightness.
            const Colour base = k >= 17 ? Colour (0xffff3b30) : (k >= 14 ? Colour (0xffffd60a) : Colour (0xff30d158));
            g.setColour (on ? base : base.withSaturation (0.35f).withBrightness (0.22f));
            g.strokePath (seg, juce::PathStrokeType (6.0f));
        }
        g.setColour (dimLabel);
        g.setFont (font (7.0f));
        // L sits just above the centre for the upper half, and R just below it for the lower half.
        g.drawText (upper ? "L" : "R", 0, upper ? 30 : 46, 9, 8, Justification::centred);
    });
}

// A fader: rows 0-59 the track, rows 60-71 the thumb.
Image faderStrip (Colour thumbColour)
{
    // A single 25 x 72 transparent image rather than a frame strip.
    Image image (Image::ARGB, 25, 72, true);
    Graphics g (image);
    g.setColour (dimLabel.withAlpha (0.6f));
    // Eleven tick pairs either side of the slot, 4.7 px apart from y 6 to 53.
    for (int i = 0; i <= 10; ++i)
    {
        const float y = 6.0f + 47.0f * (float) i / 10.0f;
        g.drawLine (7.0f, y, 9.5f, y, 1.0f);
        g.drawLine (15.5f, y, 18.0f, y, 1.0f);
    }
    g.setColour (Colour (0xff0c0d0f));
    // The slot is 4 px wide and runs from y 3 to 57, so it stays clear of the thumb rows.
    g.fillRoundedRectangle (10.5f, 3.0f, 4.0f, 54.0f, 2.0f);
    g.setColour (Colour (0xff555b63));
    g.drawRoundedRectangle (10.5f, 3.0f, 4.0f, 54.0f, 2.0f, 0.8f);

    // A 13 x 10 thumb at row 61, with a shadow one pixel lower and a dark grip line across its
    // middle at y 66.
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
    // Two 12 x 8 frames: frame 0 is a grey key, frame 1 the pressed key in amber.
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
    // Two 8 x 8 frames: frame 0 a dark unlit lamp, frame 1 a lit lamp with a radial gradient from
    // near white at its upper left to orange.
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
    // Radial gradient from the image centre (45,45) out to the screen's top-left corner, so the
    // screen darkens towards its edges.
    g.setGradientFill (juce::ColourGradient (Colour (0xff0f2a18), 45.0f, 45.0f, Colour (0xff050b07), 10.0f, 17.0f, true));
    g.fillRoundedRectangle (scopeScreen, 6.0f);
    return image;
}

Image scopeGrid()
{
    Image image (Image::ARGB, 90, 90, true);
    Graphics g (image);
    // Because the grid image is placed 4 px right and 2 px down, the screen is moved back by that
    // offset here so the lines match it.
    const auto r = scopeScreen.translated (-4.0f, -2.0f);
    g.setColour (Colour (0x3080ff90));
    // Seven vertical lines at eighths of the 70 px width, 8.75 px apart and truncated to whole
    // pixels. Each stops 2 px short of the screen's edges.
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
    // Brighter centre line: the screen's middle is y 17 + 56 / 2 = 45, which is 43 in the grid's
    // shifted coordinates.
    g.drawHorizontalLine ((int) (45.0f - 2.0f), r.getX() + 2.0f, r.getRight() - 2.0f);
    return image;
}

Image scopeRing()
{
    Image image (Image::ARGB, 90, 90, true);
    Graphics g (image);
    // The bezel image is placed 3 px higher, so the screen is moved 3 px down here to match.
    const auto inner = scopeScreen.translated (0.0f, 3.0f);
    juce::Path bezel;
    bezel.addRoundedRectangle (inner.expanded (5.0f), 9.0f);
    bezel.addRoundedRectangle (inner, 6.0f);
    // Even-odd filling turns the inner rectangle into a hole, leaving only the 5 px band around
    // the screen.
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
    // Finds the control table entry by kind and exact position. If a control has moved or changed
    // kind, the program exits with an error rather than drawing around stale coordinates.
    for (auto& r : kControlTable)
        if (juce::String (r.kind) == kind && r.x == x && r.y == y)
            return r;
    std::cerr << "no control " << kind << " at " << x << "," << y << "\n";
    std::exit (1);
}

Colour inkColour (MirelLayout::Ink ink)
{
    // Ink::label, and any value not listed, falls through to labelColour.
    switch (ink)
    {
        case MirelLayout::Ink::dim:   return dimLabel;
        case MirelLayout::Ink::title: return titleColour;
        case MirelLayout::Ink::red:   return Colour (0xffff6b5e);
        case MirelLayout::Ink::green: return Colour (0xff7cf35a);
        case MirelLayout::Ink::blue:  return Colour (0xff9fd8ff);
        case MirelLayout::Ink::label: break;
    }
    return labelColour;
}

void drawCaption (Graphics& g, const MirelLayout::Caption& c)
{
    // Colour, font and any rotation are undone when the caption is finished.
    juce::Graphics::ScopedSaveState save (g);
    g.setColour (inkColour (c.ink));
    g.setFont (font (c.size));
    auto box = c.box;
    if (c.upward)
    {
        const auto centre = c.box.toFloat().getCentre();
        // Upward captions turn 90 degrees anticlockwise about their box's centre, with width and
        // height swapped so the text reads bottom to top inside the box. A 12 x 60 box becomes a
        // 60 x 12 line of text with the same centre.
        g.addTransform (juce::AffineTransform::rotation (-pi / 2.0f, centre.x, centre.y));
        box = juce::Rectangle<float> ((float) c.box.getHeight(), (float) c.box.getWidth()).withCentre (centre).toNearestInt();
    }
    g.drawFittedText (c.text, box, c.just, 1, MirelLayout::kMinimumTextScale);
}

void drawBackground (Graphics& g)
{
    // Drawing order matters: base colour, section frames, rules, display windows and matrix cells,
    // then the captions last so text sits on top.
    g.fillAll (panelBase);
    for (const auto& f : MirelLayout::frames())
        section (g, f.rect);

    g.setColour (sectionEdge);
    for (const auto& r : MirelLayout::rules())
        g.fillRect (r.rect);

    // The name display's window.
    {
        const auto& n = row ("name", 251, 16);
        // The window is 1.5 px larger than the control on every side, so its outline shows around
        // the display.
        const auto r = juce::Rectangle<int> (n.x, n.y, n.width, n.height).toFloat().expanded (1.5f);
        g.setColour (Colour (0xff050805));
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (Colour (0xff3c6b32));
        g.drawRoundedRectangle (r, 3.0f, 1.0f);
    }

    // Wells of the two harmonic level displays.
    for (int set = 0; set < 2; ++set)
    {
        const auto& lv = row ("levels", 530, set == 0 ? 35 : 83);
        const auto r = juce::Rectangle<int> (lv.x, lv.y, lv.width, lv.height).toFloat();
        g.setColour (Colour (0xff0b0c0e));
        // A dark fill extends 1 px beyond the display, with an outline 2 px beyond it.
        g.fillRect (r.expanded (1.0f));
        g.setColour (sectionEdge);
        g.drawRect (r.expanded (2.0f), 1.0f);
    }

    // Cells of the modulation matrices; the pan matrix's edges are tinted like its captions.
    for (int m = 0; m < 2; ++m)
    {
        const auto& mx = row ("matrix", m == 0 ? 69 : 289, 341);
        for (int i = 0; i < 11; ++i)
            for (int j = 0; j < mx.subIndex; ++j)
            {
                // Cells are 16 px squares on a 20 px column pitch and an 18 px row pitch: eleven
                // rows by the entry's subIndex columns, with alternating row shades.
                const juce::Rectangle<float> cell ((float) (mx.x + 20 * j), (float) (mx.y + 18 * i), 16.0f, 16.0f);
                g.setColour ((i % 2 == 0) ? Colour (0xff15171a) : Colour (0xff1b1e22));
                g.fillRoundedRectangle (cell, 2.0f);
                g.setColour (m == 0 ? Colour (0xff3a4047) : Colour (0xff3a5366));
                g.drawRoundedRectangle (cell.reduced (0.5f), 2.0f, 0.8f);
            }
    }
    for (const auto& c : MirelLayout::captions())
        drawCaption (g, c);
}

bool writePng (const Image& image, const juce::File& file)
{
    // Any old file is deleted first, since the stream would otherwise write after its existing
    // contents. A failure is reported and returned, not fatal.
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
// The editor at its starting size with the first factory program, as the program shows it.
bool writePreview (const juce::File& file)
{
    MirelProcessor processor;
    // A fresh processor and its editor, snapshotted over the editor's own bounds at scale 1.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    return writePng (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), file);
}
} // namespace

int main (int argc, char** argv)
{
    // JUCE is initialised for the whole run, before any font, image or editor is created.
    juce::ScopedJuceInitialiser_GUI juceInit;

    // The default folder comes from MIREL_RESOURCES_DIR. preview stays an empty File, meaning no
    // preview, unless --preview names one; any other argument becomes the output folder, and the
    // last such argument wins.
    juce::File folder (MIREL_RESOURCES_DIR), preview;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "--preview" && i + 1 < argc)
            preview = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else
            folder = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
    }
    folder.createDirectory();

    // An 800 x 600 transparent image; its Graphics context ends with the inner scope, before the
    // image goes into the list.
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
    // The count printed is the number of images in the list, whether or not each write succeeded.
    std::cout << "wrote " << juce::numElementsInArray (images) << " images to " << folder.getFullPathName() << "\n";
    if (preview != juce::File())
        ok = writePreview (preview) && ok;
    // Exits with 1 if any write failed, including the preview.
    return ok ? 0 : 1;
}
