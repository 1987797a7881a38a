// The census record's rows and its report: LibRow's constructors, the ranked lists and the report
// window text; then the census walk (InitGsmT, PopulateTree, CountPolygons).
#include "census/RefreshData.h"

#include "census/DatabaseChange.h"
#include "census/FloorCounter.h"
#include "census/Marquee.h"
#include "census/OGSString.h"
#include "census/ProgressBar.h"
#include "census/RegionalSettings.h"
#include "census/TextWidth.h"
#include "gs/IOLocation.h"
#include "host/ACAPI.h"
#include "host/APICommon.h"
#include "host/Dlg_ErrorMessage.h"
#include "host/ResourceModuleLock.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

// ---- Rows ------------------------------------------------------------------------------------

LibRow::LibRow () : count (0), polygons (0), detLev (4), flags (0), name (), avail (), guid () {}

LibRow::LibRow (GS::String name, Int32 count, Int64 polygons, Int16 detLev, GuidStr guid, FFFTT avail, UInt32 flags)
    : count (count), polygons (polygons), detLev (detLev), flags (flags), name (std::move (name)), avail (avail),
      guid (guid)
{
}

// ---- Report and ranked lists -------------------------------------------------------------------
//
// Report window text, once per finished census (texts from string list 152):
//   <empty>
//   152/1 + total polygons
//   152/2 padded to 30, 152/3 padded to 50, 152/3
//   <empty>
//   one type line per reported type; under each library-part type its ranked part lines
//   <empty>
// A type line leads with four spaces and the kind name, a part line with the part's name alone.
// The count ends in column 40 and the polygons in column 60 unless something before overflows.

namespace {

constexpr Int16 ReportStrResID = 152;

// A report line as it is built, with its width in characters (TextWidth.h) kept as it grows.
class CountLine {
public:
    explicit CountLine (OGSString& line) : line (line) {}
    void Start (const GS::String& lead)
    {
        line = lead;
        width = CharCount (lead);
    }
    void Append (const char* text, UInt32 chars)
    {
        line += text;
        width += chars;
    }
    void Append (const GS::String& text, UInt32 chars)
    {
        line += text;
        width += chars;
    }
    // Spaces up to `column`; nothing when the line already reaches it.
    void PadTo (UInt32 column)
    {
        if (width < column) {
            line.Append (static_cast<USize> (column - width), ' ');
            width = column;
        }
    }
    // Spaces until the line ends `chars` characters before `column`; nothing when the line already
    // reaches that far.
    void PadBefore (UInt32 column, UInt32 chars)
    {
        if (chars < column)
            PadTo (column - chars);
    }

private:
    OGSString& line;
    UInt32 width = 0;
};

void BuildCountLine (OGSString& line, const GS::String& lead, Int32 count, Int64 polygons)
{
    CountLine built (line);
    built.Start (lead);
    built.PadTo (30);
    built.Append (" (", 2);
    const GS::String countText = RegionalSettings ().CutInGr (count);
    const UInt32 countChars = CharCount (countText);
    built.PadBefore (40, countChars);
    built.Append (countText, countChars);
    built.Append (") : ", 4);
    const GS::String polygonText = RegionalSettings ().CutInGr (polygons);
    const UInt32 polygonChars = CharCount (polygonText);
    built.PadBefore (60, polygonChars);
    built.Append (polygonText, polygonChars);
}

// The line goes as data, so a % in a name shows unchanged.
void WriteLine (const GS::String& line)
{
    WriteReportText (line.ToCStr ());
}

GS::String ReportString (Int32 index)
{
    char buffer[256];
    buffer[0] = '\0';
    if (!ACAPI_Resource_GetLocStr (buffer, ReportStrResID, index))
        buffer[0] = '\0';
    return GS::String (buffer);
}

}   // namespace

void RefreshData::WriteReportAndSort ()
{
    ResourceModuleLock ownResources;
    const RegionalSettings::LocaleHold locale;   // one locale for the whole report, read once

    WriteLine ("");

    GS::String total = ReportString (1);
    total += RegionalSettings ().CutInGr (totalPolygons);
    WriteLine (total);

    const GS::String rule = ReportString (3);
    OGSString header (ReportString (2));
    PadChars (header, 30, ' ');
    header += rule;
    PadChars (header, 50, ' ');
    header += rule;
    WriteLine (header);

    WriteLine ("");

    OGSString line;
    for (API_ElemTypeID type : ReportedCensusTypes) {
        GS::String lead ("    ");
        lead += ElemID_To_Name (type);
        BuildCountLine (line, lead, elemsPerType[type], polysPerType[type]);
        WriteLine (line);
        if (IsLibPartCensusType (type))
            SortGsms (type);
    }

    WriteLine ("");
}

void RefreshData::SortGsms (API_ElemTypeID censusType)
{
    static OGSString report;

    const GS::HashTable<Int32, LibRow>* rows = gsmT.GetPtr (censusType);
    if (rows == nullptr || rows->IsEmpty ()) {
        sortedGsms.Put (censusType, std::vector<LibRow> ());
        return;
    }

    // The rows are ranked by their polygons and address, then copied once, in order, into
    // sortedGsms: a row is a few hundred bytes, and a large census ranks thousands, more than the
    // cache holds; a ranking reads a row itself only to break a tie. Rows equal in ranking (same
    // polygons, same GUID text) are one entry: the first one stays.
    struct Ranked {
        Int64 polygons;
        const LibRow* row;
    };
    const auto before = [] (const Ranked& a, const Ranked& b) {
        return a.polygons != b.polygons ? a.polygons > b.polygons : *a.row > *b.row;
    };
    std::vector<Ranked> ranked;
    ranked.reserve (rows->GetSize ());
    for (const auto& pair : *rows)
        ranked.push_back (Ranked{pair.value.polygons, &pair.value});
    std::stable_sort (ranked.begin (), ranked.end (), before);
    ranked.erase (std::unique (ranked.begin (), ranked.end (),
                               [&] (const Ranked& a, const Ranked& b) { return !before (a, b) && !before (b, a); }),
                  ranked.end ());
    sortedGsms.Put (censusType, std::vector<LibRow> ());
    std::vector<LibRow>& list = *sortedGsms.GetPtr (censusType);
    list.reserve (ranked.size ());
    constexpr size_t Ahead = 8;   // rows asked for before they are copied
    for (size_t i = 0; i < ranked.size (); ++i) {
        if (i + Ahead < ranked.size ())
            __builtin_prefetch (ranked[i + Ahead].row);
        list.push_back (*ranked[i].row);
    }
    for (const LibRow& row : list) {
        report.Clear ();
        BuildCountLine (report, row.name, row.count, row.polygons);
        WriteLine (report);
    }
}

// ---- Census walk ------------------------------------------------------------------------------
//
// PopulateTree visits the scope's candidates (Marquee, FloorCounter) on the floor plan
// (DatabaseChange) under the progress window (ProgressBar, also the census's one undo step) and
// counts each accepted element with CountPolygons; the first placement of a library part under a
// census type makes its row and fixes its detail level (MeetPart), and every placement is brought
// in line with it. Placements are counted into the parts' tallies, which the rows take after the
// walk (FoldTallies). A completed census replaces the previous one; a cancelled one, or one left by an
// exception, is deleted and the previous census stays current, untouched.

namespace {

constexpr Int16 ProgressStrResID = 140;
constexpr Int16 MsgLibPartUnreadable = 134;
constexpr Int32 ShownLayerFilter = 2;
constexpr Int32 OwnWorkspaceFilter = 16;

// Copies a host text field, cut at its last byte when the host left no terminator.
template <size_t N> GS::String TextOf (char (&field)[N])
{
    field[N - 1] = '\0';
    return GS::String (field);
}

}   // namespace

void RefreshData::InitGsmT (const CensusSettings& settings)
{
    static API_LibPart libPart;

    std::fill (std::begin (elemsPerType), std::end (elemsPerType), 0);
    std::fill (std::begin (polysPerType), std::end (polysPerType), 0);
    sortedGsms.Clear ();
    storyTotals.clear ();
    heaviest.Clear ();
    std::fill (std::begin (storyAt), std::end (storyAt), nullptr);
    gsmT.Clear ();
    visitedGsms.Clear ();
    for (auto& tally : tallies)
        tally.Clear ();
    for (API_ElemTypeID type : LibPartCensusTypes) {
        gsmT.Add (type, GS::HashTable<Int32, LibRow> ());
        visitedGsms.Add (type, GS::HashTable<Int32, Int32> ());
    }
    wantedDetValue.Clear ();
    levelValues.Clear ();
    detParName.Clear ();
    detParIndex.Clear ();
    storedDetLev.Clear ();
    levelUnknown.Clear ();

    for (const auto& pair : settings.detLevValuesGuidIndex) {
        std::memset (&libPart, 0, sizeof libPart);
        std::strncpy (libPart.ownUnID, pair.key.c_str (), sizeof libPart.ownUnID - 1);
        const GSErrCode err = ACAPI_LibPart_Search (&libPart, false);
        delete libPart.location;   // ours whenever the host hands one out
        libPart.location = nullptr;
        if (err == NoError)
            storedDetLev.Add (libPart.index, pair.value);
        else if (err != APIERR_NOTFOUND)   // not "no such part": the stored level is unknown
            levelUnknown.Put (pair.key, true);
    }
}

void RefreshData::SizeLike (const RefreshData& other)
{
    for (API_ElemTypeID type : LibPartCensusTypes) {
        GS::HashTable<Int32, LibRow>* rows = gsmT.GetPtr (type);
        const GS::HashTable<Int32, LibRow>* otherRows = other.gsmT.GetPtr (type);
        if (rows != nullptr && otherRows != nullptr)
            rows->Reserve (otherRows->GetSize ());
        GS::HashTable<Int32, Int32>* visited = visitedGsms.GetPtr (type);
        const GS::HashTable<Int32, Int32>* otherVisited = other.visitedGsms.GetPtr (type);
        if (visited != nullptr && otherVisited != nullptr)
            visited->Reserve (otherVisited->GetSize ());
    }
    detParName.Reserve (other.detParName.GetSize ());
    detParIndex.Reserve (other.detParIndex.GetSize ());
    wantedDetValue.Reserve (other.wantedDetValue.GetSize ());
}

void RefreshData::PopulateTree (const CensusSettings& settings)
{
    static API_Element elem;
    static char own_res_str[256];

    // Until the census completes, leaving this function (cancel or exception) puts the previous
    // census back and deletes the new one.
    struct NewCensus {
        RefreshData* previous = RefreshData::current;
        RefreshData* census = new RefreshData;
        bool completed = false;
        ~NewCensus ()
        {
            if (!completed) {
                RefreshData::current = previous;
                delete census;
            }
        }
    } newCensus;
    RefreshData& census = *newCensus.census;
    current = &census;
    census.InitGsmT (settings);

    DatabaseChange floorPlan;
    Marquee marquee (settings.useMarquee, false);
    const FloorCounter floors (settings.allStories, settings.fromStory, settings.toStory,
                               settings.useMarquee && !marquee.MultiSt (), false);
    census.defaultDetLev = settings.defaultDetLev;
    census.totalPolygons = 0;
    census.scope.useSelection = settings.useMarquee;
    census.scope.selectionFound = settings.useMarquee && marquee.selectionInfo.typeID > 0;
    census.scope.allStories = settings.allStories;
    census.scope.currentStoryOnly = settings.useMarquee && !marquee.MultiSt ();
    census.scope.currentStory = floors.storyInfo.actStory;
    census.scope.fromStory = settings.fromStory;
    census.scope.toStory = settings.toStory;
    census.scope.skipNullFloor = floors.storyInfo.skipNullFloor != 0;
    // A census of the whole model after another one meets about the same parts again.
    if (newCensus.previous != nullptr && !census.scope.selectionFound && !newCensus.previous->scope.selectionFound)
        census.SizeLike (*newCensus.previous);

    own_res_str[0] = '\0';
    {
        ResourceModuleLock ownResources;
        if (!ACAPI_Resource_GetLocStr (own_res_str, ProgressStrResID, 2))
            own_res_str[0] = '\0';
    }
    {
        ProgressBar progress (own_res_str);
        progress.NextProcessPhase (static_cast<Int32> (marquee.candidates.size ()));
        for (const Marquee::Candidate& candidate : marquee.candidates) {
            if (!progress.IncBarValue ())
                return;   // cancelled: the previous census stays
            std::memset (&elem, 0, sizeof elem);
            elem.header.typeID = candidate.first;
            elem.header.index = candidate.second;
            if (!ACAPI_Element_Filter (candidate.first, candidate.second, ShownLayerFilter))
                continue;
            if (ACAPI_Element_Get (&elem) != NoError)
                continue;
            if (!floors.IsInEnabledFloor (elem.header.floorInd))
                continue;
            census.totalPolygons += census.CountPolygons (elem);
        }
    }
    census.FoldTallies ();
    census.SumStoryTotals ();
    census.WriteReportAndSort ();
    newCensus.completed = true;
    delete newCensus.previous;
}

bool RefreshData::unreadablePartHidden = false;

void RefreshData::ResetSessionFlags ()
{
    unreadablePartHidden = false;
}

// Elements come by kind, then index, so stories alternate from one element to the next: a table by
// story index finds a story's totals at once; a story outside it is searched for.
StoryTotals& RefreshData::StoryOf (Int16 story)
{
    if (story >= -128 && story <= 127) {
        if (StoryTotals* totals = storyAt[story + 128])
            return *totals;
    }
    return AddStory (story);
}

// Finds or makes the story's totals in story order (rare: once per story, and per element only
// for a story outside the table); every table entry is made again, as the totals may have moved.
StoryTotals& RefreshData::AddStory (Int16 story)
{
    auto it = std::lower_bound (storyTotals.begin (), storyTotals.end (), story,
                                [] (const StoryTotals& t, Int16 s) { return t.story < s; });
    if (it == storyTotals.end () || it->story != story) {
        it = storyTotals.insert (it, StoryTotals ());
        it->story = story;
        std::fill (std::begin (storyAt), std::end (storyAt), nullptr);
        for (StoryTotals& totals : storyTotals)
            if (totals.story >= -128 && totals.story <= 127)
                storyAt[totals.story + 128] = &totals;
    }
    return *it;
}

void RefreshData::SumStoryTotals ()
{
    std::fill (std::begin (elemsPerType), std::end (elemsPerType), 0);
    std::fill (std::begin (polysPerType), std::end (polysPerType), 0);
    for (StoryTotals& totals : storyTotals) {
        totals.elems = 0;
        totals.polygons = 0;
        for (API_ElemTypeID type = 0; type < CensusTypeCount; ++type) {
            totals.elems += totals.elemsPerType[type];
            totals.polygons += totals.polysPerType[type];
            elemsPerType[type] += totals.elemsPerType[type];
            polysPerType[type] += totals.polysPerType[type];
        }
    }
}

std::vector<Int16> LibRow::Stories () const
{
    std::vector<Int16> all;
    for (Int16 bit = 0; bit < 64; ++bit)
        if ((storyBits >> bit) & 1)
            all.push_back (static_cast<Int16> (bit - 16));
    all.insert (all.end (), otherStories.begin (), otherStories.end ());
    std::sort (all.begin (), all.end ());
    return all;
}

PlacementTally* RefreshData::MeetPart (size_t slot, API_ElemTypeID censusType, Int32 libInd,
                                       const API_Element& placement)
{
    static API_LibPart libPart;

    GS::HashTable<Int32, LibRow>* rows = gsmT.GetPtr (censusType);
    GS::HashTable<Int32, Int32>* visited = visitedGsms.GetPtr (censusType);
    if (rows == nullptr || visited == nullptr)
        return nullptr;
    // The part's entries in tables of thousands of parts, which the host's model pushes out of the
    // cache between two parts: fetched while the host reads the part.
    rows->Prefetch (libInd);
    visited->Prefetch (libInd);
    detParName.Prefetch (libInd);
    detParIndex.Prefetch (libInd);
    wantedDetValue.Prefetch (libInd);
    storedDetLev.Prefetch (libInd);
    PlacementTally tally;
    std::memset (&libPart, 0, sizeof libPart);
    libPart.index = libInd;
    const GSErrCode err = ACAPI_LibPart_Get (&libPart);
    delete libPart.location;
    libPart.location = nullptr;
    visited->Add (libInd, 0);
    if (err != NoError) {
        if (!unreadablePartHidden) {
            ResourceModuleLock ownResources;
            unreadablePartHidden = Dlg_ErrorMessage (MsgLibPartUnreadable, true).Invoke ();
        }
    } else {
        const UInt32 flags = LibRowAllHotlinked | LibRowNoneInWorkspace;
        const USize guidLength = static_cast<USize> (strnlen (libPart.ownUnID, sizeof libPart.ownUnID - 1));
        rows->Add (libInd, LibRow (TextOf (libPart.docu_UName), 0, 0, DetLevNone, GuidStr (libPart.ownUnID, guidLength),
                                   FFFTT (false, false, false, true, true), flags));
        LibRow& row = *rows->GetPtr (libInd);
        row.libInd = libInd;
        row.firstType = placement.header.typeID;
        row.firstIndex = placement.header.index;
        SetDetLevNameAndValue (libInd, censusType);
        tally.hasRow = true;
        tally.flags = flags;
        tally.wantsChange = WantsChange (*rows->GetPtr (libInd));
    }
    PlacementTally& added = tallies[slot].Add (libInd);
    tally.met = true;
    added = tally;
    return &added;
}

Int64 RefreshData::CountPolygons (API_Element& element)
{
    static API_ElemInfo3D elemInfo3D;
    static API_Component3D comp3D;

    const API_ElemTypeID elemType = element.header.typeID;
    const Int32 elemIndex = element.header.index;
    // A kind without an entry in the per-type arrays is not counted anywhere.
    if (elemType < 0 || elemType >= CensusTypeCount)
        return 0;
    API_ElemTypeID censusType = elemType;

    // The placement's tally: found once, it serves the level, the flags and the counts. A part
    // met for the first time under its census type gets its row first.
    PlacementTally* tally = nullptr;
    Int32 libInd = 0;
    if (IsLibPartObject (elemType)) {
        // The tallies by place in LibPartCensusTypes: kinds 4 to 7 first, stairs last.
        size_t slot = static_cast<size_t> (elemType - LibPartCensusTypes[0]);
        if (elemType == 6 && element.header.variationID == API_StairVariation) {
            censusType = My_StairID;
            slot = std::size (LibPartCensusTypes) - 1;
        }
        libInd = GetLibInd (&element);
        tally = tallies[slot].Find (libInd);
        if (tally == nullptr)
            tally = MeetPart (slot, censusType, libInd, element);
        if (tally != nullptr && !tally->hasRow)
            tally = nullptr;
        if (tally != nullptr) {
            if (tally->wantsChange)
                ChangeElemDetLev (censusType, elemType, elemIndex, libInd, &element);
            if ((tally->flags & LibRowAllHotlinked) != 0 && !IsFromHotlinkModule (&element))
                tally->flags &= ~LibRowAllHotlinked;
            if ((tally->flags & LibRowNoneInWorkspace) != 0 &&
                ACAPI_Element_Filter (elemType, elemIndex, OwnWorkspaceFilter))
                tally->flags &= ~LibRowNoneInWorkspace;
        }
    }

    Int64 sum = 0;
    if (ACAPI_Element_Get3DInfo (elemType, elemIndex, &elemInfo3D) == NoError) {
        // A 64-bit counter: a last body at the top of the range must not wrap around.
        for (Int64 body = elemInfo3D.fbody; body <= elemInfo3D.lbody; ++body) {
            comp3D.typeID = API_BodyComponentKind;
            comp3D.index = static_cast<Int32> (body);
            if (ACAPI_3D_GetComponent (&comp3D) == NoError)
                sum += comp3D.nPgon;
        }
    }
    const Int16 story = element.header.floorInd;
    StoryTotals& totals = StoryOf (story);
    totals.polysPerType[censusType] += sum;
    totals.elemsPerType[censusType] += 1;
    if (heaviest.Takes (sum))
        heaviest.Add ({censusType, elemType, elemIndex, story, libInd, sum});

    if (tally != nullptr) {
        tally->count += 1;
        tally->polygons += sum;
        if (story >= -16 && story < 48) {
            tally->storyBits |= UInt64 (1) << (story + 16);
        } else {
            std::vector<Int16>& others = gsmT.GetPtr (censusType)->GetPtr (GetLibInd (&element))->otherStories;
            auto it = std::lower_bound (others.begin (), others.end (), story);
            if (it == others.end () || *it != story)
                others.insert (it, story);
        }
    }
    return sum;
}

void RefreshData::FoldTallies ()
{
    for (size_t slot = 0; slot < sizeof LibPartCensusTypes / sizeof LibPartCensusTypes[0]; ++slot) {
        GS::HashTable<Int32, LibRow>* rows = gsmT.GetPtr (LibPartCensusTypes[slot]);
        if (rows == nullptr)
            continue;
        // Rows in their table's order (one after the other in memory), each with its tally.
        for (auto& pair : *rows) {
            const PlacementTally* tally = tallies[slot].Find (pair.key);
            if (tally == nullptr || !tally->hasRow)
                continue;
            LibRow& row = pair.value;
            row.count = tally->count;
            row.polygons = tally->polygons;
            row.flags = tally->flags;
            row.storyBits = tally->storyBits;
        }
    }
}
