#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <string>
#include <vector>

// Geometry checks of a panel background against the controls drawn over it: where a
// caption's text lands, and whether captions and section frames keep clear of the controls.
namespace PanelCheck
{
struct Box
{
    juce::String name;
    juce::Rectangle<float> area;
    int owner = -1;     // a caption: the control (index into the controls) it belongs to, or -1
    bool fixed = false; // a caption the panel draws at a place the control table gives
};

// A section frame's outline: the band between its outer and inner edges is drawn.
struct Frame
{
    juce::String name;
    juce::Rectangle<float> outer, inner;
};

inline Frame frame (const juce::String& name, juce::Rectangle<int> rect, float outerInset, float innerInset,
                    float shadowBelow = 0.0f)
{
    const auto r = rect.toFloat();
    auto outer = r.reduced (outerInset);
    outer.setBottom (outer.getBottom() + shadowBelow);
    return { name, outer, r.reduced (innerInset) };
}

// A drawn line: whatever it touches, it crosses.
inline Frame rule (const juce::String& name, juce::Rectangle<int> rect)
{
    return { name, rect.toFloat(), {} };
}

// The outline of a polygon whose corners lie on pixel centres, stroked one pixel wide:
// one rule per side. Corners are listed as the pixels the outline passes through.
inline std::vector<Frame> polygonOutline (const juce::String& name, const std::vector<juce::Point<int>>& corners)
{
    std::vector<Frame> sides;
    for (size_t i = 0; i < corners.size(); ++i)
    {
        const auto a = corners[i], b = corners[(i + 1) % corners.size()];
        sides.push_back (rule (name, juce::Rectangle<int> (a, b).withSize (std::abs (b.x - a.x) + 1,
                                                                           std::abs (b.y - a.y) + 1)));
    }
    return sides;
}

// The area one line of text takes when drawn with Graphics::drawFittedText into box.
inline juce::Rectangle<float> textArea (const juce::String& text, const juce::Font& font, juce::Rectangle<int> box,
                                        juce::Justification just, float minimumHorizontalScale)
{
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (font, text, (float) box.getX(), (float) box.getY(), (float) box.getWidth(),
                          (float) box.getHeight(), just, 1, minimumHorizontalScale);
    return glyphs.getBoundingBox (0, -1, false);
}

// The same for text that reads upwards, turned a quarter about the centre of `area`
// (the text is fitted into the turned box, area's height long and its width high).
inline juce::Rectangle<float> upwardTextArea (const juce::String& text, const juce::Font& font,
                                              juce::Rectangle<float> area, juce::Justification just,
                                              float minimumHorizontalScale)
{
    const auto c = area.getCentre();
    const auto turned = juce::Rectangle<float> (area.getHeight(), area.getWidth()).withCentre (c).toNearestInt();
    return textArea (text, font, turned, just, minimumHorizontalScale)
        .transformedBy (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, c.x, c.y));
}

inline bool crosses (const Frame& f, juce::Rectangle<float> r)
{
    return r.intersects (f.outer) && ! f.inner.contains (r);
}

inline std::string describe (const Box& b)
{
    const auto& a = b.area;
    return "\"" + b.name.toStdString() + "\" (" + juce::String (a.getX(), 1).toStdString() + ", "
           + juce::String (a.getY(), 1).toStdString() + ", " + juce::String (a.getWidth(), 1).toStdString() + " x "
           + juce::String (a.getHeight(), 1).toStdString() + ")";
}

// Every clash on the panel, one line each: a caption's text on a control or on another
// caption (closer than one pixel), a frame's outline through a caption or a control, and a
// caption outside the visible panel. Controls are listed bottom to top: a caption inside
// its own control's bounds lies on that control and on whatever the control covers by
// design. Clashes between what the control table alone places are not the artwork's.
inline std::vector<std::string> findClashes (const std::vector<Box>& captions, const std::vector<Box>& controls,
                                             const std::vector<Frame>& frames, juce::Rectangle<float> visible)
{
    std::vector<std::string> clashes;
    for (size_t i = 0; i < captions.size(); ++i)
    {
        const auto& c = captions[i];
        if (! visible.contains (c.area))
            clashes.push_back ("caption " + describe (c) + " leaves the visible panel");
        const bool insideOwner = c.owner >= 0 && controls[(size_t) c.owner].area.contains (c.area);
        for (size_t k = 0; k < controls.size(); ++k)
            if (! c.fixed && ! (insideOwner && (int) k <= c.owner) && c.area.intersects (controls[k].area))
                clashes.push_back ("caption " + describe (c) + " lies on control " + describe (controls[k]));
        for (size_t j = i + 1; j < captions.size(); ++j)
            if (! (c.fixed && captions[j].fixed)
                && c.area.expanded (0.5f).intersects (captions[j].area.expanded (0.5f)))
                clashes.push_back ("caption " + describe (c) + " runs into caption " + describe (captions[j]));
        for (const auto& f : frames)
            if (crosses (f, c.area))
                clashes.push_back ("frame \"" + f.name.toStdString() + "\" cuts caption " + describe (c));
    }
    for (const auto& k : controls)
        for (const auto& f : frames)
            if (crosses (f, k.area))
                clashes.push_back ("frame \"" + f.name.toStdString() + "\" crosses control " + describe (k));
    return clashes;
}
} // namespace PanelCheck
