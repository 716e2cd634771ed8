/*
 * Draws one panel control described by a ControlInfo row (a filmstrip knob, a wave selector, a
 * horizontal or vertical slider, a choice list or a plain label) and ties it to one processor
 * parameter through a juce::ParameterAttachment. The mouse handlers turn clicks, drags and wheel
 * steps into real parameter values and pass them to sendValue, which writes them through the
 * attachment. The attachment calls back into onParameterValueChanged, which refreshes the tooltip
 * and repaints. paint then reads the parameter back and draws according to the row's kind.
 */
#include "ArtControl.h"

#include "BinaryData.h"
#include "DuvonProcessor.h"

ArtControl::ArtControl (DuvonProcessor& p, const ControlInfo& row)
    : kind (row.kind), parameterIndex (row.parameterRow), processor (p), info (row)
{
    // Only rows whose image name has a first character load a filmstrip. numFrames is kept at
    // least 1, so the division cannot be by zero.
    if (*info.imageName != 0)
    {
        image = loadImage (info.imageName);
        numFrames = juce::jmax (1, info.frames);
        // If the image fails to load, frameHeight stays 0. For example, a 640-pixel-high strip of
        // 32 frames gives frames 20 pixels high.
        frameHeight = image.isValid() ? image.getHeight() / numFrames : 0;
    }

    int w = info.width, h = info.height;

    // Sliders are enlarged so the thumb fits at both ends of its travel: thumbHeight 10,
    // travelStart 5 and travelLength 100 make h at least 115.
    if (kind == "vslider")
        h = juce::jmax (h, info.thumbHeight + info.travelStart + info.travelLength);
    else if (kind == "hslider")
        w = juce::jmax (w, info.thumbWidth + info.travelStart + info.travelLength);

    setBounds (info.x, info.y, w, h);

    // A row outside the table, or an id the parameter tree lacks, leaves parameter and attachment
    // null, and every handler then returns early.
    if (parameterIndex >= 0 && parameterIndex < kNumParameters)
    {
        parameter = processor.parameters.getParameter (kParameterTable[(size_t) parameterIndex].id);

        if (parameter != nullptr)
        {
            attachment = std::make_unique<juce::ParameterAttachment> (
                *parameter, [this] (float v) { onParameterValueChanged (v); }, nullptr);
            // Runs the callback once at construction, so the tooltip and the drawing reflect the
            // current value before any change.
            attachment->sendInitialUpdate();
        }
    }

    // Labels take no clicks, so the clicks reach whatever lies beneath them.
    setInterceptsMouseClicks (kind != "label", false);
}

ArtControl::~ArtControl() = default;

//==============================================================================
float ArtControl::getParameterValue() const
{
    // getValue is normalised to 0..1, and convertFrom0to1 maps it back into the parameter's own
    // units.
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;
}

float ArtControl::getNormalisedPosition() const
{
    if (parameterIndex < 0 || parameterIndex >= kNumParameters)
        return 0.0f;

    const auto& row = kParameterTable[(size_t) parameterIndex];
    const float span = row.displayMax - row.displayMin;

    // The negated test also treats a NaN span as empty, which returns 0 rather than dividing.
    if (! (span != 0.0f))
        return 0.0f;

    // With displayMin 20, displayMax 220 and a value of 70, this returns 0.25; values outside the
    // display range clamp to 0 or 1.
    return juce::jlimit (0.0f, 1.0f, (getParameterValue() - row.displayMin) / span);
}

// This is the inverse of getNormalisedPosition, and it does not check the index. It is reached
// only after parameter is non-null, and the constructor sets parameter only for an in-range row.
float ArtControl::valueAt (float position) const
{
    const auto& row = kParameterTable[(size_t) parameterIndex];
    return row.displayMin + (row.displayMax - row.displayMin) * position;
}

int ArtControl::roundedValue() const
{
    return juce::roundToInt (getParameterValue());
}

// Values marked partOfGesture belong to the beginGesture/endGesture pair opened in mouseDown and
// closed in mouseUp; every other value is sent as a gesture of its own.
void ArtControl::sendValue (float value, bool partOfGesture)
{
    if (attachment == nullptr)
        return;

    if (partOfGesture)
        attachment->setValueAsPartOfGesture (value);
    else
        attachment->setValueAsCompleteGesture (value);
}

//==============================================================================
void ArtControl::mouseDown (const juce::MouseEvent&)
{
    if (parameter == nullptr)
        return;

    if (kind == "list")
    {
        showChoiceMenu();
    }
    else if (kind == "selector")
    {
        // A click cycles through the five wave choices and sends the centre of the chosen choice's
        // band of width 2: choice 2 sends 5.0, and choice 4 wraps to 0, which sends 1.0.
        const int next = (DuvonProcessor::waveChoiceIndex (getParameterValue()) + 1) % 5;
        sendValue (((float) next + 0.5f) * 10.0f / 5.0f, false);
    }
    else if (kind != "label")
    {
        // The drag measures from dragStartPosition, so the value follows the total distance moved
        // from the press rather than adding up per-event steps.
        attachment->beginGesture();
        dragging = true;
        dragStartPosition = getNormalisedPosition();
    }
}

void ArtControl::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    // Holding Shift scales the movement by 0.2. Travel is at least 20 pixels, so a short or zero
    // travelLength cannot cause huge jumps or a division by zero. Knobs use a fixed 150 pixels per
    // full range, and an upward drag raises the value. For example, on an hslider with travel 100,
    // a drag of 25 pixels to the right from 0.5 gives 0.75, or 0.55 with Shift held.
    const float fine = e.mods.isShiftDown() ? 0.2f : 1.0f;
    const float travel = (float) juce::jmax (info.travelLength, 20);
    float p;

    if (kind == "hslider")
        p = dragStartPosition + (float) e.getDistanceFromDragStartX() / travel * fine;
    else if (kind == "vslider")
        p = dragStartPosition - (float) e.getDistanceFromDragStartY() / travel * fine;
    else
        p = dragStartPosition - (float) e.getDistanceFromDragStartY() / 150.0f * fine;

    sendValue (valueAt (juce::jlimit (0.0f, 1.0f, p)), true);
}

void ArtControl::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;

    attachment->endGesture();
    dragging = false;
}

void ArtControl::mouseDoubleClick (const juce::MouseEvent&)
{
    if (parameter == nullptr || ! (kind == "knob" || kind == "vslider" || kind == "hslider"))
        return;

    // getDefaultValue is normalised, so it is clamped and then converted into real units, which is
    // what sendValue expects.
    sendValue (parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue())), false);
}

void ArtControl::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (parameter == nullptr || kind == "label")
        return;

    // Any deltaY that is not positive, zero included, counts as a step down. Knobs and sliders
    // move 1/60 of their range per step.
    const int dir = wheel.deltaY > 0.0f ? 1 : -1;

    if (kind == "list")
    {
        stepChoice (dir);
    }
    else if (kind == "selector")
    {
        // Scrolling stops at the first and last choice rather than wrapping as a click does.
        const int i = juce::jlimit (0, 4, DuvonProcessor::waveChoiceIndex (getParameterValue()) + dir);
        sendValue (((float) i + 0.5f) * 10.0f / 5.0f, false);
    }
    else
    {
        sendValue (valueAt (juce::jlimit (0.0f, 1.0f, getNormalisedPosition() + (float) dir / 60.0f)), false);
    }
}

void ArtControl::stepChoice (int steps)
{
    if (parameter == nullptr)
        return;

    // Clock divide holds the list values themselves, not indices. The loop finds the first entry
    // not below the current value (the last entry if all are below), then moves steps places along
    // the list.
    if (parameterIndex == Row::clockDivide)
    {
        const int value = roundedValue();
        int i = 0;

        while (i < (int) kClockDivideChoices.size() - 1 && kClockDivideChoices[(size_t) i] < value)
            ++i;

        i = juce::jlimit (0, (int) kClockDivideChoices.size() - 1, i + steps);
        sendValue ((float) kClockDivideChoices[(size_t) i], false);
        return;
    }

    const int n = DuvonProcessor::choiceText (parameterIndex).size();

    if (n <= 0)
        return;

    // The inner clamp brings the current value into the list's range before the steps are added,
    // and the outer clamp keeps the result there.
    const int i = juce::jlimit (0, n - 1, juce::jlimit (0, n - 1, roundedValue()) + steps);
    sendValue ((float) i, false);
}

//==============================================================================
juce::PopupMenu ArtControl::buildChoiceMenu() const
{
    juce::PopupMenu menu;
    const int value = roundedValue();

    // Divide items use the divide value as their menu ID, and onDivideMenuResult sends that value
    // directly. Choice items use index plus one, because a result of 0 means the menu was
    // dismissed, and onChoiceMenuResult subtracts the one again.
    if (parameterIndex == Row::clockDivide)
    {
        for (int n : kClockDivideChoices)
            menu.addItem (n, juce::String (n) + " per bar", true, n == value);
    }
    else
    {
        const auto choices = DuvonProcessor::choiceText (parameterIndex);
        const int current = juce::jlimit (0, juce::jmax (0, choices.size() - 1), value);

        for (int i = 0; i < choices.size(); ++i)
            menu.addItem (i + 1, choices[i], true, i == current);
    }

    return menu;
}

void ArtControl::showChoiceMenu()
{
    const bool divide = parameterIndex == Row::clockDivide;
    // The menu is asynchronous, so the control may be deleted before the callback runs;
    // SafePointer then reads null, and the result is ignored.
    juce::Component::SafePointer<ArtControl> safe (this);

    buildChoiceMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                     [safe, divide] (int result)
                                     {
                                         if (safe == nullptr || result <= 0)
                                             return;

                                         if (divide)
                                             safe->onDivideMenuResult (result);
                                         else
                                             safe->onChoiceMenuResult (result);
                                     });
}

juce::String ArtControl::getListText() const
{
    if (parameterIndex == Row::clockDivide)
        return juce::String (roundedValue()) + "/bar";

    const auto choices = DuvonProcessor::choiceText (parameterIndex);
    // An empty choice list gives an empty string, and the rounded value is clamped to the list.
    return choices.isEmpty() ? juce::String() : choices[juce::jlimit (0, choices.size() - 1, roundedValue())];
}

void ArtControl::onDivideMenuResult (int result)
{
    if (result > 0)
        sendValue ((float) result, false);
}

void ArtControl::onChoiceMenuResult (int result)
{
    if (result > 0)
        sendValue ((float) (result - 1), false);
}

//==============================================================================
void ArtControl::updateTooltip()
{
    if (kind == "label" || parameter == nullptr)
        return;

    setTooltip (parameter->getName (64) + ": " + parameter->getCurrentValueAsText());
}

void ArtControl::onParameterValueChanged (float)
{
    updateTooltip();
    repaint();
}

juce::Rectangle<int> ArtControl::getTextArea() const
{
    // The text area lies just below the 13-pixel caption row that paint draws for lists.
    return { 0, 13, getWidth(), 14 };
}

//==============================================================================
void ArtControl::paint (juce::Graphics& g)
{
    const juce::Colour textColour (kPanelTextColour);

    if (kind == "label")
    {
        g.setColour (textColour.withAlpha ((juce::uint8) 0xcc));
        g.setFont (makeFont (9.0f, juce::Font::plain));
        g.drawText (info.caption, getLocalBounds().toFloat(), juce::Justification::centred, true);
        return;
    }

    if (kind == "list")
    {
        const auto text = getListText();

        if (*info.caption != 0)
        {
            g.setColour (textColour);
            g.setFont (makeFont (10.0f, juce::Font::bold));
            g.drawText (info.caption, juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth(), 13.0f),
                        juce::Justification::centred, true);
        }

        g.setColour (juce::Colours::white);
        g.setFont (makeFont (10.5f, juce::Font::bold));
        g.drawFittedText (text, getTextArea(), juce::Justification::centred, 1, 0.8f);
        return;
    }

    if (! image.isValid())
        return;

    if (kind == "knob" || kind == "selector")
    {
        // A knob spreads its position across the frames: 0.5 with 65 frames shows frame 32. A
        // selector shows the frame of its wave choice, and the clamp guards both cases.
        const int frame = kind == "knob"
                            ? juce::roundToInt (getNormalisedPosition() * (float) (numFrames - 1))
                            : DuvonProcessor::waveChoiceIndex (getParameterValue());
        const int clamped = juce::jlimit (0, numFrames - 1, frame);

        g.drawImage (image, 0, 0, getWidth(), getHeight(),
                     0, clamped * frameHeight, image.getWidth(), frameHeight);
        return;
    }

    if (kind == "hslider" || kind == "vslider")
    {
        // The track is the top-left info.width by info.height region of the image; the thumb is
        // cut from thumbX and thumbY.
        g.drawImage (image, 0, 0, info.width, info.height, 0, 0, info.width, info.height);

        const float p = getNormalisedPosition();
        int x, y;

        if (kind == "vslider")
        {
            x = (info.width - info.thumbWidth) / 2;
            // Position 1 sits at travelStart, at the top: with travelStart 5, travelLength 100 and
            // p 0.25, the thumb is drawn at y 80.
            y = info.travelStart + juce::roundToInt ((1.0f - p) * (float) info.travelLength);
        }
        else
        {
            x = info.travelStart + juce::roundToInt (p * (float) info.travelLength);
            y = (info.height - info.thumbHeight) / 2;
        }

        g.drawImage (image, x, y, info.thumbWidth, info.thumbHeight,
                     info.thumbX, info.thumbY, info.thumbWidth, info.thumbHeight);
    }
}

//==============================================================================
juce::Font ArtControl::makeFont (float height, int styleFlags)
{
    // The face is chosen once, on the first call: the first of these sans faces that is installed,
    // or else the default sans-serif face.
    static const juce::String face = []
    {
        const auto names = juce::Font::findAllTypefaceNames();

        for (auto* candidate : { "Arial", "Liberation Sans", "Arimo", "DejaVu Sans" })
            if (names.contains (candidate))
                return juce::String (candidate);

        return juce::Font::getDefaultSansSerifFontName();
    }();

    return juce::Font (face, height, styleFlags);
}

juce::Image ArtControl::loadImage (const juce::String& resourceName)
{
    int size = 0;

    // Returns an empty image when the resource is missing or has no bytes; ImageCache keeps
    // decoded images, so controls that share a resource decode it only once.
    if (const char* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size); data != nullptr && size > 0)
        return juce::ImageCache::getFromMemory (data, size);

    return {};
}
