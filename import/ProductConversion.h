// Import::ConvertAll: the products' bodies, at both tessellations, by the IFC library's geometry
// kernel (IfcGeometry.h) on several threads, each reading a part of the file at a time (StepPart.h).
// Bodies past the limits are not converted (BodyExpansion.h), bodies written alike once
// (BodySignature.h); a conversion stops at Ctrl-C and at the time limit (ConversionStop.h).
#pragma once

#include "IfcImport.h"
#include "IfcModel.h"
#include "ModelMapping.h"
#include "StepScan.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Import {

// A product to convert: the coarse tessellation too or not, and the relations cutting its openings.
struct Job {
    int32_t id = 0;
    bool simple = false;
    const std::vector<int32_t>* voids = nullptr;
};

// Both tessellations (the coarse one where asked) of every job, in the order of `jobs`, on
// `threads` threads. Products with the same body (BodySignature.h) are converted once, the first of
// them, and the others get its counts; a product whose first could not be converted cleanly (no
// body for a reason of its own, openings not cut) is converted itself, after; one whose first ran
// past the time limit shares that. Each thread has the library read a part of
// the file at a time (some products with everything they refer to, the relations that cut their
// openings, and the project with the units), converts them and drops the part. `first`, when
// given, runs on one of the threads before it converts (the model's walk, while the bodies are
// measured and keyed, then while the others convert); it answers false, with a message, to stop. Progress and Ctrl-C
// are looked at from the calling thread. False when cancelled (no message), or with a message when `first` fails or the
// library cannot read a part.
bool ConvertAll (const std::string& text, const StepIndex& index, size_t project, double lengthToMetre,
                 const std::vector<Job>& jobs, const ImportOptions& options, std::vector<Levels>& out,
                 std::string* error, const std::function<bool (std::string*)>& first = nullptr);

}   // namespace Import
