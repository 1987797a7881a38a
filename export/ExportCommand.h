// The add-on's second menu command, "Export Census…": asks the host's save-file dialog for a file
// (with a field for a polygon budget and a check box for a byte order mark in CSV files) and
// writes the last census there as CSV, JSON or HTML, by the file's extension (NAME.csv holds the
// parts; NAME-kinds.csv, NAME-stories.csv and NAME-elements.csv beside it, the four written as
// one, all or none).
//
// Every export carries what each part would have at each detail level it offers, measured then
// (LevelSavings.h, under the host's progress window; a cancel there writes nothing), and with a
// budget the plan that meets it (BudgetPlan.h).
//
// Registered in Initialize after everything else, as a menu of its own; a host that refuses it
// leaves the census and the palette working, and the refusal is written to the report window.
// Failures (no census yet, an unknown extension, a file that cannot be written, the dialog
// failing) write one report line naming the file and the reason and answer an error code; a
// cancelled dialog writes nothing and answers NoError. Host main thread only.
#pragma once

#include "api/APIdefs.h"

#include <string>
#include <vector>

constexpr Int16 ExportMenuResID = 32510;

// Registers the menu and installs its handler.
void RegisterExportCommand ();
GSErrCode ExportCommandHandler (const API_MenuParams* params);

struct ExportOptions {
    Int64 budget = 0;             // polygons; 0 for none
    bool byteOrderMark = false;   // CSV files begin with the UTF-8 byte order mark
};

// The files a CSV export of `path` (NAME.csv) writes: NAME.csv, NAME-kinds.csv, NAME-stories.csv,
// NAME-elements.csv.
std::vector<std::string> CsvExportFiles (const std::string& path);

// Writes the current census to `path` in the format its extension names. Answers NoError, or an
// error code with `error` set (file and reason).
GSErrCode ExportCensus (const std::string& path, const ExportOptions& options, std::string* error);
