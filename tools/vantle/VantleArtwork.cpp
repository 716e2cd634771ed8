// Draws the Vantle panel artwork (background and control strips) and writes the PNGs.
// Usage: VantleArtwork <output folder>
// The drawing is deterministic, so running it again reproduces the committed files.

#include "editor/ArtControl.h"
#include "editor/ControlTable.h"
#include "VantlePanelLayout.h"

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdio>

namespace
{
using namespace VantleLayout;

constexpr float kPi = 3.14159265358979f;
// Frames cover positions 0 to 1 in steps of 1/60; frame 30 is exactly mid travel.
constexpr int kKnobFrames = 61;
// Each frame is a 40 x 40 square, so a knob or slider strip is 40 wide and 40 * 61 = 2440 tall.
constexpr int kFrame = 40;

const juce::Colour kPanel { 0xff25292e };
const juce::Colour kPanelLight { 0xff30353b };
const juce::Colour kSectionFill { 0xff2c3137 };
const juce::Colour kSectionEdge { 0xff4d555e };
const juce::Colour kCaption { 0xffe4e6e8 };
// kTitle also lights the knob arcs and slider tracks, so titles and lit scales share one accent
// colour.
const juce::Colour kTitle { 0xff9adf8a };
const juce::Colour kLcd { 0xff8fcf80 };
const juce::Colour kLcdEdge { 0xff123012 };

// All text goes through ArtControl::makeFont; main prints the typeface this yields.
juce::Font font (float height, bool bold)
{
    return ArtControl::makeFont (height, bold);
}

// The file is deleted first because juce::FileOutputStream appends to an existing file. The result
// is false if the stream fails to open or the PNG write fails.
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out);
}

// ---------------------------------------------------------------- control strips

void drawScaleArc (juce::Graphics& g, juce::Point<float> c, float radius, float position)
{
    // In JUCE arc angles run clockwise from 12 o'clock, so the scale spans 270 degrees from -135
    // to +135, with the gap at the bottom.
    const float start = -0.75f * kPi, end = 0.75f * kPi;
    juce::Path track;
    track.addCentredArc (c.x, c.y, radius, radius, 0.0f, start, end, true);
    g.setColour (juce::Colour (0xff14171a));
    g.strokePath (track, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // At position 0 only the dark track is drawn, with no empty lit arc.
    if (position > 0.0f)
    {
        juce::Path lit;
        // The lit arc ends at start + 1.5π * position; for example, position 0.5 ends at angle 0,
        // straight up.
        lit.addCentredArc (c.x, c.y, radius, radius, 0.0f, start, start + (end - start) * position, true);
        g.setColour (kTitle);
        g.strokePath (lit, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

juce::Image knobStrip (float capRadius, juce::Colour cap, juce::Colour pointer)
{
    // The last argument clears the image, so everything outside the drawn shapes stays
    // transparent.
    juce::Image strip (juce::Image::ARGB, kFrame, kFrame * kKnobFrames, true);
    juce::Graphics g (strip);
    for (int f = 0; f < kKnobFrames; ++f)
    {
        const float position = (float) f / (float) (kKnobFrames - 1);
        // The centre sits at (20, 20) inside frame f, which starts f * 40 pixels down the strip.
        const juce::Point<float> c (20.0f, 20.0f + (float) (f * kFrame));
        drawScaleArc (g, c, capRadius + 4.0f, position);

        // A shadow disc offset 1 px right and 2 px down is drawn under the cap.
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillEllipse (c.x - capRadius + 1.0f, c.y - capRadius + 2.0f, capRadius * 2.0f, capRadius * 2.0f);
        g.setGradientFill (juce::ColourGradient (cap.brighter (0.6f), c.x - capRadius, c.y - capRadius,
                                                 cap.darker (0.6f), c.x + capRadius, c.y + capRadius, false));
        g.fillEllipse (c.x - capRadius, c.y - capRadius, capRadius * 2.0f, capRadius * 2.0f);
        g.setColour (cap.darker (1.2f));
        g.drawEllipse (c.x - capRadius, c.y - capRadius, capRadius * 2.0f, capRadius * 2.0f, 1.0f);
        // A flat disc at 72% of the radius covers the gradient, leaving it visible only as a ring.
        const float inner = capRadius * 0.72f;
        g.setColour (cap);
        g.fillEllipse (c.x - inner, c.y - inner, inner * 2.0f, inner * 2.0f);

        // The same angle formula as the lit arc's end, so the pointer lines up with the end of the
        // arc in every frame.
        const float angle = -0.75f * kPi + 1.5f * kPi * position;
        // sin and -cos make angle 0 point up, because screen y grows downward.
        const juce::Point<float> dir (std::sin (angle), -std::cos (angle));
        g.setColour (pointer);
        // The pointer runs from a quarter of the radius out to 1.5 px inside the cap's edge.
        g.drawLine ({ c + dir * (capRadius * 0.25f), c + dir * (capRadius - 1.5f) }, 2.2f);
    }
    return strip;
}

juce::Image sliderStrip (bool vertical)
{
    // Uses the same 40 x 2440 layout as the knob strip, so sliders have 61 frames too.
    juce::Image strip (juce::Image::ARGB, kFrame, kFrame * kKnobFrames, true);
    juce::Graphics g (strip);
    // The cap travels between 7 and 33 px within the frame, a span of 26 px.
    const float lo = 7.0f, hi = 33.0f;
    for (int f = 0; f < kKnobFrames; ++f)
    {
        const float position = (float) f / (float) (kKnobFrames - 1);
        const float top = (float) (f * kFrame);
        juce::Rectangle<float> slot = vertical ? juce::Rectangle<float> (18.0f, top + 4.0f, 4.0f, 32.0f)
                                               : juce::Rectangle<float> (4.0f, top + 18.0f, 32.0f, 4.0f);
        // Five ticks at t = 0..4 land at 7, 13.5, 20, 26.5 and 33, the ends and quarters of the
        // travel, beside the slot.
        for (int t = 0; t <= 4; ++t)
        {
            const float p = lo + (hi - lo) * (float) t / 4.0f;
            g.setColour (juce::Colour (0xff8a9098));
            if (vertical)
                g.fillRect (juce::Rectangle<float> (9.0f, top + p - 0.5f, 5.0f, 1.0f));
            else
                g.fillRect (juce::Rectangle<float> (p - 0.5f, top + 9.0f, 1.0f, 5.0f));
        }
        g.setColour (juce::Colour (0xff0e1012));
        g.fillRoundedRectangle (slot, 2.0f);
        // A vertical slider runs from the bottom (33) at position 0 to the top (7) at 1; a
        // horizontal one runs from left to right.
        const float along = vertical ? hi - (hi - lo) * position : lo + (hi - lo) * position;
        // The vertical lit track fills from the cap down to the bottom, with height hi - along;
        // the horizontal one fills from the left end to the cap. Both are empty at position 0.
        juce::Rectangle<float> lit = vertical ? juce::Rectangle<float> (19.0f, top + along, 2.0f, top + hi - (top + along))
                                              : juce::Rectangle<float> (lo, top + 19.0f, along - lo, 2.0f);
        g.setColour (kTitle.withAlpha (0.85f));
        g.fillRect (lit);

        // The 18 x 8 cap (8 x 18 when horizontal) is centred on along.
        juce::Rectangle<float> capBox = vertical ? juce::Rectangle<float> (11.0f, top + along - 4.0f, 18.0f, 8.0f)
                                                 : juce::Rectangle<float> (along - 4.0f, top + 11.0f, 8.0f, 18.0f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRoundedRectangle (capBox.translated (1.0f, 1.5f), 1.5f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe8e8e8), capBox.getX(), capBox.getY(),
                                                 juce::Colour (0xff8c8c8c), capBox.getRight(), capBox.getBottom(), false));
        g.fillRoundedRectangle (capBox, 1.5f);
        g.setColour (juce::Colour (0xff202020));
        // A dark line across the cap at along marks the exact position.
        if (vertical)
            g.fillRect (juce::Rectangle<float> (capBox.getX() + 1.0f, top + along - 0.5f, capBox.getWidth() - 2.0f, 1.0f));
        else
            g.fillRect (juce::Rectangle<float> (along - 0.5f, capBox.getY() + 1.0f, 1.0f, capBox.getHeight() - 2.0f));
    }
    return strip;
}

juce::Image buttonStrip()
{
    // Two 48-px frames, 22 wide: frame 0 is off and frame 1 is on.
    juce::Image strip (juce::Image::ARGB, 22, 96, true);
    juce::Graphics g (strip);
    for (int f = 0; f < 2; ++f)
    {
        const bool on = f == 1;
        const float top = (float) (f * 48);
        g.setColour (juce::Colour (0xff121416));
        g.fillRoundedRectangle (1.0f, top + 1.0f, 20.0f, 46.0f, 3.0f);
        g.setColour (juce::Colour (0xff5a626b));
        g.drawRoundedRectangle (1.0f, top + 1.0f, 20.0f, 46.0f, 3.0f, 1.0f);

        // The lamp at the top reads at a glance: bright green when on, dark when off.
        const juce::Colour lamp = on ? juce::Colour (0xff6dff4a) : juce::Colour (0xff1d3119);
        if (on)
        {
            g.setColour (lamp.withAlpha (0.35f));
            g.fillEllipse (4.0f, top + 3.0f, 14.0f, 14.0f);
        }
        g.setColour (lamp);
        g.fillEllipse (7.0f, top + 6.0f, 8.0f, 8.0f);
        g.setColour (juce::Colours::black);
        g.drawEllipse (7.0f, top + 6.0f, 8.0f, 8.0f, 0.8f);

        // Lever: up when on, down when off.
        juce::Rectangle<float> lever (5.0f, top + (on ? 19.0f : 30.0f), 12.0f, 14.0f);
        // This dark well spans y 18..45, covering both lever positions: 19..33 when on and 30..44
        // when off.
        g.setColour (juce::Colour (0xff050607));
        g.fillRoundedRectangle (4.0f, top + 18.0f, 14.0f, 27.0f, 2.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff0f0f0), lever.getX(), lever.getY(),
                                                 juce::Colour (0xff9a9a9a), lever.getRight(), lever.getBottom(), false));
        g.fillRoundedRectangle (lever, 2.0f);
        g.setColour (juce::Colour (0xff404040));
        for (int i = 0; i < 3; ++i)
            g.fillRect (juce::Rectangle<float> (7.0f, lever.getY() + 4.0f + (float) i * 3.0f, 8.0f, 1.0f));
    }
    return strip;
}

// Transparent over its knob: only a small lamp at the top right corner, lit when the
// envelope works in the normal (upward) direction.
juce::Image polarityStrip()
{
    // Two 50-px frames, 54 wide: frame 0 is the dark lamp and frame 1 the lit one.
    juce::Image strip (juce::Image::ARGB, 54, 100, true);
    juce::Graphics g (strip);
    for (int f = 0; f < 2; ++f)
    {
        const float top = (float) (f * 50);
        // The lamp is centred 5 px in from the right and top edges of each frame.
        const juce::Point<float> c (49.0f, top + 5.0f);
        const juce::Colour lamp = f == 1 ? juce::Colour (0xffffb02e) : juce::Colour (0xff3a2a12);
        if (f == 1)
        {
            g.setColour (lamp.withAlpha (0.35f));
            g.fillEllipse (c.x - 5.0f, c.y - 5.0f, 10.0f, 10.0f);
        }
        g.setColour (juce::Colours::black);
        g.fillEllipse (c.x - 3.5f, c.y - 3.5f, 7.0f, 7.0f);
        g.setColour (lamp);
        g.fillEllipse (c.x - 2.7f, c.y - 2.7f, 5.4f, 5.4f);
    }
    return strip;
}

// Partly transparent over the coloured disc the control paints first: a bezel, a
// tinted glass when dark, a bright centre when lit.
juce::Image stepLampStrip()
{
    // Two 20-px frames: frame 0 is dark glass and frame 1 is lit.
    juce::Image strip (juce::Image::ARGB, 20, 40, true);
    juce::Graphics g (strip);
    for (int f = 0; f < 2; ++f)
    {
        const float top = (float) (f * 20);
        juce::Rectangle<float> disc (2.5f, top + 2.5f, 15.0f, 15.0f);
        g.setColour (juce::Colour (0xff6b737c));
        g.drawEllipse (disc.expanded (0.7f), 1.6f);
        if (f == 0)
        {
            g.setColour (juce::Colours::black.withAlpha (0.45f));
            g.fillEllipse (disc);
        }
        else
        {
            // A radial gradient (last argument true) centred on the disc centre (10, top + 10),
            // fading to transparent at radius 7.5, the disc's own radius.
            juce::ColourGradient glow (juce::Colours::white.withAlpha (0.95f), 10.0f, top + 10.0f,
                                       juce::Colours::white.withAlpha (0.0f), 10.0f + 7.5f, top + 10.0f, true);
            g.setGradientFill (glow);
            g.fillEllipse (disc);
        }
        g.setColour (juce::Colours::white.withAlpha (0.45f));
        // A small highlight toward the upper left, drawn in both frames.
        g.fillEllipse (6.0f, top + 5.0f, 4.0f, 3.0f);
    }
    return strip;
}

// ---------------------------------------------------------------- background

void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, float height,
               bool bold, juce::Colour colour, juce::Justification just = juce::Justification::centred)
{
    g.setColour (colour);
    g.setFont (font (height, bold));
    // Text is kept on one line; drawFittedText may squash it horizontally, down to
    // kMinimumTextScale, to fit the box.
    g.drawFittedText (text, box, just, 1, kMinimumTextScale);
}

juce::Image background()
{
    // 550 x 437, the same size as the preview image in main.
    juce::Image image (juce::Image::ARGB, 550, 437, true);
    juce::Graphics g (image);
    // A vertical gradient, lighter at the top.
    g.setGradientFill (juce::ColourGradient (kPanelLight, 0.0f, 0.0f, kPanel, 0.0f, 437.0f, false));
    g.fillAll();

    for (const auto& s : kSections)
    {
        juce::Rectangle<float> box ((float) s.x, (float) s.y, (float) s.w, (float) s.h);
        g.setColour (kSectionFill);
        g.fillRoundedRectangle (box, 5.0f);
        g.setColour (kSectionEdge);
        // The edge is inset by kFrameInset inside the filled box.
        g.drawRoundedRectangle (box.reduced (kFrameInset), 5.0f, kFrameLine);
        const juce::Rectangle<int> title (s.tx, s.ty, s.tw, s.th);
        if (s.verticalTitle)
        {
            // Read bottom to top, centred in the title box.
            juce::Graphics::ScopedSaveState save (g);
            const auto c = title.toFloat().getCentre();
            // A rotation of -π/2 about the title centre turns the text counter-clockwise.
            g.addTransform (juce::AffineTransform::rotation (-kPi / 2.0f, c.x, c.y));
            // Rotation swaps width and height, so the box is rebuilt th wide and tw tall around
            // the same centre; after the transform it covers the original title box.
            const juce::Rectangle<int> turned (juce::roundToInt (c.x - (float) s.th / 2.0f),
                                               juce::roundToInt (c.y - (float) s.tw / 2.0f), s.th, s.tw);
            drawText (g, s.title, turned, kTitleSize, true, kTitle);
        }
        else
        {
            drawText (g, s.title, title, kTitleSize, true, kTitle, juce::Justification::centredLeft);
        }
    }

    // List boxes: the controls draw their choice text into these.
    for (const auto& c : kControlTable)
    {
        // Only controls of kind "list" get a display box.
        if (juce::String (c.kind) != "list")
            continue;
        // The box sits 13 px below the control's top, 3 px in on each side, and is 16 px tall.
        juce::Rectangle<float> lcd ((float) c.x + 3.0f, (float) c.y + 13.0f, (float) c.width - 6.0f, 16.0f);
        lcd = lcd.reduced (0.5f, 0.0f);
        g.setColour (kLcdEdge);
        g.fillRoundedRectangle (lcd.expanded (1.0f), 3.0f);
        g.setGradientFill (juce::ColourGradient (kLcd.brighter (0.2f), 0.0f, lcd.getY(), kLcd.darker (0.15f), 0.0f,
                                                 lcd.getBottom(), false));
        g.fillRoundedRectangle (lcd, 2.5f);
        // A small mark says the box opens a menu.
        juce::Path arrow;
        // The downward-pointing triangle sits 6 px in from the box's right edge, centred
        // vertically.
        const float ax = lcd.getRight() - 6.0f, ay = lcd.getCentreY();
        arrow.addTriangle (ax - 2.5f, ay - 1.5f, ax + 2.5f, ay - 1.5f, ax, ay + 2.0f);
        g.setColour (kLcdEdge.withAlpha (0.6f));
        g.fillPath (arrow);
    }

    for (const auto& cap : kCaptions)
    {
        // cap.row must index kControlTable; the caption box is offset from that control by dx and
        // dy.
        const auto& c = kControlTable[(size_t) cap.row];
        const juce::Rectangle<int> box (c.x + cap.dx, c.y + cap.dy, cap.w, cap.h);
        drawText (g, cap.text, box, kCaptionSize, true, kCaption, captionJustification (cap, c.kind));
    }

    for (const auto& c : kFreeCaptions)
        drawText (g, c.text, { c.x, c.y, c.w, c.h }, c.size, true, c.ink == Ink::title ? kTitle : kCaption, c.just);

    // Step numbers under the step lamps.
    for (int i = 0; i < kNumStepLamps; ++i)
    {
        // Step lamps occupy kNumStepLamps consecutive table rows starting at kFirstStepLampRow.
        const auto& lamp = kControlTable[(size_t) (kFirstStepLampRow + i)];
        // Numbers are 1-based, drawn in a 10-px strip starting 20 px below the lamp's top.
        drawText (g, juce::String (i + 1), { lamp.x, lamp.y + 20, lamp.width, 10 }, kCaptionSize, true, kCaption);
    }

    // Badge under the version label.
    const auto& label = kControlTable[65];
    // The badge fills the box of table row 65.
    g.setColour (juce::Colour (0xffa9b0b6));
    g.fillRoundedRectangle (juce::Rectangle<int> (label.x, label.y, label.width, label.height).toFloat(), 3.0f);
    return image;
}
} // namespace

int main (int argc, char** argv)
{
    // JUCE is initialised before any font or image work.
    juce::ScopedJuceInitialiser_GUI init;
    // Exit code 2 means a usage error; 1 means a failed write.
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: VantleArtwork <output folder>\n");
        return 2;
    }
    // A relative folder argument is resolved against the current working directory.
    const juce::File out (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // The result is not checked; if the folder cannot be made, the first writePng fails.
    out.createDirectory();

    // Every image is drawn when this array is built. The preview code relies on outputs[0] being
    // the background.
    const struct
    {
        const char* file;
        juce::Image image;
    } outputs[] = {
        { "Vantle_background.png", background() },
        { "Vantle_knob_med.png", knobStrip (12.5f, juce::Colour (0xff3c4046), juce::Colour (0xfff2f2f2)) },
        { "Vantle_knob_sm.png", knobStrip (10.0f, juce::Colour (0xff5a3030), juce::Colour (0xffffe0c0)) },
        { "Vantle_vslider_med.png", sliderStrip (true) },
        { "Vantle_hslider_med.png", sliderStrip (false) },
        { "Vantle_button.png", buttonStrip() },
        { "Vantle_led.png", polarityStrip() },
        { "Vantle_led2.png", stepLampStrip() },
    };

    for (const auto& o : outputs)
    {
        // Writing stops at the first failure; files already written stay on disk.
        if (! writePng (o.image, out.getChildFile (o.file)))
        {
            std::fprintf (stderr, "cannot write %s\n", o.file);
            return 1;
        }
    }
    // The preview is made only when the second argument is exactly "--preview".
    if (argc > 2 && juce::String (argv[2]) == "--preview")
    {
        // Controls at mid travel over the background, to judge the layout by eye.
        juce::Image preview (juce::Image::ARGB, 550, 437, true);
        juce::Graphics g (preview);
        g.drawImageAt (outputs[0].image, 0, 0);
        for (const auto& c : kControlTable)
        {
            const juce::String kind (c.kind), name (c.imageName);
            for (const auto& o : outputs)
            {
                // A control matches an output when its imageName equals the file name with dots
                // made underscores; for example, "Vantle_knob_med.png" matches
                // "Vantle_knob_med_png".
                if (name.isEmpty() || juce::String (o.file).replace (".", "_") != name)
                    continue;
                // Frame height comes from the image height and the control's frame count; for
                // example, 2440 / 61 = 40 for a knob.
                const int frameHeight = o.image.getHeight() / c.frames;
                // Knobs show the middle frame (61 / 2 = 30, position 0.5); every other kind shows
                // frame 1, the lit or on frame.
                const int frame = kind == "knob" ? c.frames / 2 : 1;
                if (kind == "step")
                {
                    // The step lamp strip is partly transparent, so a coloured disc is painted
                    // under it first: hue 0.3 for the kStep1Row lamp and 0 for the others.
                    g.setColour (juce::Colour::fromHSV (c.parameterRow == kStep1Row ? 0.3f : 0.0f, 1.0f, 0.7f, 1.0f));
                    g.fillEllipse (2.5f + (float) c.x, 2.5f + (float) c.y, (float) c.width - 5.0f, (float) c.height - 5.0f);
                }
                // The chosen frame is scaled into the control's box.
                g.drawImage (o.image, c.x, c.y, c.width, c.height, 0, frame * frameHeight, o.image.getWidth(), frameHeight);
            }
        }
        // A failure to write the preview is not reported.
        writePng (preview, out.getChildFile ("preview.png"));
    }
    std::printf ("wrote %d images to %s (font %s)\n", (int) std::size (outputs),
                 out.getFullPathName().toRawUTF8(), ArtControl::makeFont (10.0f, false).getTypefaceName().toRawUTF8());
    return 0;
}
