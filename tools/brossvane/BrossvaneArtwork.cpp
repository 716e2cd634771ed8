// Draws the Brossvane panel artwork and writes the PNGs into brossvane/resources.
// Usage: BrossvaneArtwork [output folder]
#include "BrossvanePanelLayout.h"

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace
{
using namespace BrossvaneLayout;
using juce::Colour;
using juce::Graphics;
using juce::Image;
using juce::Justification;

constexpr float pi = juce::MathConstants<float>::pi;

const Colour plateTop    { 0xff34302c };
const Colour plateBottom { 0xff1e1c1a };
const Colour boxFill     { 0xff2a2724 };
const Colour boxEdge     { 0xff57504a };
const Colour titleColour { 0xfff2c66d };
const Colour labelColour { 0xffeae4d8 };
const Colour dimLabel    { 0xffa89f92 };
const Colour woodDark    { 0xff3b2414 };
const Colour woodLight   { 0xff6e4426 };

// Sets the colour and the layout's typeface, then draws the string on at most one line so it never
// wraps inside its box.
void text (Graphics& g, const juce::String& s, juce::Rectangle<int> r, float size, Colour colour = labelColour,
           Justification just = Justification::centred, bool bold = true)
{
    g.setColour (colour);
    g.setFont (font (size, bold));
    g.drawFittedText (s, r, just, 1, kMinimumTextScale);
}

// A label centred under (cx, y).
void label (Graphics& g, const juce::String& s, int cx, int y, float size = 8.5f, Colour colour = labelColour, int w = 64)
{
    // The box is w wide and centred on cx; its height is the font size plus three, so with size
    // 8.5 it is (int) 8.5 + 3 = 11 pixels tall.
    text (g, s, { cx - w / 2, y, w, (int) size + 3 }, size, colour);
}

// Draws one panel box: a fill that runs from brighter at the top to darker at the bottom, then a
// black shadow outline, then the edge outline.
void section (Graphics& g, juce::Rectangle<int> r)
{
    // With a 1-pixel line centred half a pixel inside the rectangle, each stroke covers exactly
    // one row or column of whole pixels.
    const auto rf = r.toFloat().reduced (kFrameInset);
    g.setGradientFill (juce::ColourGradient (boxFill.brighter (0.08f), rf.getX(), rf.getY(), boxFill.darker (0.15f),
                                             rf.getX(), rf.getBottom(), false));
    g.fillRoundedRectangle (rf, 5.0f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    // The shadow goes first so the edge outline drawn next covers the part where the two overlap,
    // leaving only its lower side visible.
    g.drawRoundedRectangle (rf.translated (0.0f, kFrameShadow), 5.0f, kFrameLine);
    g.setColour (boxEdge);
    g.drawRoundedRectangle (rf, 5.0f, kFrameLine);
}

// Builds a film strip with the frames stacked top to bottom. Each frame gets a drawing value from
// 0 to 1: frame f of n gets f / (n - 1), so with 63 frames frame 31 gets 0.5, and a single frame
// gets 0.
Image strip (int width, int frameHeight, int frames, const std::function<void (Graphics&, float)>& draw)
{
    Image image (Image::ARGB, width, frameHeight * frames, true);
    Graphics g (image);
    for (int f = 0; f < frames; ++f)
    {
        // setOrigin is relative to the current origin, so without restoring the state each frame
        // the offsets would add up and the clip regions would shrink to their intersection.
        Graphics::ScopedSaveState save (g);
        // The origin moves to the frame's top and the clip covers one frame, so draw works in
        // frame-local coordinates and cannot paint into a neighbour.
        g.setOrigin (0, f * frameHeight);
        g.reduceClipRegion (0, 0, width, frameHeight);
        draw (g, frames > 1 ? (float) f / (float) (frames - 1) : 0.0f);
    }
    return image;
}

// Maps 0..1 to -135..+135 degrees in radians. With polar, 0 points straight up, so v = 0.5 gives
// angle 0 and the pointer stands upright.
float knobAngle (float v) { return (-135.0f + 270.0f * v) * pi / 180.0f; }

// The angle runs clockwise from up because y grows downward: angle 0 gives (c.x, c.y - radius).
juce::Point<float> polar (juce::Point<float> c, float radius, float angle)
{
    return { c.x + radius * std::sin (angle), c.y - radius * std::cos (angle) };
}

Colour inkColour (Ink ink)
{
    // Ink::label breaks out of the switch and takes the default below. red and grey have no named
    // constant and are spelled out here.
    switch (ink)
    {
        case Ink::dim:   return dimLabel;
        case Ink::title: return titleColour;
        case Ink::red:   return Colour (0xffd8453a);
        case Ink::grey:  return Colour (0xffb0a090);
        case Ink::label: break;
    }
    return labelColour;
}

void knobScale (Graphics& g, int x, int y)
{
    const juce::Point<float> c ((float) x + 20.0f, (float) y + 20.0f);
    for (int i = 0; i <= 10; ++i)
    {
        const float a = knobAngle ((float) i / 10.0f);
        g.setColour (i == 0 || i == 10 ? labelColour : dimLabel);
        g.fillEllipse (juce::Rectangle<float> (kScaleDot, kScaleDot).withCentre (polar (c, kScaleRadius, a)));
    }
}

Image background()
{
    Image image (Image::ARGB, 610, 379, true);
    Graphics g (image);

    // Brushed plate between two wooden cheeks.
    g.setGradientFill (juce::ColourGradient (plateTop, 0, 0, plateBottom, 0, 379, false));
    g.fillAll();
    // A fixed seed makes the streaks come out the same on every run, so the background PNG is
    // identical each time it is regenerated.
    juce::Random random (1961);
    for (int y = 0; y < 379; ++y)
    {
        // Each row gets a white line whose alpha is somewhere between 0.012 and 0.032, which gives
        // the brushed grain.
        g.setColour (juce::Colours::white.withAlpha (0.012f + 0.02f * random.nextFloat()));
        g.drawHorizontalLine (y, 0.0f, 610.0f);
    }
    // The left cheek is 4 pixels wide (0..4) and the right one 10 (600..610), each shaded from
    // light to dark along x.
    for (auto [x0, x1] : { std::pair<int, int> { 0, 4 }, std::pair<int, int> { 600, 610 } })
    {
        g.setGradientFill (juce::ColourGradient (woodLight, (float) x0, 0, woodDark, (float) x1, 0, false));
        g.fillRect (x0, 0, x1 - x0, 379);
    }
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRect (0, 0, 610, 379, 1);

    // Window for the badge or the circuit board, and the slot of the circuit switch.
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRoundedRectangle (16.0f, 13.0f, 223.0f, 89.0f, 4.0f);
    g.setColour (boxEdge);
    // The outline is offset by half a pixel and is one pixel smaller, so its 1-pixel line falls on
    // the window's outermost pixels.
    g.drawRoundedRectangle (16.5f, 13.5f, 222.0f, 88.0f, 4.0f, 1.0f);
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (4.0f, 17.0f, 19.0f, 84.0f, 3.0f);

    // The drawbars' box (the first of the table) with the slots, then the other boxes.
    section (g, boxes()[0].rect);
    for (const int x : kDrawbarX)
    {
        g.setColour (juce::Colours::black);
        g.fillRoundedRectangle ((float) x - 1.0f, 186.0f, 27.0f, 128.0f, 2.0f);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.drawRoundedRectangle ((float) x - 1.5f, 185.5f, 28.0f, 129.0f, 2.0f, 1.0f);
    }

    // This starts at 1 because box 0 was already drawn before the slots.
    for (size_t i = 1; i < boxes().size(); ++i)
        section (g, boxes()[i].rect);
    for (const auto& k : kKnobLabels)
        knobScale (g, k.x, k.y);
    // The captions come last so every title, footage, tab name and knob name lies over the boxes
    // and the scales.
    for (const auto& c : captions())
        text (g, c.text, c.box, c.size, inkColour (c.ink), c.just, c.bold);
    return image;
}

Image credit()
{
    Image image (Image::ARGB, 186, 30, true);
    Graphics g (image);
    text (g, "Brossvane combo organ", { 0, 2, 186, 14 }, 11.0f, labelColour);
    text (g, "Telkar instruments  -  16 voices  -  9 drawbars", { 0, 16, 186, 11 }, 7.5f, dimLabel, Justification::centred,
          false);
    return image;
}

Image panelPush()
{
    // Frame 0: pushed in (circuit view); frame 1: out (compact view).
    return strip (17, 80, 2, [] (Graphics& g, float p) {
        // With two frames, p is 0 or 1, so frame 1 is the "out" look: a lighter face and a dark
        // lamp. Frame 0 has a darker face and a green lamp.
        const bool out = p > 0.5f;
        const auto body = juce::Rectangle<float> (1.0f, 2.0f, 15.0f, 76.0f);
        g.setGradientFill (juce::ColourGradient (out ? Colour (0xffd9d2c3) : Colour (0xff8d877b), 1, 0,
                                                 out ? Colour (0xff9c9486) : Colour (0xff5a554c), 16, 0, false));
        g.fillRoundedRectangle (body, 3.0f);
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.drawRoundedRectangle (body, 3.0f, 1.0f);
        g.setColour (out ? Colour (0xff4a2b10) : Colour (0xff7fe07a));
        g.fillEllipse (5.5f, 7.0f, 6.0f, 6.0f);

        Graphics::ScopedSaveState save (g);
        // The text is rotated a quarter turn anticlockwise about (8.5, 45) so it reads bottom to
        // top. The text box {-19, 39, 55, 12} has its centre at (-19 + 27.5, 39 + 6) = (8.5, 45),
        // so the word pivots about its own middle.
        g.addTransform (juce::AffineTransform::rotation (-pi / 2.0f, 8.5f, 45.0f));
        text (g, "CIRCUIT", { -19, 39, 55, 12 }, 8.5f, Colour (0xff201c18));
    });
}

Image logo()
{
    Image image (Image::ARGB, 197, 49, true);
    Graphics g (image);
    g.setColour (titleColour);
    g.setFont (font (30.0f));
    // Here the title may be squeezed to 0.8 of its width, not kMinimumTextScale.
    g.drawFittedText ("BROSSVANE", { 0, 0, 197, 34 }, Justification::centred, 1, 0.8f);
    g.setColour (titleColour.withAlpha (0.6f));
    // A 1-pixel rule at y = 36 separates the title from the subtitle below it.
    g.fillRect (12, 36, 173, 1);
    text (g, "T E L K A R", { 0, 38, 197, 11 }, 8.5f, labelColour);
    return image;
}

Image compactBadge()
{
    Image image (Image::ARGB, 193, 38, true);
    Graphics g (image);
    // The red plate fills only rows 14..36, so the top 14 rows of the image stay transparent.
    const auto r = juce::Rectangle<float> (1.0f, 14.0f, 191.0f, 22.0f);
    g.setColour (Colour (0xff8a1d18));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (titleColour.withAlpha (0.7f));
    g.drawRoundedRectangle (r.reduced (1.5f), 3.0f, 1.0f);
    text (g, "COMPACT  COMBO", { 0, 16, 193, 18 }, 11.0f, labelColour);
    return image;
}

Image circuitBoard()
{
    Image image (Image::ARGB, 217, 83, true);
    Graphics g (image);
    g.setColour (Colour (0xff1f4d2b));
    g.fillRoundedRectangle (0.0f, 0.0f, 217.0f, 83.0f, 3.0f);
    // A fixed seed keeps the traces the same on every run. Each of the 26 traces starts at a
    // random point, takes three steps and ends in a pad dot.
    juce::Random random (2718);
    g.setColour (Colour (0xff3d8a4f));
    for (int i = 0; i < 26; ++i)
    {
        juce::Path trace;
        float x = (float) random.nextInt (217), y = (float) random.nextInt (83);
        trace.startNewSubPath (x, y);
        for (int s = 0; s < 3; ++s)
        {
            (s % 2 == 0 ? x : y) += (float) (random.nextInt (60) - 30);
            trace.lineTo (x, y);
        }
        g.strokePath (trace, juce::PathStrokeType (1.2f));
        g.fillEllipse (x - 2.0f, y - 2.0f, 4.0f, 4.0f);
    }
    // Chips and the two trim pads (the trims sit at (54, 13) and (114, 13), 36 x 36).
    g.setColour (Colour (0xff151515));
    g.fillRect (168, 10, 34, 20);
    g.fillRect (168, 44, 34, 20);
    // Each trim is 36 wide at x, so its centre is (x + 18, 31). The pads are centred there too: x
    // + 4 + 14 = x + 18 and 17 + 14 = 31.
    for (int x : { 54, 114 })
    {
        g.setColour (Colour (0xffc9b26a));
        g.fillEllipse ((float) x + 4.0f, 17.0f, 28.0f, 28.0f);
        g.setColour (Colour (0xff2f6b3d));
        g.fillEllipse ((float) x + 6.0f, 19.0f, 24.0f, 24.0f);
    }
    // These 56-wide labels are centred at 72 and 132, the trims' centres 54 + 18 and 114 + 18.
    text (g, "VIB RATE", { 44, 51, 56, 11 }, 8.0f, labelColour);
    text (g, "VIB DEPTH", { 104, 51, 56, 11 }, 8.0f, labelColour);
    text (g, "VIBRATO TRIMS", { 6, 67, 205, 12 }, 8.0f, titleColour, Justification::centredLeft);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (0.5f, 0.5f, 216.0f, 82.0f, 3.0f, 1.0f);
    return image;
}

Image knurlShadow()
{
    // A soft shadow that leans with the knob's pointer.
    return strip (30, 30, 63, [] (Graphics& g, float v) {
        const float a = knobAngle (v);
        const juce::Point<float> c (12.0f + 1.5f * std::sin (a), 12.0f - 1.5f * std::cos (a));
        for (int ring = 0; ring < 6; ++ring)
        {
            // Six discs of alpha 0.13 with radii from 10 to 17 overlap, so the middle is covered
            // six times and the shadow fades toward its rim.
            const float radius = 10.0f + (float) ring * 1.4f;
            g.setColour (juce::Colours::black.withAlpha (0.13f));
            g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (c));
        }
    });
}

Image knob()
{
    return strip (40, 40, 63, [] (Graphics& g, float v) {
        const juce::Point<float> c (20.0f, 20.0f);
        const float a = knobAngle (v);
        // Knurled skirt.
        juce::Path skirt;
        // 48 vertices alternate between radius 17 and 15.8, giving 24 teeth. They start at the
        // pointer angle a, so the knurling turns with the knob.
        for (int i = 0; i < 48; ++i)
        {
            const float t = a + (float) i * 2.0f * pi / 48.0f;
            const auto p = polar (c, i % 2 == 0 ? 17.0f : 15.8f, t);
            i == 0 ? skirt.startNewSubPath (p) : skirt.lineTo (p);
        }
        skirt.closeSubPath();
        g.setGradientFill (juce::ColourGradient (Colour (0xff3a3633), 6, 6, Colour (0xff0e0d0c), 34, 34, false));
        g.fillPath (skirt);
        // Cap.
        g.setGradientFill (juce::ColourGradient (Colour (0xff5d5852), 12, 10, Colour (0xff1b1917), 28, 32, false));
        g.fillEllipse (8.0f, 8.0f, 24.0f, 24.0f);
        g.setColour (juce::Colours::white.withAlpha (0.18f));
        g.drawEllipse (8.5f, 8.5f, 23.0f, 23.0f, 1.0f);
        // Pointer.
        g.setColour (Colour (0xfff4efe2));
        // The pointer runs along angle a from radius 5 to radius 15.5.
        g.drawLine (juce::Line<float> (polar (c, 5.0f, a), polar (c, 15.5f, a)), 2.4f);
    });
}

Image numberedRod()
{
    // Frame f shows the rod pulled out to v = f / 59: the cap top sits 90 v below the top,
    // and the numbers 1..8 run up the rod from the cap, each 90 / 8 pixels long.
    return strip (28, 105, 60, [] (Graphics& g, float v) {
        // v = 0 gives -1 and nothing is drawn. Frame 1 (v = 1/59) gives round(1.53) - 1 = 1, and v
        // = 1 gives 89.
        const float capTop = std::round (90.0f * v) - 1.0f; // the strip is drawn one pixel down
        if (capTop <= 0.0f)
            return;
        g.setGradientFill (juce::ColourGradient (Colour (0xffefe7d4), 4, 0, Colour (0xffb9ae98), 23, 0, false));
        // The rod is drawn 4 pixels past capTop, so it reaches under the drawbar cap.
        g.fillRect (6.0f, 0.0f, 16.0f, capTop + 4.0f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawVerticalLine (6, 0.0f, capTop + 4.0f);
        g.drawVerticalLine (21, 0.0f, capTop + 4.0f);
        constexpr float step = 90.0f / 8.0f;
        for (int k = 1; k <= 8; ++k)
        {
            const float mark = capTop - (float) k * step;
            // mark is the top of number k's cell. Once a whole cell lies above the image top,
            // every higher number does too, so the loop stops. With capTop = 89, k = 8 gives mark
            // = -1, which is still drawn, partly clipped.
            if (mark + step < 0.0f)
                break;
            g.setColour (Colour (0xff3a3026));
            g.drawHorizontalLine ((int) mark, 7.0f, 21.0f);
            // The cell height is (int) 11.25 - 1 = 10 pixels, so there is a gap above each
            // number's rule line.
            text (g, juce::String (k), { 6, (int) (mark + 1.0f), 16, (int) step - 1 }, 9.0f, Colour (0xff2a211a));
        }
    });
}

Image drawbarCap (Colour colour, Colour ink)
{
    Image image (Image::ARGB, 24, 36, true);
    Graphics g (image);
    // Stem into the rod, then the cap with a rounded face.
    g.setColour (colour.darker (0.5f));
    // The 10-pixel stem in rows 0..5 is partly covered by the face, which starts at y = 3, so only
    // its top shows.
    g.fillRect (7, 0, 10, 6);
    const auto face = juce::Rectangle<float> (1.0f, 3.0f, 22.0f, 32.0f);
    g.setGradientFill (juce::ColourGradient (colour.brighter (0.35f), face.getX(), face.getY(), colour.darker (0.45f),
                                             face.getRight(), face.getBottom(), false));
    g.fillRoundedRectangle (face, 5.0f);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.drawRoundedRectangle (face.reduced (2.0f), 4.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawRoundedRectangle (face, 5.0f, 1.0f);
    g.setColour (ink.withAlpha (0.55f));
    for (int y : { 13, 17, 21, 25 })
        g.drawHorizontalLine (y, 6.0f, 18.0f);
    return image;
}

Image tabButton (Colour colour)
{
    // Frame 0: off; frame 1: selected (pressed down, lamp lit).
    return strip (40, 70, 2, [colour] (Graphics& g, float p) {
        const bool on = p > 0.5f;
        // When selected, the top moves down by 4 while the bottom stays at 66, so the body is
        // shorter and looks pressed.
        const float top = on ? 6.0f : 2.0f;
        const auto body = juce::Rectangle<float> (4.0f, top, 32.0f, 66.0f - top);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRoundedRectangle (body.translated (0.0f, 2.0f), 4.0f);
        const Colour face = on ? colour.brighter (0.1f) : colour.darker (0.35f);
        g.setGradientFill (juce::ColourGradient (face.brighter (0.3f), 0, top, face.darker (0.4f), 0, 66, false));
        g.fillRoundedRectangle (body, 4.0f);
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.drawRoundedRectangle (body, 4.0f, 1.0f);
        // Lamp.
        const auto lamp = juce::Rectangle<float> (14.0f, top + 8.0f, 12.0f, 6.0f);
        g.setColour (on ? Colour (0xffffe28a) : Colour (0xff3a2e1c));
        g.fillRoundedRectangle (lamp, 2.0f);
        if (on)
        {
            // The glow's 0x60 alpha lets the lamp show through a halo 3 pixels wider on each side.
            g.setColour (Colour (0x60ffd060));
            g.fillRoundedRectangle (lamp.expanded (3.0f), 4.0f);
        }
    });
}

bool write (const Image& image, const juce::File& folder, const char* name)
{
    juce::PNGImageFormat png;
    const auto file = folder.getChildFile (name);
    // JUCE's FileOutputStream writes after the end of an existing file, so the old file is removed
    // first to get a fresh PNG.
    file.deleteFile();
    juce::FileOutputStream out (file);
    // Gives false if the file could not be opened or the PNG encoding failed.
    return out.openedOk() && png.writeImageToStream (image, out);
}
} // namespace

int main (int argc, char** argv)
{
    // Keeps JUCE's GUI subsystem running for the whole program, which the font lookup and image
    // drawing use.
    juce::ScopedJuceInitialiser_GUI juce;
    // A folder given as an argument is resolved against the working directory; without one,
    // BROSSVANE_RESOURCES_DIR is used.
    const juce::File folder (argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                      : juce::File (BROSSVANE_RESOURCES_DIR));
    folder.createDirectory();

    // Every image is rendered here, before the first file is written.
    const std::pair<const char*, Image> images[] = {
        { "background.png", background() },
        { "Credit.png", credit() },
        { "PanelPush.png", panelPush() },
        { "TelkarLogo.png", logo() },
        { "Compact.png", compactBadge() },
        { "CircuitBG.png", circuitBoard() },
        { "Knurl-Shadow40.png", knurlShadow() },
        { "knob_med40.png", knob() },
        { "NumStrip.png", numberedRod() },
        { "RD-DB.png", drawbarCap (Colour (0xffc62b22), juce::Colours::black) },
        { "LG-DB.png", drawbarCap (Colour (0xfff1ead8), juce::Colours::black) },
        { "DG-DB.png", drawbarCap (Colour (0xff3b2d22), juce::Colours::white) },
        { "button.png", tabButton (Colour (0xffe8e2d2)) },
        { "buttonrd.png", tabButton (Colour (0xffc8342a)) },
        { "buttonbl.png", tabButton (Colour (0xff2f63b8)) },
    };
    // Stops at the first failed write and exits with 1; files written before that stay in place.
    for (const auto& [name, image] : images)
        if (! write (image, folder, name))
        {
            std::fprintf (stderr, "cannot write %s\n", name);
            return 1;
        }
    // Reports the image count (fifteen) and the typeface fontName picked, so a fallback font shows
    // up in the output.
    std::printf ("wrote %d images to %s (font %s)\n", (int) std::size (images), folder.getFullPathName().toRawUTF8(),
                 fontName().toRawUTF8());
    return 0;
}
