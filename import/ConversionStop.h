// Import::ConversionStop: a way to stop the geometry kernel in the middle of a product's conversion.
// The kernel looks at no flag, but it allocates all the time, so every allocation of a thread inside
// a StopPoint is where it can be stopped: once the point's flag is set (by the import's watcher,
// when the product has run past its time limit or Ctrl-C was pressed), the thread's next operator
// new throws ConversionStopped, a std::bad_alloc, which the library passes on as it must pass on
// running out of memory. Allocations while an exception unwinds are left alone (a destructor must
// not throw), so is every thread outside a StopPoint.
//
// This file replaces the global operator new and delete (all of them, malloc and free beneath, so
// the pairs match under the address sanitizer); a program that replaces them itself links no
// importer. A StopPoint belongs to its thread; the flag outlives it and is set from any thread.
#pragma once

#include <atomic>
#include <new>

namespace Import {

struct ConversionStopped : std::bad_alloc {
    const char* what () const noexcept override;
};

class StopPoint {
public:
    // Until destroyed, this thread's allocations throw ConversionStopped once `flag` is true; a null
    // flag stops nothing. Points nest: the inner one rules until it ends.
    explicit StopPoint (const std::atomic<bool>* flag) noexcept;
    ~StopPoint ();
    StopPoint (const StopPoint&) = delete;
    StopPoint& operator= (const StopPoint&) = delete;

private:
    const std::atomic<bool>* outer;
};

}   // namespace Import
