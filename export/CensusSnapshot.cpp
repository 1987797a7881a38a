/*
 * Copies a finished census into a CensusSnapshot. It copies the kind totals in report order, every
 * library-part row of the library-part kinds ranked together, and the story totals. Texts come
 * from the add-on's resources and the host's project info. Level codes are turned once into names
 * and into the level actually in force, using the census's project default. Story indices become
 * user numbers through CensusSnapshot::StoryNumber, which reads the scope copied at the start, so
 * the scope must be set before any story is numbered.
 */
#include "export/CensusSnapshot.h"

#include "census/OGSString.h"
#include "host/ACAPI.h"
#include "host/APICommon.h"
#include "host/ResourceModuleLock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr Int16 LevelNamesResID = 150;

std::string LevelName (Int16 level)
{
    // The names of codes 0..4 are resource strings 1..5. Any other code, or a failing lookup,
    // gives an empty name.
    if (level < 0 || level > 4)
        return std::string ();
    char buffer[256];
    buffer[0] = '\0';
    if (!ACAPI_Resource_GetLocStr (buffer, LevelNamesResID, level + 1))
        buffer[0] = '\0';
    return buffer;
}

std::string ProjectName ()
{
    API_ProjectInfo info;
    std::memset (&info, 0, sizeof info);
    if (ACAPI_Environment (APIEnv_ProjectInfoID, &info) != NoError)
        return std::string ();
    // Forces a terminator, so a name that fills the whole field still converts.
    info.name[sizeof info.name - 1] = '\0';
    return info.name;
}

std::string IsoDate (Int64 seconds)
{
    const std::time_t t = static_cast<std::time_t> (seconds);
    std::tm parts{};
    // gmtime_r gives UTC whatever the local time zone, matching the trailing Z.
    gmtime_r (&t, &parts);
    char text[32];
    std::strftime (text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// The level in force for a row: its own level, or the project default it follows; -1 unknown.
Int16 LevelInForce (const LibRow& row, Int16 projectDefault)
{
    // Codes 0..2 are the row's own level. Code 4 follows the project default only when that
    // default is a level 0..2 the row offers. Codes 3 and 5, or a default the row lacks, give -1.
    if (row.detLev >= 0 && row.detLev <= 2)
        return row.detLev;
    if (row.detLev == 4 && projectDefault >= 0 && projectDefault <= 2 && row.avail[projectDefault])
        return projectDefault;
    return -1;
}

}   // namespace

double CensusSnapshot::Share (Int64 polygons) const
{
    // Example: 250 polygons of a 1000 total give 25.0.
    return totalPolygons > 0 ? 100.0 * static_cast<double> (polygons) / static_cast<double> (totalPolygons) : 0.0;
}

Int32 CensusSnapshot::StoryNumber (Int16 index) const
{
    // With skipNullFloor, every non-negative index shifts up by one, so index 0 is numbered 1.
    // Negative indices stay as they are, so -1 stays -1.
    return scope.skipNullFloor && index >= 0 ? index + 1 : index;
}

Int64 ExportTime ()
{
    if (const char* fixed = std::getenv ("SOURCE_DATE_EPOCH")) {
        char* end = nullptr;
        const long long value = std::strtoll (fixed, &end, 10);
        // Accepts only a complete, non-negative decimal number. "12x", an empty value or "-5" fall
        // back to the clock.
        if (end != fixed && *end == '\0' && value >= 0)
            return value;
    }
    return static_cast<Int64> (std::time (nullptr));
}

CensusSnapshot MakeSnapshot (const RefreshData& census, Int64 now)
{
    // Kept for the whole call, so every resource lookup below runs while it is held.
    ResourceModuleLock ownResources;
    CensusSnapshot s;
    s.project = ProjectName ();
    s.date = IsoDate (now);
    // Copied before the StoryNumber calls below, which read it.
    s.scope = census.scope;
    s.totalPolygons = census.totalPolygons;

    for (API_ElemTypeID type : ReportedCensusTypes) {
        SnapshotKind kind;
        kind.type = type;
        kind.name = ElemID_To_Name (type);
        kind.elements = census.elemsPerType[type];
        kind.polygons = census.polysPerType[type];
        s.kinds.push_back (kind);
    }
    // Sums every entry of elemsPerType, not only the reported kinds, so the total can exceed the
    // sum over s.kinds.
    for (Int32 e : census.elemsPerType)
        s.totalElements += e;

    std::string levelNames[5];
    for (Int16 k = 0; k < 5; ++k)
        levelNames[k] = LevelName (k);

    struct Ranked {
        const LibRow* row;
        API_ElemTypeID type;
    };
    std::vector<Ranked> ranked;
    for (API_ElemTypeID type : LibPartCensusTypes)
        if (const std::vector<LibRow>* rows = census.sortedGsms.GetPtr (type))
            for (const LibRow& row : *rows)
                ranked.push_back ({&row, type});
    std::stable_sort (ranked.begin (), ranked.end (), [] (const Ranked& a, const Ranked& b) {
        // LibRow's > is tested both ways. Rows neither heavier nor lighter fall back to type
        // order, and the stable sort keeps census order after that.
        if (*a.row > *b.row)
            return true;
        if (*b.row > *a.row)
            return false;
        return a.type < b.type;
    });
    for (const Ranked& r : ranked) {
        const LibRow& row = *r.row;
        SnapshotPart part;
        part.type = r.type;
        part.kind = ElemID_To_Name (r.type);
        part.name = row.name.ToStd ();
        part.guid = row.guid.c_str ();
        part.placements = row.count;
        part.libInd = row.libInd;
        part.polygons = row.polygons;
        part.level = row.detLev;
        part.levelName = row.detLev >= 0 && row.detLev <= 4 ? levelNames[row.detLev] : std::string ();
        for (Int16 k = 0; k < 3; ++k)
            if (row.avail[k])
                part.offered.push_back (k);
        const Int16 inForce = LevelInForce (row, census.defaultDetLev);
        part.inForce = inForce;
        // Levels with a higher code than the one in force have less detail. With the level
        // unknown, levels 1 and 2 are checked. Example: inForce 0 checks 1 and 2, while inForce 2
        // checks none and leaves false.
        for (Int16 k = static_cast<Int16> (inForce < 0 ? 1 : inForce + 1); k < 3; ++k)
            part.lowerOffered = part.lowerOffered || row.avail[k];
        for (Int16 story : row.Stories ())
            part.stories.push_back (s.StoryNumber (story));
        s.parts.push_back (std::move (part));
    }

    for (const StoryTotals& totals : census.storyTotals) {
        SnapshotStory story;
        story.index = totals.story;
        story.number = s.StoryNumber (totals.story);
        story.elements = totals.elems;
        story.polygons = totals.polygons;
        for (API_ElemTypeID type : ReportedCensusTypes)
            if (totals.elemsPerType[type] > 0)
                story.kinds.push_back ({type, ElemID_To_Name (type), totals.elemsPerType[type], totals.polysPerType[type]});
        s.stories.push_back (std::move (story));
    }
    // Story names come first because the heaviest elements copy their stories' names.
    AddStoryNames (s);
    AddHeaviestElements (s, census);
    return s;
}
