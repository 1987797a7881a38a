// CensusSnapshot: the last census as plain numbers and texts, ready to be written as CSV, JSON or
// HTML. Made from a completed census (RefreshData) and what the host says of the open project; it
// holds copies only, so writers never touch the census or the host.
//
// Parts: every library-part row of the five library-part kinds in one list, heaviest first
// (polygons descending, then the census's own tie-break, then kind). Kinds: the reported kinds in
// report order. Stories: ascending by index, only stories with counted elements.
// Elements: the census's heaviest, heaviest first. Making one calls the host only for texts (kind
// and level names, the project's and the stories' names, the heaviest elements' IFC identities);
// a failing call leaves that text empty. Host main thread only.
#pragma once

#include "census/RefreshData.h"
#include "export/SavingsData.h"
#include "store/TesseraModuleData.h"

#include <string>
#include <vector>

struct SnapshotKind {
    API_ElemTypeID type = 0;
    std::string name;
    Int32 elements = 0;
    Int64 polygons = 0;
};

struct SnapshotPart {
    API_ElemTypeID type = 0;
    std::string kind;
    std::string name;
    std::string guid;
    Int32 placements = 0;
    Int64 polygons = 0;
    Int16 level = DetLevNone;     // detail-level code: 0..2 a level, 3 keep, 4 default, 5 none
    std::string levelName;        // empty for code 5
    std::vector<Int16> offered;   // levels 0..2 the part offers
    bool lowerOffered = false;    // a level with less detail than the one in force is offered
    std::vector<Int32> stories;   // story numbers of its placements, ascending
    Int32 libInd = 0;             // the part's index in the host's library
    Int16 inForce = -1;           // the level 0..2 its placements are at; -1 when not one level
    // Polygons at each level offered, when they were worked out (LevelSavings.h); empty otherwise.
    std::vector<SnapshotLevel> levels;
    bool levelsEstimated = false;   // scaled from one placement: its placements differ
};

struct SnapshotStoryKind {
    API_ElemTypeID type = 0;
    std::string kind;
    Int32 elements = 0;
    Int64 polygons = 0;
};

struct SnapshotStory {
    Int16 index = 0;
    Int32 number = 0;   // as the user sees it
    std::string name;   // as the host has it; empty when it has none
    Int32 elements = 0;
    Int64 polygons = 0;
    std::vector<SnapshotStoryKind> kinds;   // kinds with counted elements, in report order
};

// One of the heaviest individual elements (census/HeavyElements.h), of any kind.
struct SnapshotElement {
    API_ElemTypeID type = 0;   // census type (33 a stair)
    std::string kind;
    Int16 storyIndex = 0;
    Int32 storyNumber = 0;
    std::string storyName;
    std::string uniqueId;   // the host's element kind and index, "6:12"
    std::string part;       // a placement's library part; empty otherwise or when unreadable
    Int64 polygons = 0;
    bool fromIfc = false;   // imported from IFC: the two below are the entity's
    std::string ifcGlobalId;
    std::string ifcName;
};

struct CensusSnapshot {
    std::string project;
    std::string date;   // UTC, ISO 8601 ("2026-12-12T17:00:00Z")
    CensusScope scope;
    Int32 totalElements = 0;
    Int64 totalPolygons = 0;
    Int64 budget = 0;   // polygons; 0: none given
    std::vector<SnapshotKind> kinds;
    std::vector<SnapshotPart> parts;
    std::vector<SnapshotStory> stories;
    // Savings per level were worked out (a part without levels then has none to offer).
    bool levelsWorkedOut = false;
    BudgetPlan plan;                         // made when a budget was given (BudgetPlan.h)
    std::vector<SnapshotElement> elements;   // the heaviest elements, heaviest first

    // Percent of the total (0 when the total is 0).
    double Share (Int64 polygons) const;
    // A story index as the user numbers it.
    Int32 StoryNumber (Int16 index) const;
};

// Makes the snapshot of `census`; `now` is the export's time (seconds since 1970, UTC).
CensusSnapshot MakeSnapshot (const RefreshData& census, Int64 now);

// Parts of MakeSnapshot (SnapshotElements.cpp). The stories' names, from the host's story list
// (left empty when the host does not answer).
void AddStoryNames (CensusSnapshot& snapshot);
// The census's heaviest elements, with their stories' names (AddStoryNames first) and, for an
// element imported from IFC, the entity's GlobalId and Name: one host call per element kept
// ('GIFC'); a failing call leaves the element without them.
void AddHeaviestElements (CensusSnapshot& snapshot, const RefreshData& census);

// The time an export is stamped with: SOURCE_DATE_EPOCH when set (reproducible output), else now.
Int64 ExportTime ();
