// Import::StepPart: the text of a part of an indexed STEP file (StepScan.h) that the IFC library can
// read on its own, so that a large file is never held by the library whole:
//   - Closure: some entities and everything they refer to, directly or not (a product's geometry);
//   - Subset: chosen entities only, with their references to the others cut (the model's skeleton).
// Either is the file's own header, the entities' texts in the order of the file, and the trailer.
//
// Borrows the text and the index, which must outlive it and must have passed ScanStep. Closure
// keeps a mark per entity of the file (4 bytes each), so one StepPart belongs to one thread.
// Never fails: the text was checked by the scan.
#pragma once

#include "StepScan.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Import {

class StepPart {
public:
    StepPart (const std::string& text, const StepIndex& index);

    // `roots` and every entity they refer to (positions in index.entities), in the order of the file.
    std::vector<uint32_t> Reach (const std::vector<uint32_t>& roots);
    // The text of Reach (roots).
    std::string Closure (const std::vector<uint32_t>& roots);

    // The entities `member` says yes to (by position), as written, except that a reference to an
    // entity of the file left out becomes '$', or, inside a list, leaves the list. References to
    // ids the file does not define stay as written (the library reads them as it reads the file).
    std::string Subset (const std::vector<bool>& member) const;

private:
    void Begin (std::string& out) const;
    static void End (std::string& out);

    const std::string& text;
    const StepIndex& index;
    std::vector<uint32_t> mark;   // == generation: in the closure being made
    uint32_t generation = 0;
};

}   // namespace Import
