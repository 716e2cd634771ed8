/*
 * Checks the embedded artwork the panel's controls draw from. Each named resource must decode to
 * the expected width and height, and its film strip must split into whole frames whose first and
 * last frames differ. Every image named in the control table must decode with the table's width
 * and a height divisible by its frame count. The panel font must render visible text. Two further
 * names must load as invalid images.
 */
#include "editor/ArtControl.h"
#include "editor/MirelControlTable.h"
#include "editor/MirelFont.h"

#include <gtest/gtest.h>

// The embedded artwork: sizes and frame layouts the controls rely on.
TEST (MirelArtwork, EveryImageHasItsSizeAndFrames)
{
    // frames is the number of equal-height states stacked vertically, so height / frames gives one
    // frame, e.g. 1708 / 61 = 28 pixels for the small knob.
    struct Case { const char* name; int width, height, frames; };
    const Case cases[] = {
        { "Def2_background_png", 800, 600, 1 },
        { "Def2_OScilBG_png", 90, 90, 1 },
        { "Def2_OscilGrid_png", 90, 90, 1 },
        { "Def2_OscilRing_png", 90, 90, 1 },
        { "Def2_knob_sm_png", 28, 1708, 61 },
        { "default_knob_sm_png", 28, 1708, 61 },
        { "default_Knob60_png", 60, 3660, 61 },
        { "default_VernierInner_png", 60, 3660, 61 },
        { "default_VernierTop_png", 90, 2790, 31 },
        { "default_VernierBottom_png", 90, 2790, 31 },
        { "default_Meter_png", 84, 5124, 61 },
        { "default_MeterLower_png", 84, 5124, 61 },
        { "default_TinyKnob_png", 20, 1220, 61 },
        { "default_Bslider_png", 25, 72, 1 },
        { "default_xslider_png", 25, 72, 1 },
        { "default_buttonTiny_png", 12, 16, 2 },
        { "default_TinyLED_png", 8, 16, 2 },
    };
    for (auto& c : cases)
    {
        const auto image = ArtControl::loadResourceImage (c.name);
        ASSERT_TRUE (image.isValid()) << c.name;
        EXPECT_EQ (image.getWidth(), c.width) << c.name;
        EXPECT_EQ (image.getHeight(), c.height) << c.name;
        // A remainder would mean the strip cannot be cut into equal frames.
        EXPECT_EQ (image.getHeight() % c.frames, 0) << c.name;

        // Frames differ from one another: a strip whose frames all look alike shows no state.
        if (c.frames > 1)
        {
            // Only the first and last frames are compared, and more than three differing pixels
            // are required, so a strip of near-identical frames fails.
            const int fh = c.height / c.frames;
            const auto first = image.getClippedImage ({ 0, 0, c.width, fh });
            const auto last = image.getClippedImage ({ 0, (c.frames - 1) * fh, c.width, fh });
            int differing = 0;
            for (int y = 0; y < fh; ++y)
                for (int x = 0; x < c.width; ++x)
                    differing += first.getPixelAt (x, y) != last.getPixelAt (x, y) ? 1 : 0;
            EXPECT_GT (differing, 3) << c.name;
        }
    }
    // An unknown name must give an invalid image, not a valid empty one.
    EXPECT_FALSE (ArtControl::loadResourceImage ("no_such_png").isValid());
    EXPECT_FALSE (ArtControl::loadResourceImage ("factory_csv").isValid());
}

TEST (MirelArtwork, TableStripsDecodeWithWholeFrames)
{
    // Rows with no image name are skipped; every other row's strip must decode, cut into its row's
    // frame count and match the row's width.
    for (auto& r : kControlTable)
    {
        if (juce::String (r.imageName).isEmpty())
            continue;
        const auto image = ArtControl::loadResourceImage (r.imageName);
        ASSERT_TRUE (image.isValid()) << r.imageName;
        EXPECT_EQ (image.getHeight() % r.frames, 0) << r.imageName;
        EXPECT_EQ (image.getWidth(), r.width) << r.imageName;
    }
}

TEST (MirelArtwork, PanelTextDrawsWithTheInstalledFonts)
{
    // Without Arial the panel falls back to a face that exists, so text has pixels.
    EXPECT_TRUE (juce::Font::findAllTypefaceNames().contains (mirelFontName())
                 || mirelFontName() == juce::Font::getDefaultSansSerifFontName());
    // The image is cleared to transparent, so only the drawn text adds alpha.
    juce::Image img (juce::Image::ARGB, 80, 20, true);
    {
        // The Graphics lives in its own scope so it is destroyed, and drawing finished, before the
        // pixels are read.
        juce::Graphics g (img);
        g.setColour (juce::Colours::white);
        g.setFont (mirelFont (11.0f, true));
        g.drawText ("001 Pad", img.getBounds(), juce::Justification::centredLeft);
    }
    // Counts pixels more than half opaque; over 20 of them shows the text really rendered.
    int lit = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x)
            lit += img.getPixelAt (x, y).getAlpha() > 0x80 ? 1 : 0;
    EXPECT_GT (lit, 20);
}
