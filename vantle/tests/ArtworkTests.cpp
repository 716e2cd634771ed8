#include "editor/ControlTable.h"

#include <BinaryData.h>
#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

namespace
{
juce::Image decode (const char* resource)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource (resource, size);
    if (data == nullptr)
        return {};
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

// Alpha of one pixel of frame `frame` of a vertical strip.
int alphaAt (const juce::Image& strip, int frameHeight, int frame, int x, int y)
{
    return strip.getPixelAt (x, frame * frameHeight + y).getAlpha();
}
} // namespace

TEST (Artwork, ImagesHaveTheirSizesAndFrameLayouts)
{
    const struct
    {
        const char* name;
        int width, height, frames;
    } cases[] = {
        { "Vantle_background_png", 550, 437, 1 },
        { "Vantle_knob_med_png", 40, 2440, 61 },
        { "Vantle_knob_sm_png", 40, 2440, 61 },
        { "Vantle_vslider_med_png", 40, 2440, 61 },
        { "Vantle_hslider_med_png", 40, 2440, 61 },
        { "Vantle_button_png", 22, 96, 2 },
        { "Vantle_led_png", 54, 100, 2 },
        { "Vantle_led2_png", 20, 40, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = decode (c.name);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
        EXPECT_EQ (image.getHeight() % c.frames, 0);
    }
}

TEST (Artwork, EveryImageTheControlTableNamesExistsWithItsFrameCount)
{
    for (const auto& row : kControlTable)
    {
        if (juce::String (row.imageName).isEmpty())
            continue;
        SCOPED_TRACE (row.imageName);
        const auto image = decode (row.imageName);
        ASSERT_TRUE (image.isValid());
        // Every frame drawn at its own size.
        EXPECT_EQ (image.getWidth(), row.width);
        EXPECT_EQ (image.getHeight(), row.height * row.frames);
    }
}

TEST (Artwork, LampsLetTheirUnderlayShowThrough)
{
    // The polarity lamp lies over its knob: the knob's centre stays uncovered.
    const auto led = decode ("Vantle_led_png");
    ASSERT_TRUE (led.isValid());
    for (int frame = 0; frame < 2; ++frame)
        EXPECT_EQ (alphaAt (led, 50, frame, 27, 25), 0);

    // The step lamp's middle is translucent over the coloured disc in both frames,
    // and its two frames differ.
    const auto step = decode ("Vantle_led2_png");
    ASSERT_TRUE (step.isValid());
    for (int frame = 0; frame < 2; ++frame)
    {
        const int a = alphaAt (step, 20, frame, 13, 13);
        EXPECT_GT (a, 0);
        EXPECT_LT (a, 255);
    }
    EXPECT_NE (step.getPixelAt (10, 10), step.getPixelAt (10, 30));
}

TEST (Artwork, SwitchFramesDifferClearly)
{
    const auto button = decode ("Vantle_button_png");
    ASSERT_TRUE (button.isValid());
    // The lamp at the top: bright when on, dark when off.
    const auto off = button.getPixelAt (11, 10), on = button.getPixelAt (11, 48 + 10);
    EXPECT_GT (on.getBrightness() - off.getBrightness(), 0.4f);
}
