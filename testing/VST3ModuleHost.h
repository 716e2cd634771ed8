// A VST3 host of its own, below JUCE's hosting: opens a bundle's module with dlopen, creates
// the component and the edit controller through the factory, connects them and gives the
// controller a component handler that records what the plug-in reports (performEdit,
// restartComponent, the output parameter changes of process) so that a test can hand the
// edits back as a host does. The test thread is the host's; the plug-in's own message thread
// is a background one, as in a host without an open editor.
#pragma once

#include "VST3HostObjects.h"

#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <dlfcn.h>

#include <map>
#include <memory>
#include <vector>

namespace vst3host
{
// A bundle's module, opened once per process and kept open: the plug-in's own JUCE starts
// threads with the module's first entry and is not made to shut down and start again.
class Module
{
public:
    static Module& open (const juce::String& bundlePath)
    {
        static auto* modules = new std::map<juce::String, std::unique_ptr<Module>>();
        auto& module = (*modules)[bundlePath];
        if (module == nullptr)
            module.reset (new Module (juce::File (bundlePath)));
        return *module;
    }

    Ref<IPluginFactory> factory;

private:
    explicit Module (const juce::File& bundle)
    {
        const auto binary = bundle.getChildFile ("Contents/x86_64-linux")
                                .getChildFile (bundle.getFileNameWithoutExtension() + ".so");
        void* handle = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        using Entry = bool (*) (void*);
        auto entry = (Entry) dlsym (handle, "ModuleEntry");
        using GetFactory = IPluginFactory* (*)();
        auto get = (GetFactory) dlsym (handle, "GetPluginFactory");
        if (entry != nullptr && get != nullptr && entry (handle))
            factory = Ref<IPluginFactory> (get());
    }
};

// One instance of the bundle's instrument: component, controller and handler, connected,
// set up for 48 kHz stereo blocks of up to 512 samples and processing.
class Instance
{
public:
    static constexpr int32 kBlock = 512;

    explicit Instance (Module& module)
    {
        if (! module.factory)
            return;
        for (int32 i = 0; i < module.factory->countClasses(); ++i)
        {
            PClassInfo info;
            if (module.factory->getClassInfo (i, &info) == kResultOk && juce::String (info.category) == kVstAudioEffectClass)
            {
                FUnknown* created = nullptr;
                if (module.factory->createInstance (info.cid, Vst::IComponent::iid, (void**) &created) == kResultOk)
                    component = Ref<Vst::IComponent> (static_cast<Vst::IComponent*> (created));
                break;
            }
        }
        if (! component || component->initialize (&hostApplication) != kResultOk)
            return;

        TUID controllerId;
        FUnknown* created = nullptr;
        if (component->getControllerClassId (controllerId) != kResultOk
            || module.factory->createInstance (controllerId, Vst::IEditController::iid, (void**) &created) != kResultOk)
            return;
        controller = Ref<Vst::IEditController> (static_cast<Vst::IEditController*> (created));
        if (controller->initialize (&hostApplication) != kResultOk)
            return;

        componentPoint = query<Vst::IConnectionPoint> (component.get());
        controllerPoint = query<Vst::IConnectionPoint> (controller.get());
        if (componentPoint && controllerPoint)
        {
            componentPoint->connect (controllerPoint.get());
            controllerPoint->connect (componentPoint.get());
        }
        controller->setComponentHandler (&handler);

        // As a host starts an instance: the controller learns the component's state.
        const auto initial = saveState();
        auto* stream = new MemoryStream (const_cast<void*> (initial.getData()), (TSize) initial.getSize());
        controller->setComponentState (stream);
        stream->release();
        handler.takeRestartFlags();

        processor = query<Vst::IAudioProcessor> (component.get());
        if (! processor)
            return;
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, kBlock, 48000.0 };
        processor->setupProcessing (setup);
        component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
        component->activateBus (Vst::kEvent, Vst::kInput, 0, true);
        component->setActive (true);
        processor->setProcessing (true);
        ready = true;
    }

    ~Instance()
    {
        closeEditor();
        if (ready)
        {
            processor->setProcessing (false);
            component->setActive (false);
        }
        if (componentPoint && controllerPoint)
        {
            componentPoint->disconnect (controllerPoint.get());
            controllerPoint->disconnect (componentPoint.get());
        }
        if (controller)
        {
            controller->setComponentHandler (nullptr);
            controller->terminate();
        }
        if (component)
            component->terminate();
        processor.reset();
        componentPoint.reset();
        controllerPoint.reset();
        controller.reset();
        component.reset();
    }

    // Opens the plug-in's editor in a window of the host's, with the host's run loop: from
    // then on the test thread is the plug-in's message thread. False when it cannot.
    bool openEditor()
    {
        FUnknown* created = controller->createView (Vst::ViewType::kEditor);
        if (created == nullptr)
            return false;
        view = Ref<IPlugView> (static_cast<IPlugView*> (created));
        frame = std::make_unique<EditorFrame>();
        view->setFrame (frame.get());
        ViewRect size {};
        view->getSize (&size);
        window = std::make_unique<juce::Component>();
        window->setSize (std::max (1, size.getWidth()), std::max (1, size.getHeight()));
        window->addToDesktop (0);
        window->setVisible (true);
        const auto handle = (void*) window->getWindowHandle();
        if (view->attached (handle, kPlatformTypeX11EmbedWindowID) != kResultOk)
            return false;
        frame->pump (300);
        return true;
    }

    void closeEditor()
    {
        if (view)
        {
            view->removed();
            view->setFrame (nullptr);
            frame->pump (50);
        }
        view.reset();
        window.reset();
        frame.reset();
    }

    // Idle time between blocks, as a host's UI thread has it.
    void idle (int milliseconds)
    {
        if (frame != nullptr)
            frame->pump (milliseconds);
        else
            juce::Thread::sleep (milliseconds);
    }

    // Idles a while for a restart with these flags, which the plug-in may send from its
    // message thread; returns every flag seen meanwhile.
    int32 waitForRestart (int32 flags, int milliseconds = 2000)
    {
        int32 seen = handler.takeRestartFlags();
        for (int waited = 0; (seen & flags) != flags && waited < milliseconds; waited += 5)
        {
            idle (5);
            seen |= handler.takeRestartFlags();
        }
        return seen;
    }

    // The controller's parameter with this title; kNoParamId when there is none.
    Vst::ParamID idOf (const juce::String& title) const
    {
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};
            if (controller->getParameterInfo (i, info) == kResultOk
                && juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) info.title)) == title)
                return info.id;
        }
        return Vst::kNoParamId;
    }

    // The program-change parameter and its step count.
    std::pair<Vst::ParamID, int32> programParameter() const
    {
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};
            if (controller->getParameterInfo (i, info) == kResultOk && (info.flags & Vst::ParameterInfo::kIsProgramChange) != 0)
                return { info.id, info.stepCount };
        }
        return { Vst::kNoParamId, 0 };
    }

    // Selects a program as a host does: through the program-change parameter on the controller.
    void selectProgram (int index)
    {
        const auto [id, steps] = programParameter();
        handler.inProgramChange = true;
        controller->setParamNormalized (id, steps > 0 ? (double) index / steps : 0.0);
        handler.inProgramChange = false;
    }

    // A host's change of a parameter: on the controller now, to the processor with the next block.
    void setParameter (Vst::ParamID id, Vst::ParamValue value)
    {
        controller->setParamNormalized (id, value);
        pending.add (id, value);
    }

    // What the host does with the edits the plug-in reported: each becomes the host's value
    // and reaches the processor with the next block.
    void applyReportedEdits()
    {
        for (const auto& edit : handler.takeEdits())
            setParameter (edit.id, edit.value);
        for (const auto& edit : reportedByProcess)
            setParameter (edit.id, edit.value);
        reportedByProcess.clear();
    }

    // Renders one block with what is pending and the given notes; what the block reported in
    // its output parameter changes is kept as the plug-in's edits. Returns the block's peak,
    // or a negative value when the block was not finite.
    float processBlock (NoteEvents* notes = nullptr)
    {
        std::vector<float> left ((size_t) kBlock), right ((size_t) kBlock);
        float* channels[] { left.data(), right.data() };
        Vst::AudioBusBuffers output {};
        output.numChannels = 2;
        output.channelBuffers32 = channels;

        ParamChanges outputChanges;
        NoteEvents none;
        Vst::ProcessData data {};
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = kBlock;
        data.numOutputs = 1;
        data.outputs = &output;
        data.inputParameterChanges = &pending;
        data.outputParameterChanges = &outputChanges;
        data.inputEvents = notes != nullptr ? notes : &none;
        Vst::ProcessContext context {};
        if (playing)
        {
            context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid;
            context.sampleRate = 48000.0;
            context.tempo = 120.0;
            context.projectTimeSamples = blocksPlayed * kBlock;
            data.processContext = &context;
        }
        ++blocksPlayed;
        processor->process (data);
        pending.clear();

        for (const auto& edit : outputChanges.lastValues())
            reportedByProcess.push_back (edit);

        float peak = 0.0f;
        for (auto* channel : channels)
            for (int32 i = 0; i < kBlock; ++i)
            {
                if (! std::isfinite (channel[i]))
                    return -1.0f;
                peak = std::max (peak, std::abs (channel[i]));
            }
        return peak;
    }

    // The component's state, as a host saves it.
    juce::MemoryBlock saveState()
    {
        auto* stream = new MemoryStream();
        component->getState (stream);
        juce::MemoryBlock block (stream->getData(), (size_t) stream->getSize());
        stream->release();
        return block;
    }

    // A saved state loaded as a host does: into the component, then into the controller.
    void loadState (const juce::MemoryBlock& state)
    {
        for (auto target : { 0, 1 })
        {
            auto* stream = new MemoryStream (const_cast<void*> (state.getData()), (TSize) state.getSize());
            if (target == 0)
                component->setState (stream);
            else
                controller->setComponentState (stream);
            stream->release();
        }
    }

    // Every automatable parameter's value as the host stores it with the session,
    // program-change parameter included (not the wrapper's MIDI controller parameters).
    std::map<Vst::ParamID, Vst::ParamValue> hostValues() const
    {
        std::map<Vst::ParamID, Vst::ParamValue> values;
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};
            if (controller->getParameterInfo (i, info) == kResultOk && (info.flags & Vst::ParameterInfo::kCanAutomate) != 0)
                values[info.id] = controller->getParamNormalized (info.id);
        }
        return values;
    }

    bool ready = false;
    bool playing = false; // the host's transport runs
    int64 blocksPlayed = 0;
    ComponentHandler handler;
    Vst::HostApplication hostApplication;
    Ref<Vst::IComponent> component;
    Ref<Vst::IEditController> controller;
    Ref<Vst::IAudioProcessor> processor;
    Ref<Vst::IConnectionPoint> componentPoint, controllerPoint;
    std::unique_ptr<EditorFrame> frame;
    std::unique_ptr<juce::Component> window;
    Ref<IPlugView> view;
    ParamChanges pending;
    std::vector<Edit> reportedByProcess;
};

} // namespace vst3host
