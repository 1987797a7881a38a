// What changed between two censuses (two exports, CensusData.h): the total, each kind, each
// story, each library part matched by unique ID and kind, and each of the heaviest elements
// matched by unique ID. Every list is ordered heaviest change first (the size of the difference
// in polygons), ties broken by a fixed key, so the same two exports give the same comparison.
// Plain values; the writers (CompareText, CompareHtml, CompareJson) only read it.
//
// Failures: CompareCensuses answers false, with `error` naming the file and the place, when an
// export lists one part under one kind twice, or one element twice; the comparison is then empty.
#pragma once

#include "compare/CensusData.h"

#include <string>
#include <vector>

namespace Compare {

// Where a matched thing is: in both exports, only in the later (new), only in the earlier (gone).
enum class Presence { Both, New, Gone };

// Polygons before and after; 0 on the side where the thing is not.
struct Polygons {
    Int64 before = 0;
    Int64 after = 0;
    Int64 Difference () const { return after - before; }
};

struct ExportSide {
    std::string file;
    std::string project;
    std::string date;
    std::string scope;
    Int64 elements = 0;
};

struct KindChange {
    Int32 type = 0;
    std::string kind;
    Presence presence = Presence::Both;
    Int64 elementsBefore = 0, elementsAfter = 0;
    Polygons polygons;
};

struct StoryChange {
    Int32 index = 0;
    Int32 number = 0;
    std::string nameBefore, nameAfter;   // empty where the export names no story
    Presence presence = Presence::Both;
    Int64 elementsBefore = 0, elementsAfter = 0;
    Polygons polygons;
    bool Renamed () const { return presence == Presence::Both && nameBefore != nameAfter; }
    const std::string& Name () const { return nameAfter.empty () ? nameBefore : nameAfter; }
};

struct PartChange {
    Int32 type = 0;
    std::string kind;
    std::string name;   // the later name where the part is in the later export
    std::string nameBefore;
    std::string uniqueId;
    Presence presence = Presence::Both;
    Int64 placementsBefore = 0, placementsAfter = 0;
    Polygons polygons;
    Int32 levelBefore = 5, levelAfter = 5;   // detail-level codes
    std::string levelNameBefore, levelNameAfter;
    bool LevelChanged () const { return presence == Presence::Both && levelBefore != levelAfter; }
};

// One of the heaviest elements. An element in one export's list and not in the other's may lie
// below the other's cut-off: New and Gone say only that it entered or left the list, and the
// missing side's polygons are unknown (0 here, shown as not listed).
struct ElementChange {
    Int32 type = 0;
    std::string kind;
    std::string uniqueId;
    Int32 story = 0;
    std::string storyName;
    std::string ifcGlobalId, ifcName;
    Presence presence = Presence::Both;
    Polygons polygons;
    // The difference as far as it is known: the listed side's polygons for an element in one list.
    Int64 Weight () const;
};

struct Comparison {
    ExportSide earlier, later;
    bool sameProject = true;
    bool sameScope = true;
    Polygons total;
    std::vector<KindChange> kinds;      // every kind in either export
    std::vector<StoryChange> stories;   // every story in either export, matched by index
    std::vector<PartChange> parts;      // parts that changed in any way (polygons, placements, level, name)
    Int64 partsUnchanged = 0;
    Int64 partsNew = 0, partsGone = 0, partsLighter = 0, partsHeavier = 0;
    bool hasElements = false;         // both exports list their heaviest elements
    bool elementsInOneOnly = false;   // one export lists them and the other does not
    std::vector<ElementChange> elements;

    // A difference as a percent of the earlier total (0 when that total is 0).
    double Share (Int64 difference) const;
};

bool CompareCensuses (const CensusData& earlier, const CensusData& later, Comparison* comparison, std::string* error);

// "new", "gone", "lighter", "heavier" or "same" (placements or the level may still differ).
const char* ChangeWord (Presence presence, Int64 difference);

}   // namespace Compare
