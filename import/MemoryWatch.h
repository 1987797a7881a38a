// Import::MemoryWatch: notes every allocation that fails while an import runs, wherever the
// failure is caught. The IFC library catches what its reader and its geometry converter throw,
// std::bad_alloc included, and goes on without the entity or the body: under memory pressure an
// import gave a project with a window missing its part and its body, and exit status 0. The import
// asks the watch at its end and fails instead.
//
// Installs a new-handler (process-wide) that counts the failure and throws std::bad_alloc, as
// operator new does without one; the previous handler is put back on destruction. One watch at a
// time per process, from the thread that starts the import. Never fails.
#pragma once

#include <cstdint>
#include <new>

namespace Import {

class MemoryWatch {
public:
    MemoryWatch ();
    ~MemoryWatch ();
    MemoryWatch (const MemoryWatch&) = delete;
    MemoryWatch& operator= (const MemoryWatch&) = delete;

    // True when an allocation failed, on any thread, since the watch began.
    bool Failed () const;

private:
    std::new_handler previous;
    uint64_t start;
};

}   // namespace Import
