/*
 * Checks the embedded artwork against the geometry the control table assumes. It verifies image
 * sizes and frame counts, that neighbouring frames differ, and that missing names give invalid
 * images. It also checks that lookups by String and by literal share cached pixels, that the
 * strips are transparent around their drawing, that slider thumbs and grooves are opaque where the
 * table places them, and that the chosen text face is installed.
 */
#include "DuvonProcessor.h"
#include "editor/ArtControl.h"

#include <gtest/gtest.h>

namespace
{
    // Compares frames a and b row by row across the full width and returns at the first differing
    // pixel.
    bool framesDiffer (const juce::Image& image, int frameHeight, int a, int b)
    {
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, a * frameHeight + y) != image.getPixelAt (x, b * frameHeight + y))
                    return true;
        return false;
    }
}

TEST (DuvonArtwork, ImagesHaveTheirSizesAndFrames)
{
    struct Case { const char* name; int width, height, frames; };
    const Case cases[] {
        { "Duvon_background_png", 740, 345, 1 },
        { "Duvon_knob_med_png", 44, 1760, 40 },
        { "Duvon_knob_sm_png", 40, 80, 5 },
        { "Duvon_hslider_med_png", 67, 12, 1 },
        { "Duvon_vslider_med_png", 23, 134, 1 },
    };

    for (const auto& c : cases)
    {
        // Each case asserts validity before checking anything else, because a null image would
        // make the size and frame checks meaningless.
        const auto image = ArtControl::loadImage (c.name);
        ASSERT_TRUE (image.isValid()) << c.name;
        EXPECT_EQ (image.getWidth(), c.width) << c.name;
        EXPECT_EQ (image.getHeight(), c.height) << c.name;

        // Every frame of a strip looks different from its neighbour.
        const int frameHeight = c.height / c.frames;
        for (int f = 1; f < c.frames; ++f)
            EXPECT_TRUE (framesDiffer (image, frameHeight, f - 1, f)) << c.name << " frame " << f;
    }

    // Both an unknown name and an empty name must produce an invalid image rather than fail.
    EXPECT_FALSE (ArtControl::loadImage ("Duvon_missing_png").isValid());
    EXPECT_FALSE (ArtControl::loadImage ({}).isValid());

    // A name held in a juce::String finds the same cached image as the literal.
    EXPECT_EQ (ArtControl::loadImage (juce::String ("Duvon_knob_sm_png")).getPixelData(),
               ArtControl::loadImage ("Duvon_knob_sm_png").getPixelData());

    // The strips are see-through outside their drawing, so the panel shows around them.
    EXPECT_EQ (ArtControl::loadImage ("Duvon_knob_med_png").getPixelAt (0, 0).getAlpha(), 0);
    // Column 22 is the rightmost column of the 23-wide vertical slider image.
    EXPECT_EQ (ArtControl::loadImage ("Duvon_vslider_med_png").getPixelAt (22, 0).getAlpha(), 0);
}

TEST (DuvonArtwork, SliderThumbsSitWhereTheTableSays)
{
    // Thumb rectangles are opaque in their middles; the tracks' groove runs along the travel.
    const auto v = ArtControl::loadImage ("Duvon_vslider_med_png");
    const auto h = ArtControl::loadImage ("Duvon_hslider_med_png");
    // (11, 122) lies inside the vertical thumb at (4, 118) sized 14 x 16, and (60, 6) lies inside
    // the horizontal thumb at (58, 1) sized 9 x 10.
    EXPECT_EQ (v.getPixelAt (4 + 7, 118 + 4).getAlpha(), 255);
    EXPECT_EQ (h.getPixelAt (58 + 2, 1 + 5).getAlpha(), 255);
    // These points sit on the grooves along each track's travel.
    EXPECT_GT (v.getPixelAt (10, 58).getAlpha(), 200);
    EXPECT_GT (h.getPixelAt (30, 6).getAlpha(), 200);
}

TEST (DuvonArtwork, TextFaceIsInstalled)
{
    const auto face = ArtControl::makeFont (10.0f, juce::Font::bold).getTypefaceName();
    // The face makeFont picks must be one the system reports, whatever fallback was taken.
    EXPECT_TRUE (juce::Font::findAllTypefaceNames().contains (face)) << face;
    EXPECT_TRUE (ArtControl::makeFont (10.0f, juce::Font::bold).isBold());
    EXPECT_FLOAT_EQ (ArtControl::makeFont (12.0f, juce::Font::plain).getHeight(), 12.0f);
}
