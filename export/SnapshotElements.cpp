// The snapshot's story names and heaviest elements: what the census kept during its walk, with
// the texts the host has for them, asked for after the census (never during it).
#include "export/CensusSnapshot.h"

#include "gs/MemoryHandle.h"
#include "host/ACAPI.h"
#include "host/APICommon.h"

#include <cstring>
#include <map>

namespace {

// The host's story names by story index; none when the host does not answer.
std::map<Int16, std::string> StoryNames ()
{
    // Starts empty and is answered empty when the host refuses, so AddStoryNames then leaves every
    // story's name as it was.
    std::map<Int16, std::string> names;
    API_StoryInfo info;
    // Zeroed so that info.data stays null unless the host fills it; the handle goes to
    // BMKillHandle on both the failure and the success path.
    std::memset (&info, 0, sizeof info);
    if (ACAPI_Environment (APIEnv_GetStorySettingsID, &info) != NoError) {
        BMKillHandle (&info.data);
        return names;
    }
    if (info.data != nullptr) {
        // One story per whole API_StoryType in the handle: three records plus a stray byte give
        // count 3.
        const size_t count = static_cast<size_t> (BMGetHandleSize (info.data)) / sizeof (API_StoryType);
        auto* stories = reinterpret_cast<API_StoryType*> (*info.data);
        for (size_t i = 0; i < count; ++i) {
            // Writes a terminator into the last byte of uName so the copy into the map stops
            // inside the array even when the host filled it completely.
            stories[i].uName[sizeof stories[i].uName - 1] = '\0';
            names[stories[i].index] = stories[i].uName;
        }
    }
    BMKillHandle (&info.data);
    return names;
}

// Builds uniqueId as type, colon, index: type 5 with index 12 gives "5:12".
std::string ElementId (API_ElemTypeID type, Int32 index)
{
    return std::to_string (type) + ":" + std::to_string (index);
}

}   // namespace

void AddStoryNames (CensusSnapshot& s)
{
    const std::map<Int16, std::string> names = StoryNames ();
    for (SnapshotStory& story : s.stories) {
        const auto found = names.find (story.index);
        if (found != names.end ())
            story.name = found->second;
    }
}

void AddHeaviestElements (CensusSnapshot& s, const RefreshData& census)
{
    // Points into s.stories, which this function never resizes (it only appends to s.elements), so
    // the pointers stay valid. The names are the ones present now, so AddStoryNames must run first
    // for them to be filled.
    std::map<Int16, const std::string*> storyNames;
    for (const SnapshotStory& story : s.stories)
        storyNames[story.index] = &story.name;
    // Elements are appended in the order Ranked gives.
    for (const HeavyElement& heavy : census.heaviest.Ranked ()) {
        SnapshotElement e;
        e.type = heavy.censusType;
        e.kind = ElemID_To_Name (heavy.censusType);
        e.storyIndex = heavy.story;
        e.storyNumber = s.StoryNumber (heavy.story);
        const auto story = storyNames.find (heavy.story);
        if (story != storyNames.end ())
            e.storyName = *story->second;
        e.uniqueId = ElementId (heavy.elemType, heavy.index);
        // Only placements carry a library index other than 0; part stays unset when the census
        // table has no row for that census type and library index.
        if (heavy.libInd != 0)
            if (const GS::HashTable<Int32, LibRow>* rows = census.gsmT.GetPtr (heavy.censusType))
                if (const LibRow* row = rows->GetPtr (heavy.libInd))
                    e.part = row->name.ToStd ();
        e.polygons = heavy.polygons;
        API_Elem_Head head;
        std::memset (&head, 0, sizeof head);
        head.typeID = heavy.elemType;
        head.index = heavy.index;
        API_ElemIFCIdentity identity;
        std::memset (&identity, 0, sizeof identity);
        // IFC fields are filled only when the host answers and marks the element as imported;
        // globalId and name are terminated in place before they are copied.
        if (ACAPI_Goodies (APIAny_GetElemIFCIdentityID, &head, &identity) == NoError && identity.imported != 0) {
            identity.globalId[sizeof identity.globalId - 1] = '\0';
            identity.name[sizeof identity.name - 1] = '\0';
            e.fromIfc = true;
            e.ifcGlobalId = identity.globalId;
            e.ifcName = identity.name;
        }
        s.elements.push_back (std::move (e));
    }
}
