// Counts heap allocations while a CountAllocations scope is open, by replacing the
// global operator new. Include it from exactly one source of a test executable: it
// defines the replacement operators, which then serve the whole executable.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace allocation_counter
{
inline std::atomic<long> allocations { 0 };
inline std::atomic<bool> countingEveryThread { false };
inline thread_local bool countingThisThread = false;

inline void* allocate (std::size_t size)
{
    if (countingThisThread || countingEveryThread.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace allocation_counter

// Counts the allocations of every thread, or only those of the thread that opened it,
// from its construction on; count() reads the number so far.
class CountAllocations
{
public:
    enum class Threads { all, thisOne };

    explicit CountAllocations (Threads which = Threads::all) : threads (which)
    {
        allocation_counter::allocations = 0;
        if (threads == Threads::all)
            allocation_counter::countingEveryThread = true;
        else
            allocation_counter::countingThisThread = true;
    }

    ~CountAllocations()
    {
        if (threads == Threads::all)
            allocation_counter::countingEveryThread = false;
        else
            allocation_counter::countingThisThread = false;
    }

    CountAllocations (const CountAllocations&) = delete;
    CountAllocations& operator= (const CountAllocations&) = delete;

    long count() const { return allocation_counter::allocations.load(); }

private:
    Threads threads;
};

void* operator new (std::size_t size) { return allocation_counter::allocate (size); }
void* operator new[] (std::size_t size) { return allocation_counter::allocate (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
