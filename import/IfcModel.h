// Import::IfcModel: an IFC file walked into plain facts the importer maps: the storeys, and for
// every product that is counted its kind, the element it is a part of, its storey, its type object
// or shared body, its layer and the relations that cut its openings. The IFC library (IFC++) reads
// only the file's skeleton for this (products, relations, types, representations, mapped items,
// layers and what they list, the project with its units: StepPart's subset), never geometry;
// IfcGeometry.h converts products from the library's models of small parts of the file (ReadPart).
//
// Holds plain values, and the library's model of the skeleton until the caller drops it. Read and
// ReadPart answer null and set a one-line message when the library cannot read the text; the text
// must have passed ScanStep first (StepScan.h), which refuses what the library would trip over.
#pragma once

#include "StepScan.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BuildingModel;   // the library's model

namespace Import {

// Host element kinds the importer makes (the project file's element types).
enum class Kind : int32_t {
    None = 0,
    Wall = 1,
    Column = 2,
    Beam = 3,
    Window = 4,
    Door = 5,
    Object = 6,
    Lamp = 7,
    Slab = 8,
    Roof = 9,
    Mesh = 10,
    Zone = 17
};

struct IfcStorey {
    int32_t id = 0;
    std::string globalId;
    std::string name;
    double elevation = 0.0;   // metres
};

struct ProductInfo {
    int32_t id = 0;
    std::string ifcClass;   // the library's class name, e.g. IfcWallStandardCase
    std::string globalId;
    std::string name;
    Kind kind = Kind::None;   // of the element it is counted in (its aggregate's kind for a part)
    bool stair = false;       // a stair or ramp: an object with variation 'SYST'
    int32_t element = 0;      // the product counted as the element: itself, or the aggregate it is part of
    int32_t storey = 0;       // the storey it stands on (id), 0 when none was found
    int32_t type = 0;         // its type object (IfcRelDefinesByType), 0 none
    std::string typeGlobalId;
    std::string typeName;
    std::string typeClass;
    int32_t mapSource = 0;        // the IfcRepresentationMap its body shows, 0 none
    std::string layer;            // IfcPresentationLayerAssignment's name, empty none
    bool layerShown = true;       // false only for a layer with style whose LayerOn is false
    bool hasBody = false;         // has a representation to convert
    std::vector<int32_t> voids;   // its IfcRelVoidsElement relations (the openings cut from it)
};

// A product to convert, found by its class alone before the walk (PlanConversion).
struct ProductToConvert {
    int32_t id = 0;
    bool simple = false;          // its class makes a placement (kinds 4 to 7): the coarse tessellation too
    std::vector<int32_t> voids;   // the IfcRelVoidsElement relations cutting its openings, by id
};

// What can be converted while the model is walked: every product of a class the walk counts (the
// walk's products are among them, by id), and the IfcProject the library takes the units from (it
// reads the projects alone to say which; its position, or npos). False with a message when the
// library cannot read the projects.
struct ConversionPlan {
    std::vector<ProductToConvert> products;
    size_t project = StepIndex::npos;
    double lengthToMetre = 1.0;   // the project's length unit
};
bool PlanConversion (const std::string& text, const StepIndex& index, ConversionPlan* plan, std::string* error);

class IfcModel {
public:
    static std::unique_ptr<IfcModel> Read (const std::string& text, const StepIndex& index, std::string* error);
    // The library's model of a part of the file (StepPart's text, consumed). What the library's
    // reader reports it could not read (but references to undefined ids and unknown classes, which
    // the import names itself) fails the part with the first message; with `errors`, the part is
    // read and every such entity is listed there instead, by id (0 when the library does not say).
    struct ReadError {
        int32_t id = 0;
        std::string message;
    };
    static std::shared_ptr<BuildingModel> ReadPart (std::string text, std::string* error,
                                                    std::vector<ReadError>* errors = nullptr);

    std::vector<IfcStorey> storeys;      // by elevation, then id
    std::vector<ProductInfo> products;   // counted products (elements and their parts), by id
    double lengthToMetre = 1.0;
    // The IfcProject the library takes the units from (its position in the index), given with every
    // part of the file; npos when the file has none.
    size_t project = StepIndex::npos;
    std::string projectName;   // that IfcProject's Name; empty when it has none
    // Entities the library does not read (it drops them without a word): of a class it does not
    // know, or dropped from the skeleton. Positions in the index, in the order of the file.
    std::vector<uint32_t> unread;
    // The library's model of the skeleton, no longer needed after Read: freeing it takes a while
    // (a tenth of a second for 50 000 entities), so the caller chooses when and on which thread.
    std::shared_ptr<BuildingModel> skeleton;

private:
    IfcModel () = default;
};

}   // namespace Import
