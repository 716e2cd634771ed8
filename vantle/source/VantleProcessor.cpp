/*
 * Sets up the processor's parameters, engine and program list, and selects programs for the panel
 * and the host. The constructor caches each row's atomic value pointer for rawValue, which then
 * gives the engine the row's last finite value. When a VST3 edit controller has been adopted by
 * hostRelay, a host's program choice is applied while a HoldBack is alive and reported in one go
 * afterwards; otherwise it is applied directly.
 */
#include "VantleProcessor.h"

#include <cmath>

VantleProcessor::VantleProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "Vantle", createParameterLayout())
{
    for (int r = 0; r < kNumParameters; ++r)
    {
        rawParameters[(size_t) r] = parameters.getRawParameterValue (kParameterTable[(size_t) r].id);
        lastFiniteValues[(size_t) r] = kParameterTable[(size_t) r].defaultValue;
    }

    // Engine construction values; prepareToPlay sets them again for the real rate.
    voiceBank.prepare (sampleRate);
    effects.prepare (sampleRate);
    // At the construction rate of 44100 this is 1 - 31.4159 / 44100, about 0.99929.
    effects.dcBlocker.R = 1.0f - (float) (31.41592653589793 / sampleRate);

    // The shared factory list is copied, so renaming a program here leaves the shared list
    // unchanged.
    programs = getFactoryPrograms();
    if (! programs.empty())
        setCurrentProgram (0);
}

VantleProcessor::~VantleProcessor() = default;

bool VantleProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void VantleProcessor::addListener (juce::AudioProcessorListener* listener)
{
    // A listener that adopt takes is replaced by the relay itself. removeListener passes the relay
    // in the same case, so the pointer removed is the one that was added.
    juce::AudioProcessor::addListener (hostRelay.adopt (listener) ? &hostRelay : listener);
}

void VantleProcessor::removeListener (juce::AudioProcessorListener* listener)
{
    juce::AudioProcessor::removeListener (hostRelay.release (listener) ? &hostRelay : listener);
}

void VantleProcessor::setCurrentProgram (int index)
{
    if (! hostRelay.hasController())
    {
        applyProgram (index);
        return;
    }
    if (index < 0 || index >= (int) programs.size())
        return;

    {
        // The HoldBack lives only while the values are applied, and the single report follows once
        // it is gone.
        const VantleHostRelay::HoldBack holdBack (hostRelay);
        applyProgram (index);
    }
    hostRelay.reportValuesChanged (*this);
}

void VantleProcessor::applyProgram (int index)
{
    if (index < 0 || index >= (int) programs.size())
        return;

    const auto& program = programs[(size_t) index];
    currentProgram.exchange (index);
    trim.exchange (program.trim);

    for (int r = 0; r < kNumParameters; ++r)
    {
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters.getParameter (kParameterTable[(size_t) r].id)))
        {
            const auto& range = parameter->getNormalisableRange();
            // snapToLegalValue clamps the value and, for stepped rows, rounds it to a whole number
            // before it is normalised.
            parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (program.values[(size_t) r])));
        }
    }
}

const juce::String VantleProcessor::getProgramName (int index)
{
    if (index < 0 || index >= (int) programs.size())
        return {};
    return programs[(size_t) index].name;
}

void VantleProcessor::changeProgramName (int index, const juce::String& newName)
{
    if (index < 0 || index >= (int) programs.size())
        return;

    const auto trimmed = newName.trim();
    if (trimmed.isEmpty())
        return;

    // A name is trimmed and cut to 32 characters, and a blank name is ignored.
    programs[(size_t) index].name = trimmed.substring (0, 32);
    updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withProgramChanged (true));
}

float VantleProcessor::rawValue (int row) const
{
    // The row is not range-checked. A null pointer or a non-finite value returns the stored value,
    // which starts as the row's default.
    auto& last = lastFiniteValues[(size_t) row];
    if (const auto* value = rawParameters[(size_t) row])
        if (const float v = value->load (std::memory_order_relaxed); std::isfinite (v))
            last = v;
    return last;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VantleProcessor();
}
