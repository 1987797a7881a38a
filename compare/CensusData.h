// A census export (docs/export-format.md) as plain values: what a comparison reads of it. Only
// the members a comparison needs are kept; fields that later exports add (story names, the
// heaviest elements, per-part levels) are read when present and left empty when not.
#pragma once

#include "gs/GSTypes.h"

#include <string>
#include <vector>

namespace Compare {

struct CensusKind {
    Int32 type = 0;   // census type (33 stairs)
    std::string kind;
    Int64 elements = 0;
    Int64 polygons = 0;
};

struct CensusPart {
    Int32 type = 0;
    std::string kind;
    std::string name;
    std::string uniqueId;
    Int64 placements = 0;
    Int64 polygons = 0;
    Int32 levelCode = 5;     // 0..2 a level, 3 keep, 4 project default, 5 no detail parameter
    std::string levelName;   // empty when the export has none
};

struct CensusStory {
    Int32 index = 0;
    Int32 number = 0;   // as the user sees it
    std::string name;   // empty when the export has none
    Int64 elements = 0;
    Int64 polygons = 0;
};

// One of the export's heaviest individual elements (`heaviestElements`).
struct CensusElement {
    Int32 type = 0;
    std::string kind;
    Int32 story = 0;
    std::string storyName;
    std::string uniqueId;
    Int64 polygons = 0;
    std::string ifcGlobalId;
    std::string ifcName;
};

struct CensusData {
    std::string file;      // the path it was read from, for messages and the output's header
    std::string project;   // the project's name
    std::string date;
    std::string scope;   // "whole model, all stories" and the like, as a person reads it
    Int64 elements = 0;
    Int64 polygons = 0;
    std::vector<CensusKind> kinds;
    std::vector<CensusPart> parts;
    std::vector<CensusStory> stories;
    bool hasElements = false;   // the export lists its heaviest elements
    std::vector<CensusElement> heaviest;
};

}   // namespace Compare
