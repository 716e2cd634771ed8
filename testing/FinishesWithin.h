#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Runs work on a thread of its own and waits for it at most the given time. Work that has not
// finished by then ends the test program with a failure instead of leaving it hanging: the
// thread cannot be stopped, and it may still be using the test's objects.
inline void expectFinishesWithin (std::chrono::milliseconds limit, const char* what, std::function<void()> work)
{
    struct Shared
    {
        std::mutex lock;
        std::condition_variable finished;
        bool done = false;
    };

    auto shared = std::make_shared<Shared>();
    std::thread ([shared, work = std::move (work)]
    {
        work();
        const std::lock_guard<std::mutex> hold (shared->lock);
        shared->done = true;
        shared->finished.notify_all();
    }).detach();

    std::unique_lock<std::mutex> hold (shared->lock);
    if (! shared->finished.wait_for (hold, limit, [&] { return shared->done; }))
    {
        std::fprintf (stderr, "FAILED: %s did not finish within %lld ms\n", what, (long long) limit.count());
        std::fflush (stderr);
        std::_Exit (1);
    }
}
