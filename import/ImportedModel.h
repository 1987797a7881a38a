// Import::ImportedModel: what an IFC file becomes, as plain data for a host to take: stories,
// library parts with their bodies at each detail level, elements of the host's kinds with their
// bodies (or, for placements, their part), and where each came from in the file. The importer
// fills it (IfcImport.h); the stand-in host turns it into its project and writes where each thing
// came from into the project file (hostsim/ImportedProject.h). Knows neither of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Import {

// The detail parameter every imported part gets (resources/Tessera.txt's first line), its values.
constexpr const char* DetailParam = "LevelOfDetail";
constexpr const char* Detailed = "Detailed";
constexpr const char* Simple = "Simple";
constexpr const char* Block = "Block";

struct ImportedStory {
    int16_t index = 0;
    std::string name;
    double level = 0.0;
    int32_t ifcId = 0;   // its IfcBuildingStorey; 0 for the one story made when the file has none
    std::string globalId;
};

struct ImportedPart {
    std::string guid;   // unique in the model
    std::string name;
    std::vector<int32_t> detailed, simple, block;   // polygons per body at each detail level
    int32_t ifcId = 0;                              // the type object, representation map or product
    std::string ifcClass;
};

struct ImportedElement {
    int32_t kind = 0;    // the host's element kind
    int32_t index = 0;   // from 1 within its kind
    bool stair = false;
    int16_t story = 0;
    bool shownLayer = true;
    int32_t part = 0;   // placements (kinds 4 to 7): the index of its part in `parts`, from 1
    bool has3D = false;
    std::vector<int32_t> bodies;   // polygons per body; placements take theirs from their part
    int32_t ifcId = 0;
    std::string ifcClass, globalId, name;
    std::vector<int32_t> parts;   // the products counted in it (an aggregate's), by id
    std::string layer;            // its presentation layer's name; empty none
};

struct ImportedModel {
    std::string file;          // the IFC file's name, without folders
    std::string schema;        // as the file's header names it
    std::string projectName;   // the IfcProject's Name as written; empty when it has none
    std::string name;          // what the model goes by until saved (Name, else the file's name)
    std::vector<ImportedStory> stories;   // by index
    int16_t currentStory = 0;
    std::vector<ImportedPart> parts;
    std::vector<ImportedElement> elements;   // by kind, then index
    std::vector<std::string> withoutGeometry;   // "#id IfcClass"
    std::vector<std::string> uncutOpenings;     // "#opening in #element IfcClass"
};

}   // namespace Import
