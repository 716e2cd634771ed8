// Counts heap allocations while a CountAllocations scope is open: operator new and the
// C allocation functions that JUCE uses (malloc, calloc, realloc). Include it from exactly
// one source of a test executable linked with telkar_count_allocations (CMake): it defines
// the replacement operators and the --wrap targets of the C functions, which then serve
// the whole executable.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace allocation_counter
{
inline std::atomic<long> allocations { 0 };
inline std::atomic<bool> countingEveryThread { false };
inline thread_local bool countingThisThread = false;

inline void count()
{
    if (countingThisThread || countingEveryThread.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);
}

// malloc is counted where the linker sends it (__wrap_malloc below).
inline void* allocate (std::size_t size)
{
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace allocation_counter

extern "C"
{
void* __real_malloc (std::size_t);
void* __real_calloc (std::size_t, std::size_t);
void* __real_realloc (void*, std::size_t);

void* __wrap_malloc (std::size_t size)
{
    allocation_counter::count();
    return __real_malloc (size);
}

void* __wrap_calloc (std::size_t count, std::size_t size)
{
    allocation_counter::count();
    return __real_calloc (count, size);
}

void* __wrap_realloc (void* p, std::size_t size)
{
    allocation_counter::count();
    return __real_realloc (p, size);
}
}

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
// The nothrow forms too (std::stable_sort's buffer uses them), so that no block is taken by
// one allocator and given back to another.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
