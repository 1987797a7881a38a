/*
 * Reads a census export, checks that it is one, and writes a plain-text summary: the heaviest
 * library parts with their best saving, the budget plan when there is one, then the heaviest
 * individual elements. Every row is built in a string stream and reaches `out` only after all
 * sections printed, so a bad export prints nothing and fills `error`. PartNameColumns settles the
 * name cells before the parts table prints, and Column and GroupedForUser format every cell.
 * Malformed members surface as ExportFault, caught per section so the message names what was
 * expected.
 */
#include "PartsSummary.h"

#include "ExportJson.h"
#include "TerminalColumns.h"
#include "gs/VisibleText.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace HostSim {

namespace {

// Without its trailing blanks.
std::string Trimmed (std::string text)
{
    // On all-blank or empty text find_last_not_of gives npos, and npos + 1 wraps to 0, so
    // everything is erased: "   " becomes "".
    text.erase (text.find_last_not_of (' ') + 1);
    return text;
}

// The part's largest saving as the table shows it ("84,000 Block"): from its levels, or, in an
// export without them, whether a lower level is offered at all.
std::string SavesText (const ExportValue& part)
{
    // Exports without levels only say whether a lower level exists, so no number can be shown.
    if (!part.Has ("levels"))
        return part["lowerLevelOffered"].Flag () ? "offered" : "none";
    // Only levels with a positive saving compete, and a tie keeps the first. With savings 0, 12000
    // and 84000 the third wins.
    std::optional<ExportValue> best;
    for (const ExportValue& level : part["levels"].Items ())
        if (level["saves"].Number () > 0 && (!best || level["saves"].Number () > (*best)["saves"].Number ()))
            best = level;
    // Levels that exist but all save zero or less read "none", the same as no lower level.
    if (!best)
        return "none";
    return (part.FlagOr ("levelsEstimated", false) ? "~" : "") + GroupedForUser ((*best)["saves"].Number (), 0) + " " +
           (*best)["name"].Text ();
}

// `text` broken into lines of at most `width` characters at blanks, each line ended.
std::string Wrapped (const std::string& text, size_t width)
{
    std::string out, line, word;
    std::istringstream words (text);
    while (words >> word) {
        // Widths come from TextWidth, not byte count. A line breaks only when it already holds a
        // word, so a word wider than `width` gets its own overlong line. At width 10, "aaaa bbbb
        // cccc" gives "aaaa bbbb", since 9 + 1 + 4 > 10, then "cccc".
        if (!line.empty () && TextWidth (line) + 1 + TextWidth (word) > width) {
            out += line + "\n";
            line.clear ();
        }
        line += (line.empty () ? "" : " ") + word;
    }
    // The last partial line is ended too; text with no words yields "".
    return out + (line.empty () ? "" : line + "\n");
}

// The plan to meet the budget, when the export has one: each change with its saving and the
// total after it, then the total after the plan, or by how much it falls short and what else
// carries the weight.
void PrintPlan (const ExportValue& plan, std::ostream& lines)
{
    const std::string budget = GroupedForUser (plan["budget"].Number (), 0);
    const std::vector<ExportValue> steps = plan["steps"].Items ();
    const bool meets = plan["meetsBudget"].Flag ();
    const double totalAfter = plan["totalAfter"].Number ();
    lines << "-- To meet the budget of " << budget << " polygons --\n";
    // No steps means either the total already fits or nothing can be saved; `meets` tells which.
    if (steps.empty ()) {
        lines << Wrapped (meets ? "The total, " + GroupedForUser (plan["totalBefore"].Number (), 0) +
                                      " polygons, is within the budget: no level needs to change."
                                : "No library part offers a level that saves polygons.",
                          79);
    } else {
        lines << " # " << Column ("Library part", 24) << " " << Column ("Level change", 20)
              << Column ("Saves", 12, true) << Column ("Total after", 14, true) << "\n";
        int n = 0;
        for (const ExportValue& step : steps) {
            const ExportValue from = step["from"];
            // A `from` without a text name shows "mixed".
            const std::string change = (from["name"].IsText () ? from["name"].Text () : "mixed") + " \xE2\x86\x92 " +
                                       step["to"]["name"].Text ();
            lines << Column (std::to_string (++n), 2, true) << " " << Column (step["name"].Text (), 24) << " "
                  << Column (change, 20)
                  << Column ((step.FlagOr ("estimated", false) ? "~" : "") +
                                 GroupedForUser (step["saves"].Number (), 0),
                             12, true)
                  << Column (GroupedForUser (step["totalAfter"].Number (), 0), 14, true) << "\n";
        }
    }
    // The percentage is the total after the plan over the budget: 90000 against 100000 prints
    // 90.0.
    if (meets && !steps.empty ()) {
        lines << Wrapped ("After " + std::to_string (steps.size ()) +
                              (steps.size () == 1 ? " change: " : " changes: ") + GroupedForUser (totalAfter, 0) +
                              " polygons, " + GroupedForUser (100.0 * totalAfter / plan["budget"].Number (), 1) +
                              "% of the budget.",
                          79);
    } else if (!meets) {
        // Lists the other weights comma-separated, flagging those that are library parts, to say
        // what keeps the total over.
        std::string rest;
        for (const ExportValue& weight : plan["remaining"].Items ())
            rest += (rest.empty () ? "" : ", ") + GS::VisibleText (weight["kind"].Text (), GS::VisibleFor::Terminal) +
                    " " + GroupedForUser (weight["polygons"].Number (), 0) +
                    (weight["libraryParts"].Flag () ? " (library parts)" : "");
        lines << Wrapped ("The budget cannot be met by detail levels alone: with every part at its lowest level the "
                          "total is " +
                              GroupedForUser (totalAfter, 0) + " polygons, " +
                              GroupedForUser (plan["shortBy"].Number (), 0) + " over the budget." +
                              (rest.empty () ? "" : " What carries the rest: " + rest + "."),
                          79);
    }
}

// The last `count` characters of `text` (all of it when shorter).
std::string Tail (const std::string& text, size_t count)
{
    // Walks back from the end counting only bytes that are not UTF-8 continuation bytes
    // (10xxxxxx), so the cut never splits a character. Tail of "abc" with count 2 stops at start 1
    // and gives "bc".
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
std::vector<std::string> PartNameColumns (const std::vector<ExportValue>& parts, size_t width)
{
    // The first pass is the plain name, cut or padded to `width`.
    std::vector<std::string> shown;
    for (const ExportValue& part : parts)
        shown.push_back (Column (part["name"].Text (), width));
    // Later rows compare against cells an earlier group already rewrote, so a group already tagged
    // is normally not gathered again. The quadratic scan is over the shown rows only.
    for (size_t i = 0; i < parts.size (); ++i) {
        std::vector<size_t> alike{i};
        for (size_t j = 0; j < parts.size (); ++j)
            if (j != i && shown[j] == shown[i] && parts[j]["kind"].Text () == parts[i]["kind"].Text ())
                alike.push_back (j);
        // A name that reads uniquely within its kind keeps its plain cell.
        if (alike.size () == 1)
            continue;
        // The shortest tail of the unique IDs (4 to 12 characters) that differs between them all.
        size_t tail = 4;
        // Stops at the first length whose sorted tails have no equal neighbours. When none up to
        // 11 works, the loop ends with tail 12 and uses that even if some still match.
        for (; tail < 12; ++tail) {
            std::vector<std::string> tails;
            for (size_t k : alike)
                tails.push_back (Tail (parts[k]["uniqueId"].Text (), tail));
            std::sort (tails.begin (), tails.end ());
            if (std::adjacent_find (tails.begin (), tails.end ()) == tails.end ())
                break;
        }
        for (size_t k : alike) {
            const std::string id = parts[k]["uniqueId"].Text ();
            // The ellipsis marks a cut ID; an ID no longer than the tail shows whole.
            const std::string tag = Tail (id, tail).size () < id.size () ? "\xE2\x80\xA6" + Tail (id, tail) : id;
            const size_t tagWidth = TextWidth (GS::VisibleText (tag, GS::VisibleFor::Terminal));
            // The name leaves room for a blank and the tag. At width 24 with a 5-wide tag the name
            // gets 18, and 18 + 1 + 5 fills 24. When the tag leaves 4 or fewer columns the name
            // still gets 3, and the outer Column cuts the result back to `width`.
            const size_t nameWidth = width > tagWidth + 4 ? width - tagWidth - 1 : 3;
            shown[k] = Column (Column (parts[k]["name"].Text (), nameWidth) + " " + tag, width);
        }
    }
    return shown;
}

// The heaviest individual elements, within 80 columns: rank, name (the IFC name, else the library
// part's, else the kind), kind, story (number and name), polygons, share and unique ID, which
// tells apart rows whose names read alike.
void PrintHeaviestElements (const ExportValue& doc, std::ostream& lines)
{
    // Older exports without the member print no such section at all; an empty array prints a note
    // instead.
    if (!doc.Has ("heaviestElements"))
        return;
    const std::vector<ExportValue> elements = doc["heaviestElements"].Items ();
    lines << "-- Heaviest elements --\n";
    if (elements.empty ()) {
        lines << "(no element counted has polygons)\n";
        return;
    }
    lines << " # " << Column ("Element", 21) << " " << Column ("Kind", 8) << " " << Column ("Story", 16)
          << Column ("Polygons", 10, true) << Column ("Share", 8, true) << "  Unique ID\n";
    int rank = 0;
    for (const ExportValue& e : elements) {
        // Only the first SummaryElements entries print, in the export's order.
        if (++rank > SummaryElements)
            break;
        // Precedence is the IFC name when non-empty, then the library part, then the kind.
        std::string name = e["kind"].Text ();
        if (e["part"].IsText ())
            name = e["part"].Text ();
        if (e["ifcName"].IsText () && !e["ifcName"].Text ().empty ())
            name = e["ifcName"].Text ();
        const std::string storyName = e["storyName"].Text ();
        // Story index with its name when there is one: 2 and "Roof" make "2 Roof".
        const std::string story =
            std::to_string (e["story"].Integer ()) + (storyName.empty () ? std::string () : " " + storyName);
        lines << Column (std::to_string (rank), 2, true) << " " << Column (name, 21) << " "
              << Column (e["kind"].Text (), 8) << " " << Column (story, 16)
              << Column (GroupedForUser (e["polygons"].Number (), 0), 10, true)
              << Column (GroupedForUser (e["share"].Number (), 1) + "%", 8, true) << "  "
              << GS::VisibleText (e["uniqueId"].Text (), GS::VisibleFor::Terminal) << "\n";
    }
}

}   // namespace

bool PrintPartsSummary (const std::string& jsonPath, std::ostream& out, std::string* error)
{
    // Binary mode hands the parser the file's bytes unaltered.
    std::ifstream in (jsonPath, std::ios::binary);
    if (!in) {
        *error = jsonPath + ": cannot read the census export";
        return false;
    }
    std::stringstream bytes;
    bytes << in.rdbuf ();
    ExportDocument document;
    const bool parsed = document.Parse (bytes.str ());
    const ExportValue doc = document.Root ();
    // A JSON object with "version" but no "format" is taken for a project file, so the message
    // names what was given rather than only what was expected.
    if (parsed && doc.IsObject () && !doc.Has ("format") && doc.Has ("version")) {
        *error = jsonPath + ": a project file (\"version\" without \"format\"), not a census export (JSON with "
                            "\"format\": \"tessera-census\", written by Export Census)";
        return false;
    }
    // Anything that failed to parse, lacks the right format text or a "parts" array is refused
    // before any row is built.
    if (!parsed || !doc.IsObject () || !doc.Has ("format") || !doc["format"].IsText () ||
        doc["format"].Text () != "tessera-census" || !doc.Has ("parts") || !doc["parts"].IsArray ()) {
        *error = jsonPath + ": expected a census export (JSON with \"format\": \"tessera-census\" and \"parts\")";
        return false;
    }
    const std::vector<ExportValue> parts = doc["parts"].Items ();
    std::ostringstream lines;
    try {
        // One row a part, within 80 columns: rank, name, kind, placements, polygons, share, and
        // whether the part offers a lower detail level than the one it is at.
        lines << "-- Heaviest library parts --\n";
        if (parts.empty ()) {
            lines << "(the census met no library part)\n";
        } else {
            lines << " # " << Column ("Library part", 24) << " " << Column ("Kind", 8) << Column ("Placed", 7, true)
                  << Column ("Polygons", 11, true) << Column ("Share", 8, true) << "  Saves at level\n";
        }
        // At most SummaryParts rows, taken in the export's order, so the ranks trust that order.
        const std::vector<ExportValue> shownParts (
            parts.begin (), parts.begin () + static_cast<std::ptrdiff_t> (std::min (parts.size (), SummaryParts)));
        // Disambiguation covers only the displayed rows, so a look-alike beyond them adds no tag.
        const std::vector<std::string> names = PartNameColumns (shownParts, 24);
        int rank = 0;
        for (const ExportValue& part : shownParts) {
            // `rank` indexes `names`, which runs parallel to shownParts.
            lines << Column (std::to_string (rank + 1), 2, true) << " " << names[static_cast<size_t> (rank)] << " "
                  << Column (part["kind"].Text (), 8)
                  << Column (GroupedForUser (part["placements"].Number (), 0), 7, true)
                  << Column (GroupedForUser (part["polygons"].Number (), 0), 11, true)
                  << Column (GroupedForUser (part["share"].Number (), 1) + "%", 8, true) << "  "
                  << Trimmed (Column (SavesText (part), 16)) << "\n";
            ++rank;
        }
        // The plan is optional; a non-object "plan" is skipped rather than refused.
        if (doc.Has ("plan") && doc["plan"].IsObject ())
            PrintPlan (doc["plan"], lines);
    } catch (const ExportFault& e) {
        *error = jsonPath +
                 ": expected parts with name, kind, uniqueId, placements, polygons, share, lowerLevelOffered "
                 "and levels, and a plan with budget, steps and totals (" +
                 e.message + ")";
        return false;
    }
    // A separate try gives faults in the elements section their own message.
    try {
        PrintHeaviestElements (doc, lines);
    } catch (const ExportFault& e) {
        *error = jsonPath +
                 ": $.heaviestElements: expected kind, story, storyName, uniqueId, part, polygons, share and "
                 "ifcName (" +
                 e.message + ")";
        return false;
    }
    // Reached only when every section succeeded, so `out` never gets a partial summary.
    out << lines.str ();
    return true;
}

}   // namespace HostSim
