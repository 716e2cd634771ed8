// Replays a fuzz target's corpus without libFuzzer: every file named on the command line,
// or found under a folder named there, goes once through LLVMFuzzerTestOneInput. A crash or
// a broken oracle aborts; an input that takes longer than the time limit (seconds, from
// TELKAR_FUZZ_REPLAY_LIMIT, 5 by default, 20 in a sanitizer build) counts as a hang and
// fails the run.
#include "SanitizerBuild.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace
{
std::vector<std::filesystem::path> inputsOf (int argc, char** argv)
{
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i)
    {
        const std::filesystem::path path (argv[i]);
        if (std::filesystem::is_directory (path))
        {
            for (const auto& entry : std::filesystem::recursive_directory_iterator (path))
                if (entry.is_regular_file())
                    inputs.push_back (entry.path());
        }
        else
            inputs.push_back (path);
    }
    // Sorting fixes the replay order from run to run, whatever order the directory iterator
    // yields.
    std::sort (inputs.begin(), inputs.end());
    return inputs;
}

// Ends the process when the current input runs past the limit.
class Watchdog
{
public:
    // The thread is declared last, so it starts only after the limit, mutex, condition variable
    // and flags exist for run() to use.
    explicit Watchdog (double seconds) : limit (std::chrono::duration<double> (seconds)), thread ([this] { run(); }) {}

    // Setting finished under the lock and then notifying wakes run() from either of its waits, so
    // join() cannot block forever.
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock (mutex);
            finished = true;
        }
        wake.notify_all();
        thread.join();
    }

    // The notify moves a disarmed run() from its untimed wait into a timed wait on this new
    // deadline.
    void start (const std::string& name)
    {
        std::lock_guard<std::mutex> lock (mutex);
        current = name;
        deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration> (limit);
        armed = true;
        wake.notify_all();
    }

    // No notify is needed: run() wakes at the old deadline, finds the watchdog disarmed and goes
    // back to its untimed wait.
    void stop()
    {
        std::lock_guard<std::mutex> lock (mutex);
        armed = false;
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock (mutex);
        while (! finished)
        {
            if (! armed)
            {
                wake.wait (lock);
                continue;
            }
            // A timeout alone does not prove a hang, because the input may have finished or a new
            // one may have started just as the wait ended. Both armed and the current deadline are
            // checked again. A notify or spurious wake-up simply loops and waits on whatever
            // deadline is set by then.
            if (wake.wait_until (lock, deadline) == std::cv_status::timeout && armed && std::chrono::steady_clock::now() >= deadline)
            {
                std::fprintf (stderr, "hang: %s took longer than %.1f s\n", current.c_str(), limit.count());
                std::fflush (stderr);
                // _Exit ends the process at once with code 2, distinct from the 1 for no inputs,
                // while the main thread is still stuck inside the input.
                std::_Exit (2);
            }
        }
    }

    std::chrono::duration<double> limit;
    std::mutex mutex;
    std::condition_variable wake;
    std::string current;
    std::chrono::steady_clock::time_point deadline;
    bool armed = false, finished = false;
    std::thread thread;
};
} // namespace

int main (int argc, char** argv)
{
    const char* limitText = std::getenv ("TELKAR_FUZZ_REPLAY_LIMIT");
    // The value is clamped below: "0.01" or unparsable text (which atof reads as 0) both give 0.1
    // s.
    const double limit = limitText != nullptr ? std::max (0.1, std::atof (limitText)) : (kSanitizerBuild ? 20.0 : 5.0);

    const auto inputs = inputsOf (argc, argv);
    if (inputs.empty())
    {
        std::fprintf (stderr, "no inputs to replay\n");
        return 1;
    }

    Watchdog watchdog (limit);
    double slowest = 0.0;
    std::string slowestName;
    for (const auto& path : inputs)
    {
        std::ifstream stream (path, std::ios::binary);
        // A path that cannot be opened reads as zero bytes and is still replayed, as an empty
        // input.
        const std::vector<char> bytes ((std::istreambuf_iterator<char> (stream)), std::istreambuf_iterator<char>());
        std::fprintf (stderr, "%s (%zu bytes)\n", path.c_str(), bytes.size());

        const auto start = std::chrono::steady_clock::now();
        watchdog.start (path.string());
        LLVMFuzzerTestOneInput (reinterpret_cast<const std::uint8_t*> (bytes.data()), bytes.size());
        watchdog.stop();
        // Only inputs that return are timed; a hang has already ended the process in the watchdog.
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        if (seconds > slowest)
        {
            slowest = seconds;
            slowestName = path.filename().string();
        }
    }
    std::printf ("%zu inputs replayed, slowest %.3f s (%s)\n", inputs.size(), slowest, slowestName.c_str());
    return 0;
}
