#include "compare/CompareText.h"

#include "compare/CompareWords.h"
#include "hostsim/TerminalColumns.h"

#include <algorithm>

namespace Compare {

using HostSim::Column;
using HostSim::GroupedForUser;

namespace {

std::string Signed (Int64 value)
{
    return (value > 0 ? "+" : "") + GroupedForUser (static_cast<double> (value), 0);
}

std::string SignedShare (double share)
{
    return (share > 0.0 ? "+" : "") + GroupedForUser (share, 1) + "%";
}

std::string Count (Int64 value)
{
    return GroupedForUser (static_cast<double> (value), 0);
}

// One line of the totals: label, earlier, later, difference, share.
std::string TotalLine (const Comparison& c, const std::string& label, Int64 before, Int64 after, const char* before0,
                       const char* after0)
{
    return Column (label, 22) + Column (before0 != nullptr ? before0 : Count (before), 13, true) +
           Column (after0 != nullptr ? after0 : Count (after), 13, true) + Column (Signed (after - before), 13, true) +
           Column (SignedShare (c.Share (after - before)), 9, true) + "\n";
}

struct Line {
    Int64 weight;   // for ordering: the size of the change
    std::string change, what;
    std::string before, after;
    Int64 difference;
};

std::string Trimmed (std::string line)
{
    while (!line.empty () && line.back () == ' ')
        line.pop_back ();
    return line;
}

// A line of text cut to 79 columns, without padding.
std::string Fit (const std::string& text)
{
    return Trimmed (Column (text, 79)) + "\n";
}

std::string ExportLine (const char* which, const ExportSide& side, const std::string& label)
{
    return Fit (std::string (which) + (side.file.empty () ? label : side.file) + " (" +
                (side.project.empty () ? std::string ("a project never saved") : side.project) + ", " + side.date +
                ")");
}

}   // namespace

std::string ComparisonText (const Comparison& c, const std::string& laterLabel)
{
    std::string out = "-- Compared with an earlier census --\n";
    out += ExportLine ("Earlier: ", c.earlier, "");
    out += ExportLine ("Later:   ", c.later, laterLabel.empty () ? "this session's census" : laterLabel);
    if (!c.sameProject)
        out += Fit ("Note: different projects: \"" + c.earlier.project + "\" earlier, \"" + c.later.project +
                    "\" later; compared all the same.");
    if (!c.sameScope)
        out += Fit ("Note: different scopes: " + c.earlier.scope + " earlier, " + c.later.scope + " later.");
    out += Column ("", 22) + Column ("Earlier", 13, true) + Column ("Later", 13, true) +
           Column ("Difference", 13, true) + Column ("Share", 9, true) + "\n";
    out += TotalLine (c, "Total polygons", c.total.before, c.total.after, nullptr, nullptr);
    out += TotalLine (c, "Total elements", c.earlier.elements, c.later.elements, nullptr, nullptr);
    for (const KindChange& k : c.kinds) {
        if (k.polygons.Difference () == 0 && k.presence == Presence::Both)
            continue;
        out += TotalLine (c, "  " + k.kind, k.polygons.before, k.polygons.after,
                          k.presence == Presence::New ? "-" : nullptr, k.presence == Presence::Gone ? "-" : nullptr);
    }

    std::vector<Line> lines;
    for (const PartChange& p : c.parts)
        lines.push_back ({std::max (p.polygons.Difference (), -p.polygons.Difference ()), PartWord (p),
                          p.name + " (" + p.kind + ")", p.presence == Presence::New ? "-" : Count (p.polygons.before),
                          p.presence == Presence::Gone ? "-" : Count (p.polygons.after), p.polygons.Difference ()});
    for (const ElementChange& e : c.elements)
        lines.push_back ({std::max (e.Weight (), -e.Weight ()), ElementWord (e), ElementLabel (e),
                          e.presence == Presence::New ? "not listed" : Count (e.polygons.before),
                          e.presence == Presence::Gone ? "not listed" : Count (e.polygons.after), e.Weight ()});
    std::stable_sort (lines.begin (), lines.end (), [] (const Line& a, const Line& b) { return a.weight > b.weight; });
    if (lines.size () > TerminalChanges)
        lines.resize (TerminalChanges);
    out += "-- Largest changes --\n";
    if (lines.empty ()) {
        out += "(no library part changed";
        out += c.hasElements ? ", nor any of the heaviest elements)\n" : ")\n";
    } else {
        out += " # " + Column ("Change", 9) + Column ("Library part or element", 26) + Column ("Earlier", 12, true) +
               Column ("Later", 12, true) + Column ("Difference", 13, true) + "\n";
        Int32 rank = 0;
        for (const Line& line : lines)
            out += Column (std::to_string (++rank), 2, true) + " " + Column (line.change, 9) + Column (line.what, 26) +
                   Column (line.before, 12, true) + Column (line.after, 12, true) +
                   Column (Signed (line.difference), 13, true) + "\n";
    }
    std::string counts = "Parts: " + Count (c.partsLighter) + " lighter, " + Count (c.partsHeavier) + " heavier, " +
                         Count (c.partsNew) + " new, " + Count (c.partsGone) + " gone, " + Count (c.partsUnchanged) +
                         " unchanged.";
    Int64 storiesChanged = 0, renamed = 0;
    for (const StoryChange& s : c.stories) {
        storiesChanged += s.polygons.Difference () != 0 || s.presence != Presence::Both;
        renamed += s.Renamed ();
    }
    counts += " Stories: " + Count (storiesChanged) + " changed" +
              (renamed > 0 ? ", " + Count (renamed) + " renamed." : std::string ("."));
    out += Fit (counts);
    if (c.elementsInOneOnly)
        out += "Only one export lists its heaviest elements; they are not compared.\n";
    return out;
}

}   // namespace Compare
