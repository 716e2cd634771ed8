// Draws the Duvon panel artwork and writes the PNGs into duvon/resources:
//   DuvonArtwork [resource folder] [--preview file.png]
// With --preview it also writes a picture of the whole editor as the program shows it.

#include "DuvonProcessor.h"
#include "editor/ArtControl.h"
#include "editor/DuvonEditor.h"
#include "DuvonPanelLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace
{
    const juce::Colour kText (kPanelTextColour);
    const juce::Colour kAccent (0xff5fd08a);       // lit value arcs and selector cells
    const juce::Colour kHeading (0xffe6c36a);      // section headings
    const juce::Colour kZoneFill (0xff15292c);
    const juce::Colour kZoneEdge (0xff2c4a4e);
    const juce::Colour kWell (0xff071012);         // grooves and the selector window

    // Panel text is bold unless asked otherwise, and every font is made through
    // ArtControl::makeFont.
    juce::Font font (float height, bool bold = true)
    {
        return ArtControl::makeFont (height, bold ? juce::Font::bold : juce::Font::plain);
    }

    //==========================================================================
    // Wave icons as the selectors name them: 0 sine, 1 saw up, 2 saw down, 3 triangle, 4 pulse.
    enum class Icon { sine, sawUp, sawDown, triangle, pulse };

    // Builds an open path inside r, meant for stroking; screen y grows downward, so t is the top
    // edge, b the bottom edge and m the middle line.
    juce::Path iconPath (Icon icon, juce::Rectangle<float> r)
    {
        juce::Path p;
        const float l = r.getX(), t = r.getY(), w = r.getWidth(), h = r.getHeight();
        const float b = t + h, m = t + h * 0.5f;

        switch (icon)
        {
            // Sixteen straight segments over one full period, starting at mid-height; subtracting
            // the sine makes the first half-cycle rise.
            case Icon::sine:
                p.startNewSubPath (l, m);
                for (int i = 1; i <= 16; ++i)
                {
                    const float x = (float) i / 16.0f;
                    p.lineTo (l + x * w, m - std::sin (x * juce::MathConstants<float>::twoPi) * h * 0.5f);
                }
                break;
            // A ramp from bottom-left to top-right, then a vertical drop at the right edge.
            case Icon::sawUp:
                p.startNewSubPath (l, b);
                p.lineTo (l + w, t);
                p.lineTo (l + w, b);
                break;
            // A vertical rise at the left edge, then a ramp down to the bottom right.
            case Icon::sawDown:
                p.startNewSubPath (l, b);
                p.lineTo (l, t);
                p.lineTo (l + w, b);
                break;
            case Icon::triangle:
                p.startNewSubPath (l, b);
                p.lineTo (l + w * 0.5f, t);
                p.lineTo (l + w, b);
                break;
            // High for the left half and low for the right half, starting and ending on the bottom
            // line.
            case Icon::pulse:
                p.startNewSubPath (l, b);
                p.lineTo (l, t);
                p.lineTo (l + w * 0.5f, t);
                p.lineTo (l + w * 0.5f, b);
                p.lineTo (l + w, b);
                break;
        }

        return p;
    }

    //==========================================================================
    juce::Image drawKnobStrip()
    {
        // Forty square frames of 44 pixels, stacked top to bottom in one 44 × 1760 image; frame f
        // occupies rows f × 44 to f × 44 + 43.
        constexpr int size = 44, frames = 40;
        juce::Image image (juce::Image::ARGB, size, size * frames, true);
        juce::Graphics g (image);

        // ±3π/4 radians; addCentredArc and the pointer below both measure angles clockwise from
        // straight up.
        const float start = -2.35619449f, end = 2.35619449f; // -135 to +135 degrees

        for (int f = 0; f < frames; ++f)
        {
            // setOrigin moves relative to the current origin, so the saved state restores it for
            // each frame; without it, frame f would land at the sum of all earlier offsets.
            juce::Graphics::ScopedSaveState save (g);
            g.setOrigin (0, f * size);

            const float c = size * 0.5f;
            // Frame f sits at f/39 of the 270° sweep: frame 0 at -135°, frame 39 at +135° and
            // frame 20 at about +3.5°.
            const float angle = start + (end - start) * (float) f / (float) (frames - 1);

            juce::Path track;
            // A radius of 18.5 with a 3.5 stroke reaches 20.25 from the centre at 22, so the track
            // stays inside the frame.
            track.addCentredArc (c, c, 18.5f, 18.5f, 0.0f, start, end, true);
            g.setColour (kWell);
            g.strokePath (track, juce::PathStrokeType (3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

            // Frame 0 is the minimum and shows no lit arc, only the dark track.
            if (f > 0)
            {
                juce::Path value;
                value.addCentredArc (c, c, 18.5f, 18.5f, 0.0f, start, angle, true);
                g.setColour (kAccent);
                g.strokePath (value, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }

            // Body: a shadow, a shaded cap and a thin rim.
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            // The shadow's radius is one pixel larger than the cap's, and its centre sits 0.5
            // pixel right and 1.5 pixels lower, so it shows mainly below the cap.
            g.fillEllipse (c - 14.0f, c - 13.0f, 29.0f, 29.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a5c5e), c - 8.0f, c - 10.0f,
                                                     juce::Colour (0xff182224), c + 8.0f, c + 12.0f, false));
            g.fillEllipse (c - 13.5f, c - 13.5f, 27.0f, 27.0f);
            g.setColour (juce::Colour (0xff6b8284));
            g.drawEllipse (c - 13.5f, c - 13.5f, 27.0f, 27.0f, 1.0f);

            // The unit direction of angle with y pointing down: 0 points straight up and +π/2
            // points right; the pointer runs from radius 4 to radius 12.
            const float sx = std::sin (angle), sy = -std::cos (angle);
            g.setColour (juce::Colour (0xfff2fff6));
            g.drawLine (c + sx * 4.0f, c + sy * 4.0f, c + sx * 12.0f, c + sy * 12.0f, 2.5f);
        }

        return image;
    }

    // Five cells, the one of the frame's wave index lit; the panel prints the waves above the cells.
    juce::Image drawSelectorStrip()
    {
        // Five 40 × 16 frames stacked into a 40 × 80 image; frame f lights cell f.
        constexpr int w = 40, h = 16, frames = 5;
        juce::Image image (juce::Image::ARGB, w, h * frames, true);
        juce::Graphics g (image);

        for (int f = 0; f < frames; ++f)
        {
            juce::Graphics::ScopedSaveState save (g);
            g.setOrigin (0, f * h);

            g.setColour (kWell);
            g.fillRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 3.0f);
            g.setColour (kZoneEdge.brighter (0.3f));
            g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 3.0f, 1.0f);

            for (int cell = 0; cell < frames; ++cell)
            {
                // Cells sit every 8 pixels from x 1.5 and are five pixels wide, so the last ends
                // at 38.5, inside the 40-pixel frame; legendIcons uses the same pitch and offset
                // to place each icon over its cell.
                const juce::Rectangle<float> r (cell * 8.0f + 1.5f, 3.0f, 5.0f, 10.0f);

                // The lit cell gets a faint glow one pixel larger on every side, while unlit cells
                // are drawn smaller, 4 × 6.
                if (cell == f)
                {
                    g.setColour (kAccent.withAlpha (0.35f));
                    g.fillRoundedRectangle (r.expanded (1.0f), 2.0f);
                    g.setColour (kAccent.brighter (0.4f));
                    g.fillRoundedRectangle (r, 1.5f);
                }
                else
                {
                    g.setColour (juce::Colour (0xff22383b));
                    g.fillRoundedRectangle (r.reduced (0.5f, 2.0f), 1.0f);
                }
            }
        }

        return image;
    }

    void drawThumb (juce::Graphics& g, juce::Rectangle<float> r, bool vertical)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffeaf6ee), r.getX(), r.getY(),
                                                 juce::Colour (0xff9fb8aa), r.getRight(), r.getBottom(), false));
        g.fillRoundedRectangle (r, 2.0f);
        g.setColour (juce::Colour (0xff31433d));
        g.drawRoundedRectangle (r.reduced (0.5f), 2.0f, 1.0f);

        // The grip line runs across the direction of travel: horizontal on a vertical thumb,
        // vertical on a horizontal one.
        if (vertical)
            g.fillRect (r.getX() + 2.0f, r.getCentreY() - 0.5f, r.getWidth() - 4.0f, 1.5f);
        else
            g.fillRect (r.getCentreX() - 0.5f, r.getY() + 2.0f, 1.5f, r.getHeight() - 4.0f);
    }

    juce::Image drawHorizontalSlider()
    {
        juce::Image image (juce::Image::ARGB, 67, 12, true);
        juce::Graphics g (image);

        // Thumb centres run from x 6.5 to 55.5.
        g.setColour (kWell);
        // The track spans x 4 to 57 at mid-height.
        g.fillRoundedRectangle (4.0f, 4.0f, 53.0f, 4.0f, 2.0f);
        g.setColour (kZoneEdge.brighter (0.4f));
        g.drawRoundedRectangle (4.0f, 4.0f, 53.0f, 4.0f, 2.0f, 0.8f);

        // The thumb is drawn at x 58 to 67, clear of the track.
        drawThumb (g, { 58.0f, 1.0f, 9.0f, 10.0f }, false);
        return image;
    }

    juce::Image drawVerticalSlider()
    {
        juce::Image image (juce::Image::ARGB, 23, 134, true);
        juce::Graphics g (image);

        // Thumb centres run from y 10 (top of the range) to 106; a tick every quarter, 0 longest.
        for (int i = 0; i <= 8; ++i)
        {
            // Nine ticks 12 pixels apart, from y 10 to 106, match the thumb's range; the middle
            // one (i 4, y 58) is longest and in text colour, the other even ones are 4 pixels and
            // the odd ones 2.5, and each is drawn at both the left and right edges.
            const float y = 10.0f + (float) i * 12.0f;
            const float len = i == 4 ? 6.0f : (i % 2 == 0 ? 4.0f : 2.5f);
            g.setColour (i == 4 ? kText : kZoneEdge.brighter (0.6f));
            g.fillRect (1.0f, y - 0.5f, len, 1.0f);
            g.fillRect (19.0f - len, y - 0.5f, len, 1.0f);
        }

        g.setColour (kWell);
        g.fillRoundedRectangle (8.0f, 6.0f, 4.0f, 104.0f, 2.0f);
        g.setColour (kZoneEdge.brighter (0.4f));
        g.drawRoundedRectangle (8.0f, 6.0f, 4.0f, 104.0f, 2.0f, 0.8f);

        // The thumb occupies y 118 to 134, below the track, which ends at y 110.
        drawThumb (g, { 4.0f, 118.0f, 14.0f, 16.0f }, true);
        return image;
    }

    //==========================================================================
    juce::Colour inkColour (DuvonLayout::Ink ink)
    {
        // Ink::text and any value not listed give plain panel text.
        switch (ink)
        {
            case DuvonLayout::Ink::heading: return kHeading;
            case DuvonLayout::Ink::scale:   return kText.withAlpha (0.8f);
            case DuvonLayout::Ink::text:    break;
        }
        return kText;
    }

    // A zone's outline runs through the centres of its corner pixels.
    void zone (juce::Graphics& g, const DuvonLayout::Zone& z)
    {
        juce::Path outline;
        for (size_t i = 0; i < z.corners.size(); ++i)
        {
            // Corners are integer pixel coordinates; the 0.5 offset puts the 1-pixel stroke on
            // pixel centres, so it covers whole pixels.
            const juce::Point<float> centre ((float) z.corners[i].x + 0.5f, (float) z.corners[i].y + 0.5f);
            if (i == 0)
                outline.startNewSubPath (centre);
            else
                outline.lineTo (centre);
        }
        outline.closeSubPath();
        // Corners are rounded with radius 5 after the path is closed; the fill goes first so the
        // edge stroke lies on top.
        outline = outline.createPathWithRoundedCorners (5.0f);

        g.setColour (kZoneFill);
        g.fillPath (outline);
        g.setColour (kZoneEdge);
        g.strokePath (outline, juce::PathStrokeType (1.0f));
    }

    // One wave icon over each cell of a selector.
    void legendIcons (juce::Graphics& g, const DuvonLayout::Legend& l)
    {
        // l.row indexes the control table, and the icons start at that control's x, matching the
        // selector strip's 8-pixel cells.
        const auto& c = kControlTable[(size_t) l.row];
        const Icon osc[] { Icon::sine, Icon::sawUp, Icon::sawDown, Icon::triangle, Icon::pulse };
        // The same shapes, with the two saws swapped at positions 1 and 2.
        const Icon lfo[] { Icon::sine, Icon::sawDown, Icon::sawUp, Icon::triangle, Icon::pulse };

        g.setColour (kText);
        for (int i = 0; i < 5; ++i)
        {
            // 5 of the cell's 8 pixels, so neighbouring saws keep a clear gap between their edges.
            const juce::Rectangle<float> r ((float) c.x + (float) i * 8.0f + 1.5f, (float) l.iconY, 5.0f,
                                            (float) DuvonLayout::kIconHeight);
            // The lfoOrder flag chooses which of the two orders is drawn.
            g.strokePath (iconPath (l.lfoOrder ? lfo[i] : osc[i], r),
                          juce::PathStrokeType (1.1f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
        }
    }

    juce::Image drawBackground()
    {
        // A 740 × 345 backdrop with a vertical gradient from the lighter top to the darker bottom.
        juce::Image image (juce::Image::ARGB, 740, 345, true);
        juce::Graphics g (image);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1b3034), 0.0f, 0.0f,
                                                 juce::Colour (0xff0c1719), 0.0f, 345.0f, false));
        g.fillAll();

        // The draw order sets the layering: zones, then rules in the edge colour, then icons, then
        // captions on top.
        for (const auto& z : DuvonLayout::zones())
            zone (g, z);
        g.setColour (kZoneEdge);
        for (const auto& r : DuvonLayout::rules())
            g.fillRect (r);

        for (const auto& l : DuvonLayout::legends())
            legendIcons (g, l);

        for (const auto& c : DuvonLayout::captions())
        {
            g.setColour (inkColour (c.ink));
            g.setFont (font (c.size));
            // One line, shrunk horizontally no further than kMinimumTextScale;
            // PanelCheck::textArea fits text the same way, so the layout check sees the positions
            // drawn here.
            g.drawFittedText (c.text, c.box, c.just, 1, DuvonLayout::kMinimumTextScale);
        }

        return image;
    }

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        // Removed first because FileOutputStream appends to an existing file, which would leave
        // old bytes after the new image.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        // Returns false if the file could not be opened or encoding failed; the stream flushes and
        // closes when out goes out of scope.
        return out.openedOk() && png.writeImageToStream (image, out);
    }

    // The editor at its starting size with the factory's first program.
    bool writePreview (const juce::File& file)
    {
        DuvonProcessor processor;
        // A snapshot of the editor's whole local bounds at scale 1.0, with child components
        // included.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        return writePng (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), file);
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;

    // A build-time default folder, replaced by any plain argument.
    juce::File folder (DUVON_RESOURCE_FOLDER);
    juce::File preview;

    // Any argument other than --preview with a value becomes the folder, so the last one wins; a
    // trailing --preview with nothing after it is taken as a folder name.
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);

        if (arg == "--preview" && i + 1 < argc)
            preview = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else
            folder = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
    }

    // Every image is drawn before any file is written.
    const std::pair<const char*, juce::Image> images[] {
        { "Duvon_background.png", drawBackground() },
        { "Duvon_knob_med.png", drawKnobStrip() },
        { "Duvon_knob_sm.png", drawSelectorStrip() },
        { "Duvon_hslider_med.png", drawHorizontalSlider() },
        { "Duvon_vslider_med.png", drawVerticalSlider() },
    };

    for (const auto& [name, image] : images)
    {
        // Stops at the first file that fails; files already written stay in place.
        if (! writePng (image, folder.getChildFile (name)))
        {
            std::fprintf (stderr, "cannot write %s\n", folder.getChildFile (name).getFullPathName().toRawUTF8());
            return 1;
        }
    }

    // The preview is written only after every PNG has been written successfully.
    if (preview != juce::File() && ! writePreview (preview))
        return 1;

    return 0;
}
