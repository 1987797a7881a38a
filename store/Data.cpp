#include "Data.h"

#include "ModuleData.h"
#include "census/RefreshData.h"
#include "gs/MemoryHandle.h"

Data::Data ()
{
    RebuildFromStoredCopy ();
}

Data::~Data ()
{
    detLevValuesGuidIndex.Clear ();
}

namespace {

Data* made = nullptr;

}   // namespace

Data& Data::Instance ()
{
    static Data instance;
    made = &instance;
    if (instance.generation != ModuleData::Instance ().Generation ())
        instance.RebuildFromStoredCopy ();
    return instance;
}

Data* Data::Existing ()
{
    if (made == nullptr || made->generation != ModuleData::Instance ().Generation ())
        return nullptr;
    return made;
}

void Data::RebuildFromStoredCopy ()
{
    ModuleData& stored = ModuleData::Instance ();
    generation = stored.Generation ();
    detLevValuesGuidIndex.Clear ();
    for (const auto& pair : stored.GetDetLevValuesGuidIndexFromFile ())
        detLevValuesGuidIndex.Add (pair.key, pair.value);
    defaultDetLev = stored.GetDefaultDetLevValueFromFile ();
    storedCopyError = stored.LastReadError ();
}

void Data::WriteBackToDetLevValuesGuidIndexFC ()
{
    RefreshData* census = RefreshData::current;
    if (census == nullptr || census->levelsTaken)
        return;
    census->levelsTaken = true;
    // A part whose level the census could not settle (the host failed to answer) keeps what the
    // project stores: a failed call must not cost it its level.
    for (const auto& type : census->sortedGsms)
        for (const LibRow& row : type.value)
            if (!census->levelUnknown.ContainsKey (row.guid))
                detLevValuesGuidIndex.Put (row.guid, row.detLev);
    defaultDetLev = census->defaultDetLev;
}

GSErrCode Data::WriteToModule ()
{
    WriteBackToDetLevValuesGuidIndexFC ();
    if (storedCopyError != NoError)
        return storedCopyError;
    // A merge may have added entries to the stored block since the table was made (the host takes
    // another project's block whole when this one has none, without asking the merge handler).
    GSHandle block = nullptr;
    const GSErrCode readErr = DataHandle_Read (&block);
    if (readErr != NoError) {
        BMKillHandle (&block);
        return readErr;
    }
    if (block != nullptr) {
        API_ModulData record{};
        record.dataHdl = block;
        ::detLevValuesGuidIndex stored;
        ReadValues (&stored, &record);
        BMKillHandle (&block);
        TakeStoredEntries (stored);
    }
    const GuidStr defaultKey (defaultDetLevGuid);
    // The default key lives in the table only for the store, also when the store throws.
    struct DefaultRecord {
        ::detLevValuesGuidIndex& table;
        const GuidStr& key;
        ~DefaultRecord () { table.Delete (key); }
    } defaultRecord{detLevValuesGuidIndex, defaultKey};
    detLevValuesGuidIndex.Put (defaultKey, defaultDetLev);
    return WriteValues (&detLevValuesGuidIndex, nullptr);
}

void Data::TakeStoredEntries (const ::detLevValuesGuidIndex& stored)
{
    const GuidStr defaultKey (defaultDetLevGuid);
    for (const auto& pair : stored)
        if (!(pair.key == defaultKey))
            detLevValuesGuidIndex.Add (pair.key, pair.value);   // a live entry keeps its value
}

GSErrCode MergeHandlerProc (API_MDSetCmd command, const API_ModulData* first, const API_ModulData* second,
                            API_ModulData* destination)
{
    if (command != APIMDSetMerge || first == nullptr || second == nullptr || destination == nullptr)
        return NoError;
    try {
        ::detLevValuesGuidIndex merged;
        MergeValues (*first, *second, &merged);
        WriteValues (&merged, destination);
        // The open project's live levels take the merged entries now, so a census before the next
        // save already follows them and the save keeps them.
        if (Data* live = Data::Existing ())
            live->TakeStoredEntries (merged);
    } catch (...) {
        // The host's merge must not see an exception; the destination keeps what it had.
    }
    return NoError;
}
