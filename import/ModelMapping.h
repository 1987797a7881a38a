// Import::MapModel: the walked model (IfcModel.h) and each product's converted bodies mapped onto
// the imported model (ImportedModel.h), by docs/ifc-import.md's mapping: stories from the storeys
// by elevation, elements of the host's kinds from the products counted in them, library parts of
// placements (one per type object, shared body, or class and name of untyped placements, and per
// distinct bodies), elements by kind in entity order with where each came from. Fills the
// report's products without geometry, openings not cut, elements without a storey and its counts
// from the index and the model. Never fails.
#pragma once

#include "IfcImport.h"
#include "IfcModel.h"
#include "StepScan.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Import {

// What the conversion gave one product (ProductConversion.h): its bodies at each detail level,
// the reason it has none, and the openings that could not be cut from it.
struct Levels {
    std::vector<int32_t> detailed;
    std::vector<int32_t> simple;
    std::string failure;
    std::vector<int32_t> uncut;   // openings not cut from the detailed bodies
};

// `levels`: one per model.products, in its order; `name`: the file as given.
void MapModel (const std::string& name, const StepIndex& index, const IfcModel& model,
               const std::vector<Levels>& levels, ImportedModel* imported, ImportReport* report);

// The sum of a body list's polygons.
int64_t Sum (const std::vector<int32_t>& v);

}   // namespace Import
