/*
 * Works out each library part's polygons at each detail level by rewriting a placement's detail
 * parameter through the host and reading its 3D model. MeasurePlacement does this for one
 * placement: it opens the parameter session and reads the current value. It then writes each
 * level's text and counts the polygons, and puts the original back before closing the session.
 * MeasureRow uses it on a row's first placement and decides whether that one placement is exact or
 * must be scaled. WorkOutLevelSavings runs MeasureRow per snapshot part, then re-measures every
 * placement of the estimated parts found by CountedPlacements, all in one DatabaseChange under a
 * progress bar, and moves results into the snapshot only at the end.
 */
#include "export/LevelSavings.h"

#include "census/DatabaseChange.h"
#include "census/FloorCounter.h"
#include "census/ProgressBar.h"
#include "gs/MemoryHandle.h"
#include "host/ACAPI.h"
#include "host/APICommon.h"
#include "host/ResourceModuleLock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr Int16 LevelNamesResID = 150;
constexpr Int16 SavingsStrResID = 161;   // 1 progress title, 2 phase, 3 put-back refused
constexpr Int32 ShownLayerFilter = 2;

std::string LocalString (Int16 list, Int32 index)
{
    // The lock object lives for the lookup; a lookup that fails yields an empty string.
    ResourceModuleLock ownResources;
    char buffer[256];
    buffer[0] = '\0';
    if (!ACAPI_Resource_GetLocStr (buffer, list, index))
        buffer[0] = '\0';
    return buffer;
}

template <size_t N> void CopyToField (char (&field)[N], const GS::String& text)
{
    // At most N - 1 bytes are copied so the terminator always fits; longer text is cut at the
    // field size.
    const size_t length = std::min<size_t> (text.GetLength (), N - 1);
    std::memcpy (field, text.ToCStr (), length);
    field[length] = '\0';
}

template <size_t N> GS::String FieldText (const char (&field)[N])
{
    // strnlen stops at N, so a field filled to its end without a terminator is still read within
    // bounds.
    return GS::String (field, static_cast<USize> (strnlen (field, N)));
}

void Release (API_GetParamsType& params)
{
    if (params.params != nullptr)
        ACAPI_DisposeAddParHdl (&params.params);
    params.params = nullptr;
}

// The polygons of the element's 3D model as the host builds it now; a model the host cannot build
// counts 0, as in the census.
Int64 ModelPolygons (API_ElemTypeID type, Int32 index)
{
    API_ElemInfo3D info{};
    if (ACAPI_Element_Get3DInfo (type, index, &info) != NoError)
        return 0;
    Int64 sum = 0;
    // Bodies fbody through lbody inclusive; a body whose component cannot be read adds nothing.
    for (Int64 body = info.fbody; body <= info.lbody; ++body) {
        API_Component3D component{};
        component.typeID = API_BodyComponentKind;
        component.index = static_cast<Int32> (body);
        if (ACAPI_3D_GetComponent (&component) == NoError)
            sum += component.nPgon;
    }
    return sum;
}

// Within the open parameter session of `element`: the detail parameter `name` set to `text` and the
// placement's parameter list written back.
bool WriteDetail (API_Element& element, const GS::String& name, const GS::String& text)
{
    API_ChangeParamType change{};
    CopyToField (change.name, name);
    // The value goes in as a terminated heap copy that is freed right after the change call,
    // whatever that call returns.
    change.uStrValue = new char[text.GetLength () + 1];
    std::memcpy (change.uStrValue, text.ToCStr (), text.GetLength () + 1);
    GSErrCode err = ACAPI_Goodies (APIAny_ChangeAParameterID, &change);
    delete[] change.uStrValue;
    if (err != NoError)
        return false;
    API_GetParamsType params{};
    // After the change, the session's active list carries the new value, and that list is written
    // back to the placement through its element memo.
    err = ACAPI_Goodies (APIAny_GetActParametersID, &params);
    if (err == NoError) {
        API_ElementMemo memo{};
        memo.params = params.params;
        err = ACAPI_Element_Change (&element, nullptr, &memo, APIMemoMask_AddPars, true);
    }
    Release (params);
    return err == NoError;
}

}   // namespace

namespace {

// One placement at each level its part offers: `now` its polygons as it is, `at[k]` at level k
// (has[k] when measured). False when its parameters cannot be read.
struct PlacementLevels {
    Int64 now = 0;
    Int64 at[3] = {};
    bool has[3] = {};
};

bool MeasurePlacement (const RefreshData& census, const LibRow& row, API_ElemTypeID type, Int32 index,
                       PlacementLevels* out, bool* putBackFailed)
{
    // All three tables are keyed by the row's libInd; a part missing from any of them cannot be
    // measured.
    const LevelTexts* texts = census.levelValues.GetPtr (row.libInd);
    const GS::String* name = census.detParName.GetPtr (row.libInd);
    const Int32* position = census.detParIndex.GetPtr (row.libInd);
    if (texts == nullptr || name == nullptr || position == nullptr)
        return false;
    API_Element element{};
    element.header.typeID = type;
    element.header.index = index;
    if (ACAPI_Element_Get (&element) != NoError)
        return false;
    API_ParamOwnerType owner{};
    owner.typeID = type;
    owner.index = index;
    // Past this point the function ends only through CloseParametersID below, so the session
    // opened here is closed on every path.
    if (ACAPI_Goodies (APIAny_OpenParametersID, &owner) != NoError)
        return false;

    // The placement's own value now, which it gets back.
    GS::String original;
    bool known = false;
    API_GetParamsType params{};
    // The stored position is used only when it falls inside the handle (handle size over record
    // size gives the record count) and the record there is a typeMod 0 text parameter with the
    // expected name.
    if (ACAPI_Goodies (APIAny_GetActParametersID, &params) == NoError && *position >= 0 &&
        static_cast<USize> (*position) <
            BMGetHandleSize (reinterpret_cast<GSHandle> (params.params)) / sizeof (API_AddParType)) {
        const API_AddParType& record = (*params.params)[*position];
        if (record.typeMod == 0 && record.typeID == API_ParTextType &&
            std::strncmp (record.name, name->ToCStr (), sizeof record.name) == 0) {
            original = FieldText (record.valueText);
            known = true;
        }
    }
    Release (params);
    if (known) {
        out->now = ModelPolygons (type, index);
        bool changed = false;
        for (Int32 k = 0; k < 3; ++k) {
            if (!row.avail[k] || texts->text[k].IsEmpty ())
                continue;
            // A level whose text equals the current value reuses the current polygons without
            // writing, so a placement already at that level is not touched.
            if (texts->text[k] == original) {
                out->at[k] = out->now;
                out->has[k] = true;
                continue;
            }
            changed = true;
            // A refused write leaves has[k] false for that level, and the loop goes on with the
            // others.
            if (!WriteDetail (element, *name, texts->text[k]))
                continue;
            out->at[k] = ModelPolygons (type, index);
            out->has[k] = true;
        }
        // The original goes back once, after all levels, and only if some write was tried; the
        // flag is set but never cleared here, so one flag can gather failures over several
        // placements.
        if (changed && !WriteDetail (element, *name, original))
            *putBackFailed = true;
    }
    ACAPI_Goodies (APIAny_CloseParametersID);
    return known;
}

// The placements the census counted of the parts in `wanted` (by census type and part), found as
// the census found them: shown layers, the stories of its scope. Only for a census of the whole
// model (a selection may have changed since): false otherwise.
bool CountedPlacements (const RefreshData& census, const std::map<std::pair<API_ElemTypeID, Int32>, size_t>& wanted,
                        std::vector<std::vector<std::pair<API_ElemTypeID, Int32>>>* found)
{
    // Only all-stories and story-range scopes are searched again; selection and current-story
    // censuses give false.
    if (census.scope.selectionFound || census.scope.currentStoryOnly)
        return false;
    const FloorCounter floors (census.scope.allStories, census.scope.fromStory, census.scope.toStory, false, false);
    // Type IDs 4 to 7 are scanned; a failed count for any of them fails the whole search, possibly
    // with found partly filled.
    for (API_ElemTypeID type = 4; type <= 7; ++type) {
        Int32 count = 0;
        if (ACAPI_Element_GetNum (type, &count) != NoError)
            return false;
        for (Int32 index = 1; index <= count; ++index) {
            if (!ACAPI_Element_Filter (type, index, ShownLayerFilter))
                continue;
            API_Element element{};
            element.header.typeID = type;
            element.header.index = index;
            if (ACAPI_Element_Get (&element) != NoError || !floors.IsInEnabledFloor (element.header.floorInd))
                continue;
            // The key is the same census-type and library-index pair the caller used to build
            // wanted; a match appends at the mapped part index, so found needs a slot for every
            // mapped index.
            auto it = wanted.find ({CensusTypeOf (element.header), GetLibInd (&element)});
            if (it != wanted.end ())
                (*found)[it->second].push_back ({type, index});
        }
    }
    return true;
}

}   // namespace

LevelFigures MeasureRow (const RefreshData& census, const LibRow& row, bool* putBackFailed)
{
    LevelFigures figures;
    // No first placement (type 0), no counted placements or no offered level gives figures with
    // every has false.
    if (row.firstType == 0 || row.count <= 0 || (!row.avail[0] && !row.avail[1] && !row.avail[2]))
        return figures;
    PlacementLevels first;
    if (!MeasurePlacement (census, row, row.firstType, row.firstIndex, &first, putBackFailed))
        return figures;
    // One placement stands for all when it accounts for what the census counted.
    figures.estimated = first.now * row.count != row.polygons;
    for (Int32 k = 0; k < 3; ++k) {
        figures.has[k] = first.has[k];
        if (!first.has[k])
            continue;
        // Exact case: at 400 × count 5 = 2000. Estimated case: census polygons scaled by at over
        // now, 7000 × 250 / 1000 = 1750; with now 0 the ratio cannot be taken, so it multiplies
        // instead.
        if (!figures.estimated)
            figures.polygons[k] = first.at[k] * row.count;
        else if (first.now > 0)
            figures.polygons[k] = std::llround (static_cast<double> (row.polygons) * static_cast<double> (first.at[k]) /
                                                static_cast<double> (first.now));
        else
            figures.polygons[k] = first.at[k] * row.count;
    }
    return figures;
}

bool WorkOutLevelSavings (const RefreshData& census, CensusSnapshot* snapshot)
{
    std::string levelNames[3];
    for (Int16 k = 0; k < 3; ++k)
        levelNames[k] = LocalString (LevelNamesResID, k + 1);
    const std::string title = LocalString (SavingsStrResID, 1);
    const std::string phase = LocalString (SavingsStrResID, 2);

    // Results are built beside the snapshot and moved in only after success, so a cancel leaves
    // the snapshot's parts untouched.
    std::vector<std::vector<SnapshotLevel>> levels (snapshot->parts.size ());
    std::vector<bool> estimated (snapshot->parts.size (), false);
    std::vector<std::string> notPutBack;
    std::map<std::pair<API_ElemTypeID, Int32>, size_t> differing;   // estimated parts by kind and part
    bool cancelled = false;
    {
        // The undoable operation and the progress bar end with this block, before the report lines
        // below are written.
        DatabaseChange floorPlan;
        ProgressBar progress (title.c_str (), phase.c_str ());
        progress.NextProcessPhase (static_cast<Int32> (snapshot->parts.size ()));
        for (size_t i = 0; i < snapshot->parts.size (); ++i) {
            if (!progress.IncBarValue ()) {
                cancelled = true;
                break;
            }
            const SnapshotPart& part = snapshot->parts[i];
            const GS::HashTable<Int32, LibRow>* rows = census.gsmT.GetPtr (part.type);
            const LibRow* row = rows != nullptr ? rows->GetPtr (part.libInd) : nullptr;
            if (row == nullptr)
                continue;
            bool putBackFailed = false;
            const LevelFigures figures = MeasureRow (census, *row, &putBackFailed);
            if (putBackFailed)
                notPutBack.push_back (part.name);
            if (figures.has[0] || figures.has[1] || figures.has[2])
                levels[i].reserve (3);
            for (Int16 k = 0; k < 3; ++k)
                if (figures.has[k])
                    levels[i].push_back ({k, levelNames[k], figures.polygons[k], part.polygons - figures.polygons[k]});
            // A part with no measured level is never marked estimated.
            estimated[i] = figures.estimated && !levels[i].empty ();
            if (estimated[i])
                differing.emplace (std::make_pair (part.type, part.libInd), i);
        }
        // Parts whose placements differ: every placement measured, when the census's placements
        // can be found again and add up to what it counted; the estimate stays otherwise.
        std::vector<std::vector<std::pair<API_ElemTypeID, Int32>>> placements (snapshot->parts.size ());
        // The second pass runs only without a cancel, with some part estimated, and when the
        // census's placements can be found again; otherwise the estimates stand.
        if (!cancelled && !differing.empty () && CountedPlacements (census, differing, &placements)) {
            for (const auto& [key, i] : differing) {
                const SnapshotPart& part = snapshot->parts[i];
                // Get is used on the table here because a part enters differing only after its row
                // was found in the first pass.
                const LibRow* row = census.gsmT.Get (part.type).GetPtr (part.libInd);
                // The placements found must number exactly what the census counted for the part,
                // or the part keeps its estimate.
                if (row == nullptr || static_cast<Int32> (placements[i].size ()) != part.placements)
                    continue;
                Int64 now = 0, at[3] = {};
                bool complete = true, putBackFailed = false;
                for (const auto& [type, index] : placements[i]) {
                    if (!progress.IncBarValue ()) {
                        cancelled = true;
                        break;
                    }
                    PlacementLevels measured;
                    // MeasurePlacement is called first so that every placement is measured and put
                    // back even after an earlier one failed.
                    complete = MeasurePlacement (census, *row, type, index, &measured, &putBackFailed) && complete;
                    now += measured.now;
                    for (const SnapshotLevel& level : levels[i]) {
                        // Each level already listed for the part must be measured on this
                        // placement too, or the part stays estimated.
                        complete = complete && measured.has[level.level];
                        at[level.level] += measured.at[level.level];
                    }
                }
                if (putBackFailed)
                    notPutBack.push_back (part.name);
                // A cancel inside the placement loop also stops the loop over parts.
                if (cancelled)
                    break;
                // Exact only when every placement was measured and their current polygons add up
                // to the census's count, e.g. three of 2000 against 6000.
                if (!complete || now != part.polygons)
                    continue;
                for (SnapshotLevel& level : levels[i]) {
                    level.polygons = at[level.level];
                    level.saves = part.polygons - level.polygons;
                }
                estimated[i] = false;
            }
        }
    }
    // Put-back failures are reported even when the run was cancelled.
    for (const std::string& name : notPutBack)
        WriteReport ("%s%s", LocalString (SavingsStrResID, 3).c_str (), name.c_str ());
    if (cancelled)
        return false;
    for (size_t i = 0; i < snapshot->parts.size (); ++i) {
        snapshot->parts[i].levels = std::move (levels[i]);
        snapshot->parts[i].levelsEstimated = estimated[i];
    }
    snapshot->levelsWorkedOut = true;
    return true;
}
