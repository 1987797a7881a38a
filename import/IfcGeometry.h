// Import::IfcGeometry: one product's 3D body turned into polygon counts by the IFC library's
// geometry kernel (IFC++ with Carve), one product at a time: convert, count, drop the meshes.
// This is the one file that compiles the library's geometry headers (they are heavy).
//
// A converter belongs to one thread; several may convert products at once (each keeps its own
// caches), after SetTolerance, which sets the kernel's one tolerance for all of them. Convert never
// throws: a product the library cannot convert answers no bodies and the library's reason, and one
// whose conversion was stopped (StopWhen) answers no bodies and `stopped`.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BuildingModel;

namespace Import {

struct ProductPolygons {
    std::vector<int32_t> bodies;          // polygons of each body (a closed or open mesh), in the file's order
    std::string failure;                  // the library's reason when the product gave no body; empty otherwise
    std::vector<int32_t> uncutOpenings;   // openings that could not be cut (OpeningCuts.h), by id
    bool stopped = false;                 // the flag of StopWhen was set before the conversion ended
};

class IfcGeometry {
public:
    // `verticesPerCircle`: the tessellation of curved surfaces (the library's normal is 14).
    // The geometry kernel's tolerance for a file in these units; before any converter runs.
    static void SetTolerance (double lengthToMetre);

    IfcGeometry (const std::shared_ptr<BuildingModel>& model, int verticesPerCircle);
    ~IfcGeometry ();
    IfcGeometry (const IfcGeometry&) = delete;
    IfcGeometry& operator= (const IfcGeometry&) = delete;

    ProductPolygons Convert (int32_t productId);
    // From now on, a conversion stops at its next allocation once `flag` is set (ConversionStop.h);
    // the flag belongs to the caller and outlives the converter.
    void StopWhen (const std::atomic<bool>* flag);
    // Keeps every product's meshes until destroyed instead of dropping them after counting: only
    // for the benchmark, which compares the memory of both ways.
    void KeepMeshes (bool keep);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}   // namespace Import
