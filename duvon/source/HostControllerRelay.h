#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <atomic>

// Stands between the processor and a VST3 host's edit controller, which listens to the
// processor and reports each parameter change to the host as an edit of the plug-in's own.
// A program the host selected must not come back to it as such edits: while holding back,
// parameter changes and their gestures stop here, and the host is told afterwards that the
// values changed. That report waits for the message loop: a host may not take a restart
// inside its own call that selected the program.
class HostControllerRelay : public juce::AudioProcessorListener,
                            private juce::AsyncUpdater
{
public:
    ~HostControllerRelay() override { cancelPendingUpdate(); }

    // Takes the listener when it is the wrapper's edit controller and none is taken yet.
    bool adopt (juce::AudioProcessorListener* listener)
    {
        auto* controller = dynamic_cast<Steinberg::Vst::IEditController*> (listener);
        if (controller == nullptr || target.load() != nullptr)
            return false;

        editController.store (controller);
        target.store (listener);
        return true;
    }

    // Lets go of the listener when it is the one taken.
    bool release (juce::AudioProcessorListener* listener)
    {
        if (listener == nullptr || listener != target.load())
            return false;

        cancelPendingUpdate();
        target.store (nullptr);
        editController.store (nullptr);
        return true;
    }

    bool hasController() const { return editController.load() != nullptr; }

    // Holds back parameter changes on every thread while it lives.
    struct HoldBack
    {
        explicit HoldBack (HostControllerRelay& r) : relay (r) { relay.holdingBack.store (true); }
        ~HoldBack() { relay.holdingBack.store (false); }
        HostControllerRelay& relay;
    };

    // Gives the controller the processor's values at once, so that a host reading them
    // before the restart finds them there (the wrapper lists the processor's parameters first
    // and in their order), then has the controller take them all again and tell the host with
    // restartComponent (kParamValuesChanged), from the message loop.
    void reportValuesChanged (juce::AudioProcessor& processor)
    {
        if (auto* controller = editController.load())
        {
            const auto& parameters = processor.getParameters();
            const int count = juce::jmin (parameters.size(), (int) controller->getParameterCount());

            for (int i = 0; i < count; ++i)
            {
                Steinberg::Vst::ParameterInfo info {};
                if (controller->getParameterInfo (i, info) == Steinberg::kResultOk
                    && titleOf (info) == parameters[i]->getName (128))
                    controller->setParamNormalized (info.id, parameters[i]->getValue());
            }
        }

        triggerAsyncUpdate();
    }

    void audioProcessorParameterChanged (juce::AudioProcessor* processor, int index, float value) override
    {
        if (auto* t = passing())
            t->audioProcessorParameterChanged (processor, index, value);
    }

    void audioProcessorChanged (juce::AudioProcessor* processor, const ChangeDetails& details) override
    {
        if (auto* t = target.load())
            t->audioProcessorChanged (processor, details);
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor* processor, int index) override
    {
        if (auto* t = passing())
            t->audioProcessorParameterChangeGestureBegin (processor, index);
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor* processor, int index) override
    {
        if (auto* t = passing())
            t->audioProcessorParameterChangeGestureEnd (processor, index);
    }

private:
    static juce::String titleOf (const Steinberg::Vst::ParameterInfo& info)
    {
        return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.title)));
    }

    juce::AudioProcessorListener* passing() const { return holdingBack.load() ? nullptr : target.load(); }

    // Given no stream, the wrapper's controller reads no state: it takes every parameter's
    // value from the processor and restarts the host's view of them, as after a state.
    void handleAsyncUpdate() override
    {
        if (auto* controller = editController.load())
            controller->setComponentState (nullptr);
    }

    std::atomic<juce::AudioProcessorListener*> target { nullptr };
    std::atomic<Steinberg::Vst::IEditController*> editController { nullptr };
    std::atomic<bool> holdingBack { false };
};
