// tessera-host: the stand-in host program. Loads an add-on module, binds it, starts it, opens a
// project, runs a session of user actions (a script, or the user's first click: the add-on's menu
// command, then the report window and the palette printed as text), optionally saves the project,
// closes it and unloads the add-on.
//
// Exit status: 0 done; 1 a session step failed (the message names the script line); 2 bad usage
// or bad input (command line, project file, script, add-on module), with nothing run; 130 an IFC
// file's import stopped by Ctrl-C.
#include "hostsim/ApplyPlan.h"
#include "hostsim/CommandLine.h"
#include "hostsim/LocaleCheck.h"
#include "hostsim/ModuleLoader.h"
#include "hostsim/PartsSummary.h"
#include "hostsim/ProjectFile.h"
#include "hostsim/Quote.h"
#include "hostsim/SaveTarget.h"
#include "hostsim/Session.h"
#include "hostsim/SessionScript.h"
#include "hostsim/SessionScriptRun.h"
#include "hostsim/SetLevel.h"
#include "compare/CensusRead.h"
#include "compare/CompareOutput.h"
#include "compare/CompareText.h"
#include "compare/Comparison.h"
#include "gs/RemovedOnSignal.h"
#include "gs/SysBeep.h"
#include "hostsim/ImportIfc.h"
#include "import/IfcImport.h"
#include "import/ImportProgress.h"

#include <CLI/CLI.hpp>
#include <unicode/numfmt.h>
#include <unicode/uclean.h>

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <strings.h>
#include <unistd.h>

namespace {

constexpr int ExitDone = 0;
constexpr int ExitStepFailed = 1;
constexpr int ExitBadInput = 2;

// The folder of this program, where its add-on lies by default.
std::string ProgramDirectory (const char* argv0)
{
    char buffer[PATH_MAX];
    const ssize_t n = readlink ("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string program = n > 0 ? std::string (buffer, static_cast<size_t> (n)) : std::string (argv0);
    const auto slash = program.rfind ('/');
    return slash == std::string::npos ? std::string (".") : program.substr (0, slash);
}

// The add-on's resource file: the module path with the extension .rsrc.
std::string ResourcePathOf (const std::string& modulePath)
{
    const auto slash = modulePath.rfind ('/');
    const auto dot = modulePath.rfind ('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? modulePath.substr (0, dot) : modulePath) + ".rsrc";
}

bool IsLocaleName (const std::string& name)
{
    if (name.empty () || name.size () > 64)
        return false;
    for (const char c : name)
        if (!std::isalnum (static_cast<unsigned char> (c)) && c != '_' && c != '-' && c != '.' && c != '@')
            return false;
    return true;
}

// The host has the system's Unicode libraries loaded for its whole run, as a real host does: an
// add-on that uses them shares them, and the caches they fill outlive the add-on's unloading
// instead of being unmapped with it.
void LoadUnicodeLibraries ()
{
    UErrorCode status = U_ZERO_ERROR;
    u_init (&status);
    int32_t count = 0;
    icu::NumberFormat::getAvailableLocales (count);
}

int ExitCodeOf (const HostSim::Outcome& outcome)
{
    switch (outcome.kind) {
    case HostSim::Outcome::Kind::Done:
        return ExitDone;
    case HostSim::Outcome::Kind::BadInput:
        return ExitBadInput;
    case HostSim::Outcome::Kind::Failed:
        break;
    }
    return ExitStepFailed;
}

int Fail (int code, const std::string& message)
{
    std::cerr << "tessera-host: " << message << "\n";
    return code;
}

// A file name ending in .csv, in any case.
bool IsCsvName (const std::string& path)
{
    return path.size () >= 4 && strcasecmp (path.c_str () + path.size () - 4, ".csv") == 0;
}

// A file name ending in .json, in any case.
bool IsJsonName (const std::string& path)
{
    return path.size () >= 5 && strcasecmp (path.c_str () + path.size () - 5, ".json") == 0;
}

// The session's census as a JSON export, handed to `use`: the export asked for when it is JSON,
// or one made for this in the temporary folder and removed again, also when Ctrl-C, SIGTERM or
// SIGHUP ends the program meanwhile. False with the reason when none could be made.
bool WithCensusJson (HostSim::Session& session, const std::string& exportPath,
                     const std::function<void (const std::string&)>& use, std::string* error)
{
    if (IsJsonName (exportPath)) {
        use (exportPath);
        return true;
    }
    const char* folder = std::getenv ("TMPDIR");
    std::string jsonPath =
        std::string (folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/tessera-summary-XXXXXX.json";
    const int fd = mkstemps (jsonPath.data (), 5);
    if (fd < 0) {
        *error = "cannot make a temporary file in " + jsonPath;
        return false;
    }
    close (fd);
    GS::RemovedOnSignal removedOnSignal (jsonPath);
    const HostSim::Outcome made = session.ExportCommand (jsonPath);
    if (made.IsOk ())
        use (jsonPath);
    unlink (jsonPath.c_str ());
    *error = made.message;
    return made.IsOk ();
}

// The heaviest parts, read from the session's JSON export. A failure is noted on the error
// stream; it fails nothing.
void PrintSummary (HostSim::Session& session, const std::string& exportPath)
{
    std::string error;
    const bool made = WithCensusJson (
        session, exportPath,
        [&] (const std::string& jsonPath) {
            if (!HostSim::PrintPartsSummary (jsonPath, std::cout, &error))
                std::cerr << "tessera-host: no summary: " << error << "\n";
        },
        &error);
    if (!made)
        std::cerr << "tessera-host: no summary: " << error << "\n";
}

// --compare: the session's census against the earlier export, on the terminal and, with an HTML
// --export, as the comparison's page. A failure fails the session's last step.
HostSim::Outcome CompareWithEarlier (HostSim::Session& session, const Compare::CensusData& earlier,
                                     const std::string& exportPath, const std::vector<std::string>& inputs)
{
    const bool page = !exportPath.empty () && !IsJsonName (exportPath) && !IsCsvName (exportPath);
    std::string error;
    bool compared = false;
    const bool made = WithCensusJson (
        session, page ? std::string () : exportPath,
        [&] (const std::string& jsonPath) {
            Compare::CensusData later;
            Compare::Comparison comparison;
            if (!Compare::ReadCensusExport (jsonPath, &later, &error) ||
                !Compare::CompareCensuses (earlier, std::move (later), &comparison, &error))
                return;
            if (jsonPath != exportPath)
                comparison.later.file.clear ();   // a temporary file: the session's census
            std::cout << Compare::ComparisonText (comparison) << std::flush;
            compared = !page || Compare::WriteComparison (exportPath, comparison, inputs, std::string (), &error);
        },
        &error);
    if (made && compared)
        return HostSim::Outcome::Ok ();
    return HostSim::Outcome::Fail ("--compare: " + error);
}

}   // namespace

int main (int argc, char** argv)
{
    CLI::App app ("The stand-in host: runs an add-on on a project, as a user's session of actions.\n"
                  "Exit status: 0 done, 1 a session step failed, 2 bad usage or bad input.",
                  "tessera-host");
    std::string projectPath, scriptPath, addonPath, locale;
    std::string saveAs, exportPath, comparePath;
    std::string error;
    bool save = false, hostCalls = false, quiet = false, verbose = false, beep = false, csvBom = false;
    bool applyPlan = false;
    std::string budgetText;
    Int64 budget = 0;
    std::vector<std::string> setLevels;
    app.add_option ("PROJECT", projectPath,
                    "The project file to open (JSON), or an IFC file (IFC2X3 or IFC4, known by its STEP header)")
        ->required ();
    app.add_option ("--script", scriptPath,
                    "A session script: one user action per line (docs/session-script.md). Without one, "
                    "the add-on's menu command runs, then the report window and the palette are printed");
    app.add_flag ("--save", save, "Write the project back to its file at the end (after the before-store event)");
    app.add_option ("--save-as", saveAs, "At the end, write the project to this project file (JSON) instead");
    app.add_option ("--addon", addonPath, "The add-on module to load (default: Tessera.apx beside this program)");
    app.add_flag ("--host-calls", hostCalls,
                  "At the very end, print the host operations the add-on called, one `host-call NAME N` line each");
    app.add_option ("--locale", locale, "The locale for the add-on's number formatting (sets LC_ALL), e.g. de_DE");
    app.set_version_flag ("--version", "tessera-host " TESSERA_VERSION);
    app.add_option ("--export", exportPath,
                    "After the session, run the add-on's export command into FILE (.csv, .json or .html)");
    app.add_option ("--budget", budgetText,
                    "A polygon budget for the export (the save-file dialog's number field): a whole number, "
                    "1 or more, e.g. 150000 or 150,000; the summary then shows the plan that meets it")
        ->type_name ("POLYGONS");
    app.add_option ("--set-level", setLevels,
                    "Give a library part a detail level as a user does in the palette: its row double-clicked, "
                    "the level chosen in the change dialog, OK (the add-on counts again). NAME a part's name or "
                    "unique ID, LEVEL a level's name or number (0 Detailed); repeatable. After the script, or "
                    "without one after the first count; --save or --save-as keeps the result")
        ->type_name ("NAME=LEVEL")
        ->expected (1)
        ->allow_extra_args (false)
        ->multi_option_policy (CLI::MultiOptionPolicy::TakeAll);
    app.add_flag ("--apply-plan", applyPlan,
                  "After the first count, apply the plan that meets --budget as a user would: each of its level "
                  "changes made in the palette and the change dialog (the add-on counts again); --save or "
                  "--save-as keeps the result");
    app.add_flag ("--csv-bom", csvBom,
                  "Tick the export dialog's check box: CSV files begin with a UTF-8 byte order mark, for "
                  "spreadsheet programs that need one");
    app.add_option ("--compare", comparePath,
                    "After the session, compare its census with an earlier census export (JSON) on the terminal; "
                    "with --export FILE.html the comparison's page is written there")
        ->type_name ("EARLIER.json");
    app.add_flag ("--quiet", quiet, "No summary of the heaviest library parts after the report");
    app.add_flag ("--verbose", verbose, "When --export fails, name the export command's error code too");
    app.add_flag ("--beep", beep, "Let the add-on's alert sound ring the terminal bell (silent without it)");
    app.allow_extras ();
    try {
        app.parse (argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit (e);
        return code == 0 ? ExitDone : ExitBadInput;
    }
    if (!app.remaining ().empty ()) {
        std::vector<std::string> known;
        for (const CLI::Option* option : app.get_options ())
            for (const std::string& name : option->get_lnames ())
                known.push_back ("--" + name);
        return Fail (ExitBadInput, HostSim::UnexpectedArgumentMessage (app.remaining (), known));
    }
    if (!budgetText.empty () || app.count ("--budget") != 0) {
        if (!HostSim::ParseBudget (budgetText, &budget, &error))
            return Fail (ExitBadInput, error);
        if (exportPath.empty () && scriptPath.empty () && quiet)
            return Fail (ExitBadInput, "--budget: a polygon budget is given to an export or to the summary's plan; "
                                       "add --export FILE (.csv, .json or .html) or a --script that exports, or "
                                       "leave out --quiet");
    }
    if (applyPlan && (budget <= 0 || !scriptPath.empty ()))
        return Fail (ExitBadInput, budget <= 0 ? "--apply-plan: the plan meets a budget; add --budget POLYGONS"
                                               : "--apply-plan: the plan is applied after the first click's count; "
                                                 "it takes no --script (a script can set levels with set-level)");
    if (!exportPath.empty () && !HostSim::CheckExportPath (exportPath, &error))
        return Fail (ExitBadInput, error);
    // --compare: the earlier export is read, and the page's file checked, before anything runs.
    Compare::CensusData earlier;
    if (!comparePath.empty ()) {
        if (!Compare::ReadCensusExport (comparePath, &earlier, &error))
            return Fail (ExitBadInput, "--compare: " + HostSim::WithShownPath (error, comparePath));
        const bool page = !exportPath.empty () && !IsJsonName (exportPath) && !IsCsvName (exportPath);
        if (!exportPath.empty () &&
            !(page ? Compare::CheckCompareTarget (exportPath, {comparePath, projectPath}, &error)
                   : Compare::CheckNotAnInput (exportPath, {comparePath}, &error)))
            return Fail (ExitBadInput, "--export: " + HostSim::WithShownPath (error, exportPath));
    }
    const bool comparePage =
        !comparePath.empty () && !exportPath.empty () && !IsJsonName (exportPath) && !IsCsvName (exportPath);

    if (csvBom && scriptPath.empty () && !IsCsvName (exportPath))
        return Fail (ExitBadInput, "--csv-bom: only a CSV export takes a byte order mark; expected --export FILE.csv "
                                   "or a --script that exports");
    if (!locale.empty ()) {
        if (!IsLocaleName (locale))
            return Fail (ExitBadInput,
                         "--locale: expected a locale name such as de_DE or en_US.UTF-8, found '" + locale + "'");
        if (!HostSim::HasNumberFormats (locale))
            return Fail (ExitBadInput, "--locale: no number formats for '" + locale +
                                           "' on this system (its language is unknown); expected a locale "
                                           "such as de_DE or en_US.UTF-8");
        setenv ("LC_ALL", locale.c_str (), 1);
    }
    if (addonPath.empty ())
        addonPath = ProgramDirectory (argv[0]) + "/Tessera.apx";

    // Everything that can be checked is checked before the add-on runs.
    HostSim::Project project;
    if (Import::IsIfcFile (projectPath)) {
        // An IFC file is imported (docs/ifc-import.md); it is never written back.
        if (save)
            return Fail (ExitBadInput, "--save: " + HostSim::Shown (projectPath) +
                                           " is an IFC file, which --save would overwrite; use --save-as OUT.json");
        Import::ImportReport report;
        Import::ImportStatus status;
        {
            Import::ImportProgress progress (projectPath);
            status = HostSim::ImportIfcFile (projectPath, &project, &report, &error,
                                             progress.Options (Import::DefaultThreads ()));
        }
        if (status == Import::ImportStatus::Cancelled)
            return Fail (130, HostSim::Shown (projectPath) + ": import stopped (Ctrl-C)");
        if (status != Import::ImportStatus::Done)
            return Fail (ExitBadInput, HostSim::WithShownPath (error, projectPath));
        for (const std::string& warning : report.Warnings ())
            std::cerr << "tessera-host: " << HostSim::Shown (projectPath) << ": " << warning << "\n";
    } else if (!HostSim::LoadProject (projectPath, &project, &error)) {
        return Fail (ExitBadInput, HostSim::WithShownPath (error, projectPath));
    }
    HostSim::NoteOpenedFile (projectPath, &project);   // an IFC file's too: nothing writes over it
    if (!saveAs.empty () && !HostSim::CheckSaveAs (project, saveAs, &error))
        return Fail (ExitBadInput, error);
    HostSim::SessionScript script = HostSim::DefaultSessionScript ();
    if (!scriptPath.empty () && !HostSim::LoadSessionScript (scriptPath, &script, &error))
        return Fail (ExitBadInput, HostSim::WithShownPath (error, scriptPath));
    // Each --set-level names a part the project has, and one only.
    std::vector<HostSim::LevelRequest> levelRequests;
    for (const std::string& text : setLevels) {
        HostSim::LevelRequest request;
        const HostSim::LibPart* part = nullptr;
        if (!HostSim::ParseLevelRequest (text, &request, &error))
            return Fail (ExitBadInput, error);
        if (!HostSim::FindPartByName (project, request.part, &part, &error))
            return Fail (ExitBadInput, "--set-level '" + HostSim::Shown (text, 60) + "': " + error);
        levelRequests.push_back (request);
    }
    // Without a script the levels are set after the first click's count, before what it prints.
    HostSim::SessionScript printing;
    if (scriptPath.empty () && (!levelRequests.empty () || applyPlan)) {
        printing = script;
        printing.steps.erase (printing.steps.begin ());
        script.steps.resize (1);
    }
    // The add-on's alert sound rings the terminal bell only when asked for.
    if (!beep)
        GS::SetBeepSink ([] (Int32) {});

    LoadUnicodeLibraries ();
    HostSim::ModuleLoader module;
    if (!module.Load (addonPath, &error))
        return Fail (ExitBadInput, error);
    int exitCode = ExitDone;
    {
        HostSim::Host host;
        host.dialogChecked = csvBom;
        HostSim::AddonClient* client = host.Bind (module.GetExportedFuncAddrs (), module.SetImportedFuncAddrs (),
                                                  addonPath, ResourcePathOf (addonPath), &error);
        if (client == nullptr)
            return Fail (ExitBadInput, error);
        {
            HostSim::Session session (host, *client, std::cout);
            HostSim::Outcome outcome = HostSim::StartSessionWithScript (session, &script);
            if (outcome.IsOk ()) {
                session.MakeCurrent (std::move (project), HostSim::ProjectEvent::OpenedProject);
                outcome = HostSim::RunSessionScript (session, script);
                for (size_t i = 0; i < levelRequests.size () && outcome.IsOk (); ++i) {
                    outcome = HostSim::SetLevel (session, levelRequests[i]);
                    if (!outcome.IsOk ())
                        outcome.message = "--set-level '" + HostSim::Shown (setLevels[i], 60) + "': " + outcome.message;
                }
                if (outcome.IsOk () && applyPlan) {
                    Int64 promised = 0;
                    size_t steps = 0;
                    outcome = HostSim::ApplyPlan (session, host, budget, &promised, &steps);
                    if (outcome.IsOk ())
                        std::cerr << "tessera-host: applied the plan: " << steps << (steps == 1 ? " change" : " changes")
                                  << ", for a total of " << promised << " polygons\n";
                }
                if (outcome.IsOk ())
                    outcome = HostSim::RunSessionScript (session, printing);
                if (outcome.IsOk () && !saveAs.empty ())
                    host.project.path = saveAs;
                if (outcome.IsOk () && (save || !saveAs.empty ())) {
                    outcome = session.Save ();
                    if (outcome.IsOk () && !saveAs.empty ())
                        std::cerr << "tessera-host: saved " << HostSim::Shown (saveAs) << "\n";
                }
                if (budget > 0) {
                    host.hasDialogOption = true;
                    host.dialogOption = budget;
                }
                if (outcome.IsOk () && !exportPath.empty () && !comparePage) {
                    const size_t reported = host.report.size ();
                    outcome = session.ExportCommand (exportPath);
                    // The add-on's own message says what went wrong; the handler's code only with --verbose.
                    if (!outcome.IsOk () && !verbose && host.report.size () > reported) {
                        outcome.message.clear ();
                        for (size_t i = reported; i < host.report.size (); ++i)
                            outcome.message += (i > reported ? "\n  " : "") + host.report[i];
                    }
                }
                // The short answer follows the printed report: after the first click's session or
                // an export, unless asked for quiet.
                if (outcome.IsOk () && !comparePath.empty ())
                    outcome = CompareWithEarlier (session, earlier, exportPath, {comparePath, projectPath});
                else if (outcome.IsOk () && !quiet && (scriptPath.empty () || !exportPath.empty ()))
                    PrintSummary (session, exportPath);
            }
            const HostSim::Outcome finished = session.Finish ();
            if (hostCalls)
                for (const auto& [name, calls] : host.failures.CallCounts ())
                    std::cout << "host-call " << name << " " << calls << "\n";
            std::cout.flush ();
            // A message that starts with a file's name shows it on one line.
            auto shown = [&] (std::string message) {
                for (const std::string* path : {&scriptPath, &projectPath, &saveAs, &exportPath, &comparePath})
                    message = HostSim::WithShownPath (message, *path);
                return message;
            };
            if (!outcome.IsOk ())
                exitCode = Fail (ExitCodeOf (outcome), shown (outcome.message));
            else if (!finished.IsOk ())
                exitCode = Fail (ExitCodeOf (finished), shown (finished.message));
            for (const std::string& dialog : session.UnansweredDialogs ())
                std::cerr << "tessera-host: note: " << dialog << "\n";
        }
        host.Unbind (client);
    }
    module.Unload ();
    return exitCode;
}
