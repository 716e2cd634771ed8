/*
 * Checks the panel images: their sizes, whole frames in each film strip, frames that differ where
 * a value shows, and the colours of the three drawbar caps.
 */
#include "BrossvaneControls.h"

#include <gtest/gtest.h>

TEST (BrossvaneArtwork, ImagesHaveTheirSizesAndFrames)
{
    struct Case
    {
        const char* file;
        int width, height, frameHeight;
    };
    // A single-frame image has a frameHeight equal to its height; a strip holds height /
    // frameHeight frames, so knob_med40.png holds 2520 / 40 = 63.
    const Case cases[] = {
        { "background.png", 610, 379, 379 }, { "Credit.png", 186, 30, 30 },       { "PanelPush.png", 17, 160, 80 },
        { "TelkarLogo.png", 197, 49, 49 },   { "Compact.png", 193, 38, 38 },      { "CircuitBG.png", 217, 83, 83 },
        { "Knurl-Shadow40.png", 30, 1890, 30 }, { "knob_med40.png", 40, 2520, 40 }, { "NumStrip.png", 28, 6300, 105 },
        { "RD-DB.png", 24, 36, 36 },         { "LG-DB.png", 24, 36, 36 },         { "DG-DB.png", 24, 36, 36 },
        { "button.png", 40, 140, 70 },       { "buttonrd.png", 40, 140, 70 },     { "buttonbl.png", 40, 140, 70 },
    };
    for (const auto& c : cases)
    {
        const auto image = loadPanelImage (c.file);
        // The ASSERT ends the test on an image that fails to load, since its size checks would
        // mean nothing.
        ASSERT_TRUE (image.isValid()) << c.file;
        EXPECT_EQ (image.getWidth(), c.width) << c.file;
        EXPECT_EQ (image.getHeight(), c.height) << c.file;
        EXPECT_EQ (image.getHeight() % c.frameHeight, 0) << c.file;
    }
    EXPECT_EQ (loadPanelImage ("knob_med40.png").getHeight() / 40, 63);
    EXPECT_EQ (loadPanelImage ("NumStrip.png").getHeight() / 105, 60);
}

TEST (BrossvaneArtwork, FramesDifferWhereTheValueShows)
{
    // Knob pointer, rod length and button lamp each change between the first and last frame.
    struct Case
    {
        const char* file;
        int frameHeight;
    };
    for (const auto& c : { Case { "knob_med40.png", 40 }, Case { "NumStrip.png", 105 }, Case { "button.png", 70 },
                           Case { "buttonbl.png", 70 }, Case { "PanelPush.png", 80 }, Case { "Knurl-Shadow40.png", 30 } })
    {
        const auto image = loadPanelImage (c.file);
        // Index of the last frame, e.g. 140 / 70 - 1 = 1 for button.png; its pixels are compared
        // with the first frame's, row by row.
        const int last = image.getHeight() / c.frameHeight - 1;
        int differing = 0;
        for (int y = 0; y < c.frameHeight; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                differing += image.getPixelAt (x, y) != image.getPixelAt (x, last * c.frameHeight + y) ? 1 : 0;
        // More than 20 pixels must differ, so a strip whose frames differ in only a few stray
        // pixels fails.
        EXPECT_GT (differing, 20) << c.file;
    }

    // The caps are red, light and dark.
    const auto centre = [] (const char* file) { return loadPanelImage (file).getPixelAt (12, 30); };
    EXPECT_GT (centre ("RD-DB.png").getRed(), 2 * centre ("RD-DB.png").getGreen());
    EXPECT_GT (centre ("LG-DB.png").getBrightness(), 0.6f);
    EXPECT_LT (centre ("DG-DB.png").getBrightness(), 0.35f);
}
