// tessera-compare: what changed between two census exports (JSON, written by Export Census or
// tessera-host --export FILE.json), heaviest change first, on the terminal within 80 columns, and
// with --export as an HTML page or as JSON (docs/compare.md).
//
// Exit status: 0 done; 1 the comparison could not be written (nothing was written); 2 bad usage
// or a file that is not a census export the program reads (the message names the file, the place
// and what was expected), with nothing written.
#include "compare/CensusRead.h"
#include "compare/CompareOutput.h"
#include "compare/CompareText.h"
#include "compare/Comparison.h"
#include "hostsim/Quote.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace {

constexpr int ExitDone = 0;
constexpr int ExitWriteFailed = 1;
constexpr int ExitBadInput = 2;

int Fail (int code, const std::string& message)
{
    std::cerr << "tessera-compare: " << message << "\n";
    return code;
}

}   // namespace

int main (int argc, char** argv)
{
    CLI::App app ("What changed between two census exports (JSON), heaviest change first.\n"
                  "Exit status: 0 done, 1 the comparison could not be written, 2 bad usage or bad input.",
                  "tessera-compare");
    std::string earlierPath, laterPath, exportPath;
    bool quiet = false;
    app.add_option ("EARLIER", earlierPath, "The earlier census export (JSON)")->required ();
    app.add_option ("LATER", laterPath, "The later census export (JSON)")->required ();
    app.add_option ("--export", exportPath, "Also write the comparison to FILE: .html a page, .json the JSON")
        ->type_name ("FILE");
    app.add_flag ("--quiet", quiet, "Print nothing on the terminal (with --export)");
    app.set_version_flag ("--version", "tessera-compare " TESSERA_VERSION);
    try {
        app.parse (argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit (e);
        return code == 0 ? ExitDone : ExitBadInput;
    }
    std::string error;
    const std::vector<std::string> inputs = {earlierPath, laterPath};
    if (!exportPath.empty () && !Compare::CheckCompareTarget (exportPath, inputs, &error))
        return Fail (ExitBadInput, "--export: " + HostSim::WithShownPath (error, exportPath));

    Compare::CensusData earlier, later;
    if (!Compare::ReadCensusExport (earlierPath, &earlier, &error))
        return Fail (ExitBadInput, HostSim::WithShownPath (error, earlierPath));
    if (!Compare::ReadCensusExport (laterPath, &later, &error))
        return Fail (ExitBadInput, HostSim::WithShownPath (error, laterPath));
    Compare::Comparison comparison;
    if (!Compare::CompareCensuses (std::move (earlier), std::move (later), &comparison, &error))
        return Fail (ExitBadInput, error);

    if (!quiet)
        std::cout << Compare::ComparisonText (comparison) << std::flush;
    if (!exportPath.empty ()) {
        if (!Compare::WriteComparison (exportPath, comparison, inputs, std::string (), &error))
            return Fail (ExitWriteFailed, HostSim::WithShownPath (error, exportPath));
        if (!quiet)
            std::cerr << "tessera-compare: wrote " << HostSim::Shown (exportPath) << "\n";
    }
    return ExitDone;
}
