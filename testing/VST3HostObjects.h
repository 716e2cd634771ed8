// The host's side of the VST3 interfaces for VST3ModuleHost.h: a reference holder, the
// component handler that records what the plug-in reports, parameter changes and note
// events for process, and the frame with a Linux run loop around an open editor.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace vst3host
{
using namespace Steinberg;

// Reference counting for the host's own objects, which live as long as the test holds them.
#define TELKAR_HOST_OBJECT_REFCOUNT                                   \
    uint32 PLUGIN_API addRef() override { return ++refCount; }         \
    uint32 PLUGIN_API release() override { return --refCount; }        \
    std::atomic<uint32> refCount { 1 };

// Holds one reference to an object of the plug-in's.
template <typename Interface>
struct Ref
{
    Interface* p = nullptr;
    Ref() = default;
    explicit Ref (Interface* owned) : p (owned) {}
    Ref (Ref&& other) noexcept : p (std::exchange (other.p, nullptr)) {}
    Ref& operator= (Ref&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            p = std::exchange (other.p, nullptr);
        }
        return *this;
    }
    ~Ref() { reset(); }
    void reset() { if (p != nullptr) p->release(); p = nullptr; }
    Interface* operator->() const { return p; }
    Interface* get() const { return p; }
    explicit operator bool() const { return p != nullptr; }

};

// The interface of an object, through queryInterface; null when it has none.
template <typename Interface>
Ref<Interface> query (FUnknown* from)
{
    Interface* result = nullptr;
    if (from == nullptr || from->queryInterface (Interface::iid, (void**) &result) != kResultOk)
        result = nullptr;
    return Ref<Interface> (result);
}

struct Edit
{
    Vst::ParamID id;
    Vst::ParamValue value;
};

// What the plug-in told the host: its edits in order and the restart flags.
class ComponentHandler : public Vst::IComponentHandler
{
public:
    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue value) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        edits.push_back ({ id, value });
        return kResultOk;
    }
    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        restartFlags.fetch_or (flags);
        if (inProgramChange.load())
            ++restartsInProgramChange;
        return kResultOk;
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, Vst::IComponentHandler::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
        {
            addRef();
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    TELKAR_HOST_OBJECT_REFCOUNT

    std::vector<Edit> takeEdits()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return std::exchange (edits, {});
    }
    int32 takeRestartFlags() { return restartFlags.exchange (0); }

    // Set while the host's call that selects a program runs: a host may hold a lock there
    // that its restartComponent takes too, so a restart must not come from within it.
    std::atomic<bool> inProgramChange { false };
    std::atomic<int> restartsInProgramChange { 0 };

private:
    std::mutex mutex;
    std::vector<Edit> edits;
    std::atomic<int32> restartFlags { 0 };
};

// One parameter's queue of points in a block.
class ParamQueue : public Vst::IParamValueQueue
{
public:
    explicit ParamQueue (Vst::ParamID idIn) : id (idIn) {}

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return (int32) points.size(); }
    tresult PLUGIN_API getPoint (int32 index, int32& offset, Vst::ParamValue& value) override
    {
        if (index < 0 || index >= (int32) points.size())
            return kResultFalse;
        offset = points[(size_t) index].first;
        value = points[(size_t) index].second;
        return kResultOk;
    }
    tresult PLUGIN_API addPoint (int32 offset, Vst::ParamValue value, int32& index) override
    {
        index = (int32) points.size();
        points.emplace_back (offset, value);
        return kResultOk;
    }
    tresult PLUGIN_API queryInterface (const TUID, void** obj) override { *obj = nullptr; return kNoInterface; }
    TELKAR_HOST_OBJECT_REFCOUNT

    Vst::ParamID id;
    std::vector<std::pair<int32, Vst::ParamValue>> points;
};

class ParamChanges : public Vst::IParameterChanges
{
public:
    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < (int32) queues.size() ? queues[(size_t) index].get() : nullptr;
    }
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        for (size_t i = 0; i < queues.size(); ++i)
            if (queues[i]->id == id)
            {
                index = (int32) i;
                return queues[i].get();
            }
        index = (int32) queues.size();
        queues.push_back (std::make_unique<ParamQueue> (id));
        return queues.back().get();
    }
    tresult PLUGIN_API queryInterface (const TUID, void** obj) override { *obj = nullptr; return kNoInterface; }
    TELKAR_HOST_OBJECT_REFCOUNT

    void add (Vst::ParamID id, Vst::ParamValue value, int32 offset = 0)
    {
        int32 index = 0;
        addParameterData (id, index)->addPoint (offset, value, index);
    }
    // The last point of each parameter, as a host takes a block's output changes.
    std::vector<Edit> lastValues() const
    {
        std::vector<Edit> result;
        for (const auto& q : queues)
            if (! q->points.empty())
                result.push_back ({ q->id, q->points.back().second });
        return result;
    }
    void clear() { queues.clear(); }

private:
    std::vector<std::unique_ptr<ParamQueue>> queues;
};

class NoteEvents : public Vst::IEventList
{
public:
    int32 PLUGIN_API getEventCount() override { return (int32) events.size(); }
    tresult PLUGIN_API getEvent (int32 index, Vst::Event& e) override
    {
        if (index < 0 || index >= (int32) events.size())
            return kResultFalse;
        e = events[(size_t) index];
        return kResultOk;
    }
    tresult PLUGIN_API addEvent (Vst::Event& e) override { events.push_back (e); return kResultOk; }
    tresult PLUGIN_API queryInterface (const TUID, void** obj) override { *obj = nullptr; return kNoInterface; }
    TELKAR_HOST_OBJECT_REFCOUNT

    void note (bool on, int16 pitch, int32 offset = 0)
    {
        Vst::Event e {};
        e.sampleOffset = offset;
        if (on)
        {
            e.type = Vst::Event::kNoteOnEvent;
            e.noteOn = { 0, pitch, 0.0f, 0.8f, 0, -1 };
        }
        else
        {
            e.type = Vst::Event::kNoteOffEvent;
            e.noteOff = { 0, pitch, 0.5f, -1, 0.0f };
        }
        events.push_back (e);
    }
    std::vector<Vst::Event> events;
};

// The host's frame around an open editor, with the run loop a Linux host gives: the
// plug-in's file descriptors and timers are served by the thread that pumps it, which is then
// the plug-in's message thread, as the host's UI thread is.
class EditorFrame : public IPlugFrame, public Linux::IRunLoop
{
public:
    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* rect) override
    {
        return view != nullptr && rect != nullptr ? view->onSize (rect) : kInvalidArgument;
    }
    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        handlers.push_back ({ handler, fd });
        return kResultOk;
    }
    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        handlers.erase (std::remove_if (handlers.begin(), handlers.end(), [handler] (auto& h) { return h.first == handler; }), handlers.end());
        return kResultOk;
    }
    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
    {
        timers.push_back ({ handler, std::max<Linux::TimerInterval> (1, milliseconds), juce::Time::getMillisecondCounter() });
        return kResultOk;
    }
    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        timers.erase (std::remove_if (timers.begin(), timers.end(), [handler] (auto& t) { return t.handler == handler; }), timers.end());
        return kResultOk;
    }
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
            *obj = static_cast<Linux::IRunLoop*> (this);
        else if (FUnknownPrivate::iidEqual (iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
            *obj = static_cast<IPlugFrame*> (this);
        else
        {
            *obj = nullptr;
            return kNoInterface;
        }
        addRef();
        return kResultOk;
    }
    TELKAR_HOST_OBJECT_REFCOUNT

    // Serves the plug-in's descriptors and timers, and the test's own message loop, for a while.
    void pump (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        do
        {
            std::vector<pollfd> fds;
            for (const auto& h : handlers)
                fds.push_back ({ h.second, POLLIN, 0 });
            poll (fds.data(), (nfds_t) fds.size(), 2);
            const auto ready = handlers;
            for (size_t i = 0; i < fds.size() && i < ready.size(); ++i)
                if ((fds[i].revents & POLLIN) != 0)
                    ready[i].first->onFDIsSet (ready[i].second);

            const auto now = juce::Time::getMillisecondCounter();
            const auto due = timers;
            for (const auto& t : due)
                if (now - t.last >= t.interval)
                {
                    for (auto& kept : timers)
                        if (kept.handler == t.handler)
                            kept.last = now;
                    t.handler->onTimer();
                }
            while (juce::dispatchNextMessageOnSystemQueue (true)) {}
        } while (juce::Time::getMillisecondCounter() < end);
    }

private:
    struct Timer
    {
        Linux::ITimerHandler* handler;
        Linux::TimerInterval interval;
        juce::uint32 last;
    };
    std::vector<std::pair<Linux::IEventHandler*, Linux::FileDescriptor>> handlers;
    std::vector<Timer> timers;
};

#undef TELKAR_HOST_OBJECT_REFCOUNT
} // namespace vst3host
