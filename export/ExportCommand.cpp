/*
 * Hooks the census export into the host's menu and runs it. The menu handler asks, through the
 * host's save dialog, for a path, a polygon budget and whether CSV files get a byte order mark,
 * then calls ExportCensus. ExportCensus checks the extension and snapshots the current census. It
 * then works out the level savings, makes the budget plan and writes the chosen format. CSV goes
 * to four files written as one atomic unit, and JSON or HTML to one file. A failure comes back as
 * a host error code with a message, which the handler reports under a localized prefix.
 */
#include "export/ExportCommand.h"

#include "census/RefreshData.h"
#include "export/AtomicFile.h"
#include "export/BudgetPlan.h"
#include "export/CensusSnapshot.h"
#include "export/CsvExport.h"
#include "export/HtmlExport.h"
#include "export/JsonExport.h"
#include "export/LevelSavings.h"
#include "host/ACAPI.h"
#include "host/APICommon.h"
#include "host/ResourceModuleLock.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr Int16 ExportPromptResID = 32512;
constexpr Int16 ExportStrResID = 160;   // 1 dialog title, 2 budget caption, 3 report prefix, 4 check box
constexpr Int32 MenuPositionCode = 12;

std::string ExportString (Int32 index, const char* fallback)
{
    ResourceModuleLock ownResources;
    char buffer[256];
    // When the localized string is missing, the given English fallback is used.
    if (!ACAPI_Resource_GetLocStr (buffer, ExportStrResID, index))
        return fallback;
    return buffer;
}

std::string Lower (std::string text)
{
    for (char& c : text)
        c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
    return text;
}

// The extension after the last dot of the file's own name, lower case; empty when none.
std::string ExtensionOf (const std::string& path)
{
    // Only '/' counts as a separator. "dir.v2/report" gives empty because the dot precedes the
    // slash, "report.CSV" gives "csv" and "report." gives empty.
    const auto slash = path.rfind ('/');
    const auto dot = path.rfind ('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == path.size () - 1)
        return std::string ();
    return Lower (path.substr (dot + 1));
}

std::string HexCode (GSErrCode code)
{
    char text[16];
    // Shows the code as eight upper-case hex digits of its unsigned value, so negative codes
    // appear with their high bits set.
    std::snprintf (text, sizeof text, "0x%08X", static_cast<unsigned int> (code));
    return text;
}

void Report (const std::string& message)
{
    WriteReport ("%s%s", ExportString (3, "Export Census: ").c_str (), message.c_str ());
}

}   // namespace

void RegisterExportCommand ()
{
    // The handler is installed only when the menu was registered. Either failure is reported
    // rather than returned.
    GSErrCode err = ACAPI_Register_Menu (ExportMenuResID, ExportPromptResID, MenuPositionCode, 0);
    if (err == NoError)
        err = ACAPI_Install_MenuHandler (ExportMenuResID, ExportCommandHandler);
    if (err != NoError)
        Report ("the command is not available: the host refused its menu (error " + HexCode (err) + ")");
}

std::vector<std::string> CsvExportFiles (const std::string& path)
{
    // Drops the last four characters, so the path must end in a four-character extension such as
    // ".csv". Example: "out/census.CSV" gives "out/census-kinds.csv" and its siblings, while the
    // first file keeps the given name.
    const std::string stem = path.substr (0, path.size () - 4);
    return {path, stem + "-kinds.csv", stem + "-stories.csv", stem + "-elements.csv"};
}

GSErrCode ExportCensus (const std::string& path, const ExportOptions& options, std::string* error)
{
    const std::string extension = ExtensionOf (path);
    // Checked before the census is touched, so a wrong name costs no work.
    if (extension != "csv" && extension != "json" && extension != "html" && extension != "htm") {
        *error = path + ": expected a file name ending in .csv, .json or .html" +
                 (extension.empty () ? std::string (", found none") : ", found ." + extension);
        return APIERR_BADPARS;
    }
    if (RefreshData::current == nullptr) {
        *error = path + ": there is no census to export yet; count first (the palette's census)";
        return APIERR_GENERAL;
    }
    CensusSnapshot snapshot = MakeSnapshot (*RefreshData::current, ExportTime ());
    // A negative budget counts as none.
    snapshot.budget = options.budget > 0 ? options.budget : 0;
    // Savings must be worked out before MakeBudgetPlan, which leaves the plan unmade without them.
    if (!WorkOutLevelSavings (*RefreshData::current, &snapshot)) {
        *error = path + ": stopped while measuring the parts at their levels; no file was written";
        return APIERR_CANCEL;
    }
    MakeBudgetPlan (&snapshot);
    bool written = false;
    if (extension == "csv") {
        const std::vector<std::string> names = CsvExportFiles (path);
        // The mark, when asked for, is put at the start of each of the four files.
        const std::string bom = options.byteOrderMark ? CsvByteOrderMark : "";
        written = WriteFilesAtomically ({{names[0], bom + PartsCsv (snapshot)},
                                         {names[1], bom + KindsCsv (snapshot)},
                                         {names[2], bom + StoriesCsv (snapshot)},
                                         {names[3], bom + ElementsCsv (snapshot)}},
                                        error);
    } else if (extension == "json") {
        written = WriteFileAtomically (path, CensusJson (snapshot), error);
    } else {
        // Both "html" and "htm" end up here.
        written = WriteFileAtomically (path, CensusHtml (snapshot), error);
    }
    return written ? NoError : APIERR_GENERAL;
}

GSErrCode ExportCommandHandler (const API_MenuParams* params)
{
    try {
        // Calls for other menus are acknowledged without doing anything.
        if (params == nullptr || params->menuItemRef.menuResID != ExportMenuResID)
            return NoError;
        API_SaveFileDialog dialog;
        std::memset (&dialog, 0, sizeof dialog);
        std::snprintf (dialog.title, sizeof dialog.title, "%s", ExportString (1, "Export Census").c_str ());
        std::snprintf (dialog.extensions, sizeof dialog.extensions, "csv json html");
        std::snprintf (dialog.optionCaption, sizeof dialog.optionCaption, "%s", ExportString (2, "Polygon budget").c_str ());
        std::snprintf (dialog.checkCaption, sizeof dialog.checkCaption, "%s",
                       ExportString (4, "Byte order mark in CSV files").c_str ());
        const GSErrCode asked = ACAPI_SaveFileDialog (&dialog);
        // Cancelling the dialog is not an error and reports nothing.
        if (asked == APIERR_CANCEL)
            return NoError;
        if (asked != NoError) {
            Report ("the host's save-file dialog failed (error " + HexCode (asked) + ")");
            return asked;
        }
        // Terminated in case the host filled the path field to its end.
        dialog.path[sizeof dialog.path - 1] = '\0';
        std::string error;
        ExportOptions options;
        // The budget counts only when the user gave one; otherwise it is 0, meaning none.
        options.budget = dialog.optionGiven != 0 ? dialog.option : 0;
        options.byteOrderMark = dialog.checked != 0;
        const GSErrCode err = ExportCensus (dialog.path, options, &error);
        if (err != NoError)
            Report (error);
        return err;
    } catch (const std::exception& e) {
        Report (std::string ("the export stopped: ") + e.what ());
        return APIERR_GENERAL;
    } catch (...) {
        Report ("the export stopped on an unexpected error");
        return APIERR_GENERAL;
    }
}
