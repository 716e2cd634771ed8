/*
 * Draws one panel control from a vertical strip of bitmap frames and turns mouse input into
 * changes of one parameter. The constructor finds the parameter through kParameterTable and opens
 * a juce::ParameterAttachment, whose change callback refreshes the tooltip and repaints; every
 * value written back goes through that attachment as a gesture. Values are handled in the
 * parameter's real units, and knobs work on a display position in 0..1 taken from the row's
 * displayStart and displayEnd. Lists open an asynchronous popup menu whose result comes back
 * through a callback that holds the control weakly.
 */
#include "ArtControl.h"

#include "VantleProcessor.h"

#include <BinaryData.h>

#include <cmath>

namespace
{
// A drag of 150 pixels moves a knob across its whole display range; with shift held the scale of
// 0.2 stretches that to 750 pixels.
constexpr float kDragPixelsPerTravel = 150.0f;
constexpr float kFineDragScale = 0.2f;
// One wheel event moves a knob by a sixtieth of its display range.
constexpr float kWheelStep = 1.0f / 60.0f;
constexpr int kLabelColour = (int) 0xff303030;
constexpr int kListTextColour = (int) 0xff0b2a0b;

// Index of the smallest seqRate choice not below v (the last one for v above it).
int seqRateIndexFor (int v)
{
    // Relies on kSeqRateChoices being ascending. Example: v = 5 gives index 4 (the choice 8); v =
    // 100 gives the last index.
    for (int i = 0; i < kNumSeqRateChoices; ++i)
        if (kSeqRateChoices[(size_t) i] >= v)
            return i;
    return kNumSeqRateChoices - 1;
}
} // namespace

ArtControl::ArtControl (VantleProcessor& p, const ControlInfo& row)
    : kind (row.kind),
      parameterIndex (row.parameterRow),
      processor (p),
      info (row)
{
    if (juce::String (info.imageName).isNotEmpty())
    {
        image = loadImage (info.imageName);
        // A frame count below 2 is taken as one frame, so the division below never divides by zero
        // or a negative count.
        numFrames = info.frames < 2 ? 1 : info.frames;
        frameHeight = image.isValid() ? image.getHeight() / numFrames : 0;
    }

    setBounds (info.x, info.y, info.width, info.height);

    // A parameter row of -1 or past the table leaves parameter and attachment null; the control
    // then shows but changes nothing.
    if (parameterIndex >= 0 && parameterIndex < kNumParameters)
    {
        parameter = processor.parameters.getParameter (kParameterTable[(size_t) parameterIndex].id);
        if (parameter != nullptr)
        {
            attachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float) { onParameterChanged(); },
                                                                      nullptr);
            // Runs onParameterChanged once now, so the tooltip and the first paint match the
            // current value.
            attachment->sendInitialUpdate();
        }
    }

    // Only the interactive kinds take clicks; the others let them through to whatever lies behind.
    setInterceptsMouseClicks (isInteractive(), false);
}

ArtControl::~ArtControl() = default;

bool ArtControl::isInteractive() const
{
    return kind == "knob" || kind == "switch" || kind == "list";
}

bool ArtControl::isSeqRateList() const
{
    return parameterIndex == kSeqRateRow;
}

float ArtControl::getParameterValue() const
{
    if (parameter == nullptr)
        return 0.0f;
    // The normalised value is clamped before converting, so the result stays inside the
    // parameter's range.
    return parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue()));
}

float ArtControl::getDisplayPosition() const
{
    if (parameterIndex < 0 || parameterIndex >= kNumParameters)
        return 0.0f;
    const auto& row = kParameterTable[(size_t) parameterIndex];
    // Example: displayStart 0, displayEnd 10 and a value of 2.5 give 0.25; a zero span maps to 0
    // rather than dividing by zero.
    const float span = row.displayEnd - row.displayStart;
    if (span == 0.0f)
        return 0.0f;
    return juce::jlimit (0.0f, 1.0f, (getParameterValue() - row.displayStart) / span);
}

float ArtControl::displayValueAt (float position) const
{
    // Inverse of getDisplayPosition; it needs parameterIndex in range, which each caller has
    // because it only runs with a parameter or attachment present.
    const auto& row = kParameterTable[(size_t) parameterIndex];
    return row.displayStart + (row.displayEnd - row.displayStart) * position;
}

void ArtControl::setValue (float value)
{
    // Each call is a whole gesture of its own; without an attachment it does nothing.
    if (attachment != nullptr)
        attachment->setValueAsCompleteGesture (value);
}

void ArtControl::updateTooltip()
{
    if (! isInteractive() || parameter == nullptr)
        return;
    setTooltip (parameter->getName (64) + ": " + parameter->getCurrentValueAsText());
}

void ArtControl::onParameterChanged()
{
    updateTooltip();
    repaint();
}

//==============================================================================
void ArtControl::mouseDown (const juce::MouseEvent&)
{
    if (kind == "list")
    {
        showListMenu();
    }
    else if (kind == "switch")
    {
        // A press flips a switch between the real values 0 and 10, reading its current state
        // through VantleProcessor::isSwitchOn.
        setValue (VantleProcessor::isSwitchOn (getParameterValue()) ? 0.0f : 10.0f);
    }
    else if (attachment != nullptr)
    {
        // The gesture stays open until mouseUp, and the start position anchors the drag so the
        // knob moves from where it was, not to where it was clicked.
        attachment->beginGesture();
        dragging = true;
        dragStartPosition = getDisplayPosition();
    }
}

void ArtControl::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    // Example: dragging 30 pixels up gives dy = -30 and raises the position by 0.2, or by 0.04
    // with shift.
    const int dy = juce::roundToInt (e.position.y - e.mouseDownPosition.y);
    const float scale = e.mods.isShiftDown() ? kFineDragScale : 1.0f;
    const float position = juce::jlimit (0.0f, 1.0f, dragStartPosition - (float) dy / kDragPixelsPerTravel * scale);
    attachment->setValueAsPartOfGesture (displayValueAt (position));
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
    if (kind != "knob" || attachment == nullptr)
        return;
    // The default is stored normalised and converted, because the attachment takes real values.
    const float defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());
    // A press that is still down has its gesture open: the default joins it instead of
    // opening a second gesture inside it.
    if (dragging)
        attachment->setValueAsPartOfGesture (defaultValue);
    else
        attachment->setValueAsCompleteGesture (defaultValue);
}

void ArtControl::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! isInteractive() || kind == "switch" || parameter == nullptr)
        return;
    // Only the sign of deltaY counts, so each event moves exactly one step whatever its size.
    const bool up = wheel.deltaY > 0.0f;

    if (kind == "knob")
    {
        const float position = juce::jlimit (0.0f, 1.0f, getDisplayPosition() + (up ? kWheelStep : -kWheelStep));
        setValue (displayValueAt (position));
    }
    else if (isSeqRateList())
    {
        // Example: a value of 5 lies between choices and maps to the index of 8, so up gives 12
        // and down gives 4; the ends clamp.
        const int i = juce::jlimit (0, kNumSeqRateChoices - 1,
                                    seqRateIndexFor (juce::roundToInt (getParameterValue())) + (up ? 1 : -1));
        setValue ((float) kSeqRateChoices[(size_t) i]);
    }
    else
    {
        const int n = VantleProcessor::getChoiceTexts (parameterIndex).size();
        if (n <= 0)
            return;
        // The rounded value is clamped first, so a stored value outside the list still steps from
        // a valid index.
        const int current = juce::jlimit (0, n - 1, juce::roundToInt (getParameterValue()));
        setValue ((float) juce::jlimit (0, n - 1, current + (up ? 1 : -1)));
    }
}

//==============================================================================
juce::PopupMenu ArtControl::createListMenu() const
{
    juce::PopupMenu menu;
    const int v = juce::roundToInt (getParameterValue());
    if (isSeqRateList())
    {
        // Each rate is its own item id; this works because every rate is above 0, the result of a
        // dismissed menu.
        for (const int n : kSeqRateChoices)
            menu.addItem (n, "1/" + juce::String (n), true, v == n);
        return menu;
    }

    const auto choices = VantleProcessor::getChoiceTexts (parameterIndex);
    const int current = juce::jlimit (0, juce::jmax (0, choices.size() - 1), v);
    // Ids are offset by one because 0 means dismissed; onChoiceMenuResult takes the offset back
    // off.
    for (int k = 0; k < choices.size(); ++k)
        menu.addItem (k + 1, choices[k], true, k == current);
    return menu;
}

std::function<void (int)> ArtControl::makeListMenuCallback()
{
    // The menu may answer after the control is deleted; the SafePointer then reads null and the
    // result is dropped.
    juce::Component::SafePointer<ArtControl> safe (this);
    return [safe] (int result) {
        if (safe == nullptr || result <= 0)
            return;
        if (safe->isSeqRateList())
            safe->onRateMenuResult (result);
        else
            safe->onChoiceMenuResult (result);
    };
}

void ArtControl::showListMenu()
{
    createListMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), makeListMenuCallback());
}

void ArtControl::onRateMenuResult (int result)
{
    setValue ((float) result);
}

void ArtControl::onChoiceMenuResult (int result)
{
    setValue ((float) (result - 1));
}

//==============================================================================
juce::Font ArtControl::makeFont (float height, bool bold)
{
    // "Arial" where it is installed, else a metric-compatible stand-in.
    static const juce::String typeface = [] {
        // Resolved once, on the first call, and shared by every later call.
        const auto names = juce::Font::findAllTypefaceNames();
        for (auto candidate : { "Arial", "Liberation Sans" })
            if (names.contains (candidate))
                return juce::String (candidate);
        return juce::Font::getDefaultSansSerifFontName();
    }();
    return juce::Font (typeface, height, bold ? juce::Font::bold : juce::Font::plain);
}

juce::Image ArtControl::loadImage (const juce::String& resourceName)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size);
    // A missing resource gives an invalid image, which paint then skips.
    if (data == nullptr || size <= 0)
        return {};
    return juce::ImageCache::getFromMemory (data, size);
}

int ArtControl::getFrameIndex() const
{
    int frame = 0;
    if (kind == "switch")
        frame = VantleProcessor::isSwitchOn (getParameterValue()) ? 1 : 0;
    else if (kind == "polarity")
        frame = 10.0f - getParameterValue() > 5.0f ? 1 : 0;
    else if (kind == "step")
        frame = lit ? 1 : 0;
    else
        frame = juce::roundToInt (getDisplayPosition() * (float) (numFrames - 1));
    return juce::jlimit (0, numFrames - 1, frame);
}

juce::String ArtControl::getListText() const
{
    const int v = juce::roundToInt (getParameterValue());
    if (isSeqRateList())
        return "1/" + juce::String (v);
    const auto choices = VantleProcessor::getChoiceTexts (parameterIndex);
    if (choices.isEmpty())
        return {};
    return choices[juce::jlimit (0, choices.size() - 1, v)];
}

void ArtControl::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();

    if (kind == "label")
    {
        g.setColour (juce::Colour ((juce::uint32) kLabelColour));
        g.setFont (makeFont (9.0f, false));
        g.drawText ("v1.01", bounds.toFloat(), juce::Justification::centred, true);
        return;
    }

    if (kind == "list")
    {
        g.setColour (juce::Colour ((juce::uint32) kListTextColour));
        g.setFont (makeFont (10.5f, true));
        // The text is fitted to a 16-pixel band 13 pixels down, inset 3 pixels each side, squeezed
        // to 80% width before it is cut.
        g.drawFittedText (getListText(), { 3, 13, juce::jmax (0, getWidth() - 6), 16 }, juce::Justification::centred, 1,
                          0.8f);
        return;
    }

    if (! image.isValid())
        return;

    if (kind == "step")
    {
        const float stepValue = std::abs (getParameterValue());
        // Hue, saturation and brightness: the step 1 row gets hue 0.3, the others hue 0, and a
        // near-zero step (below 0.08) is dimmed to 0.2; the ellipse is drawn before the image so
        // the LED frame lies over it.
        g.setColour (juce::Colour (parameterIndex == kStep1Row ? 0.3f : 0.0f, 1.0f, stepValue < 0.08f ? 0.2f : 0.7f,
                                   (juce::uint8) 255));
        g.fillEllipse (2.5f, 2.5f, juce::jmax (0.0f, (float) getWidth() - 5.0f), juce::jmax (0.0f, (float) getHeight() - 5.0f));
    }

    // Takes frame getFrameIndex from the strip stacked top to bottom, each frameHeight tall, and
    // scales it to the control's bounds.
    g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, getFrameIndex() * frameHeight, image.getWidth(), frameHeight);
}
