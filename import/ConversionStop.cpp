// The stop point's flag, per thread, and the global allocation functions that look at it.
#include "ConversionStop.h"

#include <cstdlib>
#include <exception>

namespace {

// The innermost StopPoint's flag for this thread, or null outside any StopPoint. Each StopPoint
// saves the value it replaces and restores it, which is how points nest.
thread_local const std::atomic<bool>* stopFlag = nullptr;

[[noreturn]] void Stop ()
{
    throw Import::ConversionStopped ();
}

// Throws when this thread's stop point has been told to stop, unless an exception is unwinding.
inline void LookAtStop ()
{
    // While uncaught_exceptions is above zero an exception is already unwinding; a throw from a
    // destructor then would terminate the program.
    if (const std::atomic<bool>* flag = stopFlag;
        flag != nullptr && flag->load (std::memory_order_relaxed) && std::uncaught_exceptions () == 0)
        Stop ();
}

// operator new as the standard says: try, ask the new-handler, try again, or throw.
void* Allocate (std::size_t size)
{
    // A request for zero bytes still gets a distinct, non-null block, as operator new must return
    // one.
    if (size == 0)
        size = 1;
    for (;;) {
        if (void* block = std::malloc (size))
            return block;
        const std::new_handler handler = std::get_new_handler ();
        if (handler == nullptr)
            throw std::bad_alloc ();
        // The handler may free memory and return, and then the allocation is tried again; it may
        // also throw or end the program.
        handler ();
    }
}

void* AllocateAligned (std::size_t size, std::align_val_t alignment)
{
    const std::size_t align = static_cast<std::size_t> (alignment);
    if (size == 0)
        size = 1;
    // Example: 100 bytes at alignment 64 become 128.
    size = (size + align - 1) / align * align;   // aligned_alloc wants a multiple
    for (;;) {
        if (void* block = std::aligned_alloc (align, size))
            return block;
        const std::new_handler handler = std::get_new_handler ();
        if (handler == nullptr)
            throw std::bad_alloc ();
        handler ();
    }
}

// The nothrow forms: null where the others throw.
template <typename Allocation> void* Nothrow (Allocation allocation) noexcept
{
    // The nothrow forms never call LookAtStop, so they never stop a conversion; a bad_alloc, or
    // whatever a new-handler throws, becomes null here.
    try {
        return allocation ();
    } catch (...) {
        return nullptr;
    }
}

}   // namespace

namespace Import {

const char* ConversionStopped::what () const noexcept
{
    return "the conversion was stopped";
}

// Installs its own flag over the thread's current one and keeps the old one in outer for the
// destructor.
StopPoint::StopPoint (const std::atomic<bool>* flag) noexcept : outer (stopFlag)
{
    stopFlag = flag;
}

StopPoint::~StopPoint ()
{
    // Restores the enclosing point's flag, or null, so points must end in the reverse order of
    // their creation on one thread.
    stopFlag = outer;
}

}   // namespace Import

void* operator new (std::size_t size)
{
    // Checked before allocating, so a stopped conversion throws before any memory is taken and
    // nothing leaks.
    LookAtStop ();
    return Allocate (size);
}

void* operator new[] (std::size_t size)
{
    LookAtStop ();
    return Allocate (size);
}

void* operator new (std::size_t size, std::align_val_t alignment)
{
    LookAtStop ();
    return AllocateAligned (size, alignment);
}

void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    LookAtStop ();
    return AllocateAligned (size, alignment);
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return Nothrow ([&] { return Allocate (size); });
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return Nothrow ([&] { return Allocate (size); });
}

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return Nothrow ([&] { return AllocateAligned (size, alignment); });
}

void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return Nothrow ([&] { return AllocateAligned (size, alignment); });
}

// Every delete form calls free, matching the malloc or aligned_alloc beneath each new form; the
// size and alignment they are given go unused.
void operator delete (void* block) noexcept
{
    std::free (block);
}
void operator delete[] (void* block) noexcept
{
    std::free (block);
}
void operator delete (void* block, std::size_t) noexcept
{
    std::free (block);
}
void operator delete[] (void* block, std::size_t) noexcept
{
    std::free (block);
}
void operator delete (void* block, std::align_val_t) noexcept
{
    std::free (block);
}
void operator delete[] (void* block, std::align_val_t) noexcept
{
    std::free (block);
}
void operator delete (void* block, std::size_t, std::align_val_t) noexcept
{
    std::free (block);
}
void operator delete[] (void* block, std::size_t, std::align_val_t) noexcept
{
    std::free (block);
}
void operator delete (void* block, const std::nothrow_t&) noexcept
{
    std::free (block);
}
void operator delete[] (void* block, const std::nothrow_t&) noexcept
{
    std::free (block);
}
void operator delete (void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free (block);
}
void operator delete[] (void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free (block);
}
