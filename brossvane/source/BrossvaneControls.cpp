/*
 * Bitmap and vector controls for the organ panel, each bound to one processor parameter through a
 * juce::ParameterAttachment. Free functions fetch embedded PNGs by file name and pick and draw
 * frames of vertical film strips. ArtControl turns mouse gestures into a 0..1 value built from the
 * parameter table's low and high, and reads that value back from the processor's raw parameter
 * atomics. Knob, Drawbar and Trim change only painting and drag feel. RadioButton stands apart: it
 * writes a fixed choice index and lights when the rounded raw value equals it.
 */
#include "BrossvaneControls.h"

#include "BinaryData.h"

juce::Image loadPanelImage (const juce::String& fileName)
{
    static const char* const kImageFiles[] = {
        "background.png", "Credit.png", "PanelPush.png", "TelkarLogo.png", "Compact.png",
        "CircuitBG.png", "Knurl-Shadow40.png", "knob_med40.png", "NumStrip.png", "RD-DB.png",
        "LG-DB.png", "DG-DB.png", "button.png", "buttonrd.png", "buttonbl.png",
    };

    for (const auto* file : kImageFiles)
        if (fileName == file)
        {
            // Resource names drop hyphens and turn the dot into an underscore, so
            // Knurl-Shadow40.png is looked up as KnurlShadow40_png.
            const auto resourceName = juce::String (file).removeCharacters ("-").replaceCharacter ('.', '_');
            int size = 0;
            if (const auto* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size))
                return juce::ImageCache::getFromMemory (data, size);
            return {};
        }
    return {};
}

int filmStripFrameIndex (float v, const juce::Image& image, int frameHeight)
{
    // A 2520-pixel strip of 40-pixel frames has 63 frames, and v = 0.5 picks round(62 * 0.5) = 31;
    // a zero frame height or a one-frame strip always gives frame 0.
    const int frames = frameHeight > 0 ? image.getHeight() / frameHeight : 0;
    const int last = frames < 2 ? 0 : frames - 1;
    return juce::roundToInt ((float) last * juce::jlimit (0.0f, 1.0f, v));
}

void drawFilmStripFrame (juce::Graphics& g, const juce::Image& image, int frameHeight, int frame, int x, int y)
{
    if (! image.isValid() || frameHeight <= 0)
        return;
    const int width = image.getWidth();
    if (! g.clipRegionIntersects ({ x, y, width, frameHeight }))
        return;
    const int frames = image.getHeight() / frameHeight;
    frame = juce::jlimit (0, std::max (frames - 1, 0), frame);
    g.drawImage (image, x, y, width, frameHeight, 0, frame * frameHeight, width, frameHeight);
}

namespace Brossvane
{
namespace
{
juce::RangedAudioParameter& parameterOf (BrossvaneProcessor& processor, int index)
{
    auto* parameter = processor.apvts.getParameter (getParameterInfo (index).id);
    jassert (parameter != nullptr);
    return *parameter;
}
} // namespace

//==============================================================================
ArtControl::ArtControl (BrossvaneProcessor& p, int index) : processor (&p), parameterIndex (index)
{
    auto& parameter = parameterOf (p, index);
    // Every parameter change reaches onParameterChanged through this callback; sendInitialUpdate
    // runs it once now so the control starts in step with the current value.
    attachment = std::make_unique<juce::ParameterAttachment> (
        parameter, [this] (float value) { onParameterChanged (value); }, nullptr);
    attachment->sendInitialUpdate();
    setTooltip (parameter.getName (100));
}

ArtControl::~ArtControl() = default;

float ArtControl::getNormalisedValue() const
{
    const auto& info = getParameterInfo (parameterIndex);
    const float raw = processor->rawParameters[parameterIndex]->load();
    // The table row may run downward: Limit's low 10 and high 4 turn raw 4.5 into (4.5 - 10) / (4
    // - 10) ≈ 0.92. Raw values outside the row clamp to 0 or 1.
    return juce::jlimit (0.0f, 1.0f, (raw - info.low) / (info.high - info.low));
}

float ArtControl::rawValueFor (float v) const
{
    const auto& info = getParameterInfo (parameterIndex);
    return info.low + (info.high - info.low) * v;
}

void ArtControl::setNormalisedValue (float v)
{
    attachment->setValueAsCompleteGesture (rawValueFor (juce::jlimit (0.0f, 1.0f, v)));
}

void ArtControl::activity()
{
    if (onActivity)
        onActivity (*this);
}

void ArtControl::onParameterChanged (float)
{
    repaint();
    valueChanged();
    // Changes from elsewhere, such as automation, reach the panel's read-out only while the
    // pointer is over this control or dragging it.
    if (dragging || hovered)
        activity();
}

void ArtControl::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    activity();
}

void ArtControl::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    activity();
}

void ArtControl::mouseDown (const juce::MouseEvent&)
{
    dragging = true;
    // The drag is measured from this press, so each drag event recomputes from this start value
    // instead of adding up steps.
    dragStartNorm = getNormalisedValue();
    attachment->beginGesture();
    activity();
}

void ArtControl::mouseDrag (const juce::MouseEvent& e)
{
    const auto delta = e.position - e.mouseDownPosition;
    const int pixels = juce::roundToInt (isVerticalDrag() ? delta.y : delta.x);
    const float fine = e.mods.isShiftDown() ? 0.2f : 1.0f;
    // With the default 1/180 per pixel and inversion, dragging 90 pixels up (delta.y = -90) adds
    // 0.5; holding Shift cuts that to 0.1.
    const float v = dragStartNorm + getDragSensitivity() * (float) pixels * (isInverted() ? -1.0f : 1.0f) * fine;
    attachment->setValueAsPartOfGesture (rawValueFor (juce::jlimit (0.0f, 1.0f, v)));
}

void ArtControl::mouseUp (const juce::MouseEvent&)
{
    attachment->endGesture();
    dragging = false;
    activity();
}

void ArtControl::mouseDoubleClick (const juce::MouseEvent&)
{
    const auto programs = makeFactoryPrograms();
    const int current = processor->getCurrentProgram();
    // The unsigned comparison rejects a negative program number as well as one past the factory
    // list; the reset writes that program's raw value for this parameter.
    if ((unsigned) current < (unsigned) programs.size())
        attachment->setValueAsCompleteGesture (programs.getReference (current).values[parameterIndex]);
}

void ArtControl::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const float dy = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    // Each unit of deltaY moves v by 0.1, raising inverted controls and lowering the others, so
    // wheeling up on a drawbar pushes the rod in.
    const float v = getNormalisedValue() + (isInverted() ? 1.0f : -1.0f) * dy * 0.1f;
    setNormalisedValue (v);
}

//==============================================================================
Knob::Knob (BrossvaneProcessor& p, int index) : ArtControl (p, index) {}

void Knob::paint (juce::Graphics& g)
{
    static const juce::Image strip = loadPanelImage ("knob_med40.png");
    drawFilmStripFrame (g, strip, 40, filmStripFrameIndex (getNormalisedValue(), strip, 40), 0, 0);
}

juce::Rectangle<int> Knob::getShadowBounds() const
{
    // 30 by 30 matches the 30-pixel frames of the shadow strip the panel paints at the same place.
    return { getX() + shadowOffset.x, getY() + shadowOffset.y, 30, 30 };
}

void Knob::valueChanged()
{
    // The panel draws the shadow under the knob, partly outside the knob's own bounds.
    if (auto* parent = getParentComponent())
        parent->repaint (getShadowBounds());
}

//==============================================================================
Drawbar::Drawbar (BrossvaneProcessor& p, int index, const juce::String& capImageName)
    : ArtControl (p, index), capImage (loadPanelImage (capImageName)), stripImage (loadPanelImage ("NumStrip.png"))
{
}

juce::Rectangle<int> Drawbar::getCapBounds() const
{
    const int cw = capImage.isValid() ? capImage.getWidth() : 0;
    const int ch = capImage.isValid() ? capImage.getHeight() : 0;
    const int x = std::max (getWidth() - 2, 0) / 2 + 2 - cw / 2;
    // v = 0 puts the cap at the top, pushed in, and v = 1 at the bottom of its travel, which is
    // the height minus the cap height.
    const int y = juce::roundToInt ((float) (getHeight() - ch) * getNormalisedValue());
    return { x, y, cw, ch };
}

void Drawbar::paint (juce::Graphics& g)
{
    drawFilmStripFrame (g, stripImage, 105, filmStripFrameIndex (getNormalisedValue(), stripImage, 105),
                        stripOffset.x, stripOffset.y);
    if (capImage.isValid())
    {
        const auto cap = getCapBounds();
        g.drawImageAt (capImage, cap.getX(), cap.getY());
    }
}

bool Drawbar::hitTest (int x, int y)
{
    // Refusing the leftmost overlapWidth columns lets clicks there fall through to the left
    // neighbour, whose cap covers them.
    return x >= overlapWidth && Component::hitTest (x, y);
}

void Drawbar::mouseDown (const juce::MouseEvent& e)
{
    const auto position = e.position;
    // A press off the cap first jumps the value so the cap's centre lands under the pointer: for a
    // 20-pixel cap on the 126-pixel rod, travel is 106 and a click at y = 63 gives (63 - 10) / 106
    // ≈ 0.5.
    if (! getCapBounds().toFloat().contains (position))
    {
        const int ch = capImage.isValid() ? capImage.getHeight() : 0;
        const int travel = getHeight() - ch;
        const float v = travel > 0 ? (position.y - (float) ch * 0.5f) / (float) travel : 0.0f;
        // The jump is its own complete gesture, ended before ArtControl::mouseDown opens the drag
        // gesture and records its start value.
        attachment->beginGesture();
        attachment->setValueAsPartOfGesture (rawValueFor (juce::jlimit (0.0f, 1.0f, v)));
        attachment->endGesture();
    }
    ArtControl::mouseDown (e);
}

//==============================================================================
Trim::Trim (BrossvaneProcessor& p, int index) : ArtControl (p, index) {}

void Trim::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() * 0.5f, cy = (float) getHeight() * 0.5f;
    // v sweeps the slot across 270 degrees centred on straight up: 0 gives -135 degrees, 0.5
    // vertical, 1 gives +135 degrees.
    const float a = (getNormalisedValue() - 0.5f) * juce::MathConstants<float>::pi * 1.5f;
    const float s = 8.0f * std::sin (a), c = -8.0f * std::cos (a);

    g.setColour (juce::Colour (0xff101010));
    g.fillEllipse (cx - 9.5f, cy - 9.5f, 19.0f, 19.0f);
    g.setColour (juce::Colour (0xffc8c8c0));
    g.drawLine (cx - s, cy - c, cx + s, cy + c, 3.0f);
    g.setColour (juce::Colour (0xff303030));
    g.drawLine (cx - 0.8f * s, cy - 0.8f * c, cx + 0.8f * s, cy + 0.8f * c, 1.0f);
}

//==============================================================================
RadioButton::RadioButton (BrossvaneProcessor& p, int index, int choice, const juce::String& imageName)
    : processor (&p), parameterIndex (index), choiceIndex (choice), image (loadPanelImage (imageName))
{
    auto& parameter = parameterOf (p, index);
    attachment = std::make_unique<juce::ParameterAttachment> (parameter, [this] (float) { repaint(); }, nullptr);
    attachment->sendInitialUpdate();
    const auto choices = juce::StringArray::fromTokens (getParameterInfo (index).choices, ",", "");
    setTooltip (parameter.getName (100) + ": " + choices[choice]);
}

bool RadioButton::isSelected() const
{
    const auto& info = getParameterInfo (parameterIndex);
    // The raw value is rounded and clamped to the valid choices, so raw 2.6 on vibrato counts as
    // choice 3.
    const long selected = juce::jlimit (0L, (long) std::max (info.numChoices - 1, 0),
                                        std::lround (processor->rawParameters[parameterIndex]->load()));
    return selected == choiceIndex;
}

void RadioButton::mouseDown (const juce::MouseEvent&)
{
    // A choice parameter's raw value is its index, so pressing selects this choice; pressing a
    // button that is already lit rewrites the same value.
    attachment->setValueAsCompleteGesture ((float) choiceIndex);
}

void RadioButton::paint (juce::Graphics& g)
{
    drawFilmStripFrame (g, image, 70, isSelected() ? 1 : 0, 0, 0);
}
} // namespace Brossvane
