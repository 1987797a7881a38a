// One census: polygons and element counts per census type (0 to 33, stairs under 33) and one
// LibRow per library part under each library-part census type (4, 5, 6, 7 and 33), with the
// detail-level bookkeeping of the parts met and the ranked lists that the report, the size list
// and the change dialog read.
//
// Ownership: a RefreshData owns all its rows and tables. RefreshData::current owns the live
// census; only PopulateTree replaces it (a completed census), the add-on's shell deletes it when a
// project closes or the add-on unloads. Readers find it null when no census has completed.
// Polygon sums are 64-bit (large models pass 2^31); element counts are 32-bit.
// Host main thread only; a census is not re-entrant.
#pragma once

#include "api/APIdefs.h"
#include "census/CensusCodes.h"
#include "census/CensusSettings.h"
#include "census/GuidStr.h"
#include "census/HeavyElements.h"
#include "census/PartTallies.h"
#include "gs/GSString.h"
#include "gs/HashTable.h"
#include "host/APICommon.h"

#include <vector>

// Five level-offered flags, one per detail-level value 0 to 4; levels 3 (keep) and 4 (default)
// are always offered. The name spells the usual value.
struct FFFTT {
    FFFTT () = default;
    FFFTT (bool l0, bool l1, bool l2, bool l3, bool l4) : level{l0, l1, l2, l3, l4} {}
    bool& operator[] (Int32 k) { return level[k]; }
    bool operator[] (Int32 k) const { return level[k]; }
    bool operator== (const FFFTT& other) const
    {
        for (int k = 0; k < 5; ++k)
            if (level[k] != other.level[k])
                return false;
        return true;
    }

    bool level[5] = {false, false, false, true, true};
};

// A part's value texts of its detail parameter for levels 0 to 2.
struct LevelTexts {
    GS::String text[3];
};

// Row flags: bit 0 every placement counted so far comes from a hotlinked module; bit 1 no
// placement counted so far passes the host's element filter 16.
constexpr UInt32 LibRowAllHotlinked = 1;
constexpr UInt32 LibRowNoneInWorkspace = 2;

// One library part within one census type.
class LibRow {
public:
    LibRow ();   // empty name, counts 0, detLev 4, empty guid, avail FFFTT, flags 0
    LibRow (GS::String name, Int32 count, Int64 polygons, Int16 detLev, GuidStr guid, FFFTT avail, UInt32 flags);
    ~LibRow ();
    LibRow (const LibRow&) = default;
    LibRow (LibRow&&) noexcept = default;   // a growing row table moves its rows
    LibRow& operator= (const LibRow&) = default;
    LibRow& operator= (LibRow&&) noexcept = default;

    // Ranking order: polygons descending, then GUID text descending (byte order of OGSString).
    // Rows equal in both are one entry of a ranked list.
    bool operator> (const LibRow& other) const;

    Int32 count;
    Int64 polygons;
    Int16 detLev;   // 0..2 a level, 3 keep, 4 project default, 5 no detail parameter
    UInt32 flags;
    // The stories of the placements counted (for exports): story index i in -16..47 as bit
    // i + 16 of storyBits (one OR per placement), any other in otherStories, ascending, each once.
    UInt64 storyBits = 0;
    GS::String name;
    FFFTT avail;
    GuidStr guid;
    std::vector<Int16> otherStories;
    // The part's index, and the first placement the census counted of it (its kind and index),
    // which stands for the part when its savings per level are measured (LevelSavings.h).
    Int32 libInd = 0;
    API_ElemTypeID firstType = 0;
    Int32 firstIndex = 0;
    // Both as one ascending list of story indexes.
    std::vector<Int16> Stories () const;
};

// Totals of one story, kept by the census walk as it goes (no second walk): the walk adds each
// element to its kind's two counts only; `elems` and `polygons` are their sums, made after it.
struct StoryTotals {
    Int16 story = 0;   // the story index
    Int32 elems = 0;
    Int64 polygons = 0;
    Int32 elemsPerType[CensusTypeCount] = {};
    Int64 polysPerType[CensusTypeCount] = {};
};

// What a census counted: the scope settings it ran with and what the host's selection gave.
struct CensusScope {
    bool useSelection = false;     // the user asked for the selection or marquee
    bool selectionFound = false;   // ... and the host had one: only it was counted
    bool allStories = true;
    bool currentStoryOnly = false;      // a marquee on one story: only the current story
    Int16 currentStory = 0;             // story index
    Int32 fromStory = 0, toStory = 0;   // story numbers as the user sees them (when !allStories)
    bool skipNullFloor = false;         // story numbers skip zero
};

class RefreshData {
public:
    RefreshData ();
    ~RefreshData ();
    RefreshData (const RefreshData&) = delete;
    RefreshData& operator= (const RefreshData&) = delete;

    static RefreshData* current;

    // Runs a whole census with the given settings into a new object and makes it current (census
    // walk).
    static void PopulateTree (const CensusSettings& settings);

    // Empties the census and seeds the row tables and the stored detail levels from the settings'
    // table.
    void InitGsmT (const CensusSettings& settings);
    // Makes room in the tables by part for as many parts as `other` met: a census of the same
    // scope meets about as many again, and its tables then grow without moving their rows (a
    // large census's rows are megabytes). Only a hint: nothing is added.
    void SizeLike (const RefreshData& other);
    // Counts one element into its part's tally and its story's totals; answers its polygons. The
    // rows take the tallies (FoldTallies), and the census's counts per kind and each story's
    // totals are sums (SumStoryTotals), both after the walk.
    Int64 CountPolygons (API_Element& element);
    // After the walk: each row takes its tally's counts, flags and stories.
    void FoldTallies ();
    // After the walk: each story's totals, and the census's counts per kind, from the stories'
    // counts per kind.
    void SumStoryTotals ();

    // Detail-level work on the first placement of a part, and on every placement.
    void SetDetLevNameAndValue (Int32 libInd, API_ElemTypeID censusType);
    void ChangeElemDetLev (API_ElemTypeID censusType, API_ElemTypeID elemType, Int32 elemIndex, Int32 libInd,
                           API_Element* element);
    // False when a row's level leaves its placements alone (ChangeElemDetLev returns at once).
    bool WantsChange (const LibRow& row) const;

    // Report window text and the ranked lists in sortedGsms.
    void WriteReportAndSort ();
    void SortGsms (API_ElemTypeID censusType);

    GS::HashTable<API_ElemTypeID, GS::HashTable<Int32, LibRow>> gsmT;
    GS::HashTable<API_ElemTypeID, GS::HashTable<Int32, Int32>> visitedGsms;
    Int16 defaultDetLev = 3;
    Int64 totalPolygons = 0;
    GS::HashTable<Int32, GS::String> detParName;
    GS::HashTable<Int32, Int16> storedDetLev;
    GS::HashTable<Int32, Int32> detParIndex;
    GS::HashTable<Int32, GS::String> wantedDetValue;
    // By part: the detail parameter's value texts for levels 0 to 2 (empty where not offered), as
    // SetDetLevNameAndValue matched them; savings per level (LevelSavings.h) write them.
    GS::HashTable<Int32, LevelTexts> levelValues;
    // Parts whose level this census could not settle because the host failed to answer (their
    // stored level or their parameters could not be read, or the names file): the copy-back
    // leaves what the project stores for them alone.
    GS::HashTable<GuidStr, bool> levelUnknown;
    Int32 elemsPerType[CensusTypeCount] = {};
    Int64 polysPerType[CensusTypeCount] = {};
    GS::HashTable<API_ElemTypeID, std::vector<LibRow>> sortedGsms;
    // Per-story totals, ascending by story index; only stories with counted elements.
    std::vector<StoryTotals> storyTotals;
    // The heaviest individual elements counted, of every kind (for exports).
    HeavyElements heaviest;
    CensusScope scope;
    // The live settings have taken this census's levels (once: later choices are the user's).
    bool levelsTaken = false;
    // A refused placement change has been shown to the user in this census (shown once per census).
    bool changeRefusedShown = false;

    // For tests: the once-per-session flags as the add-on has them when it is loaded.
    static void ResetSessionFlags ();

private:
    // By position of the census type in LibPartCensusTypes: every part the walk has met under that
    // type, with what its placements counted so far (PartTallies.h).
    PartTallies tallies[sizeof LibPartCensusTypes / sizeof LibPartCensusTypes[0]];
    // The tally of a placed part met for the first time: reads the part, makes its row and settles
    // its level. Null when `censusType` is no library-part census type.
    PlacementTally* MeetPart (size_t slot, API_ElemTypeID censusType, Int32 libInd, const API_Element& placement);

    // The story totals that StoryOf found for story indexes -128..127 (null: not met yet), into
    // storyTotals; made again whenever a story is added there.
    StoryTotals* storyAt[256] = {};
    // The totals of a story index, made (in story order) the first time the story is met.
    StoryTotals& StoryOf (Int16 story);
    StoryTotals& AddStory (Int16 story);

    // The user ticked "do not show again" in the unreadable-part message: hidden until unload.
    static bool unreadablePartHidden;
};

// The census types the report and the size list show, in order.
constexpr API_ElemTypeID ReportedCensusTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17, My_StairID};
