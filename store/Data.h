// Data: the live settings of the open project: the palette's scope choices, the project default
// detail level and the live detail-level table that the census reads, the change dialog edits and
// the census rows are copied back into. WriteToModule stores the table and the default as the
// project's module data.
//
// The singleton lives from first use until unload and owns its table. It follows the open project:
// the first Instance () after a project closed (ModuleData::ClearReadFlag) rebuilds the table and
// the default from the new project's stored copy, so no project's levels reach another's block.
// The scope fields are the palette's and are kept. A census's levels are taken once, right after
// it (a later save takes them no more, so a level chosen since then in the change dialog or the
// default pop-up is what the save stores). Entries another project's merge brought into the stored
// block join the table where it has none. A store answers the host's code and leaves the table as
// it was; it refuses (answering the read's code) to overwrite a stored block that could not be
// read, so a damaged read never costs the project its stored levels.
// Host main thread only.
#pragma once

#include "TesseraModuleData.h"
#include "census/CensusSettings.h"

class Data : public CensusSettings {
public:
    static Data& Instance ();
    ~Data ();

    // The singleton when it has been made for the open project, else null (makes nothing).
    static Data* Existing ();

    // Copies the current census rows' levels into the table and the census' default into
    // defaultDetLev, once per census; nothing changes when no census has run since the project
    // opened or this census's levels were taken already.
    void WriteBackToDetLevValuesGuidIndexFC ();
    // Copies back, takes what the stored block holds beyond the table (a merge's entries), then
    // stores the table with the default record; answers the store's code.
    GSErrCode WriteToModule ();
    // Adds the stored entries whose parts the table lacks (the table's own entries win); the
    // default record is not an entry.
    void TakeStoredEntries (const ::detLevValuesGuidIndex& stored);

    // The scope fields, defaultDetLev and detLevValuesGuidIndex are the census's settings
    // (CensusSettings); the table never holds defaultDetLevGuid outside a store.

private:
    Data ();
    Data (const Data&) = delete;
    Data& operator= (const Data&) = delete;

    // Takes the table and the default from the open project's stored copy.
    void RebuildFromStoredCopy ();

    UInt32 generation = 0;                 // ModuleData's generation the table was built for
    GSErrCode storedCopyError = NoError;   // the stored copy could not be read: do not overwrite it
};

// The host's merge of two blocks into a destination record: for command 13 the first record's
// entries win and the second's are added where the first has none (MergeValues), and the open
// project's live table takes the merged entries (when the live settings have been made); other
// commands touch nothing. Always answers 0; the host's merge never sees an exception.
GSErrCode MergeHandlerProc (API_MDSetCmd command, const API_ModulData* first, const API_ModulData* second,
                            API_ModulData* destination);
