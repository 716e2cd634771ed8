/*
 * Implements one panel element whose kind string decides how it draws and how it reacts to the
 * mouse. The constructor loads its image strip and, for single-parameter kinds, binds a
 * ParameterAttachment whose callback refreshes the tooltip and repaints. Matrix and levels
 * controls instead cover a block of parameter rows that starts at parameterIndex. They read raw
 * atomics and write through setParameterByIndex. A gesture opens in mouseDown, is updated in
 * mouseDrag and closes in mouseUp, with gestureActive, gestureStart and gestureRow carried between
 * these calls. A button runs its panel command only when it is released inside its bounds.
 */
#include "ArtControl.h"

#include "MirelFont.h"
#include "MirelPanel.h"
#include "MirelProcessor.h"

#include <BinaryData.h>

#include <cmath>

namespace
{
// Rounds halves to the even neighbour.
int nearest (float x) { return (int) std::nearbyint (x); }

bool isOneOf (const juce::String& kind, std::initializer_list<const char*> kinds)
{
    for (auto* k : kinds)
        if (kind == k)
            return true;
    return false;
}
} // namespace

juce::Image ArtControl::loadResourceImage (const char* name)
{
    int size = 0;
    // getNamedResource reports the size through its second argument. A missing resource gives an
    // invalid, empty image instead of a failure.
    const char* data = BinaryData::getNamedResource (name, size);
    if (data == nullptr || size <= 0)
        return {};
    return juce::ImageCache::getFromMemory (data, size);
}

const std::map<juce::String, juce::String>& ArtControl::commandTooltips()
{
    // Built once on first use. The keys are the command strings of button rows; commands without a
    // key get no tooltip.
    static const std::map<juce::String, juce::String> tips {
        { "copy", "Copy the patch to the next slot" },
        { "loadPatch", "Load a patch" },
        { "savePatch", "Save this patch" },
        { "loadBank", "Load a bank" },
        { "saveBank", "Save the bank" },
    };
    return tips;
}

ArtControl::ArtControl (MirelProcessor& p, MirelPanel& owner, const ControlInfo& row)
    : kind (row.kind), command (row.command), parameterIndex (row.parameterRow), subIndex (row.subIndex),
      processor (p), panel (owner), info (row)
{
    if (juce::String (info.imageName).isNotEmpty())
    {
        image = loadResourceImage (info.imageName);
        // Keeping at least one frame keeps the division safe. A 640-pixel strip of 64 frames gives
        // 10-pixel frames.
        numFrames = juce::jmax (info.frames, 1);
        frameHeight = image.isValid() ? image.getHeight() / numFrames : 0;
    }

    if (kind == "scope")
    {
        gridImage = loadResourceImage ("Def2_OscilGrid_png");
        ringImage = loadResourceImage ("Def2_OscilRing_png");
    }

    setBounds (info.x, info.y, info.width, info.height);

    // Matrix and levels controls edit many rows, so they get no single attachment and write
    // through setParameterByIndex instead.
    if (parameterIndex >= 0 && parameterIndex < kNumParameters && kind != "matrix" && kind != "levels")
    {
        parameter = processor.parameters.getParameter (kParameterTable[(size_t) parameterIndex].id);
        if (parameter != nullptr)
        {
            // sendInitialUpdate runs the callback at once, so the tooltip holds the current value
            // before the first change.
            attachment = std::make_unique<juce::ParameterAttachment> (
                *parameter, [this] (float v) { onParameterValueChanged (v); }, nullptr);
            attachment->sendInitialUpdate();
        }
    }

    // Meters and scopes refuse clicks on themselves and their children, so presses reach whatever
    // lies beneath.
    if (kind == "meter" || kind == "scope")
        setInterceptsMouseClicks (false, false);

    if (kind == "button" || kind == "led")
        setMouseCursor (juce::MouseCursor::PointingHandCursor);

    if (kind == "button")
    {
        const auto& tips = commandTooltips();
        if (auto it = tips.find (command); it != tips.end())
            setTooltip (it->second);
    }
}

ArtControl::~ArtControl() = default;

//==============================================================================
float ArtControl::rawValue (int row) const
{
    if (row < 0 || row >= kNumParameters)
        return 0.0f;
    // Reads the processor's raw atomic value directly. An out-of-range row or a null pointer reads
    // as 0.
    auto* raw = processor.rawParameters[(size_t) row];
    return raw != nullptr ? raw->load() : 0.0f;
}

bool ArtControl::isKnobLike() const
{
    return isOneOf (kind, { "knob", "fader", "vtop", "vbottom", "vinner" });
}

int ArtControl::cellIndexAt (juce::Point<int> point) const
{
    if (kind == "matrix")
    {
        // Division truncates toward zero: a point just left of or above the grid
        // falls in its first column or line.
        const int column = point.x / 20, line = point.y / 18;
        if (column < 0 || column >= subIndex || line < 0 || line >= 11)
            return -1;
        return parameterIndex + line * subIndex + column;
    }
    if (kind == "levels")
    {
        // Width is split into 16 bars, so with a width of 160, x = 75 falls in bar 7. jmax keeps a
        // zero width from dividing by zero.
        const int bar = (point.x * 16) / juce::jmax (getWidth(), 1);
        return bar >= 0 && bar < 16 ? parameterIndex + bar : -1;
    }
    return parameterIndex;
}

float ArtControl::getPlainValue() const
{
    if (parameter == nullptr)
        return 0.0f;
    const auto& range = parameter->getNormalisableRange();
    // The normalised value is clamped, converted and snapped, so the result is always a value the
    // range allows.
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue())));
}

float ArtControl::getProportion() const
{
    if (parameterIndex < 0 || parameterIndex >= kNumParameters)
        return 0.0f;
    const auto& row = kParameterTable[(size_t) parameterIndex];
    // The proportion is measured over the table's display range, not the parameter's own range.
    // With a display range of 0 to 10, a value of 2.5 gives 0.25. An empty span gives 0 instead of
    // dividing by zero.
    const float span = row.displayMax - row.displayMin;
    if (span == 0.0f)
        return 0.0f;
    return juce::jlimit (0.0f, 1.0f, (getPlainValue() - row.displayMin) / span);
}

void ArtControl::setProportion (float proportion, bool inGesture)
{
    if (parameterIndex < 0 || parameterIndex >= kNumParameters)
        return;
    const auto& row = kParameterTable[(size_t) parameterIndex];
    setPlainValue (row.displayMin + (row.displayMax - row.displayMin) * juce::jlimit (0.0f, 1.0f, proportion), inGesture);
}

void ArtControl::setPlainValue (float value, bool inGesture)
{
    if (attachment != nullptr)
    {
        if (inGesture)
            attachment->setValueAsPartOfGesture (value);
        else
            attachment->setValueAsCompleteGesture (value);
    }
    else
    {
        setParameterByIndex (parameterIndex, value, inGesture);
    }
}

void ArtControl::setParameterByIndex (int row, float plainValue, bool inGesture)
{
    if (row < 0 || row >= kNumParameters)
        return;
    auto* p = processor.parameters.getParameter (kParameterTable[(size_t) row].id);
    if (p == nullptr)
        return;
    const auto& range = p->getNormalisableRange();
    const float normalised = range.convertTo0to1 (range.snapToLegalValue (plainValue));
    // Outside a gesture, the single change is wrapped in its own begin and end, so the host still
    // sees a complete gesture.
    if (! inGesture)
        p->beginChangeGesture();
    p->setValueNotifyingHost (normalised);
    if (! inGesture)
        p->endChangeGesture();
    repaint();
}

bool ArtControl::isLit() const
{
    const float v = getPlainValue();
    // A negative subIndex makes the led a switch. Otherwise it lights only when the parameter's
    // choice index equals its subIndex, so several leds on one parameter act as a radio group.
    if (subIndex < 0)
        return isSwitchOn (v);
    return MirelProcessor::getChoiceIndex (parameterIndex, v) == subIndex;
}

void ArtControl::onParameterValueChanged (float)
{
    updateTooltip();
    repaint();
}

void ArtControl::updateTooltip()
{
    if (parameter == nullptr)
        return;
    setTooltip (parameter->getName (64) + ": "
                + MirelProcessor::parameterValueToText (parameterIndex, getPlainValue()));
}

std::array<float, 64> ArtControl::computeHarmonicPreview() const
{
    return ::computeHarmonicPreview (processor);
}

std::array<float, 64> computeHarmonicPreview (const MirelProcessor& processor)
{
    const auto rawValue = [&processor] (int row)
    {
        if (row < 0 || row >= kNumParameters)
            return 0.0f;
        auto* raw = processor.rawParameters[(size_t) row];
        return raw != nullptr ? raw->load() : 0.0f;
    };

    // The 16 Green levels lie on consecutive rows from this one. A negative entry leaves every
    // level at 0.
    const int green = MirelProcessor::getModuleIndexMap()[MirelModule::osc3Green];
    std::array<float, 64> points {};
    float peak = 0.0f;
    for (int i = 0; i < 64; ++i)
    {
        float sum = 0.0f;
        for (int j = 1; j <= 16; ++j)
        {
            const float g = green >= 0 ? rawValue (green + j - 1) : 0.0f;
            // Adds harmonics 1 to 16, each weighted by its level, at 64 points across one period
            // of the fundamental.
            sum += g * std::sin ((float) j * ((float) i * 6.2831855f / 64.0f));
        }
        points[(size_t) i] = sum;
        peak = juce::jmax (peak, std::abs (sum));
    }
    // Scales the curve so the largest magnitude is 1. When every level is 0 the points stay at 0,
    // a flat line.
    if (peak > 0.0f)
        for (auto& p : points)
            p /= peak;
    return points;
}

//==============================================================================
int ArtControl::currentFrame() const
{
    const int last = numFrames - 1;
    if (kind == "button")
        return juce::jmin (pressed ? 1 : 0, last);
    if (isOneOf (kind, { "knob", "vtop", "vbottom", "vinner" }))
        return juce::jlimit (0, last, nearest (getProportion() * (float) last));
    if (kind == "led")
        return isLit() ? 1 : 0;
    if (kind == "meter")
    {
        // subIndex is held to channel 0 or 1 of the meter levels.
        const int channel = juce::jlimit (0, 1, subIndex);
        return meterFrame (processor.meterDb[(size_t) channel].load(), numFrames);
    }
    return -1;
}

int ArtControl::meterFrame (float db, int frames)
{
    // Maps -20 dB to +3 dB onto the frames. With 31 frames, -8.5 dB gives 11.5 / 23 = 0.5 and then
    // frame 15.
    const float p = juce::jlimit (0.0f, 1.0f, (db + 20.0f) / 23.0f);
    return nearest (p * (float) (juce::jmax (frames, 1) - 1));
}

int ArtControl::faderThumbY() const
{
    // The thumb travels 47 pixels: a proportion of 1 puts it at 0 and a proportion of 0 puts it at
    // 47.
    return nearest ((1.0f - getProportion()) * 47.0f);
}

void ArtControl::drawFrame (juce::Graphics& g, int frame) const
{
    // Copies the frame-th slice of the vertical strip to the top-left corner at its own size.
    g.drawImage (image, 0, 0, image.getWidth(), frameHeight, 0, frame * frameHeight, image.getWidth(), frameHeight);
}

void ArtControl::paint (juce::Graphics& g)
{
    if (kind == "matrix")
    {
        g.setFont (mirelFont (9.0f, true));
        // Only non-zero cells get a number, drawn in one colour for positive values and another
        // for negative ones.
        for (int i = 0; i < 11; ++i)
            for (int j = 0; j < subIndex; ++j)
            {
                const int v = nearest (rawValue (parameterIndex + i * subIndex + j));
                if (v == 0)
                    continue;
                g.setColour (juce::Colour (v > 0 ? 0xffb8ff9cu : 0xffffb070u));
                g.drawText (juce::String (v), juce::Rectangle<int> (20 * j, 18 * i, 16, 16), juce::Justification::centred, false);
            }
        return;
    }

    if (kind == "levels")
    {
        const float w = (float) getWidth() / 16.0f, h = (float) getHeight();
        for (int i = 0; i < 16; ++i)
        {
            // A level of 0 to 10 becomes the filled fraction of the bar, drawn up from the bottom.
            const float o = juce::jlimit (0.0f, 1.0f, rawValue (parameterIndex + i) * 0.1f);
            g.setColour (juce::Colour (subIndex == 0 ? 0xd9ff1414u : 0xd91efa14u));
            g.fillRect (juce::Rectangle<float> ((float) i * w + 1.5f, h * (1.0f - o), w - 3.0f, h * o));
            if (getHeight() > 0)
            {
                g.setColour (juce::Colour (0x40000000u));
                g.drawVerticalLine (nearest ((float) i * w), 0.0f, h);
            }
        }
        return;
    }

    // Every kind below draws from the strip, so without a valid image nothing is drawn.
    if (! image.isValid())
        return;

    if (kind == "scope")
    {
        g.drawImageAt (image, 0, 0);
        const auto points = computeHarmonicPreview();
        juce::Path path;
        // Takes 65 points: k % 64 brings the last point back to the first and closes the cycle. x
        // runs from 14 to 76, and y swings 22 pixels around 45.
        for (int k = 0; k <= 64; ++k)
        {
            const float x = 14.0f + (float) k * 62.0f / 64.0f;
            const float y = 45.0f - points[(size_t) (k % 64)] * 22.0f;
            if (k == 0)
                path.startNewSubPath (x, y);
            else
                path.lineTo (x, y);
        }
        g.setColour (juce::Colour (0xff00ff00u));
        g.strokePath (path, juce::PathStrokeType (1.3f));
        // The grid and the ring are drawn over the trace.
        if (gridImage.isValid())
            g.drawImageAt (gridImage, 4, 2);
        if (ringImage.isValid())
            g.drawImageAt (ringImage, 0, -3);
        return;
    }

    if (kind == "fader")
    {
        // The fader strip holds a 60-pixel track and, below it, a 12-pixel thumb drawn at
        // faderThumbY.
        g.drawImage (image, 0, 0, image.getWidth(), 60, 0, 0, image.getWidth(), 60);
        g.drawImage (image, 0, faderThumbY(), image.getWidth(), 12, 0, 60, image.getWidth(), 12);
        return;
    }

    if (kind == "button")
    {
        // Unlike drawFrame, a button's frame is stretched to the component's bounds.
        g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, currentFrame() * frameHeight, image.getWidth(), frameHeight);
        return;
    }

    if (const int frame = currentFrame(); frame >= 0)
        drawFrame (g, frame);
}

//==============================================================================
bool ArtControl::hitTest (int x, int y)
{
    if (kind == "vtop" || kind == "vbottom")
    {
        // Points within 30 pixels of the centre are refused. vtop then takes the upper half of the
        // ring outside that circle, and vbottom the lower half.
        const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
        const float d = std::hypot ((float) x - cx, (float) y - cy);
        if (d < 30.0f)
            return false;
        return kind == "vtop" ? (float) y < cy : (float) y >= cy;
    }
    if (kind == "vinner")
        return std::hypot ((float) x - 30.0f, (float) y - 30.0f) < 30.0f;
    return juce::Component::hitTest (x, y);
}

void ArtControl::mouseMove (const juce::MouseEvent& e)
{
    if (kind != "matrix" && kind != "levels")
        return;
    const int row = cellIndexAt (e.getPosition());
    // The hovered cell's tooltip shows its table name and value text. A point outside the cells
    // clears it.
    if (row < 0 || row >= kNumParameters)
        setTooltip ({});
    else
        setTooltip (juce::String (kParameterTable[(size_t) row].name) + ": "
                    + MirelProcessor::parameterValueToText (row, rawValue (row)));
}

void ArtControl::mouseDown (const juce::MouseEvent& e)
{
    if (kind == "button")
    {
        // A press only changes the picture. The command runs on release.
        pressed = true;
        repaint();
        return;
    }

    if (kind == "led")
    {
        if (parameterIndex < 0 || parameterIndex >= kNumParameters)
            return;
        const auto& row = kParameterTable[(size_t) parameterIndex];
        // A led with a subIndex selects its choice, offset from the table's min. A switch led
        // toggles between the display extremes, and jmin and jmax let inverted display ranges
        // work.
        if (subIndex >= 0)
            setPlainValue (row.min + (float) subIndex, false);
        else
            setPlainValue (isLit() ? juce::jmin (row.displayMin, row.displayMax)
                                   : juce::jmax (row.displayMin, row.displayMax), false);
        return;
    }

    if (kind == "matrix" || kind == "levels")
    {
        // The pressed cell is kept in gestureRow, so a matrix drag keeps editing that cell even
        // after the pointer leaves it.
        gestureRow = cellIndexAt (e.getPosition());
        if (gestureRow < 0 || gestureRow >= kNumParameters)
        {
            gestureRow = -1;
            return;
        }
        auto* p = processor.parameters.getParameter (kParameterTable[(size_t) gestureRow].id);
        if (p == nullptr)
        {
            gestureRow = -1;
            return;
        }
        p->beginChangeGesture();
        gestureActive = true;
        gestureStart = rawValue (gestureRow);
        if (kind == "levels")
            setParameterByIndex (gestureRow, juce::jlimit (0.0f, 10.0f, (1.0f - e.position.y / (float) getHeight()) * 10.0f), true);
        return;
    }

    if (isKnobLike() && attachment != nullptr)
    {
        attachment->beginGesture();
        gestureActive = true;
        // gestureStart holds a proportion for knobs but a raw value for matrix cells.
        gestureStart = getProportion();
    }
}

void ArtControl::mouseDrag (const juce::MouseEvent& e)
{
    if (! gestureActive)
        return;

    // Holding Shift slows every drag to a fifth.
    const float fine = e.mods.isShiftDown() ? 0.2f : 1.0f;
    const int dy = e.getDistanceFromDragStartY();

    if (kind == "levels")
    {
        // x is clamped so that dragging past either edge keeps editing the end bars. Each step
        // edits whichever bar the pointer is over.
        const int x = juce::jlimit (0, juce::jmax (getWidth() - 1, 0), e.getPosition().x);
        const int bar = cellIndexAt ({ x, 0 });
        if (bar >= 0)
            setParameterByIndex (bar, juce::jlimit (0.0f, 10.0f, (1.0f - e.position.y / (float) getHeight()) * 10.0f), true);
        return;
    }

    if (kind == "matrix")
    {
        // Dragging up raises the value by 0.75 per pixel. A start of 10 moved up 20 pixels gives
        // 25, or 13 with Shift held. The result is rounded and held within -99 to 99.
        const float v = std::round (gestureStart - (float) dy * 0.75f * fine);
        setParameterByIndex (gestureRow, juce::jlimit (-99.0f, 99.0f, v), true);
        return;
    }

    if (isKnobLike())
    {
        // A full sweep takes 150 pixels for a knob and 47 for a fader, the same as the thumb's
        // travel.
        const float travel = kind == "fader" ? 47.0f : 150.0f;
        setProportion (juce::jlimit (0.0f, 1.0f, gestureStart - (float) dy / travel * fine), true);
    }
}

void ArtControl::mouseUp (const juce::MouseEvent& e)
{
    if (kind == "button")
    {
        pressed = false;
        repaint();
        const auto pos = e.getPosition();
        // A release outside the bounds cancels the command.
        if (pos.x >= 0 && pos.x < getWidth() && pos.y >= 0 && pos.y < getHeight())
            panel.runCommand (command);
        return;
    }

    if (! gestureActive)
        return;
    gestureActive = false;

    if (kind == "matrix" || kind == "levels")
    {
        // The gesture is closed on the row mouseDown opened it on.
        if (gestureRow >= 0)
            if (auto* p = processor.parameters.getParameter (kParameterTable[(size_t) gestureRow].id))
                p->endChangeGesture();
        gestureRow = -1;
        return;
    }

    if (attachment != nullptr)
        attachment->endGesture();
}

void ArtControl::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (kind == "matrix")
    {
        const int row = cellIndexAt (e.getPosition());
        if (row >= 0)
            setParameterByIndex (row, 0.0f, false);
        return;
    }

    // Double-click resets to the parameter's default. startsWith ("v") covers vtop, vbottom and
    // vinner.
    if ((kind == "knob" || kind == "fader" || kind.startsWith ("v")) && parameter != nullptr)
    {
        const auto& range = parameter->getNormalisableRange();
        setPlainValue (range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue()))), false);
    }
}

void ArtControl::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Any deltaY that is not positive counts as a step down.
    const bool up = wheel.deltaY > 0.0f;

    if (kind == "matrix" || kind == "levels")
    {
        const int row = cellIndexAt (e.getPosition());
        if (row < 0 || row >= kNumParameters)
            return;
        const auto& info = kParameterTable[(size_t) row];
        // One wheel notch moves a matrix cell by 1 and a level by 0.25, kept within the table's
        // min and max.
        const float step = kind == "matrix" ? 1.0f : 0.25f;
        setParameterByIndex (row, juce::jlimit (info.min, info.max, rawValue (row) + (up ? step : -step)), false);
        return;
    }

    if (isKnobLike() && parameter != nullptr)
        setProportion (getProportion() + (up ? 1.0f : -1.0f) / 50.0f, false);
}
