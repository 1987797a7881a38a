// The watch's handler: a process-wide count of failed allocations, read at the watch's start and end.
#include "MemoryWatch.h"

#include <atomic>

namespace Import {

namespace {

std::atomic<uint64_t> failures{0};

void Failure ()
{
    ++failures;
    throw std::bad_alloc ();
}

}   // namespace

MemoryWatch::MemoryWatch () : previous (std::set_new_handler (Failure)), start (failures.load ()) {}

MemoryWatch::~MemoryWatch ()
{
    std::set_new_handler (previous);
}

bool MemoryWatch::Failed () const
{
    return failures.load () != start;
}

}   // namespace Import
