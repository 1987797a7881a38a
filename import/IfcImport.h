// Import::ImportIfc: an IFC file (IFC2X3 or IFC4) turned into a plain imported model
// (ImportedModel.h), by the mapping of docs/ifc-import.md: stories from the storeys, elements of
// the host's kinds with the polygons of their bodies, and library parts (type objects) with three
// detail levels, each with where it came from in the file. The same file gives the same model,
// whatever the number of threads. A host turns the model into its project
// (hostsim/ImportedProject.h).
//
// Failures: BadInput with a one-line message naming the file, and inside the file the entity
// (#id, class, line) and what is wrong; the model is then left as it was. A product whose
// geometry fails is not a failure: it has no 3D body and is listed in the report.
#pragma once

#include "ImportedModel.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace Import {

constexpr int DetailedVerticesPerCircle = 14;   // the library's normal tessellation
constexpr int SimpleVerticesPerCircle = 6;
constexpr double DefaultProductSeconds = 60;

struct ImportOptions {
    int threads = 1;   // threads reading parts of the file and converting, 1 or more (see DefaultThreads)
    // (0, 0) while the file is read, then products converted of all; from the calling thread.
    std::function<void (size_t done, size_t total)> progress;
    const std::atomic<bool>* cancel = nullptr;   // set: stop, inside a product's conversion too
    // A product whose conversion (of one detail level) runs longer is stopped there and counted
    // without its body, listed with the reason; 0: no limit.
    double productSeconds = DefaultProductSeconds;
    bool keepMeshes = false;   // keep every part's model and mesh until the end (the benchmark's comparison only)
};

struct MissingGeometry {
    int32_t id = 0;
    std::string ifcClass;
    int32_t line = 0;
    std::string reason;
};

// An opening the geometry kernel could not cut (import/OpeningCuts.h): its element keeps the body
// without it.
struct UncutOpening {
    int32_t opening = 0;
    int32_t line = 0;   // the opening's
    int32_t element = 0;
    std::string elementClass;
};

struct ImportReport {
    std::string schema;    // as the file's header names it
    size_t products = 0;   // products converted (elements and their parts)
    size_t elements = 0;
    std::vector<MissingGeometry> withoutGeometry;   // by id
    std::vector<UncutOpening> uncutOpenings;        // by the opening's id
    size_t withoutStorey = 0;                       // elements put on story 0 for want of a storey
    size_t missingReferences = 0;                   // references to ids the file does not define
    std::string firstMissingReference;              // "line L, #id CLASS refers to #N"
    size_t unread = 0;                              // entities the library did not read (unknown classes, ...)
    std::string firstUnread;                        // "line L, #id CLASS"
    // Every warning, one line each without the file name: the summary, missing references,
    // openings not cut, elements without a storey. Empty when the import was clean.
    std::vector<std::string> Warnings () const;
    // "N products without geometry, first: #id IfcClass (line L)", or empty.
    std::string Summary () const;
};

enum class ImportStatus { Done, BadInput, Cancelled };

// Reads `path`; `name` in messages is the path as given.
ImportStatus ImportIfcFile (const std::string& path, ImportedModel* model, ImportReport* report, std::string* error,
                            const ImportOptions& options = {});
// The same from text in memory; `name` stands for the file in messages and in the project.
ImportStatus ImportIfcText (const std::string& name, std::string text, ImportedModel* model, ImportReport* report,
                            std::string* error, const ImportOptions& options = {});

// The machine's processors (1 to 64): the programs' number of threads unless told otherwise.
int DefaultThreads ();

// True when the file at `path` starts with the STEP header (whatever its extension).
bool IsIfcFile (const std::string& path);

}   // namespace Import
