/*
 * Builds the organ panel from the layout tables and runs it, with one component per knob, drawbar,
 * radio button and trim, each bound to its parameter row. Knobs, drawbars and trims report hover
 * and drag to onControlActivity, which keeps a single value read-out painted over the children.
 * paint draws the bitmaps, the knob shadows beneath the knobs and the program strip. mouseDown
 * handles the circuit switch, the program arrows and the program menu. A 66 ms timer polls the
 * processor so that circuit-view and program changes made elsewhere show up.
 */
#include "BrossvanePanel.h"

#include "BrossvaneLayout.h"

#include <map>

namespace Brossvane
{
// Both arrows lie inside the program strip, so mouseDown must test them before the strip.
const juce::Rectangle<int> Panel::programStrip { 20, 330, 250, 24 };
const juce::Rectangle<int> Panel::circuitSwitch { 5, 19, 17, 80 };
const juce::Rectangle<int> Panel::previousArrow { 20, 330, 22, 24 };
const juce::Rectangle<int> Panel::nextArrow { 248, 330, 22, 24 };

namespace
{
// Maps a knob id to its parameter row, searching only rows drive through hiPass, with the map
// built once. An unknown id asserts in debug and falls back to drive.
int knobParameterRow (const char* id)
{
    static const std::map<juce::String, int> rows = [] {
        std::map<juce::String, int> m;
        for (int row = ParamRow::drive; row <= ParamRow::hiPass; ++row)
            m[kParameterTable[row].id] = row;
        return m;
    }();
    const auto found = rows.find (id);
    jassert (found != rows.end());
    return found != rows.end() ? found->second : ParamRow::drive;
}

juce::String programLabel (int index, const juce::String& name)
{
    // Index 0 gives "01" followed by two spaces and the name.
    return juce::String (index + 1).paddedLeft ('0', 2) + "  " + name;
}
} // namespace

Panel::Panel (BrossvaneProcessor& p)
    : processor (p),
      background (loadPanelImage ("background.png")),
      knurlShadow (loadPanelImage ("Knurl-Shadow40.png")),
      panelPush (loadPanelImage ("PanelPush.png")),
      credit (loadPanelImage ("Credit.png")),
      logo (loadPanelImage ("TelkarLogo.png")),
      compact (loadPanelImage ("Compact.png")),
      circuitBoard (loadPanelImage ("CircuitBG.png"))
{
    setSize (panelWidth, panelHeight);
    auto activity = [this] (ArtControl& control) { onControlActivity (control); };

    for (const auto& row : kKnobTable)
    {
        auto* knob = knobs.add (new Knob (processor, knobParameterRow (row.id)));
        // The offset is stored relative to the knob so that paint and getShadowBounds can add the
        // knob's position.
        knob->shadowOffset = { row.shadowX - row.x, row.shadowY - row.y };
        knob->setBounds (row.x, row.y, 40, 40);
        knob->onActivity = activity;
        addAndMakeVisible (knob);
    }

    for (int i = 0; i < kNumDrawbars; ++i)
    {
        const auto& row = kDrawbarTable[i];
        // Drawbar i drives parameter row i, so the drawbar rows must stay first and in the
        // layout's order.
        auto* drawbar = drawbars.add (new Drawbar (processor, i, row.capImage));
        const int left = std::min (row.x, row.x2);
        drawbar->stripOffset = { row.x2 - left, row.y2 - row.y };
        drawbar->setTooltip (juce::String (kParameterTable[i].name) + " (drag down to pull it out)");
        // Bounds start at whichever of box and rod is further left and widen by the difference, so
        // both fit.
        drawbar->setBounds (left, row.y, row.width + row.x - left, row.height);
        drawbar->onActivity = activity;
        addAndMakeVisible (drawbar);
    }

    for (const auto& row : kRadioButtonTable)
    {
        // Any id other than vibrato is taken as percussion.
        const int parameter = juce::String (row.id) == "vibrato" ? ParamRow::vibrato : ParamRow::percussion;
        auto* button = radioButtons.add (new RadioButton (processor, parameter, row.choice, row.image));
        button->setBounds (row.x, row.y, 40, 70);
        addAndMakeVisible (button);
    }

    for (const auto& row : kTrimTable)
    {
        const bool rate = juce::String (row.id) == "vibRate";
        auto* trim = trims.add (new Trim (processor, rate ? ParamRow::vibRate : ParamRow::vibDepth));
        trim->setBounds (rate ? 73 : 133, 29, 36, 36);
        trim->onActivity = activity;
        // Trims are added hidden; applyCircuitView shows them only in the circuit view.
        addChildComponent (trim);
    }

    applyCircuitView();
    startTimer (66);
}

Panel::~Panel() = default;

void Panel::applyCircuitView()
{
    // circuitShown caches the processor flag so that timerCallback can spot changes made
    // elsewhere.
    circuitShown = processor.circuitView.load();
    for (auto* trim : trims)
        trim->setVisible (circuitShown);
    repaint();
}

juce::String Panel::getProgramStripText() const
{
    const int current = processor.getCurrentProgram();
    return programLabel (current, processor.getProgramName (current));
}

void Panel::paint (juce::Graphics& g)
{
    auto drawImage = [&g] (const juce::Image& image, int x, int y) {
        if (image.isValid())
            g.drawImageAt (image, x, y);
    };

    drawImage (background, 0, 0);
    drawImage (credit, 39, 116);
    // Frame 0 of the push-switch strip is the circuit position and frame 1 the compact one.
    drawFilmStripFrame (g, panelPush, 80, circuitShown ? 0 : 1, 5, 19);
    if (circuitShown)
        drawImage (circuitBoard, 19, 16);
    else
    {
        drawImage (logo, 33, 24);
        drawImage (compact, 36, 56);
    }

    // The panel paints the shadows because children paint after it, which keeps every shadow under
    // its knob; each shadow uses the frame that matches its knob's value.
    for (auto* knob : knobs)
    {
        const auto corner = knob->getPosition() + knob->shadowOffset;
        drawFilmStripFrame (g, knurlShadow, 30, filmStripFrameIndex (knob->getNormalisedValue(), knurlShadow, 30),
                            corner.x, corner.y);
    }

    g.setColour (juce::Colour (0xd0101014));
    g.fillRoundedRectangle (programStrip.toFloat(), 4.0f);
    g.setColour (juce::Colour (0xff5a5a66));
    // Half-pixel offsets centre the 1-pixel outline on the pixels along the strip's edge.
    g.drawRoundedRectangle (20.5f, 330.5f, 249.0f, 23.0f, 4.0f, 1.0f);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.setColour (juce::Colour (0xe6ffffff));
    g.drawText ("<", previousArrow, juce::Justification::centred, true);
    g.drawText (">", nextArrow, juce::Justification::centred, true);
    g.drawText (getProgramStripText(), juce::Rectangle<int> (46, 330, 198, 24), juce::Justification::centred, true);
}

void Panel::paintOverChildren (juce::Graphics& g)
{
    if (readoutControl == nullptr || readoutText.isEmpty())
        return;

    const juce::Font font (12.0f, juce::Font::plain);
    // The width is the text's width plus 6 pixels on each side; the box is centred under the
    // control and kept 2 pixels inside the panel's edges.
    const int w = (int) std::ceil (font.getStringWidthFloat (readoutText)) + 12;
    const int x = readoutBounds.getX() + readoutBounds.getWidth() / 2 - w / 2;
    const int y = readoutBounds.getBottom() + 3;
    const auto box = juce::Rectangle<int> (x, y, w, 18).constrainedWithin (getLocalBounds().reduced (2));

    g.setColour (juce::Colour (0xe0000000));
    g.fillRoundedRectangle (box.toFloat(), 3.0f);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (readoutText, box, juce::Justification::centred, false);
}

void Panel::onControlActivity (ArtControl& control)
{
    // Hover or drag takes over the read-out. Leaving or releasing clears it only if this control
    // owns it, and any other event returns without a repaint.
    if (control.isDragging() || control.isHovered())
    {
        // The parameter's own value: the attachment may report a change before the
        // value-tree state has stored it in its raw value.
        const int index = control.getParameterIndex();
        auto* parameter = processor.apvts.getParameter (kParameterTable[index].id);
        const float value = parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue())
                                                 : processor.rawParameters[index]->load();
        readoutControl = &control;
        readoutText = juce::String (kParameterTable[index].name) + "  " + parameterValueToText (index, value);
        readoutBounds = control.getBounds();
    }
    else if (&control == readoutControl)
        readoutControl = nullptr;
    else
        return;
    repaint();
}

void Panel::mouseDown (const juce::MouseEvent& e)
{
    // The pointer's own position: at a scaled size a click lands between panel pixels.
    const auto position = e.position;
    const int n = processor.getNumPrograms();

    if (circuitSwitch.toFloat().contains (position))
    {
        // Toggles the processor's flag and returns before the strip repaint, since
        // applyCircuitView repaints the whole panel.
        processor.circuitView.exchange (! processor.circuitView.load());
        applyCircuitView();
        return;
    }

    if (previousArrow.toFloat().contains (position))
        processor.setCurrentProgram ((processor.getCurrentProgram() + n - 1) % n);
    else if (nextArrow.toFloat().contains (position))
        processor.setCurrentProgram ((processor.getCurrentProgram() + 1) % n);
    else if (programStrip.toFloat().contains (position))
        showProgramMenu();
    else
    {
        // A click on bare panel dismisses the read-out.
        readoutControl = nullptr;
        repaint();
    }
    repaint (programStrip);
}

juce::PopupMenu Panel::buildProgramMenu() const
{
    juce::PopupMenu menu;
    const int current = processor.getCurrentProgram();
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        menu.addItem (i + 1, programLabel (i, processor.getProgramName (i)), true, i == current);
    return menu;
}

std::function<void (int)> Panel::makeProgramMenuCallback()
{
    // The menu may answer after the panel has gone.
    return [safeThis = juce::Component::SafePointer<Panel> (this)] (int result) {
        if (safeThis != nullptr)
            safeThis->onProgramMenuResult (result);
    };
}

void Panel::showProgramMenu()
{
    buildProgramMenu().showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (localAreaToGlobal (programStrip)),
        makeProgramMenuCallback());
}

void Panel::onProgramMenuResult (int result)
{
    // 0 means the menu closed without a choice.
    if (result > 0)
        processor.setCurrentProgram (result - 1);
}

void Panel::timerCallback()
{
    // Polling picks up circuit-view flips and program changes that did not come through this
    // panel, such as the host's.
    if (processor.circuitView.load() != circuitShown)
        applyCircuitView();

    const int current = processor.getCurrentProgram();
    if (current != lastProgram)
    {
        lastProgram = current;
        repaint (programStrip);
    }
}
} // namespace Brossvane
