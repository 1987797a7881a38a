// The add-on's second menu command, "Export Census…": asks the host's save-file dialog for a file
// (with a field for a polygon budget) and writes the last census there as CSV, JSON or HTML, by
// the file's extension (.csv also writes NAME-stories.csv beside it).
//
// Registered in Initialize after everything else, as a menu of its own; a host that refuses it
// leaves the census and the palette working, and the refusal is written to the report window.
// Failures (no census yet, an unknown extension, a file that cannot be written, the dialog
// failing) write one report line naming the file and the reason and answer an error code; a
// cancelled dialog writes nothing and answers NoError. Host main thread only.
#pragma once

#include "api/APIdefs.h"

#include <string>

constexpr Int16 ExportMenuResID = 32510;

// Registers the menu and installs its handler.
void RegisterExportCommand ();
GSErrCode ExportCommandHandler (const API_MenuParams* params);

// Writes the current census to `path` in the format its extension names; `budget` 0 for none.
// Answers NoError, or an error code with `error` set (file and reason).
GSErrCode ExportCensus (const std::string& path, Int64 budget, std::string* error);
