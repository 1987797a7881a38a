#include "PartsSummary.h"

#include "TerminalColumns.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace HostSim {

bool PrintPartsSummary (const std::string& jsonPath, std::ostream& out, std::string* error)
{
    std::ifstream in (jsonPath, std::ios::binary);
    if (!in) {
        *error = jsonPath + ": cannot read the census export";
        return false;
    }
    std::stringstream bytes;
    bytes << in.rdbuf ();
    const nlohmann::json doc = nlohmann::json::parse (bytes.str (), nullptr, false);
    if (doc.is_object () && !doc.contains ("format") && doc.contains ("version")) {
        *error = jsonPath + ": a project file (\"version\" without \"format\"), not a census export (JSON with "
                            "\"format\": \"tessera-census\", written by Export Census)";
        return false;
    }
    if (doc.is_discarded () || !doc.is_object () || doc.value ("format", "") != "tessera-census" ||
        !doc.contains ("parts") || !doc["parts"].is_array ()) {
        *error = jsonPath + ": expected a census export (JSON with \"format\": \"tessera-census\" and \"parts\")";
        return false;
    }
    const nlohmann::json& parts = doc["parts"];
    std::ostringstream lines;
    try {
        // One row a part, within 80 columns: rank, name, kind, placements, polygons, share, and
        // whether the part offers a lower detail level than the one it is at.
        lines << "-- Heaviest library parts --\n";
        if (parts.empty ()) {
            lines << "(the census met no library part)\n";
        } else {
            lines << " # " << Column ("Library part", 24) << " " << Column ("Kind", 8) << Column ("Placed", 7, true)
                  << Column ("Polygons", 12, true) << Column ("Share", 8, true) << "  Lower level\n";
        }
        int rank = 0;
        for (const nlohmann::json& part : parts) {
            if (++rank > SummaryParts)
                break;
            lines << Column (std::to_string (rank), 2, true) << " " << Column (part.at ("name").get<std::string> (), 24)
                  << " " << Column (part.at ("kind").get<std::string> (), 8)
                  << Column (GroupedForUser (part.at ("placements").get<double> (), 0), 7, true)
                  << Column (GroupedForUser (part.at ("polygons").get<double> (), 0), 12, true)
                  << Column (GroupedForUser (part.at ("share").get<double> (), 1) + "%", 8, true) << "  "
                  << (part.at ("lowerLevelOffered").get<bool> () ? "offered" : "none") << "\n";
        }
    } catch (const nlohmann::json::exception& e) {
        *error = jsonPath + ": $.parts: expected name, kind, placements, polygons, share and lowerLevelOffered (" +
                 e.what () + ")";
        return false;
    }
    out << lines.str ();
    return true;
}

}   // namespace HostSim
