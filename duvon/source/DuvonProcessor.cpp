/*
 * Sets up the processor with one float parameter per table row, held by the value-tree state, and
 * caches each row's raw value pointer for the audio thread. It then copies in the factory programs
 * and applies the first one. A program is selected along one of two paths. applyProgram sets the
 * values as host-notified edits. setCurrentProgram, when hostRelay has adopted a host controller,
 * holds the relay back during that same apply and then reports a single values-changed event.
 * addListener hands the relay to the base class in place of any listener the relay adopts.
 */
#include "DuvonProcessor.h"

DuvonProcessor::DuvonProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "Duvon", createParameterLayout())
{
    for (int row = 0; row < kNumParameters; ++row)
    {
        rawParameters[(size_t) row] = parameters.getRawParameterValue (kParameterTable[(size_t) row].id);
        // Seeded with the defaults, so raw() has a finite fallback before the host has sent any
        // value.
        lastFiniteValues[(size_t) row] = kParameterTable[(size_t) row].defaultValue;
    }

    programs = getFactoryPrograms();

    if (! programs.empty())
        setCurrentProgram (0);
}

DuvonProcessor::~DuvonProcessor() = default;

juce::String DuvonProcessor::stringFromValue::operator() (float value, int) const
{
    return parameterValueToText (row, value);
}

juce::AudioProcessorValueTreeState::ParameterLayout DuvonProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (int row = 0; row < kNumParameters; ++row)
    {
        const auto& info = kParameterTable[(size_t) row];
        // An interval of 1 makes the whole-number rows snap to integers; every other row is
        // continuous.
        const juce::NormalisableRange<float> range (info.min, info.max, hasWholeNumberSteps (row) ? 1.0f : 0.0f);

        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { info.id, 1 }, info.name, range, info.defaultValue,
            juce::AudioParameterFloatAttributes().withStringFromValueFunction (stringFromValue { row })));
    }

    return layout;
}

bool DuvonProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

int DuvonProcessor::getNumPrograms()
{
    return (int) programs.size();
}

int DuvonProcessor::getCurrentProgram()
{
    return currentProgram.load();
}

void DuvonProcessor::addListener (juce::AudioProcessorListener* listener)
{
    // An adopted listener is registered as the relay itself, so the base class calls the relay
    // rather than the controller; removal must take the same route to find it.
    juce::AudioProcessor::addListener (hostRelay.adopt (listener) ? &hostRelay : listener);
}

void DuvonProcessor::removeListener (juce::AudioProcessorListener* listener)
{
    juce::AudioProcessor::removeListener (hostRelay.release (listener) ? &hostRelay : listener);
}

void DuvonProcessor::setCurrentProgram (int index)
{
    if (! hostRelay.hasController())
    {
        applyProgram (index);
        return;
    }

    // The unsigned cast turns a negative index into a huge one, so one compare rejects both ends.
    // It is checked before the hold-back, so an invalid index reports nothing.
    if ((size_t) (unsigned) index >= programs.size())
        return;

    {
        const HostControllerRelay::HoldBack holdBack (hostRelay);
        applyProgram (index);
    }

    hostRelay.reportValuesChanged (*this);
}

void DuvonProcessor::applyProgram (int index)
{
    if ((size_t) (unsigned) index >= programs.size())
        return;

    const auto& program = programs[(size_t) index];
    currentProgram.exchange (index);
    trim.exchange (program.trim);

    for (int row = 0; row < kNumParameters && row < (int) program.values.size(); ++row)
        if (auto* parameter = parameters.getParameter (kParameterTable[(size_t) row].id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (program.values[(size_t) row]));
}

const juce::String DuvonProcessor::getProgramName (int index)
{
    if ((size_t) (unsigned) index >= programs.size())
        return {};

    return programs[(size_t) index].name;
}

void DuvonProcessor::changeProgramName (int index, const juce::String& newName)
{
    const auto trimmed = newName.trim();

    // Blank names are ignored, and a name longer than 32 characters is cut to 32.
    if ((size_t) (unsigned) index >= programs.size() || trimmed.isEmpty())
        return;

    programs[(size_t) index].name = trimmed.substring (0, 32);
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new DuvonProcessor();
}
