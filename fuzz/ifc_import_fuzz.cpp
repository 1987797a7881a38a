// Fuzz target: the IFC importer over arbitrary bytes, as tessera-host would open them. Whatever the
// bytes, the import either refuses them with one line naming the file, or gives a project the
// project file accepts: every element on one of its stories, placements on existing parts, and no
// part with more polygons at Block than at Detailed.
#include "FuzzHost.h"

#include "hostsim/ImportIfc.h"
#include "hostsim/Project.h"
#include "import/IfcImport.h"

#include <numeric>
#include <string>

using FuzzSupport::Check;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    HostSim::Project project;
    Import::ImportReport report;
    std::string error;
    const Import::ImportStatus status = HostSim::ImportIfcText (
        "fuzz.ifc", std::string (reinterpret_cast<const char*> (data), size), &project, &report, &error);
    if (status != Import::ImportStatus::Done) {
        Check (status == Import::ImportStatus::BadInput, "an import without Ctrl-C was cancelled");
        Check (error.rfind ("fuzz.ifc: ", 0) == 0 && error.find ('\n') == std::string::npos,
               "a refusal is one line naming the file");
        return 0;
    }
    Check (!project.stories.empty (), "an imported project has a story");
    for (const auto& [type, slots] : project.elements)
        for (const auto& e : slots) {
            if (!e)
                continue;
            bool onStory = false;
            for (const HostSim::Story& s : project.stories)
                onStory = onStory || s.index == e->story;
            Check (onStory, "every element is on one of the stories");
            if (type >= 4 && type <= 7)
                Check (e->libInd >= 1 && static_cast<size_t> (e->libInd) <= project.libParts.size (),
                       "a placement places an existing part");
        }
    for (const HostSim::LibPart& part : project.libParts) {
        const auto sum = [] (const std::vector<Int32>& v) { return std::accumulate (v.begin (), v.end (), 0LL); };
        Check (sum (part.BodiesByValue ().at ("Block")) <= sum (part.BodiesByValue ().at ("Detailed")),
               "Block never has more polygons than Detailed");
    }
    return 0;
}
