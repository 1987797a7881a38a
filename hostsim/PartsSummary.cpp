#include "PartsSummary.h"

#include <nlohmann/json.hpp>
#include <unicode/numfmt.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace HostSim {

namespace {

// A number with the user's digit grouping (the locale the program runs in).
std::string Grouped (double value, int fractionDigits)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format (icu::NumberFormat::createInstance (status));
    if (U_FAILURE (status) || format == nullptr) {
        char text[64];
        std::snprintf (text, sizeof text, "%.*f", fractionDigits, value);
        return text;
    }
    format->setMinimumFractionDigits (fractionDigits);
    format->setMaximumFractionDigits (fractionDigits);
    icu::UnicodeString text;
    format->format (value, text);
    std::string out;
    text.toUTF8String (out);
    return out;
}

}   // namespace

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
    if (doc.is_discarded () || !doc.is_object () || doc.value ("format", "") != "tessera-census" ||
        !doc.contains ("parts") || !doc["parts"].is_array ()) {
        *error = jsonPath + ": expected a census export (JSON with \"format\": \"tessera-census\" and \"parts\")";
        return false;
    }
    const nlohmann::json& parts = doc["parts"];
    std::ostringstream lines;
    try {
        lines << "-- Heaviest library parts --\n";
        if (parts.empty ())
            lines << "(the census met no library part)\n";
        int rank = 0;
        for (const nlohmann::json& part : parts) {
            if (++rank > SummaryParts)
                break;
            const double share = part.at ("share").get<double> ();
            lines << rank << ". " << part.at ("name").get<std::string> () << " (" << part.at ("kind").get<std::string> ()
                  << "): " << Grouped (part.at ("placements").get<double> (), 0) << (part.at ("placements").get<double> () == 1 ? " placement, " : " placements, ")
                  << Grouped (part.at ("polygons").get<double> (), 0) << " polygons, " << Grouped (share, 1)
                  << "% of the total; "
                  << (part.at ("lowerLevelOffered").get<bool> () ? "a lower detail level is offered"
                                                                  : "no lower detail level offered")
                  << "\n";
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
