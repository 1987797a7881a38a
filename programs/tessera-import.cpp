// tessera-import: converts an IFC file (IFC2X3 or IFC4) into a project file (docs/project-format.md)
// by the mapping of docs/ifc-import.md, for tessera-host to open, and a user to keep and edit.
//
// Exit status: 0 written; 2 bad usage or bad input (nothing written); 130 stopped by Ctrl-C
// (nothing written).
#include "import/IfcImport.h"
#include "import/ImportProgress.h"
#include "hostsim/ImportIfc.h"
#include "hostsim/ProjectFile.h"
#include "hostsim/Quote.h"
#include "hostsim/SaveTarget.h"

#include <CLI/CLI.hpp>

#include <iostream>

// Every failure returns 2 before anything is written, or 130 on Ctrl-C. The steps run in this
// order: parse the arguments, check the target, import, print the warnings, save, print the
// summary.
int main (int argc, char** argv)
{
    CLI::App app ("Converts an IFC file (IFC2X3 or IFC4) into a tessera-host project file.\n"
                  "Exit status: 0 written, 2 bad usage or bad input, 130 stopped by Ctrl-C.",
                  "tessera-import");
    std::string in, out;
    // The range check below runs only on a value given on the command line, so the default stays
    // as DefaultThreads returns it.
    int threads = Import::DefaultThreads ();
    app.add_option ("IN", in, "The IFC file to read")->required ();
    app.add_option ("OUT", out,
                    "The project file to write (JSON); a project file there is replaced, never the IFC file or a "
                    "file of another format")
        ->required ();
    bool keepMeshes = false;
    app.add_option ("--threads", threads, "Threads reading and converting (default: the machine's processors)")
        ->check (CLI::Range (1, 64));
    double productSeconds = Import::DefaultProductSeconds;
    // Per the help text, 0 turns the limit off. Any value from 0 to 1e9 seconds passes the check.
    app.add_option ("--product-time-limit", productSeconds,
                    "Seconds one product's body may take to convert before it is counted without it (default: 60; "
                    "0: no limit)")
        ->check (CLI::Range (0.0, 1e9));
    app.add_flag (
        "--keep-meshes", keepMeshes,
        "Keep every part of the file read and every mesh until the end (for scripts/bench's memory comparison)");
    try {
        app.parse (argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help or the parse error and returns 0 only for a help request. Every
        // other parse failure becomes exit status 2.
        return app.exit (e) == 0 ? 0 : 2;
    }

    HostSim::Project project;
    Import::ImportReport report;
    std::string error;
    if (!HostSim::CheckImportTarget (in, out, &error)) {   // before a long import: never over IN, nor another format
        std::cerr << "tessera-import: " << error << "\n";
        return 2;
    }
    Import::ImportStatus status;
    {
        // The block ends progress's lifetime with the import call, before any message below is
        // printed.
        Import::ImportProgress progress (in);
        // The options start from what progress gives for the thread count. Only the mesh and
        // time-limit fields are then set from the command line.
        Import::ImportOptions options = progress.Options (threads);
        options.keepMeshes = keepMeshes;
        options.productSeconds = productSeconds;
        status = HostSim::ImportIfcFile (in, &project, &report, &error, options);
    }
    // Cancel is checked before bad input, so a stopped import never reports the error text.
    if (status == Import::ImportStatus::Cancelled) {
        std::cerr << "tessera-import: " << HostSim::Shown (in) << ": stopped (Ctrl-C); nothing written\n";
        return 130;
    }
    if (status == Import::ImportStatus::BadInput) {
        std::cerr << "tessera-import: " << HostSim::WithShownPath (error, in) << "\n";
        return 2;
    }
    // Warnings are printed only for an import that got this far. They appear before the save, so
    // they show even when the save fails.
    for (const std::string& warning : report.Warnings ())
        std::cerr << "tessera-import: " << HostSim::Shown (in) << ": " << warning << "\n";
    if (!HostSim::SaveProject (project, out, &error)) {
        std::cerr << "tessera-import: " << HostSim::WithShownPath (error, out) << "\n";
        return 2;
    }
    // Each count picks singular or plural by itself. For example, 1 story and 3 elements print "1
    // story, 3 elements, ".
    std::cerr << "tessera-import: wrote " << HostSim::Shown (out) << ": " << project.stories.size ()
              << (project.stories.size () == 1 ? " story, " : " stories, ") << report.elements
              << (report.elements == 1 ? " element, " : " elements, ") << report.products
              << (report.products == 1 ? " product, " : " products, ") << project.libParts.size ()
              << (project.libParts.size () == 1 ? " library part" : " library parts");
    // This part appears only when some opening stayed uncut. It names just the first one, with its
    // number after '#'.
    if (!report.uncutOpenings.empty ())
        std::cerr << ", " << report.uncutOpenings.size ()
                  << (report.uncutOpenings.size () == 1 ? " opening" : " openings") << " not cut (first: #"
                  << report.uncutOpenings.front ().opening << ")";
    std::cerr << "\n";
    return 0;
}
