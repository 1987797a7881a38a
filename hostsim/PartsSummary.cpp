#include "PartsSummary.h"

#include "gs/VisibleText.h"

#include <nlohmann/json.hpp>
#include <unicode/numfmt.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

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

// The last `count` characters of `text` (all of it when shorter).
std::string Tail (const std::string& text, size_t count)
{
    size_t start = text.size (), chars = 0;
    while (start > 0 && chars < count) {
        --start;
        if ((static_cast<unsigned char> (text[start]) & 0xC0) != 0x80)
            ++chars;
    }
    return text.substr (start);
}

// The parts' names as the table shows them, `width` characters each. Rows of one kind whose names
// would read the same (equal, or cut alike) end in as much of their unique IDs as tells them apart.
std::vector<std::string> PartNameColumns (const std::vector<const nlohmann::json*>& parts, size_t width)
{
    std::vector<std::string> shown;
    for (const nlohmann::json* part : parts)
        shown.push_back (Column (part->at ("name").get<std::string> (), width));
    for (size_t i = 0; i < parts.size (); ++i) {
        std::vector<size_t> alike{i};
        for (size_t j = 0; j < parts.size (); ++j)
            if (j != i && shown[j] == shown[i] && parts[j]->at ("kind") == parts[i]->at ("kind"))
                alike.push_back (j);
        if (alike.size () == 1)
            continue;
        // The shortest tail of the unique IDs (4 to 12 characters) that differs between them all.
        size_t tail = 4;
        for (; tail < 12; ++tail) {
            std::vector<std::string> tails;
            for (size_t k : alike)
                tails.push_back (Tail (parts[k]->at ("uniqueId").get<std::string> (), tail));
            std::sort (tails.begin (), tails.end ());
            if (std::adjacent_find (tails.begin (), tails.end ()) == tails.end ())
                break;
        }
        for (size_t k : alike) {
            const std::string id = parts[k]->at ("uniqueId").get<std::string> ();
            const std::string tag = Tail (id, tail).size () < id.size () ? "\xE2\x80\xA6" + Tail (id, tail) : id;
            const size_t tagWidth = Width (GS::VisibleText (tag, GS::VisibleFor::Terminal));
            const size_t nameWidth = width > tagWidth + 4 ? width - tagWidth - 1 : 3;
            shown[k] = Column (Column (parts[k]->at ("name").get<std::string> (), nameWidth) + " " + tag, width);
        }
    }
    return shown;
}

// The heaviest individual elements, within 80 columns: rank, name (the IFC name, else the library
// part's, else the kind), kind, story (number and name), polygons, share and unique ID, which
// tells apart rows whose names read alike.
void PrintHeaviestElements (const nlohmann::json& doc, std::ostream& lines)
{
    if (!doc.contains ("heaviestElements"))
        return;
    const nlohmann::json& elements = doc.at ("heaviestElements");
    lines << "-- Heaviest elements --\n";
    if (elements.empty ()) {
        lines << "(no element counted has polygons)\n";
        return;
    }
    lines << " # " << Column ("Element", 21) << " " << Column ("Kind", 8) << " " << Column ("Story", 16)
          << Column ("Polygons", 10, true) << Column ("Share", 8, true) << "  Unique ID\n";
    int rank = 0;
    for (const nlohmann::json& e : elements) {
        if (++rank > SummaryElements)
            break;
        std::string name = e.at ("kind").get<std::string> ();
        if (e.at ("part").is_string ())
            name = e.at ("part").get<std::string> ();
        if (e.at ("ifcName").is_string () && !e.at ("ifcName").get<std::string> ().empty ())
            name = e.at ("ifcName").get<std::string> ();
        const std::string storyName = e.at ("storyName").get<std::string> ();
        const std::string story =
            std::to_string (e.at ("story").get<int> ()) + (storyName.empty () ? std::string () : " " + storyName);
        lines << Column (std::to_string (rank), 2, true) << " " << Column (name, 21) << " "
              << Column (e.at ("kind").get<std::string> (), 8) << " " << Column (story, 16)
              << Column (Grouped (e.at ("polygons").get<double> (), 0), 10, true)
              << Column (Grouped (e.at ("share").get<double> (), 1) + "%", 8, true) << "  "
              << GS::VisibleText (e.at ("uniqueId").get<std::string> (), GS::VisibleFor::Terminal) << "\n";
    }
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
        std::vector<const nlohmann::json*> shownParts;
        for (const nlohmann::json& part : parts)
            if (shownParts.size () < SummaryParts)
                shownParts.push_back (&part);
        const std::vector<std::string> names = PartNameColumns (shownParts, 24);
        int rank = 0;
        for (const nlohmann::json* shown : shownParts) {
            const nlohmann::json& part = *shown;
            lines << Column (std::to_string (rank + 1), 2, true) << " " << names[static_cast<size_t> (rank)] << " "
                  << Column (part.at ("kind").get<std::string> (), 8)
                  << Column (Grouped (part.at ("placements").get<double> (), 0), 7, true)
                  << Column (Grouped (part.at ("polygons").get<double> (), 0), 12, true)
                  << Column (Grouped (part.at ("share").get<double> (), 1) + "%", 8, true) << "  "
                  << (part.at ("lowerLevelOffered").get<bool> () ? "offered" : "none") << "\n";
            ++rank;
        }
    } catch (const nlohmann::json::exception& e) {
        *error = jsonPath +
                 ": $.parts: expected name, kind, uniqueId, placements, polygons, share and "
                 "lowerLevelOffered (" +
                 e.what () + ")";
        return false;
    }
    try {
        PrintHeaviestElements (doc, lines);
    } catch (const nlohmann::json::exception& e) {
        *error = jsonPath +
                 ": $.heaviestElements: expected kind, story, storyName, uniqueId, part, polygons, share and "
                 "ifcName (" +
                 e.what () + ")";
        return false;
    }
    out << lines.str ();
    return true;
}

}   // namespace HostSim
