#include "PartsSummary.h"

#include "gs/VisibleText.h"

#include <nlohmann/json.hpp>
#include <unicode/numfmt.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace HostSim {

namespace {

// The user's locale for numbers, as the environment names it (--locale sets LC_ALL); the root
// locale for C, POSIX or none, as the add-on's report does.
icu::Locale NumberLocale ()
{
    std::string id;
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv (name);
        if (value != nullptr && value[0] != '\0') {
            id = value;
            break;
        }
    }
    id = id.substr (0, id.find_first_of (".@"));
    return icu::Locale (id.empty () || id == "C" || id == "POSIX" ? "root" : id.c_str ());
}

// A number with the user's digit grouping.
std::string Grouped (double value, int fractionDigits)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format (icu::NumberFormat::createInstance (NumberLocale (), status));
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

// Characters (not bytes) of UTF-8 text.
size_t Width (const std::string& text)
{
    size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

// `text` cut to `width` characters (the last one an ellipsis when cut) and padded to it: to the
// right of it when `right`, else to the left. Control characters and bidirectional overrides are
// shown as escapes first (a name must not drive the terminal), and count as what is shown.
std::string Column (std::string text, size_t width, bool right = false)
{
    text = GS::VisibleText (text, GS::VisibleFor::Terminal);
    if (Width (text) > width) {
        size_t keep = 0, chars = 0;
        while (keep < text.size () && chars < width - 1) {
            ++keep;
            while (keep < text.size () && (static_cast<unsigned char> (text[keep]) & 0xC0) == 0x80)
                ++keep;
            ++chars;
        }
        text = text.substr (0, keep) + "\xE2\x80\xA6";
    }
    const std::string pad (width - Width (text), ' ');
    return right ? pad + text : text + pad;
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
                  << Column (Grouped (part.at ("placements").get<double> (), 0), 7, true)
                  << Column (Grouped (part.at ("polygons").get<double> (), 0), 12, true)
                  << Column (Grouped (part.at ("share").get<double> (), 1) + "%", 8, true) << "  "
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
